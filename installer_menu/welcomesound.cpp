#include "welcomesound.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace portico {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString& fileName)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    // A missing file is known at once; only a file that is there goes to the decoder.
    m_missingFile = !QFileInfo(path).isFile();
    if (m_missingFile)
        return;
    // Made on first use, so a menu that never plays a sound never opens the audio system.
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play(); // starts once the file is loaded
}

bool QtSoundPlayer::hasGivenUp() const
{
    return m_missingFile || (m_effect && m_effect->status() == QSoundEffect::Error);
}

} // namespace portico
