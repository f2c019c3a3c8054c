#include "barcode/code128.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace kvt::barcode {

namespace {

// libzint's vector output counts two units to a module.
constexpr double kUnitsPerModule = 2;
constexpr qsizetype kMaximumLength = 80;

struct SymbolDelete
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDelete>;

// The symbol with bars `barHeight` modules high, laid out as vectors; its shapes are in
// symbol->vector. Failure with libzint's words.
Result<Symbol> encode(const QByteArray& data, double barHeight)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        return Failure{QStringLiteral("no memory for the barcode")};
    symbol->symbology = BARCODE_CODE128;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->height = float(barHeight);
    symbol->show_hrt = 1;
    const int encoded = ZBarcode_Encode(symbol.get(),
                                        reinterpret_cast<const unsigned char*>(data.constData()),
                                        int(data.size()));
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR
        || !symbol->vector)
        return Failure{QString::fromLatin1(symbol->errtxt)};
    return symbol;
}

// The height of the bars, in vector units: the tallest rectangle's bottom.
double barsBottom(const zint_vector& vector)
{
    double bottom = 0;
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next)
        bottom = std::max(bottom, double(rect->y + rect->height));
    return bottom;
}

// A text libzint placed: `x` its anchor as `halign` says, `y` its baseline, `size` its height,
// all scaled; shrunk where the font is wider than libzint's room for it.
void paintText(QPainter& painter,
               const zint_vector_string& text,
               const QPointF& origin,
               double scale)
{
    const QString words = QString::fromUtf8(reinterpret_cast<const char*>(text.text), text.length);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    // Point sizes are what a font takes at any resolution; the device says how many of its
    // units make a point.
    const double pointsPerUnit = 72.0 / std::max(1, painter.device()->logicalDpiY());
    font.setPointSizeF(std::max(0.1, text.fsize * scale * pointsPerUnit));
    const double room = text.width > 0 ? text.width * scale : 0;
    double width = QFontMetricsF(font, painter.device()).horizontalAdvance(words);
    if (room > 0 && width > room) {
        font.setPointSizeF(font.pointSizeF() * room / width);
        width = room;
    }
    double x = origin.x() + text.x * scale;
    if (text.halign == 0)
        x -= width / 2;
    else if (text.halign == 2)
        x -= width;
    painter.setFont(font);
    painter.drawText(QPointF(x, origin.y() + text.y * scale), words);
}

// Failure when `data` is no text a symbol holds: empty, too long, or beyond printable ASCII.
Done checkCharacters(const QString& data)
{
    if (data.isEmpty() || data.size() > kMaximumLength)
        return Failure{QStringLiteral("a barcode holds 1 to %1 characters").arg(kMaximumLength)};
    if (std::any_of(data.begin(), data.end(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() > 0x7e;
        }))
        return Failure{QStringLiteral("a barcode holds printable ASCII characters only")};
    return {};
}

} // namespace

Done checkCode128(const QString& data)
{
    if (const Done characters = checkCharacters(data); !characters)
        return characters;
    if (const Result<Symbol> symbol = encode(data.toLatin1(), 50); !symbol)
        return symbol.failure();
    return {};
}

Done paintCode128(QPainter& painter, const QRectF& target, const QString& data)
{
    if (const Done characters = checkCharacters(data); !characters)
        return characters;
    if (!target.isValid())
        return Failure{QStringLiteral("the barcode has no room")};
    const QByteArray bytes = data.toLatin1();
    // A first layout gives the symbol's width and the room its text takes under the bars.
    Result<Symbol> symbol = encode(bytes, 50);
    if (!symbol)
        return symbol.failure();
    const double width = (*symbol)->vector->width;
    const double textBand = (*symbol)->vector->height - barsBottom(*(*symbol)->vector);
    // As wide as the target, unless the bars would then be too short.
    double scale = target.width() / width;
    double barHeight = target.height() / scale - textBand;
    if (barHeight < kMinimumBarHeight * kUnitsPerModule) {
        barHeight = kMinimumBarHeight * kUnitsPerModule;
        scale = target.height() / (barHeight + textBand);
    }
    symbol = encode(bytes, barHeight / kUnitsPerModule);
    if (!symbol)
        return symbol.failure();
    const zint_vector& vector = *(*symbol)->vector;
    const QPointF origin(target.center().x() - vector.width * scale / 2,
                         target.center().y() - vector.height * scale / 2);

    painter.save();
    painter.setPen(Qt::NoPen);
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next)
        // -1 is the foreground; a colour number stands for one of libzint's colour bars.
        painter.fillRect(QRectF(origin.x() + rect->x * scale,
                                origin.y() + rect->y * scale,
                                rect->width * scale,
                                rect->height * scale),
                         rect->colour == 8 ? Qt::white : Qt::black);
    painter.setPen(Qt::black);
    for (const zint_vector_string* text = vector.strings; text; text = text->next)
        paintText(painter, *text, origin, scale);
    painter.restore();
    return {};
}

} // namespace kvt::barcode
