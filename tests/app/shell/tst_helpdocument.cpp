/*
 * Tests three things: how a program is found to show the help document, how the desktop settings
 * are read from the process environment, and when the document is really handed to the desktop's
 * opener. Each test function and data row gets a new temporary root that holds user and system
 * data and config folders plus one program folder. write() fills the root with desktop entries,
 * association lists and executable scripts, and fakeDesktop() points a DesktopEnvironment at it.
 * Tests that change environment variables keep a SavedEnvironment alive, which puts the variables
 * back when the function returns.
 */
#include "desktop/viewers.h"
#include "messagerecorder.h"
#include "shell/helpdocument.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::desktop;
using namespace kvt::shell;
using Files = QMap<QString, QString>;

namespace {

// The MIME type used by most rows; the help document written below is detected as this type.
const QString kWeb = QStringLiteral("text/html");

// Wraps extra keys in a minimal application desktop entry. The fields follow Name, and a final
// newline ends the text.
QString entry(const QString& fields)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Viewer\n") + fields + u'\n';
}

// Keeps environment variables as they were and gives them back, set or unset, when it ends.
class SavedEnvironment final
{
public:
    // Reads each variable once, when the object is built. The names are map keys, so a name given
    // twice is read only once.
    explicit SavedEnvironment(const QStringList& names)
    {
        for (const QString& name : names)
            m_values.insert(name, qgetenv(qPrintable(name)));
    }
    // qgetenv returns a null array for an unset variable, so such a variable is unset again here
    // rather than set to an empty value. Variables that were set get their saved bytes back.
    ~SavedEnvironment()
    {
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            if (it.value().isNull())
                qunsetenv(qPrintable(it.key()));
            else
                qputenv(qPrintable(it.key()), it.value());
    }
    // A copy would restore the same variables a second time when it ends.
    Q_DISABLE_COPY_MOVE(SavedEnvironment)

private:
    QMap<QString, QByteArray> m_values;
};

} // namespace

// The look-up of a program that shows the help document, in a desktop of the test's own: data
// and configuration folders of the user and of the system, and a search path of programs.
class TestHelpDocument final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void viewerIsFoundOnlyWhereOneWouldStart_data();
    void viewerIsFoundOnlyWhereOneWouldStart();
    void environmentIsReadWithTheDesktopsDefaults();
    void documentGoesToTheDesktopOnlyWithAViewer_data();
    void documentGoesToTheDesktopOnlyWithAViewer();

private:
    DesktopEnvironment fakeDesktop() const;
    void write(const Files& files) const;

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestHelpDocument::init()
{
    // init also runs before every data row, so each row writes into an empty root. The previous
    // QTemporaryDir is destroyed here and removes its folder.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // These are the five folders that fakeDesktop points to.
    for (const char* folder : {"home/share", "home/config", "usr/share", "etc/xdg", "bin"})
        QVERIFY(QDir(m_root->path()).mkpath(QString::fromLatin1(folder)));
}

DesktopEnvironment TestHelpDocument::fakeDesktop() const
{
    DesktopEnvironment desktop;
    // User folders come before system ones. The rows below rely on this order, for example when a
    // user's hidden copy masks the system entry.
    desktop.dataFolders = {m_root->filePath(QStringLiteral("home/share")),
                           m_root->filePath(QStringLiteral("usr/share"))};
    desktop.configFolders = {m_root->filePath(QStringLiteral("home/config")),
                             m_root->filePath(QStringLiteral("etc/xdg"))};
    // This is the only program folder, so a program can be found by name only if a script was
    // written under bin/.
    desktop.programFolders = {m_root->filePath(QStringLiteral("bin"))};
    return desktop;
}

// Files below the fake root; those under bin/ are programs. @ROOT@ in a text is the root.
void TestHelpDocument::write(const Files& files) const
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = m_root->filePath(it.key());
        // Creates parent folders first, such as applications/kde.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QString text = it.value();
        // @ROOT@ lets a row name an absolute path inside the root, which is not known when the
        // data is built.
        file.write(text.replace(QStringLiteral("@ROOT@"), m_root->path()).toUtf8());
        file.close();
        // Only files under bin/ get the owner's execute bit, so a script written anywhere else
        // exists but cannot run.
        if (it.key().startsWith(QStringLiteral("bin/")))
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }
}

void TestHelpDocument::viewerIsFoundOnlyWhereOneWouldStart_data()
{
    // The expected viewer is a desktop entry id or a program name; an empty string means nothing
    // is found.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QStringList>("desktops");
    QTest::addColumn<QString>("viewer");

    const QString apps = QStringLiteral("usr/share/applications/");
    const QString userApps = QStringLiteral("home/share/applications/");
    const QString userChoice = QStringLiteral("home/config/mimeapps.list");
    const QString defaultWeb = QStringLiteral("[Default Applications]\ntext/html=%1\n");
    const QString claimsWeb = QStringLiteral("MimeType=text/plain;text/html;\n");
    const QString program = QStringLiteral("#!/bin/sh\n");
    const QString viewer = QStringLiteral("Exec=webview %u");
    const QStringList none;

    QTest::newRow("nothing installed") << Files{} << kWeb << QString() << none << QString();
    QTest::newRow("the user's default, installed")
        << Files{{userChoice, defaultWeb.arg("web.desktop")},
                 {apps + "web.desktop", entry(viewer)},
                 {"bin/webview", program}}
        << kWeb << QString() << none << "web.desktop";
    // A default entry counts only when the program in its Exec line is installed.
    QTest::newRow("default whose program is uninstalled")
        << Files{{userChoice, defaultWeb.arg("web.desktop")}, {apps + "web.desktop", entry(viewer)}}
        << kWeb << QString() << none << QString();
    QTest::newRow("default whose entry is gone")
        << Files{{userChoice, defaultWeb.arg("gone.desktop")}, {"bin/webview", program}} << kWeb
        << QString() << none << QString();
    // Hidden=true rules an entry out even when it is the user's default.
    QTest::newRow("hidden entry") << Files{{userChoice, defaultWeb.arg("web.desktop")},
                                           {apps + "web.desktop", entry(viewer + "\nHidden=true")},
                                           {"bin/webview", program}}
                                  << kWeb << QString() << none << QString();
    // A TryExec path that does not exist rules the entry out, even though webview is installed.
    QTest::newRow("entry whose TryExec is missing")
        << Files{{userChoice, defaultWeb.arg("web.desktop")},
                 {apps + "web.desktop", entry(viewer + "\nTryExec=/nonexistent/webview")},
                 {"bin/webview", program}}
        << kWeb << QString() << none << QString();
    // The user's copy has the same id and is read first, so its Hidden line masks the system entry
    // that claims the type.
    QTest::newRow("the user's hidden copy masks the system's entry")
        << Files{{apps + "web.desktop", entry(viewer + "\n" + claimsWeb)},
                 {userApps + "web.desktop", entry(viewer + "\nHidden=true\n" + claimsWeb)},
                 {"bin/webview", program}}
        << kWeb << QString() << none << QString();
    // Without any defaults, a type listed in mimeinfo.cache is enough.
    QTest::newRow("claimed in the desktop's cache")
        << Files{{apps + "mimeinfo.cache", "[MIME Cache]\ntext/html=web.desktop;\n"},
                 {apps + "web.desktop", entry(viewer)},
                 {"bin/webview", program}}
        << kWeb << QString() << none << "web.desktop";
    // An entry in a subfolder gets an id that joins the folder and file names with a dash.
    QTest::newRow("claimed by an entry in a subfolder")
        << Files{{apps + "kde/view.desktop", entry(viewer + "\n" + claimsWeb)},
                 {"bin/webview", program}}
        << kWeb << QString() << none << "kde-view.desktop";
    // A Removed Associations line cancels the entry's own claim.
    QTest::newRow("claim the user removed")
        << Files{{apps + "web.desktop", entry(viewer + "\n" + claimsWeb)},
                 {userChoice, "[Removed Associations]\ntext/html=web.desktop;\n"},
                 {"bin/webview", program}}
        << kWeb << QString() << none << QString();
    // A default whose entry does not exist is skipped, and the search goes on to the entries that
    // claim the type.
    QTest::newRow("a stale default falls through to a working claim")
        << Files{{userChoice, defaultWeb.arg("gone.desktop")},
                 {apps + "other.desktop", entry("Exec=other %f\n" + claimsWeb)},
                 {"bin/other", program}}
        << kWeb << QString() << none << "other.desktop";
    // A system-wide default beats another entry that claims the type and sorts first.
    QTest::newRow("the default comes before other claims")
        << Files{{"etc/xdg/mimeapps.list", defaultWeb.arg("second.desktop")},
                 {apps + "first.desktop", entry(viewer + "\n" + claimsWeb)},
                 {apps + "second.desktop", entry(viewer + "\n" + claimsWeb)},
                 {"bin/webview", program}}
        << kWeb << QString() << none << "second.desktop";
    // With xfce as the current desktop, its own list in the user config wins over the plain
    // mimeapps.list.
    QTest::newRow("the current desktop's defaults come first")
        << Files{{"home/config/xfce-mimeapps.list", defaultWeb.arg("first.desktop")},
                 {userChoice, defaultWeb.arg("second.desktop")},
                 {apps + "first.desktop", entry(viewer)},
                 {apps + "second.desktop", entry(viewer)},
                 {"bin/webview", program}}
        << kWeb << QString() << QStringList{"xfce"} << "first.desktop";
    // The quoted path keeps its blank, but the file lies outside bin/ and so has no execute bit.
    QTest::newRow("program named by a quoted path with a blank")
        << Files{{apps + "web.desktop", entry("Exec=\"@ROOT@/opt/web view\" %u\n" + claimsWeb)},
                 {"opt/web view", program}}
        << kWeb << QString() << none << QString(); // not executable
    QTest::newRow("program named by a quoted path, installed")
        << Files{{apps + "web.desktop", entry("Exec=\"@ROOT@/bin/web view\" %u\n" + claimsWeb)},
                 {"bin/web view", program}}
        << kWeb << QString() << none << "web.desktop";
    // The browser variable is a colon-separated list of commands. The first names a missing
    // program, so the answer is the program of the second, without its %s.
    QTest::newRow("browser variable, second command installed")
        << Files{{"bin/webview", program}} << kWeb << "missing %s:webview %s" << none << "webview";
    // An absolute path that does not exist gives nothing.
    QTest::newRow("browser variable naming nothing installed")
        << Files{} << kWeb << "missing:/nonexistent/browser" << none << QString();
    // With no entries at all, an installed x-www-browser serves HTML.
    QTest::newRow("the system's web browser")
        << Files{{"bin/x-www-browser", program}} << kWeb << QString() << none << "x-www-browser";
    // Even when the variable names it and it is installed, the browser is offered only for web
    // pages.
    QTest::newRow("a web browser is no viewer for other types")
        << Files{{"bin/x-www-browser", program}} << "application/pdf"
        << "x-www-browser" << none << QString();
}

void TestHelpDocument::viewerIsFoundOnlyWhereOneWouldStart()
{
    QFETCH(Files, files);
    QFETCH(QString, mimeType);
    QFETCH(QString, browser);
    QFETCH(QStringList, desktops);
    QFETCH(QString, viewer);

    write(files);
    DesktopEnvironment desktop = fakeDesktop();
    // Each row starts from the fake folders, with its own browser variable and desktop names.
    desktop.browser = browser;
    desktop.desktopNames = desktops;
    QCOMPARE(findViewer(mimeType, desktop), viewer);
}

void TestHelpDocument::environmentIsReadWithTheDesktopsDefaults()
{
    const QStringList names{"XDG_DATA_HOME",
                            "XDG_DATA_DIRS",
                            "XDG_CONFIG_HOME",
                            "XDG_CONFIG_DIRS",
                            "PATH",
                            "BROWSER",
                            "XDG_CURRENT_DESKTOP",
                            "HOME"};
    const SavedEnvironment saved(names);

    // All the variables are unset first, so only HOME, PATH and the built-in defaults count.
    for (const QString& name : names)
        qunsetenv(qPrintable(name));
    qputenv("HOME", "/home/shop");
    qputenv("PATH", "/usr/bin:/bin");
    // Without XDG variables, data folders default to the home's .local/share, then
    // /usr/local/share and /usr/share, and config folders to .config, then /etc/xdg. PATH is split
    // on colons.
    DesktopEnvironment desktop = DesktopEnvironment::fromProcess();
    QCOMPARE(desktop.dataFolders,
             QStringList({"/home/shop/.local/share", "/usr/local/share", "/usr/share"}));
    QCOMPARE(desktop.configFolders, QStringList({"/home/shop/.config", "/etc/xdg"}));
    QCOMPARE(desktop.programFolders, QStringList({"/usr/bin", "/bin"}));
    // Without XDG_CURRENT_DESKTOP there are no desktop names.
    QVERIFY(desktop.desktopNames.isEmpty());

    // Set variables replace the defaults: the home folder comes first, then each colon-separated
    // system folder.
    qputenv("XDG_DATA_HOME", "/d");
    qputenv("XDG_DATA_DIRS", "/a:/b");
    qputenv("XDG_CONFIG_HOME", "/c");
    qputenv("XDG_CONFIG_DIRS", "/e");
    qputenv("BROWSER", "web %s");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    desktop = DesktopEnvironment::fromProcess();
    QCOMPARE(desktop.dataFolders, QStringList({"/d", "/a", "/b"}));
    QCOMPARE(desktop.configFolders, QStringList({"/c", "/e"}));
    QCOMPARE(desktop.browser, QStringLiteral("web %s"));
    // The current desktop list is split on colons and lowercased, so GNOME becomes gnome.
    QCOMPARE(desktop.desktopNames, QStringList({"ubuntu", "gnome"}));
}

void TestHelpDocument::documentGoesToTheDesktopOnlyWithAViewer_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<bool>("shown");

    QTest::newRow("no viewer") << Files{} << false;
    QTest::newRow("a viewer") << Files{{"bin/x-www-browser", QStringLiteral("#!/bin/sh\n")}}
                              << true;
}

// The desktop's opener reports success as soon as it starts, whether or not it then finds a
// program to show the document with: where there is none it is not asked, and the user is told.
void TestHelpDocument::documentGoesToTheDesktopOnlyWithAViewer()
{
    QFETCH(Files, files);
    QFETCH(bool, shown);
    // The help document lies at the root, next to the fake folders, under its fixed name.
    files.insert(kHelpDocumentName, QStringLiteral("<html><body>Help</body></html>"));
    write(files);

    const QStringList names{"XDG_DATA_HOME",
                            "XDG_DATA_DIRS",
                            "XDG_CONFIG_HOME",
                            "XDG_CONFIG_DIRS",
                            "PATH",
                            "BROWSER"};
    const SavedEnvironment saved(names);
    // The file types come from the system's data folders, read once and kept for a while: read
    // them before the fake desktop hides them.
    QCOMPARE(QMimeDatabase().mimeTypeForFile(m_root->filePath(kHelpDocumentName)).name(),
             QStringLiteral("text/html"));
    // The process environment is pointed at the fake folders, because the call below gets no
    // DesktopEnvironment of its own.
    const DesktopEnvironment desktop = fakeDesktop();
    qputenv("XDG_DATA_HOME", QFile::encodeName(desktop.dataFolders.at(0)));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(desktop.dataFolders.at(1)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(desktop.configFolders.at(0)));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(desktop.configFolders.at(1)));
    qputenv("PATH", QFile::encodeName(desktop.programFolders.at(0)));
    // Otherwise a browser variable inherited from the real session could supply a viewer in the
    // no-viewer row.
    qunsetenv("BROWSER");

    QList<QUrl> handedOver;
    // Wraps the recording function, so the test can see whether the returned opener passes the
    // help file on.
    const UrlOpener open = desktopUrlOpener([&](const QUrl& url) {
        handedOver.append(url);
        return true; // as the desktop's opener answers once it has started
    });
    MessageRecorder messages;
    // Only the no-viewer row expects the message that tells the user to open the file by hand.
    if (!shown)
        messages.expect({QStringLiteral(" An Error Accured. You Have To Open The File Manually."),
                         kvt::dialogs::Icon::Exclamation,
                         kvt::dialogs::Buttons::Ok,
                         QStringLiteral("KVT")});
    // Opens the document under the root, showing messages through the recorder and handing URLs to
    // the opener.
    OpenHelpDocument(m_root->path(), messages, open);
    QCOMPARE(messages.unanswered(), QString());
    QCOMPARE(messages.shown().size(), shown ? 0 : 1);
    // With a viewer, one URL reaches the desktop's opener and no message appears; without one, it
    // is the other way round.
    QCOMPARE(handedOver.size(), shown ? 1 : 0);

    // Mail and web addresses are not files to find a viewer for.
    QVERIFY(open(QUrl(QStringLiteral("mailto:shop@example.org"))));
    // The mail address reaches the recording function in both rows, one more call than before.
    QCOMPARE(handedOver.size(), shown ? 2 : 1);
}

QTEST_MAIN(TestHelpDocument)
#include "tst_helpdocument.moc"
