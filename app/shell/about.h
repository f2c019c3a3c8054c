#pragma once

#include "shell/buttonsonlydialog.h"
#include "shell/helpdocument.h"
#include "shell/screenbase.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace kvt::environment {
class Settings;
}

namespace kvt::shell {

class ClickableLabel;
class HoverHighlight;

// Where users reach the maker (or the shop's reseller) of the program: settings, so that each
// can put its own.
struct AboutContacts
{
    QString email;
    QString phone;
    QString website;

    static AboutContacts fromSettings(const environment::Settings& settings);
};

namespace keys {
inline const QString kAboutEMail = QStringLiteral("About/EMail");
inline const QString kAboutPhone = QStringLiteral("About/Phone");
inline const QString kAboutWebsite = QStringLiteral("About/Website");
} // namespace keys

struct AboutEnvironment
{
    AboutContacts contacts;
    QString installationFolder;
    UrlOpener openUrl = desktopUrlOpener();
};

// The about screen: a credit text rising through a dark panel, and the contact details with
// their links. Opened from the main menu, which it brings back through its exit button (the
// only way out; see openFromMenu with MenuReturn::ByExitButtons).
class About final : public ButtonsOnlyDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(About)

public:
    explicit About(AboutEnvironment environment, QWidget* parent = nullptr);
    ~About() override;

    void Tengah();

    // Event handlers, named after their control and event; tests call the timer ticks.
    void Form_Load();
    void Label11_Click();
    void Label6_Click();
    void Command1_Click();
    void Scroll_Timer();
    void Scrolling_Timer();

    // The top of the credit text inside its panel, in twips.
    int L1Top() const { return m_l1Top; }

    static inline const QString kTitle = QStringLiteral("About The Designer");
    static constexpr qint16 kTitleWidth = 80;
    static inline const QString kMailSubject = QStringLiteral("KVT [Velmora 2.0");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createPanel();
    void createContacts();
    void createTimers();
    void moveL1();

    AboutEnvironment m_environment;
    ScreenBase m_base;
    QPixmap m_background;

    QFrame* m_panel = nullptr;
    QLabel* m_l1 = nullptr;
    ClickableLabel* m_label11 = nullptr;
    QLabel* m_label4 = nullptr;
    ClickableLabel* m_label6 = nullptr;
    QPushButton* m_command1 = nullptr;
    QTimer* m_scroll = nullptr;
    HoverHighlight* m_hover = nullptr;

    int m_l1Top = 120;
};

} // namespace kvt::shell
