// The progress bar's saved properties: a control loads any bag (entries of any type, values
// out of every range, names it does not know) without a crash, draws itself at any size, and
// what it then saves loads into a fresh control that saves exactly the same again.

#include "fuzzcheck.h"
#include "progressbar/korvelxpbars.h"

#include <QApplication>
#include <QVariantMap>

#include <cstring>

using KorvelXPProgresbar::KorvelXPBars;

namespace {

const QStringList kNames{QStringLiteral("Color"),
                         QStringLiteral("Max"),
                         QStringLiteral("Min"),
                         QStringLiteral("Orientation"),
                         QStringLiteral("Scrolling"),
                         QStringLiteral("ShowText"),
                         QStringLiteral("Value")};

// Entries of ten bytes: the name, the type, eight bytes of value.
QVariantMap bagOf(const std::uint8_t* data, std::size_t size)
{
    QVariantMap bag;
    for (std::size_t at = 0; at + 10 <= size; at += 10) {
        const std::uint8_t which = data[at];
        const QString name = which < 7 * 30 ? kNames[which % 7]
                                            : QStringLiteral("Other%1").arg(which);
        qint64 raw = 0;
        std::memcpy(&raw, data + at + 2, sizeof raw);
        QVariant value;
        switch (data[at + 1] % 8) {
        case 0:
            value = qint32(raw);
            break;
        case 1:
            value = quint32(raw);
            break;
        case 2:
            value = qlonglong(raw);
            break;
        case 3:
            value = bool(raw & 1);
            break;
        case 4:
            value = QString::number(raw);
            break;
        case 5:
            value = double(raw) / 7.0;
            break;
        case 6:
            value = QString::fromLatin1(reinterpret_cast<const char*>(data + at + 2), 8);
            break;
        default:
            break; // an empty entry
        }
        bag.insert(name, value);
    }
    return bag;
}

QVariantMap saved(const QVariantMap& bag, QSize size)
{
    KorvelXPBars bar;
    bar.resize(size);
    bar.ReadProperties(bag);
    bar.DrawProgressBar();
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    bar.pDraw(&image);
    return bar.WriteProperties();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application<QApplication>();
    if (size < 2)
        return 0;
    const QSize area(data[0] * 2, data[1]);
    const QVariantMap bag = bagOf(data + 2, size - 2);
    const QString detail = QDebug::toString(bag);

    const QVariantMap first = saved(bag, area);
    FUZZ_CHECK(first.contains(QStringLiteral("Color")), detail);
    for (auto entry = first.cbegin(); entry != first.cend(); ++entry) {
        FUZZ_CHECK(kNames.contains(entry.key()), detail);
        const int expected = entry.key() == u"ShowText" ? QMetaType::Bool : QMetaType::Int;
        FUZZ_CHECK(entry.value().typeId() == expected, detail + u' ' + entry.key());
    }
    const QVariantMap second = saved(first, area);
    FUZZ_CHECK(second == first,
               detail + u' ' + QDebug::toString(first) + u' ' + QDebug::toString(second));
    return 0;
}
