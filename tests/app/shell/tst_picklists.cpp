/*
 * Checks three helpers. PickLists treats several combo boxes as parallel columns of one list, so a
 * single row is chosen in all of them at once. installNumericKeys filters the keys a line edit
 * accepts and can take an action for Enter. onTabBroughtForward runs an action whenever a tab
 * widget changes its current tab. Rows are loaded with fill (one string list per row) or
 * fillColumns (one list per box), and either one drops any earlier choice. A choice the user makes
 * in any box is mirrored into the others and reported by chosen with its row number; setCurrentRow
 * mirrors the row without reporting it.
 */
#include "shell/numerickeys.h"
#include "shell/picklists.h"
#include "shell/tabactivation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace kvt::shell;

// The pieces the stock, customer and selling screens share: parallel pick lists, the numeric
// key filter and tab activation.
class TestPickLists final : public QObject
{
    Q_OBJECT

private slots:
    void fillKeepsTheGivenOrderAndChoosesNothing();
    void choosingInOneViewChoosesTheRowInAll();
    void refillDropsTheChoice();
    void listsFilledFromTheSameColumnsChooseApart();
    void numericKeysLetOnlyDigitsAndBackspaceThrough();
    void enterRunsTheActionAndTypesNothing();
    void tabActivationRunsWhenATabComesForward();
};

void TestPickLists::fillKeepsTheGivenOrderAndChoosesNothing()
{
    QComboBox serial, name;
    PickLists lists({&serial, &name});
    // The rows are given unsorted and the boxes keep that order, so row 1 is Alpha.
    lists.fill({{"0000000002", "Zeta"}, {"0000000001", "Alpha"}, {"0000000003", "Mid"}});

    QCOMPARE(lists.rowCount(), 3);
    // Filling chooses no row: currentRow is -1, every box shows empty text, and value(0) is empty.
    QCOMPARE(lists.currentRow(), -1);
    QCOMPARE(serial.currentText(), QString());
    QCOMPARE(name.currentText(), QString());
    QCOMPARE(lists.value(0), QString());
    QCOMPARE(serial.itemText(0), QStringLiteral("0000000002"));
    QCOMPARE(name.itemText(1), QStringLiteral("Alpha"));
    QCOMPARE(name.itemText(2), QStringLiteral("Mid"));
    // The boxes are not editable, so the user can only pick rows that exist.
    QVERIFY(!serial.isEditable());
}

void TestPickLists::choosingInOneViewChoosesTheRowInAll()
{
    QComboBox serial, name, description;
    PickLists lists({&serial, &name, &description});
    lists.fill({{"0000000001", "Shirt", "Blue"}, {"0000000002", "Skirt", "Red"}});
    // The spy is attached after fill, so filling does not count as a choice.
    QSignalSpy chosen(&lists, &PickLists::chosen);

    // The user picks the second description with the keyboard.
    description.setFocus();
    // Starting from no choice, the first Down chooses row 0 and the second chooses row 1, and each
    // is reported. That gives two signals, the last one carrying 1.
    QTest::keyClick(&description, Qt::Key_Down);
    QTest::keyClick(&description, Qt::Key_Down);
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.last().at(0).toInt(), 1);
    QCOMPARE(serial.currentText(), QStringLiteral("0000000002"));
    QCOMPARE(name.currentText(), QStringLiteral("Skirt"));
    // value(n) reads box n at the shared current row.
    QCOMPARE(lists.value(0), QStringLiteral("0000000002"));

    // Chosen by the program: mirrored, but not reported as the user's choice.
    lists.setCurrentRow(0);
    // setCurrentRow adds no chosen signal, so the count stays at 2.
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(description.currentText(), QStringLiteral("Blue"));
    QCOMPARE(lists.value(1), QStringLiteral("Shirt"));

    // Typing the first letters searches the list it is typed in.
    name.setFocus();
    // S matches Shirt first, then Sk matches Skirt at row 1, and that row is mirrored into the
    // serial and description boxes.
    QTest::keyClicks(&name, QStringLiteral("Sk"));
    QCOMPARE(chosen.last().at(0).toInt(), 1);
    QCOMPARE(serial.currentText(), QStringLiteral("0000000002"));
    QCOMPARE(description.currentText(), QStringLiteral("Red"));
}

void TestPickLists::refillDropsTheChoice()
{
    QComboBox serial, name;
    PickLists lists({&serial, &name});
    lists.fill({{"1", "a"}, {"2", "b"}});
    lists.setCurrentRow(1);
    // Refilling with one row clears the earlier choice of row 1 and leaves a single row.
    lists.fill({{"3", "c"}});
    QCOMPARE(lists.currentRow(), -1);
    QCOMPARE(name.currentIndex(), -1);
    QCOMPARE(lists.rowCount(), 1);
    // clear empties the boxes themselves, not only the row count.
    lists.clear();
    QCOMPARE(lists.rowCount(), 0);
    QCOMPARE(serial.count(), 0);
}

void TestPickLists::listsFilledFromTheSameColumnsChooseApart()
{
    QComboBox serial, name, otherSerial, otherName;
    PickLists lists({&serial, &name});
    PickLists others({&otherSerial, &otherName});
    // Each inner list is one column, matched to the boxes in the order they were given.
    const QList<QStringList> columns{{"0000000002", "0000000001", "0000000003"},
                                     {"Zeta", "Alpha", "Mid"}};
    lists.fillColumns(columns);
    others.fillColumns(columns);
    QCOMPARE(lists.rowCount(), 3);
    QCOMPARE(otherName.itemText(1), QStringLiteral("Alpha"));
    // rowOf(column, text) finds Mid in column 1 at row 2. Column 0 has no Mid, so it returns -1.
    QCOMPARE(others.rowOf(1, QStringLiteral("Mid")), 2);
    QCOMPARE(others.rowOf(0, QStringLiteral("Mid")), -1);

    lists.setCurrentRow(2);
    QCOMPARE(name.currentText(), QStringLiteral("Mid"));
    // The two lists share their contents but not their choice: choosing in lists leaves others
    // unchosen.
    QCOMPARE(others.currentRow(), -1);
    others.setCurrentRow(0);
    // lists still holds row 2 after others chooses row 0.
    QCOMPARE(lists.value(0), QStringLiteral("0000000003"));
    QCOMPARE(others.value(1), QStringLiteral("Zeta"));

    // One refilled, the other keeps its rows and its choice.
    others.fillColumns({{"0000000009"}, {"New"}});
    // Refilling others leaves lists with its rows and its choice.
    QCOMPARE(lists.rowCount(), 3);
    QCOMPARE(lists.currentRow(), 2);
    QCOMPARE(otherName.itemText(0), QStringLiteral("New"));
    QCOMPARE(others.currentRow(), -1);
}

void TestPickLists::numericKeysLetOnlyDigitsAndBackspaceThrough()
{
    QLineEdit box;
    installNumericKeys(box);
    // Letters, the point, the minus and the space are dropped from "1a.5- x9", which leaves 159.
    QTest::keyClicks(&box, QStringLiteral("1a.5- x9"));
    QCOMPARE(box.text(), QStringLiteral("159"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("15"));
    // Editing keys that type nothing behave as usual.
    QTest::keyClick(&box, Qt::Key_Home);
    // Home followed by Delete removes the first digit, which leaves 5.
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.text(), QStringLiteral("5"));
    // Pasted text is left for the saves to check.
    box.insert(QStringLiteral("-2.5"));
    // insert is not a key press, so the filter never sees it. With the cursor still at the start
    // after Home, -2.5 lands before the 5.
    QCOMPARE(box.text(), QStringLiteral("-2.55"));
}

void TestPickLists::enterRunsTheActionAndTypesNothing()
{
    QLineEdit box;
    int runs = 0;
    // The action runs in place of the usual effect of Enter.
    installNumericKeys(box, [&runs] { ++runs; });
    QSignalSpy returned(&box, &QLineEdit::returnPressed);
    QTest::keyClicks(&box, QStringLiteral("12"));
    // Return and keypad Enter each run the action once.
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(runs, 2);
    // Neither key reaches the line edit: returnPressed never fires and the text stays 12.
    QCOMPARE(returned.count(), 0);
    QCOMPARE(box.text(), QStringLiteral("12"));
}

void TestPickLists::tabActivationRunsWhenATabComesForward()
{
    QTabWidget strip;
    // Adding the first tab makes it current before the hook is installed, so that change is not
    // counted.
    strip.addTab(new QWidget, QStringLiteral("One"));
    strip.addTab(new QWidget, QStringLiteral("Two"));
    int runs = 0;
    onTabBroughtForward(strip, [&runs] { ++runs; });
    // Each change of the current tab runs the action once: to tab 1, then back to tab 0, for two
    // runs.
    strip.setCurrentIndex(1);
    QCOMPARE(runs, 1);
    strip.setCurrentIndex(0);
    QCOMPARE(runs, 2);
}

QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
