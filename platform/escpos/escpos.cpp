/*
 * Builds the byte stream sent to a receipt printer and reads such a stream back. A picture is
 * reduced to one-bit dots with index 1 black, which is byte for byte a raster line. rasterImage
 * cuts that picture into bands, each behind an eight-byte header, and receiptJob puts the fixed
 * commands around them. decode walks a stream command by command, knowing only the prefixes
 * written here, and stacks the raster bands into one picture so a job can be checked or shown as
 * it will print.
 */
#include "escpos/escpos.h"

#include <QPainter>

#include <algorithm>
#include <initializer_list>

namespace kvt::escpos {

namespace {

constexpr char kEsc = 0x1b;
constexpr char kGs = 0x1d;

// Index 0 is white, so fill(0) clears every bit to white, and blackAndWhite then only sets the
// black bits.
QImage monoCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

bool isBlackAndWhite(const QImage& picture)
{
    // Only a picture passing this is sent as it is; any other, even a mono picture with the table
    // swapped, is converted first.
    return picture.format() == QImage::Format_Mono && picture.colorTable().size() == 2
           && picture.colorTable().at(0) == qRgb(255, 255, 255)
           && picture.colorTable().at(1) == qRgb(0, 0, 0);
}

char byteOf(int value)
{
    // Keeps the low eight bits: 300 becomes 44, and 256 becomes 0.
    return char(quint8(value));
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(values.size()));
    for (const int value : values)
        bytes.append(byteOf(value));
    return bytes;
}

} // namespace

QImage blackAndWhite(const QImage& picture, int threshold)
{
    // Laid on white first, so a transparent logo prints on paper rather than as a black block.
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        QPainter painter(&onWhite);
        // drawImage blends by alpha over the white fill, so a fully transparent pixel stays white.
        painter.drawImage(0, 0, picture);
    }
    QImage mono = monoCanvas(picture.width(), picture.height());
    for (int y = 0; y < onWhite.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        uchar* out = mono.scanLine(y);
        for (int x = 0; x < onWhite.width(); ++x)
            if (qGray(line[x]) < threshold)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return mono;
}

QByteArray initialise()
{
    return bytesOf({kEsc, '@'});
}

QByteArray feed(int lines)
{
    // The count has one byte: feed(300) sends 255 and feed(-1) sends 0.
    return bytesOf({kEsc, 'd', std::clamp(lines, 0, 255)});
}

QByteArray partialCut()
{
    return bytesOf({kGs, 'V', 66, 0});
}

QByteArray drawerPulse()
{
    return bytesOf({kEsc, 'p', 0, kDrawerOnUnits, kDrawerOffUnits});
}

QByteArray rasterImage(const QImage& picture)
{
    const QImage mono = isBlackAndWhite(picture) ? picture : blackAndWhite(picture);
    // Rounded up to whole bytes: 570 dots take 72 bytes. 570 % 8 is 2, so the mask is 0xC0 and
    // keeps only the two leftmost dots of the last byte.
    const int widthBytes = (mono.width() + 7) / 8;
    // Dots past the width in the last byte of a line are white, whatever the image held there.
    const uchar lastMask = mono.width() % 8 == 0 ? 0xff : uchar(0xff << (8 - mono.width() % 8));
    QByteArray bytes;
    // Room for one header per band plus every line's bytes.
    bytes.reserve(mono.height() / kBandLines * 8 + 8 + widthBytes * mono.height());
    for (int top = 0; top < mono.height(); top += kBandLines) {
        // The last band may be shorter: 600 lines go as 255, 255 and 90.
        const int lines = std::min(kBandLines, mono.height() - top);
        bytes.append(bytesOf(
            {kGs, 'v', '0', 0, widthBytes & 0xff, widthBytes >> 8, lines & 0xff, lines >> 8}));
        for (int y = top; y < top + lines; ++y) {
            const auto* line = reinterpret_cast<const char*>(mono.constScanLine(y));
            // QImage pads each scan line to four bytes; only widthBytes of each line are sent.
            bytes.append(line, widthBytes);
            // back() is the last byte of the line just appended.
            bytes.back() = char(uchar(bytes.back()) & lastMask);
        }
    }
    return bytes;
}

QByteArray receiptJob(const QImage& picture, bool openDrawer)
{
    // Initialise resets the printer before the picture, the feed carries the picture past the
    // cutter before the cut, and the drawer opens after the cut.
    QByteArray job = initialise() + rasterImage(picture) + feed(kFeedBeforeCut) + partialCut();
    if (openDrawer)
        job += drawerPulse();
    return job;
}

Result<Decoded> decode(const QByteArray& bytes)
{
    Decoded decoded;
    QList<QImage> bands;
    // -1 until the first raster band; every later band must match it.
    int width = -1;
    qsizetype at = 0;
    const auto cutShort = [&](qsizetype start) {
        return Failure{QStringLiteral("The command at byte %1 is cut short.").arg(start)};
    };
    const auto byteAt = [&](qsizetype i) { return int(quint8(bytes.at(i))); };
    while (at < bytes.size()) {
        const qsizetype start = at;
        // need(n) is true when a command of n bytes starting here lies wholly inside the stream.
        const auto need = [&](qsizetype count) { return start + count <= bytes.size(); };
        // A stream ending inside a prefix matches nothing, so a lone ESC at the end is refused as
        // beginning no command rather than as cut short.
        const auto has = [&](std::initializer_list<int> prefix) {
            qsizetype i = start;
            for (const int expected : prefix) {
                if (i >= bytes.size())
                    return false;
                if (byteAt(i++) != expected)
                    return false;
            }
            return true;
        };
        if (has({kEsc, '@'})) {
            decoded.commands.append({Command::Kind::Initialise});
            at += 2;
        } else if (has({kEsc, 'd'})) {
            if (!need(3))
                return cutShort(start);
            decoded.commands.append({Command::Kind::Feed, byteAt(start + 2)});
            at += 3;
        } else if (has({kGs, 'V'})) {
            if (!need(3))
                return cutShort(start);
            const int mode = byteAt(start + 2);
            // Modes 65 and 66 carry a feed; 0, 1, 48 and 49 cut at once.
            const bool withFeed = mode == 65 || mode == 66;
            if (withFeed && !need(4))
                return cutShort(start);
            decoded.commands.append({Command::Kind::Cut, mode, withFeed ? byteAt(start + 3) : 0});
            at += withFeed ? 4 : 3;
        } else if (has({kEsc, 'p'})) {
            if (!need(5))
                return cutShort(start);
            decoded.commands.append({Command::Kind::DrawerPulse,
                                     byteAt(start + 2),
                                     byteAt(start + 3),
                                     byteAt(start + 4)});
            at += 5;
        } else if (has({kGs, 'v', '0'})) {
            if (!need(8))
                return cutShort(start);
            if (byteAt(start + 3) != 0)
                return Failure{QStringLiteral("The raster image at byte %1 is not of normal "
                                              "density (mode %2).")
                                   .arg(start)
                                   .arg(byteAt(start + 3))};
            // Low byte first: 72, 0 gives 72, and 0, 2 gives 512.
            const int widthBytes = byteAt(start + 4) | byteAt(start + 5) << 8;
            const int lines = byteAt(start + 6) | byteAt(start + 7) << 8;
            // The product is formed in qsizetype, because up to 65535 by 65535 bytes does not fit
            // in an int.
            if (!need(8 + qsizetype(widthBytes) * lines))
                return cutShort(start);
            // Widths are compared in whole bytes, so a 570-dot picture decodes 576 wide, with its
            // masked dots white.
            if (width >= 0 && widthBytes * 8 != width)
                return Failure{QStringLiteral("The raster image at byte %1 is %2 dots wide "
                                              "where the one before was %3.")
                                   .arg(start)
                                   .arg(widthBytes * 8)
                                   .arg(width)};
            width = widthBytes * 8;
            QImage band = monoCanvas(width, lines);
            // Raw bytes go straight into the band; monoCanvas's table gives bit 1 as black, as the
            // encoder wrote it.
            for (int y = 0; y < lines; ++y)
                std::copy_n(bytes.constData() + start + 8 + qsizetype(y) * widthBytes,
                            widthBytes,
                            reinterpret_cast<char*>(band.scanLine(y)));
            bands.append(band);
            decoded.commands.append({Command::Kind::Raster, width, lines});
            at += 8 + qsizetype(widthBytes) * lines;
        } else {
            return Failure{QStringLiteral("Byte %1 (0x%2) begins no command KVT sends.")
                               .arg(start)
                               .arg(byteAt(start), 2, 16, QLatin1Char('0'))};
        }
    }
    int height = 0;
    for (const QImage& band : bands)
        height += band.height();
    // With no raster band the picture stays a null QImage.
    if (!bands.isEmpty()) {
        decoded.picture = monoCanvas(width, height);
        int y = 0;
        for (const QImage& band : bands)
            for (int line = 0; line < band.height(); ++line, ++y)
                std::copy_n(band.constScanLine(line),
                            band.bytesPerLine(),
                            decoded.picture.scanLine(y));
    }
    return decoded;
}

} // namespace kvt::escpos
