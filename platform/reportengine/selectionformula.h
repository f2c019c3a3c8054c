#pragma once

#include <QString>
#include <QVariantList>

namespace kvt::reportengine {

// A record selection as SQL: a condition with `?` placeholders and the values bound to them.
struct SqlCondition
{
    QString sql;
    QVariantList values;
};

struct ParsedSelection
{
    bool ok = false;
    SqlCondition condition; // when ok
    QString error;          // when not ok: names the formula
};

// Reads a selection formula of the two forms the screens build:
//   {table.field}='text'
//   {table.field} in Date(y,m,d) to Date(y,m,d)
// and turns it into a condition whose values are bound, never pasted into the statement. The
// date range includes both end days. Anything else is refused.
ParsedSelection parseSelectionFormula(const QString& formula);

} // namespace kvt::reportengine
