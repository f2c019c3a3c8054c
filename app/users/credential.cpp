#include "users/credential.h"

#include <QStringView>

#include <array>
#include <utility>

namespace kvt::users {

namespace {

// One row of the table: a letter or digit and the two-character text that replaces it.
struct Code
{
    char16_t character;
    const char16_t* code;
};

// Fixed for the life of the program's accounts; never change an entry.
constexpr std::array<Code, 62> kCodes{{
    {u'0', u"$;"}, {u'1', u"){"}, {u'2', u">="}, {u'3', u"[|"}, {u'4', u"_<"}, {u'5', u"~<"},
    {u'6', u"(@"}, {u'7', u"+#"}, {u'8', u"@]"}, {u'9', u"#;"}, {u'a', u"=~"}, {u'b', u",{"},
    {u'c', u"?:"}, {u'd', u"_-"}, {u'e', u"#["}, {u'f', u"]}"}, {u'g', u":?"}, {u'h', u":&"},
    {u'i', u"}@"}, {u'j', u".&"}, {u'k', u"&;"}, {u'l', u"<)"}, {u'm', u">^"}, {u'n', u"~{"},
    {u'o', u"^?"}, {u'p', u"{:"}, {u'q', u"#%"}, {u'r', u"%;"}, {u's', u"*@"}, {u't', u")="},
    {u'u', u"_|"}, {u'v', u"/%"}, {u'w', u".}"}, {u'x', u"##"}, {u'y', u"?#"}, {u'z', u"{;"},
    {u'A', u"@("}, {u'B', u",}"}, {u'C', u"_."}, {u'D', u"&{"}, {u'E', u"!."}, {u'F', u"(&"},
    {u'G', u":;"}, {u'H', u"(;"}, {u'I', u"~}"}, {u'J', u"{<"}, {u'K', u";/"}, {u'L', u">)"},
    {u'M', u">?"}, {u'N', u"!$"}, {u'O', u"/("}, {u'P', u"]("}, {u'Q', u"^*"}, {u'R', u",;"},
    {u'S', u"&."}, {u'T', u")|"}, {u'U', u"@="}, {u'V', u"?_"}, {u'W', u"/+"}, {u'X', u"!_"},
    {u'Y', u"=["}, {u'Z', u"%("},
}};

} // namespace

// Every code is made of punctuation only, so no later pass can rewrite text an earlier pass
// produced, and each character maps on its own. For example, "a1" becomes "=~){". An empty text
// comes back empty.
QString EncodeCredential(const QString& text)
{
    QString result = text;
    // One pass per character, each on the result of the passes before it.
    for (const Code& entry : kCodes)
        result.replace(QChar(entry.character), QString::fromUtf16(entry.code));
    return result;
}

} // namespace kvt::users
