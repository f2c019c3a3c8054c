#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace kvt::shell {

// A barcode scanner at the till types a number's digits a few milliseconds apart and then
// Enter. Watching a widget, this takes the digits typed into it and, at the Enter, hands them
// on whole as one scan. Digits the keeper types by hand reach the widget as before: when no
// Enter follows within the desktop's keyboard-search interval, or another key comes, they are
// passed on to the widget as one piece of typed text (a list then searches by them).
class ScanInput final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanInput)

public:
    // Watches `target` from now on; owned by it.
    explicit ScanInput(QWidget& target);

signals:
    void scanned(const QString& digits);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void passOn();

    QWidget& m_target;
    QString m_digits;
    QTimer m_pause;
    bool m_passing = false;
};

} // namespace kvt::shell
