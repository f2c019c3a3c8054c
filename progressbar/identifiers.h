#pragma once

#include <QString>
#include <QUuid>

// How hosts find the progress bar control: the identifiers and names its library registers.
// A host needs only this header; it loads the library at run time through the registry.
namespace KorvelXPProgresbar {

inline const QString kTypeLibraryName = QStringLiteral("KorvelXPProgresbar");
inline const QString kTypeLibraryVersion = QStringLiteral("1.0");
inline const QString kTypeLibraryHelpString = QStringLiteral("KorvelXPProgresbar");
inline constexpr int kTypeLibraryLocale = 0x409;
// The type library's flags: it holds controls.
inline constexpr int kTypeLibraryFlags = 0x2;
inline constexpr QUuid
    kTypeLibraryId{0xD158A98C, 0xA5AB, 0x4977, 0x95, 0x13, 0x92, 0xD6, 0x68, 0x44, 0x99, 0xE2};

inline const QString kClassName = QStringLiteral("KorvelXPBars");
inline const QString kProgrammaticName = QStringLiteral("KorvelXPProgresbar.KorvelXPBars");
inline constexpr QUuid
    kClassId{0x23682938, 0x738B, 0x4BAA, 0xA0, 0x47, 0x55, 0xFD, 0x3B, 0xEF, 0x6A, 0x2C};

inline const QString kDefaultInterfaceName = QStringLiteral("_KorvelXPBars");
inline constexpr QUuid
    kDefaultInterfaceId{0xC2F9206B, 0xF824, 0x408F, 0x86, 0x11, 0xD0, 0x76, 0x31, 0x1E, 0x7E, 0x77};

inline const QString kEventInterfaceName = QStringLiteral("__KorvelXPBars");
inline constexpr QUuid
    kEventInterfaceId{0x1E118DF9, 0x99B9, 0x4A5C, 0x9F, 0xBB, 0x9C, 0x14, 0xD3, 0x77, 0xE9, 0x68};

inline const QString kLibraryFileName = QStringLiteral("libKorvelXPProgresbar.so");

} // namespace KorvelXPProgresbar
