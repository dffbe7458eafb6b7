// libFuzzer target of the command-language parser: any input ends in statements, syntax errors
// and the end of input, each call returning with reads bounded by the input.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kcl/language/kcl_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    KclParser parser(&in);
    // Every call takes at least one byte or ends the input.
    for (std::size_t calls = 0; calls <= size + 1; ++calls) {
        try {
            const int kind = parser.ParseStatement();
            if (kind == KclParser::kEndOfInput) return 0;
            const KclStatement& s = parser.statement;
            if (kind == KclParser::kCommand && s.paramNames.Count() != s.valueTexts.Count()) std::abort();
            if (s.valueTexts.Count() != s.valueKinds.Count()) std::abort();
            if (kind == KclParser::kAssignment && s.valueTexts.Count() != 1) std::abort();
        } catch (const KclError&) {
        }
    }
    std::abort();
}
