#pragma once
// Splits a command-line text with Python's shlex (POSIX rules), run as an outside program
// (/usr/bin/python3 from its argument vector), so that a builder's display text can be checked
// against its argument vector by a word splitter that shares no code with ours. Header-only.
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "testsupport/python_csv.hpp"
#include "testsupport/run_program.hpp"

namespace KelTest {

/// The words shlex.split makes of `text`. `ok` is false when the interpreter did not run or the
/// split failed (an unbalanced quote raises); the words are then empty.
inline std::vector<std::string> ShlexWords(const std::string& text, bool& ok)
{
    // The count first, then the words joined by the unit separator.
    static const char* const script =
        "import shlex, sys\n"
        "words = shlex.split(sys.argv[1])\n"
        "with open(sys.argv[2], 'w') as out:\n"
        "    out.write(str(len(words)) + '\\n' + '\\x1f'.join(words))\n";
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string scratch = (dir / ("kel_shlex_" + std::to_string(::getpid()) + ".txt")).string();
    const int status = RunProgram({PythonPath(), "-c", script, text, scratch}, "", scratch + ".log");
    std::vector<std::string> words;
    ok = status == 0;
    if (ok) {
        std::ifstream in(scratch);
        std::string countLine;
        std::getline(in, countLine);
        const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int count = std::stoi(countLine);
        std::size_t start = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t end = rest.find('\x1f', start);
            words.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? rest.size() : end + 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    std::filesystem::remove(scratch + ".log", ignored);
    return words;
}

/// The texts of a list of strings, for comparing with shlex's words.
inline std::vector<std::string> Words(const KTools::List<KTools::String>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i].CStr());
    return out;
}

/// A list of strings from literal texts.
inline KTools::List<KTools::String> Strings(std::initializer_list<const char*> texts)
{
    KTools::List<KTools::String> out;
    for (const char* t : texts) out.Append(KTools::String(t));
    return out;
}

}  // namespace KelTest
