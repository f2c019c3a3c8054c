#pragma once

#include <QString>

// A library marks itself as self-registering (it exports DllRegisterServer and
// DllUnregisterServer) with an ELF note, so that an installer or the registration tool can
// tell from the file alone, before loading any of its code: owner "KVT", type 1, descriptor
// "OLESelfRegister". `readelf -n` shows it.
//
// Put KVT_SELF_REGISTERING_LIBRARY; once at namespace scope in one source file of the library.
#define KVT_SELF_REGISTERING_LIBRARY \
    asm(".pushsection .note.kvt.selfregister,\"a\",@note\n" \
        "    .balign 4\n" \
        "    .long 4\n"  /* size of the owner name, with its NUL */ \
        "    .long 16\n" /* size of the descriptor, with its NUL */ \
        "    .long 1\n"  /* type */ \
        "    .asciz \"KVT\"\n" \
        "    .asciz \"OLESelfRegister\"\n" \
        "    .balign 4\n" \
        ".popsection\n")

namespace kvt::registry {

// True when the file is a 64-bit ELF object carrying the note above. Reads the file only.
bool isSelfRegistering(const QString& libraryPath);

} // namespace kvt::registry
