#include "reportengine/pdffile.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace kvt::reportengine {

Done writePdfFile(const QString& path, const std::function<void(QPdfWriter&)>& paint)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        {
            QPdfWriter writer(&file);
            writer.setResolution(300);
            writer.setCreator(QStringLiteral("KVT"));
            paint(writer);
        }
        // A write that failed on the way is remembered: the commit then removes the new file
        // and leaves the old one.
        if (file.commit())
            return {};
    }
    return Failure(file.errorString());
}

} // namespace kvt::reportengine
