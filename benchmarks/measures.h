#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::bench {

// The times of one measure, in milliseconds, one per repetition.
struct Timing
{
    std::vector<double> ms;

    bool empty() const { return ms.empty(); }
    double min() const;
    double median() const;
};

// One row of the table: ours against its reference where there is one, and the target.
struct Measure
{
    Measure(QString measureName, QString databaseName)
        : name(std::move(measureName))
        , database(std::move(databaseName))
    {}

    QString name;
    QString database; // "SQLite", "PostgreSQL", or empty where no database is timed
    Timing ours;
    // The processor time of this program's thread in `ours`: on a busy machine the wall time
    // also holds the waits for a processor.
    Timing oursCpu;
    std::optional<Timing> reference;
    QString referenceName;
    QString target;
    std::optional<bool> met;
    QString unit = QStringLiteral("ms");
    // What the measure found wrong with the results (they must agree, and be right).
    QString error;

    // Ours over the reference, by medians; nothing without a reference.
    std::optional<double> ratio() const;
};

struct RunOptions
{
    // Repetitions of the measures that take long (screens, saves, backups) and of the quick
    // ones (next identifiers).
    int repeats = 5;
    int quickRepeats = 30;
    // The peak memory is read in a child process: this program, run with `memory`.
    QString memoryProgram;
    // Also on the PostgreSQL server named by the test settings (KVT_TEST_PG_*), when set.
    bool server = true;
    // The groups of rows to measure (see kMeasureGroups); all when empty.
    QStringList only;

    bool wants(const QString& group) const { return only.isEmpty() || only.contains(group); }
};

// The names of the groups of rows `--only` chooses from, in the table's order.
extern const QStringList kMeasureGroups;

// Measures the shop in `folder` (made by generateShop). Rows are added to the shop by the
// sale-line measure and taken away again afterwards.
QList<Measure> runBenchmarks(const QString& folder, const RunOptions& options);

// Launches the selling statement over every day from the reports screen, on the session's
// shop, and waits until its preview holds every page; false when no preview opened.
bool openWholeStatement(dialogs::MessageBoxes& messages);

// The peak resident memory of this process so far (VmHWM), in kB; 0 when unknown.
qint64 peakMemoryKb();

// The table as Markdown, for the terminal and the README alike.
QString formatTable(const QList<Measure>& measures);

} // namespace kvt::bench
