// libFuzzer target of the command-language parser: any input (UTF-8, UTF-16 with its byte order
// mark, or bytes that are no text) ends in statements, syntax errors and the end of input, each
// call returning with reads bounded by the input, each error placed on a line of the input with
// the file named and a caret line under its column.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kcl/language/kcl_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    KclParser parser(&in, "fuzz.kcl");
    const std::string place = "fuzz.kcl, line ";
    // Every call takes at least one byte or ends the input.
    for (std::size_t calls = 0; calls <= size + 1; ++calls) {
        try {
            const int kind = parser.ParseStatement();
            if (kind == KclParser::kEndOfInput) return 0;
            const KclStatement& s = parser.statement;
            if (kind == KclParser::kCommand && s.paramNames.Count() != s.valueTexts.Count()) std::abort();
            if (s.valueTexts.Count() != s.valueKinds.Count()) std::abort();
            if (kind == KclParser::kAssignment && s.valueTexts.Count() != 1) std::abort();
        } catch (const KclError& e) {
            // Every byte ends at most one line.
            if (e.line < 1 || static_cast<std::size_t>(e.line) > size + 1 || e.column < 1) std::abort();
            if (e.lines.Count() < 2 || std::string(e.lines[0].CStr()).rfind(place, 0) != 0) std::abort();
            const std::string caret = e.lines[-1].CStr();
            if (caret.empty() || caret.back() != '^' || caret.find_first_not_of(" \t") != caret.size() - 1)
                std::abort();
        }
    }
    std::abort();
}
