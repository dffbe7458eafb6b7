#pragma once
// Where the tests find the stand-in analysis codes the build generates (link
// kel_testsupport_standins). A wrapper test points the settings key "executable" of the code's
// section ("kel_abaqus", "kel_ansys", "kel_nastran", "kel_sierra", "kel_oxbolt") at
// StandinPath("abaqus") and so on, with "command" empty. Every stand-in appends its argument
// vector and folder to "standin_calls.txt" in the folder it runs in, one JSON line a call;
// KEL_STANDIN_FAIL=1 makes it fail as its code does (KEL_STANDIN_FAIL=n > 0 gives the NASTRAN
// stand-in's log n fatal errors), KEL_STANDIN_NO_RESULTS=1 leaves out its results file, and
// KEL_STANDIN_SIGNAL=n ends it by signal n once it has recorded its call (no other file left).
#include <string>

namespace KelTest {

/// Folder of the generated stand-ins.
inline std::string StandinDir() { return KEL_STANDIN_DIR; }

/// Full path of the stand-in `name`: "abaqus", "ansys", "nastran", "sierra", "oxbolt", "aprepro" or the
/// test tool "frd2dtp.py".
inline std::string StandinPath(const std::string& name) { return StandinDir() + "/" + name; }

/// True when the build found ccx (the ABAQUS stand-in's job runs need it).
inline bool StandinHasCcx() { return KEL_STANDIN_HAVE_CCX != 0; }

/// True when the build found tetgen (the ABAQUS stand-in's volume meshing needs it).
inline bool StandinHasTetgen() { return KEL_STANDIN_HAVE_TETGEN != 0; }

}  // namespace KelTest
