#pragma once

// What every fuzz target shares: the check that stops the run at a broken property, with the
// input's meaning printed, and the ways a target cuts its bytes into texts.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Wide enough that the references of the number parsers never overflow.
__extension__ using Wide = __int128;

[[noreturn]] inline void fail(const char* file,
                              int line,
                              const char* condition,
                              const QString& detail)
{
    std::fprintf(stderr,
                 "%s:%d: property broken: %s\n  %s\n",
                 file,
                 line,
                 condition,
                 detail.toUtf8().constData());
    std::abort();
}

// The input as UTF-8 text (malformed sequences become replacement characters).
inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as UTF-16 code units, so texts may hold what UTF-8 cannot carry: lone surrogates.
inline QString utf16(const std::uint8_t* data, std::size_t size)
{
    QString out;
    for (std::size_t at = 0; at + 1 < size; at += 2)
        out += QChar(char16_t(data[at] | (data[at + 1] << 8)));
    return out;
}

// The input cut at every 0xFF byte (which UTF-8 text never holds), padded with empty parts to
// at least `count`.
inline QList<QByteArray> parts(const std::uint8_t* data, std::size_t size, int count)
{
    QList<QByteArray> out = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))
                                .split('\xff');
    while (out.size() < count)
        out.append(QByteArray());
    return out;
}

// The application object of a target that lays out or draws: made at the first call, on the
// platform without a screen.
template<typename Application>
Application& application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static Application instance(argc, argv);
    Q_UNUSED(platform)
    return instance;
}

// Quoted for a failure report: the text with its unusual characters as escapes.
inline QString shown(const QString& value)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out + u'"';
}

} // namespace fuzz

#define FUZZ_CHECK(condition, detail) \
    do { \
        if (!(condition)) \
            ::fuzz::fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (false)

// Each target defines this; the fuzzer calls it, and so does the corpus replay.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
