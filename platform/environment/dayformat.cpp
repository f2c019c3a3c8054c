#include "environment/dayformat.h"

#include <QRegularExpression>

namespace kvt::environment {

QString dayFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year (or a lone "y") becomes four digits; four stay as they are.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)y{1,3}(?!y)"));
    format.replace(shortYear, QStringLiteral("yyyy"));
    if (!format.contains(QStringLiteral("yyyy")))
        return QStringLiteral("dd/MM/yyyy");
    return format;
}

QString dayTimeFormat(const QLocale& locale)
{
    return dayFormat(locale) + QLatin1Char(' ') + timeFormat();
}

QString timeFormat()
{
    return QStringLiteral("HH:mm");
}

} // namespace kvt::environment
