#include "labelreader.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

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

} // namespace

ReadLabels readLabels(const QString& pdf, const kvt::labels::LabelLayout& layout)
{
    ReadLabels read;
    QTemporaryDir pictures;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"),
         QString::number(kReadResolution),
         QStringLiteral("-gray"),
         pdf,
         pictures.filePath(QStringLiteral("page"))},
        &read.error);
    if (!read.error.isEmpty())
        return read;
    const QStringList files
        = QDir(pictures.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    const double dotsPerMm = kReadResolution / 25.4;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryRotate(false);
    for (const QString& file : files) {
        QImage image(pictures.filePath(file));
        image = image.convertToFormat(QImage::Format_Grayscale8);
        read.pageSizes.append(image.size());
        // Each place read on its own, as a scanner held over one label reads it.
        for (int place = 1; place <= layout.labelsPerPage(); ++place) {
            const QRectF rect = layout.labelRect(place);
            const QImage label = image.copy(
                QRectF(rect.topLeft() * dotsPerMm, rect.size() * dotsPerMm).toAlignedRect());
            const ZXing::ImageView view(label.constBits(),
                                        label.width(),
                                        label.height(),
                                        ZXing::ImageFormat::Lum,
                                        int(label.bytesPerLine()));
            const ZXing::Result result = ZXing::ReadBarcode(view, hints);
            if (result.isValid())
                read.barcodes.append({read.pages, place, QString::fromStdString(result.text())});
        }
        ++read.pages;
    }
    return read;
}

QString pdfText(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, nullptr);
}
