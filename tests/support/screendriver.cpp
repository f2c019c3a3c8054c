/*
 * Drives one Qt screen through simulated keys and mouse clicks and reads back its controls,
 * finding each control by object name among the screen widget's children. The input helpers give a
 * control the focus before sending keys to it, so the screen's focus handling runs as it would for
 * a person at the keyboard. checkTabWalk runs the private tabWalk forward and then backward, and
 * checks the controls both walks passed against the screen's buttons. checkRefusal needs the
 * MessageRecorder given to the two-argument constructor: it arms the recorder, runs the action,
 * and then compares the focus and every named box's text.
 */
#include "screendriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Only a driver made this way can run checkRefusal, because it keeps a pointer to the recorder.
ScreenDriver::ScreenDriver(QWidget& screen, MessageRecorder& messages)
    : m_screen(screen)
    , m_messages(&messages)
{}

// m_messages stays null here, so checkRefusal fails at its first check.
ScreenDriver::ScreenDriver(QWidget& screen)
    : m_screen(screen)
{}

void ScreenDriver::show()
{
    m_screen.show();
    m_screen.activateWindow();
    // qFail only records the failure and does not leave the calling test function, so a test that
    // goes on after show must check for the failure itself.
    if (!QTest::qWaitForWindowActive(&m_screen))
        QTest::qFail("the screen did not become active", __FILE__, __LINE__);
}

QLineEdit* ScreenDriver::box(const QString& name) const
{
    // A missing box ends the whole test program through qFatal, while list, button, picker and
    // option return null for a name the screen lacks.
    auto* found = m_screen.findChild<QLineEdit*>(name);
    if (!found)
        qFatal("no box %s", qPrintable(name));
    return found;
}

QComboBox* ScreenDriver::list(const QString& name) const
{
    return m_screen.findChild<QComboBox*>(name);
}

QPushButton* ScreenDriver::button(const QString& name) const
{
    return m_screen.findChild<QPushButton*>(name);
}

QDateEdit* ScreenDriver::picker(const QString& name) const
{
    return m_screen.findChild<QDateEdit*>(name);
}

QRadioButton* ScreenDriver::option(const QString& array, int element) const
{
    // For array "Option1" and element 2 this looks for the control named "Option1_2".
    return m_screen.findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(array).arg(element));
}

void ScreenDriver::typeInto(const QString& name, const QString& text)
{
    QLineEdit* target = box(name);
    target->setFocus();
    // Ctrl+A selects everything so that the Backspace that follows empties the box; keyClicks then
    // sends the text one key at a time, so any validator or key handling on the box sees each
    // character.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, text);
}

void ScreenDriver::fill(const Texts& texts)
{
    // A QMap runs in key order, so the boxes are filled alphabetically by name and not in screen
    // order; each box takes the focus in turn, and the screen's focus handling runs in that order.
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        auto* target = m_screen.findChild<QLineEdit*>(it.key());
        // In a void helper QVERIFY2 returns from fill only, leaving the remaining boxes unfilled.
        QVERIFY2(target, qPrintable(it.key()));
        target->setFocus();
        QTest::keyClicks(target, it.value());
    }
}

void ScreenDriver::pasteInto(const QString& name, const QString& text)
{
    QLineEdit* target = box(name);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    // The text goes through the clipboard and Ctrl+V, so it arrives as a single paste rather than
    // as separate key presses; the comparison fails the test when the box ends up holding anything
    // other than exactly the pasted text.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), text);
}

void ScreenDriver::chooseRow(const QString& listName, int row)
{
    QComboBox* target = list(listName);
    target->setFocus();
    // Home selects the first entry, and each Down then moves one entry further: row 3 takes Home
    // and three Downs, while row 0 takes Home alone.
    QTest::keyClick(target, Qt::Key_Home);
    for (int step = 0; step < row; ++step)
        QTest::keyClick(target, Qt::Key_Down);
}

void ScreenDriver::stepTo(const QString& listName, int row)
{
    QComboBox* target = list(listName);
    target->setFocus();
    // The moves start from the current entry: from index 5 to row 2 the first loop sends nothing
    // and the second sends three Ups, and each press changes the current index one step at a time.
    while (target->currentIndex() < row)
        QTest::keyClick(target, Qt::Key_Down);
    while (target->currentIndex() > row)
        QTest::keyClick(target, Qt::Key_Up);
}

void ScreenDriver::showTab(int index)
{
    // The tab is clicked at the centre of its rectangle on the tab bar of the widget named XTab1,
    // and the comparison confirms that the click actually switched the page.
    auto* strip = m_screen.findChild<QTabWidget*>(QStringLiteral("XTab1"));
    QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(index).center());
    QCOMPARE(strip->currentIndex(), index);
}

void ScreenDriver::click(const QString& name)
{
    QPushButton* target = button(name);
    QVERIFY2(target, qPrintable(name));
    QTest::mouseClick(target, Qt::LeftButton);
}

namespace {

// The list or table a control is, or is a cell editor of.
const QAbstractItemView* itemViewOf(const QWidget* control)
{
    // Walks up the parent chain, so a cell editor placed inside a view's viewport is still traced
    // to the view that holds it.
    for (; control; control = control->parentWidget())
        if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            return view;
    return nullptr;
}

} // namespace

QList<QWidget*> ScreenDriver::tabWalk(bool forward)
{
    // More presses than the screen has controls: a walk that has not come back by then never does.
    const qsizetype most = 2 * m_screen.findChildren<QWidget*>().size();
    QWidget* const start = QApplication::focusWidget();
    QList<QWidget*> passed;
    qsizetype stayed = 0;
    for (qsizetype press = 0; press < most; ++press) {
        QWidget* from = QApplication::focusWidget();
        if (!from) {
            QTest::qFail("nothing has the focus", __FILE__, __LINE__);
            return {};
        }
        // The focus may leave a list and come back to it at once, where a tab strip hands it
        // on to its tab's first control: only a list that never let it go keeps it.
        int moves = 0;
        // Counts focusChanged signals only for the duration of this one key press, telling a focus
        // that never moved apart from one that left and came back.
        const QMetaObject::Connection counting = QObject::connect(qApp,
                                                                  &QApplication::focusChanged,
                                                                  [&moves] { ++moves; });
        if (forward)
            QTest::keyClick(from, Qt::Key_Tab);
        else
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        QObject::disconnect(counting);
        QWidget* to = QApplication::focusWidget();
        // The walk fails when the press leaves the focus inside the same view and either the focus
        // never changed or it ended on something inside the view other than the view itself, such
        // as a cell editor; a focus that left the view and came back to the view itself passes.
        if (const QAbstractItemView* view = itemViewOf(from);
            view && itemViewOf(to) == view && (moves == 0 || to != view)) {
            QTest::qFail(qPrintable(QStringLiteral("%1 kept the focus at a press of %2")
                                        .arg(view->objectName(),
                                             forward ? QStringLiteral("Tab")
                                                     : QStringLiteral("Shift+Tab"))),
                         __FILE__,
                         __LINE__);
            return {};
        }
        passed << to;
        // A date picker steps through its day, month and year before it lets the focus go.
        if (to == start && passed.size() > 1 && passed.at(passed.size() - 2) != start)
            return passed;
        // Backwards, a tab strip that hands the focus on to its tab's first control keeps it
        // there.
        stayed = to == from ? stayed + 1 : 0;
        if (!forward && stayed > 3)
            return passed;
    }
    // This is reached only when all the allowed presses are used up without the focus returning to
    // the start.
    QTest::qFail(qPrintable(QStringLiteral("the focus did not come back to %1")
                                .arg(start ? start->objectName() : QString())),
                 __FILE__,
                 __LINE__);
    return {};
}

void ScreenDriver::checkTabWalk()
{
    QWidget* const start = QApplication::focusWidget();
    QList<QWidget*> passed = tabWalk(true);
    // tabWalk reports its failures through qFail, which does not stop this function, so the
    // recorded failure state is checked before going on.
    if (QTest::currentTestFailed())
        return;
    // The backward walk must begin from the same control as the forward walk did.
    QCOMPARE(QApplication::focusWidget(), start);
    passed += tabWalk(false);
    if (QTest::currentTestFailed())
        return;
    // A button counts only when it is visible, enabled and takes focus from Tab, and reaching it
    // on either walk is enough.
    for (QPushButton* button : m_screen.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->isEnabled() && button->focusPolicy() & Qt::TabFocus)
            QVERIFY2(passed.contains(button),
                     qPrintable(button->objectName() + QStringLiteral(" was never reached")));
    }
}

QString ScreenDriver::focus() const
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

Texts ScreenDriver::texts() const
{
    Texts result;
    // Boxes with no object name are left out, and since the result is keyed by name, a repeated
    // name keeps only the text of the last box found with it.
    for (const QLineEdit* each : m_screen.findChildren<QLineEdit*>())
        if (!each->objectName().isEmpty())
            result.insert(each->objectName(), each->text());
    return result;
}

QStringList ScreenDriver::items(const QString& listName) const
{
    QStringList result;
    const QComboBox* target = list(listName);
    for (int row = 0; row < target->count(); ++row)
        result << target->itemText(row);
    return result;
}

void ScreenDriver::checkRefusal(const std::function<void()>& act,
                                const RecordedBox& refusal,
                                const QString& focusName,
                                const Texts& after,
                                const QStringList& unchecked)
{
    // A driver built with the one-argument constructor has no recorder, and this check fails
    // there.
    QVERIFY2(m_messages, "the screen's boxes are answered elsewhere");
    // The expected box is armed before the action, because the box appears while the action runs.
    m_messages->expect(refusal);
    act();
    // An empty string from unanswered means the expected box was shown and answered.
    QCOMPARE(m_messages->unanswered(), QString());
    QCOMPARE(focus(), focusName);
    const Texts shown = texts();
    Texts expected;
    // The expected texts are built from the boxes on screen: a box named in unchecked keeps its
    // shown text, and every other box must hold its text from after, or be empty if after does not
    // name it. With shown {A:"x", B:"y", C:"z"}, after {A:"x"} and unchecked {C}, the expected map
    // is {A:"x", B:"", C:"z"}, so the check fails on B; names in after that are not on the screen
    // are ignored.
    for (auto it = shown.begin(); it != shown.end(); ++it)
        expected.insert(it.key(), unchecked.contains(it.key()) ? it.value() : after.value(it.key()));
    QCOMPARE(shown, expected);
}
