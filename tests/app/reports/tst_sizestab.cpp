/*
 * Drives the reports screen's Sizes tab through a ScreenDriver, with a RecordingEngine as the
 * report engine, so each report a button opens is checked as the list of calls made on its engine.
 * Every test gets a fresh screen from init, built with the tabs that the day-close and receipts
 * features add. cleanup fails the test if any expected message went unanswered. The engine factory
 * numbers each engine it makes, so the log shows which engine did the work.
 */
#include "dayclose/dayclosetab.h"
#include "receipts/receiptstab.h"
#include "reports/reports.h"

#include "messagerecorder.h"
#include "recordingengine.h"
#include "screendriver.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using kvt::reports::reports;

// The reports screen's tab of the size reports.
class TestSizesTab final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonsOpenTheReports();
    void acceleratorsApart();
    void tabReachesEveryButtonOfEachTab_data();
    void tabReachesEveryButtonOfEachTab();

private:
    MessageRecorder m_messages;
    QStringList m_log;
    std::unique_ptr<reports> m_screen;
    std::unique_ptr<ScreenDriver> m_driver;
};

void TestSizesTab::init()
{
    m_log.clear();
    m_messages.reset();
    // Captured by value into the mutable lambda, so each call of the factory raises its own count
    // and prefixes that engine's log lines with it; the first engine made writes "Cr1 ".
    int made = 0;
    m_screen = std::make_unique<reports>(
        m_messages,
        kvt::reports::ReportsEnvironment{QStringLiteral("/opt/kvt/Reports/"),
                                         QStringLiteral("/srv/shop/kvt.sqlite"),
                                         QStringLiteral("s3cret"),
                                         {},
                                         {},
                                         [this, made]() mutable {
                                             return std::make_unique<RecordingEngine>(
                                                 m_log, QStringLiteral("Cr%1 ").arg(++made));
                                         }},
        // The screen as the program opens it, with the tabs other features add.
        kvt::shell::TabExtensions<reports>{kvt::dayclose::reportsTab(),
                                           kvt::receipts::reportsTab()});
    m_driver = std::make_unique<ScreenDriver>(*m_screen, m_messages);
    m_screen->show();
}

void TestSizesTab::cleanup()
{
    QVERIFY2(m_messages.unanswered().isEmpty(), qPrintable(m_messages.unanswered()));
    // The driver goes before the screen it was built over.
    m_driver.reset();
    m_screen.reset();
}

// The stock report as it stands, the sales over the tab's own days; the other tab's days play
// no part.
void TestSizesTab::buttonsOpenTheReports()
{
    // The tab widget is found by its object name, here and in the tab walk below.
    auto* tabs = m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Sizes"));
    m_driver->showTab(1);
    // Both of the tab's own pickers open on today.
    for (const char* name : {"dtfromsize", "dttosize"})
        QCOMPARE(m_driver->picker(QLatin1String(name))->date(), QDate::currentDate());
    m_driver->click(QStringLiteral("cmdStockBySize"));
    // The stock report gets an empty replace line, so it takes none of the tab's days. The "Cr6"
    // prefix pins which engine, by the factory's count, did the work.
    QCOMPARE(m_log,
             (QStringList{"Cr6 data 0 /srv/shop/kvt.sqlite",
                          "Cr6 file /opt/kvt/Reports/Stock By Size.rpt",
                          "Cr6 replace ",
                          "Cr6 state 2",
                          "Cr6 title Stock By Size Report",
                          "Cr6 connect ;Pwd=s3cret",
                          "Cr6 prepare",
                          "Cr6 action 1"}));

    m_log.clear();
    // The other tab's start picker is moved far off; the expected filter is built only from the
    // two size pickers, so reading the wrong picker would show.
    m_driver->picker(QStringLiteral("dtfrom"))->setDate(QDate(2008, 1, 1));
    m_driver->picker(QStringLiteral("dtfromsize"))->setDate(QDate(2026, 3, 1));
    m_driver->picker(QStringLiteral("dttosize"))->setDate(QDate(2026, 3, 31));
    m_driver->click(QStringLiteral("cmdSalesBySize"));
    QCOMPARE(m_log,
             (QStringList{"Cr6 data 0 /srv/shop/kvt.sqlite",
                          "Cr6 file /opt/kvt/Reports/Sales By Size.rpt",
                          "Cr6 replace {Selling.Dated} in Date(2026,3,1) to Date(2026,3,31)",
                          "Cr6 state 2",
                          "Cr6 title Sales By Size Report",
                          "Cr6 connect ;Pwd=s3cret",
                          "Cr6 prepare",
                          "Cr6 action 1"}));
}

// Every button of the screen, on either tab, has a letter of its own.
void TestSizesTab::acceleratorsApart()
{
    QStringList letters;
    // findChildren also reaches the buttons of tabs not shown, so letters must differ across the
    // whole screen, not just within one tab.
    for (const QPushButton* button : m_screen->findChildren<QPushButton*>()) {
        const qsizetype amp = button->text().indexOf(u'&');
        QVERIFY2(amp >= 0, qPrintable(button->text()));
        // The letter after the first '&', lower-cased, so "&Stock" and "&sales" clash on "s".
        const QString letter = button->text().mid(amp + 1, 1).toLower();
        QVERIFY2(!letters.contains(letter), qPrintable(button->text()));
        letters.append(letter);
    }
}

void TestSizesTab::tabReachesEveryButtonOfEachTab_data()
{
    QTest::addColumn<int>("tab");
    // The count must match the screen's tabs, the extension tabs included; a tab added to the
    // screen needs it raised.
    for (int tab = 0; tab < 4; ++tab)
        QTest::addRow("tab %d", tab) << tab;
}

// On each of the screen's tabs, Tab and Shift+Tab go round from the tab strip through every
// button shown.
void TestSizesTab::tabReachesEveryButtonOfEachTab()
{
    QFETCH(int, tab);
    m_driver->show();
    m_driver->showTab(tab);
    // The walk starts from the tab strip, so the strip is given the focus first.
    m_screen->findChild<QTabWidget*>(QStringLiteral("XTab1"))->tabBar()->setFocus();
    m_driver->checkTabWalk();
}

QTEST_MAIN(TestSizesTab)
#include "tst_sizestab.moc"
