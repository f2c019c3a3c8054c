/*
 * Reads back what printed labels and reports show a scanner. pdftoppm turns each PDF page into a
 * grey picture in a temporary folder, and ZXing searches those pictures for Code 128 symbols.
 * readLabels reads one crop for each place of a layout. readPageBarcodes reads whole pages,
 * painting each symbol white once found and then reading again. Both feed readOne, which needs
 * 8-bit grey pictures.
 */
#include "labelreader.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace {

// Returns the command's standard output as UTF-8. A failed start, a run past 120000 ms (two
// minutes) or a non-zero exit code gives an empty string, plus, when `error` is not null, a
// message naming the program and its standard error.
QString run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 failed: %2")
                         .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of `pdf` as grey pictures at kReadResolution in `folder`, in page order.
QStringList pagePictures(const QString& pdf, const QTemporaryDir& folder, QString* error)
{
    // The output is not used; only `error` is checked, so a caller must pass a non-null `error`
    // that starts empty.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"),
         QString::number(kReadResolution),
         QStringLiteral("-gray"),
         pdf,
         folder.filePath(QStringLiteral("page"))},
        error);
    if (!error->isEmpty())
        return {};
    QStringList files = QDir(folder.path())
                            .entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    for (QString& file : files)
        file = folder.filePath(file);
    return files;
}

ZXing::DecodeHints code128Hints()
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    // Symbols turned on the page are not searched for.
    hints.setTryRotate(false);
    return hints;
}

ZXing::Result readOne(const QImage& picture)
{
    // A view over the picture's own bytes as one-byte luminance, so `picture` must already be
    // Format_Grayscale8. bytesPerLine supplies the row stride, since QImage pads each row to a
    // multiple of four bytes.
    const ZXing::ImageView view(picture.constBits(),
                                picture.width(),
                                picture.height(),
                                ZXing::ImageFormat::Lum,
                                int(picture.bytesPerLine()));
    return ZXing::ReadBarcode(view, code128Hints());
}

// Pixels per millimetre at 300 dots per inch: 300 / 25.4 ≈ 11.81, so a label 70 mm wide spans
// about 827 pixels.
constexpr double kDotsPerMm = kReadResolution / 25.4;

} // namespace

ReadLabels readLabels(const QString& pdf, const kvt::labels::LabelLayout& layout)
{
    ReadLabels read;
    QTemporaryDir pictures;
    const QStringList files = pagePictures(pdf, pictures, &read.error);
    if (!read.error.isEmpty())
        return read;
    const double dotsPerMm = kDotsPerMm;
    for (const QString& file : files) {
        QImage image(file);
        // Made 8-bit grey whatever format the file loads as, since readOne reads the bytes as
        // luminance.
        image = image.convertToFormat(QImage::Format_Grayscale8);
        read.pageSizes.append(image.size());
        // Each place read on its own, as a scanner held over one label reads it.
        for (int place = 1; place <= layout.labelsPerPage(); ++place) {
            const QRectF rect = layout.labelRect(place);
            // The layout's rectangle is in millimetres; scaled to pixels, toAlignedRect rounds it
            // outward to whole pixels.
            const QImage label = image.copy(
                QRectF(rect.topLeft() * dotsPerMm, rect.size() * dotsPerMm).toAlignedRect());
            const ZXing::Result result = readOne(label);
            // A place where nothing is read adds no entry, so `barcodes` may hold fewer than pages
            // times places. `read.pages` is still this page's index from 0.
            if (result.isValid())
                read.barcodes.append({read.pages, place, QString::fromStdString(result.text())});
        }
        ++read.pages;
    }
    return read;
}

ReadPages readPageBarcodes(const QString& pdf)
{
    ReadPages read;
    QTemporaryDir pictures;
    // If pdftoppm failed, `files` is empty, and only `error` tells of it.
    const QStringList files = pagePictures(pdf, pictures, &read.error);
    for (const QString& file : files) {
        QImage image = QImage(file).convertToFormat(QImage::Format_Grayscale8);
        QList<std::pair<int, QString>> found; // the top of each symbol, and what it holds
        // No page holds this many; the bound keeps a reader that finds the same symbol again
        // and again from going on for ever.
        for (int symbol = 0; symbol < 40; ++symbol) {
            const ZXing::Result result = readOne(image);
            if (!result.isValid())
                break;
            const ZXing::Position& at = result.position();
            const int xs[] = {at.topLeft().x,
                              at.topRight().x,
                              at.bottomLeft().x,
                              at.bottomRight().x};
            const int ys[] = {at.topLeft().y,
                              at.topRight().y,
                              at.bottomLeft().y,
                              at.bottomRight().y};
            // The smallest upright rectangle holding all four corners, which ZXing may give
            // slanted.
            const QRect box(QPoint(*std::min_element(std::begin(xs), std::end(xs)),
                                   *std::min_element(std::begin(ys), std::end(ys))),
                            QPoint(*std::max_element(std::begin(xs), std::end(xs)),
                                   *std::max_element(std::begin(ys), std::end(ys))));
            found.append({box.top(), QString::fromStdString(result.text())});
            // 12 mm in pixels is int(12 × 11.81) = 141. The white patch reaches 141 pixels past
            // the symbol on every side, clipped to the page, so a neighbour within that distance
            // is blanked too.
            const int around = int(12 * kDotsPerMm);
            const QRect covered = box.adjusted(-around, -around, around, around)
                                      .intersected(image.rect());
            for (int y = covered.top(); y <= covered.bottom(); ++y)
                std::fill_n(image.scanLine(y) + covered.left(), covered.width(), uchar(255));
        }
        // Pairs sort by top first, giving the order from the top of the page down; symbols with
        // the same top fall back to the order of their text.
        std::sort(found.begin(), found.end());
        QStringList texts;
        for (const auto& [top, text] : found)
            texts.append(text);
        read.pages.append(texts);
    }
    return read;
}

QString pdfText(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, nullptr);
}
