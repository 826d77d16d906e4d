/*
 * Reports failed runtime checks to the runtime log and keeps a process-wide tally of them by kind,
 * guarded by one mutex. Each report is formatted, counted under its kind, and logged with the
 * current thread's stack trace, but only the first kReportsLoggedPerKind of each kind; the next
 * one logs a single notice instead. The first report since start or reset also keeps its text and
 * trace. runtimeReports copies the tally, resetRuntimeReports clears it, and
 * logRuntimeReportCounts summarizes it.
 */
#include "runtime/checks.h"

#include "host/Log.h"
#include "runtime/ThreadState.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace rt {

namespace {

// Shared by all threads; every read or write of reports holds lock.
struct ReportTally {
    std::mutex lock;
    RuntimeReports reports;
};

ReportTally& tally() {
    static ReportTally s_instance;
    return s_instance;
}

// Counts one report of `kind`; answers how many of that kind there have been,
// this one included.
std::uint64_t count(const char* kind, const char* line, bool& first) {
    ReportTally& t = tally();
    std::lock_guard<std::mutex> held(t.lock);
    RuntimeReports& reports = t.reports;
    // True only for the first report of any kind since start or the last reset.
    first = reports.count++ == 0;
    if (first)
        reports.first = line;
    // Kinds are searched linearly; an unseen kind is appended with a count of 1.
    for (RuntimeReportKind& seen : reports.kinds)
        if (seen.kind == kind)
            return ++seen.count;
    reports.kinds.push_back({kind, 1});
    return 1;
}

void report(const char* kind, const char* format, std::va_list arguments) {
    std::array<char, host::kMaxLogLine> line{};
    // Messages longer than the buffer are truncated.
    std::vsnprintf(line.data(), line.size(), format, arguments);
    bool first = false;
    const std::uint64_t seen = count(kind, line.data(), first);
    // With a limit of 10, the 11th report logs this notice and then returns below; later reports
    // are only counted.
    if (seen == kReportsLoggedPerKind + 1)
        host::logf(host::LogCategory::Runtime,
                   "runtime check %s: further reports of this kind are counted, not logged", kind);
    if (seen > kReportsLoggedPerKind)
        return;
    const std::string trace = ThreadState::current().traceText();
    // The lock is taken again, so firstTrace is filled in slightly after count recorded the first
    // line.
    if (first) {
        ReportTally& t = tally();
        std::lock_guard<std::mutex> held(t.lock);
        t.reports.firstTrace = trace;
    }
    host::logLine(host::LogCategory::Runtime, line.data());
    host::logLine(host::LogCategory::Runtime, trace);
}

void reportOfKind(const char* kind, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    report(kind, format, arguments);
    va_end(arguments);
}

} // namespace

void logPrintf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    host::vlogf(host::LogCategory::Runtime, format, arguments);
    va_end(arguments);
}

void printStackTrace() {
    logPrintf("%s", ThreadState::current().traceText().c_str());
}

void reportRuntimeError(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // The format doubles as the kind, so each distinct message is tallied separately.
    report(format, format, arguments);
    va_end(arguments);
}

RuntimeReports runtimeReports() {
    ReportTally& t = tally();
    std::lock_guard<std::mutex> held(t.lock);
    return t.reports;
}

void resetRuntimeReports() {
    ReportTally& t = tally();
    std::lock_guard<std::mutex> held(t.lock);
    t.reports = RuntimeReports{};
}

void logRuntimeReportCounts() {
    for (const RuntimeReportKind& kind : runtimeReports().kinds)
        host::logf(host::LogCategory::Runtime, "runtime check %s: %llu reports, the first %llu logged",
                   kind.kind.c_str(), static_cast<unsigned long long>(kind.count),
                   static_cast<unsigned long long>(std::min(kind.count, kReportsLoggedPerKind)));
}

void reportNullPointer() {
    reportRuntimeError("NullPointer");
}

void reportCheckCast() {
    reportRuntimeError("check cast");
}

void reportNegativeArrayLength() {
    reportRuntimeError("length of array should be >= 0");
}

void reportIndexOutOfBounds(IndexKind kind, std::int64_t index, std::int64_t length) {
    // All array (or string) index failures share one kind whatever their numbers.
    const char* what = kind == IndexKind::Array ? "ArrayIndexOutOfBounds" : "StringIndexOutOfBounds";
    reportOfKind(what, "%s index=%lld length=%lld", what, static_cast<long long>(index),
                 static_cast<long long>(length));
}

// Passes when 0 <= begin <= length, count >= 0 and begin + count <= length; begin 4, count 3,
// length 6 reports index 7 and returns false, while begin 6, count 0 passes.
bool checkRange(IndexKind kind, std::int64_t begin, std::int64_t count, std::int64_t length) {
    if (begin < 0 || begin > length) {
        reportIndexOutOfBounds(kind, begin, length);
        return false;
    }
    if (count < 0 || begin + count > length) {
        reportIndexOutOfBounds(kind, begin + count, length);
        return false;
    }
    return true;
}

} // namespace rt
