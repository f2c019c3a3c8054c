#pragma once

#include "messagerecorder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The text of each box, by the box's name.
using Texts = QMap<QString, QString>;

// Drives one screen as the keeper does, from the keyboard and the mouse, finding its controls
// by their names, and reads back what the keeper then sees. The boxes the screen shows are
// answered by the test shop's message recorder.
class ScreenDriver final
{
public:
    ScreenDriver(QWidget& screen, MessageRecorder& messages);
    // For a screen whose boxes another stand-in answers: no refusal can be checked then.
    explicit ScreenDriver(QWidget& screen);

    // Shows the screen and waits until it is the active window, as opening it from the menu
    // leaves it; the test fails when it does not become active.
    void show();

    // The named control; a box that is not there ends the test program, naming it.
    QLineEdit* box(const QString& name) const;
    QComboBox* list(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QDateEdit* picker(const QString& name) const;
    // One option button of a control array: `Option1`, 0 is the control `Option1_0`.
    QRadioButton* option(const QString& array, int element) const;

    // Typing replaces what the box holds, as a keeper selecting all of it first would.
    void typeInto(const QString& name, const QString& text);
    // Types each text into its box after what the box holds; the test fails at a box the screen
    // does not have.
    void fill(const Texts& texts);
    // Pastes over the whole of what the box holds, past the keys a box lets through.
    void pasteInto(const QString& name, const QString& text);
    // Chooses an entry with the keyboard: the first with Home, then one step down at a time.
    void chooseRow(const QString& list, int row);
    // Chooses an entry with the arrow keys from the one chosen now.
    void stepTo(const QString& list, int row);
    // Brings a tab of the tab strip forward with a click on it.
    void showTab(int index);
    // Clicks the button; the test fails when the screen has no button of that name.
    void click(const QString& button);

    // Walks the focus around the screen from the control that has it with Tab, then back with
    // Shift+Tab, and fails the test when the walk with Tab does not come back to where it
    // started, a list or table keeps the focus at a press, or a button shown and enabled is
    // reached by neither walk.
    void checkTabWalk();

    // The name of the control with the focus; empty when none has it.
    QString focus() const;
    // Every named box with its text.
    Texts texts() const;
    // The entries of a list, in order.
    QStringList items(const QString& list) const;

    // Does what the screen must refuse, expects the one box that says so, and checks what the
    // keeper sees then: the focus, and every box, those not in `after` empty; the boxes named in
    // `unchecked` are left out of the check.
    void checkRefusal(const std::function<void()>& act,
                      const RecordedBox& refusal,
                      const QString& focus,
                      const Texts& after,
                      const QStringList& unchecked = {});

private:
    // The controls the focus passed with each press of Tab (Shift+Tab when not `forward`), the
    // one it came back to last; empty after a failure. Backwards, the walk may also end where
    // the focus stays.
    QList<QWidget*> tabWalk(bool forward);

    QWidget& m_screen;
    MessageRecorder* m_messages = nullptr;
};
