/*
 * Times the program's own operations on a generated shop and sets each beside a reference or a
 * target, for the table that kvt-bench run prints. runBenchmarks measures the shop's SQLite file
 * through measureDatabase, then its backup, then the peak memory of child runs of kvt-bench, and,
 * when the test server is named, a copy of the shop moved to PostgreSQL and measured through the
 * same measureDatabase. Each Measure gathers wall-clock and thread CPU timings of ours, reference
 * timings that sideBySide takes in turn with ours, a target, whether it was met, and an error when
 * the results do not check out. measureDatabase configures the program's session for one database
 * before its measures run and clears it after them. The measures that write sales, returns,
 * clothes or closes check what they wrote and put the shop back through runOwn's separate
 * connection, so later measures find the shop as it was. formatTable turns the measures into one
 * markdown row each.
 */
#include "measures.h"

#include "customers/customer.h"
#include "customers/customerstore.h"
#include "data/identifiers.h"
#include "data/session.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "dayclose/dayclosestore.h"
#include "dayclose/dayclosetab.h"
#include "dialogs/messageboxes.h"
#include "labels/labelsheet.h"
#include "maintenance/backupdata.h"
#include "maintenance/shopcopy.h"
#include "pricetags/labelstab.h"
#include "receipts/receiptprint.h"
#include "receipts/receiptstab.h"
#include "reportengine/reportpreview.h"
#include "reports/reports.h"
#include "selling/returnsstore.h"
#include "selling/returnstab.h"
#include "selling/sale.h"
#include "selling/sellingstore.h"
#include "shopgenerator.h"
#include "stock/clothesstore.h"
#include "stock/purchase.h"
#include "stock/rangetab.h"
#include "testserver.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

namespace kvt::bench {

// An empty timing gives 0 rather than dereferencing the end of an empty range.
double Timing::min() const
{
    return ms.empty() ? 0.0 : *std::min_element(ms.begin(), ms.end());
}

// Sorts a copy so the timings keep the order they were taken in, and averages the two middle
// values of an even count: {1, 3, 4, 10} gives (3 + 4) / 2 = 3.5.
double Timing::median() const
{
    if (ms.empty())
        return 0.0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// There is no ratio without reference timings or with a reference median of zero or below, which
// also keeps the division away from zero. Ours at 2 ms against a reference at 4 ms gives 0.5.
std::optional<double> Measure::ratio() const
{
    if (!reference || reference->empty() || reference->median() <= 0.0)
        return std::nullopt;
    return ours.median() / reference->median();
}

// Reads the process's high-water mark of resident memory from VmHWM in Linux's /proc/self/status.
// The multiline option lets ^ match at the start of any line. It gives 0 when the file cannot be
// opened or holds no such line, as on a system without /proc.
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression line(QStringLiteral("^VmHWM:\\s*(\\d+)\\s*kB"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

namespace {

// Processor time of the calling thread alone, in milliseconds, so work that other threads do in
// the meantime is not counted.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall-clock time of one call of work, in fractional milliseconds taken from nanoseconds.
double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Ours, timed on the wall clock and in processor time.
void timeOurs(Measure& measure, const std::function<void()>& work)
{
    // Pushes exactly one value onto ours and one onto oursCpu, so the two timings always hold the
    // same count.
    const double cpuBefore = threadCpuMs();
    measure.ours.ms.push_back(millisecondsOf(work));
    measure.oursCpu.ms.push_back(threadCpuMs() - cpuBefore);
}

// Ours and the reference take turns, so that both meet the same state of the machine.
void sideBySide(Measure& measure,
                int repeats,
                const std::function<void()>& ours,
                const std::function<void()>& reference)
{
    // emplace starts a fresh, empty reference timing. Each round runs ours first and the reference
    // right after it, so 3 repeats give 3 timings on each side.
    measure.reference.emplace();
    for (int i = 0; i < repeats; ++i) {
        timeOurs(measure, ours);
        measure.reference->ms.push_back(millisecondsOf(reference));
    }
}

// A box the screens show while being measured is a fault: they open without one.
class CountingMessages final : public dialogs::MessageBoxes
{
public:
    // Answers Ok so the screen carries on as if the box were dismissed. The count and the last
    // text let a measure turn any box into its error.
    dialogs::Answer show(const QString& text,
                         dialogs::Icon,
                         dialogs::Buttons,
                         const QString&) override
    {
        ++shown;
        last = text;
        QTextStream(stderr) << "message: " << text << '\n';
        return dialogs::Answer::Ok;
    }

    int shown = 0;
    QString last;
};

struct Identifier
{
    // The kind tells nextNumberAfter how numbers of this identifier follow one another.
    data::IdentifierKind kind;
    QString name;
    // The statement and column the reference reads every row of.
    QString everyRowStatement;
    QString column;
    // The program's own way of giving the next identifier.
    std::function<Result<QString>()> ours;
};

QList<Identifier> identifiers()
{
    // Three identifiers, each compared with reading every row. For the invoice number, ours is
    // currentInvoice.
    return {
        {data::IdentifierKind::ClothSerial,
         QStringLiteral("next serial number"),
         QStringLiteral("select serialno from clothes"),
         QStringLiteral("serialno"),
         [] { return stock::clothesstore::nextSerial(); }},
        {data::IdentifierKind::CustomerCode,
         QStringLiteral("next customer code"),
         QStringLiteral("select customerid from customer"),
         QStringLiteral("customerid"),
         [] { return data::NextIdentifier(data::IdentifierKind::CustomerCode); }},
        {data::IdentifierKind::InvoiceNumber,
         QStringLiteral("next invoice number"),
         QStringLiteral("select faktur from invoicenumber"),
         QStringLiteral("faktur"),
         [] { return selling::sellingstore::currentInvoice(); }},
    };
}

// The rule as first written: read the column of every row and go on from the one that came
// last.
QString nextByEveryRow(const Identifier& identifier)
{
    // Keeps the value of the row the statement returned last, not the largest one; with no rows
    // nextNumberAfter gets an empty optional. The connection is closed whether or not it opened.
    std::optional<QString> last;
    if (data::OpenConnection() && data::OpenRecordset(identifier.everyRowStatement)) {
        for (; !data::gRecordset->eof(); data::gRecordset->moveNext())
            last = data::gRecordset->field(identifier.column).toString();
    }
    data::CloseConnection();
    return data::nextNumberAfter(identifier.kind, last).value();
}

Measure measureIdentifier(const Identifier& identifier, const QString& database, int repeats)
{
    Measure measure{identifier.name, database};
    measure.referenceName = QStringLiteral("every row read");
    measure.target = QStringLiteral("ratio <= 0.001, < 1 ms");
    QString ours;
    QString everyRow;
    sideBySide(
        measure,
        repeats,
        [&] {
            const Result<QString> next = identifier.ours();
            ours = next ? *next : QString();
        },
        [&] { everyRow = nextByEveryRow(identifier); });
    // The comparison doubles as a check: a failed call leaves ours empty, and any difference from
    // the every-row answer is an error.
    if (ours.isEmpty() || ours != everyRow)
        measure.error = QStringLiteral("ours gives %1, every row gives %2").arg(ours, everyRow);
    // Met needs a median below 1 ms and a ratio of at most 0.001: 0.2 ms against 300 ms gives
    // about 0.00067, which is met. A missing ratio counts as 1.0 and so is never met.
    measure.met = measure.ours.median() < 1.0 && measure.ratio().value_or(1.0) <= 0.001;
    return measure;
}

// What every operation pays besides its statement: the session opened, the tables'
// definitions read (a new connection reads them at its first statement) and the session
// closed again, as each operation does. No next identifier can be quicker than this.
Measure measureSessionFloor(const QString& database, int repeats)
{
    Measure measure(QStringLiteral("open, read the tables' definitions, close"), database);
    bool opened = true;
    // No target is set, so the table shows this floor with "-" under Met.
    for (int i = 0; i < repeats; ++i)
        timeOurs(measure, [&] {
            data::SessionScope scope;
            // A query that matches no row still needs the table's definition, so the time is the
            // session's own cost. opened stays false once any round fails.
            opened = scope.run(QStringLiteral("select 1 from customer where 1 = 0")) && opened;
        });
    if (!opened)
        measure.error = QStringLiteral("the session did not open");
    return measure;
}

// A cloth and a customer the sale lines are saved for, and the invoice they go under.
struct SaleFixture
{
    // The serial number, customer code and invoice a saved line uses, and the cloth's cost price
    // as findCloth reports it.
    QString serialno;
    QString customerid;
    QString invoice;
    data::Currency cost;
};

std::optional<SaleFixture> saleFixture()
{
    const Result<QList<stock::ClothEntry>> clothes = stock::clothesstore::listClothes();
    const Result<QList<customers::CustomerEntry>> customers
        = customers::customerstore::listCustomers();
    const Result<QString> invoice = selling::sellingstore::currentInvoice();
    if (!clothes || clothes->isEmpty() || !customers || customers->isEmpty() || !invoice)
        return std::nullopt;
    // The middle cloth and the middle customer: of 1000 clothes, the one at index 500.
    const stock::ClothEntry& cloth = (*clothes)[clothes->size() / 2];
    const Result<std::optional<stock::ClothDetails>> details = stock::clothesstore::findCloth(cloth);
    if (!details || !*details)
        return std::nullopt;
    return SaleFixture{cloth.serialno,
                       (*customers)[customers->size() / 2].code,
                       *invoice,
                       (*details)->costprice};
}

// The three writes of a sale line in one transaction through the SQLite C API, on a
// connection held open with its statements prepared: the least a durable save can cost.
class RawSqliteSave final
{
public:
    // Opens the existing file for reading and writing only, never creating it. The busy timeout
    // makes a lock still held by the program's session wait up to 5 seconds instead of failing at
    // once.
    explicit RawSqliteSave(const QString& path, int synchronous)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(),
                            &m_db,
                            SQLITE_OPEN_READWRITE,
                            nullptr)
            != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, 5000);
        // The synchronous level is the one passed in, read from the program's own connection, so
        // both sides pay the same flush to disk.
        const QByteArray pragma = QByteArray("pragma synchronous = ")
                                  + QByteArray::number(synchronous);
        // Any failing step leaves m_ok false, and the && chain leaves the statements after it
        // unprepared and null.
        m_ok = exec(pragma.constData())
               && prepare(&m_insertLine,
                          "insert into selling (invoice, serialno, customerid, qty, price, Dated, "
                          "costprice) values (?, ?, ?, ?, ?, ?, ?)")
               && prepare(&m_lowerStock, "update clothes set qty = qty - ? where serialno = ?")
               && prepare(&m_insertNumber,
                          "insert into invoicenumber (faktur, Dated) values (?, ?)");
    }

    ~RawSqliteSave()
    {
        // Finalizing a null statement and closing a null handle are no-ops in SQLite, so a
        // constructor that failed part way is also cleaned up here.
        for (sqlite3_stmt* statement : {m_insertLine, m_lowerStock, m_insertNumber})
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    bool ok() const { return m_ok; }

    bool save(const SaleFixture& sale, int qty, qint64 price, const QByteArray& day)
    {
        // SQLITE_STATIC means SQLite does not copy the bound text, so these byte arrays must
        // outlive every step below; they are locals for the whole call.
        const QByteArray invoice = sale.invoice.toUtf8();
        const QByteArray serial = sale.serialno.toUtf8();
        const QByteArray customer = sale.customerid.toUtf8();
        // begin immediate takes the write lock before the first insert, as a save that is certain
        // to write does.
        bool done = exec("begin immediate");
        sqlite3_bind_text(m_insertLine, 1, invoice.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(m_insertLine, 2, serial.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(m_insertLine, 3, customer.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(m_insertLine, 4, qty);
        sqlite3_bind_int64(m_insertLine, 5, price);
        sqlite3_bind_text(m_insertLine, 6, day.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(m_insertLine, 7, sale.cost.units());
        // Each write runs only if everything before it worked. A false result rolls the whole
        // transaction back, and a commit that fails also gives false.
        done = done && step(m_insertLine);
        sqlite3_bind_int(m_lowerStock, 1, qty);
        sqlite3_bind_text(m_lowerStock, 2, serial.constData(), -1, SQLITE_STATIC);
        done = done && step(m_lowerStock);
        sqlite3_bind_text(m_insertNumber, 1, invoice.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(m_insertNumber, 2, day.constData(), -1, SQLITE_STATIC);
        done = done && step(m_insertNumber);
        return exec(done ? "commit" : "rollback") && done;
    }

private:
    bool exec(const char* statement)
    {
        return sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool prepare(sqlite3_stmt** statement, const char* text)
    {
        return sqlite3_prepare_v2(m_db, text, -1, statement, nullptr) == SQLITE_OK;
    }

    static bool step(sqlite3_stmt* statement)
    {
        // The reset after every step leaves the statement ready for the next save.
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return done;
    }

    // The connection and the three statements it keeps prepared, released together in the
    // destructor.
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insertLine = nullptr;
    sqlite3_stmt* m_lowerStock = nullptr;
    sqlite3_stmt* m_insertNumber = nullptr;
    bool m_ok = false;
};

// Runs statements on a connection of the measure's own, outside the program's session.
bool runOwn(const data::DatabaseConfig& config,
            const QList<std::pair<QString, QVariantList>>& statements,
            QVariant* firstValue = nullptr)
{
    // The braces close and drop the connection before the result is returned.
    bool ok = true;
    {
        data::Connection connection(QStringLiteral("kvt-bench-own"));
        ok = connection.open(config);
        // After the first failure the later statements are skipped because ok is already false.
        // All of them share one connection, so a begin and a commit in the list enclose the
        // statements between them in a single transaction.
        for (const auto& [statement, values] : statements) {
            QSqlQuery query(connection.database());
            if (values.isEmpty()) {
                // A pragma is run as it is written, not prepared.
                ok = ok && query.exec(statement);
            } else {
                ok = ok && query.prepare(statement);
                for (const QVariant& value : values)
                    query.addBindValue(value);
                ok = ok && query.exec();
            }
            // Takes the first column of the first row of each select that returns a row, so when
            // the list holds several selects the last one wins.
            if (ok && firstValue && query.isSelect() && query.next())
                *firstValue = query.value(0);
        }
    }
    return ok;
}

// A cloth's stock as the database holds it, read on a connection of the measure's own.
int stockOf(const data::DatabaseConfig& config, const QString& serialno)
{
    // A failed or empty read leaves qty null, which toInt turns into 0.
    QVariant qty;
    runOwn(config,
           {{QStringLiteral("select qty from clothes where serialno = ?"), {serialno}}},
           &qty);
    return qty.toInt();
}

Measure measureSaleLine(const data::DatabaseConfig& config, const QString& database, int repeats)
{
    Measure measure{QStringLiteral("save one sale line (durable)"), database};
    measure.target = QStringLiteral("ratio <= 1.5");
    const std::optional<SaleFixture> sale = saleFixture();
    if (!sale) {
        measure.error = QStringLiteral("the shop has no cloth or customer to sell");
        return measure;
    }
    const QDate day = QDate(2026, 12, 1);
    // The price is half as much again as the cost, in whole units with integer division: 1251
    // gives 1876.
    const qint64 price = sale->cost.units() * 3 / 2;
    const int qtyBefore = stockOf(config, sale->serialno);

    int saved = 0;
    // Every line goes under the fixture's invoice as a later line (first is false), so no new
    // invoice number is taken while timing.
    const auto ours = [&] {
        selling::SaleLine line{sale->invoice,
                               sale->serialno,
                               sale->customerid,
                               1,
                               data::Currency::fromUnits(price),
                               day,
                               sale->cost};
        const Result<QString> done = selling::sellingstore::saveLine(kvt::data::Till{}, line, false);
        if (done)
            ++saved;
    };
    if (config.backend == data::Backend::Sqlite) {
        measure.referenceName = QStringLiteral("raw SQLite C API transaction");
        QVariant synchronous;
        // Reads the synchronous level the program's connection runs with, so the raw side matches
        // it.
        runOwn(config, {{QStringLiteral("pragma synchronous"), {}}}, &synchronous);
        RawSqliteSave raw(config.filePath, synchronous.toInt());
        if (!raw.ok()) {
            measure.error = QStringLiteral("the raw SQLite connection could not be made ready");
            return measure;
        }
        const QByteArray rawDay = day.toString(Qt::ISODate).toLatin1();
        sideBySide(measure, repeats, ours, [&] {
            if (raw.save(*sale, 1, price, rawDay))
                ++saved;
        });
        // A missing ratio counts as 2.0, so it is never met.
        measure.met = measure.ratio().value_or(2.0) <= 1.5;
    } else {
        // On a server only ours is timed, and without a reference or target the Met column shows
        // "-".
        measure.referenceName = QStringLiteral("(none on a server)");
        for (int i = 0; i < repeats; ++i)
            timeOurs(measure, ours);
    }

    // The lines were written and the stock lowered by each; then the shop is put back.
    QVariant lines;
    runOwn(config,
           {{QStringLiteral("select count(*) from selling where invoice = ?"), {sale->invoice}}},
           &lines);
    const int qtyAfter = stockOf(config, sale->serialno);
    // Each side saves one line of qty 1 per round. With 30 repeats on SQLite that is 60 lines and
    // the stock 60 lower; on a server 30.
    const int expected = measure.reference ? 2 * repeats : repeats;
    if (saved != expected || lines.toInt() != expected || qtyAfter != qtyBefore - expected)
        measure.error = QStringLiteral("%1 of %2 lines saved, %3 found, stock %4 -> %5")
                            .arg(saved)
                            .arg(expected)
                            .arg(lines.toInt())
                            .arg(qtyBefore)
                            .arg(qtyAfter);
    // Deletes the lines, invoice numbers and invoice rows of the fixture invoice, and sets the
    // stock back to what was read before timing.
    if (!runOwn(config,
                {{QStringLiteral("delete from selling where invoice = ?"), {sale->invoice}},
                 {QStringLiteral("delete from invoicenumber where faktur = ?"), {sale->invoice}},
                 {QStringLiteral("delete from invoice where invoice = ?"), {sale->invoice}},
                 {QStringLiteral("update clothes set qty = ? where serialno = ?"),
                  {qtyBefore, sale->serialno}}}))
        measure.error += QStringLiteral(" (the shop could not be put back)");
    return measure;
}

// Finding an invoice to take clothes back on: its lines with what each can still return, on
// invoices that had returns (the most work: the returns are read too).
Measure measureFindInvoice(const data::DatabaseConfig& config, const QString& database, int repeats)
{
    Measure measure{QStringLiteral("find an invoice's lines with what can be returned"), database};
    measure.target = QStringLiteral("< 5 ms");
    QVariant returned;
    // runOwn keeps the first row's value, so this is the invoice of the earliest return by credit
    // note and line.
    runOwn(config,
           {{QStringLiteral("select invoice from returns order by creditnote, lineno"), {}}},
           &returned);
    QVariant sold;
    runOwn(config,
           {{QStringLiteral("select invoice from selling where qty > 0 order by invoice"), {}}},
           &sold);
    // With no return in the shop, the lowest invoice that has a sold line is used instead.
    const QString invoice = returned.isNull() ? sold.toString() : returned.toString();
    if (invoice.isEmpty()) {
        measure.error = QStringLiteral("the shop has no sale");
        return measure;
    }
    bool found = true;
    for (int i = 0; i < repeats; ++i)
        timeOurs(measure, [&] {
            const Result<selling::ReturnableInvoice> lines = selling::returnsstore::invoiceForReturn(
                invoice);
            // found turns false for good at the first round whose invoice does not come back as a
            // sale.
            found = found && lines && lines->kind == selling::ReturnableInvoice::Kind::Sale;
        });
    if (!found)
        measure.error = QStringLiteral("invoice %1 was not found as a sale").arg(invoice);
    measure.met = !measure.ours.empty() && measure.ours.median() < 5.0;
    return measure;
}

// A return against a line sold for it, side by side with a sale line: both later lines of
// their credit note or invoice, both durable.
Measure measureReturn(const data::DatabaseConfig& config, const QString& database, int repeats)
{
    Measure measure{QStringLiteral("save one return (durable)"), database};
    measure.referenceName = QStringLiteral("save one sale line (ours)");
    measure.target = QStringLiteral("ratio <= 1.5");
    const std::optional<SaleFixture> sale = saleFixture();
    if (!sale) {
        measure.error = QStringLiteral("the shop has no cloth or customer to sell");
        return measure;
    }
    const QDate day = QDate(2026, 12, 1);
    const data::Currency price = data::Currency::fromUnits(sale->cost.units() * 3 / 2);
    const int qtyBefore = stockOf(config, sale->serialno);
    // Saves a line of qty units under invoice; with first set, the line takes the next free
    // invoice number and the number comes back in the result.
    const auto saleLine = [&](const QString& invoice, qint32 qty, bool first) {
        return selling::sellingstore::saveLine(
            kvt::data::Till{},
            {invoice, sale->serialno, sale->customerid, qty, price, day, sale->cost},
            first);
    };
    // The invoice the returns are made on, the credit note they go under, and the invoice of
    // the sale lines they are compared with: each keeps the size a shop's invoice has.
    const Result<QString> sold = saleLine(sale->invoice, repeats + 1, true);
    // The first return, with no credit note given, opens a new credit note whose number comes
    // back. Each step runs only if the one before it worked, and otherwise passes the earlier
    // failure along.
    const Result<QString> creditnote
        = sold ? selling::returnsstore::saveReturn(
              kvt::data::Till{}, {{}, *sold, sale->serialno, 1, selling::Refund::Cash, {}, day})
               : sold;
    // A first line takes the next free number, whichever it is shown.
    const Result<QString> compared = creditnote ? saleLine(sale->invoice, 1, true) : creditnote;
    if (!compared) {
        measure.error = QStringLiteral(
            "the invoices to return on and to sell on could not be made");
        return measure;
    }
    // Both sides count into saved, so success means 2 × repeats.
    int saved = 0;
    sideBySide(
        measure,
        repeats,
        [&] {
            if (selling::returnsstore::saveReturn(
                    kvt::data::Till{},
                    {*creditnote, *sold, sale->serialno, 1, selling::Refund::Cash, {}, day}))
                ++saved;
        },
        [&] {
            if (saleLine(*compared, 1, false))
                ++saved;
        });
    // A missing ratio counts as 2.0, so it is never met.
    measure.met = measure.ratio().value_or(2.0) <= 1.5;

    // Net stock change: sold (repeats + 1) + 1 + repeats, returned 1 + repeats, so the stock falls
    // by repeats + 1; with 30 repeats that is 31.
    const int qtyAfter = stockOf(config, sale->serialno);
    // Sold repeats + 1, 1 and `repeats` more; returned 1 + `repeats`.
    if (saved != 2 * repeats || qtyAfter != qtyBefore - repeats - 1)
        measure.error = QStringLiteral("%1 of %2 saved, stock %3 -> %4")
                            .arg(saved)
                            .arg(2 * repeats)
                            .arg(qtyBefore)
                            .arg(qtyAfter);
    // The credit note's lines sit in selling too, so the lines, numbers and invoice rows of all
    // three numbers are deleted before the stock is set back.
    if (!runOwn(config,
                {{QStringLiteral("delete from returns where creditnote = ?"), {*creditnote}},
                 {QStringLiteral("delete from selling where invoice in (?, ?, ?)"),
                  {*sold, *creditnote, *compared}},
                 {QStringLiteral("delete from invoicenumber where faktur in (?, ?, ?)"),
                  {*sold, *creditnote, *compared}},
                 {QStringLiteral("delete from invoice where invoice in (?, ?, ?)"),
                  {*sold, *creditnote, *compared}},
                 {QStringLiteral("update clothes set qty = ? where serialno = ?"),
                  {qtyBefore, sale->serialno}}}))
        measure.error += QStringLiteral(" (the shop could not be put back)");
    return measure;
}

// A style of 6 colours in 8 sizes saved from the Add Range tab: 48 clothes in one transaction,
// side by side with the same 48 clothes saved one at a time as the Add tab saves each.
Measure measureRange(const data::DatabaseConfig& config, const QString& database, int repeats)
{
    constexpr int kColours = 6;
    constexpr int kSizes = 8;
    Measure measure{QStringLiteral("save a 6 x 8 range (durable)"), database};
    measure.referenceName = QStringLiteral("the 48 clothes saved one at a time (ours)");
    // The highest serial before timing; every cloth saved here sorts above it, and the cleanup
    // deletes on that.
    QVariant highest;
    runOwn(config, {{QStringLiteral("select max(serialno) from clothes"), {}}}, &highest);
    QVariant countBefore;
    runOwn(config, {{QStringLiteral("select count(*) from clothes"), {}}}, &countBefore);

    stock::ClothRange range{.style = QStringLiteral("Bench Range Shirt"),
                            .description = {},
                            .cells = {},
                            .costprice = data::Currency::fromUnits(125000),
                            .listprice = data::Currency::fromUnits(299000),
                            .isstiched = true};
    // 48 cells: sizes 34 to 48 in steps of 2, and qty colour + size + 1, from 1 to 13.
    for (int colour = 0; colour < kColours; ++colour)
        for (int size = 0; size < kSizes; ++size)
            range.cells.append({QStringLiteral("Colour %1").arg(colour + 1),
                                QString::number(34 + 2 * size),
                                colour + size + 1});
    int saved = 0;
    sideBySide(
        measure,
        repeats,
        [&] {
            if (const Result<QStringList> added = stock::clothesstore::addRange(kvt::data::Till{},
                                                                                range))
                saved += int(added->size());
        },
        [&] {
            // Each cloth takes its own next serial before it is added. A failing nextSerial ends
            // that round early, and the count check below shows it.
            for (const stock::RangeCell& cell : range.cells) {
                const Result<QString> serial = stock::clothesstore::nextSerial();
                if (!serial)
                    return;
                if (stock::clothesstore::addCloth(kvt::data::Till{},
                                                  {*serial,
                                                   range.style,
                                                   stock::clothesstore::rangeDescription(cell.colour,
                                                                                         cell.size,
                                                                                         {}),
                                                   cell.qty,
                                                   range.costprice,
                                                   range.isstiched,
                                                   range.listprice}))
                    ++saved;
            }
        });

    QVariant countAfter;
    runOwn(config, {{QStringLiteral("select count(*) from clothes"), {}}}, &countAfter);
    // Both sides save 48 clothes a round: 3 repeats give 2 × 3 × 48 = 288.
    const int expected = 2 * repeats * kColours * kSizes;
    if (saved != expected || countAfter.toInt() - countBefore.toInt() != expected)
        measure.error = QStringLiteral("%1 of %2 clothes saved, %3 found")
                            .arg(saved)
                            .arg(expected)
                            .arg(countAfter.toInt() - countBefore.toInt());
    // Deletes by comparing serial text with the highest before, so it removes only serials that
    // sort after it.
    if (!runOwn(config,
                {{QStringLiteral("delete from clothes where serialno > ?"), {highest.toString()}}}))
        measure.error += QStringLiteral(" (the shop could not be put back)");
    return measure;
}

// The close of a busy day: 2,000 sale lines on 400 invoices of the two accounts, 20 of them
// partly returned in cash, and some other income, written straight into the tables on a day
// after the shop's last. Each close is timed as the keeper makes it (the figures read and the
// close saved under the locks) and taken away before the next; the day's rows at the end.
Measure measureDayClose(const data::DatabaseConfig& config, const QString& database, int repeats)
{
    constexpr int kInvoices = 400;
    constexpr int kLinesEach = 5;
    constexpr int kReturns = 20;
    constexpr int kIncome = 5;
    Measure measure{QStringLiteral("the day close of a day with 2,000 lines"), database};
    measure.target = QStringLiteral("< 50 ms");
    const std::optional<SaleFixture> sale = saleFixture();
    if (!sale) {
        measure.error = QStringLiteral("the shop has no cloth or customer to sell");
        return measure;
    }
    const QDate day(2026, 12, 3);
    const QVariant dated = data::storedValue(day);
    const data::Currency price = data::Currency::fromUnits(sale->cost.units() * 3 / 2);
    QVariant highest;
    // Numbers continue from the highest invoice number in the shop, so the day's invoices and
    // credit notes take new numbers that follow it.
    runOwn(config, {{QStringLiteral("select max(faktur) from invoicenumber"), {}}}, &highest);
    std::optional<QString> last = highest.isNull() ? std::nullopt
                                                   : std::optional(highest.toString());
    const auto nextNumber = [&last] {
        last = data::nextNumberAfter(data::IdentifierKind::InvoiceNumber, last).value();
        return *last;
    };
    const QString line = QStringLiteral("insert into selling (invoice, serialno, customerid, qty, "
                                        "price, Dated, costprice, loginid) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?)");
    const QString number = QStringLiteral(
        "insert into invoicenumber (faktur, Dated) values (?, ?)");
    QList<std::pair<QString, QVariantList>> rows{{QStringLiteral("begin"), {}}};
    QStringList invoices;
    // 400 invoices alternate between the two accounts, so the close should find two sellers. Every
    // line also adds an invoicenumber row for its invoice, as a saved line does.
    for (int i = 0; i < kInvoices; ++i) {
        invoices << nextNumber();
        const QString seller = i % 2 == 0 ? kBenchAdministrator : kBenchSeller;
        for (int j = 0; j < kLinesEach; ++j) {
            rows.append({line,
                         {invoices.last(),
                          sale->serialno,
                          sale->customerid,
                          1,
                          data::storedValue(price),
                          dated,
                          data::storedValue(sale->cost),
                          seller}});
            rows.append({number, {invoices.last(), dated}});
        }
    }
    // Each credit note sends back one unit of every tenth invoice (0, 10, … 190) as a line of qty
    // -1, with its returns row.
    for (int i = 0; i < kReturns; ++i) {
        const QString creditnote = nextNumber();
        rows.append({line,
                     {creditnote,
                      sale->serialno,
                      sale->customerid,
                      -1,
                      data::storedValue(price),
                      dated,
                      data::storedValue(sale->cost),
                      kBenchSeller}});
        rows.append({number, {creditnote, dated}});
        rows.append({QStringLiteral("insert into returns (creditnote, lineno, invoice, serialno, "
                                    "qty, refund, reason, loginid, Dated) "
                                    "values (?, 1, ?, ?, 1, 'Cash', 'Wrong size', ?, ?)"),
                     {creditnote, invoices[i * 10], sale->serialno, kBenchSeller, dated}});
    }
    for (int i = 0; i < kIncome; ++i)
        rows.append(
            {QStringLiteral("insert into income (customerid, amount, Dated) values (?, ?, ?)"),
             {sale->customerid, data::storedValue(price), dated}});
    // Everything between begin and commit goes in as one transaction on runOwn's single
    // connection.
    rows.append({QStringLiteral("commit"), {}});
    // Takes away the close of that day so the next round closes it afresh; the seller rows go
    // first because they are found through the close's number.
    const auto putBack = [&] {
        return runOwn(config,
                      {{QStringLiteral("delete from daycloseseller where closeno in (select "
                                       "closeno from dayclose where closeday = ?)"),
                        {dated}},
                       {QStringLiteral("delete from dayclose where closeday = ?"), {dated}}});
    };
    if (!runOwn(config, rows)) {
        measure.error = QStringLiteral("the day's lines could not be written");
    } else {
        const qint64 sold = price.units() * kInvoices * kLinesEach;
        // Income adds to the cash and cash refunds take from it. A price of 1875 gives sold = 1875
        // × 2000 = 3,750,000 and expected = 3,750,000 + 1875 × (5 − 20) = 3,721,875.
        const qint64 expected = sold + price.units() * (kIncome - kReturns);
        // The rounds stop at the first error.
        for (int i = 0; i < repeats && measure.error.isEmpty(); ++i) {
            // Starts as a failure, so a close that never ran counts as wrong.
            Result<dayclose::ClosedDay> closed = Failure::told();
            timeOurs(measure, [&] {
                closed = dayclose::dayclosestore::closeDay(kvt::data::Till{.user
                                                                           = kBenchAdministrator},
                                                           day,
                                                           data::Currency::fromUnits(expected));
            });
            // The credit notes must not count as invoices, the two accounts must both appear, and
            // the counted cash must match the expected figure exactly.
            if (!closed || closed->figures.invoices != kInvoices
                || closed->figures.sold.units() != sold || closed->figures.sellers.size() != 2
                || closed->difference.units() != 0)
                measure.error = QStringLiteral("the close was not made or its figures are wrong");
            if (!putBack())
                measure.error = QStringLiteral("the close could not be taken away");
        }
    }
    // Removes every row written for the day, dated on the day only this measure uses.
    if (!runOwn(config,
                {{QStringLiteral("delete from selling where Dated = ?"), {dated}},
                 {QStringLiteral("delete from invoicenumber where Dated = ?"), {dated}},
                 {QStringLiteral("delete from invoice where Dated = ?"), {dated}},
                 {QStringLiteral("delete from returns where Dated = ?"), {dated}},
                 {QStringLiteral("delete from income where Dated = ?"), {dated}}}))
        measure.error += QStringLiteral(" (the shop could not be put back)");
    measure.met = !measure.ours.empty() && measure.ours.median() < 50.0;
    return measure;
}

// A screen as the program opens it, with the tabs the features add to it.
template<typename Screen>
std::unique_ptr<Screen> openScreen(dialogs::MessageBoxes& messages)
{
    // Every other screen is built from the message boxes alone; the two specializations below add
    // the tabs their features attach.
    return std::make_unique<Screen>(messages);
}

template<>
std::unique_ptr<selling::sale> openScreen(dialogs::MessageBoxes& messages)
{
    return std::make_unique<selling::sale>(selling::SaleEnvironment{messages, {}},
                                           shell::TabExtensions<selling::sale>{
                                               selling::sellingTab()});
}

template<>
std::unique_ptr<stock::purchase> openScreen(dialogs::MessageBoxes& messages)
{
    return std::make_unique<stock::purchase>(
        messages,
        shell::TabExtensions<stock::purchase>{pricetags::clothesTab({}), stock::rangeTab(nullptr)});
}

template<typename Screen>
Measure measureScreen(const QString& name, const QString& database, int repeats, double targetMs)
{
    Measure measure{QStringLiteral("open the %1 screen").arg(name), database};
    measure.target = QStringLiteral("< %1 ms").arg(targetMs);
    CountingMessages messages;
    for (int i = 0; i < repeats; ++i) {
        // The screen is made, shown and given one round of events inside the timing. It is
        // destroyed outside it, and its events are handled before the next round.
        std::unique_ptr<Screen> screen;
        timeOurs(measure, [&] {
            screen = openScreen<Screen>(messages);
            screen->show();
            QCoreApplication::processEvents();
        });
        screen.reset();
        QCoreApplication::processEvents();
    }
    // One box in any round makes the whole measure an error.
    if (messages.shown > 0)
        measure.error = QStringLiteral("a message was shown: ") + messages.last;
    measure.met = measure.ours.median() < targetMs;
    return measure;
}

// A serial number scanned into the selling screen's serial list: from the scanner's Enter to
// the cloth's details in their boxes, a cloth from the middle of the list each time.
Measure measureScan(const QString& database, int repeats)
{
    Measure measure{QStringLiteral("scan a serial number: Enter to the details shown"), database};
    measure.target = QStringLiteral("< 30 ms");
    CountingMessages messages;
    selling::sale screen(selling::SaleEnvironment{messages, {}},
                         shell::TabExtensions<selling::sale>{selling::sellingTab()});
    screen.show();
    QCoreApplication::processEvents();
    // Widgets are found by object name; a missing widget or an empty list of serials ends the
    // measure with an error.
    auto* serials = screen.findChild<QComboBox*>(QStringLiteral("cmbserial"));
    auto* name = screen.findChild<QLineEdit*>(QStringLiteral("txtname"));
    if (!serials || !name || serials->count() == 0) {
        measure.error = QStringLiteral("the selling screen has no clothes to scan");
        return measure;
    }
    const auto press = [&](int key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(serials, &down);
    };
    bool shown = true;
    for (int i = 0; i < repeats; ++i) {
        // Stepping by 7919 from the middle spreads the picks over the list: with 1000 serials, the
        // first round takes index 500, the second (500 + 7919) mod 1000 = 419.
        const QString serial = serials->itemText((serials->count() / 2 + i * 7919)
                                                 % serials->count());
        // Clearing the name first means a name left over from the last scan cannot pass the check.
        name->clear();
        serials->setFocus();
        // The digits are typed before the timer starts, so only the Enter and the work it sets off
        // are timed; sendEvent delivers each key at once.
        for (const QChar digit : serial)
            press(Qt::Key_0 + digit.digitValue(), QString(digit));
        timeOurs(measure, [&] { press(Qt::Key_Return, QStringLiteral("\r")); });
        // The scan counts as shown when the list stands on the scanned serial and the name box has
        // text.
        shown = shown && serials->currentText() == serial && !name->text().isEmpty();
    }
    if (!shown)
        measure.error = QStringLiteral("a scanned cloth's details were not shown");
    if (messages.shown > 0)
        measure.error = QStringLiteral("a message was shown: ") + messages.last;
    measure.met = !measure.ours.empty() && measure.ours.median() < 30.0;
    return measure;
}

QList<Measure> screens(const QString& database, int repeats)
{
    // The screens a shop keeper opens all day long have the tighter target.
    return {measureScreen<selling::sale>(QStringLiteral("selling"), database, repeats, 150),
            measureScreen<stock::purchase>(QStringLiteral("clothes"), database, repeats, 150),
            measureScreen<customers::customer>(QStringLiteral("customer"), database, repeats, 300),
            measureScan(database, repeats)};
}

// The reports screen with the selling statement's days covering the whole shop.
std::unique_ptr<reports::reports> wholeStatementScreen(dialogs::MessageBoxes& messages)
{
    // The reports screen gets the preview engines and the tabs of the day close and the receipts.
    auto screen = std::make_unique<reports::reports>(
        messages,
        reports::withPreviewEngines(reports::shopReportsEnvironment(data::sessionConfig(),
                                                                    QStringLiteral(
                                                                        KVT_SOURCE_RESOURCES_DIR),
                                                                    environment::Settings()),
                                    messages),
        shell::TabExtensions<reports::reports>{dayclose::reportsTab(), receipts::reportsTab()});
    // Setting the from and to dates across the whole range makes the statement cover every day in
    // the shop.
    screen->findChild<QDateEdit*>(QStringLiteral("dtfrom"))->setDate(QDate(2000, 1, 1));
    screen->findChild<QDateEdit*>(QStringLiteral("dtto"))->setDate(QDate(2099, 12, 31));
    return screen;
}

// The preview a click on the screen opened; null when none did.
reportengine::ReportPreview* openedPreview()
{
    // Returns the first visible top-level preview.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<reportengine::ReportPreview*>(window);
            preview && preview->isVisible())
            return preview;
    return nullptr;
}

// Waits until the preview holds its first page, and paints it; false when the run ended
// without one (the window then said why and closed).
bool paintFirstPage(reportengine::ReportPreview& preview)
{
    // QPointer turns null if the preview is destroyed while the loop below waits.
    const QPointer<reportengine::ReportPreview> open = &preview;
    // The loop ends at the first pages added or at the preview's destruction, whichever comes
    // first; when a page is already there, no loop runs.
    if (preview.document().pages.isEmpty()) {
        QEventLoop loop;
        QObject::connect(&preview,
                         &reportengine::ReportPreview::pagesAdded,
                         &loop,
                         &QEventLoop::quit);
        QObject::connect(&preview, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Grabbing the child named "page" makes it paint; a null image counts as no first page.
    return open && !preview.document().pages.isEmpty()
           && !preview.findChild<QWidget*>(QStringLiteral("page"))->grab().isNull();
}

// Launches the statement as its button does; the preview once its first page is painted.
reportengine::ReportPreview* launchStatement(reports::reports& screen)
{
    // Runs the statement button's handler directly.
    screen.Command4_Click();
    reportengine::ReportPreview* preview = openedPreview();
    return preview && paintFirstPage(*preview) ? preview : nullptr;
}

void waitForEveryPage(reportengine::ReportPreview& preview)
{
    // Waits for completed only when the preview is not already complete.
    QEventLoop loop;
    QObject::connect(&preview, &reportengine::ReportPreview::completed, &loop, &QEventLoop::quit);
    if (!preview.isComplete())
        loop.exec();
}

void closePreview(reportengine::ReportPreview& preview)
{
    preview.close();
    // Handles the deletions that are waiting now, so they do not pile up from one round to the
    // next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The selling statement over every day of the shop, launched from the reports screen as the
// shop keeper does: until its first page is painted, and until the preview holds every page.
QList<Measure> measureStatementPreview(const QString& database, int repeats)
{
    Measure first{QStringLiteral("first page of the selling statement's preview, all days"),
                  database};
    first.target = QStringLiteral("< 1 s");
    Measure all{QStringLiteral("every page of it in the preview"), database};
    CountingMessages messages;
    const std::unique_ptr<reports::reports> screen = wholeStatementScreen(messages);
    int pages = 0;
    for (int i = 0; i < repeats; ++i) {
        // One timer covers both measures: the first stops at the first painted page, the second at
        // the last page, so it includes the first.
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        // QPointer, because the preview may be destroyed while the loops inside run.
        const QPointer<reportengine::ReportPreview> preview = launchStatement(*screen);
        if (!preview) {
            first.error = QStringLiteral("no preview opened");
            break;
        }
        first.ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        first.oursCpu.ms.push_back(threadCpuMs() - cpuBefore);
        waitForEveryPage(*preview);
        all.ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Pages keeps the count of the last completed run, shown in the second measure's name.
        pages = int(preview->document().pages.size());
        closePreview(*preview);
    }
    all.name += QStringLiteral(", %1 pages").arg(pages);
    if (messages.shown > 0)
        first.error = QStringLiteral("a message was shown: ") + messages.last;
    first.met = !first.ours.empty() && first.ours.median() < 1000.0;
    return {first, all};
}

// Total Profit, which sums every sale line before its first row, launched from its button:
// until the click has returned with the window open (the screen answers again), and until the
// window has painted the first page.
QList<Measure> measureTotalProfitPreview(const QString& database, int repeats)
{
    // Neither measure has a target, so both show "-" under Met.
    Measure open{QStringLiteral("Total Profit's preview open after the click"), database};
    Measure first{QStringLiteral("first page of Total Profit's preview"), database};
    CountingMessages messages;
    const std::unique_ptr<reports::reports> screen = wholeStatementScreen(messages);
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("Command8"));
    for (int i = 0; i < repeats; ++i) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        button->click();
        reportengine::ReportPreview* preview = openedPreview();
        // Stops right after the click returns and the open preview is looked for, before any
        // waiting for pages.
        open.ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        open.oursCpu.ms.push_back(threadCpuMs() - cpuBefore);
        // A missing preview or a run that ended without a page stops the rounds.
        if (!preview || !paintFirstPage(*preview)) {
            first.error = QStringLiteral("no first page was shown");
            break;
        }
        first.ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        first.oursCpu.ms.push_back(threadCpuMs() - cpuBefore);
        closePreview(*preview);
    }
    if (messages.shown > 0)
        first.error = QStringLiteral("a message was shown: ") + messages.last;
    return {open, first};
}

// Stock By Size over every cloth with a style, launched from its button on the Sizes tab: until
// the window has painted the first page, and until it holds every page.
QList<Measure> measureStockBySizePreview(const QString& database, int repeats)
{
    Measure first{QStringLiteral("first page of Stock By Size's preview, every style"), database};
    first.target = QStringLiteral("< 1 s");
    Measure all{QStringLiteral("every page of Stock By Size in the preview"), database};
    CountingMessages messages;
    const std::unique_ptr<reports::reports> screen = wholeStatementScreen(messages);
    // Found by object name on the Sizes tab.
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("cmdStockBySize"));
    int pages = 0;
    for (int i = 0; i < repeats; ++i) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        button->click();
        const QPointer<reportengine::ReportPreview> preview = openedPreview();
        if (!preview || !paintFirstPage(*preview)) {
            first.error = QStringLiteral("no first page was shown");
            break;
        }
        first.ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        first.oursCpu.ms.push_back(threadCpuMs() - cpuBefore);
        waitForEveryPage(*preview);
        all.ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The page count of the last run is added to the second measure's name.
        pages = int(preview->document().pages.size());
        closePreview(*preview);
    }
    all.name += QStringLiteral(", %1 pages").arg(pages);
    if (messages.shown > 0)
        first.error = QStringLiteral("a message was shown: ") + messages.last;
    first.met = !first.ours.empty() && first.ours.median() < 1000.0;
    return {first, all};
}

Measure measureBackup(const data::DatabaseConfig& config, int repeats)
{
    Measure measure{QStringLiteral("backup of the shop"), QStringLiteral("SQLite")};
    measure.referenceName = QStringLiteral("cp of the file, then sync");
    measure.target = QStringLiteral("ratio <= 1.3");
    // The reference copy goes beside the backups and is removed after timing.
    const QString plain = maintenance::backupFolder(config) + QStringLiteral("/plain copy");
    QString error;
    sideBySide(
        measure,
        repeats,
        [&] {
            // Only the last failure's reason is kept.
            const QString failed = maintenance::BackupDatabase(config).reason();
            if (!failed.isEmpty())
                error = failed;
        },
        [&] {
            // Flushed to disk too, as the backup is.
            QProcess::execute(QStringLiteral("sh"),
                              {QStringLiteral("-c"),
                               QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""),
                               config.filePath,
                               plain});
        });
    QFile::remove(plain);
    if (!error.isEmpty())
        measure.error = error;
    else if (QFileInfo(maintenance::backupFile(config)).size() == 0)
        measure.error = QStringLiteral("no backup was written");
    // A missing ratio counts as 2.0, so it is never met.
    measure.met = measure.ratio().value_or(2.0) <= 1.3;
    return measure;
}

// The peak memory of a child process that does only what `command` names.
Measure measureMemory(const QString& program,
                      const QString& folder,
                      const QString& name,
                      const QString& command)
{
    // No target is set here; runBenchmarks sets the target and met of each memory measure.
    Measure measure{name, QStringLiteral("SQLite")};
    measure.unit = QStringLiteral("MB");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child always runs offscreen, whatever the parent's environment says.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // The program is kvt-bench itself with the command memory or memory-statement, whose output
    // line "… peak N kB" the pattern below reads.
    child.start(program, {command, folder});
    child.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    static const QRegularExpression peak(QStringLiteral("peak (\\d+) kB"));
    const QRegularExpressionMatch match = peak.match(output);
    if (child.exitCode() != 0 || !match.hasMatch()) {
        measure.error = QStringLiteral("the child said: ") + output
                        + QString::fromLocal8Bit(child.readAllStandardError());
        return measure;
    }
    // One value, in MB: 98304 kB gives 96.
    measure.ours.ms.push_back(match.captured(1).toDouble() / 1024.0);
    return measure;
}

// A delivery's price tags: a thousand labels of the shop's clothes on A4 sheets to a PDF
// file, written whole.
Measure measureLabels(int repeats)
{
    Measure measure{QStringLiteral("1000 labels to PDF (A4 3x8 70x37)"), QStringLiteral("SQLite")};
    measure.target = QStringLiteral("< 2 s");
    const Result<labels::LabelLayout> layout = labels::loadLabelLayout(
        QStringLiteral(KVT_SOURCE_RESOURCES_DIR "/Labels/A4 3x8 70x37.lbl"));
    const Result<QList<stock::ClothEntry>> clothes = stock::clothesstore::listClothes();
    if (!layout || !clothes || clothes->isEmpty()) {
        measure.error = QStringLiteral("no layout or no clothes to label");
        return measure;
    }
    labels::LabelRun run{*layout, {}, 1};
    for (int i = 0; i < 1000; ++i) {
        // Stepping by 97 through the clothes, wrapping at the end, spreads 1000 labels over the
        // shop even when it has fewer clothes.
        const stock::ClothEntry& cloth = (*clothes)[(i * 97) % clothes->size()];
        run.labels.append({QStringLiteral("Velmora Shop"),
                           cloth.name,
                           cloth.description,
                           QStringLiteral("129.90"),
                           cloth.serialno});
    }
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
    QString failed;
    // Every round writes the same file over again, and only the last failure's reason is kept.
    for (int i = 0; i < repeats; ++i)
        timeOurs(measure, [&] {
            const Done written = labels::writeLabelPdf(run, pdf);
            if (!written)
                failed = written.reason();
        });
    if (!failed.isEmpty())
        measure.error = failed;
    else if (QFileInfo(pdf).size() == 0)
        measure.error = QStringLiteral("no PDF was written");
    measure.met = !measure.ours.empty() && measure.ours.median() < 2000.0;
    return measure;
}

// A receipt at the till: twenty lines of the shop's clothes laid out and painted at 80 mm,
// turned black and white and encoded as the printer's commands.
Measure measureReceipt(int repeats)
{
    Measure measure{QStringLiteral("a receipt of 20 lines painted and encoded"),
                    QStringLiteral("SQLite")};
    measure.target = QStringLiteral("< 50 ms");
    const Result<QList<stock::ClothEntry>> clothes = stock::clothesstore::listClothes();
    if (!clothes || clothes->isEmpty()) {
        measure.error = QStringLiteral("no clothes to sell");
        return measure;
    }
    // A fixed receipt number, customer left empty, a date and a seller name.
    receipts::Receipt receipt{QStringLiteral("00000042"),
                              {},
                              QDate(2026, 11, 30),
                              QStringLiteral("seller")};
    for (int i = 0; i < 20; ++i) {
        const stock::ClothEntry& cloth = (*clothes)[(i * 97) % clothes->size()];
        // Quantities cycle 1, 2, 3, and prices rise by one unit a line.
        receipt.lines.append(
            {cloth.name, cloth.description, 1 + i % 3, data::Currency::fromUnits(1299000 + i)});
    }
    const receipts::ReceiptHead head{QStringLiteral("Velmora Shop"),
                                     QStringLiteral("12 Hill Road, Pune"),
                                     QStringLiteral("020 555 0100"),
                                     QStringLiteral("27AAACV1234F1Z5"),
                                     {},
                                     QStringLiteral("Thank you for shopping with us!"),
                                     QStringLiteral("₹")};
    qsizetype bytes = 0;
    // 576 is the width passed for the painted receipt; bytes keeps the size of the last encoding,
    // and zero is an error.
    for (int i = 0; i < repeats; ++i)
        timeOurs(measure, [&] {
            const QImage picture = receipts::paintReceipt(receipt,
                                                          head,
                                                          576,
                                                          QDateTime::currentDateTime());
            bytes = receipts::receiptBytes(picture, true).size();
        });
    if (bytes == 0)
        measure.error = QStringLiteral("nothing was encoded");
    measure.met = !measure.ours.empty() && measure.ours.median() < 50.0;
    return measure;
}

QList<Measure> measureDatabase(const data::DatabaseConfig& config,
                               const QString& database,
                               const RunOptions& options)
{
    // One set of boxes serves every measure on this database; a box the session shows is reported
    // on the last row.
    CountingMessages messages;
    data::configureSession({config, &messages, nullptr});
    QList<Measure> rows;
    if (options.wants(QStringLiteral("identifiers"))) {
        for (const Identifier& identifier : identifiers())
            rows.append(measureIdentifier(identifier, database, options.quickRepeats));
        rows.append(measureSessionFloor(database, options.quickRepeats));
    }
    // On the file, each identifier is measured again with the connection held open; the links and
    // the connection go back to their default after, so the saves below run as the program runs
    // them.
    if (config.backend == data::Backend::Sqlite && options.wants(QStringLiteral("identifiers"))) {
        // What a file shop's session would give if it kept its connection as a server's does:
        // the part of the next identifier that is the connection's, not the statement's.
        data::setSessionLinks(data::SessionLinks::AlwaysKept);
        for (const Identifier& identifier : identifiers()) {
            Measure kept = measureIdentifier(identifier, database, options.quickRepeats);
            kept.name += QStringLiteral(" (connection kept)");
            rows.append(kept);
        }
        data::setSessionLinks(data::SessionLinks::AsTheEngineSuits);
        data::CloseConnection();
    }
    // A line takes a millisecond or two, mostly waiting for the disk: many of them, for a
    // steady median.
    if (options.wants(QStringLiteral("saves"))) {
        rows.append(measureSaleLine(config, database, options.quickRepeats));
        rows.append(measureFindInvoice(config, database, options.quickRepeats));
        rows.append(measureReturn(config, database, options.quickRepeats));
        // Ranges save 48 clothes each, so fewer rounds are used: a quick repeat count of 30 gives
        // 7.
        rows.append(measureRange(config, database, std::max(3, options.quickRepeats / 4)));
        rows.append(measureDayClose(config, database, options.quickRepeats));
    }
    if (options.wants(QStringLiteral("screens")))
        rows.append(screens(database, options.repeats));
    if (options.wants(QStringLiteral("previews"))) {
        // Previews are slow and get half the repeats, but at least one.
        rows.append(measureStatementPreview(database, std::max(1, options.repeats / 2)));
        rows.append(measureTotalProfitPreview(database, std::max(1, options.repeats / 2)));
        rows.append(measureStockBySizePreview(database, std::max(1, options.repeats / 2)));
    }
    // Labels and receipts are laid out alike whichever engine the clothes come from.
    if (config.backend == data::Backend::Sqlite && options.wants(QStringLiteral("printing"))) {
        rows.append(measureLabels(std::max(1, options.repeats / 2)));
        rows.append(measureReceipt(options.quickRepeats));
    }
    // Attached to the last row because the box cannot be tied to one measure.
    if (messages.shown > 0 && !rows.isEmpty())
        rows.last().error += QStringLiteral(" (a database failure was reported: %1)")
                                 .arg(messages.last);
    // The session is cleared, so nothing measured later uses this database by accident.
    data::configureSession({});
    return rows;
}

// The same shop moved to a database of its own on the test server, measured there, and the
// database dropped again.
QList<Measure> measureServer(const QString& file, const RunOptions& options)
{
    // The process id keeps the databases of runs made at the same time apart.
    const QString name = QStringLiteral("kvt_bench_%1").arg(QCoreApplication::applicationPid());
    const data::DatabaseConfig config = testserver::database(name);
    QList<Measure> rows;
    Measure move{QStringLiteral("move the shop to the server (once)"), QStringLiteral("PostgreSQL")};
    if (!testserver::makeDatabase(name)) {
        move.error = QStringLiteral("the server's database could not be made");
        return {move};
    }
    maintenance::MoveOutcome outcome;
    // The move is timed once. The database is measured only if the move reports status 0, and it
    // is dropped either way.
    move.ours.ms.push_back(
        millisecondsOf([&] { outcome = maintenance::moveToServer(file, config); }));
    if (outcome.status != 0)
        move.error = outcome.message;
    rows.append(move);
    if (outcome.status == 0)
        rows.append(measureDatabase(config, QStringLiteral("PostgreSQL"), options));
    testserver::dropDatabase(name);
    return rows;
}

// Decimals follow the size: 0.4567 shows as "0.457", 12.34 as "12.3", 250.6 as "251". A single
// value is shown alone, more than one as "min / median".
QString cell(const Timing& timing, const QString& unit)
{
    if (timing.empty())
        return QStringLiteral("-");
    const auto number = [](double value) {
        return QString::number(value, 'f', value < 1.0 ? 3 : (value < 100.0 ? 1 : 0));
    };
    if (timing.ms.size() == 1)
        return number(timing.min()) + u' ' + unit;
    return QStringLiteral("%1 / %2 %3").arg(number(timing.min()), number(timing.median()), unit);
}

} // namespace

// Used by the memory-statement command: true only when the first page was painted and every page
// arrived.
bool openWholeStatement(dialogs::MessageBoxes& messages)
{
    const std::unique_ptr<reports::reports> screen = wholeStatementScreen(messages);
    reportengine::ReportPreview* preview = launchStatement(*screen);
    if (!preview)
        return false;
    waitForEveryPage(*preview);
    return preview->isComplete();
}

// The group names that --only accepts; parse in kvtbench.cpp rejects any other.
const QStringList kMeasureGroups{QStringLiteral("identifiers"),
                                 QStringLiteral("saves"),
                                 QStringLiteral("screens"),
                                 QStringLiteral("previews"),
                                 QStringLiteral("printing"),
                                 QStringLiteral("backup"),
                                 QStringLiteral("memory")};

// Measures run in this order: the file's database, the backup, the two memory children, then the
// server copy.
QList<Measure> runBenchmarks(const QString& folder, const RunOptions& options)
{
    data::DatabaseConfig config;
    config.filePath = QDir(folder).absoluteFilePath(data::kDatabaseFileName);
    QList<Measure> rows = measureDatabase(config, QStringLiteral("SQLite"), options);
    if (options.wants(QStringLiteral("backup")))
        rows.append(measureBackup(config, std::max(1, options.repeats / 2)));
    // Memory is measured only when the caller named a program to run as the child.
    if (!options.memoryProgram.isEmpty() && options.wants(QStringLiteral("memory"))) {
        Measure selling = measureMemory(options.memoryProgram,
                                        folder,
                                        QStringLiteral("peak memory, selling screen open"),
                                        QStringLiteral("memory"));
        selling.target = QStringLiteral("< 120 MB");
        selling.met = !selling.ours.empty() && selling.ours.median() < 120.0;
        rows.append(selling);
        Measure statement = measureMemory(options.memoryProgram,
                                          folder,
                                          QStringLiteral("peak memory, every page of the "
                                                         "statement in the preview"),
                                          QStringLiteral("memory-statement"));
        statement.target = QStringLiteral("< 250 MB");
        statement.met = !statement.ours.empty() && statement.ours.median() < 250.0;
        rows.append(statement);
    }
    if (options.server && testserver::named())
        rows.append(measureServer(config.filePath, options));
    return rows;
}

QString formatTable(const QList<Measure>& measures)
{
    QString table;
    QTextStream out(&table);
    out << "| Measure | Database | Ours (min / median) | Ours, CPU (median) | Reference "
           "| Reference (min / median) | Ratio | Target | Met |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    for (const Measure& measure : measures) {
        const std::optional<double> ratio = measure.ratio();
        // An error takes the Met cell before anything else. An unset met shows "-"; otherwise
        // "yes" or "no".
        const QString met = !measure.error.isEmpty() ? QStringLiteral("error: ") + measure.error
                            : !measure.met           ? QStringLiteral("-")
                            : *measure.met           ? QStringLiteral("yes")
                                                     : QStringLiteral("no");
        out << "| " << measure.name << " | " << measure.database << " | "
            << cell(measure.ours, measure.unit) << " | "
            << (measure.oursCpu.empty()
                    ? QStringLiteral("-")
                    : QString::number(measure.oursCpu.median(), 'f', 3) + QStringLiteral(" ms"))
            << " | "
            << (measure.referenceName.isEmpty() ? QStringLiteral("-") : measure.referenceName)
            << " | " << (measure.reference ? cell(*measure.reference, measure.unit) : "-") << " | "
            << (ratio ? QString::number(*ratio, *ratio < 0.01 ? 'g' : 'f', *ratio < 0.01 ? 2 : 2)
                      : QStringLiteral("-"))
            << " | " << (measure.target.isEmpty() ? QStringLiteral("-") : measure.target) << " | "
            << met << " |\n";
    }
    return table;
}

} // namespace kvt::bench
