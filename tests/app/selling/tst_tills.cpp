/*
 * Runs the selling flow concurrently and checks the shop's tables afterwards, once per backend row
 * that TestShop adds. The first test seeds three clothes and launches several till processes that
 * each sell from them while adding customers and clothes of their own. It then reads back each
 * process's standard output and compares it with every table the tills touched. The second test
 * holds an uncommitted row on one connection while another thread adds a row under the same
 * number. It then commits and expects the add to land on the next number with no message.
 */
#include "customers/customerstore.h"
#include "data/session.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "data/transaction.h"
#include "stock/clothesstore.h"
#include "testshop.h"
#include "testtill.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using kvt::data::Backend;
using kvt::data::SessionScope;

// Lets QFETCH_GLOBAL read the backend column that initTestCase_data adds, so each test function
// runs once for each backend row.
Q_DECLARE_METATYPE(Backend)

namespace {

// Both counts are passed to each till process on its command line, so 4 tills of 150 lines each
// give 600 sale lines in all.
constexpr int kTills = 4;
constexpr int kLinesPerTill = 150;
// Stock of each shared cloth before the tills start; the final check expects this minus everything
// sold of that serial, for example 1000 - 37 = 963 if 37 were sold.
constexpr int kStartStock = 1000;
// Inserted before the tills start and handed to every till as extra arguments; the table must end
// with these three plus one cloth per till, 3 + 4 = 7 rows.
const QStringList kSharedClothes{"0000000001", "0000000002", "0000000003"};

// The rows of a select, each as its columns' texts.
QList<QStringList> rowsOf(const QString& select, const QStringList& columns)
{
    // Returns an empty list when the select fails, so the caller sees no rows rather than an
    // error.
    QList<QStringList> rows;
    SessionScope scope;
    if (!scope.run(select))
        return rows;
    for (; !scope.rows().eof(); scope.rows().moveNext()) {
        QStringList row;
        for (const QString& column : columns) {
            const QVariant value = scope.rows().field(column);
            // Nulls become the word null and dates become ISO text, so rows can be compared to
            // fixed strings.
            row << (value.isNull()                       ? QStringLiteral("null")
                    : value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                         : value.toString());
        }
        rows << row;
    }
    return rows;
}

// What one till says it was given.
struct TillReport
{
    // Codes after each "customer " prefix, serials after "cloth " and sale lines after "line ", in
    // the order the till printed them.
    QStringList customers;
    QStringList clothes;
    QStringList lines; // invoice serial customer qty
};

// Splits the output on newlines and keeps only lines with a known prefix, cutting the prefix off
// by its length (9, 6 and 5 characters, the trailing space included); any other output is ignored.
TillReport readReport(const QByteArray& output)
{
    TillReport report;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("customer ")))
            report.customers << line.mid(9);
        else if (line.startsWith(QStringLiteral("cloth ")))
            report.clothes << line.mid(6);
        else if (line.startsWith(QStringLiteral("line ")))
            report.lines << line.mid(5);
    }
    return report;
}

} // namespace

// Several tills, each a process of its own, sell at once on one shop: nothing is lost, and no
// number is given twice.
class TestTills final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestShop::addBackendRows(); }
    void tillsSellingAtOnceNeverCollide();
    void aNumberTakenWhileWaitingGoesToTheNextFree_data();
    void aNumberTakenWhileWaitingGoesToTheNextFree();
};

void TestTills::tillsSellingAtOnceNeverCollide()
{
    QFETCH_GLOBAL(Backend, backend);
    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);
    {
        SessionScope scope;
        for (const QString& serial : kSharedClothes)
            QVERIFY(
                scope.run(QStringLiteral(
                              "insert into clothes (serialno, name, description, qty, costprice, "
                              "isstiched) values (?, ?, ?, ?, ?, ?)"),
                          {serial,
                           QStringLiteral("Shared"),
                           QStringLiteral("Cloth"),
                           kStartStock,
                           kvt::data::storedValue(*kvt::data::Currency::fromWhole(5)),
                           true}));
    }
    // Ends this process's own session connection before the tills open theirs; the checks below go
    // through new SessionScopes and the shop's column helper.
    kvt::data::CloseConnection();

    // SQLite tills get the database file's path, server tills the database name, as their first
    // argument.
    const QString database = backend == Backend::Sqlite ? shop->config().filePath
                                                        : shop->config().databaseName;
    std::vector<std::unique_ptr<QProcess>> tills;
    for (int till = 1; till <= kTills; ++till) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(KVT_TILL_PROGRAM));
        // The arguments are the database, a till number counting from 1, the line count, then the
        // three shared serials.
        process->setArguments(
            QStringList{database, QString::number(till), QString::number(kLinesPerTill)}
            + kSharedClothes);
        tills.push_back(std::move(process));
    }
    // Started one right after the other, so they overlap from the first statement.
    for (const auto& till : tills)
        till->start();

    QList<TillReport> reports;
    for (const auto& till : tills) {
        // Waits up to 120 seconds per till, in start order; a till that fails or exits non-zero
        // has its standard error shown as the failure message.
        QVERIFY(till->waitForFinished(120000));
        const QByteArray errors = till->readAllStandardError();
        QVERIFY2(till->exitStatus() == QProcess::NormalExit && till->exitCode() == 0,
                 errors.constData());
        reports << readReport(till->readAllStandardOutput());
        QCOMPARE(reports.last().lines.size(), kLinesPerTill);
    }

    // Every code and serial number went to one till only, and each is in the tables once.
    QStringList customersGiven;
    QStringList clothesGiven;
    QStringList linesSaid;
    for (const TillReport& report : reports) {
        customersGiven << report.customers;
        clothesGiven << report.clothes;
        linesSaid << report.lines;
    }
    // With 4 tills: 12 distinct customer codes and 4 distinct cloth serials across all reports,
    // matching the table counts below.
    QCOMPARE(QSet<QString>(customersGiven.begin(), customersGiven.end()).size(), 3 * kTills);
    QCOMPARE(QSet<QString>(clothesGiven.begin(), clothesGiven.end()).size(), kTills);
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from customer"), "n").first().toInt(),
             3 * kTills);
    QCOMPARE(shop->column(QStringLiteral("select count(*) as n from clothes"), "n").first().toInt(),
             int(kSharedClothes.size()) + kTills);

    // Every line whole, and exactly the lines the tills saved.
    const QList<QStringList> selling
        = rowsOf(QStringLiteral(
                     "select invoice, serialno, customerid, qty, price, Dated, costprice "
                     "from selling"),
                 {"invoice", "serialno", "customerid", "qty", "price", "Dated", "costprice"});
    QStringList linesStored;
    QMap<QString, QSet<QString>> customersOfInvoice;
    QMap<QString, int> sold;
    for (const QStringList& row : selling) {
        // Price, date and cost price must have the same fixed values in every row; the first four
        // columns are joined with spaces into the "invoice serial customer qty" form the reports
        // use.
        QCOMPARE(row.mid(4), QStringList({"100000", "2026-12-16", "50000"}));
        linesStored << row.mid(0, 4).join(u' ');
        // Gathers each invoice's customers and the total quantity sold per serial for the checks
        // below.
        customersOfInvoice[row[0]].insert(row[2]);
        sold[row[1]] += row[3].toInt();
    }
    // Both lists are sorted so that only their contents are compared, not the order of tills or
    // rows.
    linesSaid.sort();
    linesStored.sort();
    QCOMPARE(linesStored, linesSaid);

    for (auto invoice = customersOfInvoice.cbegin(); invoice != customersOfInvoice.cend(); ++invoice)
        QVERIFY2(invoice->size() == 1,
                 qPrintable(invoice.key() + " holds lines of several customers"));

    // The invoice register holds one row per line, under the line's number.
    QStringList registered;
    for (const QStringList& row :
         rowsOf(QStringLiteral("select faktur from invoicenumber"), {"faktur"}))
        registered << row.first();
    QStringList invoicesOfLines;
    for (const QStringList& row : selling)
        invoicesOfLines << row.first();
    registered.sort();
    invoicesOfLines.sort();
    QCOMPARE(registered, invoicesOfLines);

    // A serial that was never sold counts 0 through sold.value, so its stock must still be
    // kStartStock.
    for (const QString& serial : kSharedClothes)
        QCOMPARE(shop->column(QStringLiteral("select qty from clothes where serialno = ?"),
                              "qty",
                              {serial})
                     .first()
                     .toInt(),
                 kStartStock - sold.value(serial));
    // Fails if no selling row was read at all.
    QVERIFY(!sold.isEmpty());
}

using AddUnder = std::function<kvt::Result<QString>(const QString& number)>;
// Lets the data-driven test carry the add function as a column; it is called with the taken number
// and returns the number actually given.
Q_DECLARE_METATYPE(AddUnder)

void TestTills::aNumberTakenWhileWaitingGoesToTheNextFree_data()
{
    // The insert takes the taken number as its one parameter; next is the number the add must end
    // up with.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("next");
    QTest::addColumn<AddUnder>("add");
    QTest::newRow("cloth")
        << "insert into clothes (serialno, name, description, qty, costprice, "
           "isstiched) values (?, 'Coat', 'Wool', 1, 0, true)"
        << "0000000001"
        << "0000000002" << AddUnder([](const QString& serial) {
               return kvt::stock::clothesstore::addCloth(testTill(),
                                                         {serial, "Shirt", "Blue", 3, {}, false});
           });
    QTest::newRow("customer") << "insert into customer (customerid, name, Address, Phones, dues) "
                                 "values (?, 'Ann', 'Road', '1', 0)"
                              << "000001"
                              << "000002" << AddUnder([](const QString& code) {
                                     return kvt::customers::customerstore::addCustomer(testTill(),
                                                                                       code,
                                                                                       "Bo",
                                                                                       "Lane",
                                                                                       "2");
                                 });
}

// One till's new row waits for another till's uncommitted row under the same number; once
// that commits, the key refuses the number and the row takes the next one, with no error.
void TestTills::aNumberTakenWhileWaitingGoesToTheNextFree()
{
    QFETCH_GLOBAL(Backend, backend);
    QFETCH(QString, insert);
    QFETCH(QString, taken);
    QFETCH(QString, next);
    QFETCH(AddUnder, add);
    if (backend == Backend::Sqlite)
        QSKIP("the embedded database writes one till at a time, so no insert waits on a key");
    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);

    // A second named connection plays the till that holds the number; its transaction stays open
    // until the commit below.
    kvt::data::Connection holding(QStringLiteral("holding-till"));
    QVERIFY(holding.open(shop->config()));
    SessionScope scope(holding);
    kvt::data::Transaction transaction(scope);
    QVERIFY(scope.run(insert, {taken}));

    std::optional<kvt::Result<QString>> given;
    // OtherTill runs the add on a thread of its own against the same shop configuration.
    OtherTill till(shop->config(), [&](kvt::data::Connection&) {
        given = add(taken);
        // The session's connection belongs to this thread: let go of it here.
        kvt::data::CloseConnection();
        kvt::data::configureSession({shop->config(), &shop->messages(), &shop->programEnd()});
    });
    // The commit comes only after the other till has blocked on the key or already finished.
    QVERIFY(till.waitUntilBlockedOrDone());
    QVERIFY(transaction.commit());
    till.finish();

    // No program end and no message box: the collision was handled silently.
    QVERIFY(!shop->programEnd().ended());
    QVERIFY(shop->messages().shown().isEmpty());
    // given must be set and hold success, and its value must be the next number, for example
    // 000002 when 000001 is held.
    QVERIFY(given && *given);
    QCOMPARE(**given, next);
}

QTEST_GUILESS_MAIN(TestTills)
#include "tst_tills.moc"
