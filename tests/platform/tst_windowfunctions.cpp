/*
 * Tests the window-function requests. motifHints builds the five Motif hint words from a set of
 * WindowFunctions and whether a title bar is wanted. requestWindowFunctions stores a request on
 * the widget, where requestedWindowFunctions reads it back, and currentMotifHints reads what the
 * window system holds. Further checks cover a minimise the request does not allow being undone,
 * and the hints being kept on the X server after the toolkit rewrites its own.
 */
#include "desktop/windowfunctions.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

using namespace kvt::desktop;

class TestWindowFunctions final : public QObject
{
    Q_OBJECT

private slots:
    void hintsAllowExactlyTheFunctions_data();
    void hintsAllowExactlyTheFunctions();
    void requestIsKeptWithTheWindow();
    void minimisedAgainstTheRequestComesBack_data();
    void minimisedAgainstTheRequestComesBack();
    void xServerHoldsTheRequestedHints();
};

void TestWindowFunctions::hintsAllowExactlyTheFunctions_data()
{
    QTest::addColumn<WindowFunctions>("functions");
    QTest::addColumn<bool>("titleBar");
    QTest::addColumn<QList<quint32>>("words");

    // flags: functions and decorations given; functions: resize 2, move 4, minimise 8,
    // maximise 16, close 32 (never 1, "all but the listed"); decorations: border 2, resize
    // handle 4, title 8, menu 16, minimise 32, maximise 64.
    QTest::newRow("fixed, no minimise box (account screens)")
        << WindowFunctions() << true << QList<quint32>{3, 0, 26, 0, 0};
    // Allowing minimise sets functions to 8 and adds the minimise decoration: 26 + 32 = 58.
    QTest::newRow("fixed, with a minimise box (working screens)")
        << WindowFunctions(WindowFunction::Minimise) << true << QList<quint32>{3, 8, 58, 0, 0};
    // Close adds 32 to the functions, giving 8 + 32 = 40, with no decoration of its own.
    QTest::newRow("close kept too") << (WindowFunction::Minimise | WindowFunction::Close) << true
                                    << QList<quint32>{3, 40, 58, 0, 0};
    // All five functions give 2+4+8+16+32 = 62. Resize and maximise add their decorations: 58 + 4
    // + 64 = 126.
    QTest::newRow("everything, listed one by one")
        << (WindowFunction::Move | WindowFunction::Resize | WindowFunction::Minimise
            | WindowFunction::Maximise | WindowFunction::Close)
        << true << QList<quint32>{3, 62, 126, 0, 0};
    // Without a title bar no decoration is asked for, not even a border.
    QTest::newRow("no title bar (splash)")
        << WindowFunctions() << false << QList<quint32>{3, 0, 0, 0, 0};
}

void TestWindowFunctions::hintsAllowExactlyTheFunctions()
{
    QFETCH(WindowFunctions, functions);
    QFETCH(bool, titleBar);
    QFETCH(QList<quint32>, words);

    const std::array<quint32, 5> made = motifHints(functions, titleBar).words();
    QCOMPARE(QList<quint32>(made.begin(), made.end()), words);
}

void TestWindowFunctions::requestIsKeptWithTheWindow()
{
    QWidget window;
    // Before any request, the widget reports none.
    QCOMPARE(requestedWindowFunctions(window), std::nullopt);
    requestWindowFunctions(window, WindowFunction::Minimise);
    // The second request replaces the first; the two are not merged.
    requestWindowFunctions(window, WindowFunction::Close);
    QCOMPARE(requestedWindowFunctions(window),
             std::optional(WindowFunctions(WindowFunction::Close)));
    // Asking twice leaves one keeper behind, not two.
    QCOMPARE(window.children().size(), 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Away from X11, no hints are read back, so currentMotifHints gives nullopt.
    if (QGuiApplication::platformName() != u"xcb")
        QCOMPARE(currentMotifHints(window), std::nullopt);
}

void TestWindowFunctions::minimisedAgainstTheRequestComesBack_data()
{
    QTest::addColumn<WindowFunctions>("functions");
    QTest::addColumn<bool>("staysMinimised");

    QTest::newRow("no minimise") << WindowFunctions(WindowFunction::Close) << false;
    QTest::newRow("minimise allowed") << WindowFunctions(WindowFunction::Minimise) << true;
}

void TestWindowFunctions::minimisedAgainstTheRequestComesBack()
{
    QFETCH(WindowFunctions, functions);
    QFETCH(bool, staysMinimised);

    QWidget window;
    requestWindowFunctions(window, functions);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // What a window manager's menu does, as the window hears of it.
    window.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    // When the request does not allow minimising, the window is restored; when it does, the window
    // stays minimised.
    QCOMPARE(window.isMinimized(), staysMinimised);
    QVERIFY(window.isVisible());
}

void TestWindowFunctions::xServerHoldsTheRequestedHints()
{
    // Only an X server holds Motif hints that can be read back.
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (run with QT_QPA_PLATFORM=xcb)");

    QWidget window;
    window.setFixedSize(300, 200);
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint);
    requestWindowFunctions(window, WindowFunction::Minimise);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const MotifHints wanted = motifHints(WindowFunction::Minimise, true);
    // QTRY_COMPARE retries until the hints read back match or the wait times out.
    QTRY_COMPARE(currentMotifHints(window), std::optional(wanted));

    // The toolkit writes its own hints again when the flags change and the window is shown.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(currentMotifHints(window), std::optional(wanted));
}

QTEST_MAIN(TestWindowFunctions)
#include "tst_windowfunctions.moc"
