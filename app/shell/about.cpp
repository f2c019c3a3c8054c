/*
 * Shows the About dialog: a sunken panel where the credit text scrolls upward, the contact e-mail,
 * phone and website, and an Exit button. The constructor loads the background picture, then builds
 * the panel, the contacts and the timers in that order, and finally passes loading to m_base,
 * which also scrolls the title. The scroll timer moves the credit label up a step every 100 ms and
 * starts it again below the panel. Clicks on the e-mail and the website open them through the
 * environment's openUrl hook.
 */
#include "shell/about.h"

#include "environment/settings.h"
#include "environment/twips.h"
#include "shell/artwork.h"
#include "shell/clickablelabel.h"
#include "shell/colours.h"
#include "shell/hoverhighlight.h"
#include "shell/menureturn.h"
#include "shell/screenbase.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <initializer_list>
#include <utility>

namespace kvt::shell {

namespace {

const QColor kBackground(192, 192, 255);
const QColor kDesignedGreen(128, 255, 128);
const QColor& kLinkRest = colours::kGreen;
const QColor& kLinkHighlight = colours::kBrightGreen;

// Addresses reserved for documentation and fiction, until the shop or its reseller sets its own.
const QString kDefaultEMail = QStringLiteral("support@example.org");
const QString kDefaultPhone = QStringLiteral("+1 202-555-0100, +1 202-555-0199");
const QString kDefaultWebsite = QStringLiteral("https://www.example.org/");

const QString kCreditText = QStringLiteral("KVT \u2014 Velmora 2.0\n"
                                           "Shop keeping for a small clothing shop:\n"
                                           "stock, sales and invoices, customers and dues,\n"
                                           "reports, backup and the year-end clear-out.\n"
                                           "\n"
                                           "Made with C++ and Qt.\n"
                                           "Thank you for using it!");

// The credit text starts again from below the panel once it has risen this far.
constexpr int kL1Left = 120;
// Positions are in twips. Rising from 1700 to -1100 is 2800 twips, which at 15 twips a tick takes
// 187 ticks, about 18.7 seconds a pass at 100 ms.
constexpr int kL1Gone = -1100;
constexpr int kL1Restart = 1700;
constexpr int kL1Step = 15;

QFont boldFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// A template, so that the same styling serves both the plain labels and the clickable ones.
template<typename Label>
Label* makeContactLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font)
{
    auto* label = makeLabel<Label>(parent, name, text);
    label->setFont(font);
    HoverHighlight::setTextColour(*label, kDesignedGreen);
    return label;
}

} // namespace

// Each contact falls back to its own default when its key is not stored.
AboutContacts AboutContacts::fromSettings(const environment::Settings& settings)
{
    return {settings.value(keys::kAboutEMail, kDefaultEMail).toString(),
            settings.value(keys::kAboutPhone, kDefaultPhone).toString(),
            settings.value(keys::kAboutWebsite, kDefaultWebsite).toString()};
}

About::About(AboutEnvironment environment, QWidget* parent)
    : ButtonsOnlyDialog(parent)
    , m_environment(std::move(environment))
    , m_base(*this,
             {.name = QStringLiteral("About"),
              .width = 6120,
              .height = 2910,
              .top = 600,
              .title = kTitle,
              .titleWidth = kTitleWidth,
              .minimise = MinimiseBox::Without})
{
    // The picture is sized to the dialog and drawn in paintEvent, under the child widgets.
    m_background = picture(m_environment.installationFolder, QStringLiteral("about.svg"), size());

    createPanel();
    createContacts();
    createTimers();
    Form_Load();
}

About::~About() = default;

void About::createPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("P(1)"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette dark = m_panel->palette();
    dark.setColor(QPalette::Window, dark.color(QPalette::Shadow)); // the window-frame colour
    m_panel->setPalette(dark);
    m_panel->setAutoFillBackground(true);
    place(*m_panel, 210, 120, 5715, 1695);

    m_l1 = new QLabel(kCreditText, m_panel);
    m_l1->setObjectName(QStringLiteral("L1"));
    m_l1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_l1->setFont(QFont(QStringLiteral("Arial"), 9));
    HoverHighlight::setTextColour(*m_l1, Qt::white);
    // The label starts at the current value of m_l1Top. Scroll_Timer later moves it by that same
    // member.
    place(*m_l1, kL1Left, m_l1Top, 5415, 1575);
}

void About::createContacts()
{
    const QFont font = boldFont(QStringLiteral("Arial"), 9);
    const AboutContacts& contacts = m_environment.contacts;

    place(*makeContactLabel<QLabel>(this,
                                    QStringLiteral("Label1"),
                                    QStringLiteral("E-Mail         :"),
                                    font),
          240,
          1920,
          1080,
          255);
    m_label11 = makeContactLabel<ClickableLabel>(this,
                                                 QStringLiteral("Label11"),
                                                 contacts.email,
                                                 boldFont(QStringLiteral("MS Sans Serif"), 8.25));
    // Only the e-mail label gets the link pointer. The website label is clickable without it.
    m_label11->setCursor(linkPointer(m_environment.installationFolder));
    m_label11->setToolTip(QStringLiteral("For Comments and Problems Please Contact me !"));
    place(*m_label11, 1320, 1920, 2040, 255);
    connect(m_label11, &ClickableLabel::clicked, this, &About::Label11_Click);

    place(*makeContactLabel<QLabel>(this,
                                    QStringLiteral("Label3"),
                                    QStringLiteral("Phone        :"),
                                    font),
          240,
          2220,
          1665,
          195);
    m_label4 = makeContactLabel<QLabel>(this, QStringLiteral("Label4"), contacts.phone, font);
    place(*m_label4, 1440, 2220, 3645, 255);

    place(*makeContactLabel<QLabel>(this,
                                    QStringLiteral("Label5"),
                                    QStringLiteral("Website    :"),
                                    font),
          240,
          2520,
          1695,
          255);
    m_label6 = makeContactLabel<ClickableLabel>(this,
                                                QStringLiteral("Label6"),
                                                contacts.website,
                                                font);
    place(*m_label6, 1440, 2520, 2775, 255);
    connect(m_label6, &ClickableLabel::clicked, this, &About::Label6_Click);

    m_command1 = new QPushButton(QStringLiteral("&Exit"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setDefault(true);
    place(*m_command1, 5040, 2400, 975, 375);
    connect(m_command1, &QPushButton::clicked, this, &About::Command1_Click);

    m_hover = new HoverHighlight(*this);
    // The phone label is highlighted on hover like the two links, though no click is connected to
    // it.
    for (QLabel* label : std::initializer_list<QLabel*>{m_label11, m_label6, m_label4})
        m_hover->add(*label, kLinkRest, kLinkHighlight);
}

void About::createTimers()
{
    m_scroll = new QTimer(this);
    m_scroll->setObjectName(QStringLiteral("Scroll"));
    m_scroll->setInterval(100);
    connect(m_scroll, &QTimer::timeout, this, &About::Scroll_Timer);
    m_scroll->start();

    // The title's scroll timer belongs to m_base. Only its tick is handled here.
    connect(m_base.scrolling(), &QTimer::timeout, this, &About::Scrolling_Timer);
}

void About::Form_Load()
{
    m_base.load();
}

void About::Tengah()
{
    m_base.Tengah();
}

void About::Label11_Click()
{
    // The address is set as the path, so nothing in it can add to the query.
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(m_environment.contacts.email);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), kMailSubject);
    mail.setQuery(query);
    m_environment.openUrl(mail); // a failure stays silent
}

void About::Label6_Click()
{
    // Only a web address: the setting must not make the link open a file or a program.
    const QUrl site = QUrl::fromUserInput(m_environment.contacts.website);
    if (site.scheme() == QStringLiteral("http") || site.scheme() == QStringLiteral("https"))
        m_environment.openUrl(site);
}

void About::Command1_Click()
{
    close();
    // Closes the dialog first, then returns to the menu.
    returnToMenu(*this);
}

void About::Scroll_Timer()
{
    // The reset is tested before the step. Once the top reaches -1100 or less, it goes back to
    // 1700 and this tick leaves it at 1685.
    if (m_l1Top <= kL1Gone)
        m_l1Top = kL1Restart;
    m_l1Top -= kL1Step;
    moveL1();
}

void About::Scrolling_Timer()
{
    m_base.scrollTitle();
}

void About::moveL1()
{
    // The top is kept in twips and turned into pixels only when the label is moved.
    m_l1->move(environment::px(kL1Left), environment::px(m_l1Top));
}

void About::paintEvent(QPaintEvent* event)
{
    // The base paint comes first, then the fill and the picture are drawn over it. Child widgets
    // still paint on top of both.
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.drawPixmap(0, 0, m_background);
}

} // namespace kvt::shell
