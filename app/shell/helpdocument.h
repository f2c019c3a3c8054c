#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::shell {

// Hands a document to the desktop's viewer; false when nothing could show it.
using UrlOpener = std::function<bool(const QUrl&)>;
// A local file goes to the desktop only when a program is installed that shows files of its
// type: the desktop's opener reports success as soon as it starts, even when it then finds
// nothing to show the file with. Other addresses (mail, web) are handed over as they are.
// `handOver` gives an address to the desktop: QDesktopServices unless a test puts its own.
UrlOpener desktopUrlOpener(UrlOpener handOver = {});

// Where the desktop looks for programs and the file types they open (the XDG base folders).
struct DesktopEnvironment
{
    QStringList dataFolders;    // $XDG_DATA_HOME, then $XDG_DATA_DIRS
    QStringList configFolders;  // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    QStringList programFolders; // $PATH
    QString browser;            // $BROWSER: commands separated by colons
    QStringList desktopNames;   // $XDG_CURRENT_DESKTOP, lower case

    static DesktopEnvironment fromProcess();
};

// The installed program that opens files of `mimeType` (its desktop file's name, or a command),
// or an empty text when there is none.
QString findViewer(const QString& mimeType, const DesktopEnvironment& environment);

inline const QString kHelpDocumentName = QStringLiteral("Read Me.html");

// The help icon's action: shows the user guide from the installation folder in the desktop's
// viewer, or tells the user to open it by hand.
void OpenHelpDocument(const QString& installationFolder,
                      dialogs::MessageBoxes& messages,
                      const UrlOpener& open = desktopUrlOpener());

} // namespace kvt::shell
