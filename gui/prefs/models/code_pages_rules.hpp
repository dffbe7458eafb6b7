#pragma once
// The values of the analysis-code preference pages "ANSYS", "ABAQUS" and "NASTRAN" without a
// window: how each code is started and what its analysis writes, read from the sections
// "kel_ansys", "kel_abaqus" and "kel_nastran" and stored back. The texts (executable, job name,
// the text added to the ANSYS command) are stored as typed: the runner splits them into argument
// words and never hands them to a shell. Nothing here saves the settings file.
#include <array>

#include "ktools/base/string.hpp"

namespace KTools {
class Settings;
}

namespace KelPrefs {

inline constexpr const char* kAnsysSection = "kel_ansys";
inline constexpr const char* kAbaqusSection = "kel_abaqus";
inline constexpr const char* kNastranSection = "kel_nastran";

/// The ANSYS licence products the page lists, in order.
inline constexpr int kAnsysLicenceCount = 29;
inline constexpr std::array<const char*, kAnsysLicenceCount> kAnsysLicences = {
    "ansys",  "mech_1",  "mech_2",   "prepost", "struct", "prf",   "prfnls", "aa_a",     "aa_r",    "aa_t_a",
    "aa_t_me", "ane3fl", "ane3flds", "ansysds", "ane3",   "anfl",  "anflds", "meba",     "prba",    "stba",
    "ste3",   "stfl",    "ste3fl",   "structds", "ste3ds", "stflds", "ste3flds", "prfe3", "prfe3fl"};

enum JobNameChoice { kNoJobName = 0, kCdbJobName = 1, kGivenJobName = 2 };

struct AnsysPageValues {
    KTools::String executable = "ansys232";
    KTools::String license = "ansys";
    int solver = 0;
    int totalMemory = 0;
    int databaseMemory = 0;
    int processors = 1;
    int elementSeries = 1;
    bool includePath = false;
    bool deleteFiles = true;
    int outputFrequency = 0;
    int outputNodeSet = 1;
    bool useMpi = false;
    int mpiLibrary = 3;
    int jobNameChoice = kNoJobName;
    KTools::String jobName;
    bool addUserCommand = false;
    KTools::String userCommand;
};

/// The stored values, the defaults above for missing keys. The job name and the added text are
/// shown only with their switch on ("specify", "Add to command:"): otherwise they read empty.
AnsysPageValues ReadAnsysPage(const KTools::Settings& settings);
/// Writes the section; a processor count of 0 or less is first raised to 1 (in `values` too,
/// so the field shows it). The job name and added text are written empty while their switch is
/// off.
void ApplyAnsysPage(AnsysPageValues& values, KTools::Settings& settings);

struct AbaqusPageValues {
    // The launcher of the solver on Linux, as the start-up defaults seed it.
    KTools::String executable = "abaqus";
    int processors = 1;
    bool includePath = false;
    bool deleteFiles = true;
    bool askDelete = true;
    int outputFrequency = 0;
    int outputNodeSet = 1;
    int version = 0;
};
AbaqusPageValues ReadAbaqusPage(const KTools::Settings& settings);
/// Writes the section; the processor count as for ANSYS.
void ApplyAbaqusPage(AbaqusPageValues& values, KTools::Settings& settings);

enum NastranDialect { kNastranNx = 0, kNastranMsc = 1 };

struct NastranPageValues {
    int version = kNastranNx;
    KTools::String executable = "nastran";
    bool includePath = false;
    bool deleteFiles = true;
    int outputNodeSet = 0;
    bool geomcheckOff = true;
};
/// A stored version other than exactly "MSC" reads as NX.
NastranPageValues ReadNastranPage(const KTools::Settings& settings);
void ApplyNastranPage(const NastranPageValues& values, KTools::Settings& settings);

/// The file-type list of an executable chooser: "All Files (*)" first (programs on Linux carry
/// no extension), then "<name> Files (*.ext,*.EXT)".
KTools::String ExecutablePatterns(const KTools::String& name, const KTools::String& extension);

}  // namespace KelPrefs
