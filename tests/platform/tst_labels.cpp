/*
 * Tests label layouts and the PDF label writer. Shipped layout files are loaded and checked for
 * page size, labels per page and being a roll. Hand-made broken layouts must be refused with a
 * reason that says what is wrong. Written PDFs are scanned back with readLabels to check that each
 * barcode holds the serial asked for, on the expected page and place. Other cases check three
 * things: texts reach the PDF, long ones are cut and painted only inside their own label, and a
 * serial that cannot be encoded leaves no file behind.
 */
#include "barcode/code128.h"
#include "labelreader.h"
#include "labels/labellayout.h"
#include "labels/labelsheet.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::labels;

namespace {

// Loads a layout from the source tree's resources. On failure it warns with the reason and returns
// a default layout, so the comparisons that follow fail with readable values instead of crashing.
LabelLayout shipped(const QString& name)
{
    const kvt::Result<LabelLayout> layout = loadLabelLayout(
        QStringLiteral(KVT_SOURCE_RESOURCES_DIR "/Labels/%1.lbl").arg(name));
    if (!layout)
        qWarning() << name << layout.reason();
    return layout ? *layout : LabelLayout{};
}

QString serial(int number)
{
    // Ten digits padded with zeros: 4711 becomes 0000004711.
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

QList<Label> labels(int count)
{
    QList<Label> made;
    // Odd labels get a price and even ones none, and the serials step by 37 from 4711. For
    // example, labels(2) gives 0000004711 unpriced and 0000004748 priced.
    for (int i = 0; i < count; ++i)
        made.append({QStringLiteral("Corner Tailors"),
                     QStringLiteral("Shirt %1").arg(i),
                     QStringLiteral("Cotton, blue"),
                     i % 2 ? QStringLiteral("1,299.50") : QString(),
                     serial(4711 + i * 37)});
    return made;
}

const QString kSheet = QStringLiteral("A4 3x8 70x37");

} // namespace

class TestLabels final : public QObject
{
    Q_OBJECT

private slots:
    void shippedLayoutsAreRead_data();
    void shippedLayoutsAreRead();
    void wrongLayoutsAreRefusedSayingWhatIsWrong_data();
    void wrongLayoutsAreRefusedSayingWhatIsWrong();
    void scannedLabelsAreTheSerialsAskedInTheirPlaces_data();
    void scannedLabelsAreTheSerialsAskedInTheirPlaces();
    void textsAreOnTheLabelAndLongOnesStayInside();
    void aBarcodeThatCannotBeMadeWritesNoFile();
};

void TestLabels::shippedLayoutsAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<int>("perPage");
    // A count of 1 per page marks a roll, which the roll check in the test relies on.
    QTest::newRow("A4 3x8") << kSheet << QSizeF(210, 297) << 24;
    QTest::newRow("A4 4x10") << "A4 4x10 48.5x25.4" << QSizeF(210, 297) << 40;
    QTest::newRow("roll 50x30") << "Roll 50x30" << QSizeF(50, 30) << 1;
    QTest::newRow("roll 38x25") << "Roll 38x25" << QSizeF(38, 25) << 1;
}

void TestLabels::shippedLayoutsAreRead()
{
    QFETCH(QString, name);
    QFETCH(QSizeF, page);
    QFETCH(int, perPage);
    const LabelLayout layout = shipped(name);
    QCOMPARE(layout.page, page);
    QCOMPARE(layout.labelsPerPage(), perPage);
    // In the shipped files a layout is a roll exactly when it holds one label per page.
    QCOMPARE(layout.roll, perPage == 1);
    // Every shipped file is in the fuzz target's seeds.
    QVERIFY(QFileInfo::exists(
        QStringLiteral(KVT_SOURCE_DIR "/fuzz/corpus/labelfile/%1.lbl").arg(name)));
}

void TestLabels::wrongLayoutsAreRefusedSayingWhatIsWrong_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    const QByteArray sheet = R"({"page": "A4", "label": {"width": 70, "height": 37},
        "columns": 3, "rows": 8, "margin": {"left": 0, "top": 0},
        "gap": {"horizontal": 0, "vertical": 0}})";
    // Each broken row is the valid sheet with one substring replaced, so it fails for a single
    // reason. A substring that is not found leaves the sheet valid, and that row then fails.
    const auto with = [&](const char* from, const char* to) {
        return QByteArray(sheet).replace(from, to);
    };
    QTest::newRow("not JSON") << QByteArray("{\"page\": ") << "it is not JSON";
    QTest::newRow("a list") << QByteArray("[]") << "it holds no object";
    QTest::newRow("no label") << with(R"("label": {"width": 70, "height": 37},)", "")
                              << "the layout lacks \"label\"";
    QTest::newRow("no page") << with(R"("page": "A4",)", "") << "the layout lacks \"page\"";
    QTest::newRow("no rows") << with(R"("rows": 8,)", "") << "the layout lacks \"rows\"";
    QTest::newRow("no top margin")
        << with(R"("left": 0, "top": 0)", R"("left": 0)") << "the margin lacks \"top\"";
    QTest::newRow("a width as text")
        << with(R"("width": 70)", R"("width": "70")") << "the label's \"width\" is not a number";
    QTest::newRow("another page name")
        << with(R"("A4")", R"("Letter")")
        << "the layout's \"page\" is none of \"A4\", \"label\" (a roll) or {\"width\", \"height\"}";
    QTest::newRow("no height")
        << with(R"("height": 37)", R"("height": 0)")
        << "the label's \"height\" is 0 mm: it must be at least 10 mm and at most 1000 mm";
    QTest::newRow("a negative gap")
        << with(R"("horizontal": 0)", R"("horizontal": -2)") << "the gap's \"horizontal\" is -2 mm";
    QTest::newRow("a page too large") << with(R"("A4")", R"({"width": 5000, "height": 297})")
                                      << "the page's \"width\" is 5000 mm";
    QTest::newRow("half a column") << with(R"("columns": 3)", R"("columns": 2.5)")
                                   << "the layout's \"columns\" is not a whole number from 1 to 50";
    QTest::newRow("a million rows") << with(R"("rows": 8)", R"("rows": 1000000)")
                                    << "the layout's \"rows\" is not a whole number from 1 to 50";
    // 25 by 25 is 625 labels, above the 500 a page may hold, although each count alone lies within
    // 1 to 50.
    QTest::newRow("too many on a page")
        << with(R"("label": {"width": 70, "height": 37},
        "columns": 3, "rows": 8)",
                R"("label": {"width": 20, "height": 10}, "columns": 25, "rows": 25)")
        << "25 x 25 labels are more than 500 on a page";
    // Three labels of 70 mm after a 5 mm left margin reach 215 mm, past the 210 mm width of A4.
    QTest::newRow("columns wider than the page")
        << with(R"("left": 0)", R"("left": 5)")
        << "3 columns of labels reach 215 mm across a page 210 mm wide";
    // Eight rows of 37 mm are 296 mm, and the seven 1 mm gaps between them bring that to 303 mm,
    // past the 297 mm page height.
    QTest::newRow("rows lower than the page")
        << with(R"("vertical": 0)", R"("vertical": 1)")
        << "8 rows of labels reach 303 mm down a page 297 mm high";
    QTest::newRow("a misspelt key")
        << with(R"("columns")", R"("colums")") << "the layout lacks \"columns\"";
    QTest::newRow("an unknown key") << with(R"("rows": 8,)", R"("rows": 8, "bleed": 2,)")
                                    << "the layout has an unknown key \"bleed\"";
    QTest::newRow("an unknown key in the label")
        << with(R"("height": 37})", R"("height": 37, "depth": 1})")
        << "the label has an unknown key \"depth\"";
    QTest::newRow("a roll with columns")
        << QByteArray(R"({"page": "label", "label": {"width": 50, "height": 30}, "columns": 2})")
        << "the layout has an unknown key \"columns\"";
    // A 4 mm padding on each side of a 12 mm high label leaves 4 mm of height inside it.
    QTest::newRow("padding eating the label")
        << QByteArray(R"({"page": "label", "label": {"width": 50, "height": 12}, "padding": 4})")
        << "the padding of 4 mm leaves too little of a 50 x 12 mm label";
    // 70000 blanks exceed the 64 KB limit. The size is checked before the text is read as JSON, or
    // this row would be refused as not JSON.
    QTest::newRow("a huge file") << QByteArray(70000, ' ') << "the file is larger than 64 KB";
}

void TestLabels::wrongLayoutsAreRefusedSayingWhatIsWrong()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const kvt::Result<LabelLayout> layout = parseLabelLayout(file);
    QVERIFY(!layout);
    // Only the start of the reason is compared, after the common prefix, so the reader may add
    // detail after the part named in the row.
    QVERIFY2(layout.reason().startsWith(QStringLiteral("the label layout is not valid: ") + error),
             qPrintable(layout.reason()));
}

void TestLabels::scannedLabelsAreTheSerialsAskedInTheirPlaces_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::newRow("a full sheet and a few more") << kSheet << 27 << 1;
    // Starting at place 23 of a 24-label sheet puts two labels on the first page and three on the
    // next.
    QTest::newRow("a sheet used up to place 22") << kSheet << 5 << 23;
    QTest::newRow("small labels from the second row") << "A4 4x10 48.5x25.4" << 6 << 5;
    QTest::newRow("roll 50x30") << "Roll 50x30" << 3 << 1;
    QTest::newRow("roll 38x25") << "Roll 38x25" << 2 << 1;
}

// As a scanner reads the printed labels: every barcode is found, holds the serial number
// asked for, and lies in its place, none before the first free one.
void TestLabels::scannedLabelsAreTheSerialsAskedInTheirPlaces()
{
    QFETCH(QString, layout);
    QFETCH(int, count);
    QFETCH(int, start);
    const LabelRun run{shipped(layout), labels(count), start};
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
    const kvt::Done written = writeLabelPdf(run, pdf);
    QVERIFY2(written, qPrintable(written.reason()));

    const ReadLabels read = readLabels(pdf, run.layout);
    QCOMPARE(read.error, QString());
    QList<ReadBarcode> expected;
    const int perPage = run.layout.labelsPerPage();
    for (int i = 0; i < count; ++i) {
        // Places are counted from 1 on each page. With start 23, count 5 and 24 per page, the
        // labels land on pages 0, 0, 1, 1, 1 at places 23, 24, 1, 2, 3.
        const int place = start - 1 + i;
        expected.append({place / perPage, place % perPage + 1, run.labels.at(i).serialno});
    }
    QCOMPARE(read.barcodes, expected);
    QCOMPARE(read.pages, run.pageCount());
    // The last label's page decides the page count, so no empty page may follow it.
    QCOMPARE(read.pages, expected.last().page + 1);
    // Pages of the layout's size.
    const double dots = kReadResolution / 25.4;
    for (const QSize& size : read.pageSizes) {
        QVERIFY(qAbs(size.width() - run.layout.page.width() * dots) <= 2);
        QVERIFY(qAbs(size.height() - run.layout.page.height() * dots) <= 2);
    }
}

void TestLabels::textsAreOnTheLabelAndLongOnesStayInside()
{
    QList<Label> two = labels(2);
    // The long name and the 200-letter description are far wider than a 70 mm label, so the writer
    // has to shorten them.
    two[0].name = QStringLiteral("Embroidered wedding sherwani with a dupatta and a turban");
    two[0].description = QString(200, u'W');
    const LabelRun run{shipped(kSheet), two, 1};
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
    QVERIFY(writeLabelPdf(run, pdf));

    const QString text = pdfText(pdf);
    for (const QString& expected : {QStringLiteral("Corner Tailors"),
                                    QStringLiteral("Embroidered"),
                                    QStringLiteral("Shirt 1"),
                                    QStringLiteral("Cotton, blue"),
                                    QStringLiteral("1,299.50"),
                                    serial(4711),
                                    serial(4748)})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    // The ellipsis, together with the missing last word, shows that the long name was cut at its
    // end.
    QVERIFY2(text.contains(QStringLiteral("…")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("turban")));
    // The first label has no price: the second's is the only one.
    QCOMPARE(text.count(QStringLiteral("1,299.50")), 1);

    // Nothing of the long texts reaches the empty label beside or under the first one.
    QImage page(run.layout.page.toSize() * 8, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        QVERIFY(paintLabelPage(painter, LabelRun{run.layout, {two[0]}, 1}, 0, page.rect()));
    }
    for (const int place : {2, 4}) {
        const QRectF rect = run.layout.labelRect(place);
        // The label's rectangle in millimetres is scaled by the same 8 dots per millimetre and
        // checked pixel by pixel, both edges included.
        const QRect dots(QPointF(rect.topLeft() * 8).toPoint(),
                         QPointF(rect.bottomRight() * 8).toPoint());
        for (int y = dots.top(); y <= dots.bottom(); ++y)
            for (int x = dots.left(); x <= dots.right(); ++x)
                QVERIFY2(page.pixel(x, y) == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("place %1 at %2, %3").arg(place).arg(x).arg(y)));
    }
}

void TestLabels::aBarcodeThatCannotBeMadeWritesNoFile()
{
    QList<Label> two = labels(2);
    // The sharp s lies outside what Code 128 encodes, so making this label's barcode fails.
    two[1].serialno = QStringLiteral("Straße");
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
    const kvt::Done written = writeLabelPdf({shipped(kSheet), two, 1}, pdf);
    QVERIFY(!written);
    QVERIFY2(written.reason().startsWith(QStringLiteral("the barcode of Straße cannot be made")),
             qPrintable(written.reason()));
    // No partial PDF may remain at the path after the failure, even though the first label could
    // have been made.
    QVERIFY(!QFileInfo::exists(pdf));
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
