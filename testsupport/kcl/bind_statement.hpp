#pragma once
// One statement of the command language bound into a command as the playback binds it before
// the echo: parsed, its values bound to the command's descriptors and converted into its fields.
// The command is neither echoed, run nor reset.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"

namespace KelTest {

/// Binds `statement` into `command`; a text that is not one command statement is a test failure
/// and binds nothing (false).
inline bool BindStatement(KclCommand& command, const std::string& statement)
{
    std::istringstream in(statement);
    KclParser parser(&in);
    if (parser.ParseStatement() != KclParser::kCommand) {
        ADD_FAILURE() << "not a command statement: " << statement;
        return false;
    }
    KclStatement s = parser.statement;
    KclPlayback::BindParameters(command.name, s.paramNames, s.valueKinds, s.valueTexts, command.descriptors,
                                command.index);
    KclPlayback::ConvertValues(s.paramNames, s.valueTexts, command.descriptors, command.bindings);
    return true;
}

}  // namespace KelTest
