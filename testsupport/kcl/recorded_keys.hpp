#pragma once
// The check that a session record plays back key by key: each key of each command statement
// bound alone to its command, as the playback binds it. Header-only; for GoogleTest tests.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "testsupport/kcl/test_commands.hpp"

namespace KelTest {

/// Binds each key of each command statement of `record` alone to the command of its name in
/// `table`. A key the command lacks, or one recorded as another type than the command takes,
/// fails the test; so does a statement whose command is not in `table` or that `known` (when
/// given) refuses. The statements' command names, in order.
inline std::vector<std::string> ExpectRecordedKeysBind(const CommandTable& table, const std::string& record,
                                                       const std::function<bool(const KTools::String&)>& known = {})
{
    std::istringstream in(record);
    KclParser parser(&in);
    std::vector<std::string> seen;
    for (int kind = parser.ParseStatement(); kind != KclParser::kEndOfInput; kind = parser.ParseStatement()) {
        if (kind != KclParser::kCommand) continue;
        const KclStatement s = parser.statement;
        seen.push_back(s.commandName.CStr());
        const std::unique_ptr<KclCommand>* entry = table.Find(s.commandName);
        if (entry == nullptr || (known && !known(s.commandName))) {
            ADD_FAILURE() << "a statement of " << s.commandName.CStr() << " in the record";
            continue;
        }
        const KclCommand& command = **entry;
        for (int i = 0; i < s.paramNames.Count(); ++i) {
            SCOPED_TRACE(std::string(s.commandName.CStr()) + "." + s.paramNames[i].CStr());
            KTools::List<KTools::String> name{s.paramNames[i]};
            KTools::List<KclValueType> type{s.valueKinds[i]};
            KTools::List<KTools::String> value{s.valueTexts[i]};
            try {
                KclPlayback::BindParameters(s.commandName, name, type, value, command.descriptors, command.index);
            } catch (const KclPlayback::InvalidParameter&) {
                ADD_FAILURE() << "not a parameter";
            } catch (const KclPlayback::InvalidParameterType& e) {
                ADD_FAILURE() << "recorded as " << e.given.CStr() << ", the table takes " << e.expected.CStr();
            } catch (const KclPlayback::MissingRequiredParameters&) {
                // one parameter at a time leaves the others missing
            }
        }
    }
    return seen;
}

}  // namespace KelTest
