#pragma once

#include <QString>

namespace kvt::profile {

// Small ini files of sections and `key=value` lines, read and written one value at a time.
// Section and key names are matched without regard to case and to blanks around them; a value
// is read without the blanks around it, and without the quotes when it is quoted as a whole.

// Reads a value into `returned` as into a buffer of `bufferSize` characters: at most
// bufferSize - 1 of them, the rest cut off. A missing file, section or key gives
// `defaultValue` (cut off the same way). Gives the number of characters returned, so an
// empty value gives 0.
int GetPrivateProfileString(const QString& section,
                            const QString& key,
                            const QString& defaultValue,
                            QString& returned,
                            int bufferSize,
                            const QString& filePath);

// Sets a value, making the file, the section and the key when missing and keeping every other
// line as it was. The file is replaced in one step, so a reader never sees half of it.
// False, with the file untouched, when it cannot be read or written, and for names and values
// the file cannot hold as they are: any line break, and a key that is empty, holds `=` or
// starts with `;`, `#` or `[`.
bool WritePrivateProfileString(const QString& section,
                               const QString& key,
                               const QString& value,
                               const QString& filePath);

} // namespace kvt::profile
