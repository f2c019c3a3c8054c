/*
 * Drives the reports screen through its widgets and checks what it asks of its report engines, how
 * it handles the keyboard and how it looks. Each test gets a fresh screen from init. The screen is
 * built with a message recorder and an engine factory whose engines all append prefixed entries to
 * one shared log, so a test can read back which engine was called, with what, and in what order. A
 * ScreenDriver finds controls by object name, clicks them and switches tabs. cleanup fails a test
 * the recorder still reports as unanswered, then drops the driver before the screen it refers to.
 */
#include "reports/reports.h"

#include "dayclose/dayclosetab.h"
#include "desktop/fonts.h"
#include "environment/dayformat.h"
#include "messagerecorder.h"
#include "readability.h"
#include "receipts/receiptstab.h"
#include "recordingengine.h"
#include "screendriver.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <tuple>

using kvt::reports::reports;

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    // The program's font choices, so that captions are measured in the faces it shows.
    void initTestCase() { kvt::desktop::installFontSubstitutions(); }
    void init();
    void cleanup();

    void plainLaunches_data();
    void plainLaunches();
    void statements_data();
    void statements();
    void invoice();
    void emptyInvoiceNumber();
    void exitCloses();
    void escapeLeavesFromEveryTab_data();
    void escapeLeavesFromEveryTab();
    void enterOnAFocusedButtonPressesIt();
    void buttonsAndHeading();
    void everyTabReadsWell();
    void everyPickerShowsTheWholeDay();

private:
    // Records the message boxes the screen raises; tests queue the boxes they expect with
    // expect(), and cleanup checks that nothing is left unanswered.
    MessageRecorder m_messages;
    // One log shared by every engine the factory makes; the "CrN " prefix on each entry tells the
    // engines apart while keeping all their calls in a single order.
    QStringList m_log;
    // Made in init and reset in cleanup, so no screen state carries from one test to the next.
    std::unique_ptr<reports> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestReports::init()
{
    // Both members outlive each test, so they are emptied first; otherwise one test's entries
    // would appear in the next test's comparisons.
    m_log.clear();
    m_messages.reset();
    // Copied into a mutable lambda, so the counter lives in the factory and counts up from zero:
    // the first engine the screen makes is Cr1, the next Cr2. The expected logs below rely on
    // this: Cr1 for the plain reports, Cr2 and Cr3 for the two selling statements, Cr4 for the
    // invoice, Cr5 for sales by seller and returns.
    int made = 0;
    m_screen = std::make_unique<reports>(
        m_messages,
        kvt::reports::ReportsEnvironment{QStringLiteral("/opt/kvt/Reports/"),
                                         QStringLiteral("/srv/shop/kvt.sqlite"),
                                         QStringLiteral("s3cret"),
                                         {},
                                         {},
                                         // Each engine's entries prefixed with its number,
                                         // in the order the screen makes them.
                                         [this, made]() mutable {
                                             // Every engine gets the same log by reference but its
                                             // own prefix, e.g. "Cr3 " for the third one made.
                                             return std::make_unique<RecordingEngine>(
                                                 m_log, QStringLiteral("Cr%1 ").arg(++made));
                                         }},
        kvt::shell::TabExtensions<reports>{kvt::dayclose::reportsTab(),
                                           kvt::receipts::reportsTab()});
    // Made after the screen because it holds a reference to it.
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_messages);
    // Shown so that the exit and escape tests start from a visible screen and the layout checks
    // see real geometry.
    m_screen->show();
}

void TestReports::cleanup()
{
    // The recorder's leftover text becomes the failure message, so a missed or surplus box names
    // itself.
    QVERIFY2(m_messages.unanswered().isEmpty(), qPrintable(m_messages.unanswered()));
    // Driver first, since it still refers to *m_screen.
    m_driver.reset();
    m_screen.reset();
}

void TestReports::plainLaunches_data()
{
    // The button's object name, its exact caption with the & mnemonic and any trailing space, the
    // report file expected after the report folder, and the title the engine is given.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");

    QTest::newRow("dues") << "Command7"
                          << "All Customers  &Dues"
                          << "Customer Dues.rpt"
                          << "All Customers Dues Report";
    QTest::newRow("with dues") << "Command2"
                               << "Only Customer &With Dues"
                               << "Customer With Dues.rpt"
                               << "Only Customers With Dues Report";
    QTest::newRow("stock") << "Command9"
                           << "Stock &Clothes"
                           << "Stock Clothes.rpt"
                           << "Stock Clothes Report";
    QTest::newRow("alert") << "Command10"
                           << "Stock &Alert"
                           << "Stock Alert.rpt"
                           << "Stock Alert Report [Stock Of Items That Quantity <=10]";
    QTest::newRow("selling") << "Command3"
                             << "&Total Selling "
                             << "Total Selling.rpt"
                             << "Total Selling Report";
    QTest::newRow("profit") << "Command8"
                            << "T&otal Profit "
                            << "Total Profit.rpt"
                            << "Total Profit Report";
    QTest::newRow("income") << "Command11"
                            << "Others &Income"
                            << "Others Income.rpt"
                            << "Other Income Statement Report";
}

void TestReports::plainLaunches()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, file);
    QFETCH(QString, title);

    // A number is typed first to show that these reports take no selection from it and still clear
    // the box.
    auto* text1 = m_driver->box(QStringLiteral("Text1"));
    QTest::keyClicks(text1, QStringLiteral("00000012"));
    auto* found = m_driver->button(button);
    QVERIFY(found);
    // The caption is compared exactly, trailing spaces and mnemonic included.
    QCOMPARE(found->text(), caption);
    QTest::mouseClick(found, Qt::LeftButton);

    // Every plain launch empties Text1.
    QCOMPARE(text1->text(), QString());
    // All plain reports run on Cr1 with these six calls in this order; unlike the statements they
    // set no data source, date formula or zoom.
    QCOMPARE(m_log,
             (QStringList{"Cr1 file /opt/kvt/Reports/" + file,
                          "Cr1 state 2",
                          "Cr1 title " + title,
                          "Cr1 connect ;Pwd=s3cret",
                          "Cr1 prepare",
                          "Cr1 action 1"}));
}

void TestReports::statements_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");

    // The formula for the range statements() sets, written year,month,day without zero padding.
    const QString jan = QStringLiteral("{Selling.Dated} in Date(2008,1,5) to Date(2008,1,31)");
    // Each statement button reads its own pair of pickers and its own engine: Cr3 here, Cr2 for
    // the profit statement, and Cr5 for the two in the loop.
    QTest::newRow("selling") << "Command4"
                             << "dtfrom"
                             << "dtto"
                             << QStringList{"Cr3 data 0 /srv/shop/kvt.sqlite",
                                            "Cr3 file /opt/kvt/Reports/Selling Statement.rpt",
                                            "Cr3 replace " + jan,
                                            "Cr3 state 2",
                                            "Cr3 title Selling Statement Report",
                                            "Cr3 connect ;Pwd=s3cret",
                                            "Cr3 prepare",
                                            "Cr3 action 1",
                                            "Cr3 zoom 100"};
    QTest::newRow("profit") << "Command1"
                            << "dtfrom1"
                            << "dtto2"
                            << QStringList{"Cr2 data 0 /srv/shop/kvt.sqlite",
                                           "Cr2 file /opt/kvt/Reports/Statement Profit Selling.rpt",
                                           "Cr2 replace " + jan,
                                           "Cr2 state 2",
                                           "Cr2 title Statement Profit Selling",
                                           "Cr2 connect ;Pwd=s3cret",
                                           "Cr2 prepare",
                                           "Cr2 action 1",
                                           "Cr2 zoom 100"};
    // Sales by seller and returns share the third pair of pickers and engine Cr5 and differ only
    // in file and title, so one loop builds both rows, each named by its file.
    for (const auto& [button, file, title] :
         {std::tuple{"Command13", "Sales By Seller.rpt", "Sales By Seller Report"},
          std::tuple{"Command14", "Returns.rpt", "Returns Report"}})
        QTest::newRow(file) << button << "dtfrom3"
                            << "dtto3"
                            << QStringList{"Cr5 data 0 /srv/shop/kvt.sqlite",
                                           QStringLiteral("Cr5 file /opt/kvt/Reports/") + file,
                                           "Cr5 replace " + jan,
                                           "Cr5 state 2",
                                           QStringLiteral("Cr5 title ") + title,
                                           "Cr5 connect ;Pwd=s3cret",
                                           "Cr5 prepare",
                                           "Cr5 action 1",
                                           "Cr5 zoom 100"};
}

void TestReports::statements()
{
    QFETCH(QString, button);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);

    // Every picker opens on today, written in the desktop's order of day, month and year with
    // the year in full; a launch at once covers today alone.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy,M,d"));
    // All six pickers of the statement buttons are checked, whichever row is running.
    for (const char* name : {"dtfrom", "dtto", "dtfrom1", "dtto2", "dtfrom3", "dtto3"}) {
        const auto* picker = m_driver->picker(QLatin1String(name));
        QCOMPARE(picker->date(), QDate::currentDate());
        QCOMPARE(picker->text(), QDate::currentDate().toString(kvt::environment::dayFormat()));
    }
    // Launched with the pickers untouched, both ends of the formula must be today in yyyy,M,d
    // form; the joined log is searched because the exact entries are compared in the second
    // launch.
    m_driver->click(button);
    QVERIFY2(m_log.join('\n').contains(
                 QStringLiteral("{Selling.Dated} in Date(%1) to Date(%1)").arg(today)),
             qPrintable(m_log.join('\n')));

    // Emptied so the second launch is compared on its own against the row's full expected log.
    m_log.clear();
    auto* text1 = m_driver->box(QStringLiteral("Text1"));
    // A typed number must not reach a statement, and the launch must clear it as the plain reports
    // do.
    QTest::keyClicks(text1, QStringLiteral("12"));
    m_driver->picker(from)->setDate(QDate(2008, 1, 5));
    m_driver->picker(to)->setDate(QDate(2008, 1, 31));
    // This row's button now reads the row's own pickers, so setting any other pair would leave the
    // formula on today.
    m_driver->click(button);
    QCOMPARE(m_log, expected);
    QCOMPARE(text1->text(), QString());
}

void TestReports::invoice()
{
    auto* text1 = m_driver->box(QStringLiteral("Text1"));
    // Eight characters at most, the length of an invoice number such as 00000012.
    QCOMPARE(text1->maxLength(), 8);
    // Letters, a point and a quote are kept out; the digits stay as typed, not padded.
    QTest::keyClicks(text1, QStringLiteral("0a0.0'00012"));
    QCOMPARE(text1->text(), QStringLiteral("00000012"));
    // The invoice launch differs from the others: a selection formula with the number in quotes,
    // the connection made before the title, and a title that starts with a space.
    const QStringList launch{"Cr4 file /opt/kvt/Reports/Invoice.rpt",
                             "Cr4 selection {selling.invoice}='00000012'",
                             "Cr4 state 2",
                             "Cr4 connect ;Pwd=s3cret",
                             "Cr4 title  Selling Invoice",
                             "Cr4 prepare",
                             "Cr4 action 1"};
    // Command12 launches the invoice on engine Cr4.
    m_driver->click(QStringLiteral("Command12"));
    QCOMPARE(m_log, launch);
    // Unlike every other launch, the invoice leaves its number in Text1.
    QCOMPARE(text1->text(), QStringLiteral("00000012"));

    m_log.clear();
    // Return inside the box launches as well, and the number goes into the formula as typed, "1",
    // not padded to eight digits.
    text1->clear();
    QTest::keyClicks(text1, QStringLiteral("1"));
    QTest::keyClick(text1, Qt::Key_Return);
    QCOMPARE(m_log.value(1), QStringLiteral("Cr4 selection {selling.invoice}='1'"));
    // The same seven calls as the button launch, so only the selection differs.
    QCOMPARE(m_log.size(), launch.size());
    QCOMPARE(text1->text(), QStringLiteral("1"));
}

void TestReports::emptyInvoiceNumber()
{
    auto* text1 = m_driver->box(QStringLiteral("Text1"));
    // The window is made active so that focus is real and the last check on focusWidget has
    // meaning.
    QApplication::setActiveWindow(m_screen.get());
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    const RecordedBox box{QStringLiteral("Please Enter Invoice Number..!"),
                          kvt::dialogs::Icon::Exclamation};
    // With Text1 empty, each attempt must raise this box once: first the button, then keypad Enter
    // inside the box, hence two expectations.
    m_messages.expect(box);
    m_driver->click(QStringLiteral("Command12"));
    m_messages.expect(box);
    QTest::keyClick(text1, Qt::Key_Enter);
    // Neither attempt reaches an engine.
    QCOMPARE(m_log, QStringList{});
    // After the box, focus is back in Text1.
    QCOMPARE(QApplication::focusWidget(), text1);
}

void TestReports::exitCloses()
{
    auto* exit = m_driver->button(QStringLiteral("Command6"));
    // The caption is compared exactly, trailing space included.
    QCOMPARE(exit->text(), QStringLiteral("&Exit "));
    QTest::mouseClick(exit, Qt::LeftButton);
    QVERIFY(!m_screen->isVisible());
}

void TestReports::escapeLeavesFromEveryTab_data()
{
    QTest::addColumn<QString>("tab");
    // Rows are named by tab caption; the test finds each tab by its text, so a renamed or missing
    // tab fails with that name.
    for (const char* tab : {"Print And Print Preview", "Sizes", "Day Close", "Receipts"})
        QTest::newRow(tab) << QString::fromLatin1(tab);
}

// From a control of the tab in front, reached with the keyboard, as the keeper would.
void TestReports::escapeLeavesFromEveryTab()
{
    QFETCH(QString, tab);
    QApplication::setActiveWindow(m_screen.get());
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    auto* strip = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    int index = 0;
    // Linear search by caption; index equals count when no tab matches.
    while (index < strip->count() && strip->tabText(index) != tab)
        ++index;
    QVERIFY2(index < strip->count(), qPrintable(tab));
    m_driver->showTab(index);
    // True once keyboard focus sits inside the page of the tab in front, not on the tab bar or
    // elsewhere on the screen.
    const auto onTheTab = [strip] {
        return QApplication::focusWidget()
               && strip->currentWidget()->isAncestorOf(QApplication::focusWidget());
    };
    // Tab is pressed at most 20 times, so if focus never reaches the page the loop ends and the
    // check after it fails instead of looping forever; before anything has focus, the key goes to
    // the screen itself.
    for (int step = 0; step < 20 && !onTheTab(); ++step)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_screen.get(),
                        Qt::Key_Tab);
    QVERIFY(onTheTab());
    QWidget* focus = QApplication::focusWidget();
    // Escape is sent from the focused control, not from the screen.
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(!m_screen->isVisible());
    // Leaving must not launch any report.
    QCOMPARE(m_log, QStringList{});
}

void TestReports::enterOnAFocusedButtonPressesIt()
{
    QApplication::setActiveWindow(m_screen.get());
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    const QList<QPushButton*> buttons = m_screen->findChildren<QPushButton*>();
    // The first visible, enabled button that is neither Exit nor Command12; Command12 with an
    // empty Text1 raises the box seen in emptyInvoiceNumber instead of launching.
    auto* report = *std::find_if(buttons.begin(), buttons.end(), [](QPushButton* button) {
        return button->isVisible() && button->isEnabled() && button->objectName() != u"Command6"
               && button->objectName() != u"Command12";
    });
    // Focus is given with the reason a Tab key press would give.
    report->setFocus(Qt::TabFocusReason);
    QTest::keyClick(report, Qt::Key_Return);
    // Any engine's "action 1" shows a launch, whichever engine the chosen button uses; the message
    // names the button and the log.
    QVERIFY2(std::any_of(m_log.begin(),
                         m_log.end(),
                         [](const QString& entry) { return entry.endsWith(u"action 1"); }),
             qPrintable(report->objectName() + u' ' + m_log.join(u'|')));

    auto* exit = m_driver->button(QStringLiteral("Command6"));
    exit->setFocus(Qt::TabFocusReason);
    // Keypad Enter carries KeypadModifier and must press the focused Exit just as Return would.
    QTest::keyClick(exit, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!m_screen->isVisible());
}

// At the screen's own font a caption wider than its button loses its ends; buttons side by side
// keep apart; every control and group lies whole inside what holds it, the groups apart from
// each other and from the rows of buttons; the tab's style leaves the heading its own colour.
void TestReports::buttonsAndHeading()
{
    // Every button of every tab, for the font and spacing checks below.
    const QList<QPushButton*> buttons = m_screen->findChildren<QPushButton*>();
    // The first tab's page, found as the parent of Exit.
    const QWidget* page = m_driver->button(QStringLiteral("Command6"))->parentWidget();
    // The twelve reports and Exit; the other tabs have buttons of their own.
    QCOMPARE(page->findChildren<QPushButton*>().size(), 13);
    QList<const QWidget*> onThePage;
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        onThePage.append(child);
    QCOMPARE(onThePage.size(), 4 + 8); // the groups, and the two rows of buttons
    // The page's direct children plus each one's direct children; geometry is in parent
    // coordinates, so each must lie inside its parent's rect() from 0,0.
    QList<const QWidget*> placed = onThePage;
    for (const QWidget* group : onThePage)
        for (const QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            placed.append(control);
    for (const QWidget* control : placed)
        QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                 qPrintable(QStringLiteral("%1 \"%2\" reaches out of %3")
                                .arg(control->objectName(),
                                     control->property("text").toString(),
                                     control->parentWidget()->objectName())));
    // Overlap is checked only between the page's direct children; controls inside a group are held
    // by the fit check above.
    for (const QWidget* one : onThePage)
        for (const QWidget* other : onThePage)
            if (one != other)
                QVERIFY2(!one->geometry().intersects(other->geometry()),
                         qPrintable(one->objectName() + " overlaps " + other->objectName()));
    for (const QPushButton* button : buttons) {
        // Every button, on every tab, uses the screen's own font of Arial at 9.75 points.
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        QCOMPARE(button->font().pointSizeF(), 9.75);
        // sizeHint's width is what the caption needs in that font; a narrower button would cut the
        // caption's ends.
        QVERIFY2(button->sizeHint().width() <= button->width(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 wide, needs %4")
                                .arg(button->objectName(), button->text())
                                .arg(button->width())
                                .arg(button->sizeHint().width())));
        for (const QPushButton* other : buttons)
            if (other != button && other->parentWidget() == button->parentWidget())
                QVERIFY2(!button->geometry().adjusted(0, 0, 1, 0).intersects(other->geometry()),
                         qPrintable(button->objectName() + " touches " + other->objectName()));
    }
    const auto* heading = m_screen->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(heading);
    // The heading's text colour must be this exact RGB even with the tab's style sheet applied.
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(16, 78, 118));
}

// The first tab's captions keep the green given them; the tabs added since read well.
void TestReports::everyTabReadsWell()
{
    auto* strip = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    // Starts at 1, leaving the first tab out of the readability check.
    for (int tab = 1; tab < strip->count(); ++tab) {
        // Each tab is brought to the front before its page is checked.
        m_driver->showTab(tab);
        const QStringList poor = poorlyReadable(*strip->currentWidget());
        QVERIFY2(poor.isEmpty(), qPrintable(strip->tabText(tab) + u'\n' + poor.join(u'\n')));
    }
    // Every tab's captions stand whole, the first's too.
    for (int tab = 0; tab < strip->count(); ++tab) {
        m_driver->showTab(tab);
        // Unlike the readability check, this loop covers every tab, the first included.
        const QStringList cut = cutCaptions(*strip->currentWidget());
        QVERIFY2(cut.isEmpty(), qPrintable(strip->tabText(tab) + u'\n' + cut.join(u'\n')));
    }
}

// Run once for each of a few desktop locales (KVT_TEST_LOCALE), some writing the month's name.
void TestReports::everyPickerShowsTheWholeDay()
{
    // Defaults to C when the variable is unset.
    const QString locale = qEnvironmentVariable("KVT_TEST_LOCALE", QStringLiteral("C"));
    // Fails unless the process really runs in the locale that was asked for, so a run can't pass
    // in the wrong locale.
    QCOMPARE(QLocale::system().name(), QLocale(locale).name());
    auto* strip = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    int pickers = 0;
    for (int tab = 0; tab < strip->count(); ++tab) {
        m_driver->showTab(tab);
        // Each tab is brought to the front before its pickers are checked.
        const QStringList cut = cutDays(*strip->currentWidget());
        QVERIFY2(cut.isEmpty(), qPrintable(strip->tabText(tab) + u'\n' + cut.join(u'\n')));
        pickers += strip->currentWidget()->findChildren<QDateEdit*>().size();
    }
    // The total over all tabs pins how many pickers the cut-day check covered, so an added or lost
    // picker shows up here.
    QCOMPARE(pickers, 10);
}

// Creates the QApplication the widget tests need and runs every private slot in order.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
