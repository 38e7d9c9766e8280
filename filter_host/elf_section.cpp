/*
 * Finds a section by name by following the ELF header to the section table and from there to the
 * name table. ElfFile turns a failed open or read into an ioException and checks ranges against
 * the size measured at opening. Both tables are range-checked before their vectors are allocated,
 * so a damaged count or size cannot ask for more table bytes than the file has.
 */
#include "filter_host/elf_section.h"

#include "base/io_exception.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace {

class ElfFile {
public:
    explicit ElfFile(const std::string& fileName)
        : fileName_(fileName), stream_(fileName, std::ios::binary) {
        if (!stream_) {
            throw ioException(fileName_, ioException::Opening);
        }
        stream_.seekg(0, std::ios::end);
        const std::streamoff end = stream_.tellg();
        if (end < 0) {
            fail();
        }
        size_ = std::uint64_t(end);
    }

    [[noreturn]] void fail() const { throw ioException(fileName_, ioException::Reading); }

    // Refuses a range that does not lie inside the file.
    void require(std::uint64_t offset, std::uint64_t count) const {
        // Subtracting instead of adding keeps a huge offset plus count from wrapping round: in a
        // file of 100 bytes, offset 90 allows a count of up to 10.
        if (offset > size_ || count > size_ - offset) {
            fail();
        }
    }

    void read(std::uint64_t offset, void* destination, std::uint64_t count) {
        require(offset, count);
        stream_.seekg(std::streamoff(offset));
        stream_.read(static_cast<char*>(destination), std::streamsize(count));
        if (!stream_) {
            fail();
        }
    }

private:
    std::string fileName_;
    std::ifstream stream_;
    std::uint64_t size_ = 0;
};

} // namespace

std::optional<std::vector<std::uint8_t>>
readElfSection(const std::string& fileName, std::string_view sectionName, std::size_t maxSize) {
    ElfFile file(fileName);
    Elf64_Ehdr header{};
    file.read(0, &header, sizeof header);
    // The entry size must match because the table is read straight into Elf64_Shdr objects;
    // e_shstrndx below e_shnum also rules out an empty table.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx == SHN_UNDEF ||
        header.e_shstrndx >= header.e_shnum) {
        file.fail();
    }

    const std::uint64_t tableBytes = std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr);
    file.require(header.e_shoff, tableBytes);
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    file.read(header.e_shoff, sections.data(), tableBytes);

    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_type != SHT_STRTAB) {
        file.fail();
    }
    file.require(names.sh_offset, names.sh_size);
    std::vector<char> nameTable(names.sh_size);
    file.read(names.sh_offset, nameTable.data(), names.sh_size);

    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= nameTable.size()) {
            continue;
        }
        const char* name = nameTable.data() + section.sh_name;
        const std::size_t room = nameTable.size() - section.sh_name;
        // A name with no terminating zero before the table's end is skipped, so the comparison
        // never reads past the table.
        if (strnlen(name, room) == room || sectionName != name) {
            continue;
        }
        // Such a section occupies no bytes in the file, so there is nothing to read at its offset.
        if (section.sh_type == SHT_NOBITS) {
            return std::vector<std::uint8_t>();
        }
        // Checked before the allocation; the read below then checks the file range.
        if (section.sh_size > maxSize) {
            file.fail();
        }
        std::vector<std::uint8_t> bytes(section.sh_size);
        file.read(section.sh_offset, bytes.data(), section.sh_size);
        return bytes;
    }
    return std::nullopt;
}
