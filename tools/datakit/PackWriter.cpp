/*
 * Lays out resource packs. writePack turns a list of entry byte strings into part files, each an
 * offset table then the entries, with part 0 also carrying the pack header. partsOfAtMost picks
 * the part split to pass it, packArchiveEntries names the resulting files, and writePackIndex
 * lists pack files with their sizes.
 */
#include "tools/datakit/PackWriter.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace datakit {

Bytes packEntry(std::uint8_t header, std::span<const std::uint8_t> payload) {
    // One byte longer than the payload: the header sits at index 0 and the payload is copied in
    // from index 1, so an empty payload gives a one-byte entry.
    Bytes bytes(payload.size() + 1);
    bytes[0] = header;
    std::copy(payload.begin(), payload.end(), bytes.begin() + 1);
    return bytes;
}

PackFile writePack(const std::vector<Bytes>& entries, const std::vector<std::uint16_t>& partFirstEntries) {
    assert(!partFirstEntries.empty() && partFirstEntries.front() == 0 && entries.size() <= 0xFFFF);
    const std::size_t partCount = partFirstEntries.size();
    PackFile parts;
    for (std::size_t part = 0; part < partCount; ++part) {
        std::size_t first = partFirstEntries[part];
        std::size_t end = part + 1 < partCount ? partFirstEntries[part + 1] : entries.size();
        assert(first <= end && end <= entries.size());
        // The header and table come first, so their length fixes every offset.
        std::size_t headerBytes = (part == 0 ? 4 + 2 * partCount : 0) + 4 * (end - first + 1);
        ByteWriter out;
        if (part == 0) {
            out.u16(ByteOrder::Little, static_cast<std::uint16_t>(entries.size()));
            out.u16(ByteOrder::Little, static_cast<std::uint16_t>(partCount));
            for (std::uint16_t firstEntry : partFirstEntries)
                out.u16(ByteOrder::Little, firstEntry);
        }
        // With three entries and parts {0, 2}, part 0 has 4 + 2 * 2 + 4 * 3 = 20 header bytes, so
        // its first entry starts at 20, while part 1 starts its single entry at 8. An empty entry
        // shares its offset with the next.
        std::size_t offset = headerBytes;
        for (std::size_t i = first; i < end; ++i) {
            out.u32(ByteOrder::Little, static_cast<std::uint32_t>(offset));
            offset += entries[i].size();
        }
        // The closing offset lets every entry's length be read as the difference of two
        // neighbouring offsets.
        out.u32(ByteOrder::Little, static_cast<std::uint32_t>(offset));
        for (std::size_t i = first; i < end; ++i)
            out.bytes(entries[i]);
        parts.push_back(std::move(out).take());
    }
    return parts;
}

std::vector<ArchiveEntry> packArchiveEntries(std::u16string_view name, std::u16string_view separator,
                                             const PackFile& parts) {
    std::vector<ArchiveEntry> files;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        std::u16string fileName(name);
        if (part > 0)
            fileName += std::u16string(separator) + widen(std::to_string(part));
        files.push_back({fileName, parts[part], std::nullopt, std::nullopt});
    }
    return files;
}

std::vector<std::uint16_t> partsOfAtMost(const std::vector<Bytes>& entries, std::size_t partBytes) {
    std::vector<std::uint16_t> firstEntries{0};
    std::size_t inPart = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The inPart > 0 test keeps a part from being empty. With partBytes 100 and entry sizes
        // 60, 50, 200, 10 the result is {0, 1, 2, 3}, the 200-byte entry alone in its part. Only
        // entry bytes count, not the offset tables.
        if (inPart > 0 && inPart + entries[i].size() > partBytes) {
            firstEntries.push_back(static_cast<std::uint16_t>(i));
            inPart = 0;
        }
        inPart += entries[i].size();
    }
    return firstEntries;
}

Bytes writePackIndex(const std::vector<PackIndexEntry>& files) {
    ByteWriter out;
    out.u32(ByteOrder::Little, static_cast<std::uint32_t>(files.size()));
    for (const PackIndexEntry& file : files) {
        out.u32(ByteOrder::Little, static_cast<std::uint32_t>(file.name.size()));
        out.bytes({reinterpret_cast<const std::uint8_t*>(file.name.data()), file.name.size()});
        out.u32(ByteOrder::Little, file.size);
    }
    return std::move(out).take();
}

} // namespace datakit
