#pragma once
// The totals ccx prints for a *NODE PRINT with TOTALS=ONLY, read from its .dat file, for the job
// tests that hold a solve's support reactions to the applied loads. Header only.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ktools/base/c_numbers.hpp"

namespace KelTest {

/// The first "total force" block of a ccx .dat: the three components after its heading, in the
/// "C" locale; false when the file holds none.
inline bool ReadCcxTotalForce(const std::filesystem::path& dat, double f[3])
{
    std::ifstream in(dat);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("total force") == std::string::npos) continue;
        while (std::getline(in, line)) {
            std::istringstream row(line);
            std::string a, b, c;
            if (row >> a >> b >> c) {
                f[0] = KTools::AtofC(a);
                f[1] = KTools::AtofC(b);
                f[2] = KTools::AtofC(c);
                return true;
            }
        }
    }
    return false;
}

}  // namespace KelTest
