#pragma once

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
