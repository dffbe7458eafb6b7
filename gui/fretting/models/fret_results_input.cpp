/*
 * Reads the load steps of a chosen results file and keeps the choices the two cases make from
 * them. ScanCase opens a case's file and hands it to ScanLoadSteps, which picks the reader by
 * extension and turns a reader's exception into text. The result lands in scannedSteps, one list
 * shared by both cases, and ChooseStep indexes it; so a case's step must be chosen before the
 * other case is scanned. IsValid also changes state, as it can empty a case's text.
 */
#include "gui/fretting/models/fret_results_input.hpp"

#include <exception>
#include <fstream>

#include "ktools/io/file_iterator.hpp"
#include "translators/results/abaqus_fil_reader.hpp"
#include "translators/results/dtp_results_reader.hpp"
#include "translators/results/nastran_pch_reader.hpp"

namespace FretGui {

using KTools::List;
using KTools::ResultsId;
using KTools::String;

String LoadStepName(const ResultsId& step)
{
    return String::Format("step_%d_substep_%d", step.first, step.second);
}

List<String> LoadStepNames(const List<ResultsId>& steps)
{
    List<String> names;
    for (int i = 0; i < steps.Count(); ++i) names.Append(LoadStepName(steps[i]));
    return names;
}

// These are offers only: ScanLoadSteps goes by the file's own extension, so a .fil picked for a
// "cdb" model is still read.
List<FileType> ResultsFileTypes(const String& modelExtension)
{
    List<FileType> types;
    if (modelExtension == "cdb") {
        types.Append(FileType{"Ansys listing", "str"});
        types.Append(FileType{"Ansys dtp", "dtp"});
    } else if (modelExtension == "inp") {
        types.Append(FileType{"Abaqus fil", "fil"});
        types.Append(FileType{"Abaqus dtp", "dtp"});
    } else if (modelExtension == "bdf" || modelExtension == "nas") {
        types.Append(FileType{"Nastran pch", "pch"});
    }
    return types;
}

namespace {

bool Opens(const String& path)
{
    std::ifstream probe(path.CStr(), std::ios::in | std::ios::binary);
    return static_cast<bool>(probe);
}

// The first companion of an ANSYS listing that does not open; empty when all three do.
String MissingCompanion(const String& listing)
{
    const String base = listing.StripExtension();
    for (const char* extension : {".dsp", ".con", ".stn"}) {
        const String companion = base + extension;
        // Stopping at the first failure makes the order matter: with .con and .stn both absent,
        // only .con is named.
        if (!Opens(companion)) return companion;
    }
    return String();
}

}  // namespace

LoadStepScan ScanLoadSteps(const String& path, std::istream& in)
{
    LoadStepScan scan;
    // Only the comparison is in lower case; path keeps its letters for opening files and for
    // messages.
    const String extension = path.Extension().ToLower();
    try {
        if (extension == "dtp") {
            ScanDtpResults(in, scan.steps, path);
        } else if (extension == "fil") {
            ScanAbaqusFilResults(in, scan.steps);
        } else if (extension == "pch") {
            ScanNastranPchResults(in, scan.steps);
        } else if (extension == "str") {
            scan.missingFile = MissingCompanion(path);
        }
    } catch (const KTools::FileIterator::NumValuesExc& error) {
        // Its what() names nothing: the place is in the exception itself.
        scan.steps.Clear();
        scan.error = String::Format("Format error in file (%s), line %d", path.CStr(), error.LineNumber());
    } catch (const std::exception& error) {
        // Readers fill scan.steps directly, so steps found before the exception must go, or an
        // error and a list could appear together.
        scan.steps.Clear();
        scan.error = String::Format("Format error in file (%s): %s", path.CStr(), error.what());
    }
    return scan;
}

FretResultsInput::FretResultsInput(const String& extension)
    : caseFiles{String(), String()}, caseSteps{NoStep(), NoStep()}, modelExtension(extension)
{
    useCase[0].value = true;
    useCase[1].value = true;
}

void FretResultsInput::ResetCase(int k)
{
    caseText[k].Set(String());
    caseFiles[k] = String();
    caseSteps[k] = NoStep();
}

void FretResultsInput::SetCaseFile(int k, const String& path)
{
    caseText[k].Set(path);
    caseFiles[k] = path;
}

LoadStepScan FretResultsInput::ScanCase(int k, const String& other)
{
    const String& path = caseFiles[k];
    LoadStepScan scan;
    if (!other.IsEmpty() && path == other) {
        // The other case's file: its load steps as read then, whatever was scanned since.
        for (const auto& [file, steps] : scannedBefore) {
            if (file == path) {
                scan.steps = steps;
                // Without this, ChooseStep would still index the list of whichever file was
                // scanned in between.
                scannedSteps = steps;
                scannedFile = path;
                return scan;
            }
        }
    }
    std::ifstream in(path.CStr(), std::ios::in | std::ios::binary);
    if (!in) return scan;
    ++scanCount;
    scan = ScanLoadSteps(path, in);
    scannedSteps = scan.steps;
    scannedFile = path;
    bool known = false;
    // A file read again replaces its entry, which keeps one entry per path and gives the lookup
    // above the newest steps.
    for (auto& [file, steps] : scannedBefore) {
        if (file == path) {
            steps = scan.steps;
            known = true;
        }
    }
    if (!known) scannedBefore.push_back({path, scan.steps});
    return scan;
}

// An index outside the list, such as -1 or 2 for two steps, leaves the case's step as it was.
void FretResultsInput::ChooseStep(int k, int index)
{
    if (index >= 0 && index < scannedSteps.Count()) caseSteps[k] = scannedSteps[index];
}

bool FretResultsInput::IsValid()
{
    if (resultsOption.Get() != 0) return !dtpFile.Get().IsEmpty();
    if (!useCase[0].Get() && !useCase[1].Get()) return false;
    for (int k = 0; k < 2; ++k)
        if (useCase[k].Get() && caseText[k].Get().IsEmpty()) return false;
    // Runs only once the page has passed, so an incomplete page loses no text. caseFiles is left
    // alone.
    for (int k = 0; k < 2; ++k)
        if (!useCase[k].Get() && !caseText[k].Get().IsEmpty()) caseText[k].Set(String());
    return true;
}

void FretResultsInput::SetDtpFile(const String& path)
{
    dtpFile.Set(path);
    if (!Opens(path)) dtpFile.Set(String());
}

}  // namespace FretGui
