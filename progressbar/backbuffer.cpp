#include "progressbar/backbuffer.h"

#include <algorithm>

namespace KorvelXPProgresbar {

QImage* BackBuffer::ensure(int width, int height)
{
    if (!m_image.isNull()) {
        if (m_image.width() < width || m_image.height() < height)
            create(std::max(width, m_image.width()), std::max(height, m_image.height()));
    } else if (width > 0 && height > 0) {
        create(width, height);
    }
    return image();
}

void BackBuffer::create(int width, int height)
{
    release();
    // A null image (out of memory) leaves the control drawing straight to itself.
    m_image = QImage(width, height, QImage::Format_RGB32);
}

void BackBuffer::release()
{
    m_image = QImage();
}

} // namespace KorvelXPProgresbar
