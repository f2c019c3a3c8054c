#include "data/session.h"
#include "data/sessionscope.h"
#include "data/storedvalue.h"
#include "testshop.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

using kvt::data::Backend;
using kvt::data::SessionScope;

Q_DECLARE_METATYPE(Backend)

namespace {

constexpr int kTills = 4;
constexpr int kLinesPerTill = 150;
constexpr int kStartStock = 1000;
const QStringList kSharedClothes{"0000000001", "0000000002", "0000000003"};

// The rows of a select, each as its columns' texts.
QList<QStringList> rowsOf(const QString& select, const QStringList& columns)
{
    QList<QStringList> rows;
    SessionScope scope;
    if (!scope.run(select))
        return rows;
    for (; !scope.rows().eof(); scope.rows().moveNext()) {
        QStringList row;
        for (const QString& column : columns) {
            const QVariant value = scope.rows().field(column);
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
    QStringList customers;
    QStringList clothes;
    QStringList lines; // invoice serial customer qty
};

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
};

void TestTills::tillsSellingAtOnceNeverCollide()
{
    QFETCH_GLOBAL(Backend, backend);
    const std::unique_ptr<TestShop> shop = TestShop::make(backend);
    QVERIFY(shop);
    {
        SessionScope scope;
        for (const QString& serial : kSharedClothes)
            QVERIFY(scope.run(QStringLiteral("insert into clothes values (?, ?, ?, ?, ?, ?)"),
                              {serial,
                               QStringLiteral("Shared"),
                               QStringLiteral("Cloth"),
                               kStartStock,
                               kvt::data::storedValue(*kvt::data::Currency::fromWhole(5)),
                               true}));
    }
    kvt::data::CloseConnection();

    const QString database = backend == Backend::Sqlite ? shop->config().filePath
                                                        : shop->config().databaseName;
    std::vector<std::unique_ptr<QProcess>> tills;
    for (int till = 1; till <= kTills; ++till) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(KVT_TILL_PROGRAM));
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
        QCOMPARE(row.mid(4), QStringList({"100000", "2026-12-16", "50000"}));
        linesStored << row.mid(0, 4).join(u' ');
        customersOfInvoice[row[0]].insert(row[2]);
        sold[row[1]] += row[3].toInt();
    }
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

    for (const QString& serial : kSharedClothes)
        QCOMPARE(shop->column(QStringLiteral("select qty from clothes where serialno = ?"),
                              "qty",
                              {serial})
                     .first()
                     .toInt(),
                 kStartStock - sold.value(serial));
    QVERIFY(!sold.isEmpty());
}

QTEST_GUILESS_MAIN(TestTills)
#include "tst_tills.moc"
