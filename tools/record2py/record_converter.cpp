#include "tools/record2py/record_converter.hpp"

#include <iostream>
#include <set>
#include <sstream>
#include <string_view>

#include "tools/record2py/python_literal.hpp"

namespace Record2Py {
namespace {

std::string_view View(const KTools::String& text)
{
    return {text.CStr(), static_cast<std::size_t>(text.Length())};
}

void WriteBox(const std::vector<std::string>& messages, const std::vector<std::string>& details, std::ostream& out)
{
    const std::string heavy(77, '='), light(77, '-');
    out << heavy << '\n';
    for (const std::string& line : messages) out << line << '\n';
    out << '\n' << light << '\n';
    for (const std::string& line : details) out << line << '\n';
    out << heavy << '\n' << '\n';
    out.flush();
}

void ReportDropped(const std::string& message, const std::vector<std::string>& details)
{
    PrintBoxedMessages({"Parse Error: ", "    " + message}, details, std::cerr);
}

}  // namespace

void PrintBoxedMessages(const std::vector<std::string>& messages, const std::vector<std::string>& details,
                        std::ostream& log)
{
    WriteBox(messages, details, std::cerr);
    WriteBox(messages, details, log);
}

void WritePythonCall(const KclStatement& statement, std::ostream& output, const std::string& objectName,
                     const std::string& indent)
{
    const std::string_view name = View(statement.commandName);
    if (!IsPythonIdentifier(name)) throw LiteralError("Not a Python identifier: " + std::string(name));
    const int count = statement.paramNames.Count();
    if (statement.valueTexts.Count() != count || statement.valueKinds.Count() != count)
        throw LiteralError("Parameters without values in " + std::string(name));
    // The whole call is made first: a statement is written entirely or not at all.
    std::string call = indent + objectName + "." + std::string(name) + "(";
    if (count == 0) {
        output << call << ")\n";
        return;
    }
    call += '\n';
    std::set<std::string_view> seen;
    for (int i = 0; i < count; ++i) {
        const std::string_view param = View(statement.paramNames[i]);
        if (!IsPythonIdentifier(param)) throw LiteralError("Not a Python identifier: " + std::string(param));
        // Python refuses a keyword given twice.
        if (!seen.insert(param).second) throw LiteralError("Parameter given twice: " + std::string(param));
        std::string value;
        try {
            value = PythonValue(View(statement.valueTexts[i]), statement.valueKinds[i]);
        } catch (const LiteralError& e) {
            throw LiteralError("Value of " + std::string(param) + ": " + e.what());
        }
        call += indent + "    " + std::string(param) + "=" + value + (i + 1 < count ? "," : ")") + "\n";
    }
    output << call << '\n';
}

int ConvertRecordFile(std::istream& input, std::ostream& output, const std::string& objectName,
                      const std::string& indent)
{
    output << "\nimport PyKEL\n\n" << objectName << " = PyKEL.KELApp()\n\n";
    KclParser parser(&input);
    int dropped = 0;
    for (;;) {
        int kind = KclParser::kEndOfInput;
        try {
            kind = parser.ParseStatement();
        } catch (const KclError& e) {
            std::vector<std::string> details;
            for (const KTools::String& line : e.lines) details.emplace_back(View(line));
            ReportDropped(std::string(View(e.message)), details);
            ++dropped;
            continue;
        }
        if (kind == KclParser::kEndOfInput) break;
        const std::vector<std::string> where = {"    In the statement at line " + std::to_string(parser.StatementLine())};
        try {
            if (kind == KclParser::kCommand) {
                WritePythonCall(parser.statement, output, objectName, indent);
            } else if (kind == KclParser::kComment) {
                // The comment up to its line end, which is written as LF whatever ended it in
                // the record, then two line ends. Python reads no source that is not UTF-8.
                std::string_view comment = View(parser.statement.name);
                if (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r'))
                    comment.remove_suffix(1);
                if (!IsValidUtf8(comment)) throw LiteralError("Comment text that is not valid UTF-8");
                output << comment << "\n\n\n";
            }
        } catch (const LiteralError& e) {
            ReportDropped(e.what(), where);
            ++dropped;
        }
    }
    return dropped;
}

}  // namespace Record2Py
