#include "reports/shoplogo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace kvt::reports {

namespace {

// More pixels than this are no logo, and decoding them would take memory for nothing.
constexpr qint64 kMostPixels = 50'000'000;

bool isTakenFormat(const QByteArray& format)
{
    return format == "png" || format == "jpeg" || format == "svg" || format == "svgz";
}

bool isDrawing(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// The size the picture is read at: a drawing fills the bound, a photograph or a painted picture
// only shrinks into it, since enlarging it would only blur it.
QSize sizeToRead(const QSize& natural, bool drawing)
{
    if (natural.isEmpty())
        return kLogoBound;
    if (!drawing && natural.width() <= kLogoBound.width() && natural.height() <= kLogoBound.height())
        return natural;
    return natural.scaled(kLogoBound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

const QString kNotAPicture = QStringLiteral(
    "The file is not a picture KVT can read (PNG, JPEG or SVG).");

} // namespace

Result<QString> importLogo(const QString& picturePath, const QString& shopFolder)
{
    const QFileInfo picture(picturePath);
    if (!picture.isFile())
        return Failure{QStringLiteral("There is no picture file %1.").arg(picturePath)};
    if (picture.size() > kLogoFileLimit)
        return Failure{QStringLiteral("The picture is larger than 5 MB.")};

    QImageReader reader(picturePath);
    // What the file holds decides, never what its name ends with.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (!reader.canRead() || !isTakenFormat(format))
        return Failure{kNotAPicture};
    const QSize natural = reader.size();
    if (qint64(natural.width()) * natural.height() > kMostPixels)
        return Failure{QStringLiteral("The picture has too many pixels to be a logo.")};
    reader.setScaledSize(sizeToRead(natural, isDrawing(format)));
    const QImage image = reader.read();
    if (image.isNull())
        return Failure{kNotAPicture};

    if (!QDir(shopFolder).exists())
        return Failure{QStringLiteral("The shop folder %1 is not there.").arg(shopFolder)};
    QSaveFile file(QDir(shopFolder).filePath(kLogoFileName));
    if (!file.open(QIODevice::WriteOnly))
        return Failure{QStringLiteral("The logo cannot be written in %1: %2")
                           .arg(shopFolder, file.errorString())};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!image.save(&file, "PNG") || !file.commit())
        return Failure{QStringLiteral("The logo cannot be written in %1: %2")
                           .arg(shopFolder, file.errorString())};
    return kLogoFileName;
}

Done removeLogo(const QString& shopFolder)
{
    QFile logo(QDir(shopFolder).filePath(kLogoFileName));
    if (!logo.exists() || logo.remove())
        return {};
    return Failure{QStringLiteral("The logo cannot be taken out of %1: %2")
                       .arg(shopFolder, logo.errorString())};
}

} // namespace kvt::reports
