#include "ktools/base/except.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace KTools {

ExceptBase::ExceptBase(int codeValue, const String& messageText) : code(codeValue), message(messageText) {}

const char* ExceptBase::what() const noexcept { return "Unknown exception"; }

String SystemErrorText(int errorNumber)
{
    if (errorNumber == 0) return String();
    char buffer[256];
    // The GNU form: returns the text, in buffer or in a static table of its own.
    return String(::strerror_r(errorNumber, buffer, sizeof buffer));
}

String CaughtText()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const TextError& e) {
        return String(e.what());
    } catch (const ExceptBase& e) {
        String text = String::Format("error %d: %s", e.Code(), e.Message().CStr());
        if (!e.reason.IsEmpty()) text += String(": ") + e.reason;
        return text;
    } catch (const std::exception& e) {
        return String(e.what());
    } catch (...) {  // foreign code's exception: reported as unknown
        return String("unknown exception");
    }
}

void AssertFailed(const char* expression, SourceLocation where)
{
    std::fprintf(stderr, "Assertion failed: %s\n  at %s:%u in %s\n", expression, where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name());
    std::fflush(stderr);
    std::abort();
}

}  // namespace KTools
