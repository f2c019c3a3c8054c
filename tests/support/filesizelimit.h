#pragma once

#include <QtGlobal>

#include <csignal>

#include <sys/resource.h>

// Files written by this process grow no further than `bytes` for as long as this lives: a
// write past it fails as it would on a full disk (the signal such a write raises is ignored,
// so the write itself reports the failure).
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    rlimit m_saved = {};
    void (*m_savedHandler)(int) = SIG_DFL;
};
