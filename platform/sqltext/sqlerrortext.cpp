#include "sqltext/sqlerrortext.h"

#include <QSqlError>

namespace kvt::sqltext {

QString errorText(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty() && driver.isEmpty()) {
        // A driver may fail without a word; an empty text would read as no failure at all
        // (Done::fromReason) or as one already told (Failure).
        const QString number = error.nativeErrorCode().trimmed();
        return number.isEmpty()
                   ? QStringLiteral("The database failed without saying why.")
                   : QStringLiteral("The database failed without saying why (error %1).").arg(number);
    }
    if (database.isEmpty() || database == driver)
        return driver;
    if (driver.isEmpty())
        return database;
    const QChar last = database.back();
    const bool stopped = last == u'.' || last == u'!' || last == u'?' || last == u':';
    return database + (stopped ? QStringLiteral(" ") : QStringLiteral(". ")) + driver;
}

} // namespace kvt::sqltext
