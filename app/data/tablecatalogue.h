#pragma once

#include "result/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvt::data {

class Dialect;

// What the year-end does with a table's rows.
enum class YearEnd {
    Kept,               // the stock, the customers, the accounts
    ArchivedAndCleared, // the year's work: written to the year-end archive, then deleted
};

// One of the shop's tables, declared once. Making and upgrading the tables, the backup and its
// restore, the moves to and from a server, the year-end, the server probe and the order a
// transaction takes its locks in all read it from here.
struct CatalogueTable
{
    QString name;
    // The table version the table came in; 0 for a table every shop database holds, of
    // whatever version (a backup or shop file must hold these to count as a shop).
    int sinceVersion = 0;
    YearEnd yearEnd = YearEnd::Kept;
    // A transaction that locks several tables locks the lower rank first. Taken in one order,
    // no two transactions on a server each hold a lock the other waits for.
    int lockRank = 0;
    // The columns a backup, restore or move carries, as the create statement names them.
    QStringList columns;
    // `create table if not exists` in the engine's own types.
    QString (*create)(const Dialect& dialect) = nullptr;
    // `create index if not exists`, made when the tables are brought up to date (after the
    // columns an upgrade adds, which an index may be on).
    QStringList indexes;
};

// A view of the shop's tables: made after the tables are up to date, and made again when its
// version is newer than the database's.
struct CatalogueView
{
    QString name;
    // The table version its present definition came in.
    int sinceVersion = 0;
    // `create view NAME as ...` in the engine's own words.
    QString (*create)(const Dialect& dialect) = nullptr;
};

// Every table, in the order a backup and a move copy them.
const QList<CatalogueTable>& catalogueTables();
const QList<CatalogueView>& catalogueViews();

// The table of that name (without regard to case), nothing when the shop has none.
const CatalogueTable* catalogueTable(const QString& name);

// The names of every table: what a file must hold to count as a shop database of this version.
QStringList shopTables();
// The tables a database of any version holds: what a backup or shop file of an earlier version
// must hold before it is brought up to date (the tables added since are made then).
QStringList shopTablesOfEveryVersion();
// The tables the year-end archives and then empties.
QStringList yearEndTables();
// Every table in the order its locks are taken.
QStringList shopTablesInLockOrder();
// The tables given, in lock order; a name the catalogue does not know is refused.
Result<QStringList> inLockOrder(const QStringList& tables);

} // namespace kvt::data
