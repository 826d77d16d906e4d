/*
 * Implements the write-then-rename of `OutputFile`. `create` refuses a folder and opens an
 * existing non-regular file for direct writing. Otherwise it makes a unique temporary file beside
 * the link-resolved target, sets its permission bits, and may register it for rescue on a fatal
 * signal. `write` keeps the first errno and refuses bytes after it. `finish` withdraws the rescue,
 * flushes, closes and renames. `abandon`, run by the destructor too, closes and unlinks whatever
 * is left.
 */
#include "host/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

Error failure(int code) {
    return Error::withMessage(std::strerror(code), code);
}

// The process's umask as the kernel reports it, without setting it (which
// `umask` does, for every thread at once).
mode_t currentUmask() {
    // The mask is read in octal from a line such as "Umask: 0027", and a mask of 027 gives new
    // files 0640. Without the file or the line, 022 is assumed.
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    return 022;
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

Result<std::unique_ptr<OutputFile>> OutputFile::create(const std::string& path, OnCrash onCrash) {
    struct stat status {};
    // `stat` follows links: a link that points nowhere reads as absent, so the path itself becomes
    // the target and the rename replaces the link.
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists) {
        if (S_ISDIR(status.st_mode))
            return failure(EISDIR);
        if (!S_ISREG(status.st_mode)) {
            // Opened without creating or truncating, and with no temporary name; `finish` then
            // only closes it, and it is never registered for rescue.
            int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (descriptor < 0)
                return failure(errno);
            return std::unique_ptr<OutputFile>(new OutputFile(path, path, {}, descriptor));
        }
    } else if (errno != ENOENT) {
        return failure(errno);
    }
    std::string target = path;
    if (exists) {
        // Resolving links puts the temporary file and the rename beside the real file, which keeps
        // the link; if `realpath` fails, the path is used as given.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    std::string pattern = target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return failure(errno);
    std::string temporary(name.data());
    // An existing file's bits carry over whole, special bits included; a new file under umask 022
    // gets 0644.
    const mode_t mode = exists ? (status.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(descriptor, mode) != 0) {
        int code = errno;
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return failure(code);
    }
    std::unique_ptr<OutputFile> file(
        new OutputFile(path, std::move(target), std::move(temporary), descriptor));
    if (onCrash == OnCrash::TakeName)
        file->m_rescueSlot = rescueOnFatalSignal(file->m_temporary.c_str(), file->m_target.c_str());
    return file;
}

OutputFile::~OutputFile() {
    abandon();
}

void OutputFile::abandon() {
    // Withdrawn before the file is removed, so a later fatal signal never puts abandoned bytes in
    // place. Clearing the fields makes a second call, from the destructor after `finish`, do
    // nothing.
    forgetRescue(m_rescueSlot);
    m_rescueSlot = kNoRescueSlot;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool OutputFile::write(std::string_view bytes) {
    if (m_error != 0 || m_descriptor < 0)
        return false;
    while (!bytes.empty()) {
        ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure (EIO) instead of looping; only EINTR is
        // retried.
        if (written <= 0) {
            m_error = written < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

Result<void> OutputFile::finish() {
    if (m_descriptor < 0)
        return Error::withMessage("the file was finished already");
    if (m_temporary.empty()) {
        // A device or a pipe: nothing to put in place.
        int descriptor = m_descriptor;
        m_descriptor = -1;
        if (::close(descriptor) != 0 && m_error == 0)
            m_error = errno;
        if (m_error != 0)
            return failure(m_error);
        return {};
    }
    // Withdrawn before the rename, so the signal handler and `finish` never both rename the file.
    forgetRescue(m_rescueSlot);
    m_rescueSlot = kNoRescueSlot;
    // On the disk before it takes the name, so that a crash leaves the old
    // file or the new one, never an empty one.
    if (m_error == 0 && ::fsync(m_descriptor) != 0)
        m_error = errno;
    int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0 && m_error == 0)
        m_error = errno;
    // Any earlier failure skips the rename, and `abandon` then unlinks the temporary file, leaving
    // the target as it was.
    if (m_error == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        m_error = errno;
    if (m_error != 0) {
        abandon();
        return failure(m_error);
    }
    m_temporary.clear();
    // The rename itself reaches the disk with its folder.
    int folder = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed is not reported: the file is already in place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace host
