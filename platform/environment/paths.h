#pragma once

#include <QString>
#include <QStringList>

namespace kvt::environment {

// Read-only things shipped with the program (reports, help document, pictures, sounds):
// <prefix>/share/kvt beside an installed executable, or the source tree's resources folder
// when the program runs from its build folder.
QString installationFolder(const QString& executableFolder);

// The shop's own data (database, flag file, backup): `--home DIR` on the command line,
// else the KVT_HOME environment variable, else ~/.local/share/KVT.
QString shopFolder(const QStringList& arguments);

// The value following `option` in the arguments, or an empty text.
QString optionValue(const QStringList& arguments, const QString& option);

} // namespace kvt::environment
