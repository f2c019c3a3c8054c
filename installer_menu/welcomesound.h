#pragma once

#include <QString>

#include <memory>

class QSoundEffect;

namespace portico {

// Plays a sound file named relative to the current folder.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& fileName) = 0;
};

// Qt Multimedia's player. Without the file or without an audio device it stays silent and
// the menu carries on.
class QtSoundPlayer final : public SoundPlayer
{
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    Q_DISABLE_COPY_MOVE(QtSoundPlayer)

    void play(const QString& fileName) override;
    // True once the player has given up on the last file it was given (missing, unreadable, or
    // no audio device to play it on).
    bool hasGivenUp() const;

private:
    std::unique_ptr<QSoundEffect> m_effect;
    bool m_missingFile = false;
};

} // namespace portico
