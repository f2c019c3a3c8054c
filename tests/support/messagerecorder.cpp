/*
 * Plays scripted message boxes in tests. expect and expectMatching queue what should appear. show
 * records every box, checks it against the front of the queue and answers as scripted. unanswered
 * reports what the test still awaited.
 */
#include "messagerecorder.h"

#include <QTest>

using namespace kvt::dialogs;

QString RecordedBox::describe() const
{
    return QStringLiteral("[%1 | %2 | %3] %4").arg(title, iconName(icon), buttonsName(buttons), text);
}

void MessageRecorder::expect(const RecordedBox& box, Answer answer)
{
    m_expected.push_back({box, answer, std::nullopt});
}

void MessageRecorder::expectMatching(const QRegularExpression& pattern, Icon icon)
{
    // The pattern's text fills the box's text only for describe(). The buttons and title keep
    // RecordedBox's defaults, which a shown box must equal.
    m_expected.push_back({{pattern.pattern(), icon}, Answer::Ok, pattern});
}

bool MessageRecorder::Expectation::matches(const RecordedBox& shown) const
{
    if (!pattern)
        return box == shown;
    return pattern->match(shown.text).hasMatch() && box.icon == shown.icon
           && box.buttons == shown.buttons && box.title == shown.title;
}

Answer MessageRecorder::show(const QString& text, Icon icon, Buttons buttons, const QString& title)
{
    const RecordedBox box{text, icon, buttons, title};
    m_shown.append(box);
    if (m_expected.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected message box: ") + box.describe()),
                     __FILE__,
                     __LINE__);
        // With nothing expected, a YesNo box is answered No and any other box Cancel.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    const Expectation next = m_expected.front();
    // Removed even on a mismatch, so later boxes still meet their own expectations.
    m_expected.pop_front();
    if (!next.matches(box)) {
        QTest::qFail(qPrintable(QStringLiteral("Message box differs.\n   shown: %1\nexpected: %2")
                                    .arg(box.describe(), next.box.describe())),
                     __FILE__,
                     __LINE__);
    }
    return next.answer;
}

QString MessageRecorder::unanswered() const
{
    return m_expected.empty() ? QString() : m_expected.front().box.describe();
}

void MessageRecorder::reset()
{
    m_expected.clear();
    m_shown.clear();
}
