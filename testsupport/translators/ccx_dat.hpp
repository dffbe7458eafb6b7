#pragma once
// The nodal displacement table of a CalculiX .dat file (written for *NODE PRINT ... U): every
// row "id ux uy uz" after the first "displacements" heading, numbers read in the "C" locale.
// Header-only; rows of other shapes are passed over.
#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ktools/base/c_numbers.hpp"

namespace KelTest {

/// Node id -> (ux, uy, uz) of `datFile`; empty when the file is missing or holds no table.
inline std::map<int, std::array<double, 3>> ReadCcxDisplacements(const std::string& datFile)
{
    std::map<int, std::array<double, 3>> out;
    std::ifstream dat(datFile);
    std::string line;
    bool inTable = false;
    while (std::getline(dat, line)) {
        if (line.find("displacements") != std::string::npos) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        std::istringstream row(line);
        std::string tok[4];
        if (!(row >> tok[0] >> tok[1] >> tok[2] >> tok[3])) continue;
        out[KTools::AtoiC(tok[0].c_str())] = {KTools::AtofC(tok[1].c_str()), KTools::AtofC(tok[2].c_str()),
                                              KTools::AtofC(tok[3].c_str())};
    }
    return out;
}

}  // namespace KelTest
