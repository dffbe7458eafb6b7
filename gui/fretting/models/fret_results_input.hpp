#pragma once
// The rules of the fretting results page, free of any toolkit: the two load cases "P + Qmax" and
// "P + Qmin" (a results file and one load step each) or one .dtp file of many load steps, the
// page's validity, the file types offered for a contact model, and the scan of a chosen results
// file for its load steps. The page's dialogs ask the user; this class decides what follows.
#include <istream>
#include <utility>
#include <vector>

#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace FretGui {

/// Data dictionary kinds of the fretting windows beyond the kit's own: a
/// KTools::List<KTools::ResultsId> and a KTools::List<KTools::UPair<double>> of (x, y) points.
inline constexpr int kResultsIdListKind = 101;
inline constexpr int kPointListKind = 102;

/// "step_<load step>_substep_<sub-step>".
KTools::String LoadStepName(const KTools::ResultsId& step);
/// The names of `steps`, in order.
KTools::List<KTools::String> LoadStepNames(const KTools::List<KTools::ResultsId>& steps);

/// One file type of a chooser.
struct FileType {
    KTools::String description;
    KTools::String extension;
};
/// The results file types offered for a contact model of (lower-case) extension
/// `modelExtension`: none for a model type without results files of its own.
KTools::List<FileType> ResultsFileTypes(const KTools::String& modelExtension);

/// What a scan of one results file found.
struct LoadStepScan {
    KTools::List<KTools::ResultsId> steps;
    KTools::String missingFile;  ///< an ANSYS listing's first companion file that did not open
    KTools::String error;        ///< the reader's format error; the steps are then empty
};

/// The load steps of the results file `path`, by its own extension in any letter case: ".dtp"
/// (read by name), ".fil" and ".pch" (read from `in`, opened on it), ".str" (an ANSYS listing:
/// no list, but its ".dsp", ".con" and ".stn" companions must open, tried in that order).
/// Another extension gives no load step. A reader's error is caught and reported, never thrown.
LoadStepScan ScanLoadSteps(const KTools::String& path, std::istream& in);

/// The values of the results page. Case 0 is "P + Qmax", case 1 "P + Qmin".
class FretResultsInput {
public:
    explicit FretResultsInput(const KTools::String& modelExtension = KTools::String());

    /// The load step of a case for which none was chosen.
    static KTools::ResultsId NoStep() { return KTools::ResultsId{1, 0}; }

    /// The case forgets its file and load step; its text becomes empty (observers told).
    void ResetCase(int k);
    /// The case's text and file become `path`.
    void SetCaseFile(int k, const KTools::String& path);
    /// The load steps to choose from for case k's file: the list scanned before when the file is
    /// the other case's (and not empty), else the file scanned now (kept as the scanned list).
    /// A file that does not open gives no steps and no message.
    LoadStepScan ScanCase(int k, const KTools::String& other);
    /// The case's load step: entry `index` of the last scanned list.
    void ChooseStep(int k, int index);
    /// Finish may be offered. With P + Qmin unticked (or P + Qmax unticked) while the page is
    /// otherwise valid, that case's text is emptied (observers told).
    bool IsValid();
    /// The .dtp file becomes `path`, or empty when it does not open (observers told).
    void SetDtpFile(const KTools::String& path);

    ObsInt resultsOption;  ///< 0 a pair of results, 1 many load steps in one .dtp file
    ObsBool useCase[2];
    ObsString caseText[2];
    ObsString dtpFile;
    KTools::List<KTools::String> caseFiles;
    KTools::List<KTools::ResultsId> caseSteps;
    KTools::List<KTools::ResultsId> scannedSteps;
    KTools::String scannedFile;  ///< the file scannedSteps were read from
    KTools::String modelExtension;
    /// Every file read so far with its load steps, for a file chosen again for the other case.
    std::vector<std::pair<KTools::String, KTools::List<KTools::ResultsId>>> scannedBefore;
    int scanCount = 0;  ///< files read so far (a repeated choice reads none)
};

}  // namespace FretGui
