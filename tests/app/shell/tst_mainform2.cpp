#include "messagerecorder.h"
#include "recordingprogramend.h"
#include "shell/hoverhighlight.h"
#include "shell/mainform2.h"
#include "shell/safetycopy.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kvt::shell;
using kvt::dialogs::Answer;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestMainForm2 final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsHiddenAndMakesTheSafetyCopy();
    void safetyCopyGivesUpSilently_data();
    void safetyCopyGivesUpSilently();
    void clockCaptionAndShortName();
    void iconCyclesThroughThreeFrames();
    void entriesRunTheirActionsFromLabelOrPicture();
    void hoverColours();
    void exitAsksFirst();
    void lockHidesAndDisablesAbout();
    void hotspotAsksForTheCredits();

private:
    void load();
    QLabel* label(const char* name) const { return m_menu->findChild<QLabel*>(name); }
    QAction* popUpItem(int index) const
    {
        return m_menu->popUpMenu()->findChild<QAction*>(QStringLiteral("mnuPop(%1)").arg(index));
    }

    QTemporaryDir m_root;
    MessageRecorder m_messages;
    RecordingProgramEnd m_programEnd;
    QTime m_now;
    std::unique_ptr<MainForm2> m_menu;
};

void TestMainForm2::init()
{
    m_messages.reset();
    m_programEnd.reset();
    writeFile(m_root.filePath(QStringLiteral("shop/KVT.db")), "the shop's data");
}

void TestMainForm2::cleanup()
{
    QCOMPARE(m_messages.unanswered(), QString());
    m_menu.reset();
    QDir(m_root.filePath(QStringLiteral("BackupKVT"))).removeRecursively();
}

void TestMainForm2::load()
{
    m_menu = std::make_unique<MainForm2>(
        MenuEnvironment{m_messages,
                        m_programEnd,
                        QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                        m_root.filePath(QStringLiteral("shop/KVT.db")),
                        m_root.filePath(QStringLiteral("BackupKVT")),
                        [this] { return m_now; },
                        [](const QUrl&) { return true; }});
    for (QTimer* timer : m_menu->findChildren<QTimer*>())
        timer->stop();
}

void TestMainForm2::loadsHiddenAndMakesTheSafetyCopy()
{
    // An old copy with other files is replaced as a whole.
    writeFile(m_root.filePath(QStringLiteral("BackupKVT/old.txt")), "old");
    load();
    QVERIFY(!m_menu->isVisible());
    QVERIFY(!m_menu->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(m_menu->size(), QSize(741, 534));
    QCOMPARE(readFile(m_root.filePath(QStringLiteral("BackupKVT/KVT.db"))),
             QByteArray("the shop's data"));
    QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("BackupKVT/old.txt"))));
    QVERIFY(!popUpItem(0)->isEnabled());
    QVERIFY(popUpItem(2)->isEnabled());

    m_menu->loginAccepted();
    QVERIFY(m_menu->isVisible());
    QVERIFY(popUpItem(0)->isEnabled());
}

void TestMainForm2::safetyCopyGivesUpSilently_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("no database file") << "no database";
    QTest::newRow("the folder's parent is missing") << "no parent";
    QTest::newRow("a read-only file in the old copy") << "read-only";
}

void TestMainForm2::safetyCopyGivesUpSilently()
{
    QFETCH(QString, situation);
    const QString database = m_root.filePath(QStringLiteral("shop/KVT.db"));
    QString folder = m_root.filePath(QStringLiteral("BackupKVT"));
    const QString locked = m_root.filePath(QStringLiteral("BackupKVT/a-locked.txt"));
    if (situation == u"no database")
        QVERIFY(QFile::remove(database));
    if (situation == u"no parent")
        folder = m_root.filePath(QStringLiteral("no-such-drive/BackupKVT"));
    if (situation == u"read-only") {
        writeFile(m_root.filePath(QStringLiteral("BackupKVT/KVT.db")), "yesterday");
        writeFile(locked, "keep");
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    }

    QVERIFY(!makeSafetyCopy(database, folder));
    if (situation == u"read-only") {
        // The deletion stopped at the read-only file (yesterday's copy may or may not have
        // gone before it), and no new copy was made.
        QVERIFY(QFile::exists(locked));
        QVERIFY(readFile(folder + QStringLiteral("/KVT.db")) != QByteArray("the shop's data"));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        QVERIFY(!QFile::exists(folder + QStringLiteral("/KVT.db")));
    }
    QVERIFY(!QDir(m_root.filePath(QStringLiteral("no-such-drive"))).exists());
}

void TestMainForm2::clockCaptionAndShortName()
{
    m_now = QTime(9, 5, 3);
    load();
    m_menu->Timer2_Timer();
    QCOMPARE(m_menu->windowTitle(),
             QStringLiteral("Velmora ") + QString(75, u' ') + QStringLiteral("Time:  09:05:03"));
    m_now = QTime(23, 59, 59);
    m_menu->Timer2_Timer();
    QVERIFY(m_menu->windowTitle().endsWith(QStringLiteral("Time:  23:59:59")));

    QStringList captions;
    for (int tick = 0; tick < 14; ++tick) {
        m_menu->Timer1_Timer();
        captions << label("Label10")->text();
    }
    QCOMPARE(captions.mid(0, 3), QStringList({"K", "KV", "KVT"}));
    QCOMPARE(captions.count(QStringLiteral("KVT")), 10);
    QCOMPARE(captions.at(12), QString());
    QCOMPARE(captions.at(13), QStringLiteral("K"));
}

void TestMainForm2::iconCyclesThroughThreeFrames()
{
    load();
    QList<int> frames;
    QList<qint64> icons;
    for (int tick = 0; tick < 4; ++tick) {
        frames << m_menu->iconFrame();
        m_menu->Icontimer_Timer();
        icons << m_menu->windowIcon().pixmap(32, 32).toImage().cacheKey();
    }
    QCOMPARE(frames, QList<int>({0, 1, 2, 0}));
    QCOMPARE(m_menu->iconFrame(), 1);
    QVERIFY(m_menu->windowIcon().pixmap(32, 32).toImage() != QImage());
}

void TestMainForm2::entriesRunTheirActionsFromLabelOrPicture()
{
    load();
    m_menu->loginAccepted();
    QStringList ran;
    m_menu->setAction(MenuEntry::Clothes, [&] { ran << "clothes"; });
    m_menu->setAction(MenuEntry::Backup, [&] { ran << "backup"; });
    m_menu->setAction(MenuEntry::About, [&] { ran << "about"; });
    QTest::mouseClick(label("Label1"), Qt::LeftButton);
    QTest::mouseClick(label("Image1"), Qt::LeftButton);
    QTest::mouseClick(label("Image7"), Qt::LeftButton);
    QTest::mouseClick(label("Label9"), Qt::LeftButton);
    popUpItem(0)->trigger();
    // Entries whose screens are not there yet do nothing.
    QTest::mouseClick(label("Label3"), Qt::LeftButton);
    QTest::mouseClick(label("Image5"), Qt::LeftButton);
    QCOMPARE(ran, QStringList({"clothes", "clothes", "backup", "about", "about"}));
    QVERIFY(m_menu->isVisible());
}

void TestMainForm2::hoverColours()
{
    load();
    m_menu->loginAccepted();
    QCOMPARE(HoverHighlight::textColour(*label("Label1")), QColor(0, 0, 128));
    QCOMPARE(HoverHighlight::textColour(*label("Label10")), QColor(0, 0, 192));
    QTest::mouseMove(label("Label7"), QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*label("Label7")), QColor(255, 0, 0));
    QTest::mouseMove(label("Label2"), QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*label("Label2")), QColor(0, 255, 0));
    QCOMPARE(HoverHighlight::textColour(*label("Label7")), QColor(255, 0, 0));
    QTest::mouseMove(m_menu.get(), QPoint(700, 20));
    for (const char* name : {"Label1", "Label2", "Label7", "Label10"})
        QCOMPARE(HoverHighlight::textColour(*label(name)), QColor(0, 0, 192));
}

void TestMainForm2::exitAsksFirst()
{
    load();
    m_menu->loginAccepted();
    const RecordedBox question{QStringLiteral("Are You Sure You Want To Exit...??"),
                               Icon::Exclamation,
                               Buttons::YesNo,
                               QStringLiteral("KVT")};
    m_messages.expect(question, Answer::No);
    QTest::mouseClick(label("Label7"), Qt::LeftButton);
    QVERIFY(m_menu->isVisible());
    QVERIFY(!m_programEnd.ended());

    // The pop-up menu's Exit is the same exit.
    m_messages.expect(question, Answer::Yes);
    popUpItem(2)->trigger();
    QVERIFY(!m_menu->isVisible());
    QCOMPARE(m_programEnd.exitCode(), 0);
}

void TestMainForm2::lockHidesAndDisablesAbout()
{
    load();
    m_menu->loginAccepted();
    QSignalSpy locked(m_menu.get(), &MainForm2::lockRequested);
    QTest::mouseClick(label("Image11"), Qt::LeftButton);
    QCOMPARE(locked.size(), 1);
    QVERIFY(!m_menu->isVisible());
    QVERIFY(!popUpItem(0)->isEnabled());
    QVERIFY(popUpItem(2)->isEnabled());
}

void TestMainForm2::hotspotAsksForTheCredits()
{
    load();
    m_menu->loginAccepted();
    QSignalSpy credits(m_menu.get(), &MainForm2::creditsRequested);
    QTest::mouseClick(label("Label11"), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(credits.size(), 1);
    QVERIFY(label("Label11")->text().isEmpty());
}

QTEST_MAIN(TestMainForm2)
#include "tst_mainform2.moc"
