// libFuzzer target of the binding step: every command statement of the input, whatever its
// name, bound and converted against the test command's descriptors. The only failures are the
// parser's KclError and the three binding exceptions; a statement that binds converts without
// failing, and converts to the same fields in a fresh command as in one used (and reset) before.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "testsupport/kcl/binding_test_command.hpp"

namespace {

// Binds and converts `s` into `cmd`; false when the binding step refused it.
bool Bind(KelTest::KclTestCommand& cmd, KclStatement s)
{
    try {
        KclPlayback::BindParameters(cmd.name, s.paramNames, s.valueKinds, s.valueTexts, cmd.descriptors, cmd.index);
    } catch (const KclPlayback::InvalidParameter&) {
        return false;
    } catch (const KclPlayback::InvalidParameterType&) {
        return false;
    } catch (const KclPlayback::MissingRequiredParameters&) {
        return false;
    }
    KclPlayback::ConvertValues(s.paramNames, s.valueTexts, cmd.descriptors, cmd.bindings);
    return true;
}

std::string Fields(KelTest::KclTestCommand& cmd)
{
    std::ostringstream out;
    cmd.Echo(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    KclParser parser(&in);
    KelTest::KclTestCommand used;
    for (std::size_t calls = 0; calls <= size + 1; ++calls) {
        int kind = 0;
        try {
            kind = parser.ParseStatement();
        } catch (const KclError&) {
            continue;
        }
        if (kind == KclParser::kEndOfInput) return 0;
        if (kind != KclParser::kCommand) continue;
        const KclStatement& s = parser.statement;
        const bool bound = Bind(used, s);
        KelTest::KclTestCommand fresh;
        if (Bind(fresh, s) != bound) std::abort();
        // A command reset after its last call holds what a fresh one does after this one.
        if (bound && Fields(used) != Fields(fresh)) std::abort();
        used.Reset();
    }
    std::abort();
}
