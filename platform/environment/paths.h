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

// Makes a folder that only its owner may enter (0700) from the start. Missing parents are
// made with the usual modes: they are shared places such as ~/.local/share, not the
// program's own. A folder that already exists keeps its mode. True when the folder exists
// afterwards.
bool makePrivateFolder(const QString& folder);

// The value following `option` in the arguments, or an empty text.
QString optionValue(const QStringList& arguments, const QString& option);

} // namespace kvt::environment
