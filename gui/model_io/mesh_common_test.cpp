#include "gui/model_io/mesh_common.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(MeshCommonMixIn, MakeFilePatternsFillsTheSevenTexts)
{
    // Written out by hand from the file pattern table: one line per name, or "NAME Files (...)",
    // each text ended by "All Files (*)".
    const char* const expected[7] = {
        "ANSYS (*.cdb,*.CDB)\nANSYS WB (*.dat,*.DAT)\nANSYS DB (*.db,*.DB)\nAll Files (*)",
        "ABAQUS Files (*.inp,*.INP)\nAll Files (*)",
        "NASTRAN (*.bdf,*.BDF,*.nas,*.NAS,*.dat,*.DAT)\nAll Files (*)",
        "Sierra (*.i,*.I)\nAll Files (*)",
        "Oxbolt Files (*.h5,*.H5)\nAll Files (*)",
        "ANSYS (*.s*,*.S*)\nAll Files (*)",
        "ANSYS (*.cdb,*.CDB)\nAll Files (*)",
    };
    std::array<KTools::String, 7> patterns;
    patterns[3] = "left from before";
    MeshCommonMixIn::MakeFilePatterns(patterns);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(std::string(patterns[i].CStr()), expected[i]) << "text " << i;
}

}  // namespace
