/*
 * Logs writes with their actor and till, and builds the till for a command run without a display
 * from the system environment. The host name that names every till is read once per process.
 */
#include "till.h"

#include "data/logging.h"

#include <QProcessEnvironment>
#include <QSysInfo>

namespace kvt::data {

void Till::record(const QString& what) const
{
    // An empty user, as before any login, is logged as "nobody".
    qCInfo(lcWrites).noquote() << QStringLiteral("%1 at till %2: %3")
                                      .arg(user.isEmpty() ? QStringLiteral("nobody") : user,
                                           name,
                                           what);
}

QString Till::hostName()
{
    static const QString name = QSysInfo::machineHostName();
    return name;
}

Till commandTill(const Clock& clock)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString user = environment.value(QStringLiteral("USER"));
    if (user.isEmpty())
        user = environment.value(QStringLiteral("LOGNAME"));
    if (user.isEmpty())
        user = QStringLiteral("command");
    return Till{.user = user, .rights = {}, .name = Till::hostName(), .clock = &clock};
}

} // namespace kvt::data
