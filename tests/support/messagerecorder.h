#pragma once

#include "dialogs/messageboxes.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <deque>
#include <optional>

// A message box as the user would have seen it.
struct RecordedBox
{
    QString text;
    kvt::dialogs::Icon icon = kvt::dialogs::Icon::Critical;
    kvt::dialogs::Buttons buttons = kvt::dialogs::Buttons::Ok;
    QString title = kvt::dialogs::kApplicationTitle;

    bool operator==(const RecordedBox&) const = default;
    QString describe() const;
};

// Stands in for the message boxes in tests: each box shown must match the next one the test
// said to expect, and is answered as scripted. Any other box fails the running test.
class MessageRecorder final : public kvt::dialogs::MessageBoxes
{
public:
    void expect(const RecordedBox& box, kvt::dialogs::Answer answer = kvt::dialogs::Answer::Ok);
    // For texts that carry words of a database server: the box's text must match `pattern`.
    void expectMatching(const QRegularExpression& pattern,
                        kvt::dialogs::Icon icon = kvt::dialogs::Icon::Critical);

    kvt::dialogs::Answer show(const QString& text,
                              kvt::dialogs::Icon icon,
                              kvt::dialogs::Buttons buttons,
                              const QString& title) override;

    const QList<RecordedBox>& shown() const { return m_shown; }
    // Empty when every expected box was shown; else a description of the first one left.
    QString unanswered() const;
    void reset();

private:
    struct Expectation
    {
        RecordedBox box;
        kvt::dialogs::Answer answer;
        std::optional<QRegularExpression> pattern;

        bool matches(const RecordedBox& shown) const;
    };

    std::deque<Expectation> m_expected;
    QList<RecordedBox> m_shown;
};
