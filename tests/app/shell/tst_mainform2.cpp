/*
 * Exercises the main menu form against a temporary folder holding a small database, with a
 * recording message box, a recording program end, a settable clock and a link opener that always
 * reports success. Each test builds the form through load(), which stops every child timer, so the
 * tests drive the clock caption, the short name and the icon by calling the timer slots directly.
 * The clock caption reads m_now. init writes the database afresh before each test. cleanup first
 * checks that every expected message was answered, then destroys the form and removes the backup
 * folder, so each test starts without a safety copy. The form starts hidden and only becomes
 * usable through loginAccepted(), which most tests call first.
 */
#include "desktop/windowfunctions.h"
#include "messagerecorder.h"
#include "recordingprogramend.h"
#include "shell/artwork.h"
#include "shell/hoverhighlight.h"
#include "shell/mainform2.h"
#include "shell/menureturn.h"
#include "shell/safetycopy.h"
#include "sqlitefile.h"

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

// Creates any missing parent folders first, so a caller can name a file in a folder that does not
// exist yet. A failing QVERIFY here returns only from this helper, not from the test.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What keeps the safety copy from being made.
enum class Obstacle { NoDatabase, NoParentFolder, ReadOnlyCopy };

} // namespace

// Registers Obstacle so it can be a QTest data column that is read back with QFETCH.
Q_DECLARE_METATYPE(Obstacle)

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
    void entriesRunTheirActionsFromLabelOrPicture_data();
    void entriesRunTheirActionsFromLabelOrPicture();
    void hoverColours();
    void noEntryStaysLitAfterItsScreen();
    void exitAsksFirst();
    void lockHidesAndDisablesAbout();
    void hotspotAsksForTheCredits();

private:
    void load();
    // Looks up a child label by its object name and returns null when there is none; the tests
    // dereference the result without checking it.
    QLabel* label(const char* name) const { return m_menu->findChild<QLabel*>(name); }
    // Pop-up entries are named mnuPop(n). In these tests, index 0 is the entry that also runs
    // About and index 2 is Exit.
    QAction* popUpItem(int index) const
    {
        return m_menu->popUpMenu()->findChild<QAction*>(QStringLiteral("mnuPop(%1)").arg(index));
    }

    // One temporary root serves the whole test object. init rewrites the shop database inside it
    // and cleanup removes its backup folder.
    QTemporaryDir m_root;
    MessageRecorder m_messages;
    RecordingProgramEnd m_programEnd;
    QTime m_now;
    // Destroyed in cleanup before the backup folder is deleted.
    std::unique_ptr<MainForm2> m_menu;
};

void TestMainForm2::init()
{
    m_messages.reset();
    m_programEnd.reset();
    // Rewritten before every test because some tests delete or replace it.
    QVERIFY(sqlitefile::write(m_root.filePath(QStringLiteral("shop/KVT.db")),
                              QStringLiteral("the shop's data")));
}

void TestMainForm2::cleanup()
{
    // Checked while the form still exists: a message that a test expected but the form never
    // showed fails here.
    QCOMPARE(m_messages.unanswered(), QString());
    m_menu.reset();
    // With the folder gone, the next load() makes its safety copy into an empty place.
    QDir(m_root.filePath(QStringLiteral("BackupKVT"))).removeRecursively();
}

void TestMainForm2::load()
{
    // Gives the form its message boxes, program end, resource folder, database path and backup
    // folder, a clock that returns m_now, and a link opener that reports success without opening
    // anything.
    m_menu = std::make_unique<MainForm2>(
        MenuEnvironment{m_messages,
                        m_programEnd,
                        QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                        m_root.filePath(QStringLiteral("shop/KVT.db")),
                        m_root.filePath(QStringLiteral("BackupKVT")),
                        [this] { return m_now; },
                        [](const QUrl&) { return true; }});
    // With every timer stopped, the caption, short name and icon change only when a test calls
    // their slots.
    for (QTimer* timer : m_menu->findChildren<QTimer*>())
        timer->stop();
}

void TestMainForm2::loadsHiddenAndMakesTheSafetyCopy()
{
    // The copy is renewed; a file KVT did not write stays.
    QVERIFY(sqlitefile::write(m_root.filePath(QStringLiteral("BackupKVT/KVT.db")),
                              QStringLiteral("yesterday")));
    // old.txt stands for a file the form did not write. Loading must replace KVT.db and leave
    // old.txt as it is.
    writeFile(m_root.filePath(QStringLiteral("BackupKVT/old.txt")), "old");
    load();
    QVERIFY(!m_menu->isVisible());
    // The close box is gone and the minimise box stays, and the window asks the desktop for
    // minimising only.
    QVERIFY(!m_menu->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(m_menu->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(kvt::desktop::requestedWindowFunctions(*m_menu),
             std::optional(kvt::desktop::WindowFunctions(kvt::desktop::WindowFunction::Minimise)));
    QCOMPARE(m_menu->size(), QSize(741, 534));
    // The earlier "yesterday" copy now holds the shop's current data.
    QCOMPARE(sqlitefile::read(m_root.filePath(QStringLiteral("BackupKVT/KVT.db"))),
             QStringLiteral("the shop's data"));
    QCOMPARE(readFile(m_root.filePath(QStringLiteral("BackupKVT/old.txt"))), QByteArray("old"));
    // Before login, pop-up item 0 is disabled while Exit (item 2) can already be used.
    QVERIFY(!popUpItem(0)->isEnabled());
    QVERIFY(popUpItem(2)->isEnabled());

    // Login shows the form and enables item 0.
    m_menu->loginAccepted();
    QVERIFY(m_menu->isVisible());
    QVERIFY(popUpItem(0)->isEnabled());
}

void TestMainForm2::safetyCopyGivesUpSilently_data()
{
    // One row for each reason the copy cannot be made.
    QTest::addColumn<Obstacle>("situation");
    QTest::newRow("no database file") << Obstacle::NoDatabase;
    QTest::newRow("the folder's parent is missing") << Obstacle::NoParentFolder;
    QTest::newRow("the old copy is read-only") << Obstacle::ReadOnlyCopy;
}

void TestMainForm2::safetyCopyGivesUpSilently()
{
    QFETCH(Obstacle, situation);
    const QString database = m_root.filePath(QStringLiteral("shop/KVT.db"));
    QString folder = m_root.filePath(QStringLiteral("BackupKVT"));
    const QString locked = m_root.filePath(QStringLiteral("BackupKVT/KVT.db"));
    switch (situation) {
    case Obstacle::NoDatabase:
        QVERIFY(QFile::remove(database));
        break;
    case Obstacle::NoParentFolder:
        // The backup folder sits under a parent that does not exist, so making it would need more
        // than one new folder level.
        folder = m_root.filePath(QStringLiteral("no-such-drive/BackupKVT"));
        break;
    case Obstacle::ReadOnlyCopy:
        QVERIFY(sqlitefile::write(locked, QStringLiteral("yesterday")));
        // With only owner read permission, the old copy cannot be replaced without changing its
        // permissions first.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner));
        break;
    }

    // makeSafetyCopy is called directly rather than through the form, and it must report failure
    // in every row.
    QVERIFY(!makeSafetyCopy(database, folder));
    if (situation == Obstacle::ReadOnlyCopy) {
        // Deleting it without forcing fails: no new copy, and yesterday's stays as it was.
        QCOMPARE(sqlitefile::read(locked), QStringLiteral("yesterday"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"KVT.db"});
        // Write permission is given back so that cleanup can remove the folder.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        QVERIFY(!QFile::exists(folder + QStringLiteral("/KVT.db")));
    }
    // No row may create the missing parent folder.
    QVERIFY(!QDir(m_root.filePath(QStringLiteral("no-such-drive"))).exists());
}

void TestMainForm2::clockCaptionAndShortName()
{
    // The caption takes its time from the injected clock: 9:05:03 appears as 09:05:03 after the
    // heading text and 75 spaces.
    m_now = QTime(9, 5, 3);
    load();
    m_menu->Timer2_Timer();
    QCOMPARE(m_menu->windowTitle(),
             QStringLiteral("Velmora ") + QString(75, u' ') + QStringLiteral("Time:  09:05:03"));
    // The last second of the day checks a two-digit hour at the caption's end.
    m_now = QTime(23, 59, 59);
    m_menu->Timer2_Timer();
    QVERIFY(m_menu->windowTitle().endsWith(QStringLiteral("Time:  23:59:59")));

    QStringList captions;
    // Fourteen ticks cover one cycle of the short name and the start of the next: K, KV, then KVT
    // on ticks 3 to 12 (ten times), empty on tick 13, and K again on tick 14.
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
    // The three tray frames are drawn at 32 by 32 from the resource folder the form uses. They
    // must all differ, or a wrong frame could pass the comparison.
    QList<QImage> pictures;
    for (int frame = 0; frame < 3; ++frame)
        pictures << picture(QStringLiteral(KVT_SOURCE_RESOURCES_DIR),
                            QStringLiteral("tray%1.svg").arg(frame),
                            QSize(32, 32))
                        .toImage();
    QVERIFY(pictures.at(0) != pictures.at(1) && pictures.at(1) != pictures.at(2)
            && pictures.at(0) != pictures.at(2));
    // Both sides are converted to ARGB32 so that a difference in pixel format alone cannot fail
    // the comparison.
    const auto shown = [this] {
        return m_menu->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // The icon already shows frame 0 before any tick.
    QCOMPARE(shown(), pictures.at(0).convertToFormat(QImage::Format_ARGB32));

    // The first tick shows frame 0, then 1, 2 and 0 again.
    for (const int frame : {0, 1, 2, 0, 1}) {
        m_menu->Icontimer_Timer();
        QCOMPARE(shown(), pictures.at(frame).convertToFormat(QImage::Format_ARGB32));
    }
}

void TestMainForm2::entriesRunTheirActionsFromLabelOrPicture_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<MenuEntry>("entry");

    QTest::newRow("clothes") << "Label1"
                             << "Image1" << MenuEntry::Clothes;
    QTest::newRow("customers") << "Label3"
                               << "Image3" << MenuEntry::Customers;
    QTest::newRow("selling") << "Label2"
                             << "Image2" << MenuEntry::Selling;
    QTest::newRow("reports") << "Label5"
                             << "Image4" << MenuEntry::Reports;
    QTest::newRow("backup") << "Label4"
                            << "Image7" << MenuEntry::Backup;
    QTest::newRow("restore") << "Label8"
                             << "Image8" << MenuEntry::Restore;
    QTest::newRow("year end") << "Label6"
                              << "Image5" << MenuEntry::YearEnd;
    QTest::newRow("about") << "Label9"
                           << "Image9" << MenuEntry::About;
}

void TestMainForm2::entriesRunTheirActionsFromLabelOrPicture()
{
    QFETCH(QString, label);
    QFETCH(QString, picture);
    QFETCH(MenuEntry, entry);

    load();
    m_menu->loginAccepted();
    // Entries whose screens are not there yet do nothing: only the entry's own action is set.
    int ran = 0;
    // The entry's action becomes a counter, so every run is counted.
    m_menu->setAction(entry, [&] { ++ran; });
    for (const QString& name : {label, picture}) {
        auto* control = m_menu->findChild<QLabel*>(name);
        QVERIFY2(control, qPrintable(name));
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // About can also be reached from pop-up item 0, which gives a third run.
    if (entry == MenuEntry::About)
        popUpItem(0)->trigger();
    QCOMPARE(ran, entry == MenuEntry::About ? 3 : 2);
    // Every other entry's label leaves the action alone.
    for (const char* other :
         {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label8", "Label9"})
        if (label != QLatin1String(other))
            QTest::mouseClick(this->label(other), Qt::LeftButton);
    // Label7 is not in the list because clicking it asks the exit question (see exitAsksFirst).
    // The count must be unchanged after clicking every other label.
    QCOMPARE(ran, entry == MenuEntry::About ? 3 : 2);
    // None of these clicks hides the form, because the counting action opens no screen.
    QVERIFY(m_menu->isVisible());
}

void TestMainForm2::hoverColours()
{
    load();
    m_menu->loginAccepted();
    // Before any hover, Label1 has its designed colour 0,0,128 and Label10 has 0,0,192.
    QCOMPARE(HoverHighlight::textColour(*label("Label1")), QColor(0, 0, 128));
    QCOMPARE(HoverHighlight::textColour(*label("Label10")), QColor(0, 0, 192));
    QTest::mouseMove(label("Label7"), QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*label("Label7")), QColor(255, 0, 0));
    QTest::mouseMove(label("Label2"), QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*label("Label2")), QColor(0, 255, 0));
    // Moving straight from Label7 onto Label2 leaves Label7 red; only the background clears it.
    QCOMPARE(HoverHighlight::textColour(*label("Label7")), QColor(255, 0, 0));
    // A point on the form's background resets every label to 0,0,192. This includes Label1, which
    // was never lit and started at 0,0,128.
    QTest::mouseMove(m_menu.get(), QPoint(700, 20));
    for (const char* name : {"Label1", "Label2", "Label7", "Label10"})
        QCOMPARE(HoverHighlight::textColour(*label(name)), QColor(0, 0, 192));
}

// The entry clicked was lit under the pointer; back from its screen, the pointer is elsewhere.
void TestMainForm2::noEntryStaysLitAfterItsScreen()
{
    load();
    QWidget screen;
    // The Reports action opens a real screen with MenuReturn::OnUnload, so closing that screen
    // shows the menu again.
    m_menu->setAction(MenuEntry::Reports,
                      [&] { openFromMenu(*m_menu, screen, MenuReturn::OnUnload); });
    m_menu->loginAccepted();
    QTest::mouseMove(label("Label5"), QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*label("Label5")), QColor(0, 255, 0));
    // The click lands where the pointer already rests, with Label5 lit green.
    QTest::mouseClick(label("Label5"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(screen.isVisible());
    QVERIFY(!m_menu->isVisible());

    screen.close();
    QVERIFY(m_menu->isVisible());
    // Back on the menu, Label5 has returned to 0,0,192 even though no move reached the background.
    QCOMPARE(HoverHighlight::textColour(*label("Label5")), QColor(0, 0, 192));
    // The entries not lit since the menu opened keep their designed colour.
    QCOMPARE(HoverHighlight::textColour(*label("Label1")), QColor(0, 0, 128));
}

void TestMainForm2::exitAsksFirst()
{
    load();
    m_menu->loginAccepted();
    // The exact box that both the exit label and the pop-up Exit must show, with its text, icon,
    // buttons and caption. The recorder gives the answer it was told to give.
    const RecordedBox question{QStringLiteral("Are You Sure You Want To Exit...??"),
                               Icon::Exclamation,
                               Buttons::YesNo,
                               QStringLiteral("KVT")};
    // Answering No keeps the form shown and leaves the program running.
    m_messages.expect(question, Answer::No);
    QTest::mouseClick(label("Label7"), Qt::LeftButton);
    QVERIFY(m_menu->isVisible());
    QVERIFY(!m_programEnd.ended());

    // The pop-up menu's Exit is the same exit.
    m_messages.expect(question, Answer::Yes);
    popUpItem(2)->trigger();
    QVERIFY(!m_menu->isVisible());
    // Answering Yes hides the form and ends the program with exit code 0.
    QCOMPARE(m_programEnd.exitCode(), 0);
}

void TestMainForm2::lockHidesAndDisablesAbout()
{
    load();
    m_menu->loginAccepted();
    // The spy is attached after login, so it counts only the lock click.
    QSignalSpy locked(m_menu.get(), &MainForm2::lockRequested);
    QTest::mouseClick(label("Image11"), Qt::LeftButton);
    QCOMPARE(locked.size(), 1);
    QVERIFY(!m_menu->isVisible());
    // Locking returns the pop-up to its state before login: item 0 is disabled and Exit is
    // enabled.
    QVERIFY(!popUpItem(0)->isEnabled());
    QVERIFY(popUpItem(2)->isEnabled());
}

void TestMainForm2::hotspotAsksForTheCredits()
{
    load();
    m_menu->loginAccepted();
    QSignalSpy credits(m_menu.get(), &MainForm2::creditsRequested);
    // The click is placed at (3,3) inside Label11, a label that shows no text.
    QTest::mouseClick(label("Label11"), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(credits.size(), 1);
    QVERIFY(label("Label11")->text().isEmpty());
}

// QTEST_MAIN creates a full QApplication, which the widget form needs.
QTEST_MAIN(TestMainForm2)
#include "tst_mainform2.moc"
