#include "platform/app/DataSet.h"

#include "host/Folders.h"
#include "platform/io/ResourceArchive.h"
#include "platform/io/constants.h"
#include "platform/io/fileio.h"
#include "runtime/ThreadTable.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace platform {

namespace {

// Why the archive at `path` cannot be opened for reading: none when it can.
// Only an archive that is not there is a missing data set; a folder that
// cannot be searched, an archive that is no regular file or that cannot be
// read is named as what it is.
std::optional<StartupResult> archiveProblem(const std::string& folder,
                                            const std::optional<std::string>& path) {
    rt::SafeRegion blocking;
    struct stat status {};
    if (!path || ::stat(path->c_str(), &status) != 0) {
        const int error = path ? errno : ENOENT;
        if (error == ENOENT || error == ENOTDIR)
            return StartupResult::missingDataSet(folder);
        return StartupResult::unreadableFolder(folder, std::strerror(error));
    }
    if (S_ISDIR(status.st_mode))
        return StartupResult::broken("data.bar", "it is a folder, not the archive file");
    if (!S_ISREG(status.st_mode))
        return StartupResult::broken("data.bar", "it is not a regular file");
    std::FILE* archive = std::fopen(path->c_str(), "rb");
    if (!archive)
        return StartupResult::broken("data.bar", std::string("it cannot be read: ") + std::strerror(errno));
    std::fclose(archive);
    return std::nullopt;
}

} // namespace

StartupResult loadDataSet() {
    host::Folders* folders = fileFolders();
    const std::string folder = folders ? folders->getProgramFolder() : std::string("the program folder");
    if (std::optional<StartupResult> problem = archiveProblem(folder, hostPathOf(ResourceArchive::getPath())))
        return *problem;
    if (!ResourceArchive::loadIndex())
        return StartupResult::broken("data.bar", ResourceArchive::indexFault());
    if (!loadConstants())
        return StartupResult::broken("data.bar", "its constant strings (/constants.bin) cannot be loaded");
    return StartupResult::ready();
}

} // namespace platform
