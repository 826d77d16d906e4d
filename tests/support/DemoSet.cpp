#include "tests/support/DemoSet.h"

#include "tools/mkdata/DemoSet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>

namespace testing_support {

namespace {

// The file: a tag, then every archive entry (name, bytes), every file beside
// the archive (name, bytes) and the record-store names; each length a 32-bit
// count before its units, little-endian, names in 16-bit units where the
// archive's are. The demo set has no damaged index fields to keep. Then the
// painted sprites the sprite pack was written from, as a count of bytes and
// those bytes (a test that reads the set alone skips them): the sprites'
// count and each one, absent or present (see `Writer::sprite`).
constexpr std::string_view kTag = "vorlax demo set 2\n";

class Writer {
public:
    void count(std::size_t n) {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<char>((n >> shift) & 0xFF));
    }
    void text(std::string_view s) {
        count(s.size());
        m_bytes.append(s);
    }
    void name(std::u16string_view s) {
        count(s.size());
        for (char16_t unit : s) {
            m_bytes.push_back(static_cast<char>(unit & 0xFF));
            m_bytes.push_back(static_cast<char>(unit >> 8));
        }
    }
    void bytes(std::span<const std::uint8_t> b) {
        count(b.size());
        m_bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // Its fields in their order, each signed one as its 16 bits.
    void box(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height) {
        for (std::uint16_t value :
             {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), width, height})
            count(value);
    }
    // Absent (0) or present (1): the palettes, each its colours; the frames,
    // each its fills (colour, box), images (box, indexes) and boxes; the
    // animations; the module size.
    void sprite(const std::optional<datakit::PaintedSprite>& sprite) {
        count(sprite ? 1 : 0);
        if (!sprite)
            return;
        count(sprite->palettes.size());
        for (const std::vector<std::uint32_t>& palette : sprite->palettes) {
            count(palette.size());
            for (std::uint32_t colour : palette)
                count(colour);
        }
        count(sprite->frames.size());
        for (const datakit::PaintedFrame& frame : sprite->frames) {
            count(frame.fills.size());
            for (const datakit::PaintedRect& fill : frame.fills) {
                count(fill.colour);
                box(fill.x, fill.y, fill.width, fill.height);
            }
            count(frame.images.size());
            for (const datakit::PaintedImage& image : frame.images) {
                box(image.x, image.y, image.width, image.height);
                bytes(image.indexes);
            }
            count(frame.boxes.size());
            for (const datakit::SpriteBox& box : frame.boxes)
                this->box(box.x, box.y, box.width, box.height);
        }
        count(sprite->anims.size());
        for (const std::vector<std::uint8_t>& anim : sprite->anims)
            bytes(anim);
        count(sprite->maxModulePixels);
    }
    std::string m_bytes;
};

class Reader {
public:
    explicit Reader(std::string bytes)
        : m_bytes(std::move(bytes)) {}
    std::optional<std::size_t> count() {
        if (m_bytes.size() - m_at < 4)
            return std::nullopt;
        std::size_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= static_cast<std::size_t>(static_cast<unsigned char>(m_bytes[m_at++])) << (8 * i);
        return n;
    }
    std::optional<std::string> text() {
        std::optional<std::size_t> n = count();
        if (!n || m_bytes.size() - m_at < *n)
            return std::nullopt;
        std::string s = m_bytes.substr(m_at, *n);
        m_at += *n;
        return s;
    }
    std::optional<std::u16string> name() {
        std::optional<std::size_t> n = count();
        if (!n || (m_bytes.size() - m_at) / 2 < *n)
            return std::nullopt;
        std::u16string s;
        for (std::size_t i = 0; i < *n; ++i, m_at += 2)
            s.push_back(static_cast<char16_t>(static_cast<unsigned char>(m_bytes[m_at]) |
                                              static_cast<unsigned char>(m_bytes[m_at + 1]) << 8));
        return s;
    }
    std::optional<datakit::Bytes> bytes() {
        std::optional<std::string> s = text();
        if (!s)
            return std::nullopt;
        return datakit::Bytes(s->begin(), s->end());
    }
    // Reads a box's four fields into `x`, `y`, `width` and `height`.
    template <typename Box>
    bool box(Box& box) {
        std::optional<std::size_t> fields[4] = {count(), count(), count(), count()};
        if (!fields[0] || !fields[1] || !fields[2] || !fields[3])
            return false;
        box.x = static_cast<std::int16_t>(static_cast<std::uint16_t>(*fields[0]));
        box.y = static_cast<std::int16_t>(static_cast<std::uint16_t>(*fields[1]));
        box.width = static_cast<std::uint16_t>(*fields[2]);
        box.height = static_cast<std::uint16_t>(*fields[3]);
        return true;
    }
    // A list's count, refused when it is more than the bytes left (each
    // item takes one at least): a damaged file's counts stop the read
    // before they size anything.
    std::optional<std::size_t> listCount() {
        std::optional<std::size_t> n = count();
        return n && *n <= m_bytes.size() - m_at ? n : std::nullopt;
    }
    bool sprite(std::optional<datakit::PaintedSprite>& out) {
        const std::optional<std::size_t> present = count();
        if (!present || *present > 1)
            return false;
        if (*present == 0)
            return true;
        datakit::PaintedSprite sprite;
        std::optional<std::size_t> n = listCount();
        if (!n)
            return false;
        sprite.palettes.resize(*n);
        for (std::vector<std::uint32_t>& palette : sprite.palettes) {
            if (!(n = listCount()))
                return false;
            for (std::size_t i = 0; i < *n; ++i) {
                const std::optional<std::size_t> colour = count();
                if (!colour)
                    return false;
                palette.push_back(static_cast<std::uint32_t>(*colour));
            }
        }
        if (!(n = listCount()))
            return false;
        sprite.frames.resize(*n);
        for (datakit::PaintedFrame& frame : sprite.frames) {
            if (!(n = listCount()))
                return false;
            frame.fills.resize(*n);
            for (datakit::PaintedRect& fill : frame.fills) {
                const std::optional<std::size_t> colour = count();
                if (!colour || !box(fill))
                    return false;
                fill.colour = static_cast<std::uint32_t>(*colour);
            }
            if (!(n = listCount()))
                return false;
            frame.images.resize(*n);
            for (datakit::PaintedImage& image : frame.images) {
                std::optional<datakit::Bytes> indexes;
                if (!box(image) || !(indexes = bytes()))
                    return false;
                image.indexes = std::move(*indexes);
            }
            if (!(n = listCount()))
                return false;
            frame.boxes.resize(*n);
            for (datakit::SpriteBox& frameBox : frame.boxes)
                if (!box(frameBox))
                    return false;
        }
        if (!(n = listCount()))
            return false;
        for (std::size_t i = 0; i < *n; ++i) {
            std::optional<datakit::Bytes> anim = bytes();
            if (!anim)
                return false;
            sprite.anims.push_back(std::move(*anim));
        }
        const std::optional<std::size_t> modulePixels = count();
        if (!modulePixels)
            return false;
        sprite.maxModulePixels = *modulePixels;
        out = std::move(sprite);
        return true;
    }
    // The next `n` bytes, which must be there.
    std::optional<std::string_view> section(std::size_t n) {
        if (m_bytes.size() - m_at < n)
            return std::nullopt;
        std::string_view bytes = std::string_view(m_bytes).substr(m_at, n);
        m_at += n;
        return bytes;
    }
    bool tagged() {
        if (!m_bytes.starts_with(kTag))
            return false;
        m_at = kTag.size();
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::string m_bytes;
    std::size_t m_at = 0;
};

// The file's bytes, read at once (a stream iterator took a tenth of a
// second for each test process under the sanitizers).
std::optional<std::string> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

// The file's set and, `withSprites`, its sprites; none when the file cannot
// be read or is not whole.
std::optional<DemoSetFile> readParts(const std::filesystem::path& file, bool withSprites) {
    std::optional<std::string> bytes = fileBytes(file);
    if (!bytes)
        return std::nullopt;
    Reader reader{std::move(*bytes)};
    if (!reader.tagged())
        return std::nullopt;
    DemoSetFile read;
    mkdata::ProgramFolder& folder = read.folder;
    std::optional<std::size_t> entries = reader.listCount();
    for (std::size_t i = 0; entries && i < *entries; ++i) {
        std::optional<std::u16string> name = reader.name();
        std::optional<datakit::Bytes> bytes = reader.bytes();
        if (!name || !bytes)
            return std::nullopt;
        folder.archive.push_back({std::move(*name), std::move(*bytes), {}, {}});
    }
    std::optional<std::size_t> files = reader.listCount();
    for (std::size_t i = 0; files && i < *files; ++i) {
        std::optional<std::string> name = reader.text();
        std::optional<datakit::Bytes> bytes = reader.bytes();
        if (!name || !bytes)
            return std::nullopt;
        folder.files.emplace_back(std::move(*name), std::move(*bytes));
    }
    std::optional<std::string> prefix = reader.text();
    std::optional<std::string> suffix = reader.text();
    std::optional<std::size_t> spriteBytes = reader.count();
    std::optional<std::string_view> spriteSection = spriteBytes ? reader.section(*spriteBytes) : std::nullopt;
    if (!entries || !files || !prefix || !suffix || !spriteSection || !reader.atEnd())
        return std::nullopt;
    folder.recordStorePrefix = std::move(*prefix);
    folder.recordStoreSuffix = std::move(*suffix);
    if (!withSprites)
        return read;
    Reader sprites{std::string(*spriteSection)};
    std::optional<std::size_t> count = sprites.listCount();
    if (!count)
        return std::nullopt;
    read.sprites.resize(*count);
    for (std::optional<datakit::PaintedSprite>& sprite : read.sprites)
        if (!sprites.sprite(sprite))
            return std::nullopt;
    if (!sprites.atEnd())
        return std::nullopt;
    return read;
}

// The file VORLAX_TEST_DEMO_SET names, read once per process for its set
// and once for its sprites; none when the variable is not set or the file
// cannot be read (said once for each).
std::optional<DemoSetFile> readNamedFile(bool withSprites) {
    const char* file = std::getenv("VORLAX_TEST_DEMO_SET");
    if (!file)
        return std::nullopt;
    std::optional<DemoSetFile> read = readParts(file, withSprites);
    if (!read)
        std::fprintf(stderr, "the demo set in %s cannot be read: making it here\n", file);
    return read;
}

} // namespace

std::optional<DemoSetFile> readDemoSetFile(const std::filesystem::path& file) {
    return readParts(file, true);
}

const mkdata::ProgramFolder& demoSet() {
    static const mkdata::ProgramFolder s_set = [] {
        std::optional<DemoSetFile> read = readNamedFile(false);
        return read ? std::move(read->folder) : mkdata::makeDemoSet();
    }();
    return s_set;
}

const std::vector<std::optional<datakit::PaintedSprite>>& demoSprites() {
    static const std::vector<std::optional<datakit::PaintedSprite>> s_sprites = [] {
        std::optional<DemoSetFile> read = readNamedFile(true);
        return read ? std::move(read->sprites) : mkdata::demoSprites();
    }();
    return s_sprites;
}

namespace {

datakit::Bytes copyOf(const datakit::Bytes& bytes) {
    datakit::Bytes copy(bytes.size());
    if (!bytes.empty())
        std::memcpy(copy.data(), bytes.data(), bytes.size());
    return copy;
}

} // namespace

mkdata::ProgramFolder copyOf(const mkdata::ProgramFolder& folder) {
    mkdata::ProgramFolder copy;
    copy.archive.reserve(folder.archive.size());
    for (const datakit::ArchiveEntry& entry : folder.archive)
        copy.archive.push_back({entry.name, copyOf(entry.bytes), entry.indexedOffset, entry.indexedSize});
    copy.files.reserve(folder.files.size());
    for (const auto& [name, bytes] : folder.files)
        copy.files.emplace_back(name, copyOf(bytes));
    copy.recordStorePrefix = folder.recordStorePrefix;
    copy.recordStoreSuffix = folder.recordStoreSuffix;
    return copy;
}

bool writeDemoSetFile(const DemoSetFile& set, const std::filesystem::path& file) {
    Writer writer{std::string(kTag)};
    const mkdata::ProgramFolder& folder = set.folder;
    writer.count(folder.archive.size());
    for (const datakit::ArchiveEntry& entry : folder.archive) {
        writer.name(entry.name);
        writer.bytes(entry.bytes);
    }
    writer.count(folder.files.size());
    for (const auto& [name, bytes] : folder.files) {
        writer.text(name);
        writer.bytes(bytes);
    }
    writer.text(folder.recordStorePrefix);
    writer.text(folder.recordStoreSuffix);
    Writer sprites;
    sprites.count(set.sprites.size());
    for (const std::optional<datakit::PaintedSprite>& sprite : set.sprites)
        sprites.sprite(sprite);
    writer.count(sprites.m_bytes.size());
    writer.m_bytes += sprites.m_bytes;
    // Written beside and renamed: a test starting meanwhile reads the whole
    // file or none.
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(writer.m_bytes.data(), static_cast<std::streamsize>(writer.m_bytes.size()));
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

} // namespace testing_support
