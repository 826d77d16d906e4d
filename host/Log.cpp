/*
 * Every log line passes through one process-wide state: a mutex, the built-in standard-output
 * sink, and an optional caller-owned sink swapped in by `setLogSink`. `logLine` and `logFailure`
 * hold the mutex while the installed sink, or standard output when none is set, takes the line cut
 * to `kMaxLogLine` bytes and stripped of one trailing newline. The printf-style entries format
 * into a stack buffer first. `FileLogSink` writes through an `OutputFile` made with
 * `OnCrash::TakeName`.
 */
#include "host/Log.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace host {

namespace {

void writeLine(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    // Flushed per line so nothing waits in a stdio buffer: a run that dies by a signal still shows
    // every line, and lines on standard output and standard error keep the order they were logged
    // in.
    std::fflush(stream);
}

class StandardOutputSink final : public LogSink {
public:
    void write(LogCategory, std::string_view line) override { writeLine(stdout, line); }
    void writeFailure(LogCategory, std::string_view line) override { writeLine(stderr, line); }
};

struct LogState {
    std::mutex lock;
    StandardOutputSink standardOutput;
    LogSink* sink = nullptr;
};

LogState& state() {
    // Made on the first call, with thread-safe initialisation, so any thread may be the first to
    // log.
    static LogState s_state;
    return s_state;
}

std::string_view withoutNewline(std::string_view line) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

// Formats into `buffer` (kMaxLogLine + 1 bytes), truncating.
std::string_view formatLine(char* buffer, const char* format, std::va_list arguments) {
    // `vsnprintf` answers the full length it wanted. A 1500-byte result fills 1024 bytes plus the
    // NUL and is cut to 1024 here. A negative answer, a formatting error, gives an empty line.
    int length = std::vsnprintf(buffer, kMaxLogLine + 1, format, arguments);
    if (length < 0)
        length = 0;
    std::size_t size =
        static_cast<std::size_t>(length) < kMaxLogLine ? static_cast<std::size_t>(length) : kMaxLogLine;
    return std::string_view(buffer, size);
}

} // namespace

Result<std::unique_ptr<FileLogSink>> FileLogSink::open(const std::string& path) {
    auto file = OutputFile::create(path, OnCrash::TakeName);
    if (!file)
        return Error::withMessage("cannot write the log to " + path + ": " + file.error().message,
                                  file.error().code);
    return std::unique_ptr<FileLogSink>(new FileLogSink(std::move(file).value()));
}

FileLogSink::FileLogSink(std::unique_ptr<OutputFile> file)
    : m_file(std::move(file)) {
}

FileLogSink::~FileLogSink() {
    if (!m_closed)
        (void)close();
}

Result<void> FileLogSink::close() {
    // Marked closed before finishing, so a failed close is not tried again by the destructor.
    m_closed = true;
    if (auto finished = m_file->finish(); !finished)
        return Error::withMessage("cannot write the log to " + m_file->path() + ": " +
                                      finished.error().message,
                                  finished.error().code);
    return {};
}

void FileLogSink::write(LogCategory, std::string_view line) {
    // The newline follows only a line that was written; once the file has failed, both are
    // dropped.
    if (m_file->write(line))
        m_file->write("\n");
}

void FileLogSink::writeFailure(LogCategory category, std::string_view line) {
    write(category, line);
    writeLine(stderr, line);
}

LogSink* setLogSink(LogSink* sink) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    LogSink* previous = s.sink;
    s.sink = sink;
    return previous;
}

void logLine(LogCategory category, std::string_view line) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    LogSink* sink = s.sink ? s.sink : &s.standardOutput;
    sink->write(category, withoutNewline(line.substr(0, kMaxLogLine)));
}

void logFailure(LogCategory category, std::string_view line) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    LogSink* sink = s.sink ? s.sink : &s.standardOutput;
    sink->writeFailure(category, withoutNewline(line.substr(0, kMaxLogLine)));
}

void vlogf(LogCategory category, const char* format, std::va_list arguments) {
    char buffer[kMaxLogLine + 1];
    logLine(category, formatLine(buffer, format, arguments));
}

void logf(LogCategory category, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    vlogf(category, format, arguments);
    va_end(arguments);
}

void logFailuref(LogCategory category, const char* format, ...) {
    char buffer[kMaxLogLine + 1];
    std::va_list arguments;
    va_start(arguments, format);
    std::string_view line = formatLine(buffer, format, arguments);
    va_end(arguments);
    logFailure(category, line);
}

} // namespace host
