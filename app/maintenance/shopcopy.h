#pragma once

#include "data/databaseconfig.h"
#include "filecopy/filecopy.h"

#include <QSqlDatabase>
#include <QString>

namespace kvt::maintenance {

using kvt::Done;
using kvt::Failure;

// A copy that is one part of a longer job: its 0 to 100 told as `from` to `to` of the job.
filecopy::Progress partOf(const filecopy::Progress& progress, int from, int to);

// Copies every row of the shop tables (the user accounts too) from one database to the other,
// either engine to either. Both hold the tables already; the caller holds the transactions
// that make the rows one state. Values are bound, made the target column's type, and inserted
// in batches; each table's rows in the target are then counted against the rows read. Columns
// the source lacks (an older shop) stay empty. Done, else why it failed.
Done copyShopRows(const QSqlDatabase& from,
                  const QSqlDatabase& to,
                  const filecopy::Progress& progress = {});

// Writes the shop's rows as `from` reads them (in a snapshot the caller holds) into a new shop
// database file made by the shop's own schema, so it opens as any embedded shop does. The file
// is written beside `destination`, flushed, checked and only then renamed over it.
Done writeShopFile(const QSqlDatabase& from,
                   const QString& destination,
                   const filecopy::Progress& progress = {});

// A server shop's data, read in one read-only snapshot, written to a shop database file as
// writeShopFile() does.
Done backupServer(const data::DatabaseConfig& server,
                  const QString& destination,
                  const filecopy::Progress& progress = {});

// What is done with rows already on the server when a shop file's rows are put there.
enum class ServerRows {
    Replace,     // a restore: they go, after being kept in a file when one is named
    MustBeEmpty, // a move: any row there refuses the move and nothing is written
};

// Puts the rows of the checked shop file `file` on the server in one transaction, with every
// shop table kept from other tills' writes until it ends. With `keepFirst` the server's rows
// are first written to that file from inside the transaction, so it holds exactly what is
// replaced. A row the server refuses, a count that does not match or a non-empty server under
// MustBeEmpty rolls everything back. Done, else why nothing changed; `refused`
// says it was the server's rows that stood in the way.
Done fillServer(const data::DatabaseConfig& server,
                const QString& file,
                ServerRows existing,
                const QString& keepFirst = {},
                const filecopy::Progress& progress = {},
                bool* refused = nullptr);

// Moving a shop between the embedded file and a server. The status is what the program ends
// with: 0 moved, kMoveRefused when the target already holds a shop, 1 for any other failure.
struct MoveOutcome
{
    int status = 0;
    QString message;
};
inline constexpr int kMoveRefused = 3;

// The shop file's tables and accounts into the server's database, which must hold no shop
// rows; its tables are made where missing. `progress` is told how far the copy of the rows has
// come, as fillServer() tells it.
MoveOutcome moveToServer(const QString& file,
                         const data::DatabaseConfig& server,
                         const filecopy::Progress& progress = {});
// The server's shop into a new shop file at `file`; a file there is replaced only when it is
// a shop database without a row.
MoveOutcome moveToFile(const data::DatabaseConfig& server, const QString& file);

} // namespace kvt::maintenance
