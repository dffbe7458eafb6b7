#pragma once
// The record-file converter: a command-language record read statement by statement with the
// system's parser and written as a Python script that drives the scripting module through one
// object, each recorded command one call of its method with the same keyword arguments. The
// script calls only commands the module's command table registers: an Include is replaced by
// the conversion of the record it plays, and a command the module does not have (the batch
// program's own, or no command at all) is left out, as is a statement that cannot be written
// faithfully, each with a boxed report; the caller learns how many were left out.
#include <iosfwd>
#include <string>
#include <vector>

#include "kcl/language/kcl_parser.hpp"

namespace Record2Py {

/// The lines a script opens with, before the line that makes its object: the modules, and the
/// logging module set to show INFO records on standard error, each as its bare message, so that
/// the progress the core gives the logger "PyKEL" (the insertion's stages, each growth step, a
/// program still running) shows while the script runs, in the words of the batch road's lines.
inline constexpr const char* kScriptHeader =
    "\nimport logging\nimport PyKEL\n\nlogging.basicConfig(level=logging.INFO, format=\"%(message)s\")\n\n";

/// Writes the error box once on `out` (the program's standard error): a rule of 77 "=", the
/// message lines, an empty line, a rule of 77 "-", the detail lines, a rule of 77 "=", an empty
/// line.
void PrintBox(const std::vector<std::string>& messages, const std::vector<std::string>& details, std::ostream& out);

/// The script's lines in the place of a statement that does not parse, and an empty line: they
/// log the record's file (`fileName`, "the record" when empty), the statement's line and the
/// parser's message as an error and end the script there with exit status 4, the batch road's
/// status for the same record.
std::string StopLine(const std::string& fileName, int line, const std::string& message);

/// Writes the command call of `statement` (its command name and parameters): "<indent><object>.<Name>()" for a call without parameters, else the
/// opening line, one line per parameter ("    name=value," and "    name=value)" for the last)
/// and an empty line. Writes nothing and throws LiteralError when a name is no Python
/// identifier, a parameter is given twice or a value has no faithful literal.
void WritePythonCall(const KclStatement& statement, std::ostream& output, const std::string& objectName,
                     const std::string& indent);

/// Converts a whole record from `input` to `output`: kScriptHeader and the object's line, then each command
/// call and comment in order (assignments write nothing). An Include statement is bound and
/// checked as a playback binds it, and the file it names (a relative name from the current
/// directory, moved as the record's SetWorkingDirectory statements move it) is converted in
/// its place, to the playback's nesting depth. Every statement left out, for a syntax error, a
/// command the scripting module does not register, an Include that cannot be played or having
/// no faithful form, gets its box on standard error, once. A statement with a syntax error (in
/// the record or a record it includes) gets the StopLine in its place, naming that record and
/// the statement's line: the script stops there as a playback would, and the statements after
/// it are converted as ever. Answers the number left out. `fileName` names the record in the
/// place of a syntax error.
int ConvertRecordFile(std::istream& input, std::ostream& output, const std::string& objectName,
                      const std::string& indent, const std::string& fileName = std::string());

}  // namespace Record2Py
