#pragma once

#include "data/databaseconfig.h"
#include "messagerecorder.h"
#include "recordingprogramend.h"

#include <QTemporaryDir>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace kvt::data {
class Connection;
}

// A fresh shop for one test: a new shop folder with a database made by the same code that
// makes a real one, and a session that reports to a message recorder and an intercepted
// program end. With PostgreSQL the tables are made anew in a database of this test program.
class TestShop final
{
public:
    // Nothing, after a warning that says why, when the shop could not be made: the test then
    // stops at its QVERIFY instead of running on half a shop.
    static std::unique_ptr<TestShop> make(kvt::data::Backend backend = kvt::data::Backend::Sqlite);
    ~TestShop();

    // Adds one row per backend the tests can reach to a data table (initTestCase_data):
    // SQLite always, PostgreSQL where ./test started a server.
    static void addBackendRows();

    QString folder() const { return m_folder.path(); }
    const kvt::data::DatabaseConfig& config() const { return m_config; }
    MessageRecorder& messages() { return m_messages; }
    RecordingProgramEnd& programEnd() { return m_programEnd; }

    // Runs a statement in a session of its own, failing the test on error; returns the named
    // column of every row.
    QVariantList column(const QString& statement,
                        const QString& column,
                        const QVariantList& values = {});

private:
    TestShop() = default;
    QString setUp(kvt::data::Backend backend);

    QTemporaryDir m_folder;
    kvt::data::DatabaseConfig m_config;
    MessageRecorder m_messages;
    RecordingProgramEnd m_programEnd;
};

// Another till on the same shop: a connection of its own, in a thread of its own, doing the
// given work once. The test holds a lock on its own session, starts the till, and waits until
// the till either waits for that lock or is done, so the two meet at a known point.
class OtherTill final
{
public:
    using Work = std::function<void(kvt::data::Connection& connection)>;

    OtherTill(const kvt::data::DatabaseConfig& config, Work work);
    ~OtherTill();
    Q_DISABLE_COPY_MOVE(OtherTill)

    // True once the till waits for a lock held elsewhere; false when it finished without
    // waiting. Gives up (false) only after a long time, so a test never hangs.
    bool waitUntilBlockedOrDone();
    bool wasBlocked() const { return m_blocked; }
    // Waits for the work to end.
    void finish();

private:
    bool serverShowsAWaitingLock() const;

    kvt::data::DatabaseConfig m_config;
    std::atomic<bool> m_blocked = false;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

// The fatal report as the user reads it, for the error number, description and source given.
QString fatalReport(const QString& number, const QString& description, const QString& source);

// Statements that take a shop's tables back to those of the earlier version, which kept no cost
// price with a sale line, with one sale line in them.
QStringList earlierVersionTables(kvt::data::Backend backend);

// The tables of version 2, which kept neither the seller of a sale line nor returns, with one
// sale line in them.
QStringList versionTwoTables(kvt::data::Backend backend);

// The tables of version 3, whose clothes had neither a tag price nor the day they were added,
// with one cloth in them (0000000009) and one sale line of it.
QStringList versionThreeTables(kvt::data::Backend backend);
QStringList versionFourTables(kvt::data::Backend backend);
// The tables of version 5, without invoice headers, with two invoices, two credit notes of one
// of them and a closed day (the lines and headers are described where they are made).
QStringList versionFiveTables(kvt::data::Backend backend);
