#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class QLabel;
class QTimer;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::shell {

class TypedLabel;

// What the splash screen needs from the program around it.
struct SplashEnvironment
{
    dialogs::MessageBoxes& messages;
    QString installationFolder;
    // The registry the progress bar control is found in; when empty, the user's own and then
    // the machine's.
    QString registryFile;
};

// The first screen of the program: the product name and the progress bar control, which
// fills in five seconds; then the screen closes and hands over to the login screen. The
// mouse pointer is the hourglass meanwhile.
class Splash final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Splash)

public:
    explicit Splash(SplashEnvironment environment, QWidget* parent = nullptr);
    ~Splash() override;

    // Shows the screen, says so when the progress bar control could not be made, and starts
    // the timers.
    void start();

    void Tengah();

    // Event handlers, named after their control and event; tests call the timer ticks.
    void Form_Load();
    void Timer1_Timer();
    void Timer2_Timer();

    // The progress bar as designed on this screen, in the form of its saved properties.
    static QVariantMap barDesign();
    // Why the screen has no progress bar; empty when the control was made.
    const QString& barProblem() const { return m_barProblem; }

signals:
    // The bar is full and the screen has closed: the owner shows the login screen.
    void handOver();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void createBar();
    void createTimers();
    qint32 barValue() const;
    void setBarValue(qint32 value);
    void showHourglass();
    void restorePointer();

    SplashEnvironment m_environment;
    QPixmap m_background;

    QLabel* m_label1 = nullptr;
    QPointer<QWidget> m_bar;
    QLabel* m_lblbar = nullptr;
    QLabel* m_label3 = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    std::unique_ptr<TypedLabel> m_typedName;
    std::unique_ptr<TypedLabel> m_typedCredit;

    QString m_barProblem;
    // Counts in place of the bar when the control is missing, so the screen still hands over.
    qint32 m_valueWithoutBar = 0;
    bool m_hourglass = false;
};

} // namespace kvt::shell
