// The credential encoding: every letter and digit becomes a code of two characters that holds
// neither, so the encoding works character by character, keeps every other character, and
// two different user IDs of letters and digits never share a stored form.

#include "users/credential.h"
#include "fuzzcheck.h"

using kvt::users::EncodeCredential;

namespace {

bool isLetterOrDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool onlyLettersAndDigits(const QString& text)
{
    for (const QChar c : text)
        if (!isLetterOrDigit(c))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = fuzz::parts(data, size, 2);
    const QString first = size > 0 && data[0] == 0 ? fuzz::utf16(data + 1, size - 1)
                                                   : QString::fromUtf8(parts[0]);
    const QString second = QString::fromUtf8(parts[1]);
    const QString detail = fuzz::shown(first) + u' ' + fuzz::shown(second);

    const QString encoded = EncodeCredential(first);
    FUZZ_CHECK(encoded == EncodeCredential(first), detail);
    for (const QChar c : encoded)
        FUZZ_CHECK(!isLetterOrDigit(c), detail + u' ' + fuzz::shown(encoded));
    // Character by character: the text's pieces encode to the encoded text's pieces.
    FUZZ_CHECK(EncodeCredential(first + second) == encoded + EncodeCredential(second), detail);

    qsizetype kept = 0;
    for (const QChar c : first)
        kept += isLetterOrDigit(c) ? 2 : 1;
    FUZZ_CHECK(encoded.size() == kept, detail + u' ' + fuzz::shown(encoded));

    if (onlyLettersAndDigits(first) && onlyLettersAndDigits(second))
        FUZZ_CHECK((first == second) == (encoded == EncodeCredential(second)), detail);
    return 0;
}
