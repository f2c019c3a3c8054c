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
UrlOpener desktopUrlOpener();

inline const QString kHelpDocumentName = QStringLiteral("Read Me.html");

// The help icon's action: shows the user guide from the installation folder in the desktop's
// viewer, or tells the user to open it by hand.
void OpenHelpDocument(const QString& installationFolder,
                      dialogs::MessageBoxes& messages,
                      const UrlOpener& open = desktopUrlOpener());

} // namespace kvt::shell
