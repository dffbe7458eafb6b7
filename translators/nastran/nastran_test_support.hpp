#pragma once
// Helpers of the NASTRAN translator tests: decks written to a scratch folder, read with the
// ordinary entry and written back to text.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/mutate.hpp"
#include "translators/nastran/nastran_model_reader.hpp"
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

}  // namespace NastranTest
