#pragma once

#include <QFlags>

#include <array>
#include <optional>

class QWidget;

namespace kvt::desktop {

// What the window manager lets the user do with a window from its frame.
enum class WindowFunction : quint32 {
    Move = 0x1,
    Resize = 0x2,
    Minimise = 0x4,
    Maximise = 0x8,
    Close = 0x10,
};
Q_DECLARE_FLAGS(WindowFunctions, WindowFunction)
Q_DECLARE_OPERATORS_FOR_FLAGS(WindowFunctions)

// The five words of the Motif window-manager hints (_MOTIF_WM_HINTS), which X11 window managers
// read to learn which functions and decorations a window allows.
struct MotifHints
{
    quint32 flags = 0;
    quint32 functions = 0;
    quint32 decorations = 0;
    qint32 inputMode = 0;
    quint32 status = 0;

    std::array<quint32, 5> words() const;
    bool operator==(const MotifHints&) const = default;
};

namespace motif {
inline constexpr quint32 kHintsFunctions = 1u << 0;
inline constexpr quint32 kHintsDecorations = 1u << 1;

inline constexpr quint32 kFunctionAll = 1u << 0;
inline constexpr quint32 kFunctionResize = 1u << 1;
inline constexpr quint32 kFunctionMove = 1u << 2;
inline constexpr quint32 kFunctionMinimise = 1u << 3;
inline constexpr quint32 kFunctionMaximise = 1u << 4;
inline constexpr quint32 kFunctionClose = 1u << 5;

inline constexpr quint32 kDecorationAll = 1u << 0;
inline constexpr quint32 kDecorationBorder = 1u << 1;
inline constexpr quint32 kDecorationResizeHandle = 1u << 2;
inline constexpr quint32 kDecorationTitle = 1u << 3;
inline constexpr quint32 kDecorationMenu = 1u << 4;
inline constexpr quint32 kDecorationMinimise = 1u << 5;
inline constexpr quint32 kDecorationMaximise = 1u << 6;
} // namespace motif

// The hints that allow exactly `functions`, each listed rather than "all but", with the
// decorations to match: a frame without a title bar carries no decoration at all.
MotifHints motifHints(WindowFunctions functions, bool titleBar);

// Asks the window system to allow exactly `functions` for this top-level window, with or
// without a title bar. The request is kept with the window and made again whenever the
// toolkit writes its own hints (a new native window, every show), so it survives changes of
// the window flags. Where the window system has no such hints (off-screen, Wayland) only the
// request is kept. A window without the minimise function that is minimised all the same (from
// a window manager's own menu or keys) is restored at once.
void requestWindowFunctions(QWidget& window, WindowFunctions functions, bool titleBar = true);
// What was last asked for this window; nothing when nothing was.
std::optional<WindowFunctions> requestedWindowFunctions(const QWidget& window);

// The Motif hints the X server holds for this window now; nothing off X11 or when the window
// has no native window or no such property.
std::optional<MotifHints> currentMotifHints(const QWidget& window);

} // namespace kvt::desktop
