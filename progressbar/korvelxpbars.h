#pragma once

#include "korvelxpprogresbar_export.h"
#include "progressbar/backbuffer.h"
#include "progressbar/geometry.h"

#include <QFont>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QPainter;

namespace KorvelXPProgresbar {

// The progress bar control: a three-tone frame with clipped corners, a shaded fill in 10-pixel
// steps, an optional centred text, horizontal or vertical, and a search pattern. It has no
// timer and raises no events; it redraws when painted, when `Value` or `ShowText` is set, and
// when `DrawProgressBar` is called. Every drawing is composed in an off-screen image first.
//
// Hosts reach it late-bound through the properties below. Reads are named as the properties;
// writes are named after the interface's property "let", which keeps `letFont` clear of
// QWidget::setFont. No write checks or clamps what it is given.
class KORVELXPPROGRESBAR_EXPORT KorvelXPBars final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KorvelXPBars)
    Q_PROPERTY(quint32 Color READ Color WRITE letColor)
    Q_PROPERTY(QFont Font READ Font WRITE letFont)
    Q_PROPERTY(QWidget* hWnd READ hWnd WRITE letHWnd)
    Q_PROPERTY(QPaintDevice* HDC READ HDC WRITE letHDC)
    Q_PROPERTY(qint32 Min READ Min WRITE letMin)
    Q_PROPERTY(qint32 Max READ Max WRITE letMax)
    Q_PROPERTY(cOrientation Orientation READ Orientation WRITE letOrientation)
    Q_PROPERTY(cScrolling Scrolling READ Scrolling WRITE letScrolling)
    Q_PROPERTY(bool ShowText READ ShowText WRITE letShowText)
    Q_PROPERTY(qint32 Value READ Value WRITE letValue)

public:
    enum cScrolling : qint32 {
        ccScrollingStandard = 0, // blocks of 8 pixels with 2-pixel white gaps
        ccScrollingSmooth = 1,   // one shaded strip, still in 10-pixel steps
        ccScrollingSearch = 2,   // three blocks from the current position, "Searching.."
    };
    Q_ENUM(cScrolling)
    enum cOrientation : qint32 {
        ccOrientationHorizontal = 0, // fills from left to right
        ccOrientationVertical = 1,   // fills from bottom to top
    };
    Q_ENUM(cOrientation)
    // What stops a drawing, numbered as the error numbers of the original runtime.
    enum DrawError : qint32 { NoError = 0, Overflow = 6, DivisionByZero = 11 };
    Q_ENUM(DrawError)

    // The system highlight colour, the default of `Color`.
    static constexpr quint32 kHighlightColor = 0x8000000D;

    explicit KorvelXPBars(QWidget* parent = nullptr);
    ~KorvelXPBars() override;

    // The stored colour, always an RGB value with red in the lowest byte.
    quint32 Color() const { return m_colour; }
    // A system colour (0x80000000 and above) is stored as its current RGB value. No redraw.
    void letColor(quint32 colour);
    QFont Font() const { return m_font; }
    void letFont(const QFont& font);
    // The window whose client rectangle is drawn; the control itself unless set.
    QWidget* hWnd() const { return m_window; }
    void letHWnd(QWidget* window);
    // Where drawing goes: the back buffer, or the control itself when no buffer could be made.
    QPaintDevice* HDC();
    // The value passed is ignored: makes sure a back buffer at least as large as the control
    // exists and draws into it from then on.
    void letHDC(QPaintDevice* ignored);
    qint32 Min() const { return m_minimum; }
    void letMin(qint32 minimum);
    qint32 Max() const { return m_maximum; }
    void letMax(qint32 maximum);
    cOrientation Orientation() const { return m_orientation; }
    void letOrientation(cOrientation orientation);
    cScrolling Scrolling() const { return m_scrolling; }
    void letScrolling(cScrolling scrolling);
    // Stores, then draws; the drawing's error is lastError().
    bool ShowText() const { return m_showText; }
    void letShowText(bool showText);
    qint32 Value() const { return m_value; }
    void letValue(qint32 value);

    // Draws the control completely now.
    Q_INVOKABLE KorvelXPProgresbar::KorvelXPBars::DrawError DrawProgressBar();
    // Copies the back buffer into `device` from (xSrc, ySrc) to (xDst, yDst); a width or
    // height below 1 means the whole buffer's.
    Q_INVOKABLE void pDraw(QPaintDevice* device,
                           qint32 xSrc = 0,
                           qint32 ySrc = 0,
                           qint32 WidthSrc = 0,
                           qint32 HeightSrc = 0,
                           qint32 xDst = 0,
                           qint32 yDst = 0);

    // The saved properties: read assigns each through its write in the saved order (so
    // `ShowText` and `Value` redraw); write leaves out what equals its default.
    Q_INVOKABLE void ReadProperties(const QVariantMap& bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    // The error of the last drawing: what a write of `Value` or `ShowText` returns to its
    // caller, who cannot get it from the property write itself.
    Q_INVOKABLE KorvelXPProgresbar::KorvelXPBars::DrawError lastError() const
    {
        return m_lastError;
    }
    // How many pictures the control has composed so far: a setting composes one, however
    // many paints follow it.
    quint64 drawings() const { return m_drawings; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Rect clientRect() const;
    DrawError compose(QPainter& painter);
    DrawError layoutError() const;
    void ApplyRoundedRegion();

    // Declared in the order of the control's state.
    cScrolling m_scrolling = ccScrollingStandard;
    cOrientation m_orientation = ccOrientationHorizontal;
    quint32 m_colour = 0;
    QPointer<QWidget> m_window;
    qint32 m_maximum = 100;
    qint32 m_minimum = 0;
    qint32 m_value = 0;
    bool m_showText = false;
    BackBuffer m_buffer;
    QFont m_font;
    double m_fraction = 0;
    Rect m_client;
    Rect m_bar;

    DrawError m_lastError = NoError;
    bool m_painting = false;
    // Set while a drawing's own repaint runs: the buffer already holds the picture.
    bool m_bufferComposed = false;
    quint64 m_drawings = 0;
};

} // namespace KorvelXPProgresbar
