#pragma once

// `OutputFile`: a file the program writes for its user (the log, a
// recording, the frame hashes, a picture), which either arrives whole or
// leaves what was there before as it was.
//
// The bytes go to a temporary file of this writer's own in the target's
// folder ("NAME.XXXXXX", made exclusively, so two writers of one name never
// share it); `finish` flushes it to the disk, closes it and renames it over
// the target. Every write and the close are checked: after the first
// failure (a full disk, a file-size limit) the writer keeps the reason,
// takes no more bytes, and `finish` removes its temporary file and answers
// the failure. A writer destroyed unfinished removes its temporary file too.
//
// A target that exists and is not a regular file (a device such as
// /dev/null or /dev/stdout, a pipe) cannot be replaced by renaming without
// removing it: it is written directly, with the same checks. A target that
// is a folder is refused. A target reached through a symbolic link is
// replaced where the link points, and the link is kept; a link that points
// nowhere is replaced by the file. A replaced file keeps
// its permission bits; a new one gets 0666 less the process's umask.
//
// A stream the run writes as it goes (the log, a recording, the hashes) is
// made with `OnCrash::TakeName`: should a fatal signal end the run before
// `finish`, what was written so far takes the name all the same
// (host/FatalSignals.h), since a crashed run's log is the one that matters.
//
// Not thread-safe: callers that write from several threads hold a lock.

#include "host/FatalSignals.h"
#include "host/Result.h"

#include <memory>
#include <string>
#include <string_view>

namespace host {

// What a fatal signal does to an unfinished file.
enum class OnCrash {
    Discard,  // the temporary file stays behind; the target is kept as it was
    TakeName, // the temporary file is renamed over the target
};

class OutputFile {
public:
    // Makes the temporary file (or opens the device) for `path`; fails,
    // leaving nothing behind. A failure's message is the reason alone
    // ("No space left on device", "Is a directory"): callers say what the
    // file was for.
    static Result<std::unique_ptr<OutputFile>> create(const std::string& path,
                                                      OnCrash onCrash = OnCrash::Discard);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends every byte, going on after short writes; false once any write
    // has failed.
    bool write(std::string_view bytes);
    // Puts the file in place (see above). Answers the first failure of any
    // write, the flush, the close or the rename, its reason as the message.
    // Once only.
    Result<void> finish();

    const std::string& path() const { return m_path; }
    bool failed() const { return m_error != 0; }

private:
    OutputFile(std::string path, std::string target, std::string temporary, int descriptor)
        : m_path(std::move(path))
        , m_target(std::move(target))
        , m_temporary(std::move(temporary))
        , m_descriptor(descriptor) {}
    void abandon();

    std::string m_path;      // as the user gave it
    std::string m_target;    // the file replaced: `m_path` with its links followed
    std::string m_temporary; // empty when the target is written directly
    int m_descriptor = -1;
    int m_error = 0; // errno of the first failure
    int m_rescueSlot = kNoRescueSlot;
};

} // namespace host
