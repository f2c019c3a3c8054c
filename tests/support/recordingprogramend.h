#pragma once

#include "process/programend.h"

#include <optional>

// Notes that the program would have ended, instead of ending the test.
class RecordingProgramEnd final : public kvt::process::ProgramEnd
{
public:
    void endNow(int exitCode) override { m_exitCode = exitCode; }

    bool ended() const { return m_exitCode.has_value(); }
    std::optional<int> exitCode() const { return m_exitCode; }
    void reset() { m_exitCode.reset(); }

private:
    std::optional<int> m_exitCode;
};
