/*
 * Checks on screen how readable a widget's text is and whether dates and captions fit.
 * poorlyReadable grabs the window once. For each label and line edit, it finds the commonest
 * colour in the widget's place and the pixel that contrasts most with it. cutDays and cutCaptions
 * compare font metrics and size hints with the room each widget has.
 */
#include "readability.h"

#include <QDate>
#include <QDateEdit>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

// Each colour's relative luminance comes from its linearised channels, and the ratio is (lighter +
// 0.05) / (darker + 0.05). Black on white gives (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor& one, const QColor& other)
{
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
               + 0.0722 * channel(colour.blueF());
    };
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace {

struct Measure
{
    QColor text;
    QColor background;
    double contrast = 21;
};

// The place's most frequent colour is its background; the pixel standing out most from it is
// the text at its full strength (the edges of the letters are blends of the two).
Measure measure(const QImage& look, const QRect& place)
{
    QHash<QRgb, int> counts;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            ++counts[look.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    // Between equally common colours, the one the hash visits first wins.
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        if (count.value() > most) {
            most = count.value();
            background = count.key();
        }
    // The measure starts at 1 with the text equal to the background, so a place of a single colour
    // stays at 1:1.
    Measure result{QColor(background), QColor(background), 1};
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        const double each = contrast(QColor(count.key()), result.background);
        if (each > result.contrast) {
            result.contrast = each;
            result.text = QColor(count.key());
        }
    }
    return result;
}

QString describe(const QWidget& widget, const QString& text)
{
    // Named by object name, else by class name, with at most 40 characters of its text.
    const QString name = widget.objectName().isEmpty()
                             ? QString::fromLatin1(widget.metaObject()->className())
                             : widget.objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text.left(40));
}

} // namespace

QStringList poorlyReadable(QWidget& area, double least, const QStringList& skipped)
{
    QWidget& window = *area.window();
    const QImage look = window.grab().toImage();
    QStringList poor;
    const auto check = [&](const QWidget& shown, const QString& text, int inset) {
        if (text.isEmpty() || !shown.isVisible() || skipped.contains(shown.objectName()))
            return;
        // The widget's place in window coordinates, clipped to the grab. Line edits lose 3 pixels
        // on each side so their frame is not measured.
        const QRect place = QRect(shown.mapTo(&window, QPoint(0, 0)), shown.size())
                                .adjusted(inset, inset, -inset, -inset)
                                .intersected(look.rect());
        if (place.isEmpty())
            return;
        const Measure found = measure(look, place);
        if (found.contrast < least)
            poor << QStringLiteral("%1: %2 on %3 (%4:1)")
                        .arg(describe(shown, text),
                             found.text.name(),
                             found.background.name(),
                             QString::number(found.contrast, 'f', 2));
    };
    QList<QWidget*> shown = area.findChildren<QWidget*>();
    // The area itself is checked as well as its children; a date edit's inner line edit is found
    // among them.
    shown.prepend(&area);
    for (const QWidget* each : std::as_const(shown)) {
        if (const auto* label = qobject_cast<const QLabel*>(each))
            check(*label, label->text(), 0);
        else if (const auto* box = qobject_cast<const QLineEdit*>(each))
            check(*box, box->displayText(), 3);
    }
    return poor;
}

QStringList cutDays(QWidget& area)
{
    // A line edit keeps two pixels free on either side of its text, and its cursor takes one.
    constexpr int kAroundText = 2 * 2 + 1;
    QStringList cut;
    for (QDateEdit* picker : area.findChildren<QDateEdit*>()) {
        if (!picker->isVisible())
            continue;
        const QLineEdit* box = picker->findChild<QLineEdit*>();
        // Stays blocked to the end of this pass, after the date is put back, so none of the trial
        // dates reaches the picker's listeners.
        const QSignalBlocker quiet(picker);
        const QDate shown = picker->date();
        // For example, a contents rectangle 100 pixels wide with no text margins leaves 100 − 5 =
        // 95 pixels.
        const int room = box->contentsRect().width() - box->textMargins().left()
                         - box->textMargins().right() - kAroundText;
        for (int month = 1; month <= 12; ++month) {
            // Day 28 exists in every month, so each month's text is tried with a two-digit day.
            picker->setDate(QDate(2026, month, 28));
            const int needed = box->fontMetrics().horizontalAdvance(picker->text());
            if (needed > room)
                cut << QStringLiteral("%1 \"%2\": %3 wide in %4")
                           .arg(picker->objectName(), picker->text())
                           .arg(needed)
                           .arg(room);
        }
        picker->setDate(shown);
    }
    return cut;
}

QStringList cutCaptions(QWidget& area)
{
    QStringList cut;
    for (QLabel* caption : area.findChildren<QLabel*>()) {
        if (!caption->isVisible() || caption->text().isEmpty())
            continue;
        const QRect room = caption->contentsRect();
        // A wrapped caption is measured at its current width, so only its height can overrun. An
        // unwrapped one is measured by its size hint.
        const QSize needed = caption->wordWrap()
                                 ? QSize(room.width(), caption->heightForWidth(room.width()))
                                 : caption->sizeHint();
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1 \"%2\": %3x%4 in %5x%6")
                       .arg(caption->objectName(), caption->text())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    return cut;
}
