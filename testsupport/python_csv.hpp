#pragma once
// Reads a delimited text file with Python's own csv module, run as an outside program
// (/usr/bin/python3 from its argument vector), so that a writer's separators and quoting are
// checked by a parser that shares no code with it. Header-only.
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/run_program.hpp"

namespace KelTest {

/// The path of the interpreter the csv checks run.
inline const char* PythonPath() { return "/usr/bin/python3"; }

/// The rows of `path` as Python's csv.reader sees them with `delimiter` (',', '\t' or ' '), an empty
/// line an empty row. `ok` is false when the interpreter did not run or failed; the rows are
/// then empty. `scratch` names a file the fields are handed back through.
inline std::vector<std::vector<std::string>> ReadCsvWithPython(const std::string& path, char delimiter,
                                                               const std::string& scratch, bool& ok)
{
    // The fields of a row go back joined by the unit separator, one row a line.
    static const char* const script =
        "import csv, sys\n"
        "delim = {'tab': '\\t', 'space': ' '}.get(sys.argv[2], ',')\n"
        "with open(sys.argv[1], newline='') as f, open(sys.argv[3], 'w') as out:\n"
        "    for row in csv.reader(f, delimiter=delim):\n"
        "        out.write('\\x1f'.join(row) + '\\n')\n";
    std::vector<std::vector<std::string>> rows;
    const char* const name = delimiter == '\t' ? "tab" : delimiter == ' ' ? "space" : "comma";
    const int status = RunProgram({PythonPath(), "-c", script, path, name, scratch}, "", scratch + ".log");
    ok = status == 0;
    if (!ok) return rows;
    std::ifstream in(scratch);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        if (!line.empty()) {
            std::size_t start = 0;
            for (;;) {
                const std::size_t end = line.find('\x1f', start);
                fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace KelTest
