#pragma once
// A program folder of a test's own for fixtures that are not data tests: the
// platform's files mapped onto a temporary folder for the folder's life, and
// the archive of datakit's packs the game's pack loads read there. The
// platform reads the archive's index once, so a test writes it once.

#include "platform/io/fileio.h"
#include "tests/platform/io/IoFixture.h"
#include "tools/datakit/Archive.h"
#include "tools/datakit/ByteWriter.h"
#include "tools/datakit/Files.h"
#include "tools/datakit/PackWriter.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace data_testing {

// Packs by name (without '/'), each the payloads of its entries, stored
// behind a header byte of 0, as the archive's files.
using Packs = std::vector<std::pair<std::string, std::vector<datakit::Bytes>>>;

inline std::vector<datakit::ArchiveEntry> packFiles(const Packs& packs) {
    std::vector<datakit::ArchiveEntry> files;
    for (const auto& [name, payloads] : packs) {
        std::vector<datakit::Bytes> entries;
        for (const datakit::Bytes& payload : payloads)
            entries.push_back(datakit::packEntry(0, payload));
        for (auto& file :
             datakit::packArchiveEntries(datakit::widen(name), u".", datakit::writePack(entries)))
            files.push_back(std::move(file));
    }
    return files;
}

class PackFolder {
public:
    PackFolder() {
        platform::setFileFolders(&m_folders);
        std::filesystem::create_directories(programFolder());
        std::filesystem::create_directories(m_root.path() / "temp");
    }
    ~PackFolder() { platform::setFileFolders(nullptr); }
    PackFolder(const PackFolder&) = delete;
    PackFolder& operator=(const PackFolder&) = delete;

    // Writes "data.bar" holding `packs`.
    void putPacks(const Packs& packs) const {
        EXPECT_TRUE(datakit::writeFile((programFolder() / "data.bar").string(),
                                       datakit::writeArchive(packFiles(packs)))
                        .ok());
    }

private:
    std::filesystem::path programFolder() const { return m_root.path() / "pf" / "Brivanta" / "Vorlax Rally"; }

    io_testing::TemporaryFolder m_root;
    host::SystemFolders m_folders{host::FolderOptions{
        programFolder().string(), (m_root.path() / "pf").string(), (m_root.path() / "temp").string()}};
};

} // namespace data_testing
