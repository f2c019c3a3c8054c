/*
 * Opens links through the desktop, refusing local files for which findViewer finds no viewer. It
 * opens the help document from the installation folder and shows an exclamation message when that
 * fails.
 */
#include "shell/helpdocument.h"

#include "desktop/viewers.h"
#include "dialogs/messageboxes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace kvt::shell {

UrlOpener desktopUrlOpener(UrlOpener handOver)
{
    if (!handOver)
        handOver = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return [handOver = std::move(handOver)](const QUrl& url) {
        // A local file is handed over only when findViewer names a viewer for its MIME type;
        // otherwise the opener returns false itself.
        if (url.isLocalFile()) {
            const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
            if (desktop::findViewer(type, desktop::DesktopEnvironment::fromProcess()).isEmpty())
                return false;
        }
        return handOver(url);
    };
}

void OpenHelpDocument(const QString& installationFolder,
                      dialogs::MessageBoxes& messages,
                      const UrlOpener& open)
{
    const QFileInfo document(installationFolder + u'/' + kHelpDocumentName);
    // A missing file and a refused open both end in the same message.
    if (document.isFile() && open(QUrl::fromLocalFile(document.absoluteFilePath())))
        return;
    messages.show(QStringLiteral(" An Error Accured. You Have To Open The File Manually."),
                  dialogs::Icon::Exclamation,
                  dialogs::Buttons::Ok,
                  QStringLiteral("KVT"));
}

} // namespace kvt::shell
