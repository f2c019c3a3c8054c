/*
 * Keeps, per widget, a request for the frame functions it allows and writes it as the
 * _MOTIF_WM_HINTS property on X11. requestWindowFunctions stores the functions and the title-bar
 * choice as dynamic properties and gives the widget one HintsKeeper child. The keeper rewrites the
 * property whenever the widget is shown or gets a new native window, and undoes a forbidden
 * minimise. writeHints reads the properties back, turns them into words with motifHints and
 * replaces the property through XCB; built without KVT_HAVE_XCB, writing does nothing and reading
 * gives nothing.
 */
#include "desktop/windowfunctions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#ifdef KVT_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace kvt::desktop {

namespace {

constexpr char kRequestProperty[] = "kvtWindowFunctions";
constexpr char kTitleBarProperty[] = "kvtWindowTitleBar";

#ifdef KVT_HAVE_XCB
xcb_connection_t* x11Connection()
{
    auto* application = qGuiApp;
    if (!application)
        return nullptr;
    // Null without a QGuiApplication or when the platform is not X11, so every caller then does
    // nothing.
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The native window, without making one: winId() would create it.
std::optional<xcb_window_t> nativeWindow(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    // handle->handle() is the platform window; winId() is read only once it exists.
    if (!handle || !handle->handle())
        return std::nullopt;
    return xcb_window_t(handle->winId());
}

xcb_atom_t motifAtom(xcb_connection_t* connection)
{
    static const char kName[] = "_MOTIF_WM_HINTS";
    // only_if_exists is 0, so the server makes the atom when it is missing; the atom is asked for
    // on every call, and the reply is freed with free().
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection,
                                xcb_intern_atom(connection, 0, sizeof kName - 1, kName),
                                nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
#endif

void writeHints(QWidget& window)
{
#ifdef KVT_HAVE_XCB
    const std::optional<WindowFunctions> functions = requestedWindowFunctions(window);
    xcb_connection_t* connection = x11Connection();
    const std::optional<xcb_window_t> id = nativeWindow(window);
    // Nothing is written before a request is stored, off X11 or before a native window exists; the
    // keeper's next Show or WinIdChange writes it then.
    if (!functions || !connection || !id)
        return;
    const xcb_atom_t atom = motifAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    const bool titleBar = window.property(kTitleBarProperty).toBool();
    const std::array<quint32, 5> words = motifHints(*functions, titleBar).words();
    // Replaces the whole property: format 32, five words, with the atom itself as the property
    // type, which currentMotifHints asks for when reading.
    xcb_change_property(connection,
                        XCB_PROP_MODE_REPLACE,
                        *id,
                        atom,
                        atom,
                        32,
                        quint32(words.size()),
                        words.data());
    xcb_flush(connection);
#else
    Q_UNUSED(window)
#endif
}

// The toolkit writes its own hints from the window flags when it makes the native window and
// when it shows it, after the widget hears of the show: ours go over them, once at once and
// once when the show has run its course.
class HintsKeeper final : public QObject
{
public:
    // Parented to the window, so it is deleted with it; m_window is still tested before each use.
    explicit HintsKeeper(QWidget& window)
        : QObject(&window)
        , m_window(&window)
    {
        setObjectName(kName);
        window.installEventFilter(this);
    }

    // Found by its name: without a meta-object of its own, a cast would take any child.
    static HintsKeeper* of(QWidget& window)
    {
        return static_cast<HintsKeeper*>(
            window.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }

    void write()
    {
        if (m_window)
            writeHints(*m_window);
    }

    // Some window managers take the hints for the frame's buttons but still offer to minimise
    // from their own menus and keys: a window that may not be minimised comes straight back.
    void restoreIfMinimised()
    {
        if (!m_window || !m_window->isMinimized())
            return;
        const std::optional<WindowFunctions> functions = requestedWindowFunctions(*m_window);
        // A window with no stored request, or one that allows minimising, stays minimised.
        if (functions && !functions->testFlag(WindowFunction::Minimise))
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
                write();
                QMetaObject::invokeMethod(this, &HintsKeeper::write, Qt::QueuedConnection);
            } else if (event->type() == QEvent::WindowStateChange) {
                // Queued so the restore runs after the state change has been handled.
                QMetaObject::invokeMethod(this,
                                          &HintsKeeper::restoreIfMinimised,
                                          Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static inline const QString kName = QStringLiteral("kvt-window-hints-keeper");

    QPointer<QWidget> m_window;
};

} // namespace

std::array<quint32, 5> MotifHints::words() const
{
    // In the property's order: flags, functions, decorations, input mode (as its bit pattern),
    // status.
    return {flags, functions, decorations, quint32(inputMode), status};
}

MotifHints motifHints(WindowFunctions functions, bool titleBar)
{
    using namespace motif;
    MotifHints hints;
    // Both words are always marked as given, and kFunctionAll is never set.
    hints.flags = kHintsFunctions | kHintsDecorations;
    const struct
    {
        WindowFunction function;
        quint32 word;
    } kFunctions[] = {
        {WindowFunction::Move, kFunctionMove},
        {WindowFunction::Resize, kFunctionResize},
        {WindowFunction::Minimise, kFunctionMinimise},
        {WindowFunction::Maximise, kFunctionMaximise},
        {WindowFunction::Close, kFunctionClose},
    };
    // Example: Minimise and Close give 8 | 32 = 40 in the functions word.
    for (const auto& entry : kFunctions)
        if (functions.testFlag(entry.function))
            hints.functions |= entry.word;

    if (titleBar) {
        // With a title bar, Minimise and Close give decorations 2 + 8 + 16 + 32 = 58; Close adds
        // no decoration bit. Without a title bar they stay 0.
        hints.decorations = kDecorationBorder | kDecorationTitle | kDecorationMenu;
        if (functions.testFlag(WindowFunction::Resize))
            hints.decorations |= kDecorationResizeHandle;
        if (functions.testFlag(WindowFunction::Minimise))
            hints.decorations |= kDecorationMinimise;
        if (functions.testFlag(WindowFunction::Maximise))
            hints.decorations |= kDecorationMaximise;
    }
    return hints;
}

void requestWindowFunctions(QWidget& window, WindowFunctions functions, bool titleBar)
{
    // Stored on the widget so HintsKeeper can write the request again later; a second call
    // overwrites both values and reuses the existing keeper.
    window.setProperty(kRequestProperty, QVariant::fromValue(functions.toInt()));
    window.setProperty(kTitleBarProperty, titleBar);
    HintsKeeper* keeper = HintsKeeper::of(window);
    if (!keeper)
        keeper = new HintsKeeper(window);
    keeper->write();
}

std::optional<WindowFunctions> requestedWindowFunctions(const QWidget& window)
{
    const QVariant asked = window.property(kRequestProperty);
    if (!asked.isValid())
        return std::nullopt;
    return WindowFunctions::fromInt(asked.toInt());
}

std::optional<MotifHints> currentMotifHints(const QWidget& window)
{
#ifdef KVT_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    const std::optional<xcb_window_t> id = nativeWindow(window);
    if (!connection || !id)
        return std::nullopt;
    const xcb_atom_t atom = motifAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    // Asks for at most five 32-bit units without deleting the property; when the stored type
    // differs from the atom the value comes back empty and nothing is returned.
    xcb_get_property_reply_t* reply
        = xcb_get_property_reply(connection,
                                 xcb_get_property(connection, 0, *id, atom, atom, 0, 5),
                                 nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<MotifHints> result;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= int(5 * sizeof(quint32))) {
        const auto* words = static_cast<const quint32*>(xcb_get_property_value(reply));
        result = MotifHints{words[0], words[1], words[2], qint32(words[3]), words[4]};
    }
    std::free(reply);
    return result;
#else
    Q_UNUSED(window)
    return std::nullopt;
#endif
}

} // namespace kvt::desktop
