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

}  // namespace KelTest
