/*
 * Tests the shared screen helpers one at a time: title scrolling, centred placement, typed labels,
 * hover highlight, title-bar boxes, refusing closes from the window system, entry checks, refusing
 * failures, shrinking, the help document and returning to the menu. Most tests apply one helper to
 * a plain widget. ClothesLike stands in for a working screen built from its look. TwoBoxes gives a
 * shown window whose focus shows whether a refusal moved it. Messages go to a MessageRecorder, and
 * tests that expect one afterwards check that unanswered() is empty. A close request from the
 * window system is simulated by sending a QCloseEvent to the widget's window handle.
 */
#include "desktop/closebutton.h"
#include "desktop/windowfunctions.h"
#include "dialogs/messageboxes.h"
#include "messagerecorder.h"
#include "shell/about.h"
#include "shell/colours.h"
#include "shell/entrycheck.h"
#include "shell/fadescreen.h"
#include "shell/frm_copyright.h"
#include "shell/helpdocument.h"
#include "shell/hoverhighlight.h"
#include "shell/menureturn.h"
#include "shell/screen.h"
#include "shell/screenbase.h"
#include "shell/scrollingtitle.h"
#include "shell/typedlabel.h"
#include "sqltext/sqlerrortext.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kvt::shell;
using kvt::desktop::WindowFunction;
using kvt::desktop::WindowFunctions;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

namespace {

// A working screen as the clothes screen will be one: its look, its own controls, its load.
class ClothesLike final : public WorkingScreen
{
public:
    // The look is given 8745 by 5640 with top 600. workingScreenIsSetUpFromItsLook expects 583 by
    // 376 at y 40, which is one fifteenth of each figure.
    ClothesLike()
        : WorkingScreen({.name = QStringLiteral("purchase"),
                         .width = 8745,
                         .height = 5640,
                         .top = 600,
                         .title = QStringLiteral("Add And Modify Clothes"),
                         .titleWidth = 80,
                         .minimise = MinimiseBox::With,
                         .background = colours::kTeal,
                         .heading = true})
    {
        // load runs in the constructor, so a ClothesLike is already set up once it is made.
        base().load();
    }
};

// Selects which screen class screensAskForTheirWindowFunctions builds for each row.
enum class Screen { About, CreditsNotice, Working };

// A shown screen with a box a refusal is about and another box, which has the focus.
struct TwoBoxes
{
    QWidget screen;
    // Both boxes are children of screen, which deletes them.
    QLineEdit* box = new QLineEdit(&screen);
    QLineEdit* other = new QLineEdit(&screen);

    bool show()
    {
        screen.show();
        // Focus is set only after activation, so that activation cannot move it. The return value
        // tells the caller whether the window became active.
        const bool active = QTest::qWaitForWindowActive(&screen);
        // other starts with the focus, so a test can see whether a refusal moves it to box.
        other->setFocus();
        return active;
    }
};

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestScreenBehaviours final : public QObject
{
    Q_OBJECT

private slots:
    void titleScrollRunsItsCycle();
    void placementCentresAndTruncates_data();
    void placementCentresAndTruncates();
    void typedLabelCycles_data();
    void typedLabelCycles();
    void highlightStaysUntilTheBackground();
    void closeBoxIsGoneButTheProgramMayClose();
    void titleBarKeepsExactlyItsBoxes_data();
    void titleBarKeepsExactlyItsBoxes();
    void screensAskForTheirWindowFunctions_data();
    void screensAskForTheirWindowFunctions();
    void workingScreenIsSetUpFromItsLook();
    void entryCheckRefusesEmptyThenInvalid_data();
    void entryCheckRefusesEmptyThenInvalid();
    void aFailureIsRefusedUnlessAlreadyTold_data();
    void aFailureIsRefusedUnlessAlreadyTold();
    void aDatabaseFailureWithoutWordsReachesTheKeeper();
    void shrinkStopsAtTheMinimumHeight();
    void helpDocumentOpensOrSaysSo_data();
    void helpDocumentOpensOrSaysSo();
    void workingScreensReturnToTheMenu();
};

void TestScreenBehaviours::titleScrollRunsItsCycle()
{
    QWidget screen;
    const QString title = QStringLiteral("Add And Modify Clo"); // 18 characters
    // The full caption is 80 spaces followed by the 18 characters, 98 in all.
    StartTitleScroll(title, 80, screen);
    QCOMPARE(screen.windowTitle(), QString(80, u' ') + title);

    QStringList captions{screen.windowTitle()};
    // Each tick drops one leading character. Caption 1 has 79 spaces, caption 97 is the last
    // character o, caption 98 is empty, and caption 99 is the whole caption again.
    for (int tick = 0; tick < 99; ++tick) {
        ScrollTitle(title, 80, screen);
        captions << screen.windowTitle();
    }
    // 98 captions with text, one empty, then the whole title again: 99 ticks a cycle.
    for (int i = 0; i < 98; ++i)
        QVERIFY2(!captions.at(i).isEmpty(), qPrintable(QString::number(i)));
    QCOMPARE(captions.at(1), QString(79, u' ') + title);
    QCOMPARE(captions.at(97), QStringLiteral("o"));
    QCOMPARE(captions.at(98), QString());
    QCOMPARE(captions.at(99), captions.at(0));
}

void TestScreenBehaviours::placementCentresAndTruncates_data()
{
    QTest::addColumn<double>("desktop");
    QTest::addColumn<double>("outer");
    QTest::addColumn<int>("left");

    // (19200 - 8820) / 2 = 5190.
    QTest::newRow("centred") << 19200.0 << 8820.0 << 5190;
    // 101 / 2 = 50.5, which truncates to 50.
    QTest::newRow("odd difference truncates") << 101.0 << 0.0 << 50;
    // (10 - 15) / 2 = -2.5, which truncates toward zero to -2 rather than down to -3.
    QTest::newRow("wider than the desktop truncates toward zero") << 10.0 << 15.0 << -2;
    // Rounding comes before halving. 2.5 rounds to 2 and halves to 1. 3.5 rounds to 4 and halves
    // to 2, whereas halving first would give 1.75 and truncate to 1.
    QTest::newRow("half twip rounds to even, down") << 2.5 << 0.0 << 1;
    QTest::newRow("half twip rounds to even, up") << 3.5 << 0.0 << 2;
}

void TestScreenBehaviours::placementCentresAndTruncates()
{
    QFETCH(double, desktop);
    QFETCH(double, outer);
    QFETCH(int, left);
    QCOMPARE(tengahLeft(desktop, outer), left);
}

void TestScreenBehaviours::typedLabelCycles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("resetAt");
    QTest::addColumn<int>("resetTo");
    QTest::addColumn<QStringList>("captions");

    // With resetAt 12 and resetTo -1, each cycle is 13 captions: K, KV, KVT ten times, then empty.
    QStringList menu{"K", "KV"};
    for (int i = 0; i < 10; ++i)
        menu << "KVT";
    menu << "";
    QTest::newRow("main menu short name, 13 ticks") << "KVT" << 12 << -1 << menu + menu;

    // With resetAt 5 and resetTo 0, the sixth tick shows a again, so five captions repeat.
    QStringList credit{"a", "ab", "abc", "abc", "abc"};
    QTest::newRow("credit line restarting after 5") << "abc" << 5 << 0 << credit + credit;

    // A resetAt of 0 means no reset: once typed, the text stays whole.
    QTest::newRow("no reset: stays whole")
        << "ab" << 0 << 0 << QStringList{"a", "ab", "ab", "ab", "ab", "ab"};
}

void TestScreenBehaviours::typedLabelCycles()
{
    QFETCH(QString, text);
    QFETCH(int, resetAt);
    QFETCH(int, resetTo);
    QFETCH(QStringList, captions);

    QLabel label;
    std::optional<TypedLabel::Reset> reset;
    // A zero resetAt passes no Reset at all.
    if (resetAt != 0)
        reset = TypedLabel::Reset{qint16(resetAt), qint16(resetTo)};
    TypedLabel typed(label, text, reset);
    QStringList shown;
    // One tick per expected caption; each caption is read after its tick.
    for (qsizetype tick = 0; tick < captions.size(); ++tick) {
        typed.tick();
        shown << label.text();
    }
    QCOMPARE(shown, captions);
}

void TestScreenBehaviours::highlightStaysUntilTheBackground()
{
    QWidget screen;
    screen.resize(300, 100);
    auto* first = new QLabel(QStringLiteral("First"), &screen);
    first->setGeometry(10, 10, 80, 20);
    auto* second = new QLabel(QStringLiteral("Second"), &screen);
    second->setGeometry(90, 10, 80, 20);
    const QColor rest(0, 0, 192);
    // Both labels share the rest colour, and each has its own lit colour.
    HoverHighlight hover(screen);
    hover.add(*first, rest, QColor(0, 255, 0));
    hover.add(*second, rest, QColor(255, 0, 0));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    QTest::mouseMove(first, QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*first), QColor(0, 255, 0));
    // Straight from one label onto the next: the first keeps its highlight.
    QTest::mouseMove(second, QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*first), QColor(0, 255, 0));
    QCOMPARE(HoverHighlight::textColour(*second), QColor(255, 0, 0));

    // A point on the screen below both labels returns every highlight to the rest colour.
    QTest::mouseMove(&screen, QPoint(200, 80));
    QCOMPARE(HoverHighlight::textColour(*first), rest);
    QCOMPARE(HoverHighlight::textColour(*second), rest);
}

void TestScreenBehaviours::closeBoxIsGoneButTheProgramMayClose()
{
    QWidget screen;
    setUpFixedScreen(screen, 3000, 1500);
    kvt::desktop::DisableCloseButton(screen);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY(!screen.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!screen.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // What the window system sends for the close box, Alt+F4 or the window menu: a close of
    // the screen's window, which reaches the screen as a spontaneous close.
    QCloseEvent request;
    // Sent to the window handle, the close arrives as spontaneous. The screen ignores it and stays
    // shown.
    QApplication::sendEvent(screen.windowHandle(), &request);
    QVERIFY(screen.isVisible());

    // The same request closes a screen that keeps its close command.
    QWidget ordinary;
    ordinary.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ordinary));
    QCloseEvent ordinaryRequest;
    QApplication::sendEvent(ordinary.windowHandle(), &ordinaryRequest);
    // The same event closes a widget whose close button was not disabled.
    QVERIFY(!ordinary.isVisible());

    // close() called by the program is not spontaneous, so it succeeds.
    QVERIFY(screen.close());
    QVERIFY(!screen.isVisible());
}

void TestScreenBehaviours::titleBarKeepsExactlyItsBoxes_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("asked"); // -1: the title bar left as the toolkit makes it
    QTest::addColumn<bool>("minimiseBox");

    const int without = int(MinimiseBox::Without);
    const int with = int(MinimiseBox::With);
    // Rows with asked -1 check only what setUpFixedScreen and DisableCloseButton leave: a window
    // keeps its minimise box and a dialog gets none.
    QTest::newRow("a window keeps the minimise box it has") << false << -1 << true;
    QTest::newRow("a dialog gets none it never had") << true << -1 << false;
    QTest::newRow("a window asked without one") << false << without << false;
    QTest::newRow("a dialog asked without one") << true << without << false;
    QTest::newRow("a dialog asked with one") << true << with << true;
}

void TestScreenBehaviours::titleBarKeepsExactlyItsBoxes()
{
    QFETCH(bool, dialog);
    QFETCH(int, asked);
    QFETCH(bool, minimiseBox);

    std::unique_ptr<QWidget> screen = dialog ? std::make_unique<QDialog>()
                                             : std::make_unique<QWidget>();
    setUpFixedScreen(*screen, 3000, 1500);
    // setTitleBarButtons is called only when the row asks for it.
    if (asked >= 0)
        setTitleBarButtons(*screen, MinimiseBox(asked));
    kvt::desktop::DisableCloseButton(*screen);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));

    const Qt::WindowFlags flags = screen->windowFlags();
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimiseBox);
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // Never moved, resized, maximised or closed from its frame.
    QCOMPARE(kvt::desktop::requestedWindowFunctions(*screen),
             std::optional(minimiseBox ? WindowFunctions(WindowFunction::Minimise)
                                       : WindowFunctions()));
}

void TestScreenBehaviours::screensAskForTheirWindowFunctions_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("minimise");

    // Each row also checks the object name its class sets.
    QTest::newRow("about") << Screen::About << "About" << false;
    QTest::newRow("credits notice") << Screen::CreditsNotice << "Frm_Copyright" << false;
    QTest::newRow("working screen") << Screen::Working << "purchase" << true;
}

void TestScreenBehaviours::screensAskForTheirWindowFunctions()
{
    QFETCH(Screen, screen);
    QFETCH(QString, name);
    QFETCH(bool, minimise);

    std::unique_ptr<QWidget> made;
    switch (screen) {
    case Screen::About:
        // About is built with empty contacts and folder and an opener that reports success.
        made = std::make_unique<About>(
            AboutEnvironment{AboutContacts{}, QString(), [](const QUrl&) { return true; }});
        break;
    case Screen::CreditsNotice:
        made = std::make_unique<Frm_Copyright>(QString());
        break;
    case Screen::Working:
        made = std::make_unique<ClothesLike>();
        break;
    }
    made->show();
    QVERIFY(QTest::qWaitForWindowExposed(made.get()));
    QCOMPARE(made->objectName(), name);
    QCOMPARE(made->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), minimise);
    QCOMPARE(kvt::desktop::requestedWindowFunctions(*made),
             std::optional(minimise ? WindowFunctions(WindowFunction::Minimise)
                                    : WindowFunctions()));
}

void TestScreenBehaviours::workingScreenIsSetUpFromItsLook()
{
    QWidget menu;
    ClothesLike screen;
    // openFromMenu shows the screen and hides the menu. With OnUnload, closing the screen shows
    // the menu.
    openFromMenu(menu, screen, MenuReturn::OnUnload);
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    // A fixed size: the minimum equals the maximum.
    QCOMPARE(screen.size(), QSize(583, 376));
    QVERIFY(screen.minimumSize() == screen.maximumSize());
    QCOMPARE(screen.palette().color(QPalette::Window), QColor(0, 128, 128));
    QVERIFY(screen.autoFillBackground());
    QVERIFY(!screen.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(screen.y(), 40);

    const QString title = QStringLiteral("Add And Modify Clothes");
    QCOMPARE(screen.windowTitle(), QString(80, u' ') + title);
    // The title scroll runs on a timer named Scrolling every 100 ms. Calling Scrolling_Timer by
    // hand drops one leading space.
    auto* scrolling = screen.findChild<QTimer*>(QStringLiteral("Scrolling"));
    QVERIFY(scrolling);
    QCOMPARE(scrolling->interval(), 100);
    QVERIFY(scrolling->isActive());
    screen.Scrolling_Timer();
    QCOMPARE(screen.windowTitle(), QString(79, u' ') + title);

    auto* heading = screen.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("Velmora"));
    // The heading starts at its designed 16,78,118 and turns 0,0,255 under the pointer. After the
    // pointer reaches the background, it takes the shared rest colour 0,0,192 instead of its
    // designed colour.
    QCOMPARE(HoverHighlight::textColour(*heading), QColor(16, 78, 118));
    QTest::mouseMove(heading, QPoint(5, 5));
    QCOMPARE(HoverHighlight::textColour(*heading), QColor(0, 0, 255));
    QTest::mouseMove(&screen, QPoint(screen.width() / 2, screen.height() - 5));
    QCOMPARE(HoverHighlight::textColour(*heading), QColor(0, 0, 192));

    // A close from the window system is refused; the screen's own close brings the menu back.
    QCloseEvent request;
    QApplication::sendEvent(screen.windowHandle(), &request);
    // A close from the window system is ignored and the screen stays shown.
    QVERIFY(screen.isVisible());
    screen.close();
    // The screen's own close shows the menu that openFromMenu hid.
    QVERIFY(menu.isVisible());
}

void TestScreenBehaviours::entryCheckRefusesEmptyThenInvalid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("validity");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("passes");

    // Only exactly empty text is empty; the check sees everything else.
    QTest::newRow("empty, whatever the check says") << "" << true << "Enter A Name:" << false;
    // Two spaces count as text, so they go to the check, which approves them.
    QTest::newRow("blanks are not empty") << "  " << true << "" << true;
    // When the check says no, checkEntry shows no message of its own; it only moves the focus to
    // the box.
    QTest::newRow("refused by the check") << "a#" << false << "" << false;
    QTest::newRow("passes both") << "abc" << true << "" << true;
}

void TestScreenBehaviours::entryCheckRefusesEmptyThenInvalid()
{
    QFETCH(QString, text);
    QFETCH(bool, validity);
    QFETCH(QString, refusal);
    QFETCH(bool, passes);

    TwoBoxes boxes;
    boxes.box->setText(text);
    QVERIFY(boxes.show());
    MessageRecorder messages;
    // Only an empty box brings up the prompt, as a Critical message with OK.
    if (!refusal.isEmpty())
        messages.expect({refusal, Icon::Critical, Buttons::Ok, QStringLiteral("KVT")});
    QStringList checked;
    const bool result = checkEntry(messages,
                                   *boxes.box,
                                   QStringLiteral("Enter A Name:"),
                                   [&](const QLineEdit& entry) {
                                       checked << entry.text();
                                       return validity;
                                   });
    QCOMPARE(result, passes);
    QCOMPARE(messages.unanswered(), QString());
    // The check is never called for empty text, and is called exactly once otherwise.
    QCOMPARE(checked, text.isEmpty() ? QStringList() : QStringList{text});
    // A refusal puts the focus on the refused box; a pass leaves it on other.
    QCOMPARE(QApplication::focusWidget(), passes ? boxes.other : boxes.box);
}

void TestScreenBehaviours::aFailureIsRefusedUnlessAlreadyTold_data()
{
    QTest::addColumn<QString>("reason");
    QTest::newRow("a reason for the keeper") << "No new serial number can be given.";
    QTest::newRow("told by the fatal report") << "";
}

void TestScreenBehaviours::aFailureIsRefusedUnlessAlreadyTold()
{
    QFETCH(QString, reason);

    TwoBoxes boxes;
    QVERIFY(boxes.show());
    MessageRecorder messages;
    if (!reason.isEmpty())
        messages.expect({reason, Icon::Critical, Buttons::Ok, QStringLiteral("KVT")});

    // Passed on from a step of another type, as a store passes on a failed session.
    const kvt::Result<bool> step = reason.isEmpty() ? kvt::Failure::told() : kvt::Failure{reason};
    // Converting the failure from Result<bool> into Result<QString> keeps its told flag.
    const kvt::Result<QString> result = step.failure();
    QVERIFY(!result);
    QCOMPARE(result.told(), reason.isEmpty());
    // refuse shows the reason and focuses the box. A told failure shows nothing and leaves the
    // focus where it was.
    refuse(messages, result.failure(), *boxes.box);

    QCOMPARE(messages.unanswered(), QString());
    QCOMPARE(messages.shown().size(), reason.isEmpty() ? 0 : 1);
    QCOMPARE(QApplication::focusWidget(), reason.isEmpty() ? boxes.other : boxes.box);
}

void TestScreenBehaviours::aDatabaseFailureWithoutWordsReachesTheKeeper()
{
    TwoBoxes boxes;
    QVERIFY(boxes.show());
    MessageRecorder messages;
    const QString said = QStringLiteral("The database failed without saying why (error 7).");
    messages.expect({said, Icon::Critical, Buttons::Ok, QStringLiteral("KVT")});

    // A driver that fails with neither text, as a store reads it into its failure.
    const QSqlError error(QString(), QString(), QSqlError::StatementError, QStringLiteral("7"));
    // errorText turns it into a sentence that names the code. The failure is not marked told, so
    // refuse shows it.
    const kvt::Result<int> step = kvt::Failure(kvt::sqltext::errorText(error));
    QVERIFY(!step.told());
    refuse(messages, kvt::Result<QString>(step.failure()).failure(), *boxes.box);

    QCOMPARE(messages.unanswered(), QString());
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(QApplication::focusWidget(), boxes.box);
}

void TestScreenBehaviours::shrinkStopsAtTheMinimumHeight()
{
    QWidget screen;
    screen.setFixedSize(300, 200); // 99 steps of 3 pixels would go below nothing
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // shrinkScreen holds the height at 1 and leaves the width at 300.
    shrinkScreen(screen);
    QCOMPARE(screen.height(), 1);
    QCOMPARE(screen.width(), 300);
}

void TestScreenBehaviours::helpDocumentOpensOrSaysSo_data()
{
    QTest::addColumn<bool>("documentThere");
    QTest::addColumn<bool>("viewerOpens");
    QTest::addColumn<bool>("complaint");

    QTest::newRow("opened") << true << true << false;
    QTest::newRow("no document") << false << true << true;
    QTest::newRow("no viewer") << true << false << true;
}

void TestScreenBehaviours::helpDocumentOpensOrSaysSo()
{
    QFETCH(bool, documentThere);
    QFETCH(bool, viewerOpens);
    QFETCH(bool, complaint);

    QTemporaryDir installation;
    const QString document = installation.filePath(kHelpDocumentName);
    if (documentThere) {
        // An empty file is enough; only its existence matters.
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MessageRecorder messages;
    if (complaint)
        messages.expect({QStringLiteral(" An Error Accured. You Have To Open The File Manually."),
                         Icon::Exclamation,
                         Buttons::Ok,
                         QStringLiteral("KVT")});
    QList<QUrl> opened;
    // The opener records each URL it is asked to open and returns viewerOpens.
    OpenHelpDocument(installation.path(), messages, [&](const QUrl& url) {
        opened << url;
        return viewerOpens;
    });

    QCOMPARE(messages.unanswered(), QString());
    if (documentThere)
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    else
        QVERIFY(opened.isEmpty());
}

void TestScreenBehaviours::workingScreensReturnToTheMenu()
{
    QWidget menu;
    menu.show();
    QWidget clothes;
    QWidget about;

    // With OnUnload, closing the screen shows the menu.
    openFromMenu(menu, clothes, MenuReturn::OnUnload);
    QVERIFY(!menu.isVisible());
    QVERIFY(clothes.isVisible());
    clothes.close();
    QVERIFY(menu.isVisible());

    // With ByExitButtons, closing alone leaves the menu hidden; returnToMenu(about) shows it.
    openFromMenu(menu, about, MenuReturn::ByExitButtons);
    about.close();
    QVERIFY(!menu.isVisible());
    returnToMenu(about);
    QVERIFY(menu.isVisible());
}

QTEST_MAIN(TestScreenBehaviours)
#include "tst_screenbehaviours.moc"
