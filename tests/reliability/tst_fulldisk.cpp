#include "filesizelimit.h"
#include "selling/sellingstore.h"
#include "testshop.h"
#include "testtill.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <functional>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using kvt::data::Currency;
using kvt::selling::SaleLine;
namespace sellingstore = kvt::selling::sellingstore;

namespace {

// Permission checks of this thread's file accesses as another user, for as long as this
// lives: the superuser, who may write any file, then meets the modes a shop user meets.
class AsOrdinaryUser final
{
public:
    static constexpr uid_t kNobody = 65534;

    AsOrdinaryUser()
        : m_saved(::geteuid())
    {
        if (m_saved == 0) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
        }
    }
    ~AsOrdinaryUser()
    {
        if (m_saved == 0) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    Q_DISABLE_COPY_MOVE(AsOrdinaryUser)

private:
    uid_t m_saved;
};

SaleLine aLine(const QString& invoice)
{
    SaleLine line;
    line.invoice = invoice;
    line.serialno = QStringLiteral("0000000001");
    line.customerid = QStringLiteral("000001");
    line.qty = 1;
    line.price = Currency::fromUnits(500000);
    line.costprice = Currency::fromUnits(400000);
    line.dated = QDate(2026, 12, 16);
    return line;
}

const QRegularExpression kFatalReport(QStringLiteral("^Error Occured: .* in: .*\\r\\n\\r\\n"
                                                     "Please call me and tell me about this "
                                                     "error & how it came$"),
                                      QRegularExpression::DotMatchesEverythingOption);

} // namespace

class TestFullDisk final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fullDiskEndsTheProgramAndKeepsTheDatabaseWhole_data();
    void fullDiskEndsTheProgramAndKeepsTheDatabaseWhole();
    void readOnlyDatabaseEndsTheProgramAndKeepsTheDatabaseWhole_data();
    void readOnlyDatabaseEndsTheProgramAndKeepsTheDatabaseWhole();

private:
    // Saves lines of one invoice until one fails or `most` are saved; gives how many were.
    int saveUntilFailure(int most, const std::function<void()>& before = {});
    // The database as the next start finds it: whole, and every line with its invoice number
    // and its stock change, none of them half.
    void checkWhole(int linesSaved);

    std::unique_ptr<TestShop> m_shop;
};

void TestFullDisk::init()
{
    m_shop = TestShop::make();
    QVERIFY(m_shop);
    m_shop->column(QStringLiteral("insert into clothes (serialno, name, description, qty, "
                                  "costprice, isstiched) values (?, ?, ?, ?, ?, ?)"),
                   {},
                   {"0000000001", "Shirt", "Blue", 100000, 400000, true});
    m_shop->column(QStringLiteral("insert into customer (customerid, name, Address, Phones, "
                                  "dues) values (?, ?, ?, ?, ?)"),
                   {},
                   {"000001", "Ana", "Street 1", "123", 0});
}

void TestFullDisk::cleanup()
{
    QCOMPARE(m_shop->messages().unanswered(), QString());
    m_shop.reset();
}

int TestFullDisk::saveUntilFailure(int most, const std::function<void()>& before)
{
    for (int saved = 0; saved < most; ++saved) {
        m_shop->messages().reset();
        m_shop->programEnd().reset();
        m_shop->messages().expectMatching(kFatalReport);
        if (before)
            before();
        const kvt::Result<QString> result
            = sellingstore::saveLine(testTill(), aLine(QStringLiteral("00000001")), saved == 0);
        if (result.told()) {
            for (const RecordedBox& box : m_shop->messages().shown())
                qInfo("after %d lines: %s", saved, qPrintable(box.text.section(u'\r', 0, 0)));
            // The session failed: the fatal report was shown and the program would end.
            [&] {
                QCOMPARE(m_shop->messages().unanswered(), QString());
                QVERIFY(m_shop->programEnd().ended());
            }();
            return saved;
        }
        if (!result || m_shop->programEnd().ended()) {
            QTest::qFail(qPrintable(QStringLiteral("saved, yet: ") + result.reason()),
                         __FILE__,
                         __LINE__);
            return saved;
        }
    }
    m_shop->messages().reset();
    return most;
}

void TestFullDisk::checkWhole(int linesSaved)
{
    m_shop->messages().reset();
    QCOMPARE(m_shop->column(QStringLiteral("pragma integrity_check"), "integrity_check"),
             QVariantList{QStringLiteral("ok")});
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from selling"), "n").value(0),
             QVariant(linesSaved));
    QCOMPARE(m_shop->column(QStringLiteral("select count(*) as n from invoicenumber"), "n").value(0),
             QVariant(linesSaved));
    QCOMPARE(m_shop->column(QStringLiteral("select qty from clothes"), "qty").value(0).toInt(),
             100000 - linesSaved);
}

void TestFullDisk::fullDiskEndsTheProgramAndKeepsTheDatabaseWhole_data()
{
    QTest::addColumn<qint64>("room"); // bytes beyond the database file's size now

    // No room at all: the journal cannot be begun. Room for the journal but none for the
    // file to grow: the line fails once a page must be added, after its journal was written.
    QTest::newRow("no room") << qint64(-1);
    QTest::newRow("room for the journal only") << qint64(0);
    QTest::newRow("a few pages of room") << qint64(3 * 4096);
}

void TestFullDisk::fullDiskEndsTheProgramAndKeepsTheDatabaseWhole()
{
    QFETCH(qint64, room);

    const qint64 size = QFileInfo(m_shop->config().filePath).size();
    QVERIFY(size > 0);
    int saved = 0;
    {
        FileSizeLimit limit(room < 0 ? 0 : rlim_t(size + room));
        saved = saveUntilFailure(100000);
    }
    QVERIFY2(saved < 100000, "the limit never stopped a line");
    if (room < 0)
        QCOMPARE(saved, 0);
    checkWhole(saved);
    // With room again, the next line is saved.
    QCOMPARE(saveUntilFailure(1), 1);
    checkWhole(saved + 1);
}

void TestFullDisk::readOnlyDatabaseEndsTheProgramAndKeepsTheDatabaseWhole_data()
{
    QTest::addColumn<bool>("folderToo");

    QTest::newRow("the file") << false;
    QTest::newRow("the folder") << true;
}

void TestFullDisk::readOnlyDatabaseEndsTheProgramAndKeepsTheDatabaseWhole()
{
    QFETCH(bool, folderToo);

    QCOMPARE(saveUntilFailure(2), 2);
    const QByteArray file = QFile::encodeName(m_shop->config().filePath);
    const QByteArray folder = QFile::encodeName(m_shop->folder());
    // The shop belongs to the user who runs it; only the protection stands in the way.
    if (::geteuid() == 0) {
        QCOMPARE(::chown(folder.constData(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
        QCOMPARE(::chown(file.constData(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    }
    if (folderToo)
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
    else
        QCOMPARE(::chmod(file.constData(), 0400), 0);

    int saved = 0;
    {
        AsOrdinaryUser ordinary;
        saved = saveUntilFailure(1);
    }
    QCOMPARE(saved, 0);

    ::chmod(folder.constData(), 0700);
    ::chmod(file.constData(), 0600);
    checkWhole(2);
}

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
