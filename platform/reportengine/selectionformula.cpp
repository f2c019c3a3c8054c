/*
 * Turns a report's selection formula into a SQL condition by trying two anchored patterns in turn,
 * the text equality first and the inclusive date range second, and building the condition from
 * their captures; a formula matching neither is refused with a message quoting it. The field
 * pattern supplies capture groups 1 and 2, the table and the field, so the text value is group 3
 * and the two dates start at groups 3 and 6.
 */
#include "reportengine/selectionformula.h"

#include <QDate>
#include <QRegularExpression>

namespace kvt::reportengine {

namespace {

// Table and field are identifiers only; the engine writes them into the condition, so nothing
// else may pass. Unquoted, they match the columns without regard to case on every database.
const QString kField = QStringLiteral(
    R"(\{\s*([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)\s*\})");
const QString kDate = QStringLiteral(R"(Date\(\s*(\d{4})\s*,\s*(\d{1,2})\s*,\s*(\d{1,2})\s*\))");

// Case-sensitive; a quote inside the value is written doubled, so {t.f}='O''Brien' matches with
// group 3 holding O''Brien.
const QRegularExpression kTextForm(
    QStringLiteral(R"(^\s*%1\s*=\s*'((?:[^']|'')*)'\s*$)").arg(kField));
// Case-insensitive, so "IN", "To" and "date(" match as well.
const QRegularExpression kDateForm(
    QStringLiteral(R"(^\s*%1\s+in\s+%2\s+to\s+%2\s*$)").arg(kField, kDate),
    QRegularExpression::CaseInsensitiveOption);

ParsedSelection refused(const QString& formula, const QString& why)
{
    return {false, {}, QStringLiteral("The selection formula \"%1\" %2.").arg(formula, why)};
}

QString column(const QRegularExpressionMatch& match)
{
    return match.captured(1).toLower() + QLatin1Char('.') + match.captured(2).toLower();
}

// Reads groups first, first+1 and first+2 as year, month and day.
QDate dateAt(const QRegularExpressionMatch& match, int first)
{
    return QDate(match.captured(first).toInt(),
                 match.captured(first + 1).toInt(),
                 match.captured(first + 2).toInt());
}

} // namespace

ParsedSelection parseSelectionFormula(const QString& formula)
{
    if (const auto text = kTextForm.match(formula); text.hasMatch()) {
        QString value = text.captured(3);
        // Undoes the doubling: O''Brien becomes O'Brien.
        value.replace(QStringLiteral("''"), QStringLiteral("'"));
        return {true, {column(text) + QStringLiteral(" = ?"), {value}}, {}};
    }
    if (const auto range = kDateForm.match(formula); range.hasMatch()) {
        const QDate from = dateAt(range, 3);
        const QDate to = dateAt(range, 6);
        // The pattern allows month 13 or day 31 of a 30-day month; QDate makes those invalid, and
        // they are refused here.
        if (!from.isValid() || !to.isValid())
            return refused(formula, QStringLiteral("names a day that does not exist"));
        const QString field = column(range);
        return {true,
                {QStringLiteral("%1 >= ? and %1 <= ?").arg(field), {QVariant(from), QVariant(to)}},
                {}};
    }
    return refused(formula,
                   QStringLiteral("is not understood: a report selects by {table.field}='text' "
                                  "or by {table.field} in Date(y,m,d) to Date(y,m,d)"));
}

} // namespace kvt::reportengine
