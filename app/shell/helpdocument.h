#pragma once

#include <QString>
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

inline const QString kHelpDocumentName = QStringLiteral("Read Me.html");

// The help icon's action: shows the user guide from the installation folder in the desktop's
// viewer, or tells the user to open it by hand.
void OpenHelpDocument(const QString& installationFolder,
                      dialogs::MessageBoxes& messages,
                      const UrlOpener& open = desktopUrlOpener());

} // namespace kvt::shell
