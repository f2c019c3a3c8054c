/*
 * Flushes all open C output streams, then ends the process immediately.
 */
#include "process/programend.h"

#include <cstdio>
#include <cstdlib>

namespace kvt::process {

void ImmediateProgramEnd::endNow(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace kvt::process
