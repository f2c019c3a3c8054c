/*
 * Tests the benchmark tool. generateShop fills an empty folder with a seeded SQLite shop of a
 * given ShopSize, runBenchmarks measures that shop, and the built program does both from the
 * command line. dump and single read the shop's KVT.db through short-lived named QSqlDatabase
 * connections, so the generated rows can be checked with SQL against the counts that Generated
 * reports. The cases check numbering, returns, day closes and prices for consistency, that a seed
 * reproduces a shop row for row, that a non-empty folder is refused untouched, and that measuring
 * leaves every row as it was. cleanup clears the session configuration that one case sets.
 */
#include "data/schema.h"
#include "data/session.h"
#include "measures.h"
#include "resultvalue.h"
#include "shopgenerator.h"
#include "testserver.h"
#include "users/userstore.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::bench;

namespace {

// Read back below as clothes, customers, sale lines and seed: 40, 20 and 300, with seed 7, which
// theSeedNamesTheShop changes to 8.
const ShopSize kSmall{40, 20, 300, 7};

// Every row of the shop's tables as text, in a fixed order, for comparing two shops.
QStringList dump(const QString& folder)
{
    // The database handle lives in the inner block, so it is destroyed before removeDatabase is
    // called on the named connection.
    QStringList rows;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("dump"));
        database.setDatabaseName(folder + QStringLiteral("/KVT.db"));
        database.open();
        // Each select is ordered by a key, so two shops with the same rows dump identically. Users
        // contribute only their login ID and administrator flag, not the pass column.
        for (const QString& select :
             {QStringLiteral("select * from clothes order by serialno"),
              QStringLiteral("select * from customer order by customerid"),
              QStringLiteral("select * from selling order by rowid"),
              QStringLiteral("select * from invoicenumber order by rowid"),
              QStringLiteral("select * from returns order by creditnote, lineno"),
              QStringLiteral("select loginid, isadmin from users order by loginid")}) {
            QSqlQuery query(database);
            query.exec(select);
            while (query.next()) {
                QStringList fields;
                for (int i = 0; i < query.record().count(); ++i)
                    fields << query.value(i).toString();
                // A row becomes its fields as text joined by '|'. An empty table adds no rows.
                rows << fields.join(u'|');
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dump"));
    return rows;
}

// Returns the first column of the first row. If the query fails or returns nothing, the QVariant
// stays invalid, and toInt() on it gives 0.
QVariant single(const QString& folder, const QString& select)
{
    QVariant value;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("single"));
        database.setDatabaseName(folder + QStringLiteral("/KVT.db"));
        database.open();
        QSqlQuery query(database);
        if (query.exec(select) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("single"));
    return value;
}

} // namespace

class TestKvtBench final : public QObject
{
    Q_OBJECT

private slots:
    // Clears the session that generatesARealisticShopTheProgramOpens configures, so the next case
    // starts without it.
    void cleanup() { kvt::data::configureSession({}); }

    void generatesARealisticShopTheProgramOpens()
    {
        QTemporaryDir folder;
        // An empty error string means the generation succeeded, and the counts it reports must
        // match the ShopSize asked for.
        const Generated made = generateShop(folder.path(), kSmall);
        QCOMPARE(made.error, QString());
        QCOMPARE(made.clothes, 40);
        QCOMPARE(made.customers, 20);
        QCOMPARE(made.lines, 300);
        const QString shop = folder.path();
        QCOMPARE(single(shop, "select count(*) from clothes").toInt(), 40);
        // Serial numbers are zero-padded to ten digits and customer codes to six, so the 40th item
        // reads 0000000040.
        QCOMPARE(single(shop, "select max(serialno) from clothes").toString(), "0000000040");
        QCOMPARE(single(shop, "select max(customerid) from customer").toString(), "000020");
        QCOMPARE(single(shop, "select count(*) from customer where dues > 0").toInt(),
                 made.customersWithDues);
        // Some customers owe dues but not all 20 do, so both states are present.
        QVERIFY(made.customersWithDues > 0 && made.customersWithDues < 20);
        // Every line is registered under its invoice, and invoices hold one to eight lines,
        // numbered from 00000001 without a gap.
        // A few lines came back, each on its invoice's one credit note, numbered in turn.
        QVERIFY(made.returns > 0 && made.returns < 30);
        // Every day is closed but the last week's, each with the day's own figures.
        QCOMPARE(single(shop, "select count(*) from dayclose").toInt(), made.closes);
        // The latest close day is a fixed value, so a seed gives the same shop whenever it is run.
        QCOMPARE(single(shop, "select max(closeday) from dayclose").toString(), "2026-11-23");
        // Each sale invoice dated up to the last close day is counted in exactly one close's
        // invoice figure.
        QCOMPARE(single(shop, "select sum(invoices) from dayclose").toInt(),
                 single(shop,
                        "select count(distinct invoice) from selling where qty > 0 and "
                        "Dated <= '2026-11-23'")
                     .toInt());
        // Counts closes whose number is not 1 plus the number of earlier days, so the closes run
        // 1, 2, 3 in day order without gaps.
        QCOMPARE(single(shop,
                        "select count(*) from dayclose where closeno <> 1 + (select count(*) "
                        "from dayclose earlier where earlier.closeday < dayclose.closeday)")
                     .toInt(),
                 0);
        // Sales have positive quantities and return lines negative ones, one return line per
        // returns row. invoicenumber holds one row per sale line plus one per credit note: with 3
        // credit notes, for example, it has 303 rows.
        QCOMPARE(single(shop, "select count(*) from selling where qty > 0").toInt(), 300);
        QCOMPARE(single(shop, "select count(*) from selling where qty < 0").toInt(), made.returns);
        QCOMPARE(single(shop, "select count(*) from returns").toInt(), made.returns);
        QCOMPARE(single(shop, "select count(*) from invoicenumber").toInt(), 300 + made.creditNotes);
        QCOMPARE(single(shop, "select count(distinct invoice) from selling").toInt(),
                 made.invoices + made.creditNotes);
        // The highest invoice equals the number of distinct invoices zero-padded to 8 digits, for
        // example 120 invoices and 3 credit notes give 00000123, so there are no gaps.
        QCOMPARE(single(shop, "select max(invoice) from selling").toString(),
                 QString::number(made.invoices + made.creditNotes).rightJustified(8, u'0'));
        // Never more returned of a line than was sold on it, and each return's credit-note line
        // gives back the units its row says.
        QCOMPARE(single(shop,
                        "select count(*) from returns r where qty > (select sum(s.qty) from "
                        "selling s where s.invoice = r.invoice and s.serialno = r.serialno) "
                        "or -qty <> (select sum(s.qty) from selling s where s.invoice = "
                        "r.creditnote and s.serialno = r.serialno)")
                     .toInt(),
                 0);
        // No invoice has more than eight lines or more than one customer.
        QCOMPARE(single(shop,
                        "select count(*) from (select invoice from selling group by invoice "
                        "having count(*) > 8 or count(distinct customerid) > 1)")
                     .toInt(),
                 0);
        // At least one invoice has several lines, so the one-to-eight range is actually used.
        QVERIFY(single(shop, "select max(c) from (select count(*) c from selling group by invoice)")
                    .toInt()
                > 1);
        // Over ten years, the invoices in the order of their days.
        QVERIFY(single(shop, "select min(Dated) from selling").toString() <= "2016-12-31");
        QVERIFY(single(shop, "select max(Dated) from selling").toString() >= "2026-01-01");
        // No lower invoice number carries a later date than a higher one.
        QCOMPARE(single(shop,
                        "select count(*) from selling a join selling b on a.invoice < b.invoice "
                        "and a.Dated > b.Dated")
                     .toInt(),
                 0);
        // Names as people write them.
        QVERIFY(single(shop, "select count(*) from customer where name like '%''%'").toInt() > 0);
        QVERIFY(single(shop, "select count(*) from clothes where name like '%''%'").toInt() > 0);
        // Some clothes have a tag price.
        QVERIFY(single(shop, "select count(*) from clothes where listprice > costprice").toInt() > 0);
        // Accented letters appear somewhere in the dumped rows.
        QVERIFY(dump(shop).join(u'\n').contains(QRegularExpression(QStringLiteral("[éëüñ]"))));
        // Stock went down by what was sold, and a line keeps the cost it was sold at.
        QCOMPARE(single(shop,
                        "select count(*) from selling s join clothes c using (serialno) "
                        "where s.costprice <> c.costprice or s.price < s.costprice")
                     .toInt(),
                 0);

        // The program takes the folder for a shop of today's tables, and the accounts log in.
        kvt::data::DatabaseConfig config;
        // The shop file sits at KVT.db inside the generated folder, the same path dump and single
        // open.
        config.filePath = shop + QStringLiteral("/KVT.db");
        // An empty reason means the program accepted the folder as a shop.
        QCOMPARE(kvt::data::prepareShopFolder(shop, config).reason(), QString());
        QCOMPARE(kvt::data::schemaVersion(config), std::optional<int>(kvt::data::kSchemaVersion));
        // The session is pointed at the generated file, so the login checks below read its users
        // table. The benchmark accounts use their own names as passwords.
        kvt::data::configureSession({config, nullptr, nullptr});
        QCOMPARE(valueOf(
                     kvt::users::userstore::checkLogin(kBenchAdministrator, kBenchAdministrator)),
                 std::optional(kvt::users::LoginCheck::Accepted));
        QCOMPARE(valueOf(kvt::users::userstore::checkLogin(kBenchSeller, kBenchSeller)),
                 std::optional(kvt::users::LoginCheck::Accepted));
    }

    // About half the clothes come in styles of 3 colours in 5 sizes, each saved as a range.
    void aboutHalfTheClothesComeInStyles()
    {
        // 600 clothes with only 10 customers and 20 lines, to get enough items for the styled
        // share to be measured.
        QTemporaryDir folder;
        QCOMPARE(generateShop(folder.path(), {600, 10, 20, 7}).error, QString());
        const int styled = single(folder.path(),
                                  QStringLiteral("select count(*) from clothes where style is "
                                                 "not null"))
                               .toInt();
        // Accepts 30% to 70% of 600, that is 180 to 420 styled items. The count is printed on
        // failure.
        QVERIFY2(styled >= 180 && styled <= 420, qPrintable(QString::number(styled)));
        // Every style: 15 clothes under consecutive numbers, 3 colours by 5 sizes, each named
        // after its style and described by its colour and size.
        QCOMPARE(single(folder.path(),
                        QStringLiteral("select count(*) from (select style from clothes where "
                                       "style is not null group by style having count(*) <> 15 "
                                       "or count(distinct colour) <> 3 or count(distinct size) "
                                       "<> 5 or max(cast(serialno as integer)) - "
                                       "min(cast(serialno as integer)) <> 14)"))
                     .toInt(),
                 0);
        // Every styled item's name is its style, and its description is its colour and size joined
        // by a space.
        QCOMPARE(single(folder.path(),
                        QStringLiteral("select count(*) from clothes where style is not null "
                                       "and (name <> style or description <> colour || ' ' || "
                                       "size)"))
                     .toInt(),
                 0);
    }

    // Two shops from the same seed dump identically, and a shop from another seed dumps
    // differently.
    void theSeedNamesTheShop()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QTemporaryDir other;
        const Generated made = generateShop(first.path(), kSmall);
        QCOMPARE(made.error, QString());
        QCOMPARE(generateShop(second.path(), kSmall).error, QString());
        ShopSize otherSeed = kSmall;
        otherSeed.seed = 8;
        QCOMPARE(generateShop(other.path(), otherSeed).error, QString());
        const QStringList rows = dump(first.path());
        // Worked total: 40 clothes + 20 customers + (300 sales + returns) selling rows + (300 +
        // credit notes) invoicenumber rows + returns rows + 2 users.
        QCOMPARE(rows.size(),
                 40 + 20 + 300 + made.returns + 300 + made.creditNotes + made.returns + 2);
        QCOMPARE(dump(second.path()), rows);
        QVERIFY(dump(other.path()) != rows);
    }

    void refusesAFolderThatIsNotEmpty()
    {
        QTemporaryDir folder;
        QCOMPARE(generateShop(folder.path(), kSmall).error, QString());
        const QStringList before = dump(folder.path());
        const Generated again = generateShop(folder.path(), kSmall);
        // A second generation into the same folder is refused with an error mentioning "not
        // empty", and the dump shows nothing was changed.
        QVERIFY(again.error.contains(QStringLiteral("not empty")));
        QCOMPARE(dump(folder.path()), before);
    }

    // The measures agree with their references and leave the shop as it was.
    void measuresAndPutsTheShopBack()
    {
        QTemporaryDir folder;
        QCOMPARE(generateShop(folder.path(), kSmall).error, QString());
        const QStringList before = dump(folder.path());
        RunOptions options;
        // Two repeats of each kind keep the case short while still running every measure.
        options.repeats = 2;
        options.quickRepeats = 2;
        const QList<Measure> measures = runBenchmarks(folder.path(), options);
        QStringList names;
        // Each measure must have no error and at least one timing of its own, and is named as
        // name/database for the checks below.
        for (const Measure& measure : measures) {
            QVERIFY2(measure.error.isEmpty(),
                     qPrintable(measure.name + QStringLiteral(": ") + measure.error));
            names << measure.name + u'/' + measure.database;
            QVERIFY(!measure.ours.empty());
        }
        // Every listed SQLite measure must be present. The failure message names the missing one.
        for (const char* name : {"next serial number/SQLite",
                                 "next customer code/SQLite",
                                 "next invoice number/SQLite",
                                 "open, read the tables' definitions, close/SQLite",
                                 "save one sale line (durable)/SQLite",
                                 "find an invoice's lines with what can be returned/SQLite",
                                 "save one return (durable)/SQLite",
                                 "save a 6 x 8 range (durable)/SQLite",
                                 "the day close of a day with 2,000 lines/SQLite",
                                 "open the selling screen/SQLite",
                                 "open the clothes screen/SQLite",
                                 "open the customer screen/SQLite",
                                 "scan a serial number: Enter to the details shown/SQLite",
                                 "first page of the selling statement's preview, all days/SQLite",
                                 "Total Profit's preview open after the click/SQLite",
                                 "first page of Total Profit's preview/SQLite",
                                 "first page of Stock By Size's preview, every style/SQLite",
                                 "backup of the shop/SQLite",
                                 "1000 labels to PDF (A4 3x8 70x37)/SQLite"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
        // The statement's preview came to its end, with the small shop's 300 lines on pages.
        QVERIFY2(names.filter(QRegularExpression(
                                  QStringLiteral("^every page of it in the preview, [1-9]\\d* "
                                                 "pages/SQLite$")))
                         .size()
                     == 1,
                 qPrintable(names.join(u'\n')));
        // PostgreSQL measures are required only when testserver::named() reports a server.
        if (testserver::named())
            QVERIFY(names.contains("save one sale line (durable)/PostgreSQL")
                    && names.contains("save a 6 x 8 range (durable)/PostgreSQL"));
        // Measuring must leave every dumped row as it was, and leave Backup.db from the backup
        // measure.
        QCOMPARE(dump(folder.path()), before);
        QVERIFY(QFile::exists(folder.path() + QStringLiteral("/Backup/Backup.db")));
    }

    // The program as it is run by hand: a shop made, then the table with every row.
    void theProgramMakesAShopAndPrintsTheTable()
    {
        QTemporaryDir folder;
        // A subfolder that does not exist yet, so generate makes the shop's folder itself.
        const QString shop = folder.filePath(QStringLiteral("shop"));
        QProcess generate;
        // KVT_BENCH_PROGRAM is a macro holding the path of the built benchmark program.
        generate.start(QStringLiteral(KVT_BENCH_PROGRAM),
                       {"generate", "--clothes", "30", "--customers", "10", "--lines", "50", shop});
        // Each run of the program gets up to 60 seconds.
        QVERIFY(generate.waitForFinished(60000));
        QCOMPARE(generate.exitCode(), 0);
        QVERIFY(generate.readAllStandardOutput().contains("50 sale lines"));

        QProcess run;
        // --no-server keeps the run to SQLite only.
        run.start(QStringLiteral(KVT_BENCH_PROGRAM), {"run", "--repeats", "1", "--no-server", shop});
        QVERIFY(run.waitForFinished(60000));
        const QString table = QString::fromUtf8(run.readAllStandardOutput());
        // On failure, both output streams are shown.
        QVERIFY2(run.exitCode() == 0, qPrintable(table + run.readAllStandardError()));
        QVERIFY(table.contains(QRegularExpression(
            QStringLiteral("\\| peak memory, selling screen open \\| SQLite \\| [0-9.]+ MB"))));
        QVERIFY(table.contains(
            QStringLiteral("| a receipt of 20 lines painted and encoded | SQLite |")));
        // Exactly 28 lines of the output start with '| ' right after a newline.
        QCOMPARE(table.count(QStringLiteral("\n| ")), 1 + 27);

        QProcess wrong;
        wrong.start(QStringLiteral(KVT_BENCH_PROGRAM), {"generate", "--lines", "many", shop});
        QVERIFY(wrong.waitForFinished(60000));
        // A non-numeric --lines value ends the program with exit code 2, not 0.
        QCOMPARE(wrong.exitCode(), 2);
    }
};

// Runs the tests with the application type QTest picks for this build.
QTEST_MAIN(TestKvtBench)
#include "tst_kvtbench.moc"
