#include "shell/frm_copyright.h"
#include "shell/hoverhighlight.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

using kvt::shell::Frm_Copyright;
using kvt::shell::HoverHighlight;

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

} // namespace

class TestFrmCopyright final : public QObject
{
    Q_OBJECT

private slots:
    void onlyEscCloses();
    void textBlinksRedRedWhiteThroughTheRingOfTimers();
};

void TestFrmCopyright::onlyEscCloses()
{
    QWidget menu;
    menu.show();
    Frm_Copyright notice(QString(), &menu);
    QCOMPARE(notice.windowTitle(), QStringLiteral("===To Exit From This Form Push Esc==="));
    QCOMPARE(notice.size(), QSize(300, 226));
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));

    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_F4})
        QTest::keyClick(&notice, key);
    QVERIFY(notice.isVisible());
    // The title bar's close box, Alt+F4 or the window menu: removed, and a close request from
    // the window system (which arrives at the screen's window) is ignored.
    QVERIFY(!notice.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCloseEvent request;
    QApplication::sendEvent(notice.windowHandle(), &request);
    QVERIFY(notice.isVisible());

    QTest::keyClick(&notice, Qt::Key_Escape);
    QVERIFY(!notice.isVisible());
    QCOMPARE(notice.result(), int(QDialog::Rejected));
    QVERIFY(menu.isVisible());
}

void TestFrmCopyright::textBlinksRedRedWhiteThroughTheRingOfTimers()
{
    Frm_Copyright notice{QString()};
    auto* text = notice.findChild<QLabel*>(QStringLiteral("Label1"));
    QTimer* timers[] = {notice.findChild<QTimer*>(QStringLiteral("Timer1")),
                        notice.findChild<QTimer*>(QStringLiteral("Timer2")),
                        notice.findChild<QTimer*>(QStringLiteral("Timer3"))};
    void (Frm_Copyright::*ticks[])() = {&Frm_Copyright::Timer1_Timer,
                                        &Frm_Copyright::Timer2_Timer,
                                        &Frm_Copyright::Timer3_Timer};
    for (QTimer* timer : timers) {
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
    }
    QCOMPARE(HoverHighlight::textColour(*text), kRed);

    // All three tick once, in turn; each hands over to the next, so one is left running.
    QList<QColor> colours;
    for (int i = 0; i < 3; ++i) {
        (notice.*ticks[i])();
        colours << HoverHighlight::textColour(*text);
    }
    QCOMPARE(colours, QList<QColor>({kRed, kWhite, kRed}));

    // From then on a single timer runs at a time: red, white, red, red, white, red...
    colours.clear();
    for (int step = 0; step < 6; ++step) {
        int running = -1;
        for (int i = 0; i < 3; ++i) {
            if (timers[i]->isActive()) {
                QCOMPARE(running, -1);
                running = i;
            }
        }
        QVERIFY(running >= 0);
        (notice.*ticks[running])();
        colours << HoverHighlight::textColour(*text);
    }
    QCOMPARE(colours, QList<QColor>({kRed, kWhite, kRed, kRed, kWhite, kRed}));
}

QTEST_MAIN(TestFrmCopyright)
#include "tst_frmcopyright.moc"
