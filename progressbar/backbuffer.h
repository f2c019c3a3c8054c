#pragma once

#include <QImage>

namespace KorvelXPProgresbar {

// The off-screen image every drawing is composed in before one copy reaches the screen. It is
// made once, grows with the control and never shrinks.
class BackBuffer final
{
public:
    // Makes sure an image of at least width × height exists, keeping the larger of the old
    // and new extent in each direction. Null when there is none (nothing asked for yet, or the
    // image could not be made).
    QImage* ensure(int width, int height);
    QImage* image() { return m_image.isNull() ? nullptr : &m_image; }
    const QImage* image() const { return m_image.isNull() ? nullptr : &m_image; }
    void release();

private:
    void create(int width, int height);

    QImage m_image;
};

} // namespace KorvelXPProgresbar
