#pragma once
// Helpers of the NASTRAN translator tests: decks written to a scratch folder, read with the
// ordinary entry and written back to text.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/mutate.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace NastranTest {

/// The folder of the NASTRAN decks of other tools: KEL_REALDATA_DIR of the environment, else the
/// build's (shared/ beside the source tree), else the machine's shared folder.
inline std::string RealDataDir()
{
    if (const char* root = std::getenv("KEL_REALDATA_DIR")) return std::string(root) + "/nastran";
#ifdef KEL_REALDATA_DIR
    if (std::filesystem::is_directory(KEL_REALDATA_DIR "/nastran")) return KEL_REALDATA_DIR "/nastran";
#endif
    return "/work/shared/realdata/nastran";
}

/// Writes `text` to `name` in a scratch folder of the test process; answers the path.
inline std::string Scratch(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("nastran_families");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

/// The model of the deck at `path`, read in mode 0 without mesh checks.
inline KTools::FemModel Read(const std::string& path, int readMode = 0)
{
    KTools::FemModel model;
    std::istringstream unused;
    ReadNastranModel(unused, model, path.c_str(), readMode, 0);
    return model;
}

/// The deck text `text` read as file `name`.
inline KTools::FemModel ReadText(const std::string& name, const std::string& text) { return Read(Scratch(name, text)); }

inline std::string Write(KTools::FemModel& model, const NastranOutOptions& options = NastranOutOptions(), int mode = 1)
{
    std::ostringstream out;
    WriteNastranModel(out, model, options, mode);
    return out.str();
}

/// A small-field card: the keyword, then the fields in 8 columns, eight to a line; every line
/// but the last ends with "+" in column 73 and the next begins with "+       ". With `full`
/// the last line is padded to column 72 too, so that its blank fields are read.
inline std::string Card(const std::string& keyword, const std::vector<std::string>& fields, bool full = false)
{
    auto pad = [](std::string text) {
        text.resize(8, ' ');
        return text;
    };
    std::string out = pad(keyword);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0 && i % 8 == 0) out += "+\n+       ";
        out += pad(fields[i]);
    }
    if (full) {
        const std::size_t start = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
        if (out.size() - start < 72) out.append(72 - (out.size() - start), ' ');
    }
    return out + "\n";
}

/// GRID and CHEXA cards of an n x n x n block of unit cubes at the origin: grid (i, j, k) is
/// 1 + i + (n + 1) j + (n + 1)^2 k at (i, j, k); element (x, y, z) is 1 + x + n y + n^2 z.
inline int BlockGrid(int n, int i, int j, int k) { return 1 + i + (n + 1) * j + (n + 1) * (n + 1) * k; }
inline int BlockElem(int n, int x, int y, int z) { return 1 + x + n * y + n * n * z; }
inline std::string BlockCards(int n, int firstGrid = 0, double xShift = 0.0, int firstElem = 0, int property = 1)
{
    std::string out;
    char line[128];
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                std::snprintf(line, sizeof line, "GRID,%d,,%.17g,%.17g,%.17g\n", firstGrid + BlockGrid(n, i, j, k),
                              xShift + i * 1.0, j * 1.0, k * 1.0);
                out += line;
            }
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                auto g = [&](int i, int j, int k) { return firstGrid + BlockGrid(n, x + i, y + j, z + k); };
                const int elem = firstElem + BlockElem(n, x, y, z);
                std::snprintf(line, sizeof line, "CHEXA,%d,%d,%d,%d,%d,%d,%d,%d,+C%d\n+C%d,%d,%d\n", elem, property, g(0, 0, 0),
                              g(1, 0, 0), g(1, 1, 0), g(0, 1, 0), g(0, 0, 1), g(1, 0, 1), elem, elem, g(1, 1, 1), g(0, 1, 1));
                out += line;
            }
    return out;
}

}  // namespace NastranTest
