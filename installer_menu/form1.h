#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::process {
class ProgramEnd;
}

namespace portico {

class ProgramStarter;
class SoundPlayer;

// What the menu window needs from the program around it.
struct MenuEnvironment
{
    kvt::dialogs::MessageBoxes& messages;
    kvt::process::ProgramEnd& programEnd;
    ProgramStarter& starter;
    SoundPlayer& sound;
};

// The installer menu's only window: the product's names typed out, a welcome sound, and the
// two ways out, Install and Cancel.
class Form1 final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    explicit Form1(MenuEnvironment environment, QWidget* parent = nullptr);
    ~Form1() override;

    // Event handlers, named after their control and event; tests call the timer ticks.
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Timer2_Timer();
    void Scroll1_Timer();
    void Timer1_Timer();
    void Form_MouseMove();
    void Label1_MouseMove();
    void Label3_MouseMove();
    void Label4_MouseMove();
    void Label5_MouseMove();

    static inline const QString kTitle = QStringLiteral("Install Software Velmora 2.0");
    static inline const QString kProductName = QStringLiteral("Velmora");
    static inline const QString kShortName = QStringLiteral("KVT");
    static inline const QString kCreditLine1 = QStringLiteral("Installer menu 2.0");
    static inline const QString kCreditLine2 = QStringLiteral("Sets up KVT");
    static inline const QString kSetupProgram = QStringLiteral("setup");
    static inline const QString kWelcomeSound = QStringLiteral("Welcome.wav");

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createLabels();
    void createButtons();
    void createTimers();
    void unload();

    MenuEnvironment m_environment;

    QLabel* m_label5 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label3 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_scroll1 = nullptr;
    QTimer* m_timer1 = nullptr;

    // The typing counters, 16-bit as the window's design has them.
    QString m_titleText;
    qint16 m_titleCounter = 0;
    qint16 m_a = 0; // Label1
    qint16 m_b = 0; // Label5
    qint16 m_c = 0; // Label3
    qint16 m_d = 0; // Label4
};

} // namespace portico
