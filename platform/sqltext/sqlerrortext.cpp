#include "sqltext/sqlerrortext.h"

#include <QSqlError>

namespace kvt::sqltext {

QString errorText(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty() || database == driver)
        return driver;
    if (driver.isEmpty())
        return database;
    const QChar last = database.back();
    const bool stopped = last == u'.' || last == u'!' || last == u'?' || last == u':';
    return database + (stopped ? QStringLiteral(" ") : QStringLiteral(". ")) + driver;
}

} // namespace kvt::sqltext
