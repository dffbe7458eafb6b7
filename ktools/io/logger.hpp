#pragma once
// The process-wide logger. Code anywhere reports progress, warnings and errors through
// Logger::Instance().Info/Warning/Error with a printf-style format; the logger hands one
// LogRecord per installed handler, and each handler applies its own threshold and filters,
// formats the record into one line ("WARNING : 1:02:05 : text") and writes it to its sink.
// The logger owns its handlers; the start-up code decides which exist. Single-threaded.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {

/// Message levels; 5 is a line without a level label.
enum LogLevel : int {
    kLogDebug = 0,
    kLogInfo = 1,
    kLogWarning = 2,
    kLogError = 3,
    kLogCritical = 4,
    kLogUnlabelled = 5,
};

/// One event as a handler sees it. Times are whole seconds since 1970.
struct LogRecord {
    int level = kLogInfo;
    std::int64_t startTime = 0;  ///< when the logger was created
    std::int64_t eventTime = 0;  ///< when this record was built
    String message;
};

/// Turns a record into its line: level prefix, elapsed time since the logger's start, message.
class LogFormatter {
public:
    virtual ~LogFormatter() = default;
    /// Appends "PREFIX : H:MM:SS : message" to `out`; level 5 and levels outside 0 to 5 have
    /// no prefix.
    virtual void Format(const LogRecord& record, String& out) const;
};

/// A caller-supplied test on records; the system installs none.
class LogFilter {
public:
    virtual ~LogFilter() = default;
    /// False drops the record for the handler that asked.
    virtual bool Accept(const LogRecord& record) = 0;
};

/// A sink for log lines with its own level threshold, formatter and filters (all owned).
class LogHandler {
public:
    explicit LogHandler(int threshold);
    LogHandler(const LogHandler&) = delete;
    LogHandler& operator=(const LogHandler&) = delete;
    virtual ~LogHandler();

    /// Drops records below the threshold or refused by a filter; formats the rest and emits them.
    virtual void Handle(const LogRecord& record);
    /// Releases the sink; the handler receives no further records.
    virtual void Close() = 0;
    /// Writes one formatted line to the sink.
    virtual void Emit(const String& line) = 0;

    int Threshold() const { return threshold_; }
    /// Adds a filter, asked after those added before it.
    void AddFilter(std::unique_ptr<LogFilter> filter);

private:
    int threshold_;
    std::unique_ptr<LogFormatter> formatter_;
    List<std::unique_ptr<LogFilter>> filters_;
};

/// Thrown when the file of a file handler cannot be opened for writing.
class LogFileError : public TextError {
public:
    LogFileError() : TextError("file error") {}
};

/// Writes lines to a file that it opens (emptying it) and owns.
class LogFileHandler : public LogHandler {
public:
    /// Opens `path` with mode "w"; throws LogFileError when that fails.
    LogFileHandler(const String& path, int threshold);
    ~LogFileHandler() override;

    /// Closes the file if it is open; later lines are dropped.
    void Close() override;
    /// Writes the line and a line feed, then flushes; write errors are ignored.
    void Emit(const String& line) override;

    bool IsOpen() const { return stream_ != nullptr; }
    /// The path the file was opened by, as given.
    const String& Path() const { return path_; }

private:
    std::FILE* stream_ = nullptr;
    String path_;
};

/// Writes lines to standard error.
class LogStdErrHandler : public LogHandler {
public:
    explicit LogStdErrHandler(int threshold) : LogHandler(threshold) {}

    void Close() override {}
    /// Writes the line and a line feed to standard error, then flushes it.
    void Emit(const String& line) override;
};

/// Where a record of one level ends up: the files (their paths as given) and whether standard
/// error, each by a handler whose threshold takes the level.
struct LogSinks {
    List<String> files;
    bool stdErr = false;
};

class Logger {
public:
    /// The single logger, created on first call (minimum level 1, no handlers, start time now)
    /// and never destroyed before the process ends.
    static Logger& Instance();

    /// A logger started now. The process uses Instance(); separate loggers serve tests.
    Logger();
    /// A logger whose elapsed times count from `startTime` (seconds since 1970).
    explicit Logger(std::int64_t startTime);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    ~Logger();

    /// Level 1 message; neither formatted nor passed on while the minimum level is above 1.
    void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Level 2 message, passed on while the minimum level is at most 2.
    void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Level 3 message, passed on while the minimum level is at most 3.
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    /// Hands a record of the message to every handler, in the order they were added.
    void Log(int level, const String& message);

    /// The minimum level below which Info/Warning/Error do nothing.
    void SetLevel(int level) { level_ = level; }
    int Level() const { return level_; }
    std::int64_t StartTime() const { return startTime_; }
    int HandlerCount() const { return handlers_.Count(); }

    /// Adds a handler writing every level to the file, emptied first. Throws LogFileError
    /// and adds nothing when the file cannot be opened for writing.
    void AddFileHandler(const String& path);
    /// Adds a handler made by the caller, handed records after those added before it.
    void AddHandler(std::unique_ptr<LogHandler> handler);
    /// Takes `handler` out of the list without closing it and hands it back; null when the
    /// logger does not hold it. For a handler that listens for a while only.
    std::unique_ptr<LogHandler> RemoveHandler(const LogHandler* handler);
    /// Adds a standard-error handler with the given level threshold.
    void AddStdErrHandler(int threshold);
    /// Closes every handler in order and removes them all.
    void CloseHandlers();
    /// Where Log(level, ...) writes a record now (a closed file takes none; filters are not asked).
    LogSinks SinksFor(int level) const;

private:
    void LogFormatted(int level, const char* format, std::va_list args);

    int level_ = kLogInfo;
    List<std::unique_ptr<LogHandler>> handlers_;
    std::int64_t startTime_;
};

/// For the handlers that take every exception at a boundary of the program (an event handler,
/// an entry point of the Python module): logs "<where>: <what was caught>" as a warning, the
/// text as CaughtText gives it ("out of memory" for std::bad_alloc). Only inside a catch
/// clause; never throws, so the handler goes on as it would without the line.
void LogCaughtException(const char* where) noexcept;

}  // namespace KTools
