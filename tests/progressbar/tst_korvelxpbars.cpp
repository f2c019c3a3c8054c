/*
 * Tests the KorvelXPBars progress bar. Its settings go through let* setters or late-bound
 * properties, and DrawProgressBar draws into a back buffer that HDC exposes. pDraw copies that
 * buffer out, and painting copies it to the screen, with the corners cut off by a mask. Most
 * checks read single pixels of the buffer to cover the frame's tones, the stepped, smooth and
 * search fills, the text, vertical bars, range errors, system colours, the property bag, the
 * buffer's size and how often the bar draws.
 */
#include "progressbar/korvelxpbars.h"

#include <QApplication>
#include <QMetaEnum>
#include <QTest>

#include <limits>
#include <memory>

using KorvelXPProgresbar::KorvelXPBars;

namespace {

// The splash screen's bar: 6345 × 375 twips.
constexpr int kWidth = 423;
// At 15 twips a pixel, 6345 / 15 = 423 and 375 / 15 = 25.
constexpr int kHeight = 25;
// A row through the middle of the bar's body.
constexpr int kRow = 12;

// Colours are held with red in the low byte, as rgbValue packs them.
const QColor kDesigned(128, 255, 128); // 8454016
const QColor kWhite(255, 255, 255);
const QColor kFrameGrey(190, 190, 190);
const QColor kFrameLight(239, 239, 239);
const QColor kFrameDark(104, 104, 104);

// The bar gets the splash screen's size and colour, but no value.
std::unique_ptr<KorvelXPBars> makeBar(int width = kWidth, int height = kHeight)
{
    auto bar = std::make_unique<KorvelXPBars>();
    bar->resize(width, height);
    bar->letColor(8454016);
    return bar;
}

// What the control's last drawing left in its back buffer, at the control's size.
QImage drawing(KorvelXPBars& bar)
{
    // Filling with magenta first makes any pixel that pDraw did not copy stand out.
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // pDraw is given the image, zero positions and the control's width and height.
    bar.pDraw(&image, 0, 0, bar.width(), bar.height(), 0, 0);
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Every pixel inside the frame is white.
bool interiorIsWhite(const QImage& image)
{
    // The top three rows and the left two columns are the frame; the last two rows and columns are
    // skipped too.
    for (int y = 3; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (at(image, x, y) != kWhite)
                return false;
    return true;
}

// Grey pixels a black text leaves on white, within the columns.
int textPixels(const QImage& image, int fromX, int toX)
{
    int count = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = fromX; x < toX; ++x) {
            const QColor c = at(image, x, y);
            // Only pixels that are grey (equal channels) and darker than 128 count, so white, the
            // green bar and a red bar are never taken for text.
            if (c.red() == c.green() && c.green() == c.blue() && c.red() < 128)
                ++count;
        }
    return count;
}

quint32 rgbValue(const QColor& colour)
{
    // Worked example: 128 + 255·256 + 128·65536 = 8454016, the designed colour.
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

} // namespace

class TestKorvelXPBars final : public QObject
{
    Q_OBJECT

private slots:
    void aFreshControlHasItsDefaults();
    void frameHasThreeTonesAndDarkCorners();
    void standardBarEndsOnWholeStepsWithGaps();
    void emptyOutsideTheRangeBelowAndFullAbove_data();
    void emptyOutsideTheRangeBelowAndFullAbove();
    void smoothBarHasNoGaps();
    void searchBlocksLightenTowardsTheStartAndClip_data();
    void searchBlocksLightenTowardsTheStartAndClip();
    void textIsBlackAndFollowsTheBarsShare();
    void verticalOffsetShowsAStepFrom476Pixels_data();
    void verticalOffsetShowsAStepFrom476Pixels();
    void onlyValueAndShowTextRedraw();
    void unusableRangesAreErrorsAndPaintTheEmptyFrame_data();
    void unusableRangesAreErrorsAndPaintTheEmptyFrame();
    void systemColoursResolveThroughThePalette_data();
    void systemColoursResolveThroughThePalette();
    void propertyBagRoundTrip_data();
    void propertyBagRoundTrip();
    void readingSavedPropertiesRedraws();
    void backBufferGrowsButNeverShrinks();
    void paintCopiesTheBufferAndClipsTheCorners();
    void eachSettingDrawsOnce();
};

void TestKorvelXPBars::aFreshControlHasItsDefaults()
{
    KorvelXPBars bar;
    QCOMPARE(bar.property("Min").toInt(), 0);
    QCOMPARE(bar.property("Max").toInt(), 100);
    QCOMPARE(bar.property("Value").toInt(), 0);
    QCOMPARE(bar.property("Orientation").toInt(), 0);
    QCOMPARE(bar.property("Scrolling").toInt(), 0);
    QCOMPARE(bar.property("ShowText").toBool(), false);
    // By default the colour is the application palette's highlight.
    QCOMPARE(bar.property("Color").toUInt(), rgbValue(QApplication::palette().highlight().color()));
    // The window handle is the widget itself.
    QCOMPARE(bar.property("hWnd").value<QWidget*>(), &bar);
    const QFont font = bar.property("Font").value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(font.pointSize(), 8);
    QVERIFY(dynamic_cast<QImage*>(bar.HDC()));

    const QMetaObject& meta = KorvelXPBars::staticMetaObject;
    // The enumerations are registered with the meta-object system, so their keys resolve to the
    // listed values.
    const QMetaEnum scrolling = meta.enumerator(meta.indexOfEnumerator("cScrolling"));
    QCOMPARE(scrolling.keyToValue("ccScrollingStandard"), 0);
    QCOMPARE(scrolling.keyToValue("ccScrollingSmooth"), 1);
    QCOMPARE(scrolling.keyToValue("ccScrollingSearch"), 2);
    const QMetaEnum orientation = meta.enumerator(meta.indexOfEnumerator("cOrientation"));
    QCOMPARE(orientation.keyToValue("ccOrientationHorizontal"), 0);
    QCOMPARE(orientation.keyToValue("ccOrientationVertical"), 1);
    // DrawProgressBar and pDraw are invokable by name.
    QVERIFY(meta.indexOfMethod("DrawProgressBar()") >= 0);
    QVERIFY(meta.indexOfMethod("pDraw(QPaintDevice*,qint32,qint32,qint32,qint32,qint32,qint32)")
            >= 0);

    bar.resize(kWidth, kHeight);
    // Drawn at value 0, the interior is entirely white.
    bar.DrawProgressBar();
    QVERIFY(interiorIsWhite(drawing(bar)));
}

void TestKorvelXPBars::frameHasThreeTonesAndDarkCorners()
{
    const auto bar = makeBar();
    bar->letValue(50);
    const QImage image = drawing(*bar);
    const int w = kWidth;
    const int h = kHeight;
    // Each entry is one pixel and the colour it must have. Note the four inner corners at (1,1),
    // which are dark where the edges beside them are grey or light.
    const struct
    {
        int x, y;
        QColor colour;
    } expected[] = {
        {0, 0, kFrameDark},
        {5, 0, kFrameDark},
        {w - 1, kRow, kFrameDark},
        {0, kRow, kFrameDark},
        {300, h - 1, kFrameDark},
        {w - 1, h - 1, kFrameDark},
        {5, 1, kFrameGrey},
        {300, 1, kFrameGrey},
        {5, 2, kFrameLight},
        {1, kRow, kFrameLight},
        {w - 2, kRow, kFrameLight},
        {300, h - 2, kFrameLight},
        {1, 1, kFrameDark},
        {w - 2, 1, kFrameDark},
        {1, h - 2, kFrameDark},
        {w - 2, h - 2, kFrameDark},
    };
    for (const auto& pixel : expected)
        QVERIFY2(at(image, pixel.x, pixel.y) == pixel.colour,
                 qPrintable(QStringLiteral("(%1, %2) is %3")
                                .arg(pixel.x)
                                .arg(pixel.y)
                                .arg(at(image, pixel.x, pixel.y).name())));
}

void TestKorvelXPBars::standardBarEndsOnWholeStepsWithGaps()
{
    const auto bar = makeBar();
    // Half of 423 pixels is 211.5, which the bar cuts down to whole 10-pixel steps.
    bar->letValue(50); // 211.5 rounds to 212, cut down to 210
    const QImage image = drawing(*bar);
    // Each step is 8 coloured pixels and then a 2-pixel white gap: x % 10 of 0 or 1 is white, so
    // pixels 2..9, 12..19 and so on are coloured.
    for (int x = 2; x < 210; ++x) {
        const QColor expected = x % 10 < 2 ? kWhite : kDesigned;
        QVERIFY2(at(image, x, kRow) == expected, qPrintable(QString::number(x)));
    }
    for (int x = 210; x < kWidth - 2; ++x)
        QVERIFY2(at(image, x, kRow) == kWhite, qPrintable(QString::number(x)));
    // The light upper edge starts from the colour lightened by 150.
    QCOMPARE(at(image, 5, 3), QColor(202, 255, 202));
    // Lower down the edge, the colour darkens towards the designed red channel of 128.
    QVERIFY(at(image, 5, 7).red() < 202 && at(image, 5, 7).red() > 128);
}

void TestKorvelXPBars::emptyOutsideTheRangeBelowAndFullAbove_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("barEnd");

    // With a 10-pixel step: value 3 gives 12.69 pixels → one step ending at 10; 100 gives 423 →
    // 420; 150 is clamped to the maximum; and −40 is clamped to empty.
    QTest::newRow("at the minimum") << 0 << 0;
    QTest::newRow("below the minimum") << -40 << 0;
    QTest::newRow("one step") << 3 << 10;
    QTest::newRow("at the maximum") << 100 << 420;
    QTest::newRow("above the maximum") << 150 << 420;
}

void TestKorvelXPBars::emptyOutsideTheRangeBelowAndFullAbove()
{
    QFETCH(int, value);
    QFETCH(int, barEnd);
    const auto bar = makeBar();
    bar->letValue(value);
    const QImage image = drawing(*bar);
    if (barEnd == 0) {
        QVERIFY(interiorIsWhite(image));
        return;
    }
    // The last block covers barEnd−8 to barEnd−1.
    QCOMPARE(at(image, barEnd - 1, kRow), kDesigned);
    QCOMPARE(at(image, barEnd - 8, kRow), kDesigned);
    if (barEnd >= 20)
        QCOMPARE(at(image, barEnd - 9, kRow), kWhite); // the gap before the last block
    // Past the bar's end the interior is white, unless the end is already at the frame.
    if (barEnd < kWidth - 3)
        QCOMPARE(at(image, barEnd + 2, kRow), kWhite);
}

void TestKorvelXPBars::smoothBarHasNoGaps()
{
    const auto bar = makeBar();
    bar->letScrolling(KorvelXPBars::ccScrollingSmooth);
    bar->letValue(50);
    const QImage image = drawing(*bar);
    for (int x = 2; x < 210; ++x)
        QVERIFY2(at(image, x, kRow) == kDesigned, qPrintable(QString::number(x)));
    // A smooth fill at 50 ends at the same pixel as the stepped one, 210.
    QCOMPARE(at(image, 210, kRow), kWhite);
}

void TestKorvelXPBars::searchBlocksLightenTowardsTheStartAndClip_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<QColor>>("colours");

    // The colour 128,255,128 lightened by 200, 160 and 120.
    const QColor first(227, 255, 227);
    const QColor second(207, 255, 207);
    const QColor third(187, 255, 187);
    // At 50 the search blocks start at the bar's end, 210. Each is 10 pixels wide with a 2-pixel
    // gap: 210–219, 222–231 and 234–243.
    QTest::newRow("from the middle")
        << 50 << QList<int>{100, 209, 210, 219, 220, 221, 222, 231, 232, 234, 243, 244}
        << QList<QColor>{kWhite,
                         kWhite,
                         first,
                         first,
                         kWhite,
                         kWhite,
                         second,
                         second,
                         kWhite,
                         third,
                         third,
                         kWhite};
    // At 100 the first block starts at 420 and is cut by the frame at 421 and 422.
    QTest::newRow("clipped past the end")
        << 100 << QList<int>{300, 419, 420, 421, 422}
        << QList<QColor>{kWhite, kWhite, first, kFrameLight, kFrameDark};
}

void TestKorvelXPBars::searchBlocksLightenTowardsTheStartAndClip()
{
    QFETCH(int, value);
    QFETCH(QList<int>, columns);
    QFETCH(QList<QColor>, colours);
    const auto bar = makeBar();
    bar->letScrolling(KorvelXPBars::ccScrollingSearch);
    bar->letValue(value);
    const QImage image = drawing(*bar);
    for (qsizetype i = 0; i < columns.size(); ++i)
        QVERIFY2(at(image, columns.at(i), kRow) == colours.at(i),
                 qPrintable(QStringLiteral("column %1 is %2")
                                .arg(columns.at(i))
                                .arg(at(image, columns.at(i), kRow).name())));
}

void TestKorvelXPBars::textIsBlackAndFollowsTheBarsShare()
{
    const auto percent = makeBar();
    // With red in the low byte, 0x0000FF is pure red.
    percent->letColor(0x0000FF); // red
    percent->letShowText(true);
    percent->letValue(50);
    const QImage fifty = drawing(*percent);
    // Right of the bar's end the text lies on white: black, antialiased to grey.
    QVERIFY(textPixels(fifty, 212, 260) > 5);

    // 100 of 0..200 is the bar's half: the same bar and the same "50 %".
    const auto ranged = makeBar();
    ranged->letColor(0x0000FF);
    ranged->letShowText(true);
    ranged->letMax(200);
    ranged->letValue(100);
    // The same share of the range gives an identical picture, pixel for pixel.
    QCOMPARE(drawing(*ranged), fifty);

    // At the minimum the text ("0 %") stands alone in the white field.
    percent->letValue(0);
    QVERIFY(textPixels(drawing(*percent), 150, 270) > 5);
    percent->letShowText(false);
    // With the text turned off, no text pixel is left anywhere inside the frame.
    QCOMPARE(textPixels(drawing(*percent), 2, kWidth - 2), 0);

    // "Searching.." is wider than any percentage.
    percent->letScrolling(KorvelXPBars::ccScrollingSearch);
    percent->letShowText(true);
    QVERIFY(textPixels(drawing(*percent), 150, 185) > 5);
}

void TestKorvelXPBars::verticalOffsetShowsAStepFrom476Pixels_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("stepShown");

    QTest::newRow("475 pixels: empty") << 475 << false;
    QTest::newRow("476 pixels: one step") << 476 << true;
}

void TestKorvelXPBars::verticalOffsetShowsAStepFrom476Pixels()
{
    QFETCH(int, height);
    QFETCH(bool, stepShown);
    // The vertical bar is 25 pixels wide and as tall as the data row says.
    const auto bar = makeBar(kHeight, height);
    bar->letOrientation(KorvelXPBars::ccOrientationVertical);
    bar->letValue(0);
    const QImage image = drawing(*bar);
    QCOMPARE(at(image, 12, height - 10), stepShown ? kDesigned : kWhite);
    QCOMPARE(at(image, 12, height - 6), stepShown ? kDesigned : kWhite);
    // At 476 pixels, the rows 10 and 6 above the bottom are coloured, while the row 12 above the
    // bottom stays white.
    QCOMPARE(at(image, 12, height - 12), kWhite);

    // Half way: the bar grows upwards from the bottom with gaps between its blocks.
    bar->letValue(50);
    const QImage half = drawing(*bar);
    QCOMPARE(at(half, 12, height - 20), kDesigned);
    // Half way up the fill, a pixel is coloured near the bottom, while a pixel a quarter of the
    // way down from the top is still white.
    QCOMPARE(at(half, 12, height / 4), kWhite);
}

void TestKorvelXPBars::onlyValueAndShowTextRedraw()
{
    const auto bar = makeBar();
    bar->letValue(50);
    const QImage before = drawing(*bar);
    bar->letMax(200);
    bar->letColor(0x0000FF);
    bar->letScrolling(KorvelXPBars::ccScrollingSmooth);
    // Max, Color and Scrolling store their new values without redrawing, so the picture is
    // unchanged.
    QCOMPARE(drawing(*bar), before);
    // Setting ShowText redraws with every stored setting, even though it stays false.
    bar->letShowText(false);
    // Now a quarter of 0..200, red, without gaps.
    const QImage after = drawing(*bar);
    QCOMPARE(at(after, 10, kRow), QColor(255, 0, 0));
    QCOMPARE(at(after, 99, kRow), QColor(255, 0, 0));
    QCOMPARE(at(after, 100, kRow), kWhite);
}

void TestKorvelXPBars::unusableRangesAreErrorsAndPaintTheEmptyFrame_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<KorvelXPBars::DrawError>("error");

    constexpr int kLargest = std::numeric_limits<qint32>::max();
    constexpr int kSmallest = std::numeric_limits<qint32>::min();
    // Max equal to min gives a zero range. −1 to the largest int makes value − min overflow. From
    // the smallest int to 1, max − min overflows. From the smallest int to −1, the range is
    // exactly the largest int, which still fits.
    QTest::newRow("maximum equals minimum") << 5 << 5 << 5 << KorvelXPBars::DivisionByZero;
    QTest::newRow("value less minimum overflows")
        << -1 << 100 << kLargest << KorvelXPBars::Overflow;
    QTest::newRow("range overflows") << kSmallest << 1 << 0 << KorvelXPBars::Overflow;
    QTest::newRow("largest usable range") << kSmallest << -1 << -1 << KorvelXPBars::NoError;
}

void TestKorvelXPBars::unusableRangesAreErrorsAndPaintTheEmptyFrame()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(KorvelXPBars::DrawError, error);
    const auto bar = makeBar();
    bar->letShowText(true);
    bar->letMin(minimum);
    bar->letMax(maximum);
    QVERIFY(bar->setProperty("Value", value)); // late-bound, as the splash screen does
    // The error from the setter and the error from an explicit redraw must match.
    QCOMPARE(bar->lastError(), error);
    QCOMPARE(bar->DrawProgressBar(), error);
    if (error == KorvelXPBars::NoError)
        return;

    QCOMPARE(bar->Value(), value); // stored unchanged all the same
    QVERIFY(interiorIsWhite(drawing(*bar)));
    // grab renders the widget as painted, which must also show an empty frame.
    const QImage painted = bar->grab().toImage();
    QVERIFY(interiorIsWhite(painted));
    QCOMPARE(at(painted, 5, 0), kFrameDark);
}

void TestKorvelXPBars::systemColoursResolveThroughThePalette_data()
{
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<quint32>("stored");

    // Values with the high bit set name a system colour by index: 0x0D the highlight, 0x05 the
    // window background, 0x06 the window frame. Each resolves to the palette colour set above, for
    // example (10,20,30) → 0x1E140A. An unused index or one beyond the table resolves to 0.
    QTest::newRow("highlight") << 0x8000000Du << 0x1E140Au;
    QTest::newRow("window background") << 0x80000005u << 0x3C3228u;
    QTest::newRow("window frame") << 0x80000006u << 0x5A5046u;
    QTest::newRow("unused index") << 0x80000019u << 0u;
    QTest::newRow("beyond the table") << 0x800000FFu << 0u;
    QTest::newRow("plain RGB") << 8454016u << 8454016u;
}

void TestKorvelXPBars::systemColoursResolveThroughThePalette()
{
    QFETCH(quint32, colour);
    QFETCH(quint32, stored);
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::Highlight, QColor(10, 20, 30));
    palette.setColor(QPalette::Base, QColor(40, 50, 60));
    palette.setColor(QPalette::Shadow, QColor(70, 80, 90));
    QApplication::setPalette(palette);

    KorvelXPBars bar;
    bar.letColor(colour);
    QApplication::setPalette(original); // stored resolved: later changes do not follow
    QCOMPARE(bar.Color(), stored);
}

void TestKorvelXPBars::propertyBagRoundTrip_data()
{
    QTest::addColumn<QVariantMap>("saved");
    QTest::addColumn<QVariantMap>("written");

    // Only non-default properties are expected back, so each saved map reads back unchanged.
    const QVariantMap splash{{"Color", 8454016}, {"ShowText", true}};
    QTest::newRow("the splash screen's design") << splash << splash;
    const QVariantMap everything{{"Color", 255},
                                 {"Max", 200},
                                 {"Min", 10},
                                 {"Orientation", 1},
                                 {"Scrolling", 2},
                                 {"ShowText", true},
                                 {"Value", 70}};
    QTest::newRow("every property changed") << everything << everything;
    const QVariantMap highlight{{"Color", rgbValue(QApplication::palette().highlight().color())}};
    // The colour is written even at its default, as the palette highlight.
    QTest::newRow("left at its defaults") << QVariantMap() << highlight;
    QTest::newRow("system colour saved as RGB")
        << QVariantMap{{"Color", -2147483635}} << highlight; // 0x8000000D, saved signed
    QTest::newRow("defaults written out are left out")
        << QVariantMap{{"Max", 100}, {"Min", 0}, {"Value", 0}, {"ShowText", false}} << highlight;
}

void TestKorvelXPBars::propertyBagRoundTrip()
{
    QFETCH(QVariantMap, saved);
    QFETCH(QVariantMap, written);
    KorvelXPBars bar;
    QVERIFY(QMetaObject::invokeMethod(&bar, "ReadProperties", Q_ARG(QVariantMap, saved)));
    QVariantMap result;
    QVERIFY(QMetaObject::invokeMethod(&bar, "WriteProperties", Q_RETURN_ARG(QVariantMap, result)));
    // The keys must match exactly. Values are compared as long long so that an int and an unsigned
    // int of the same number agree.
    QCOMPARE(result.keys(), written.keys());
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QVERIFY2(result.value(it.key()).toLongLong() == it.value().toLongLong(),
                 qPrintable(it.key()));
}

void TestKorvelXPBars::readingSavedPropertiesRedraws()
{
    const auto bar = makeBar();
    // Reading properties redraws the bar, so the buffer shows value 50 with no further call.
    bar->ReadProperties({{"Color", 8454016}, {"Value", 50}});
    const QImage image = drawing(*bar);
    QCOMPARE(at(image, 205, kRow), kDesigned);
    QCOMPARE(at(image, 215, kRow), kWhite);
}

void TestKorvelXPBars::backBufferGrowsButNeverShrinks()
{
    KorvelXPBars bar;
    bar.resize(kWidth, kHeight);
    // A null handle still leaves a buffer at least as large as the control.
    bar.letHDC(nullptr);
    auto* buffer = dynamic_cast<QImage*>(bar.HDC());
    QVERIFY(buffer);
    QVERIFY(buffer->width() >= kWidth && buffer->height() >= kHeight);

    bar.resize(50, 10);
    // A smaller control keeps the larger buffer.
    bar.letHDC(reinterpret_cast<QPaintDevice*>(quintptr(0x1234))); // the value is ignored
    buffer = dynamic_cast<QImage*>(bar.HDC());
    QVERIFY(buffer->width() >= kWidth && buffer->height() >= kHeight);

    bar.resize(500, 40);
    bar.letHDC(nullptr);
    buffer = dynamic_cast<QImage*>(bar.HDC());
    // A larger control grows the buffer to fit.
    QVERIFY(buffer->width() >= 500 && buffer->height() >= 40);

    // Sizes below 1 copy the whole buffer.
    bar.letValue(100);
    QImage whole(buffer->size(), QImage::Format_RGB32);
    whole.fill(Qt::magenta);
    // pDraw with only a target copies the whole buffer.
    bar.pDraw(&whole);
    QCOMPARE(whole, *buffer);
}

void TestKorvelXPBars::paintCopiesTheBufferAndClipsTheCorners()
{
    QWidget host;
    host.resize(kWidth + 20, kHeight + 20);
    auto* bar = new KorvelXPBars(&host);
    bar->setGeometry(10, 10, kWidth, kHeight);
    bar->letColor(8454016);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Set after the host is shown, the value reaches the screen through the setting's own repaint.
    bar->setProperty("Value", 50);

    const QImage screen = host.grab().toImage();
    QCOMPARE(at(screen, 10 + 205, 10 + kRow), kDesigned);
    // Column 200 falls in a gap, since 200 % 10 is 0.
    QCOMPARE(at(screen, 10 + 200, 10 + kRow), kWhite);
    QCOMPARE(at(screen, 10 + 5, 10 + 1), kFrameGrey);

    const QRegion shape = bar->mask();
    // The mask cuts the corner pixels: two along each edge at the top left, and the corner pixel
    // and its neighbours elsewhere.
    for (const QPoint gone : {QPoint(0, 0),
                              QPoint(1, 0),
                              QPoint(0, 1),
                              QPoint(kWidth - 1, 0),
                              QPoint(kWidth - 2, 0),
                              QPoint(kWidth - 1, kHeight - 1),
                              QPoint(0, kHeight - 2)})
        QVERIFY2(!shape.contains(gone),
                 qPrintable(QStringLiteral("%1,%2").arg(gone.x()).arg(gone.y())));
    // The pixels just inside each cut corner, and the body of the bar, stay in the mask.
    for (const QPoint kept :
         {QPoint(2, 0), QPoint(1, 1), QPoint(0, 2), QPoint(kWidth - 2, 1), QPoint(200, 12)})
        QVERIFY2(shape.contains(kept),
                 qPrintable(QStringLiteral("%1,%2").arg(kept.x()).arg(kept.y())));
}

void TestKorvelXPBars::eachSettingDrawsOnce()
{
    QWidget host;
    host.resize(kWidth + 20, kHeight + 20);
    auto* bar = new KorvelXPBars(&host);
    bar->setGeometry(10, 10, kWidth, kHeight);
    bar->letColor(8454016);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Pending paints are processed first, so that they do not add to the counts below.
    QCoreApplication::processEvents();

    // Shown, the setting's own repaint puts the picture on the screen without composing it
    // again; hidden, there is no paint at all.
    for (const bool shown : {true, false}) {
        host.setVisible(shown);
        for (const int value : {10, 50}) {
            const quint64 before = bar->drawings();
            bar->setProperty("Value", value);
            QCOMPARE(bar->drawings(), before + 1);
        }
        const quint64 before = bar->drawings();
        bar->letShowText(true);
        QCOMPARE(bar->drawings(), before + 1);
        // Turning the text back off lets the next pass change ShowText again.
        bar->letShowText(false);
    }

    // A paint that no setting asked for still draws afresh, with the last value.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const quint64 before = bar->drawings();
    const QImage screen = host.grab().toImage();
    // The grab forces a paint that draws the bar once, without any setting having changed.
    QCOMPARE(bar->drawings(), before + 1);
    QCOMPARE(at(screen, 10 + 205, 10 + kRow), kDesigned);
    QCOMPARE(at(screen, 10 + 215, 10 + kRow), kWhite);
}

QTEST_MAIN(TestKorvelXPBars)
#include "tst_korvelxpbars.moc"
