#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Sets the usual umask (022) for as long as it lives and gives the earlier one back, so that
// anything a test makes with default modes shows them.
class UsualUmask final
{
public:
    UsualUmask()
        : m_saved(::umask(022))
    {}
    ~UsualUmask() { ::umask(m_saved); }
    UsualUmask(const UsualUmask&) = delete;
    UsualUmask& operator=(const UsualUmask&) = delete;

private:
    mode_t m_saved;
};

// The permission bits of a file or folder; 0 when it cannot be read.
inline mode_t modeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}
