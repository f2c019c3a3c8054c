/*
 * Looks up the given day in dayclose and turns any row found into a refusal that writes the day in
 * the screens' format.
 */
#include "selling/closedday.h"

#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "environment/dayformat.h"

namespace kvt::selling {

Done refuseClosedDay(data::SessionScope& scope, const QDate& day)
{
    if (!scope.run(QStringLiteral("select closeno from dayclose where closeday = ?"),
                   {data::storedValue(day)}))
        return Failure::told();
    // Any row at all means the day is closed; an empty result means it is open.
    if (!scope.rows().eof())
        return Failure{closedDayMessage(day)};
    return {};
}

QString closedDayMessage(const QDate& day)
{
    return QStringLiteral("The Day %1 Is Closed: Nothing More Can Be Saved On It!")
        .arg(day.toString(environment::dayFormat()));
}

} // namespace kvt::selling
