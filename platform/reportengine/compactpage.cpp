#include "reportengine/reportdocument.h"

#include <cstring>

namespace kvt::reportengine {

// The compact form of a page's items:
//   the number of places, then each place: x, width, height (floats), alignment (16 bits), role
//   and barcode (a byte each);
//   the number of items, then each item: a header (its place's index, times 4, plus 2 when its
//   top differs from the item before's, plus 1 when its text does not start where the item
//   before's ended), the top when it differs, the text's length, and its start when it is not
//   where the item before's ended.
// Counts, indexes, lengths and starts are written 7 bits a byte; floats as their 4 bytes, so
// that what is read back is exactly what was written.

namespace {

struct Place
{
    float x;
    float width;
    float height;
    quint16 alignment;
    FontRole role;
    bool barcode;
};

Place placeOf(const PackedItem& item)
{
    return {item.x, item.width, item.height, item.alignment, item.role, item.barcode};
}

bool sameBits(float one, float other)
{
    return std::memcmp(&one, &other, sizeof one) == 0;
}

bool samePlace(const Place& one, const Place& other)
{
    return sameBits(one.x, other.x) && sameBits(one.width, other.width)
           && sameBits(one.height, other.height) && one.alignment == other.alignment
           && one.role == other.role && one.barcode == other.barcode;
}

void putNumber(QByteArray& out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

template<typename T>
void putRaw(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class Reader
{
public:
    explicit Reader(const QByteArray& bytes)
        : m_at(bytes.constData())
    {}

    quint64 number()
    {
        quint64 value = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = quint8(*m_at++);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
    }

    template<typename T>
    T raw()
    {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }

private:
    const char* m_at;
};

} // namespace

void compactPage(ReportPage& page)
{
    if (page.items.isEmpty())
        return;
    QList<Place> places;
    QByteArray items;
    items.reserve(page.items.size() * 3);
    // Lines repeat their columns in order: the place after the last one found is tried first.
    qsizetype lastPlace = -1;
    float top = 0;
    quint64 textEnd = 0;
    for (const PackedItem& item : std::as_const(page.items)) {
        const Place place = placeOf(item);
        qsizetype index = lastPlace + 1;
        if (index >= places.size() || !samePlace(places[index], place)) {
            index = 0;
            while (index < places.size() && !samePlace(places[index], place))
                ++index;
            if (index == places.size())
                places.append(place);
        }
        lastPlace = index;
        const bool newTop = !sameBits(item.y, top);
        const bool startGiven = item.textStart != textEnd;
        putNumber(items, quint64(index) << 2 | (newTop ? 2 : 0) | (startGiven ? 1 : 0));
        if (newTop)
            putRaw(items, item.y);
        putNumber(items, item.textLength);
        if (startGiven)
            putNumber(items, item.textStart);
        top = item.y;
        textEnd = quint64(item.textStart) + item.textLength;
    }

    QByteArray compact;
    compact.reserve(8 + places.size() * 16 + items.size());
    putNumber(compact, quint64(places.size()));
    for (const Place& place : std::as_const(places)) {
        putRaw(compact, place.x);
        putRaw(compact, place.width);
        putRaw(compact, place.height);
        putRaw(compact, place.alignment);
        putRaw(compact, quint8(place.role));
        putRaw(compact, quint8(place.barcode));
    }
    putNumber(compact, quint64(page.items.size()));
    compact.append(items);
    page.compacted = std::move(compact);
    page.compacted.squeeze();
    page.items = {};
}

QList<PackedItem> packedItems(const ReportPage& page)
{
    if (page.compacted.isEmpty())
        return page.items;
    Reader in(page.compacted);
    QList<Place> places(qsizetype(in.number()));
    for (Place& place : places) {
        place.x = in.raw<float>();
        place.width = in.raw<float>();
        place.height = in.raw<float>();
        place.alignment = in.raw<quint16>();
        place.role = FontRole(in.raw<quint8>());
        place.barcode = in.raw<quint8>() != 0;
    }
    QList<PackedItem> items(qsizetype(in.number()));
    float top = 0;
    quint64 textEnd = 0;
    for (PackedItem& item : items) {
        const quint64 header = in.number();
        const Place& place = places[qsizetype(header >> 2)];
        if (header & 2)
            top = in.raw<float>();
        const auto length = quint16(in.number());
        const quint64 start = (header & 1) ? in.number() : textEnd;
        item = PackedItem{place.x,
                          top,
                          place.width,
                          place.height,
                          quint32(start),
                          length,
                          place.alignment,
                          place.role,
                          place.barcode};
        textEnd = start + length;
    }
    return items;
}

} // namespace kvt::reportengine
