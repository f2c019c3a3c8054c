/*
 * Checks the about window through its public hooks: the title that scrolls by losing leading
 * blanks, the way back to the menu, the clickable mail and web labels, the contacts read from
 * settings and the rising credit text. Each test gets a fresh window whose URL opener only records
 * what it is asked to open, so clicks can be checked without starting a mail program or browser.
 * Timer slots are called directly, so every tick can be counted.
 */
#include "environment/settings.h"
#include "environment/twips.h"
#include "shell/about.h"
#include "shell/menureturn.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace kvt::shell;

class TestAbout final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadStartsTheTitleAndRemovesTheCloseBox();
    void enterPressesExitAndBringsBackTheMenu();
    void mailLinkCarriesTheSubjectAndOnlyTheAddress();
    void webLinkOpensOnlyWebAddresses_data();
    void webLinkOpensOnlyWebAddresses();
    void contactsAreSettingsWithReservedDefaults();
    void creditTextRisesAndWrapsFromMinus1105To1685();

private:
    // Builds a window whose opener appends each URL to m_opened and reports success. Tests that
    // need other contacts build their own window with it, and that window records into the same
    // list.
    std::unique_ptr<About> makeAbout(const AboutContacts& contacts);

    // URLs handed to any opener, in click order. Only init clears the list, so a second window's
    // clicks are added after the first window's.
    QList<QUrl> m_opened;
    std::unique_ptr<About> m_about;
};

std::unique_ptr<About> TestAbout::makeAbout(const AboutContacts& contacts)
{
    return std::make_unique<About>(AboutEnvironment{contacts, QString(), [this](const QUrl& url) {
                                                        m_opened << url;
                                                        return true;
                                                    }});
}

void TestAbout::init()
{
    // Clearing first keeps counts from carrying over between test functions and data rows.
    m_opened.clear();
    m_about = makeAbout({QStringLiteral("shop@example.org"),
                         QStringLiteral("555-0100"),
                         QStringLiteral("https://www.example.org/")});
}

void TestAbout::cleanup()
{
    // Destroys the window before the next init builds another one.
    m_about.reset();
}

void TestAbout::loadStartsTheTitleAndRemovesTheCloseBox()
{
    // The title starts behind 80 blanks.
    QCOMPARE(m_about->windowTitle(), QString(80, u' ') + QStringLiteral("About The Designer"));
    QVERIFY(!m_about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!m_about->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(m_about->size(), QSize(408, 194));
    // One tick of the title timer drops exactly one leading blank, from 80 to 79.
    m_about->Scrolling_Timer();
    QCOMPARE(m_about->windowTitle(), QString(79, u' ') + QStringLiteral("About The Designer"));
}

void TestAbout::enterPressesExitAndBringsBackTheMenu()
{
    QWidget menu;
    menu.show();
    // Opening from the menu hides the menu while the window is shown. With ByExitButtons, Escape
    // leaves both as they are, and Return brings the menu back.
    openFromMenu(menu, *m_about, MenuReturn::ByExitButtons);
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QVERIFY(!menu.isVisible());

    QTest::keyClick(m_about.get(), Qt::Key_Escape); // not a way out: the menu would stay hidden
    QVERIFY(m_about->isVisible());

    // Return triggers the exit, which hides the window and shows the menu again.
    QTest::keyClick(m_about.get(), Qt::Key_Return);
    QVERIFY(!m_about->isVisible());
    QVERIFY(menu.isVisible());
}

void TestAbout::mailLinkCarriesTheSubjectAndOnlyTheAddress()
{
    auto* label11 = m_about->findChild<QLabel*>(QStringLiteral("Label11"));
    QCOMPARE(label11->text(), QStringLiteral("shop@example.org"));
    QCOMPARE(label11->toolTip(), QStringLiteral("For Comments and Problems Please Contact me !"));
    // A click on the mail label hands exactly one mailto URL to the opener.
    QTest::mouseClick(label11, Qt::LeftButton);
    QCOMPARE(m_opened.size(), 1);
    const QUrl mail = m_opened.first();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), QStringLiteral("shop@example.org"));
    QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("KVT [Velmora 2.0"));

    // An address that tries to add to the message stays an address.
    const auto other = makeAbout({QStringLiteral("a@example.org?cc=b@example.org&body=x"), {}, {}});
    // The click slot is called directly. The query characters stay inside the path, so the URL
    // still carries only its subject item.
    other->Label11_Click();
    const QUrl crafted = m_opened.last();
    QCOMPARE(crafted.path(QUrl::FullyDecoded),
             QStringLiteral("a@example.org?cc=b@example.org&body=x"));
    QCOMPARE(QUrlQuery(crafted).queryItems().size(), 1);
}

void TestAbout::webLinkOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("website");
    QTest::addColumn<QUrl>("opened");

    QTest::newRow("https") << "https://www.example.org/" << QUrl("https://www.example.org/");
    // A bare host name is opened with http added in front of it.
    QTest::newRow("bare host") << "www.example.org" << QUrl("http://www.example.org");
    // A file URL or a local program path opens nothing, and the opener list stays empty.
    QTest::newRow("a file") << "file:///etc/passwd" << QUrl();
    QTest::newRow("a program") << "/usr/bin/xterm" << QUrl();
}

void TestAbout::webLinkOpensOnlyWebAddresses()
{
    QFETCH(QString, website);
    QFETCH(QUrl, opened);
    const auto about = makeAbout({{}, {}, website});
    QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label6")), Qt::LeftButton);
    // An empty expected URL stands for no call at all.
    QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{opened});
}

void TestAbout::contactsAreSettingsWithReservedDefaults()
{
    QTemporaryDir folder;
    // Settings live in a file inside an empty temporary folder, so the first read finds no stored
    // contacts.
    kvt::environment::Settings settings(folder.filePath(QStringLiteral("KVT.conf")));
    // With nothing stored, the defaults fall on reserved example domains and still give a phone
    // number.
    const AboutContacts defaults = AboutContacts::fromSettings(settings);
    QVERIFY(defaults.email.endsWith(QStringLiteral("@example.org")));
    QVERIFY(QUrl(defaults.website).host().endsWith(QStringLiteral("example.org")));
    QVERIFY(!defaults.phone.isEmpty());

    // Each stored value replaces its own default.
    settings.setValue(keys::kAboutEMail, QStringLiteral("info@reseller.example"));
    settings.setValue(keys::kAboutPhone, QStringLiteral("0123 456"));
    settings.setValue(keys::kAboutWebsite, QStringLiteral("https://reseller.example/"));
    const AboutContacts own = AboutContacts::fromSettings(settings);
    QCOMPARE(own.email, QStringLiteral("info@reseller.example"));
    QCOMPARE(own.phone, QStringLiteral("0123 456"));
    QCOMPARE(own.website, QStringLiteral("https://reseller.example/"));
    const auto about = makeAbout(own);
    // Label4 shows the phone number and Label6 the website.
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label4"))->text(), own.phone);
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label6"))->text(), own.website);
}

void TestAbout::creditTextRisesAndWrapsFromMinus1105To1685()
{
    auto* l1 = m_about->findChild<QLabel*>(QStringLiteral("L1"));
    // The credit label's logical top starts at 120, and each Scroll_Timer tick lifts it by 15, to
    // 105.
    QCOMPARE(m_about->L1Top(), 120);
    m_about->Scroll_Timer();
    QCOMPARE(m_about->L1Top(), 105);
    // The widget's pixel y follows the logical top through px.
    QCOMPARE(l1->y(), kvt::environment::px(105));

    // The first pass from 120 goes down to -1110, then the text re-enters from below.
    for (int tick = 1; tick < 82; ++tick)
        m_about->Scroll_Timer();
    // That makes 82 ticks in all: 120 - 82 × 15 = -1110.
    QCOMPARE(m_about->L1Top(), -1110);
    m_about->Scroll_Timer();
    // The next tick does not go on to -1125; it puts the text back at 1685.
    QCOMPARE(m_about->L1Top(), 1685);

    // From then on a cycle is 187 ticks and passes through -1105.
    for (int tick = 0; tick < 186; ++tick)
        m_about->Scroll_Timer();
    // 186 ticks from 1685 give 1685 - 2790 = -1105. One tick earlier, at -1090, the text still
    // moved on, so -1105 is the last position of a cycle.
    QCOMPARE(m_about->L1Top(), -1105);
    m_about->Scroll_Timer();
    QCOMPARE(m_about->L1Top(), 1685);
    // After the wrap, the pixel position follows the new top as well.
    QCOMPARE(l1->y(), kvt::environment::px(1685));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
