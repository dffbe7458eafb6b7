#pragma once
// What fontTools reads from an OpenType math font, for the math-text tests: the MATH constants,
// italic corrections, glyph order, character map, vertical variants and assemblies, advances and
// ink boxes. Written by testdata/math_font/dump_math_table.py, run by the system python3 from its
// argument vector. Header-only.
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/run_program.hpp"

namespace KelTest {

struct MathFontTable {
    struct Metrics {
        int advance = 0;                                  ///< font units
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;    ///< ink box, font units (all 0: no ink)
    };
    int unitsPerEm = 0;
    std::vector<std::pair<std::string, int>> constants;  ///< record order
    std::map<int, int> italics;                          ///< glyph index to correction
    std::vector<std::string> glyphNames;                 ///< by glyph index
    std::map<int, int> cmap;                             ///< code point to glyph index
    std::map<int, std::vector<int>> variants;            ///< glyph to its vertical variants
    std::map<int, std::vector<int>> assemblies;          ///< glyph to its parts, bottom first
    std::vector<Metrics> metrics;                        ///< by glyph index
    std::string error;                                   ///< empty when the table was read

    int Constant(const std::string& name) const
    {
        for (const auto& [n, v] : constants)
            if (n == name) return v;
        return -1000000;
    }
    int Glyph(int code) const
    {
        const auto it = cmap.find(code);
        return it == cmap.end() ? 0 : it->second;
    }
};

/// Runs the dump on `fontFile` into `workDir` and reads it; `error` says what failed.
inline MathFontTable ReadMathFontTable(const std::string& fontFile, const std::string& workDir)
{
    MathFontTable table;
    const std::string out = workDir + "/math_table_dump.txt";
    const std::string log = workDir + "/math_table_dump.log";
    const int status = RunProgram({"/usr/bin/python3", std::string(KEL_TESTDATA_DIR) + "/math_font/dump_math_table.py",
                                   fontFile, out},
                                  std::string(), log);
    if (status != 0) {
        table.error = "python3 fontTools dump failed with status " + std::to_string(status) + " (see " + log + ")";
        return table;
    }
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "upem") {
            fields >> table.unitsPerEm;
        } else if (tag == "constant") {
            std::string name;
            int v = 0;
            fields >> name >> v;
            table.constants.emplace_back(name, v);
        } else if (tag == "italic") {
            int g = 0, v = 0;
            fields >> g >> v;
            table.italics[g] = v;
        } else if (tag == "glyph") {
            int g = 0;
            std::string name;
            fields >> g >> name;
            if (g >= static_cast<int>(table.glyphNames.size())) table.glyphNames.resize(g + 1);
            table.glyphNames[g] = name;
        } else if (tag == "cmap") {
            int c = 0, g = 0;
            fields >> c >> g;
            table.cmap[c] = g;
        } else if (tag == "variants" || tag == "assembly") {
            int g = 0, v = 0;
            fields >> g;
            std::vector<int>& list = tag == "variants" ? table.variants[g] : table.assemblies[g];
            while (fields >> v) list.push_back(v);
        } else if (tag == "metrics") {
            int g = 0;
            MathFontTable::Metrics m;
            fields >> g >> m.advance >> m.xMin >> m.yMin >> m.xMax >> m.yMax;
            if (g >= static_cast<int>(table.metrics.size())) table.metrics.resize(g + 1);
            table.metrics[g] = m;
        }
    }
    if (table.unitsPerEm == 0 || table.constants.empty()) table.error = "no MATH table in the dump " + out;
    return table;
}

/// fontTools' reading of a font held in memory: the bytes are written to a folder of this
/// process's own (ctest runs the tests of one folder in parallel processes, which must not
/// share a file) and dumped there.
inline MathFontTable ReadMathFontTableOfBytes(const unsigned char* data, std::size_t size)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kel_math_font_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "math_font.otf").string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    MathFontTable table = ReadMathFontTable(file, dir.string());
    std::error_code ignored;
    if (table.error.empty()) std::filesystem::remove_all(dir, ignored);
    return table;
}

}  // namespace KelTest
