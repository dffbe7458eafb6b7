// libFuzzer target of the record-file converter: any record ends in a script and a count of the
// statements left out, and the script is UTF-8 made only of the header, comment lines, call
// lines, parameter lines and the line that stops the script where a statement does not parse
// (what a Python reader is then given).
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/record2py/python_literal.hpp"
#include "tools/record2py/record_converter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The boxes are not what is tested here; a stream without a buffer drops them.
    static std::streambuf* const kept = std::cerr.rdbuf(nullptr);
    (void)kept;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    const int dropped = Record2Py::ConvertRecordFile(in, out, "kel", "");
    if (dropped < 0) std::abort();
    const std::string script = out.str();
    const std::string header = "\nimport logging\nimport PyKEL\n\n"
                               "logging.basicConfig(level=logging.INFO, format=\"%(message)s\")\n\n"
                               "kel = PyKEL.KELApp()\n\n";
    if (script.rfind(header, 0) != 0 || !Record2Py::IsValidUtf8(script)) std::abort();
    // The stop line names the record (no file name was given) and the statement's line, and
    // says that the script stops there; it counts among the statements left out.
    const std::string stopStart = "logging.error(\"the record, line ";
    const std::string stopEnd = "; the script stops here\")";
    const std::string stopExit = "raise SystemExit(4)";
    int stops = 0;
    bool exitDue = false;
    std::istringstream lines(script.substr(header.size()));
    for (std::string line; std::getline(lines, line);) {
        if (line.find('\r') != std::string::npos) std::abort();
        // The reason logged, then the exit with the batch road's status, on the next line.
        if (exitDue) {
            if (line != stopExit) std::abort();
            exitDue = false;
            continue;
        }
        if (line.empty() || line[0] == '#' || line.rfind("kel.", 0) == 0) continue;
        if (line.rfind(stopStart, 0) == 0) {
            if (line.size() < stopStart.size() + stopEnd.size() ||
                line.compare(line.size() - stopEnd.size(), stopEnd.size(), stopEnd) != 0)
                std::abort();
            ++stops;
            exitDue = true;
            continue;
        }
        if (line.rfind("    ", 0) != 0 || line.find('=') == std::string::npos) std::abort();
    }
    if (exitDue || stops > dropped) std::abort();
    return 0;
}
