#include "welcomesound.h"

#include <QDir>
#include <QSoundEffect>
#include <QUrl>

namespace portico {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString& fileName)
{
    // Made on first use, so a menu that never plays a sound never opens the audio system.
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(QDir::current().absoluteFilePath(fileName)));
    m_effect->play(); // starts once the file is loaded
}

bool QtSoundPlayer::hasGivenUp() const
{
    return m_effect && m_effect->status() == QSoundEffect::Error;
}

} // namespace portico
