#pragma once

#include <QString>

namespace kvt::filecopy {

// Copies one file over another, making the destination's folder when it is missing and
// overwriting without asking. The copy is written beside the destination, flushed to disk and
// then renamed into place, so a failed copy never leaves a half-written file where the old one
// stood. Returns an empty text on success, else what went wrong.
QString copyFileOver(const QString& source, const QString& destination);

// Deletes a folder and everything in it "without forcing": a read-only file stops the
// deletion there, leaving what was not yet deleted. True when the folder is gone.
bool deleteFolderWithoutForcing(const QString& folder);

} // namespace kvt::filecopy
