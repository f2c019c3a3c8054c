#pragma once

#include <QString>

namespace kvt::dialogs {

// The icons, button sets and answers a message box of this program can have.
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

inline const QString kApplicationTitle = QStringLiteral("KVT");

QString iconName(Icon icon);
QString buttonsName(Buttons buttons);
QString answerName(Answer answer);

// Every message box of the program goes through this interface, so a test can see and
// answer each one. A box shows modally and returns the button the user pressed.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    virtual Answer show(const QString& text,
                        Icon icon,
                        Buttons buttons,
                        const QString& title = kApplicationTitle)
        = 0;

    // The everyday case: a refusal with the stop icon and one OK button.
    void critical(const QString& text, const QString& title = kApplicationTitle)
    {
        show(text, Icon::Critical, Buttons::Ok, title);
    }
};

// For programs without a screen (the benchmarks, the test workers): every box is written to
// standard error as "title: text" and answered OK.
class PrintedMessageBoxes final : public MessageBoxes
{
public:
    Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) override;
};

} // namespace kvt::dialogs
