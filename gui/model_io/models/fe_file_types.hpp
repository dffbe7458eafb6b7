#pragma once
// The FE file types of the model import and export wizards, free of any toolkit: the table of
// file chooser patterns, the extension each analysis code's file is expected to have, and the
// conversions made before a read (an ANSYS database or Workbench input into an ANSYS deck by
// running ANSYS, SIERRA input through aprepro).
//
// Outside programs start from argument vectors (program first, one argument an element) through
// the code wrappers' runner, never through a shell. An ANSYS conversion runs in a private folder
// made for it under the system's temporary folder and removed afterwards; only the converted deck
// (and the load-step files of a Workbench run) are copied beside the chosen file, and a file
// already standing there is replaced only when the caller's question answers yes.
#include <array>
#include <functional>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KelModelIo {

/// Model type codes of the analysis codes whose files the wizards read.
enum FeFileType : int {
    kFileAnsys = 2,
    kFileAbaqus = 4,
    kFileNastran = 8,
    kFileSierra = 16,
    kFileOxbolt = 32,
};

/// How the lines of one pattern text are built (the file chooser's two builders).
enum class PatternForm {
    kNameLines,   ///< "NAME (*.e1,*.E1,*.e2,*.E2)", one line per name
    kFilesLines,  ///< "NAME Files (*.e,*.E)", one line per name and its one extension
};

/// One named type of a pattern text and its extensions (lower case).
struct FePatternType {
    KTools::String name;
    KTools::List<KTools::String> extensions;
};

/// One of the seven pattern texts: its form and its named types in order.
struct FePatternRow {
    PatternForm form = PatternForm::kNameLines;
    KTools::List<FePatternType> types;
};

constexpr int kFilePatternCount = 7;
/// Indexes of the pattern texts.
enum FilePatternIndex : int {
    kPatternAnsys = 0,
    kPatternAbaqus = 1,
    kPatternNastran = 2,
    kPatternSierra = 3,
    kPatternOxbolt = 4,
    kPatternAnsysLoadSteps = 5,
    kPatternAnsysGlobalLocal = 6,
};

/// The seven pattern texts' types, indexed by FilePatternIndex. The names are not translated.
const std::array<FePatternRow, kFilePatternCount>& FilePatternRows();

/// The pattern text shown for a file type: 2, 4, 8, 16, 32 give 0 to 4; any other value -1.
int PatternIndexOfFileType(int fileType);

/// The non-empty lines of a pattern text, in order.
KTools::List<KTools::String> PatternLines(const KTools::String& patternText);
/// The part of a pattern line inside its parentheses ("*.inp,*.INP"); "*" when the line has no
/// closed parentheses.
KTools::String PatternOfLine(const KTools::String& line);

/// Whether the extension (any letter case) is one the file type's files have: 2 "cdb", "dat",
/// "db"; 4 "inp"; 8 "bdf", "nas", "dat"; 16, 32 and any other type: every extension.
bool ExtensionPasses(int fileType, const KTools::String& extension);

/// The question asked when a chosen file's extension does not pass: an empty title when there
/// is none to ask. `fileSelected` is the translated " file selected".
struct ExtensionQuestion {
    KTools::String title;
    KTools::String text;
};
ExtensionQuestion ExtensionMismatch(int fileType, const KTools::String& extension,
                                    const KTools::String& fileSelected);

/// The settings the mesh file page reads, with the values used when a key is missing.
struct MeshFileSettings {
    bool doCheckMesh = false;                         ///< prog_defs / do_check_mesh
    KTools::String ansysExecutable{"ansys192"};       ///< kel_ansys / executable
    KTools::String ansysLicense{"ansys"};             ///< kel_ansys / license
    bool runAprepro = false;                          ///< kel_sierra / run_aprepro
    KTools::String apreproProgram{"aprepro"};         ///< kel_sierra / aprepro
};
/// The settings as the system's settings hold them now.
MeshFileSettings ReadMeshFileSettings();

/// What happens to a chosen file before it is read.
enum class ConversionKind {
    kNone,            ///< read as chosen
    kAnsysDatabase,   ///< ANSYS ".db": ANSYS writes the deck
    kAnsysWorkbench,  ///< ANSYS ".dat": ANSYS runs the prepared Workbench input
    kAprepro,         ///< SIERRA input through aprepro
};
ConversionKind ConversionFor(int fileType, const KTools::String& chosenFile, const MeshFileSettings& settings);

/// The aprepro output for a chosen file: the file without its extension, ".a." and the extension
/// ("/m/part.i" gives "/m/part.a.i").
KTools::String ApreproOutputName(const KTools::String& chosenFile);
/// The aprepro run: program, chosen file, output name, each one whole argument.
KTools::List<KTools::String> ApreproArguments(const KTools::String& program, const KTools::String& chosenFile,
                                              const KTools::String& outputName);
/// The converted deck's name beside the chosen file: its folder, '/', its base name and ".cdb".
KTools::String ConvertedDeckName(const KTools::String& chosenFile);

/// How a conversion ended.
enum class ConversionStatus {
    kNotNeeded,  ///< nothing to convert: the model file is the chosen file
    kNoCommand,  ///< the run could not be prepared (refused name, missing file): nothing ran
    kFailed,     ///< the program could not run, failed, or left no output
    kDeclined,   ///< the output would replace an existing file and the answer was no
    kConverted,  ///< the model file is the converted one
};

struct ConversionResult {
    ConversionStatus status = ConversionStatus::kNotNeeded;
    /// The file to read as the model: the chosen file, the converted one, or empty.
    KTools::String modelFileName;
    /// Load-step files a Workbench run wrote (beside the converted deck).
    KTools::List<KTools::String> loadStepFiles;
    /// Whether the deck solves those load steps itself. False when their names cannot stand in
    /// the deck's commands (a folder with a blank, say): they are then to be read as extra files.
    bool loadStepsFolded = false;
    /// The private folder the ANSYS run was made in (already removed); empty when none was made.
    KTools::String workFolder;
    /// Why it did not convert, for the log; empty on success.
    KTools::String reason;
};

/// Asked before an existing file is replaced by a converted one; true replaces it.
using ReplaceQuestion = std::function<bool(const KTools::String& existingFile)>;

/// Makes the conversion of `chosenFile` (a full path) that the file type and the settings ask
/// for and says what to read. The ANSYS runs go through the ANSYS code wrapper (the wrappers
/// must be installed); aprepro through the code wrappers' runner, from the program's folder.
ConversionResult ConvertChosenFile(int fileType, const KTools::String& chosenFile, const MeshFileSettings& settings,
                                   const ReplaceQuestion& askReplace);

}  // namespace KelModelIo
