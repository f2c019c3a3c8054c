#include "shell/daypicker.h"

#include "environment/dayformat.h"

#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>

#include <algorithm>

namespace kvt::shell {

namespace {

// A line edit leaves this much of its inside free on either side of its text, and the cursor
// takes a pixel after it.
constexpr int kLineEditMargins = 2 * 2 + 1;

// Widens the picker once its letters are known: its style sheet reaches it only when shown.
class WholeDays final : public QObject
{
public:
    explicit WholeDays(QDateEdit& picker)
        : QObject(&picker)
        , m_picker(picker)
    {
        picker.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_picker
            && (event->type() == QEvent::Show || event->type() == QEvent::FontChange
                || event->type() == QEvent::LocaleChange)) {
            const int needed = wholeDayWidth(m_picker);
            m_picker.setMinimumWidth(needed);
            if (m_picker.width() < needed)
                m_picker.resize(needed, m_picker.height());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit& m_picker;
};

} // namespace

QDateEdit* makeDayPicker(const QString& name, const data::Clock& clock, QWidget* parent)
{
    auto* picker = new QDateEdit(clock.today(), parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(environment::dayFormat());
    new WholeDays(*picker);
    return picker;
}

int wholeDayWidth(const QDateEdit& picker)
{
    const QLineEdit& edit = *picker.findChild<QLineEdit*>();
    const QFontMetrics letters = edit.fontMetrics();
    int widest = 0;
    // Each month's name and the longest day number; for a format with the weekday, a week of
    // such days.
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day)
            widest = std::max(widest,
                              letters.horizontalAdvance(
                                  picker.locale().toString(QDate(2026, month, day),
                                                           picker.displayFormat())));
    // Around the text: the picker's frame and its calendar button.
    const int around = picker.width() - edit.width();
    return widest + kLineEditMargins + std::max(around, 0);
}

} // namespace kvt::shell
