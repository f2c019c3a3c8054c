// The crash test. A worker process saves sale lines through the selling store in a loop, as
// the selling screen does, and says which it committed; the driver kills it with SIGKILL at
// random moments (from a seed) and after every kill checks the shop: the database passes its
// integrity check, every line is whole (its selling row, its invoicenumber row and its stock
// change, all or none; a return's credit-note line, returns row and stock put back too), no
// stock differs from its start by other than what was sold and returned, nothing is returned
// beyond what was sold, every day close keeps the figures of its day (nothing was saved on the
// day after it), the rows the shop was made with in the tables no worker writes are still there,
// no line or close the worker said was committed is missing, and a new process
// opens the shop and saves one more line. Now and then the worker saves a style's range of
// clothes too, and says so once committed: a range is there whole, under consecutive serial
// numbers, or not at all. Then the same for a backup killed while it copies
// (the old backup or the new one is there, whole) and a restore killed while it copies (the
// old database or the restored one is there, whole).
//
//   kvt_crashtest run [--kills N] [--backup-kills N] [--restore-kills N] [--seed S]
//                     [--folder DIR]
//
// The worker commands (make, sell, backup, restore) are what the driver starts.

#include "crashchecks.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/tablecatalogue.h"
#include "data/till.h"
#include "dayclose/dayclosestore.h"
#include "dialogs/messageboxes.h"
#include "maintenance/backupdata.h"
#include "process/programend.h"
#include "rows.h"
#include "selling/returnsstore.h"
#include "selling/sellingstore.h"
#include "stock/clothesstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <cstdio>
#include <optional>

#include <unistd.h>

using namespace kvt;

namespace {

const QStringList kClothes = {QStringLiteral("0000000001"),
                              QStringLiteral("0000000002"),
                              QStringLiteral("0000000003"),
                              QStringLiteral("0000000004"),
                              QStringLiteral("0000000005")};
// Holds the lines that make the database large enough for a copy to take a while.
const QString kPaddingCloth = QStringLiteral("0000000009");
constexpr int kStartStock = 1000000;
constexpr int kPaddingLines = 10000;
constexpr int kWaitMs = 60000;

// Straight to the file descriptor: nothing waits in a buffer when the process is killed.
void say(const QByteArray& text)
{
    const QByteArray line = text + '\n';
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t now = ::write(STDOUT_FILENO,
                                    line.constData() + written,
                                    size_t(line.size() - written));
        if (now <= 0)
            return;
        written += now;
    }
}

// A failure as a worker prints it: the session's has no reason of its own.
QByteArray failureText(const Failure& failure)
{
    return failure.isTold() ? QByteArrayLiteral("the session failed")
                            : failure.reason().toLocal8Bit();
}

data::DatabaseConfig shopConfig(const QString& folder)
{
    data::DatabaseConfig config;
    config.filePath = QDir(folder).filePath(data::kDatabaseFileName);
    return config;
}

// What the program does at its start: ready the shop folder, then open sessions on it.
bool startProgram(const QString& folder,
                  dialogs::PrintedMessageBoxes& messages,
                  process::ImmediateProgramEnd& end)
{
    const data::DatabaseConfig config = shopConfig(folder);
    const Done prepared = data::prepareShopFolder(folder, config);
    if (!prepared) {
        std::fprintf(stderr, "The shop folder was not readied: %s\n", qPrintable(prepared.reason()));
        return false;
    }
    data::configureSession({config, &messages, &end});
    return true;
}

// A shop with its clothes in stock, and padding lines sold from a cloth of their own.
int makeShop(const QString& folder)
{
    dialogs::PrintedMessageBoxes messages;
    process::ImmediateProgramEnd end;
    if (!startProgram(folder, messages, end))
        return 1;
    bool ok = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("make"));
        database.setDatabaseName(shopConfig(folder).filePath);
        ok = database.open() && database.transaction();
        QSqlQuery query(database);
        for (const QString& serial : kClothes + QStringList{kPaddingCloth}) {
            query.prepare(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                         "costprice, isstiched) values (?, ?, ?, ?, ?, ?)"));
            query.addBindValue(serial);
            query.addBindValue(QStringLiteral("Cloth ") + serial.right(1));
            query.addBindValue(QStringLiteral("Cotton"));
            query.addBindValue(serial == kPaddingCloth ? kStartStock - kPaddingLines : kStartStock);
            query.addBindValue(100000);
            query.addBindValue(0);
            ok = ok && query.exec();
        }
        // Rows no worker changes: every check finds them as they were made.
        for (const rows::Insert& row :
             {rows::insert(rows::Customer{}),
              rows::insert(rows::User{}),
              rows::insert(rows::Income{.dated = QStringLiteral("2026-01-02")})})
            ok = ok && rows::exec(query, row);
        for (int line = 1; ok && line <= kPaddingLines; ++line) {
            const QString invoice = QStringLiteral("%1").arg(line, 8, 10, QLatin1Char('0'));
            query.prepare(QStringLiteral("insert into selling (invoice, serialno, customerid, qty, "
                                         "price, Dated, costprice) values (?, ?, ?, 1, 150000, "
                                         "'2026-01-02', 100000)"));
            query.addBindValue(invoice);
            query.addBindValue(kPaddingCloth);
            query.addBindValue(QStringLiteral("000001"));
            ok = query.exec();
            query.prepare(QStringLiteral(
                "insert into invoicenumber (faktur, Dated) values (?, '2026-01-02')"));
            query.addBindValue(invoice);
            ok = ok && query.exec();
            ok = ok
                 && rows::exec(query,
                               rows::insert(rows::Invoice{.invoice = invoice,
                                                          .amount = qint64(150000),
                                                          .cost = qint64(100000)}));
        }
        if (!ok)
            std::fprintf(stderr,
                         "The shop was not made: %s\n",
                         qPrintable(query.lastError().text()));
        ok = ok && database.commit();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return ok ? 0 : 1;
}

// Invoices of one to three lines, as a shop keeper saves them, until `count` lines are
// saved (forever for 0). Each committed line is reported before the next is begun.
int sell(const QString& folder, quint32 seed, int count)
{
    dialogs::PrintedMessageBoxes messages;
    process::ImmediateProgramEnd end;
    if (!startProgram(folder, messages, end))
        return 1;
    say("ready");
    QRandomGenerator random(seed);
    // The first day not closed yet, from the shop's first sale day on.
    QDate day(2026, 12, 16);
    for (Result<std::optional<dayclose::ClosedDay>> closed = dayclose::dayclosestore::closedDay(day);
         closed && *closed;
         closed = dayclose::dayclosestore::closedDay(day))
        day = day.addDays(1);
    for (int saved = 0; count == 0 || saved < count;) {
        const Result<QString> current = selling::sellingstore::currentInvoice();
        if (!current) {
            std::fprintf(stderr,
                         "No invoice number: %s\n",
                         failureText(current.failure()).constData());
            return 1;
        }
        QString invoice = *current;
        QString firstCloth;
        int firstQty = 0;
        const int lines = random.bounded(1, 4);
        for (int line = 0; line < lines && (count == 0 || saved < count); ++line, ++saved) {
            selling::SaleLine sale;
            sale.invoice = invoice;
            sale.serialno = kClothes.at(random.bounded(int(kClothes.size())));
            sale.customerid = QStringLiteral("%1").arg(random.bounded(1, 1000),
                                                       6,
                                                       10,
                                                       QLatin1Char('0'));
            sale.qty = random.bounded(1, 6);
            sale.price = data::Currency::fromUnits(150000);
            sale.costprice = data::Currency::fromUnits(100000);
            sale.dated = day;
            const Result<QString> result = selling::sellingstore::saveLine(kvt::data::Till{},
                                                                           sale,
                                                                           line == 0);
            if (!result) {
                std::fprintf(stderr,
                             "The line was not saved: %s\n",
                             failureText(result.failure()).constData());
                return 1;
            }
            invoice = *result;
            say(QStringLiteral("line %1 %2 %3").arg(invoice, sale.serialno).arg(sale.qty).toUtf8());
            if (line == 0) {
                firstCloth = sale.serialno;
                firstQty = sale.qty;
            }
        }
        // While selling on, one invoice in six is followed by a new style of 2 colours in 3
        // sizes, reported by its name once committed.
        if (count == 0 && random.bounded(6) == 0) {
            stock::ClothRange range;
            range.style = QStringLiteral("R%1").arg(random.generate());
            range.costprice = data::Currency::fromUnits(100000);
            for (const QString colour : {"Red", "Blue"})
                for (const QString size : {"S", "M", "L"})
                    range.cells.append({colour, size, random.bounded(1, 4)});
            const Result<QStringList> added = stock::clothesstore::addRange(kvt::data::Till{},
                                                                            range);
            if (!added) {
                std::fprintf(stderr,
                             "The range was not saved: %s\n",
                             failureText(added.failure()).constData());
                return 1;
            }
            say(QStringLiteral("range %1 %2").arg(range.style).arg(added->size()).toUtf8());
        }
        // While selling on (not for a counted few lines), one invoice in four has part of its
        // first line returned, on a credit note of its own, reported as the credit note's line
        // (a negative quantity) once committed.
        if (count == 0 && firstQty > 0 && random.bounded(4) == 0) {
            selling::ReturnLine back;
            back.invoice = invoice;
            back.serialno = firstCloth;
            back.qty = random.bounded(1, firstQty + 1);
            back.reason = QStringLiteral("Too small");
            back.dated = day;
            const Result<QString> creditnote = selling::returnsstore::saveReturn(kvt::data::Till{},
                                                                                 back);
            if (!creditnote) {
                std::fprintf(stderr,
                             "The return was not saved: %s\n",
                             failureText(creditnote.failure()).constData());
                return 1;
            }
            say(QStringLiteral("line %1 %2 %3")
                    .arg(*creditnote, back.serialno)
                    .arg(-back.qty)
                    .toUtf8());
        }
        // While selling on, now and then the day is closed, reported once committed, and the
        // sales go on on the next day.
        if (count == 0 && random.bounded(10) == 0) {
            const Result<dayclose::ClosedDay> closed
                = dayclose::dayclosestore::closeDay(kvt::data::Till{},
                                                    day,
                                                    data::Currency::fromUnits(150000));
            if (!closed) {
                std::fprintf(stderr,
                             "The day was not closed: %s\n",
                             failureText(closed.failure()).constData());
                return 1;
            }
            say(QStringLiteral("close %1").arg(day.toString(Qt::ISODate)).toUtf8());
            day = day.addDays(1);
        }
    }
    return 0;
}

// One backup or restore, announced as it begins to copy.
int maintain(const QString& folder, bool restore)
{
    dialogs::PrintedMessageBoxes messages;
    process::ImmediateProgramEnd end;
    const data::DatabaseConfig config = shopConfig(folder);
    data::configureSession({config, &messages, &end});
    say("copying");
    const QString error = restore ? maintenance::RestoreDatabase(config).reason()
                                  : maintenance::BackupDatabase(config).reason();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// ---- The driver ----

// The lines reported committed: how many of each invoice, cloth and quantity; and the ranges
// reported committed ("range STYLE") with their number of clothes.
using Ledger = QMap<QString, int>;
const QString kRangeKey = QStringLiteral("range ");

QString ledgerKey(const QString& invoice, const QString& serial, int qty)
{
    return invoice + u' ' + serial + u' ' + QString::number(qty);
}

// The lines a worker reported, added to the ledger; their number.
int record(const QByteArray& output, Ledger& ledger)
{
    int lines = 0;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "range")
            ledger[kRangeKey + QString::fromUtf8(words[1])] = words[2].toInt();
        if (words.size() == 2 && words[0] == "close")
            ++ledger[QStringLiteral("close ") + QString::fromUtf8(words[1])];
        if (words.size() != 4 || words[0] != "line")
            continue;
        ++ledger[ledgerKey(QString::fromUtf8(words[1]),
                           QString::fromUtf8(words[2]),
                           words[3].toInt())];
        ++lines;
    }
    return lines;
}

struct ShopCheck
{
    QString problem; // empty when the shop is whole
    qint64 lines = 0;
};

// Opens the database as the next start would (a journal left by the kill is rolled back)
// and checks that it is whole, every line of it whole, and every line of the ledger in it.
ShopCheck checkShop(const QString& file, const Ledger* ledger)
{
    ShopCheck check;
    if (!QFileInfo(file).isFile())
        return {QStringLiteral("the database %1 is gone").arg(file), 0};
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        QSqlQuery query(database);
        const auto rows = [&](const QString& statement) {
            QMap<QString, qint64> result;
            if (!query.exec(statement))
                check.problem = statement + QStringLiteral(": ") + query.lastError().text();
            while (query.next())
                result.insert(query.value(0).toString(), query.value(1).toLongLong());
            return result;
        };
        if (!database.open()) {
            check.problem = QStringLiteral("cannot open: ") + database.lastError().text();
        } else if (const auto integrity = rows(QStringLiteral("pragma integrity_check"));
                   check.problem.isEmpty() && !integrity.contains(QStringLiteral("ok"))) {
            check.problem = QStringLiteral("integrity check: ")
                            + QStringList(integrity.keys()).join(u'\n');
        } else {
            // Every table is there and reads by the columns the program knows it by.
            for (const QString& table : kCrashCheckedTables) {
                const data::CatalogueTable* catalogued = data::catalogueTable(table);
                if (!catalogued)
                    check.problem = QStringLiteral("%1 is no table of the shop").arg(table);
                else
                    rows(QStringLiteral("select %1 from %2 limit 1")
                             .arg(catalogued->columns.join(QStringLiteral(", ")), table));
            }
            const auto made = rows(QStringLiteral(
                "select 'customer', count(*) from customer union all select 'users', count(*) "
                "from users union all select 'income', count(*) from income"));
            for (const char* table : {"customer", "users", "income"})
                if (made.value(QLatin1StringView(table)) != 1)
                    check.problem = QStringLiteral("the table %1 has %2 rows, not the one it was "
                                                   "made with")
                                        .arg(QLatin1StringView(table))
                                        .arg(made.value(QLatin1StringView(table)));
            const auto stock = rows(QStringLiteral(
                "select c.serialno, c.qty + coalesce((select sum(s.qty) from selling s "
                "where s.serialno = c.serialno), 0) from clothes c where c.style is null"));
            for (auto cloth = stock.cbegin(); cloth != stock.cend(); ++cloth)
                if (cloth.value() != kStartStock)
                    check.problem = QStringLiteral("cloth %1: stock and lines sold add up to %2")
                                        .arg(cloth.key())
                                        .arg(cloth.value());
            if (stock.size() != kClothes.size() + 1)
                check.problem = QStringLiteral("%1 clothes").arg(stock.size());
            // A range is whole, under numbers that follow each other, or not there at all.
            const auto ranges = rows(QStringLiteral(
                "select style, count(*) * 100 + max(cast(serialno as integer)) "
                "- min(cast(serialno as integer)) from clothes where style is not null "
                "group by style"));
            for (auto range = ranges.cbegin(); range != ranges.cend(); ++range)
                if (range.value() != 605)
                    check.problem = QStringLiteral("the range %1 is not whole: %2")
                                        .arg(range.key())
                                        .arg(range.value());
            const auto orphans = rows(
                QStringLiteral("select serialno, count(*) from selling where serialno not in "
                               "(select serialno from clothes) group by serialno"));
            if (!orphans.isEmpty())
                check.problem = QStringLiteral("lines of unknown clothes");
            const auto sold = rows(
                QStringLiteral("select invoice, count(*) from selling group by invoice"));
            const auto numbered = rows(
                QStringLiteral("select faktur, count(*) from invoicenumber group by faktur"));
            if (sold != numbered)
                check.problem = QStringLiteral("the invoice numbers do not match the lines");
            // Each invoice's header holds what its lines add up to, and none is without lines.
            const auto headerQty = rows(QStringLiteral("select invoice, qty from invoice"));
            const auto headerAmount = rows(QStringLiteral("select invoice, amount from invoice"));
            const auto linesQty = rows(
                QStringLiteral("select invoice, sum(qty) from selling group by invoice"));
            const auto linesAmount = rows(
                QStringLiteral("select invoice, sum(qty * price) from selling group by invoice"));
            if (headerQty != linesQty || headerAmount != linesAmount)
                check.problem = QStringLiteral("the invoices' headers do not add up to their "
                                               "lines");
            // Stock above counts the credit notes' lines, which give back what was returned.
            // Each has its returns row, and no sold line has more returned than was sold on it.
            const auto credited = rows(
                QStringLiteral("select 'lines', count(*) from selling where qty < 0 union all "
                               "select 'returns', count(*) from returns"));
            if (credited.value(QStringLiteral("lines")) != credited.value(QStringLiteral("returns")))
                check.problem = QStringLiteral("%1 credit-note lines but %2 returns")
                                    .arg(credited.value(QStringLiteral("lines")))
                                    .arg(credited.value(QStringLiteral("returns")));
            const auto overReturned = rows(QStringLiteral(
                "select r.invoice || ' ' || r.serialno, sum(r.qty) from returns r group by "
                "r.invoice, r.serialno having sum(r.qty) > (select coalesce(sum(s.qty), 0) "
                "from selling s where s.invoice = r.invoice and s.serialno = r.serialno)"));
            if (!overReturned.isEmpty())
                check.problem = QStringLiteral("more returned than sold of %1")
                                    .arg(overReturned.firstKey());
            // A close keeps what its day added up to, and nothing was saved on the day after
            // it; the closes are numbered without a gap, their sellers add up to them.
            const auto wrongCloses = rows(QStringLiteral(
                "select closeday, closeno from dayclose where invoices <> (select count(distinct "
                "invoice) from selling where Dated = dayclose.closeday and qty > 0) or sold <> "
                "(select coalesce(sum(qty * price), 0) from selling where Dated = "
                "dayclose.closeday and qty > 0) or sold <> (select coalesce(sum(sold), 0) from "
                "daycloseseller where daycloseseller.closeno = dayclose.closeno) or closeno <> "
                "(select count(*) from dayclose earlier where earlier.closeday <= "
                "dayclose.closeday)"));
            if (!wrongCloses.isEmpty())
                check.problem = QStringLiteral("the close of %1 does not keep its day's figures")
                                    .arg(wrongCloses.firstKey());
            const auto total = rows(QStringLiteral("select 'lines', count(*) from selling"));
            check.lines = total.value(QStringLiteral("lines"));
            if (ledger) {
                const auto lines = rows(QStringLiteral(
                    "select invoice || ' ' || serialno || ' ' || qty, count(*) from selling "
                    "group by invoice, serialno, qty"));
                const auto closes = rows(QStringLiteral(
                    "select 'close ' || closeday, count(*) from dayclose group by closeday"));
                for (auto line = ledger->cbegin(); line != ledger->cend(); ++line)
                    if (line.key().startsWith(kRangeKey)) {
                        if (!ranges.contains(line.key().mid(kRangeKey.size())))
                            check.problem = QStringLiteral("committed %1 is missing").arg(line.key());
                    } else if ((line.key().startsWith(QLatin1String("close ")) ? closes : lines)
                                   .value(line.key())
                               < line.value())
                        check.problem = QStringLiteral("committed line %1 is missing")
                                            .arg(line.key());
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return check;
}

class Driver
{
public:
    Driver(QString folder, quint32 seed)
        : m_folder(std::move(folder))
        , m_random(seed)
        , m_database(shopConfig(m_folder).filePath)
        , m_backup(maintenance::backupFile(shopConfig(m_folder)))
    {}

    bool run(int saleKills, int backupKills, int restoreKills)
    {
        if (!complete({QStringLiteral("make"), m_folder}))
            return false;
        for (int kill = 0; kill < saleKills; ++kill) {
            if (!killSale())
                return false;
            if (m_kills % 100 == 0) {
                std::printf("%d kills, %lld lines reported committed\n", m_kills, m_reported);
                std::fflush(stdout);
            }
        }
        if (backupKills + restoreKills > 0 && (!timeCopy(false) || !expectBackup(m_lines)))
            return false;
        for (int kill = 0; kill < backupKills; ++kill)
            if (!killCopy(false))
                return false;
        if (restoreKills > 0 && !timeCopy(true))
            return false;
        for (int kill = 0; kill < restoreKills; ++kill)
            if (!killCopy(true))
                return false;
        std::printf("%d kills (%d while saving, %d while backing up, %d while restoring), "
                    "seed %u: every check passed.\n"
                    "%lld sale lines were reported committed, and every one was found whole.\n"
                    "The shop was checked %d times, %lld sale lines in all.\n"
                    "Killed backups left the old backup %d times, the new one %d times; killed "
                    "restores left the old database %d times, the restored one %d times.\n",
                    m_kills,
                    saleKills,
                    backupKills,
                    restoreKills,
                    m_seed,
                    m_reported,
                    m_checks,
                    m_linesChecked,
                    m_oldBackup,
                    m_newBackup,
                    m_oldDatabase,
                    m_restoredDatabase);
        return true;
    }

    void setSeed(quint32 seed) { m_seed = seed; }

private:
    QStringList sellArguments(int count)
    {
        return {QStringLiteral("sell"),
                m_folder,
                QString::number(m_random.generate()),
                QString::number(count)};
    }

    bool fail(const QString& what)
    {
        std::fprintf(stderr,
                     "After kill %d: %s\nThe shop is kept in %s\n",
                     m_kills,
                     qPrintable(what),
                     qPrintable(m_folder));
        return false;
    }

    bool start(QProcess& worker, const QStringList& arguments)
    {
        worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker.start(QCoreApplication::applicationFilePath(), arguments);
        return worker.waitForStarted(kWaitMs) || fail(QStringLiteral("the worker did not start"));
    }

    // Runs a worker to its end, which must be a success.
    bool complete(const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess worker;
        if (!start(worker, arguments))
            return false;
        if (!worker.waitForFinished(kWaitMs) || worker.exitStatus() != QProcess::NormalExit
            || worker.exitCode() != 0)
            return fail(arguments.join(u' ') + QStringLiteral(" failed"));
        const QByteArray out = worker.readAllStandardOutput();
        if (output)
            *output = out;
        if (arguments.first() == u"sell") {
            const int reported = record(out, m_ledger);
            m_reported += reported;
            m_lines += reported;
        }
        return true;
    }

    // Reads the worker's output until it says `word`.
    bool waitFor(QProcess& worker, QByteArray& output, const QByteArray& word)
    {
        QElapsedTimer waited;
        waited.start();
        while (!output.contains(word + '\n')) {
            if (waited.elapsed() > kWaitMs
                || (!worker.waitForReadyRead(1000) && worker.state() != QProcess::Running))
                return fail(QStringLiteral("the worker never said ") + QString::fromUtf8(word));
            output += worker.readAllStandardOutput();
        }
        return true;
    }

    QByteArray killNow(QProcess& worker, QByteArray output)
    {
        worker.kill(); // SIGKILL
        worker.waitForFinished(kWaitMs);
        ++m_kills;
        return output + worker.readAllStandardOutput();
    }

    // The database as the kill left it, journal and all, checked apart from the shop so that
    // the next start still meets what the kill left.
    bool checkAsLeft(const Ledger* ledger, std::optional<qint64> low, std::optional<qint64> high)
    {
        const QString snapshot = m_folder + QStringLiteral("/../snapshot");
        QDir(snapshot).removeRecursively();
        QDir().mkpath(snapshot);
        for (const QString& suffix :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            if (QFileInfo::exists(m_database + suffix))
                QFile::copy(m_database + suffix, snapshot + u'/' + data::kDatabaseFileName + suffix);
        const ShopCheck check = checkShop(snapshot + u'/' + data::kDatabaseFileName, ledger);
        ++m_checks;
        m_linesChecked += check.lines - kPaddingLines;
        if (!check.problem.isEmpty())
            return fail(QStringLiteral("the database as the kill left it: ") + check.problem);
        if ((low && check.lines < *low) || (high && check.lines > *high))
            return fail(QStringLiteral("%1 lines, where %2 to %3 were expected")
                            .arg(check.lines)
                            .arg(low.value_or(-1))
                            .arg(high.value_or(-1)));
        m_lines = check.lines;
        return true;
    }

    // The next start: a new process opens the shop and saves one more line.
    bool nextStart(const Ledger* ledger)
    {
        const qint64 before = m_lines;
        if (!complete(sellArguments(1)))
            return false;
        const ShopCheck check = checkShop(m_database, ledger);
        ++m_checks;
        m_linesChecked += check.lines - kPaddingLines;
        if (!check.problem.isEmpty())
            return fail(QStringLiteral("after the next start: ") + check.problem);
        if (check.lines != before + 1)
            return fail(QStringLiteral("the next start's line is not there"));
        m_lines = check.lines;
        return true;
    }

    bool killSale()
    {
        QProcess worker;
        if (!start(worker, sellArguments(0)))
            return false;
        QByteArray output;
        // Now and then while the program starts (and meets what the last kill left), mostly
        // while it saves.
        if (m_random.bounded(100) < 15) {
            QThread::usleep(m_random.bounded(60000));
        } else {
            if (!waitFor(worker, output, "ready"))
                return false;
            QThread::usleep(m_random.bounded(150000));
        }
        output = killNow(worker, output);
        const qint64 before = m_lines;
        const int reported = record(output, m_ledger);
        m_reported += reported;
        // Every reported line is there, and at most one more whose report the kill cut off.
        return checkAsLeft(m_restored ? nullptr : &m_ledger,
                           before + reported,
                           before + reported + 1)
               && nextStart(m_restored ? nullptr : &m_ledger);
    }

    bool expectBackup(std::optional<qint64> lines, std::optional<qint64> orLines = {})
    {
        if (!QFileInfo::exists(m_backup) && !lines)
            return true;
        const ShopCheck check = checkShop(m_backup, nullptr);
        ++m_checks;
        m_linesChecked += check.lines - kPaddingLines;
        if (!check.problem.isEmpty())
            return fail(QStringLiteral("the backup: ") + check.problem);
        if (check.lines != lines && check.lines != orLines)
            return fail(QStringLiteral("the backup holds %1 lines, neither the old backup's "
                                       "nor the database's")
                            .arg(check.lines));
        m_backupLines = check.lines;
        return true;
    }

    // A whole backup or restore, timed: the kills that follow fall within its time or just
    // after it.
    bool timeCopy(bool restore)
    {
        QElapsedTimer timer;
        timer.start();
        if (!complete({restore ? QStringLiteral("restore") : QStringLiteral("backup"), m_folder}))
            return false;
        m_copyMs = timer.elapsed();
        if (restore) {
            m_restored = true;
            m_lines = m_backupLines;
        }
        return true;
    }

    // Kills a backup or a restore while it copies. A few lines are sold first, so that the
    // database and its backup differ.
    bool killCopy(bool restore)
    {
        if (!complete(sellArguments(3)))
            return false;
        const qint64 database = m_lines;
        const qint64 backup = m_backupLines;
        QProcess worker;
        if (!start(worker,
                   {restore ? QStringLiteral("restore") : QStringLiteral("backup"), m_folder}))
            return false;
        QByteArray output;
        if (!waitFor(worker, output, "copying"))
            return false;
        QThread::usleep(m_random.bounded(quint32(qMax<qint64>(m_copyMs, 5) * 1300)));
        killNow(worker, output);
        if (restore) {
            m_restored = true;
            // The old database or the restored one, whole; the backup untouched.
            if (!checkAsLeft(nullptr, qMin(database, backup), qMax(database, backup)))
                return false;
            if (m_lines != database && m_lines != backup)
                return fail(QStringLiteral("the database holds neither its old lines nor the "
                                           "backup's"));
            ++(m_lines == database ? m_oldDatabase : m_restoredDatabase);
            return expectBackup(backup) && nextStart(nullptr);
        }
        if (!checkAsLeft(&m_ledger, database, database) || !expectBackup(backup, database))
            return false;
        ++(m_backupLines == backup ? m_oldBackup : m_newBackup);
        return true;
    }

    QString m_folder;
    QRandomGenerator m_random;
    QString m_database;
    QString m_backup;
    quint32 m_seed = 0;
    Ledger m_ledger;
    qint64 m_lines = kPaddingLines;
    qint64 m_backupLines = 0;
    qint64 m_copyMs = 50;
    bool m_restored = false;
    int m_kills = 0;
    int m_oldBackup = 0;
    int m_newBackup = 0;
    int m_oldDatabase = 0;
    int m_restoredDatabase = 0;
    int m_checks = 0;
    qint64 m_reported = 0;
    qint64 m_linesChecked = 0;
};

int runDriver(const QStringList& arguments)
{
    int saleKills = 50;
    int backupKills = 10;
    int restoreKills = 10;
    quint32 seed = 15;
    QString folder;
    for (qsizetype at = 1; at + 1 < arguments.size(); at += 2) {
        const QString& option = arguments.at(at);
        const QString& value = arguments.at(at + 1);
        if (option == u"--kills")
            saleKills = value.toInt();
        else if (option == u"--backup-kills")
            backupKills = value.toInt();
        else if (option == u"--restore-kills")
            restoreKills = value.toInt();
        else if (option == u"--seed")
            seed = value.toUInt();
        else if (option == u"--folder")
            folder = value;
    }
    QTemporaryDir temporary;
    if (folder.isEmpty()) {
        folder = temporary.path() + QStringLiteral("/shop");
    } else {
        temporary.setAutoRemove(false);
        folder = QDir(folder).absoluteFilePath(QStringLiteral("shop"));
    }
    Driver driver(folder, seed);
    driver.setSeed(seed);
    const bool passed = driver.run(saleKills, backupKills, restoreKills);
    if (!passed)
        temporary.setAutoRemove(false);
    return passed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == u"run")
        return runDriver(arguments);
    if (command == u"make" && arguments.size() == 2)
        return makeShop(arguments.at(1));
    if (command == u"sell" && arguments.size() == 4)
        return sell(arguments.at(1), arguments.at(2).toUInt(), arguments.at(3).toInt());
    if ((command == u"backup" || command == u"restore") && arguments.size() == 2)
        return maintain(arguments.at(1), command == u"restore");
    std::fprintf(stderr,
                 "usage: %s run [--kills N] [--backup-kills N] [--restore-kills N] [--seed S] "
                 "[--folder DIR]\n",
                 argv[0]);
    return 2;
}
