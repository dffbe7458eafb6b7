/*
 * Carries a printf-style message from the caller to the installed sinks. Info, Warning and Error
 * test the logger's minimum level, expand the format through LogFormatted and pass the text to
 * Log, which builds a record for each handler in turn. LogHandler::Handle then applies the
 * threshold and the filters, has the formatter build the line and gives it to the virtual Emit.
 * Two level tests therefore apply in sequence: the logger's own, which a direct call of Log
 * bypasses, and the handler's.
 */
#include "ktools/io/logger.hpp"

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <new>
#include <utility>

#include "ktools/io/platform.hpp"

namespace KTools {

namespace {

const char* LevelPrefix(int level)
{
    switch (level) {
    case kLogDebug: return "DEBUG : ";
    case kLogInfo: return "INFO : ";
    case kLogWarning: return "WARNING : ";
    case kLogError: return "ERROR : ";
    case kLogCritical: return "CRITICAL : ";
    default: return "";  // level 5 is unlabelled; unknown levels get no label either
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void LogFormatter::Format(const LogRecord& record, String& out) const
{
    out += LevelPrefix(record.level);

    // Elapsed time as whole seconds in 32 bits. A clock set back below the logger's start
    // would give negative minutes and seconds ("0:-1:-5"), so it shows as zero instead.
    std::int64_t elapsed = record.eventTime - record.startTime;
    if (elapsed < 0) elapsed = 0;
    // The cap comes before the cast, so narrowing to int cannot change the value. The largest
    // result, 2147483647 s, prints as 596523:14:07 and fits easily in the 48 characters of text.
    if (elapsed > std::numeric_limits<int>::max()) elapsed = std::numeric_limits<int>::max();
    const int s = static_cast<int>(elapsed);
    // 3725 s gives 3725 / 3600 = 1 hour, then 125 / 60 = 2 minutes with 5 seconds left: "1:02:05".
    // Hours carry into no larger field, so they simply grow.
    const int hours = s / 3600;
    const int minutes = (s % 3600) / 60;
    const int seconds = (s % 3600) % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%d:%.2d:%.2d : ", hours, minutes, seconds);
    out += text;

    out += record.message;
}

// ---------------------------------------------------------------------------------------------

LogHandler::LogHandler(int threshold) : threshold_(threshold), formatter_(std::make_unique<LogFormatter>()) {}

LogHandler::~LogHandler() = default;

void LogHandler::AddFilter(std::unique_ptr<LogFilter> filter)
{
    // A null filter is ignored here, which lets Handle call each stored filter without a check.
    if (filter) filters_.Append(std::move(filter));
}

void LogHandler::Handle(const LogRecord& record)
{
    // The cheapest test comes first: a record below the threshold reaches no filter, and a refused
    // one is never formatted.
    if (record.level < threshold_) return;
    for (const std::unique_ptr<LogFilter>& filter : filters_)
        if (!filter->Accept(record)) return;
    String line;
    formatter_->Format(record, line);
    Emit(line);
}

// ---------------------------------------------------------------------------------------------

LogFileHandler::LogFileHandler(const String& path, int threshold) : LogHandler(threshold), path_(path)
{
    stream_ = std::fopen(path.CStr(), "w");
    if (stream_ == nullptr) throw LogFileError();
}

LogFileHandler::~LogFileHandler()
{
    // The base destructor cannot do this: Close is pure virtual there and stream_ is already gone
    // by then.
    LogFileHandler::Close();
}

void LogFileHandler::Close()
{
    // Makes a second Close harmless, including the one from the destructor after an explicit
    // Close; fclose must not get a null or already closed stream.
    if (stream_ == nullptr) return;
    std::fclose(stream_);
    stream_ = nullptr;
}

void LogFileHandler::Emit(const String& line)
{
    if (stream_ == nullptr) return;  // closed: nowhere to write
    std::fprintf(stream_, "%s\n", line.CStr());
    // Flushing after each line leaves nothing in the stdio buffer, so lines survive even when the
    // process ends without Close.
    std::fflush(stream_);
}

void LogStdErrHandler::Emit(const String& line)
{
    std::fprintf(stderr, "%s\n", line.CStr());
    std::fflush(stderr);
}

// ---------------------------------------------------------------------------------------------

Logger& Logger::Instance()
{
    // Never destroyed: code that runs during static destruction may still log.
    static Logger* const instance = new Logger();
    return *instance;
}

Logger::Logger() : Logger(SecondsSince1970()) {}

Logger::Logger(std::int64_t startTime) : startTime_(startTime) {}

Logger::~Logger()
{
    CloseHandlers();
}

void Logger::LogFormatted(int level, const char* format, std::va_list args)
{
    Log(level, String::FormatV(format, args));
}

void Logger::Info(const char* format, ...)
{
    // Tested before the arguments are touched, so a suppressed message costs no formatting.
    if (level_ > kLogInfo) return;
    std::va_list args;
    va_start(args, format);
    LogFormatted(kLogInfo, format, args);
    va_end(args);
}

void Logger::Warning(const char* format, ...)
{
    if (level_ > kLogWarning) return;
    std::va_list args;
    va_start(args, format);
    LogFormatted(kLogWarning, format, args);
    va_end(args);
}

void Logger::Error(const char* format, ...)
{
    if (level_ > kLogError) return;
    std::va_list args;
    va_start(args, format);
    LogFormatted(kLogError, format, args);
    va_end(args);
}

void Logger::Log(int level, const String& message)
{
    for (const std::unique_ptr<LogHandler>& handler : handlers_) {
        LogRecord record;
        record.level = level;
        record.startTime = startTime_;
        // The clock is read once per handler, so a slow sink can give the next handler a later
        // time for the same message.
        record.eventTime = SecondsSince1970();
        record.message = message;
        handler->Handle(record);
    }
}

void Logger::AddFileHandler(const String& path)
{
    // The constructor throws before anything is added when the file cannot be opened.
    auto handler = std::make_unique<LogFileHandler>(path, kLogDebug);
    handlers_.Append(std::move(handler));
}

void Logger::AddHandler(std::unique_ptr<LogHandler> handler)
{
    handlers_.Append(std::move(handler));
}

std::unique_ptr<LogHandler> Logger::RemoveHandler(const LogHandler* handler)
{
    for (int i = 0; i < handlers_.Count(); ++i) {
        if (handlers_[i].get() != handler) continue;
        // Ownership leaves the slot before Remove drops it, so the handler outlives its place in
        // the list.
        std::unique_ptr<LogHandler> taken = std::move(handlers_[i]);
        handlers_.Remove(i);
        return taken;
    }
    return nullptr;
}

void Logger::AddStdErrHandler(int threshold)
{
    handlers_.Append(std::make_unique<LogStdErrHandler>(threshold));
}

LogSinks Logger::SinksFor(int level) const
{
    LogSinks sinks;
    for (const std::unique_ptr<LogHandler>& handler : handlers_) {
        // Must stay the same comparison as in LogHandler::Handle, or the answer would differ from
        // where records really go.
        if (level < handler->Threshold()) continue;
        if (const auto* file = dynamic_cast<const LogFileHandler*>(handler.get())) {
            if (file->IsOpen()) sinks.files.Append(file->Path());
        } else if (dynamic_cast<const LogStdErrHandler*>(handler.get()) != nullptr) {
            sinks.stdErr = true;
        }
    }
    return sinks;
}

void Logger::CloseHandlers()
{
    // All sinks are closed before the first handler is destroyed.
    for (const std::unique_ptr<LogHandler>& handler : handlers_) handler->Close();
    // Clear() keeps the slots' contents, so each handler is destroyed explicitly.
    for (std::unique_ptr<LogHandler>& handler : handlers_) handler.reset();
    handlers_.Clear();
}

void LogCaughtException(const char* where) noexcept
{
    try {
        String text;
        try {
            // A std::bad_alloc that leaves CaughtText is replaced by a fixed text, so the place is
            // still logged.
            text = CaughtText();
        } catch (const std::bad_alloc&) {
            text = "out of memory";
        }
        // The caught text is passed as an argument, not as the format, so percent signs in it stay
        // literal.
        Logger::Instance().Warning("%s: %s", where, text.CStr());
    } catch (const std::exception&) {
        // No memory left even for the line: the handler goes on without it.
    }
}

}  // namespace KTools
