#pragma once
// The folders and the batch run shared by the end-to-end road tests: one crack case (the
// demo block with a semi-elliptical surface crack, testdata/demo/roads.kcl) played through the
// batch program, the GUI and Python, each road in a folder of its own under one root, so that
// the later roads compare their files with the batch road's. Header-only.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/run_program.hpp"

namespace KelTest {

/// The file's whole text, or "" when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// How many times `text` stands in `in`, counted without overlap.
inline int Occurrences(const std::string& in, const std::string& text)
{
    int n = 0;
    for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size())) ++n;
    return n;
}

/// The `prog_defs` section of the roads' settings files: the decks are in mm and MPa, which the
/// import wizard's units page starts on (`default_fem_units`, the keyword form of Units; the
/// temperature and time are not set).
inline constexpr const char* kRoadProgDefs = "[prog_defs]\ndefault_fem_units=MM|MPA|UNKNOWN|UNKNOWN|PASSES\n";

/// The settings file of a road: kRoadProgDefs and the ABAQUS stand-in `abaqus` as the analysis
/// code (results scripts of version 1).
inline std::string RoadSettingsText(const std::string& abaqus)
{
    return std::string(kRoadProgDefs) + "\n[kel_abaqus]\nexecutable=" + abaqus + "\nversion=1\n";
}

/// A fresh folder `root/name` holding the demo deck (block_hex20.inp), the files of
/// `records` copied from `sourceDir`, and the settings file kelvane.ini that names the ABAQUS
/// stand-in `abaqus` as the analysis code. Answers the folder.
inline std::filesystem::path MakeRoadFolder(const std::filesystem::path& root, const std::string& name,
                                            const std::filesystem::path& sourceDir,
                                            const std::vector<std::string>& records, const std::string& abaqus)
{
    namespace fs = std::filesystem;
    const fs::path folder = root / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(sourceDir / "block_hex20.inp", folder / "block_hex20.inp");
    for (const std::string& record : records) fs::copy_file(sourceDir / record, folder / record);
    std::ofstream(folder / "kelvane.ini") << RoadSettingsText(abaqus);
    return folder;
}

/// The environment a program of a road runs in: the folder as its profile and home (where it
/// reads kelvane.ini), the stand-in's folder first on the search path.
inline std::vector<std::string> RoadEnvironment(const std::filesystem::path& folder, const std::string& abaqus)
{
    const char* path = std::getenv("PATH");
    const std::string codeFolder = std::filesystem::path(abaqus).parent_path().string();
    return {"HOME=" + folder.string(), "USERPROFILE=" + folder.string(),
            "PATH=" + codeFolder + (path != nullptr && *path != '\0' ? ":" + std::string(path) : "")};
}

/// The environment of a Python road's interpreter: RoadEnvironment, `pythonPath` as PYTHONPATH,
/// no bytecode written beside the modules and, in a sanitized build, the runtimes the interpreter
/// must load before the modules (`preload`, empty for none) without the leak check.
inline std::vector<std::string> PythonRoadEnvironment(const std::filesystem::path& folder, const std::string& abaqus,
                                                      const std::string& pythonPath, const std::string& preload)
{
    std::vector<std::string> environment = RoadEnvironment(folder, abaqus);
    environment.push_back("PYTHONPATH=" + pythonPath);
    environment.push_back("PYTHONDONTWRITEBYTECODE=1");
    if (!preload.empty()) {
        environment.push_back("LD_PRELOAD=" + preload);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    return environment;
}

/// Where two analysis database texts differ, "" when every section is equal but the date of
/// the history summary ("DATE_TIME:" lines inside HISTORY_SUMMARY) and the hash of the text that
/// holds it (the "FNV1A64:" line of DATABASE_FINGERPRINT, whose byte count still counts): the
/// first differing line's number and both texts.
inline std::string FdbDifferenceButDate(const std::string& a, const std::string& b)
{
    std::stringstream left(a), right(b);
    std::string l, r, section;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight) return {};
        if (moreLeft != moreRight)
            return "line " + std::to_string(line) + ": one text ends (" + (moreLeft ? l : r) + ")";
        if (!l.empty() && l.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789") == std::string::npos)
            section = l;
        const bool date = (section == "HISTORY_SUMMARY" && l.rfind("DATE_TIME:", 0) == 0 && r.rfind("DATE_TIME:", 0) == 0) ||
                          (section == "DATABASE_FINGERPRINT" && l.rfind("FNV1A64:", 0) == 0 && r.rfind("FNV1A64:", 0) == 0);
        if (l != r && !date) return "line " + std::to_string(line) + " (" + section + "): \"" + l + "\" / \"" + r + "\"";
    }
}

/// The rows of a comma table of front values (the header NCoord,KI,KII,KIII,X,Y,Z, given back
/// in `header`): rows of seven numbers; empty lines are skipped.
inline std::vector<std::vector<double>> ReadSifRows(const std::filesystem::path& path, std::string& header)
{
    std::ifstream in(path);
    std::string line;
    header.clear();
    std::getline(in, header);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        if (line.empty() || line == "\r") continue;
        std::vector<double> row;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) row.push_back(std::stod(field));
        if (row.size() == 7) rows.push_back(row);
    }
    return rows;
}

}  // namespace KelTest
