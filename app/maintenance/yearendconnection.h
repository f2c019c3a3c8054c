#pragma once

#include "data/databaseconfig.h"
#include "data/till.h"
#include "result/result.h"

#include <QDate>
#include <QString>

#include <memory>

namespace kvt::data {
class Connection;
}

namespace kvt::maintenance {

// The year-end screen's connection of its own (adoCon), apart from the program's session:
// opened as the screen loads, kept for the clear-out, closed as the screen unloads.
class YearEndConnection final
{
public:
    explicit YearEndConnection(const data::DatabaseConfig& config);
    ~YearEndConnection();
    Q_DISABLE_COPY_MOVE(YearEndConnection)

    // A connection that cannot be opened is the fatal report, which leaves the program's
    // session to the program's end; false then, where the end is intercepted (tests).
    [[nodiscard]] bool open();
    bool isOpen() const;

    // The archive a clear-out on `day` writes (yearEndArchive()).
    QString archive(const QDate& day) const;
    // The clear-out on this connection (clearYear()), said in the program's log when done.
    Done clearYear(const data::Till& till, const QString& archive);

private:
    data::DatabaseConfig m_config;
    std::unique_ptr<data::Connection> m_connection;
};

} // namespace kvt::maintenance
