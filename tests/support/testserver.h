#pragma once

#include "data/databaseconfig.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>

// The PostgreSQL server the tests and benchmarks also run against, where ./test (or
// scripts/postgres.sh's start_test_postgres) started one: named by KVT_TEST_PG_HOST, _PORT,
// _USER and _PASSWORD. And connections of a test's own, outside the program's session, set up
// as the program sets up its connections (data::ScopedConnection), on the server or an
// embedded file alike.
namespace testserver {

// Whether a server is named; without one the server's cases are left out.
bool named();
// Whether ./test started one, so that a server that cannot be reached is a failure rather
// than coverage left out unnoticed (KVT_TEST_PG_REQUIRED).
bool required();
// Whether the server answers.
bool reachable();

// How to reach the database of that name on the server.
kvt::data::DatabaseConfig database(const QString& name);
// A shop's database given on a command line: an embedded file (a name ending in .db, or any
// name where no server is named), else the database of that name on the server.
kvt::data::DatabaseConfig fileOrDatabase(const QString& fileOrName);
// Makes an empty database of that name on the server, dropping one left from an earlier run.
bool makeDatabase(const QString& name);
bool dropDatabase(const QString& name);

// Runs `work` on a connection of its own to the database; false, after a warning that says
// why, when it could not be opened.
bool withConnection(const kvt::data::DatabaseConfig& config,
                    const std::function<void(QSqlDatabase&)>& work);
// Runs the statements one after another, unprepared (a server prepares no statement that
// makes a database or changes a table); false, after a warning naming it, at the first that
// fails.
bool run(const kvt::data::DatabaseConfig& config, const QStringList& statements);
// The first column of the first row the statement gives; invalid when it gives none or fails.
QVariant value(const kvt::data::DatabaseConfig& config, const QString& statement);

} // namespace testserver
