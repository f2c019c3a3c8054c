/*
 * Registers replacement faces in Qt's process-wide font-substitution table, so a screen that asks
 * for a face the system lacks is drawn in an installed one.
 */
#include "desktop/fonts.h"

#include <QFont>

namespace kvt::desktop {

void installFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("Monotype Corsiva"), QStringLiteral("Z003"));
    for (const char* face : {"Tahoma", "Verdana", "MS Sans Serif"})
        QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

} // namespace kvt::desktop
