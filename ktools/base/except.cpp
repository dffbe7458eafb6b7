#include "ktools/base/except.hpp"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace KTools {

ExceptBase::ExceptBase(int codeValue, const String& messageText) : code(codeValue), message(messageText) {}

const char* ExceptBase::what() const noexcept { return "Unknown exception"; }

String CaughtText()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const ExceptBase& e) {
        return String::Format("error %d: %s", e.Code(), e.Message().CStr());
    } catch (const std::exception& e) {
        return String(e.what());
    } catch (...) {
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
