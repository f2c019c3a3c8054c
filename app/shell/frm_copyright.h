#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

class QLabel;
class QTimer;

namespace kvt::shell {

// The credits notice behind the main menu's hidden hotspot: shown modally over the menu and
// closed only with Esc, its text blinking red, red, white through a ring of three timers.
class Frm_Copyright final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_Copyright)

public:
    // `parent` is the main menu, on which the notice is centred.
    explicit Frm_Copyright(const QString& installationFolder, QWidget* parent = nullptr);
    ~Frm_Copyright() override;

    // Event handlers, named after their control and event; tests call the timer ticks.
    void Form_Load();
    void Form_KeyPress(int keyAscii);
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    static inline const QString kCaption = QStringLiteral("===To Exit From This Form Push Esc===");

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTimer* makeTimer(const QString& name, void (Frm_Copyright::*tick)());
    void passOn(QTimer* from, QTimer* to, const QColor& colour);

    QPixmap m_background;
    QLabel* m_label1 = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_timer3 = nullptr;
};

} // namespace kvt::shell
