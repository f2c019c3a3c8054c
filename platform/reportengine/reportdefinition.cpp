/*
 * Turns a report file's JSON into a ReportDefinition, or into a message saying which part cannot
 * be used. parseReportDefinition reads the root's settings, then the columns, the optional grid
 * and the groups, and it returns at the first fault. The helpers each check one kind of value and
 * answer with nothing when it does not fit; the caller then turns that into a failure naming the
 * part. loadReportDefinition only adds opening the file and reading it whole.
 */
#include "reportengine/reportdefinition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvt::reportengine {

namespace {

// A failure carries an empty definition beside its message.
LoadedDefinition failed(const QString& error)
{
    return {false, {}, error};
}

// An empty or missing format reads as text. An unknown name gives nothing, so a misspelt format
// fails the file instead of printing as text.
std::optional<ValueFormat> formatNamed(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("text"))
        return ValueFormat::Text;
    if (name == QLatin1String("integer"))
        return ValueFormat::Integer;
    if (name == QLatin1String("money"))
        return ValueFormat::Money;
    if (name == QLatin1String("date"))
        return ValueFormat::Date;
    if (name == QLatin1String("datetime"))
        return ValueFormat::DateTime;
    return std::nullopt;
}

// The picture's file comes from the program, never from the report file: the file only names
// the text that holds it.
std::optional<QString> logoNamed(const QJsonValue& value)
{
    // Matches one name in braces made of letters, digits, underscores and dots. A path, or a text
    // with anything outside the braces, does not match.
    static const QRegularExpression oneName(QStringLiteral(R"(^\{[A-Za-z0-9_.]+\}$)"));
    // A missing logo or an empty text means no logo and is no failure; any other value that is not
    // a text is refused below.
    if (value.isUndefined() || (value.isString() && value.toString().isEmpty()))
        return QString();
    if (!value.isString() || !oneName.match(value.toString()).hasMatch())
        return std::nullopt;
    return value.toString();
}

QStringList textsOf(const QJsonValue& value)
{
    // A single text becomes one line. Array entries that are not texts become empty lines, and any
    // other value, including a missing one, gives no lines.
    if (value.isString())
        return {value.toString()};
    QStringList texts;
    for (const QJsonValue& line : value.toArray())
        texts.append(line.toString());
    return texts;
}

// A width in points a page can hold; a missing one takes `byDefault`.
std::optional<double> pointsOf(const QJsonValue& value, double byDefault)
{
    if (value.isUndefined())
        return byDefault;
    // A value that is not a number reads as -1 and so fails the range check. The test is written
    // as !(points > 0), so a value that compares with nothing fails too. For example, 0 and 1200
    // are refused while 1000 is kept.
    const double points = value.toDouble(-1);
    if (!value.isDouble() || !(points > 0) || points > 1000)
        return std::nullopt;
    return points;
}

// A field's name: a text that is not empty, in lower case as the rows' fields are.
std::optional<QString> fieldNamed(const QJsonValue& value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString().toLower();
}

bool isSummable(ValueFormat format)
{
    // Only integers and money can be added up, so a grid and its sums refuse text and date
    // formats.
    return format == ValueFormat::Integer || format == ValueFormat::Money;
}

std::optional<ReportGrid> gridOf(const QJsonObject& object)
{
    ReportGrid grid;
    const auto rows = fieldNamed(object.value(QLatin1String("rowField")));
    const auto columns = fieldNamed(object.value(QLatin1String("columnField")));
    const auto value = fieldNamed(object.value(QLatin1String("valueField")));
    // A grid's own format defaults to integer, while each of its sums below defaults to money.
    const auto format = formatNamed(
        object.value(QLatin1String("format")).toString(QStringLiteral("integer")));
    // The defaults are taken from a fresh ReportGrid before any of its fields are set.
    const auto rowWidth = pointsOf(object.value(QLatin1String("rowWidth")), grid.rowWidth);
    const auto cellWidth = pointsOf(object.value(QLatin1String("cellWidth")), grid.cellWidth);
    if (!rows || !columns || !value || !format || !isSummable(*format) || !rowWidth || !cellWidth)
        return std::nullopt;
    grid.rowField = *rows;
    grid.columnField = *columns;
    grid.valueField = *value;
    grid.format = *format;
    grid.rowWidth = *rowWidth;
    grid.cellWidth = *cellWidth;
    grid.rowCaption = object.value(QLatin1String("rowCaption")).toString();
    if (object.contains(QLatin1String("totalCaption")))
        grid.totalCaption = object.value(QLatin1String("totalCaption")).toString();
    const QJsonValue order = object.value(QLatin1String("columnOrder"));
    // columnOrder may be one text or a list of texts. A list holding anything else, or a value of
    // any other type, refuses the whole grid.
    if (order.isString())
        grid.columnOrder = {order.toString()};
    else if (order.isArray())
        for (const QJsonValue& line : order.toArray()) {
            if (!line.isString())
                return std::nullopt;
            grid.columnOrder.append(line.toString());
        }
    else if (!order.isUndefined())
        return std::nullopt;
    // A missing sums entry gives no sums. An entry that is not an object reads as an empty one and
    // then fails for naming no field.
    for (const QJsonValue& entry : object.value(QLatin1String("sums")).toArray()) {
        const QJsonObject sum = entry.toObject();
        const auto field = fieldNamed(sum.value(QLatin1String("field")));
        const auto sumFormat = formatNamed(
            sum.value(QLatin1String("format")).toString(QStringLiteral("money")));
        const auto width = pointsOf(sum.value(QLatin1String("width")), GridSum().width);
        if (!field || !sumFormat || !isSummable(*sumFormat) || !width)
            return std::nullopt;
        grid.sums.append(
            {*field, sum.value(QLatin1String("caption")).toString(), *sumFormat, *width});
    }
    return grid;
}

} // namespace

LoadedDefinition parseReportDefinition(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The message gives the parser's reason and the character at which it stopped.
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("the report file is not valid (%1 at character %2)")
                          .arg(parseError.errorString())
                          .arg(parseError.offset));
    // A top-level array or scalar is refused, since only an object can hold the settings.
    if (!document.isObject())
        return failed(QStringLiteral("the report file holds no report"));

    const QJsonObject root = document.object();
    ReportDefinition definition;
    definition.title = root.value(QLatin1String("title")).toString();
    definition.query = root.value(QLatin1String("query")).toString();
    const QJsonValue titleField = root.value(QLatin1String("titleField"));
    // A titleField that is present but not a text is refused; a missing one leaves the title field
    // empty.
    if (!titleField.isUndefined() && !titleField.isString())
        return failed(QStringLiteral("the report file's title field is not valid: it names a "
                                     "field of the query"));
    definition.titleField = titleField.toString().toLower();
    definition.selection = root.value(QLatin1String("selection")).toString();
    // Any orientation other than exactly "landscape", a missing one included, leaves the page
    // upright.
    definition.landscape = root.value(QLatin1String("orientation")).toString()
                           == QLatin1String("landscape");
    if (const QJsonValue roll = root.value(QLatin1String("roll")); !roll.isUndefined()) {
        // A missing width reads as 0 and fails, and the margin defaults to 4. With a width of 226
        // the margin may go up to 56.5, while a width of 60 fails. A roll that is not an object
        // reads as an empty object here and is refused by the check below.
        const double width = roll.toObject().value(QLatin1String("width")).toDouble();
        const double margin = roll.toObject().value(QLatin1String("margin")).toDouble(4);
        if (!roll.isObject() || width < 72 || width > 842 || margin < 0 || margin > width / 4)
            return failed(QStringLiteral("the report file's roll is not valid: it gives the "
                                         "paper's width in points, 72 to 842, and a margin of "
                                         "at most a quarter of it"));
        definition.rollWidth = width;
        definition.margin = margin;
    }
    definition.header = textsOf(root.value(QLatin1String("header")));
    definition.footer = root.value(QLatin1String("footer")).toString();
    const std::optional<QString> logo = logoNamed(root.value(QLatin1String("logo")));
    if (!logo)
        return failed(QStringLiteral("the report file's logo is not valid: it names the text that "
                                     "holds the picture, as \"{shop.logo}\""));
    definition.logo = *logo;
    // The grand total is printed unless the file turns it off.
    definition.grandTotal = root.value(QLatin1String("grandTotal")).toBool(true);
    // The caption is set only when the key is present, so the definition's default otherwise
    // stands. An empty text, or a value that is not a text, replaces it with an empty caption.
    if (root.contains(QLatin1String("totalCaption")))
        definition.totalCaption = root.value(QLatin1String("totalCaption")).toString();

    // This is checked after the header settings, so a file with both a bad roll or logo and a
    // query lacking the placeholder reports the roll or logo.
    if (!definition.query.contains(QLatin1String("{selection}")))
        return failed(QStringLiteral("the report file's query has no place for the selection"));

    double totalWidth = 0;
    for (const QJsonValue& value : root.value(QLatin1String("columns")).toArray()) {
        const QJsonObject object = value.toObject();
        ReportColumn column;
        column.field = object.value(QLatin1String("field")).toString().toLower();
        column.caption = object.value(QLatin1String("caption")).toString();
        // A column with no width, or a width that is not a number, takes 1; zero or a negative
        // width is refused below.
        column.width = object.value(QLatin1String("width")).toDouble(1);
        column.total = object.value(QLatin1String("total")).toBool();
        // Unprinted columns still add their width to the total checked below.
        column.printed = object.value(QLatin1String("printed")).toBool(true);
        const auto format = formatNamed(object.value(QLatin1String("format")).toString());
        // The faulty column is named by its caption, which may itself be empty.
        if (column.field.isEmpty() || !format || column.width <= 0)
            return failed(
                QStringLiteral("the report file's column \"%1\" is not valid").arg(column.caption));
        column.format = *format;
        definition.columns.append(column);
        totalWidth += column.width;
    }
    // Widths share out the page: a sum beyond any number would place every column nowhere.
    if (!std::isfinite(totalWidth))
        return failed(QStringLiteral("the report file's column widths are too large"));
    const QJsonValue grid = root.value(QLatin1String("grid"));
    if (!grid.isUndefined()) {
        // A grid given as anything but an object fails the same way as one with bad contents.
        definition.grid = grid.isObject() ? gridOf(grid.toObject()) : std::nullopt;
        if (!definition.grid)
            return failed(QStringLiteral("the report file's grid is not valid: it names its "
                                         "rowField, columnField and valueField, sums integers "
                                         "or money, and its widths are points up to 1000"));
    }
    // A grid takes the place of the columns on the page.
    if (!definition.grid
        && std::none_of(definition.columns.begin(),
                        definition.columns.end(),
                        [](const ReportColumn& column) { return column.printed; }))
        return failed(QStringLiteral("the report file has no columns"));

    for (const QJsonValue& value : root.value(QLatin1String("groups")).toArray()) {
        const QJsonObject object = value.toObject();
        ReportGroup group;
        group.field = object.value(QLatin1String("field")).toString().toLower();
        // The caption defaults to "{value}". Sums and the empty heading both default to on.
        group.caption = object.value(QLatin1String("caption")).toString(QStringLiteral("{value}"));
        group.totalCaption = object.value(QLatin1String("totalCaption")).toString();
        group.sums = object.value(QLatin1String("sums")).toBool(true);
        group.emptyHeading = object.value(QLatin1String("emptyHeading")).toBool(true);
        const auto format = formatNamed(object.value(QLatin1String("format")).toString());
        if (group.field.isEmpty() || !format)
            return failed(
                QStringLiteral("the report file's group \"%1\" is not valid").arg(group.field));
        group.format = *format;
        // A missing barcodeField leaves the field empty, while one that is not a text is refused.
        // totalCaptionField below follows the same rule.
        const QJsonValue barcode = object.value(QLatin1String("barcodeField"));
        if (!barcode.isUndefined() && !barcode.isString())
            return failed(QStringLiteral("the report file's group \"%1\" has a barcodeField that "
                                         "is not the name of a field")
                              .arg(group.field));
        group.barcodeField = barcode.toString().toLower();
        const QJsonValue totalCaptionField = object.value(QLatin1String("totalCaptionField"));
        if (!totalCaptionField.isUndefined() && !totalCaptionField.isString())
            return failed(QStringLiteral("the report file's group \"%1\" has a totalCaptionField "
                                         "that is not the name of a field")
                              .arg(group.field));
        group.totalCaptionField = totalCaptionField.toString().toLower();
        definition.groups.append(group);
    }
    return {true, definition, {}};
}

LoadedDefinition loadReportDefinition(const QString& path)
{
    QFile file(path);
    // Existence is checked on its own so that a missing file gets this message rather than the
    // file system's error text.
    if (!file.exists())
        return failed(QStringLiteral("the report file \"%1\" does not exist").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("the report file \"%1\" cannot be read (%2)")
                          .arg(path, file.errorString()));
    return parseReportDefinition(file.readAll());
}

} // namespace kvt::reportengine
