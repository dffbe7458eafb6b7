#pragma once
// Test-only: the results of a model heated at rest, for the checks of what the fracture
// computations say about thermal strains they leave out. Header-only.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace KelTest {

/// The node ids of the *NODE blocks of an ABAQUS deck, as written; none for a file that cannot be read.
inline std::vector<std::string> AbaqusNodeIds(const std::filesystem::path& deck)
{
    std::ifstream in(deck);
    std::vector<std::string> ids;
    bool inNodes = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '*') {
            std::string keyword = line.substr(0, 6);
            for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            inNodes = keyword == "*NODE," || (line.size() == 5 && keyword.substr(0, 5) == "*NODE");
            continue;
        }
        if (!inNodes || line.empty()) continue;
        ids.push_back(line.substr(0, line.find(',')));
    }
    return ids;
}

/// A .dtp results text of load step 1: every node of the deck at rest, and the whole model at
/// `temperature`.
inline std::string RestingHeatedDtp(const std::filesystem::path& deck, double temperature)
{
    std::ostringstream results;
    results << "NUM STEP 1\nLOADSTEP 1\nTIME 1.0\nDISPLACEMENT\n";
    for (const std::string& id : AbaqusNodeIds(deck)) results << id << " 0 0 0\n";
    results << "TEMPERATURE\nALL " << temperature << "\n";
    return results.str();
}

/// Takes the tension of the grown penny's step deck (testdata/fdb/grown_penny, 100 MPa on TOP)
/// off the copy at `deck`: a body at rest carries no load, else a computation that gives K = 0
/// from a loaded step rightly fails. False when the deck holds no such pressure.
inline bool TakeTheGrownPennysTensionOff(const std::filesystem::path& deck)
{
    std::string text;
    {
        std::ifstream in(deck, std::ios::binary);
        std::ostringstream whole;
        whole << in.rdbuf();
        text = whole.str();
    }
    const std::string tension = "TOP, P, -1.00000000000e+02";
    const std::size_t at = text.find(tension);
    if (at == std::string::npos) return false;
    text.replace(at, tension.size(), "TOP, P, 0.");
    std::ofstream(deck, std::ios::binary | std::ios::trunc) << text;
    return true;
}

}  // namespace KelTest
