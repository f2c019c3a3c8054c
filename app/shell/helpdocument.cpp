#include "shell/helpdocument.h"

#include "dialogs/messageboxes.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace kvt::shell {

UrlOpener desktopUrlOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void OpenHelpDocument(const QString& installationFolder,
                      dialogs::MessageBoxes& messages,
                      const UrlOpener& open)
{
    const QFileInfo document(installationFolder + u'/' + kHelpDocumentName);
    if (document.isFile() && open(QUrl::fromLocalFile(document.absoluteFilePath())))
        return;
    messages.show(QStringLiteral(" An Error Accured. You Have To Open The File Manually."),
                  dialogs::Icon::Exclamation,
                  dialogs::Buttons::Ok,
                  QStringLiteral("KVT"));
}

} // namespace kvt::shell
