#pragma once
// The utility library's exception base and the one assertion for our own bugs.
// ExceptBase carries a number chosen by the thrower (the core maps it to a message format)
// and a detail text. The text is deliberately not handed to std::exception: what() answers
// "Unknown exception" on every platform, and handlers read code and message themselves.
// KEL_ASSERT is for broken invariants of our own code only; bad outside data throws.
#include <exception>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "ktools/base/string.hpp"

namespace KTools {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
/// The place of a KEL_ASSERT where the standard library has no std::source_location for the
/// compiler in use (clang 14 with libstdc++ 12, which the fuzzing build uses).
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept
    {
        return SourceLocation{file, line, function};
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr const char* function_name() const noexcept { return function_; }

    const char* file_ = "";
    unsigned line_ = 0;
    const char* function_ = "";
};
#endif

class ExceptBase : public std::exception {
public:
    ExceptBase(int codeValue, const String& messageText);

    /// Always "Unknown exception": the detail is in code and message.
    const char* what() const noexcept override;

    int Code() const { return code; }
    const String& Message() const { return message; }

    int code;        ///< classifies the failure for the handler
    String message;  ///< the detail text
    String reason;   ///< the system's reason for a failed file operation, empty for none
};

/// The root for the families whose text is what() itself (syntax, record-section, rate-model,
/// mesher and reader errors): code 0, and message and what() the same text, so that a handler
/// of the root finds the detail where it looks and one of std::exception still reads it.
class TextError : public ExceptBase {
public:
    /// Without a text it answers what a bare std::exception answers.
    TextError() : TextError(String("std::exception")) {}
    explicit TextError(const String& text) : ExceptBase(0, text) {}
    const char* what() const noexcept override { return message.CStr(); }
};

/// The system's text for an error number ("No space left on device"); empty for 0.
String SystemErrorText(int errorNumber);

/// The exception being handled, as text for a log line: "error <code>: <message>" for an
/// ExceptBase (": <reason>" after it when it has one), what() for a TextError or another
/// standard exception, "unknown exception" for anything else.
/// Only inside a catch clause; lets std::bad_alloc through, as a catch-all should.
String CaughtText();

/// Reports a failed KEL_ASSERT on standard error (expression, file, line, function) and aborts.
[[noreturn]] void AssertFailed(const char* expression, SourceLocation where);

}  // namespace KTools

#define KEL_ASSERT(cond) ((cond) ? void(0) : ::KTools::AssertFailed(#cond, ::KTools::SourceLocation::current()))
