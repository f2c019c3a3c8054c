/*
 * Decides whether a library carries the self-registration note by mapping the file read-only and
 * walking its ELF structures. The file header must describe a 64-bit object of the host's byte
 * order. Each PT_NOTE program header then has its bytes sliced out, and those bytes are read note
 * by note until one matches owner, type and descriptor. Every structure is read through readAt,
 * which yields nothing rather than reading past the mapped bytes.
 */
#include "registry/selfregistration.h"

#include <QByteArrayView>
#include <QFile>

#include <cstring>
#include <elf.h>
#include <optional>

namespace kvt::registry {

namespace {

// Both sizes count the trailing NUL, matching the bytes that `.asciz` stores in the note, so the
// comparisons below are exact.
constexpr QByteArrayView kOwner("KVT", 4); // with the NUL
constexpr QByteArrayView kDescriptor("OLESelfRegister", 16);
constexpr quint32 kNoteType = 1;

// A structure at `offset`, when the file holds all of it.
template<typename T>
std::optional<T> readAt(QByteArrayView bytes, quint64 offset)
{
    const auto size = quint64(bytes.size());
    // The offset is checked before the subtraction, so neither this sum nor the subtraction can
    // wrap for an offset near the top of quint64.
    if (offset > size || size - offset < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

quint64 alignedUp(quint64 size, quint64 alignment)
{
    // Rounds up to a power-of-two alignment: 5 with 4 gives 8, while 16 with 4 stays 16.
    return (size + alignment - 1) & ~(alignment - 1);
}

bool notesCarryTheMark(QByteArrayView notes, quint64 alignment)
{
    quint64 at = 0;
    while (const std::optional<Elf64_Nhdr> header = readAt<Elf64_Nhdr>(notes, at)) {
        const quint64 nameAt = at + sizeof(Elf64_Nhdr);
        // The name and the descriptor are each padded to the alignment. With 4, the note's 12-byte
        // header, 4-byte owner and 16-byte descriptor take 32 bytes in all.
        const quint64 descriptorAt = nameAt + alignedUp(header->n_namesz, alignment);
        const quint64 next = descriptorAt + alignedUp(header->n_descsz, alignment);
        // A note that runs past its segment ends the walk unmatched; this check also keeps both
        // slices below within bounds.
        if (next > quint64(notes.size()))
            return false;
        if (header->n_type == kNoteType && notes.sliced(nameAt, header->n_namesz) == kOwner
            && notes.sliced(descriptorAt, header->n_descsz) == kDescriptor)
            return true;
        at = next;
    }
    return false;
}

bool imageCarriesTheMark(QByteArrayView image)
{
    const std::optional<Elf64_Ehdr> header = readAt<Elf64_Ehdr>(image, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0
        || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_ident[EI_DATA] != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB)
        || header->e_phentsize < sizeof(Elf64_Phdr) || header->e_phoff > quint64(image.size()))
        return false;
    for (quint64 i = 0; i < header->e_phnum; ++i) {
        const std::optional<Elf64_Phdr> segment = readAt<Elf64_Phdr>(image,
                                                                     header->e_phoff
                                                                         + i * header->e_phentsize);
        if (!segment)
            return false;
        if (segment->p_type != PT_NOTE || segment->p_offset > quint64(image.size())
            || segment->p_filesz > quint64(image.size()) - segment->p_offset)
            continue;
        const QByteArrayView notes = image.sliced(qsizetype(segment->p_offset),
                                                  qsizetype(segment->p_filesz));
        // Only a segment aligned to 8 is read with 8-byte padding; any other alignment, as the
        // macro's 4, reads as 4.
        if (notesCarryTheMark(notes, segment->p_align == 8 ? 8 : 4))
            return true;
    }
    return false;
}

} // namespace

bool isSelfRegistering(const QString& libraryPath)
{
    QFile file(libraryPath);
    // A file that cannot be opened or is empty counts as unmarked, before any mapping is tried.
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    uchar* data = file.map(0, file.size());
    if (!data)
        return false;
    const bool marked = imageCarriesTheMark(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(file.size())));
    file.unmap(data);
    return marked;
}

} // namespace kvt::registry
