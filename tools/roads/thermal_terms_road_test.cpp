// SIFs of results that hold temperatures, computed without the thermal terms, are warned about on
// the batch road (its standard error, where the core's warnings go) and on the Python road
// (PyKEL.CoreWarning) with the same text, and with the terms not at all. The cracked model is the
// grown penny's step database, its tension taken off; its results are written here: every node at
// rest in load step 1, at the temperature 393 (the model has no initial temperature, so the
// reference is 0, none set). No solve.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/translators/heated_results.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kWarning =
    "The results hold temperatures that differ from the reference temperature 0 (none set) at the crack-front "
    "template nodes (by up to 393 in load step 1). The SIFs leave the thermal terms out (do_therm_terms is off), so K "
    "may be wrong in sign and size. Compute with do_therm_terms=true and ref_temp=<the stress-free temperature>.";

fs::path FreshFolder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "thermal_terms" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path source = fs::path(KEL_TESTDATA_DIR) / "fdb/grown_penny";
    for (const char* file : {"job_STEP_001.inp", "job_STEP_001.inp.fdb"}) fs::copy_file(source / file, folder / file);
    EXPECT_TRUE(KelTest::TakeTheGrownPennysTensionOff(folder / "job_STEP_001.inp"));
    KelTest::WriteFile((folder / "heated.dtp").string(), KelTest::RestingHeatedDtp(folder / "job_STEP_001.inp", 393.0));
    return folder;
}

std::vector<std::string> Environment(const fs::path& folder)
{
    return KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                          KEL_PYTHON_PRELOAD);
}

// How many lines of `text` end in `message`.
int LinesEndingIn(const std::string& text, const std::string& message)
{
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= message.size() && line.compare(line.size() - message.size(), message.size(), message) == 0)
            ++count;
    return count;
}

int LinesStartingWith(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) ++count;
    return count;
}

TEST(ThermalTermsRoad, TheBatchProgramSaysTheTermsAreLeftOut)
{
    ASSERT_GT(KelTest::AbaqusNodeIds(fs::path(KEL_TESTDATA_DIR) / "fdb/grown_penny/job_STEP_001.inp").size(), 10000u);
    const fs::path folder = FreshFolder("batch");
    KelTest::WriteFile((folder / "case.kcl").string(),
                       "OpenFdbModel(file_name='job_STEP_001.inp.fdb', mesh_file='job_STEP_001.inp')\n"
                       "ReadResponse(file_name='heated.dtp')\n"
                       "ComputeSif()\n"
                       "ComputeSif(do_therm_terms=true)\n");
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "case.kcl"}, folder.string(),
                                           (folder / "out.txt").string(), Environment(folder),
                                           (folder / "err.txt").string());
    const std::string errors = KelTest::ReadWholeFile(folder / "err.txt");
    const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
    ASSERT_EQ(status, 0) << errors << log;
    // The core's warnings of a batch run go to its standard error, the echo of both computations
    // to playback.log. Once, from the computation without the terms: the only warning of the run.
    EXPECT_EQ(LinesEndingIn(errors, kWarning), 1) << errors;
    EXPECT_EQ(LinesStartingWith(errors, "WARNING"), 1) << errors;
    EXPECT_NE(log.find("do_therm_terms          : 0"), std::string::npos) << log;
    EXPECT_NE(log.find("do_therm_terms          : 1"), std::string::npos) << log;
}

TEST(ThermalTermsRoad, PythonGetsTheSameTextAsACoreWarning)
{
    const fs::path folder = FreshFolder("python");
    KelTest::WriteFile((folder / "case.py").string(),
                       "import sys, warnings\n"
                       "import PyKEL\n"
                       "kel = PyKEL.KELApp()\n"
                       "kel.OpenFdbModel(file_name='job_STEP_001.inp.fdb', mesh_file='job_STEP_001.inp')\n"
                       "kel.ReadResponse(file_name='heated.dtp')\n"
                       "for terms in (False, True):\n"
                       "    with warnings.catch_warnings(record=True) as caught:\n"
                       "        warnings.simplefilter('always')\n"
                       "        kel.ComputeSif(do_therm_terms=terms)\n"
                       "    sys.stdout.write('%s %d\\n' % (terms, len(caught)))\n"
                       "    for w in caught:\n"
                       "        sys.stdout.write('%s: %s\\n' % (w.category.__name__, w.message))\n");
    const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                           (folder / "out.txt").string(), Environment(folder),
                                           (folder / "err.txt").string());
    const std::string out = KelTest::ReadWholeFile(folder / "out.txt");
    ASSERT_EQ(status, 0) << out << KelTest::ReadWholeFile(folder / "err.txt");
    EXPECT_EQ(out, std::string("False 1\nCoreWarning: ") + kWarning + "\nTrue 0\n");
}

}  // namespace
