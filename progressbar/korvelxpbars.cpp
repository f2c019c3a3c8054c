#include "progressbar/korvelxpbars.h"

#include "progressbar/barpainting.h"
#include "progressbar/colors.h"
#include "progressbar/propertybag.h"
#include "progressbar/server.h"

#include <QPainter>
#include <QScopedValueRollback>

namespace KorvelXPProgresbar {

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
// The size a host's form gets before it places the control.
constexpr QSize kDesignSize(200, 25);

namespace saved {
const QString kColor = QStringLiteral("Color");
const QString kMax = QStringLiteral("Max");
const QString kMin = QStringLiteral("Min");
const QString kOrientation = QStringLiteral("Orientation");
const QString kScrolling = QStringLiteral("Scrolling");
const QString kShowText = QStringLiteral("ShowText");
const QString kValue = QStringLiteral("Value");
} // namespace saved

} // namespace

KorvelXPBars::KorvelXPBars(QWidget* parent)
    : QWidget(parent)
{
    instanceCreated();
    m_font = QFont(QStringLiteral("Tahoma"), 8);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Every paint covers the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kDesignSize);
    letHDC(nullptr);
    m_window = this;
    letColor(kHighlightColor);
    DrawProgressBar();
}

KorvelXPBars::~KorvelXPBars()
{
    m_buffer.release();
    instanceDestroyed();
}

void KorvelXPBars::letColor(quint32 colour)
{
    m_colour = ResolveColor(colour);
}

void KorvelXPBars::letFont(const QFont& font)
{
    m_font = font;
}

void KorvelXPBars::letHWnd(QWidget* window)
{
    m_window = window;
}

QPaintDevice* KorvelXPBars::HDC()
{
    if (QImage* buffer = m_buffer.image())
        return buffer;
    return this;
}

void KorvelXPBars::letHDC(QPaintDevice* ignored)
{
    Q_UNUSED(ignored)
    m_buffer.ensure(width(), height());
}

void KorvelXPBars::letMin(qint32 minimum)
{
    m_minimum = minimum;
}

void KorvelXPBars::letMax(qint32 maximum)
{
    m_maximum = maximum;
}

void KorvelXPBars::letOrientation(cOrientation orientation)
{
    m_orientation = orientation;
}

void KorvelXPBars::letScrolling(cScrolling scrolling)
{
    m_scrolling = scrolling;
}

void KorvelXPBars::letShowText(bool showText)
{
    m_showText = showText;
    DrawProgressBar();
}

void KorvelXPBars::letValue(qint32 value)
{
    m_value = value;
    DrawProgressBar();
}

KorvelXPBars::DrawError KorvelXPBars::DrawProgressBar()
{
    // A hidden control hears of its size only when it is shown: the drawing grows the buffer
    // as well, so that a hidden control is drawn whole.
    letHDC(nullptr);
    QImage* buffer = m_buffer.image();
    if (!buffer && !m_painting) {
        // Without a buffer the drawing goes straight to the control, which only its paint
        // event can draw on.
        m_lastError = layoutError();
        repaint();
        return m_lastError;
    }
    {
        QPainter painter(buffer ? static_cast<QPaintDevice*>(buffer) : this);
        m_lastError = compose(painter);
    }
    if (buffer) {
        if (m_painting) {
            pDraw(this, 0, 0, width(), height(), 0, 0);
        } else {
            // The paint event this asks for only copies the picture just composed.
            const QScopedValueRollback composed(m_bufferComposed, true);
            repaint();
        }
    }
    return m_lastError;
}

void KorvelXPBars::pDraw(QPaintDevice* device,
                         qint32 xSrc,
                         qint32 ySrc,
                         qint32 WidthSrc,
                         qint32 HeightSrc,
                         qint32 xDst,
                         qint32 yDst)
{
    const QImage* buffer = m_buffer.image();
    if (!buffer || !device || device == buffer)
        return;
    const int width = WidthSrc < 1 ? buffer->width() : WidthSrc;
    const int height = HeightSrc < 1 ? buffer->height() : HeightSrc;
    QPainter painter(device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(xDst, yDst), *buffer, QRect(xSrc, ySrc, width, height));
}

void KorvelXPBars::ReadProperties(const QVariantMap& saved)
{
    const PropertyBag bag(saved);
    letColor(colourOf(bag.ReadProperty(saved::kColor, kHighlightColor), kHighlightColor));
    letMax(int32Of(bag.ReadProperty(saved::kMax, 100), 100));
    letMin(int32Of(bag.ReadProperty(saved::kMin, 0), 0));
    letOrientation(cOrientation(int32Of(bag.ReadProperty(saved::kOrientation, 0), 0)));
    letScrolling(cScrolling(int32Of(bag.ReadProperty(saved::kScrolling, 0), 0)));
    letShowText(bag.ReadProperty(saved::kShowText, false).toBool());
    letValue(int32Of(bag.ReadProperty(saved::kValue, 0), 0));
}

QVariantMap KorvelXPBars::WriteProperties() const
{
    PropertyBag bag;
    // The stored colour is an RGB value, so it never equals the default and is always saved.
    bag.WriteProperty(saved::kColor, qint32(m_colour), qint32(kHighlightColor));
    bag.WriteProperty(saved::kMax, m_maximum, 100);
    bag.WriteProperty(saved::kMin, m_minimum, 0);
    bag.WriteProperty(saved::kOrientation, qint32(m_orientation), 0);
    bag.WriteProperty(saved::kScrolling, qint32(m_scrolling), 0);
    bag.WriteProperty(saved::kShowText, m_showText, false);
    bag.WriteProperty(saved::kValue, m_value, 0);
    return bag.contents();
}

void KorvelXPBars::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (m_bufferComposed) {
        pDraw(this, 0, 0, width(), height(), 0, 0);
    } else {
        const QScopedValueRollback painting(m_painting, true);
        DrawProgressBar();
    }
    ApplyRoundedRegion();
}

void KorvelXPBars::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    letHDC(nullptr); // the paint that follows redraws
}

Rect KorvelXPBars::clientRect() const
{
    if (!m_window)
        return {};
    return {0, 0, m_window->width(), m_window->height()};
}

KorvelXPBars::DrawError KorvelXPBars::compose(QPainter& painter)
{
    ++m_drawings;
    m_client = clientRect();
    FillSolid(painter, m_client, kWhite);
    const BarLayout layout = ComputeBarLayout(m_orientation, m_client, m_value, m_minimum, m_maximum);
    // A range that cannot be drawn leaves the empty frame, in a paint as in a direct call.
    if (layout.error == NoError) {
        m_fraction = layout.fraction;
        m_bar = layout.bar;
        const BarLook look{m_orientation, m_scrolling, m_colour, m_client, m_bar};
        FillBar(painter, look);
        if (m_scrolling == ccScrollingStandard)
            DrawBlockGaps(painter, look);
        if (m_showText)
            DrawBarText(painter,
                        m_client,
                        barText(m_scrolling, m_value, m_minimum, m_maximum),
                        m_font);
    }
    DrawBorder(painter, m_client);
    return layout.error;
}

KorvelXPBars::DrawError KorvelXPBars::layoutError() const
{
    return ComputeBarLayout(m_orientation, clientRect(), m_value, m_minimum, m_maximum).error;
}

void KorvelXPBars::ApplyRoundedRegion()
{
    // setMask does nothing when the shape is unchanged, so this paint causes no other.
    setMask(roundedRegion(width(), height()));
}

} // namespace KorvelXPProgresbar
