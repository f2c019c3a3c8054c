/*
 * Names each dialog value in fixed text and implements the printed message boxes, which answer
 * without waiting for anyone.
 */
#include "dialogs/messageboxes.h"

#include <cstdio>

namespace kvt::dialogs {

QString iconName(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QStringLiteral("none");
    case Icon::Critical:
        return QStringLiteral("critical");
    case Icon::Question:
        return QStringLiteral("question");
    case Icon::Exclamation:
        return QStringLiteral("exclamation");
    case Icon::Information:
        return QStringLiteral("information");
    }
    // Reached only for a value outside the enumeration, giving empty text; the two functions below
    // do the same.
    return {};
}

QString buttonsName(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QStringLiteral("OK");
    case Buttons::OkCancel:
        return QStringLiteral("OK/Cancel");
    case Buttons::YesNo:
        return QStringLiteral("Yes/No");
    case Buttons::YesNoCancel:
        return QStringLiteral("Yes/No/Cancel");
    }
    return {};
}

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("OK");
    case Answer::Cancel:
        return QStringLiteral("Cancel");
    case Answer::Yes:
        return QStringLiteral("Yes");
    case Answer::No:
        return QStringLiteral("No");
    }
    return {};
}

Answer PrintedMessageBoxes::show(const QString& text, Icon, Buttons, const QString& title)
{
    // The icon and buttons are ignored, and the answer is OK even for Yes/No boxes, which have no
    // OK button.
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    return Answer::Ok;
}

} // namespace kvt::dialogs
