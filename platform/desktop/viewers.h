#pragma once

#include <QString>
#include <QStringList>

namespace kvt::desktop {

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

} // namespace kvt::desktop
