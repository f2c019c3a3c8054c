/*
 * Tests the installer menu window Form1. Each test builds the window with recording helpers in
 * place of its collaborators: messages, program end, a starter that notes each program it starts,
 * and a sound player that notes each file. init builds, shows and activates a fresh form before
 * every test, so every test starts with a live window whose timers already run. cleanup fails the
 * test if an expected message was never shown, and then destroys the form. The timer slots are
 * called directly, so the typing animations can be checked tick by tick without waiting on real
 * time. Some tests use makeForm to build the form with the real starter or the real sound player
 * instead.
 */
#include "form1.h"
#include "messagerecorder.h"
#include "programstarter.h"
#include "recordingprogramend.h"
#include "welcomesound.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;
using portico::Form1;

namespace {

// Notes each start and whether the menu was still on screen at that moment.
class RecordingStarter final : public portico::ProgramStarter
{
public:
    // Returns failure as the outcome of the start. A test sets it to make the menu see a start
    // that failed; left empty, as DetachedProgramStarter returns on success, the start counts as
    // done.
    QString start(const QString& program) override
    {
        started.append(program);
        // window stays null until makeForm sets it, so the null check counts a missing window as
        // not visible.
        menuVisibleAtStart = window && window->isVisible();
        return failure;
    }

    // Points at the form under test and is not owned by the starter.
    QWidget* window = nullptr;
    QStringList started;
    bool menuVisibleAtStart = false;
    QString failure;
};

// Records the names it is asked to play and produces no sound, so tests can check which file the
// menu asked for.
class RecordingSound final : public portico::SoundPlayer
{
public:
    void play(const QString& fileName) override { played.append(fileName); }
    QStringList played;
};

// Reads the WindowText colour from the label's palette, which is where the hover tests expect the
// menu's colour changes to land.
QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// The menu's controls: the two names in the heading's face, the credit lines, the buttons.
enum class Role { Name, CreditLine, Button };

} // namespace

// Needed so Role can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Role)

class TestForm1 final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadHandlingStartsTheMenu();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void captionIsTypedInCyclesOf51Ticks();
    void labelsAreTypedAndWrap_data();
    void labelsAreTypedAndWrap();
    void hoverColours();
    void closeCommandIsGone();
    void installClosesTheMenuBeforeSetupStarts();
    void setupThatCannotStartIsReportedAndEnds();
    void missingSetupIsReportedByTheRealSearch();
    void cancelClosesAndEnds();
    void menuWorksWithoutTheSound();

private:
    // Replaces any earlier form with one built from the given starter and sound. m_messages and
    // m_programEnd are always the ones shared with the form.
    void makeForm(portico::ProgramStarter& starter, portico::SoundPlayer& sound);
    template<typename T>
    T* control(const QString& name) const
    {
        return m_form->findChild<T*>(name);
    }

    MessageRecorder m_messages;
    RecordingProgramEnd m_programEnd;
    RecordingStarter m_starter;
    RecordingSound m_sound;
    // Declared after the helpers, so the form is destroyed before them even if cleanup never runs.
    std::unique_ptr<Form1> m_form;
};

void TestForm1::makeForm(portico::ProgramStarter& starter, portico::SoundPlayer& sound)
{
    m_form = std::make_unique<Form1>(
        portico::MenuEnvironment{m_messages, m_programEnd, starter, sound});
    // Set even when a different starter is passed, so it always names the current form.
    m_starter.window = m_form.get();
}

void TestForm1::init()
{
    m_messages.reset();
    m_programEnd.reset();
    // Assigning a fresh object clears started, failure, menuVisibleAtStart and window in one step;
    // makeForm then sets window again.
    m_starter = RecordingStarter();
    m_sound.played.clear();
    makeForm(m_starter, m_sound);
    m_form->show();
    m_form->activateWindow();
    // Key clicks and mouse moves in the tests only reach the form once it is the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestForm1::cleanup()
{
    // An empty string means every message the test declared with expect was shown. The check runs
    // before the form goes away.
    QCOMPARE(m_messages.unanswered(), QString());
    m_form.reset();
}

void TestForm1::loadHandlingStartsTheMenu()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Install Software Velmora 2.0"));
    QCOMPARE(m_form->size(), QSize(400, 154));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    // The sound must have been asked for exactly once, during construction.
    QCOMPARE(m_sound.played, QStringList{QStringLiteral("Welcome.wav")});

    // All three timers run from the moment the window exists.
    const QList<std::pair<const char*, int>> timers{{"Timer2", 100},
                                                    {"Scroll1", 200},
                                                    {"Timer1", 400}};
    // Each timer is found by its object name and must be active with the given interval in
    // milliseconds.
    for (const auto& [name, interval] : timers) {
        const QTimer* timer = control<QTimer>(QString::fromLatin1(name));
        QVERIFY2(timer, name);
        QVERIFY2(timer->isActive(), name);
        QCOMPARE(timer->interval(), interval);
    }
}

// One row per control. colour is invalid for buttons and pointSize is 0 where a row has no name
// font to check.
void TestForm1::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Role>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry"); // pixels: twips / 15
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("pointSize"); // of a name

    QTest::newRow("Label5") << "Label5" << Role::Name << "KVT" << QRect(8, 0, 385, 57)
                            << QColor(0, 192, 0) << 36;
    QTest::newRow("Label1") << "Label1" << Role::Name << "Velmora" << QRect(8, 48, 385, 44)
                            << QColor(0, 255, 0) << 24;
    QTest::newRow("Label4") << "Label4" << Role::CreditLine << Form1::kCreditLine2
                            << QRect(8, 131, 97, 19) << QColor(0, 255, 0) << 0;
    QTest::newRow("Label3") << "Label3" << Role::CreditLine << Form1::kCreditLine1
                            << QRect(280, 132, 113, 16) << QColor(0, 255, 0) << 0;
    QTest::newRow("Command1") << "Command1" << Role::Button << "&Install" << QRect(8, 104, 190, 25)
                              << QColor() << 0;
    QTest::newRow("Command2") << "Command2" << Role::Button << "&Cancel" << QRect(204, 104, 189, 25)
                              << QColor() << 0;
}

void TestForm1::controlsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(Role, role);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(QColor, colour);
    QFETCH(int, pointSize);

    QWidget* widget = control<QWidget>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // Buttons are checked for their text and the colour in their style sheet only, then the row
    // ends.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->styleSheet().contains(QStringLiteral("#008080")));
        return;
    }
    auto* label = qobject_cast<QLabel*>(widget);
    QCOMPARE(label->text(), text);
    QCOMPARE(textColour(label), colour);
    QVERIFY(!label->autoFillBackground()); // transparent over the picture
    const QFont font = label->font();
    // Rows for the two names also check the font family, size, bold and italic, and horizontal
    // centring.
    if (role == Role::Name) {
        QCOMPARE(font.family(), QStringLiteral("Monotype Corsiva"));
        QCOMPARE(font.pointSize(), pointSize);
        QVERIFY(font.bold() && font.italic());
        QVERIFY(label->alignment().testFlag(Qt::AlignHCenter));
    } else {
        // A credit line must be readable whole in its small label.
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= geometry.width(), qPrintable(text));
    }
}

// Each Timer2_Timer call advances a counter and sets the title to that many leading characters of
// kTitle. The counter runs from 2 up to 51 and then wraps to 1.
void TestForm1::captionIsTypedInCyclesOf51Ticks()
{
    const QString title = Form1::kTitle;
    QStringList captions;
    // 2 * 51 + 1 = 103 ticks cover two whole cycles plus one tick, so the wrap can be compared
    // against the first cycle.
    for (int tick = 1; tick <= 2 * 51 + 1; ++tick) {
        m_form->Timer2_Timer();
        captions << m_form->windowTitle();
    }
    QCOMPARE(captions.at(0), QStringLiteral("In")); // the counter goes from 1 to 2
    QCOMPARE(captions.at(26), title);               // 28 characters: whole from here
    QCOMPARE(captions.at(49), title);               // the counter at 51
    QCOMPARE(captions.at(50), QStringLiteral("I")); // wrapped to 1
    QCOMPARE(captions.at(51), QStringLiteral("In"));
    // left() stops at the title's 28 characters, so indices 26 through 49 all give the whole
    // title.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(captions.at(i), title.left(i + 2));
    // Whole cycles of 51 ticks.
    for (int i = 51; i < captions.size(); ++i)
        QCOMPARE(captions.at(i), captions.at(i - 51));
}

// cycle is the number of ticks before a label's counter wraps, which can be longer than its text.
void TestForm1::labelsAreTypedAndWrap_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<Role>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cycle");

    QTest::newRow("Label5 short name") << "Label5" << Role::Name << "KVT" << 9;
    QTest::newRow("Label1 product name") << "Label1" << Role::Name << "Velmora" << 26;
    QTest::newRow("Label3 first credit line")
        << "Label3" << Role::CreditLine << Form1::kCreditLine1 << 40;
    QTest::newRow("Label4 second credit line")
        << "Label4" << Role::CreditLine << Form1::kCreditLine2 << 34;
}

void TestForm1::labelsAreTypedAndWrap()
{
    QFETCH(QString, label);
    QFETCH(Role, role);
    QFETCH(QString, text);
    QFETCH(int, cycle);

    const QLabel* shown = control<QLabel>(label);
    // The names are typed out by their own timer, the credit lines by another.
    const bool names = role == Role::Name;
    QStringList captions;
    // Two whole cycles plus one tick, as in the caption test.
    for (int tick = 1; tick <= 2 * cycle + 1; ++tick) {
        names ? m_form->Scroll1_Timer() : m_form->Timer1_Timer();
        captions << shown->text();
    }
    // Tick 1 shows one letter and the count wraps after cycle ticks. For example, the 3-letter
    // name with cycle 9 shows K, KV, then KVT seven times, then K again.
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(captions.at(i), text.left(i % cycle + 1));
    // Whole from its last letter until the counter wraps, then one letter again.
    QCOMPARE(captions.mid(0, cycle).count(text), cycle - text.size() + 1);
    // The tick right after a full cycle shows only the first letter again.
    QCOMPARE(captions.at(cycle), text.left(1));
}

// Over the window, Label1 is the darker green and the other three labels are bright. Each label
// the mouse moves onto swaps to the other colour and keeps it when the mouse goes straight to
// another label. Only a move back over the window restores all four.
void TestForm1::hoverColours()
{
    auto* label1 = control<QLabel>(QStringLiteral("Label1"));
    auto* label3 = control<QLabel>(QStringLiteral("Label3"));
    auto* label4 = control<QLabel>(QStringLiteral("Label4"));
    auto* label5 = control<QLabel>(QStringLiteral("Label5"));
    const QColor green(0, 192, 0);
    const QColor bright(0, 255, 0);
    const auto colours = [&] {
        return QList<QColor>{textColour(label1),
                             textColour(label3),
                             textColour(label4),
                             textColour(label5)};
    };

    // x 3 lies left of every control, since all of them start at x 8.
    QTest::mouseMove(m_form.get(), QPoint(3, 100)); // the window itself
    QCOMPARE(colours(), (QList<QColor>{green, bright, bright, bright}));

    // Label5 covers Label1's top nine pixels (48 to 57). The point 35 down in Label1 lands at y
    // 83, clear of Label5.
    QTest::mouseMove(label1, QPoint(190, 35)); // below the short name's label
    QCOMPARE(textColour(label1), bright);
    // Straight from one label onto the next: the first keeps its colour.
    QTest::mouseMove(label5, QPoint(190, 20));
    QTest::mouseMove(label4, QPoint(5, 5));
    QTest::mouseMove(label3, QPoint(5, 5));
    QCOMPARE(colours(), (QList<QColor>{bright, green, green, green}));

    // A button is not the window: nothing changes.
    QTest::mouseMove(control<QPushButton>(QStringLiteral("Command1")), QPoint(20, 10));
    // Hovering a button leaves the colours the labels had.
    QCOMPARE(colours(), (QList<QColor>{bright, green, green, green}));

    // x 200 lies in the gap between the buttons (198 to 204), and y 96 lies below Label1's bottom
    // at 92 and above the buttons at 104.
    QTest::mouseMove(m_form.get(), QPoint(200, 96));
    QCOMPARE(colours(), (QList<QColor>{green, bright, bright, bright}));
}

void TestForm1::closeCommandIsGone()
{
    // Without these hints the title bar offers neither close nor maximise.
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCloseEvent request;
    // Marks the event spontaneous, as a close request from the window system would be.
    QSpontaneKeyEvent::setSpontaneous(&request);
    QApplication::sendEvent(m_form.get(), &request);
    // The refused request leaves the menu open and the program running.
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_programEnd.ended());
}

void TestForm1::installClosesTheMenuBeforeSetupStarts()
{
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(m_starter.started, QStringList{QStringLiteral("setup")});
    // false here proves the menu was hidden before the starter was called.
    QVERIFY(!m_starter.menuVisibleAtStart);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_programEnd.exitCode(), 0);
    // The caption animation must stop once the menu has closed.
    QVERIFY(!control<QTimer>(QStringLiteral("Timer2"))->isActive());
}

// A failure string from the starter must produce one critical message with that string after a
// blank line, then hide the menu and end with exit code 1.
void TestForm1::setupThatCannotStartIsReportedAndEnds()
{
    m_starter.failure = QStringLiteral("/opt/shop/setup: Permission denied");
    m_messages.expect({QStringLiteral("The setup program could not be started.\n\n"
                                      "/opt/shop/setup: Permission denied"),
                       Icon::Critical,
                       Buttons::Ok,
                       QStringLiteral("KVT")});
    // The mnemonic presses the button as a click would, a moment later.
    QTest::keyClick(m_form.get(), Qt::Key_I, Qt::AltModifier);
    // The press arrives some time after the key event, so the test polls until the message has
    // been shown.
    QTRY_COMPARE(m_messages.shown().size(), 1);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_programEnd.exitCode(), 1);
}

void TestForm1::missingSetupIsReportedByTheRealSearch()
{
    QTemporaryDir ownFolder;
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // PATH points at an empty folder and the own folder is empty too, so the real search finds no
    // setup anywhere.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    portico::DetachedProgramStarter starter(ownFolder.path());
    // Replaces the form from init with one that uses the real starter.
    makeForm(starter, m_sound);
    m_form->show();

    m_messages.expect({QStringLiteral("The setup program could not be started.\n\n"
                                      "There is no program \"setup\" in %1 or on the search "
                                      "path (PATH).")
                           .arg(ownFolder.path()),
                       Icon::Critical});
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    // Restored straight after the click, before any comparison can leave the function early with
    // PATH still changed.
    qputenv("PATH", path);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_programEnd.exitCode(), 1);
}

// Cancel starts nothing, hides the menu and ends with exit code 0.
void TestForm1::cancelClosesAndEnds()
{
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
    QVERIFY(m_starter.started.isEmpty());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_programEnd.exitCode(), 0);
}

void TestForm1::menuWorksWithoutTheSound()
{
    // Qt Multimedia's player, in a folder without the sound file, where there is no audio
    // device either.
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    // The folder is empty, so the Welcome.wav the form asks for cannot be found there.
    QVERIFY(QDir::setCurrent(folder.path()));
    portico::QtSoundPlayer sound;
    makeForm(m_starter, sound);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The player gives up on the missing file at once and the menu carries on.
    QVERIFY(sound.hasGivenUp());
    // One Scroll1 tick must still type the first letter although the sound failed.
    m_form->Scroll1_Timer();
    QCOMPARE(control<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("K"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(m_starter.started, QStringList{QStringLiteral("setup")});
    // The form is destroyed here because it was given the local player, which goes out of scope
    // when the function returns.
    m_form.reset();
    QVERIFY(QDir::setCurrent(before));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
