#pragma once

namespace kvt::process {

// "The program ends at once": no screen runs its unload handling and no further event is
// handled. Tests replace it to see that the program would have ended.
class ProgramEnd
{
public:
    virtual ~ProgramEnd() = default;
    virtual void endNow(int exitCode) = 0;
};

// Flushes standard streams and leaves the process without running destructors or handlers.
class ImmediateProgramEnd final : public ProgramEnd
{
public:
    void endNow(int exitCode) override;
};

} // namespace kvt::process
