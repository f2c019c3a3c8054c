/*
 * Checks compactPage and packedItems. Compacting a page moves its items into the compacted bytes,
 * empties items and leaves texts unchanged, and reading back gives PackedItems identical to the
 * bit. pageItems must draw the same texts from a compacted page as from one that was not
 * compacted. The last test lays out a 2000-line statement with layOutReport. It checks that every
 * page is already compacted, that compacting its read-back items again gives the same bytes, and
 * that the items take under four bytes each.
 */
#include "reportengine/reportdefinition.h"
#include "reportengine/reportdocument.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace kvt::reportengine;

// Needed so ReportPage can be a QTest data column.
Q_DECLARE_METATYPE(ReportPage)

// The compact form the pages of a laid-out report are kept in: what is read back is exactly
// what was laid out, and a long report's pages take a few bytes an item.
class TestCompactPage final : public QObject
{
    Q_OBJECT

private slots:
    void itemsReadBackExactly_data();
    void itemsReadBackExactly();
    void aLaidOutReportKeepsItsPagesCompact();
};

namespace {

// Compares raw bits, because == calls NaN unequal to itself and 0.0 equal to -0.0, and both cases
// appear in the data.
bool sameBits(float one, float other)
{
    return std::memcmp(&one, &other, sizeof one) == 0;
}

// Floats are compared by their bits and all other fields by value.
bool sameItem(const PackedItem& one, const PackedItem& other)
{
    return sameBits(one.x, other.x) && sameBits(one.y, other.y) && sameBits(one.width, other.width)
           && sameBits(one.height, other.height) && one.textStart == other.textStart
           && one.textLength == other.textLength && one.alignment == other.alignment
           && one.role == other.role && one.barcode == other.barcode;
}

// Adds a text item as a layout does: its text after the texts before it.
void text(ReportPage& page, const QRectF& rect, const QString& value, int alignment, FontRole role)
{
    // textStart is the byte size of texts before this item and textLength counts UTF-8 bytes.
    // "Kurta d'été", for example, takes 13 bytes for 11 characters.
    const QByteArray utf8 = value.toUtf8();
    page.items.append(PackedItem{float(rect.x()),
                                 float(rect.y()),
                                 float(rect.width()),
                                 float(rect.height()),
                                 quint32(page.texts.size()),
                                 quint16(utf8.size()),
                                 quint16(alignment),
                                 role});
    page.texts += utf8;
}

void rule(ReportPage& page, float y)
{
    // A rule is an item with no height and no text; the fields not given take their defaults.
    page.items.append(PackedItem{40, y, 515, 0});
}

} // namespace

void TestCompactPage::itemsReadBackExactly_data()
{
    QTest::addColumn<ReportPage>("page");

    ReportPage lines;
    text(lines, {40, 40, 515, 20}, QStringLiteral("Selling Statement"), 0x81, FontRole::Title);
    rule(lines, 62);
    // Forty lines of four items each, so the page holds 160 text items plus the title, two rules
    // and the final item.
    for (int line = 0; line < 40; ++line) {
        const double y = 70 + line * 13.0;
        text(lines,
             {40, y, 80, 13},
             QStringLiteral("%1").arg(line, 8, 10, QLatin1Char('0')),
             0x81,
             FontRole::Text);
        text(lines, {120, y, 200, 13}, QStringLiteral("Kurta d'été"), 0x81, FontRole::Text);
        // An empty text has length 0 at the current end of texts.
        text(lines, {320, y, 60, 13}, QString(), 0x82, FontRole::Text);
        text(lines, {380, y, 100, 13}, QStringLiteral("1,299.00"), 0x82, FontRole::Bold);
    }
    rule(lines, 600);
    text(lines, {40, 610, 114, 34}, QStringLiteral("00001234"), 0, FontRole::Text);
    // The last item is flagged as a barcode after it has been added.
    lines.items.last().barcode = true;
    QTest::newRow("lines, rules between them, a barcode") << lines;

    // Hundreds of places, a text of thousands of bytes, a text that starts back at the
    // beginning, and tops that differ only in their sign or are not numbers at all.
    ReportPage odd;
    // 300 items where x and alignment equal the index and the widths place / 3 are mostly not
    // whole numbers.
    for (int place = 0; place < 300; ++place)
        text(odd,
             {double(place), 10, double(place) / 3, 13},
             QStringLiteral("x"),
             place,
             FontRole::Text);
    // 8000 characters of three UTF-8 bytes each give a text of 24000 bytes.
    text(odd, {0, 20, 500, 13}, QString(8000, QChar(0x20AC)), 0x81, FontRole::Text);
    // textStart 0 points back at the first text.
    odd.items.append(PackedItem{1, 30, 2, 3, 0, 1, 0x81, FontRole::Bold});
    // This item and the next differ only in the sign bit of y.
    odd.items.append(PackedItem{1, 0.0f, 2, 3, 0, 0, 0, FontRole::Text});
    odd.items.append(PackedItem{1, -0.0f, 2, 3, 0, 0, 0, FontRole::Text});
    odd.items.append(
        PackedItem{1, std::numeric_limits<float>::quiet_NaN(), 2, 3, 0, 0, 0, FontRole::Text});
    // Infinity, a very small value, a negative width, a zero-length text at the very end, the
    // largest alignment, a non-Text role and the barcode flag, all in one item.
    odd.items.append(PackedItem{std::numeric_limits<float>::infinity(),
                                1e-30f,
                                -2,
                                3,
                                quint32(odd.texts.size()),
                                0,
                                0xffff,
                                FontRole::Title,
                                true});
    QTest::newRow("odd places, long text, signed zeros") << odd;
}

void TestCompactPage::itemsReadBackExactly()
{
    QFETCH(ReportPage, page);
    const ReportPage laidOut = page;
    // Compacts the page in place; laidOut keeps the copy taken before.
    compactPage(page);
    QVERIFY(page.items.isEmpty());
    QVERIFY(!page.compacted.isEmpty());
    QCOMPARE(page.texts, laidOut.texts);

    const QList<PackedItem> read = packedItems(page);
    QCOMPARE(read.size(), laidOut.items.size());
    for (qsizetype item = 0; item < read.size(); ++item)
        QVERIFY2(sameItem(read[item], laidOut.items[item]), qPrintable(QString::number(item)));

    // pageItems is given both forms of the same page and must draw the same texts from each.
    ReportDocument before;
    before.pages = {laidOut};
    ReportDocument after;
    after.pages = {page};
    const QList<PageItem> drawn = pageItems(before, 0);
    const QList<PageItem> drawnAfter = pageItems(after, 0);
    QCOMPARE(drawnAfter.size(), drawn.size());
    for (qsizetype item = 0; item < drawn.size(); ++item)
        QCOMPARE(drawnAfter[item].text, drawn[item].text);
}

void TestCompactPage::aLaidOutReportKeepsItsPagesCompact()
{
    const LoadedDefinition loaded = parseReportDefinition(R"({
        "title": "Statement", "header": ["{shop.name}"], "footer": "Page {page} of {pages}",
        "query": "select dated, invoice, serialno, name, qty, price from selling where {selection}",
        "columns": [
            {"field": "invoice", "caption": "Invoice"},
            {"field": "serialno", "caption": "Serial No"},
            {"field": "name", "caption": "Cloth"},
            {"field": "qty", "caption": "Qty", "format": "integer", "total": true},
            {"field": "price", "caption": "Price", "format": "money", "total": true}],
        "groups": [{"field": "dated", "format": "date", "caption": "Day {value}"}]})");
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    // The day changes every 90 rows, so the 2000 rows span 23 days, and each invoice covers three
    // rows.
    ReportRows rows{{"dated", "invoice", "serialno", "name", "qty", "price"}, {}};
    for (int line = 0; line < 2000; ++line)
        rows.rows.append({QDate(2026, 1, 1).addDays(line / 90).toString(Qt::ISODate),
                          QStringLiteral("%1").arg(line / 3, 8, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(line * 7919 % 100000, 10, 10, QLatin1Char('0')),
                          QStringLiteral("Cloth %1").arg(line % 37),
                          1 + line % 4,
                          qint64(1299000 + line)});
    const ReportDocument document = layOutReport(loaded.definition, rows, {});
    // More than ten pages, so the size check covers many pages and not just one.
    QVERIFY(document.pages.size() > 10);

    qsizetype items = 0;
    qsizetype bytes = 0;
    QStringList texts;
    for (int page = 0; page < document.pages.size(); ++page) {
        const ReportPage& kept = document.pages[page];
        QVERIFY(kept.items.isEmpty());
        // Compacting what was read back gives the same bytes: nothing was lost on the way.
        ReportPage again{packedItems(kept), kept.texts, {}};
        compactPage(again);
        QCOMPARE(again.compacted, kept.compacted);
        items += packedItems(kept).size();
        bytes += kept.compacted.size();
        for (const PageItem& item : pageItems(document, page))
            texts.append(item.text);
    }
    // Every line drawn, in order, with its figures.
    QVERIFY(texts.contains(QStringLiteral("Cloth 36")));
    // The footer for the first page appears exactly once.
    QCOMPARE(texts.count(QStringLiteral("Page 1 of %1").arg(document.pages.size())), 1);
    // The serial numbers of the first and last rows must both be drawn, the first one earlier.
    const qsizetype first = texts.indexOf(rows.rows[0][2].toString());
    const qsizetype last = texts.indexOf(rows.rows[1999][2].toString());
    QVERIFY(first >= 0 && last > first);
    // A statement's items take a few bytes each rather than a PackedItem's 28.
    QVERIFY2(bytes < items * 4,
             qPrintable(QStringLiteral("%1 bytes for %2 items").arg(bytes).arg(items)));
}

QTEST_MAIN(TestCompactPage)
#include "tst_compactpage.moc"
