/*
 * Turns a label layout file's JSON text into a LabelLayout, refusing anything it cannot fully
 * check, and places each label on its page. loadLabelLayout reads the file within the size bound
 * and hands the bytes to parseLabelLayout. That function reads "label", "page", an optional
 * "padding" and, for sheets only, "columns", "rows", "margin" and "gap". Each JSON object is read
 * through a Reader that records the keys asked for and keeps only its first error, so its
 * onlyKnownKeys must come after every read of that object. Once all values are in, the padding is
 * checked against the label, and labelRect of the last place checks that the grid fits the page.
 */
#include "labels/labellayout.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QStringList>

#include <cmath>
#include <optional>

namespace kvt::labels {

namespace {

// Lengths are compared to a hundredth of a millimetre: 3 x 70 mm fill 210 mm exactly.
constexpr double kTolerance = 0.01;

QString mm(double value)
{
    // Six significant digits with no trailing zeros, so messages read "70 mm" or "0.5 mm" rather
    // than "70.0000 mm".
    return QString::number(value, 'g', 6);
}

// Reads the keys of one object, refusing keys it does not know and values of another type.
class Reader final
{
public:
    // `where` opens every message, as in "the label lacks "width"".
    Reader(const QJsonObject& object, QString where)
        : m_object(object)
        , m_where(std::move(where))
    {}

    // A key read otherwise, to be taken as known.
    void accept(const QString& key) { m_known << key; }

    // A number of millimetres from `least` (included or not) to `most`.
    std::optional<double> length(const QString& key, double least, bool leastIncluded, double most)
    {
        // Recorded before any check, so onlyKnownKeys counts a key as asked for even when it is
        // missing or refused here.
        m_known << key;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return fail(QStringLiteral("%1 lacks \"%2\"").arg(m_where, key));
        if (!value.isDouble())
            return fail(QStringLiteral("%1's \"%2\" is not a number").arg(m_where, key));
        const double number = value.toDouble();
        // The isfinite test catches what the bounds cannot, since NaN compares false with both.
        // With least 20 included, 20 passes and 19.9 fails; with least 0 not included, 0 itself
        // fails.
        if (!std::isfinite(number) || number > most
            || (leastIncluded ? number < least : number <= least))
            return fail(
                QStringLiteral("%1's \"%2\" is %3 mm: it must be %4 %5 mm and at most %6 mm")
                    .arg(m_where,
                         key,
                         mm(number),
                         leastIncluded ? QStringLiteral("at least") : QStringLiteral("more than"),
                         mm(least),
                         mm(most)));
        return number;
    }

    std::optional<int> count(const QString& key)
    {
        m_known << key;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return fail(QStringLiteral("%1 lacks \"%2\"").arg(m_where, key));
        // A non-number gives -1 and is refused as well. 2.5 fails the floor test and 51 the upper
        // bound, so the cast below always yields 1 to kMaximumColumnsOrRows.
        const double number = value.toDouble(-1);
        if (!value.isDouble() || number != std::floor(number) || number < 1
            || number > kMaximumColumnsOrRows)
            return fail(QStringLiteral("%1's \"%2\" is not a whole number from 1 to %3")
                            .arg(m_where, key)
                            .arg(kMaximumColumnsOrRows));
        return int(number);
    }

    // A nested object of lengths.
    std::optional<QJsonObject> object(const QString& key)
    {
        m_known << key;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return fail(QStringLiteral("%1 lacks \"%2\"").arg(m_where, key));
        if (!value.isObject())
            return fail(QStringLiteral("%1's \"%2\" is not an object").arg(m_where, key));
        return value.toObject();
    }

    // Fails on the first key not asked for.
    bool onlyKnownKeys()
    {
        for (const QString& key : m_object.keys())
            if (!m_known.contains(key)) {
                fail(QStringLiteral("%1 has an unknown key \"%2\"").arg(m_where, key));
                return false;
            }
        return true;
    }

    const QString& error() const { return m_error; }

private:
    // Only the first error is kept, so a later failing key cannot hide the one found first.
    // Returning nullopt lets each reading method return it as its own optional type.
    std::nullopt_t fail(const QString& error)
    {
        if (m_error.isEmpty())
            m_error = error;
        return std::nullopt;
    }

    QJsonObject m_object;
    QString m_where;
    QStringList m_known;
    QString m_error;
};

// Prefixes every refusal from the parser so the message says which file kind is wrong.
Failure failed(const QString& error)
{
    return Failure{QStringLiteral("the label layout is not valid: %1").arg(error)};
}

// A width and height in millimetres, {"width": .., "height": ..}.
std::optional<QSizeF> readSize(const QJsonObject& object,
                               const QString& where,
                               QSizeF least,
                               QString& error)
{
    Reader reader(object, where);
    const auto width = reader.length(QStringLiteral("width"), least.width(), true, kMaximumPageSide);
    const auto height = reader.length(QStringLiteral("height"),
                                      least.height(),
                                      true,
                                      kMaximumPageSide);
    // Both lengths are read before this test so that both keys count as known. The reported error
    // is whichever failed first.
    if (!width || !height || !reader.onlyKnownKeys()) {
        error = reader.error();
        return std::nullopt;
    }
    return QSizeF(*width, *height);
}

// A4 portrait in millimetres.
const QSizeF kA4(210, 297);

} // namespace

QRectF LabelLayout::labelRect(int position) const
{
    // Places fill row by row from 1. With 3 columns, position 5 gives index 4, column 1 and row 1,
    // so x is margin.x() + (label.width() + gap.width()).
    const int index = position - 1;
    const int column = index % columns;
    const int row = index / columns;
    return {margin.x() + column * (label.width() + gap.width()),
            margin.y() + row * (label.height() + gap.height()),
            label.width(),
            label.height()};
}

Result<LabelLayout> parseLabelLayout(const QByteArray& json)
{
    // Checked here too because parseLabelLayout can be called on bytes that did not come through
    // loadLabelLayout.
    if (json.size() > kMaximumFileSize)
        return failed(QStringLiteral("the file is larger than %1 KB").arg(kMaximumFileSize / 1024));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("it is not JSON (%1 at character %2)")
                          .arg(parseError.errorString())
                          .arg(parseError.offset));
    if (!document.isObject())
        return failed(QStringLiteral("it holds no object"));

    const QJsonObject root = document.object();
    // "page" is read with root.value rather than through this reader, so it must be accepted by
    // hand below.
    Reader reader(root, QStringLiteral("the layout"));
    QString error;
    LabelLayout layout;

    const std::optional<QJsonObject> label = reader.object(QStringLiteral("label"));
    if (!label)
        return failed(reader.error());
    const std::optional<QSizeF> labelSize = readSize(*label,
                                                     QStringLiteral("the label"),
                                                     {kMinimumLabelWidth, kMinimumLabelHeight},
                                                     error);
    if (!labelSize)
        return failed(error);
    layout.label = *labelSize;

    // "page": "A4", "label" (a roll: one label to a page of its size), or a size.
    const QJsonValue page = root.value(QStringLiteral("page"));
    if (page.isUndefined())
        return failed(QStringLiteral("the layout lacks \"page\""));
    // Only the exact JSON string "A4" matches; "a4" or any other string falls through to the
    // refusal at the end.
    if (page == QJsonValue(QStringLiteral("A4"))) {
        layout.page = kA4;
    } else if (page == QJsonValue(QStringLiteral("label"))) {
        layout.roll = true;
        // A roll keeps columns and rows at 1 and a zero margin and gap, so its one place sits at
        // the corner and fits the page exactly.
        layout.page = layout.label;
    } else if (page.isObject()) {
        // A page given as a size is held to the same minimums as a label.
        const std::optional<QSizeF> size = readSize(page.toObject(),
                                                    QStringLiteral("the page"),
                                                    {kMinimumLabelWidth, kMinimumLabelHeight},
                                                    error);
        if (!size)
            return failed(error);
        layout.page = *size;
    } else {
        return failed(QStringLiteral("the layout's \"page\" is none of \"A4\", \"label\" (a roll) "
                                     "or {\"width\", \"height\"}"));
    }
    // Accepted only after the page has been read successfully, since the reader never saw this
    // key.
    reader.accept(QStringLiteral("page"));

    // Without the key, the struct's default padding stays. With it, the value must be from 0 to 10
    // mm inclusive.
    if (root.contains(QStringLiteral("padding"))) {
        const std::optional<double> padding = reader.length(QStringLiteral("padding"), 0, true, 10);
        if (!padding)
            return failed(reader.error());
        layout.padding = *padding;
    }

    // A roll's label is its page: columns, rows, margins and gaps belong to sheets only.
    if (!layout.roll) {
        // All four are read before the test, so every key is recorded as known and the first
        // failure is the one reported.
        const std::optional<int> columns = reader.count(QStringLiteral("columns"));
        const std::optional<int> rows = reader.count(QStringLiteral("rows"));
        const std::optional<QJsonObject> margin = reader.object(QStringLiteral("margin"));
        const std::optional<QJsonObject> gap = reader.object(QStringLiteral("gap"));
        if (!columns || !rows || !margin || !gap)
            return failed(reader.error());
        layout.columns = *columns;
        layout.rows = *rows;
        // Each count alone may reach 50, but their product is bounded more tightly: 25 x 25 = 625
        // is refused.
        if (layout.labelsPerPage() > kMaximumLabelsOnAPage)
            return failed(QStringLiteral("%1 x %2 labels are more than %3 on a page")
                              .arg(*columns)
                              .arg(*rows)
                              .arg(kMaximumLabelsOnAPage));
        Reader margins(*margin, QStringLiteral("the margin"));
        const auto left = margins.length(QStringLiteral("left"), 0, true, kMaximumPageSide);
        const auto top = margins.length(QStringLiteral("top"), 0, true, kMaximumPageSide);
        if (!left || !top || !margins.onlyKnownKeys())
            return failed(margins.error());
        layout.margin = {*left, *top};
        Reader gaps(*gap, QStringLiteral("the gap"));
        const auto horizontal = gaps.length(QStringLiteral("horizontal"), 0, true, kMaximumPageSide);
        const auto vertical = gaps.length(QStringLiteral("vertical"), 0, true, kMaximumPageSide);
        if (!horizontal || !vertical || !gaps.onlyKnownKeys())
            return failed(gaps.error());
        layout.gap = {*horizontal, *vertical};
    }
    if (!reader.onlyKnownKeys())
        return failed(reader.error());
    // Twice the padding must stay below half the label's shorter side. For a 20 x 10 mm label that
    // half is 5, so a padding of 2 passes (4 < 5) and a padding of 2.5 fails (5 >= 5).
    if (layout.padding * 2 >= std::min(layout.label.width(), layout.label.height()) / 2)
        return failed(
            QStringLiteral("the padding of %1 mm leaves too little of a %2 x %3 mm label")
                .arg(mm(layout.padding), mm(layout.label.width()), mm(layout.label.height())));

    // The last place is the bottom right one, and margins and gaps are never negative, so if it
    // fits, every place fits. Three 70 mm columns with no margin or gap reach exactly 210 mm, and
    // kTolerance absorbs rounding just past A4's width.
    const QRectF last = layout.labelRect(layout.labelsPerPage());
    if (last.right() > layout.page.width() + kTolerance)
        return failed(QStringLiteral("%1 columns of labels reach %2 mm across a page %3 mm wide")
                          .arg(layout.columns)
                          .arg(mm(last.right()), mm(layout.page.width())));
    if (last.bottom() > layout.page.height() + kTolerance)
        return failed(QStringLiteral("%1 rows of labels reach %2 mm down a page %3 mm high")
                          .arg(layout.rows)
                          .arg(mm(last.bottom()), mm(layout.page.height())));
    return layout;
}

Result<LabelLayout> loadLabelLayout(const QString& path)
{
    QFile file(path);
    // Open failures name the path rather than going through failed, since the layout itself was
    // never seen.
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("the label layout \"%1\" cannot be read (%2)")
                           .arg(path, file.errorString())};
    // Checked before it is read, so that a huge file is never taken in whole.
    if (file.size() > kMaximumFileSize)
        return failed(QStringLiteral("the file is larger than %1 KB").arg(kMaximumFileSize / 1024));
    // At most one byte past the limit is read, so a file that grew after the size check is still
    // refused by the parser's own size test.
    return parseLabelLayout(file.read(kMaximumFileSize + 1));
}

} // namespace kvt::labels
