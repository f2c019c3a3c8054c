// The letters-and-digits check of a text box: it passes exactly the texts of A-Z, a-z and
// 0-9, and otherwise tells the user once, naming the first other character whole (both
// halves of a character beyond the first 65,536) and the field, and leaves the box's text.

#include "users/validfield.h"
#include "dialogs/messageboxes.h"
#include "fuzzcheck.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

// One recorded message: its text, icon, buttons and title.
struct Shown
{
    QString text;
    kvt::dialogs::Icon icon;
    kvt::dialogs::Buttons buttons;
    QString title;
};

// Keeps every message it is asked to show and answers Ok at once, so the check never waits on a
// user and the test can count and inspect the messages.
class Recorder final : public kvt::dialogs::MessageBoxes
{
public:
    kvt::dialogs::Answer show(const QString& text,
                              kvt::dialogs::Icon icon,
                              kvt::dialogs::Buttons buttons,
                              const QString& title) override
    {
        shown.append({text, icon, buttons, title});
        return kvt::dialogs::Answer::Ok;
    }
    QList<Shown> shown;
};

// The edit is made once, after the application exists, since a widget needs a QApplication; each
// run reuses it.
QLineEdit& box()
{
    fuzz::application<QApplication>();
    static QLineEdit edit;
    return edit;
}

// ASCII only: letters such as 'é' fail here, as the field check must refuse them.
bool isLetterOrDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QLineEdit& edit = box();
    // setText cuts a text longer than the maximum length, so the checks work from the text read
    // back, not from `typed`.
    edit.setMaxLength(32767);
    // A leading zero byte decodes the rest as UTF-16, which can give lone surrogates; otherwise
    // the bytes go through fuzz::text.
    const QString typed = size > 0 && data[0] == 0 ? fuzz::utf16(data + 1, size - 1)
                                                   : fuzz::text(data, size);
    edit.setText(typed);
    const QString text = edit.text();

    Recorder recorder;
    const bool valid = kvt::users::IsValidField(edit, QStringLiteral("User ID"), recorder);
    FUZZ_CHECK(edit.text() == text, fuzz::shown(text));

    // Index of the first character outside A-Z, a-z, 0-9; it reaches the size when every one
    // passes, so an empty text is valid. For "ab-c" it stops at 2.
    qsizetype bad = 0;
    while (bad < text.size() && isLetterOrDigit(text[bad]))
        ++bad;
    FUZZ_CHECK(valid == (bad == text.size()), fuzz::shown(text));
    FUZZ_CHECK(recorder.shown.size() == (valid ? 0 : 1), fuzz::shown(text));
    if (valid)
        return 0;

    // A high surrogate followed by a low one is named as one two-unit character; a lone high
    // surrogate at the end is named alone.
    const bool pair = text[bad].isHighSurrogate() && bad + 1 < text.size()
                      && text[bad + 1].isLowSurrogate();
    const QString named = text.mid(bad, pair ? 2 : 1);
    const Shown& message = recorder.shown.first();
    FUZZ_CHECK(message.text
                   == QStringLiteral("Invalid Character (") + named
                          + QStringLiteral(") Found in User ID Field"),
               fuzz::shown(text) + u' ' + fuzz::shown(message.text));
    FUZZ_CHECK(message.icon == kvt::dialogs::Icon::Critical
                   && message.buttons == kvt::dialogs::Buttons::Ok
                   && message.title == QStringLiteral("Cannot Proceed!"),
               fuzz::shown(text));
    return 0;
}
