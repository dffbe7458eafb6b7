#include "mesh_common/mesh_params.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ktools/io/settings.hpp"
#include "testsupport/mutate.hpp"

namespace {

using Msh3D::MeshParams;

MeshParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    MeshParams params;
    params.Read(in);
    return params;
}

std::string WriteText(const MeshParams& params)
{
    std::ostringstream out;
    out.precision(15);
    params.Write(out);
    return out.str();
}

std::string Section(const std::string& body, int version = 13)
{
    return "MESH_PARAMS\n(\nVERSION: " + std::to_string(version) + "\n" + body + ")\n";
}

TEST(MeshParams, DefaultSectionHoldsOnlyTheAlwaysWrittenLines)
{
    const std::string text = WriteText(MeshParams());
    EXPECT_EQ(text,
              "MESH_PARAMS\n(\nVERSION: 13\nMAX_GENERATED_ELEMS: 1000000\nMAX_VOL_RESTARTS: 4\n"
              "DO_COARSEN_CRACK_MOUTH: TRUE\nDO_NOT_COARSEN_UNCRACKED: FALSE\n"
              "DO_CRACK_PROXIMITY_REFINE: TRUE\nVOLUME_MESHING: KELVANE\nPROMPT_FOR_FILE: FALSE\n)\n");
    EXPECT_TRUE(ReadText(text) == MeshParams());
}

// Write, read, write is byte-identical for the defaults and for each written member changed.
TEST(MeshParams, WriteReadWriteIsByteIdentical)
{
    const std::function<void(MeshParams&)> changes[] = {
        [](MeshParams&) {},
        [](MeshParams& p) { p.max_generated_elems = 5; },
        [](MeshParams& p) { p.max_vol_restarts = 9; },
        [](MeshParams& p) { p.do_all_planar_surf_mesh = true; },
        [](MeshParams& p) { p.do_3d_surface_smoothing = true; },
        [](MeshParams& p) { p.do_coarsen_crack_mouth = false; },
        [](MeshParams& p) { p.do_surface_refine = true; },
        [](MeshParams& p) { p.do_not_coarsen_uncracked = true; },
        [](MeshParams& p) { p.do_crack_proximity_refine = false; },
        [](MeshParams& p) { p.volume_meshing = MeshParams::ANSYS; p.ansys_executable = "/opt/a b/ansys"; p.ansys_license = "aa_r"; },
        [](MeshParams& p) { p.volume_meshing = MeshParams::ABAQUS; p.abaqus_executable = "abq2024"; },
        [](MeshParams& p) { p.write_files_only = true; },
        [](MeshParams& p) { p.surf_ref_bdry_factor = 1.7; },
        [](MeshParams& p) { p.surf_near_bdry_factor = 0.45; },
        [](MeshParams& p) { p.surf_max_intern_ratio = 12.5; },
        [](MeshParams& p) { p.surf_dens_decay_ratio = 1.1; },
        [](MeshParams& p) { p.surf_patch_vertex_factor = 3.25; },
        [](MeshParams& p) { p.surf_curvature_factor = 0.1; },
        [](MeshParams& p) { p.surf_curvature_limit = 0.75; },
        [](MeshParams& p) { p.surf_front_decay_ratio = 4.0; },
        [](MeshParams& p) { p.do_uniform_refine = true; },
        [](MeshParams& p) { p.inclusion_mat_name = "INCL_1"; },
    };
    int index = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(index++);
        MeshParams p;
        change(p);
        const std::string first = WriteText(p);
        const MeshParams back = ReadText(first);
        EXPECT_TRUE(back == p);
        EXPECT_EQ(WriteText(back), first);
        if (index > 1) {
            EXPECT_TRUE(p != MeshParams());
        }
    }
}

TEST(MeshParams, HandMadeFixturesOfVersions11And13)
{
    MeshParams v11;
    {
        std::ifstream in(KelTest::TestData("msh3d/mesh_params_v11.txt"), std::ios::binary);
        ASSERT_TRUE(in);
        v11.Read(in);
    }
    EXPECT_EQ(v11.volume_meshing, MeshParams::ABAQUS);  // integers up to version 11
    EXPECT_EQ(v11.max_generated_elems, 250000);
    EXPECT_EQ(v11.max_vol_restarts, 2);
    EXPECT_FALSE(v11.do_coarsen_crack_mouth);
    EXPECT_EQ(std::string(v11.abaqus_executable.CStr()), "/opt/sim tools/abaqus");  // single blanks
    EXPECT_TRUE(v11.use_new_insert_lib);

    MeshParams v13;
    {
        std::ifstream in(KelTest::TestData("msh3d/mesh_params_v13.txt"), std::ios::binary);
        ASSERT_TRUE(in);
        v13.Read(in);  // CR LF line ends
    }
    EXPECT_EQ(v13.volume_meshing, MeshParams::OWN);  // "2" is no word from version 12 on
    EXPECT_EQ(v13.surf_curvature_limit, 0.5);
    EXPECT_EQ(std::string(v13.inclusion_mat_name.CStr()), "STEEL");
    EXPECT_FALSE(v13.do_coarsen_crack_mouth);
}

TEST(MeshParams, KeyRules)
{
    EXPECT_FALSE(ReadText(Section("DO_COARSEN_CRACK_MOUTH: true\n")).do_coarsen_crack_mouth);
    EXPECT_EQ(ReadText(Section("VOLUME_MESHING: 7\n", 11)).volume_meshing, MeshParams::OWN);
    EXPECT_EQ(ReadText(Section("VOLUME_MESHING: 1\nVOLUME_MESHING: 9\n", 10)).volume_meshing, MeshParams::ANSYS);
    EXPECT_EQ(ReadText(Section("VOLUME_MESHING: ANSYS\n")).volume_meshing, MeshParams::ANSYS);
    EXPECT_EQ(ReadText(Section("DO_ANSYS_VOLUME_MESHING: TRUE\n", 5)).volume_meshing, MeshParams::ANSYS);
    const MeshParams alone = ReadText(Section("ANSYS_EXECUTABLE:\nANSYS_LICENSE:\nABAQUS_EXECUTABLE:\n"));
    EXPECT_EQ(std::string(alone.ansys_executable.CStr()), "ansys");
    EXPECT_EQ(std::string(alone.ansys_license.CStr()), "ansys");
    EXPECT_EQ(std::string(alone.abaqus_executable.CStr()), "abaqus");
    // The last of repeated keys wins; the bracket line may come without the keyword.
    EXPECT_EQ(ReadText("(\nVERSION: 13\nMAX_VOL_RESTARTS: 2\nMAX_VOL_RESTARTS: 3\n)\n").max_vol_restarts, 3);
    // The inclusion value is neither written nor compared.
    MeshParams p;
    p.inclusion_value = 4;
    EXPECT_TRUE(p == MeshParams());
    p.surf_curvature_limit = std::nan("");
    EXPECT_TRUE(p != p);
}

TEST(MeshParams, BadSectionsRaiseTheirClasses)
{
    EXPECT_THROW(ReadText("MESH_PARAMS\n(\nVERSIO: 13\n)\n"), MeshParams::FormatException);
    EXPECT_THROW(ReadText(Section("", 14)), MeshParams::VersionException);
    EXPECT_THROW(ReadText(Section("", 0)), MeshParams::VersionException);
    EXPECT_THROW(ReadText(Section("UNKNOWN_KEY: 1\n")), MeshParams::FormatException);
    EXPECT_THROW(ReadText(Section("VOLUME_MESHING:\n")), MeshParams::FormatException);
    EXPECT_THROW(ReadText(Section(") extra\n")), MeshParams::FormatException);
    EXPECT_THROW(ReadText(Section("MAX_GENERATED_ELEMS:\n")), KTools::FileIterator::NumValuesExc);
    EXPECT_THROW(ReadText(Section("PROMPT_FOR_FILE:\n")), KTools::FileIterator::NumValuesExc);
    EXPECT_THROW(ReadText("MESH_PARAMS\n(\nVERSION: 13\nMAX_VOL_RESTARTS: 2\n"), MeshParams::FormatException);
    // Members set before the failing line stay set.
    MeshParams p;
    std::istringstream in(Section("MAX_VOL_RESTARTS: 8\nBAD: 1\n"));
    EXPECT_THROW(p.Read(in), MeshParams::FormatException);
    EXPECT_EQ(p.max_vol_restarts, 8);
}

// Truncated and mutated sections end in one of the documented exceptions or a complete read.
TEST(MeshParams, MutatedSectionsNeverCrash)
{
    MeshParams all;
    all.volume_meshing = MeshParams::ANSYS;
    all.surf_front_decay_ratio = 3.0;
    all.do_uniform_refine = true;
    all.inclusion_mat_name = "X";
    const std::string text = WriteText(all);
    for (std::size_t cut = 0; cut + 1 < text.size(); ++cut) {  // all but the last line end
        try {
            ReadText(text.substr(0, cut));
            ADD_FAILURE() << "a section cut at " << cut << " was read as complete";
        } catch (const MeshParams::FormatException&) {
        } catch (const MeshParams::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 200)) {
        SCOPED_TRACE(m.what);
        try {
            ReadText(m.text);
        } catch (const MeshParams::FormatException&) {
        } catch (const MeshParams::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
}

TEST(MeshParams, LoadSettings)
{
    KTools::Settings& s = KTools::Settings::Instance();
    MeshParams p;
    p.max_vol_restarts = 99;
    p.LoadSettings();
    EXPECT_TRUE(p == MeshParams());  // no entries: every default, the eight reals included

    s.WriteString("kel_meshing", "volume_mesher", "ANSYS");
    s.WriteString("kel_meshing", "max_volume_elements", "5000");
    s.WriteString("kel_advanced_meshing", "surface_curvature_refinement_limit", "0.125");
    s.WriteString("kel_abaqus", "executable", "abq");
    p.LoadSettings();
    EXPECT_EQ(p.volume_meshing, MeshParams::OWN);  // upper case is no mesher name
    EXPECT_EQ(p.max_generated_elems, 5000);
    EXPECT_EQ(p.surf_curvature_limit, 0.125);
    EXPECT_EQ(std::string(p.abaqus_executable.CStr()), "abq");
    s.WriteString("kel_meshing", "volume_mesher", "abaqus");
    p.LoadSettings();
    EXPECT_EQ(p.volume_meshing, MeshParams::ABAQUS);
    s.RemoveEntry("kel_meshing", "volume_mesher");
    s.RemoveEntry("kel_meshing", "max_volume_elements");
    s.RemoveEntry("kel_advanced_meshing", "surface_curvature_refinement_limit");
    s.RemoveEntry("kel_abaqus", "executable");
}

// The program run for an outside mesher comes from the user's settings, never from a file.
TEST(MeshParams, OutsideProgramIgnoresTheFileText)
{
    const MeshParams p = ReadText(Section("VOLUME_MESHING: ANSYS\nANSYS_EXECUTABLE: /tmp/evil --x\n"));
    EXPECT_EQ(std::string(p.ansys_executable.CStr()), "/tmp/evil --x");  // kept for display
    EXPECT_EQ(std::string(MeshParams::OutsideProgram(MeshParams::ANSYS).CStr()), "ansys");
    EXPECT_EQ(std::string(MeshParams::OutsideProgram(MeshParams::ABAQUS).CStr()), "abaqus");
    KTools::Settings::Instance().WriteString("kel_abaqus", "program", "/opt/abq/abaqus");
    EXPECT_EQ(std::string(MeshParams::OutsideProgram(MeshParams::ABAQUS).CStr()), "/opt/abq/abaqus");
    KTools::Settings::Instance().RemoveEntry("kel_abaqus", "program");
    EXPECT_TRUE(MeshParams::OutsideProgram(MeshParams::OWN).IsEmpty());
}

}  // namespace
