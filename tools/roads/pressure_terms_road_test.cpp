// A pressure on the crack faces through both roads as a user gives it: a penny of radius
// a = 2.5 mm in the middle of a 50 mm cube of twenty-node bricks, the cube's top pulled by
// 100 MPa in load step 1 and p = 100 MPa put on the crack faces by CrackTractConst in a load
// step of its own (2), solved on ccx through the ABAQUS stand-in. A pressure p on the faces of a
// penny in a body 20 times its diameter opens it as in an infinite one: K_I = 2 p sqrt(a / pi)
// = 178.41 MPa sqrt(mm) along the front (the handbook's penny). ComputeSif and WriteSif left to
// their defaults take the crack-face pressure terms, since the faces carry a traction; with
// do_press_terms=false they leave them out, K_I of load step 2 falls far short, and the
// computation says so, naming do_press_terms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/fem/hex20_block_text.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kCells = 10;      // per side, of 5 mm
constexpr double kHalf = 25.0;  // mm
constexpr double kA = 2.5;      // mm
constexpr double kPressure = 100.0;

const char* const kLeftOut =
    "The SIFs leave the crack-face pressure terms out (do_press_terms is off), while the crack faces carry tractions "
    "in load step 2, so K may be wrong in sign and size. Compute with do_press_terms=true.";

// The cube: rollers on its bottom z = -25, two pinned points against rigid motion, 100 MPa of
// tension on its top z = +25.
std::string CubeDeck()
{
    KelTest::Hex20BlockText block({-kHalf, -kHalf, -kHalf}, {2 * kHalf, 2 * kHalf, 2 * kHalf}, kCells, kCells, kCells);
    std::ostringstream bottom, top;
    int listed = 0;
    for (int j = 0; j <= 2 * kCells; ++j)
        for (int i = 0; i <= 2 * kCells; ++i) {
            if (i % 2 == 1 && j % 2 == 1) continue;  // no node in a brick face's middle
            bottom << block.NodeAt(i, j, 0) << (++listed % 8 == 0 ? "\n" : ", ");
        }
    listed = 0;
    for (int e = 1; e <= block.ElemCount(); ++e)
        if (block.CellOf(e)[2] == kCells - 1) top << e << (++listed % 8 == 0 ? "\n" : ", ");
    auto closed = [](const std::string& list) {
        std::string text = list;
        while (!text.empty() && (text.back() == ' ' || text.back() == ',' || text.back() == '\n')) text.pop_back();
        return text + "\n";
    };
    const int pinned = block.NodeAt(0, 0, 0), rolled = block.NodeAt(2 * kCells, 0, 0);
    std::ostringstream deck;
    deck << "** A 50 mm cube of 10 x 10 x 10 C3D20, tension 100 MPa on z = +25, rollers on z = -25.\n"
         << block.Text() << "*NSET, NSET=BOTTOM\n"
         << closed(bottom.str()) << "*ELSET, ELSET=TOPEL\n"
         << closed(top.str()) << "*SURFACE, TYPE=ELEMENT, NAME=TOP\nTOPEL, S2\n"
         << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*BOUNDARY\nBOTTOM, 3, 3\n" << pinned << ", 1, 2\n" << rolled << ", 2, 2\n"
         << "*STEP\n*STATIC\n*DSLOAD\nTOP, P, -100.\n*END STEP\n";
    return deck.str();
}

// The record both roads play: the penny, the face pressure, the solve, then K of load step 2
// with the defaults and with the terms turned off.
constexpr const char* kRecord =
    "OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')\n"
    "SetUnits(model_length=MM, model_stress=MPA, temperature=OTHER)\n"
    "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[2.5,2.5], temp_radius=0.5, num_circ=6,\n"
    "                max_aspect_ratio=1)\n"
    "CrackTractConst(index=0, pressure=100, load_case=2)\n"
    "RunAnalysis(model_type=ABAQUS, file_name='penny.inp', flags=[CFACE_TRACT],\n"
    "            command='\"abaqus\" job=penny cpus=8 -interactive -analysis')\n"
    "ComputeSif()\n"
    "WriteSif(file_name='default.csv', load_step=2, flags=[COMMA, KI])\n"
    "ComputeSif(do_press_terms=false)\n"
    "WriteSif(file_name='off.csv', load_step=2, flags=[COMMA, KI], do_press_terms=false)\n";

fs::path CaseFolder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "pressure_terms" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "cube.inp") << CubeDeck();
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    std::ofstream(folder / "case.kcl") << kRecord;
    return folder;
}

// The K_I column of a WriteSif table (COMMA, KI: the front coordinate, then K_I).
std::vector<double> KIs(const fs::path& file)
{
    std::vector<double> values;
    std::istringstream in(KelTest::ReadWholeFile(file));
    for (std::string line; std::getline(in, line);) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        const char* begin = line.c_str() + comma + 1;
        char* end = nullptr;
        const double value = std::strtod(begin, &end);
        if (end != begin) values.push_back(value);
    }
    return values;
}

int LinesEndingIn(const std::string& text, const std::string& message)
{
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= message.size() && line.compare(line.size() - message.size(), message.size(), message) == 0)
            ++count;
    return count;
}

// The two tables of a road's folder: by default every K_I within 1 % of the closed form; without
// the terms every K_I more than 10 % below it (the face load then works on the faces only through
// the openings the integral's domain holds).
void ExpectTheTables(const fs::path& folder)
{
    const double closedForm = 2.0 * kPressure * std::sqrt(kA / std::numbers::pi);
    ASSERT_NEAR(closedForm, 178.41, 0.01);
    const std::vector<double> withTerms = KIs(folder / "default.csv");
    const std::vector<double> without = KIs(folder / "off.csv");
    ASSERT_GT(withTerms.size(), 8u) << KelTest::ReadWholeFile(folder / "default.csv");
    ASSERT_EQ(without.size(), withTerms.size()) << KelTest::ReadWholeFile(folder / "off.csv");
    for (std::size_t i = 0; i < withTerms.size(); ++i) {
        EXPECT_NEAR(withTerms[i], closedForm, 0.01 * closedForm) << "point " << i;
        EXPECT_LT(without[i], 0.9 * closedForm) << "point " << i;
    }
}

std::vector<std::string> PythonEnvironment(const fs::path& folder)
{
    return KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                          KEL_PYTHON_PRELOAD);
}

TEST(PressureTermsRoad, TheBatchProgramTakesTheTermsByDefaultAndSaysWhenTheyAreLeftOut)
{
    const fs::path folder = CaseFolder("batch");
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "case.kcl"}, folder.string(),
                                           (folder / "out.txt").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS),
                                           (folder / "err.txt").string());
    const std::string errors = KelTest::ReadWholeFile(folder / "err.txt");
    const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
    ASSERT_EQ(status, 0) << errors << log;
    ExpectTheTables(folder);
    // Once for each computation without the terms (ComputeSif, and WriteSif's computation by
    // its own parameters is none: the method is the stored one), never for the defaults.
    EXPECT_EQ(LinesEndingIn(errors, kLeftOut), 1) << errors;
}

TEST(PressureTermsRoad, PythonTakesTheTermsByDefaultAndGetsTheSameWarning)
{
    const fs::path folder = CaseFolder("python");
    const int converted = KelTest::RunProgram({KEL_RECORD2PY_EXE, "case.kcl"}, folder.string(),
                                              (folder / "case.py").string(), {},
                                              (folder / "record2py.err").string());
    ASSERT_EQ(converted, 0) << KelTest::ReadWholeFile(folder / "record2py.err");
    const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                           (folder / "out.txt").string(), PythonEnvironment(folder),
                                           (folder / "err.txt").string());
    const std::string errors = KelTest::ReadWholeFile(folder / "err.txt");
    ASSERT_EQ(status, 0) << errors << KelTest::ReadWholeFile(folder / "out.txt");
    ExpectTheTables(folder);
    EXPECT_EQ(KelTest::Occurrences(errors, std::string("CoreWarning: ") + kLeftOut), 1) << errors;
}

}  // namespace
