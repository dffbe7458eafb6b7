/*
 * Assembles the wizard's page graph around one option model per analysis code, and turns the
 * finished models back into records with a command line. The pages get pointers to the wizard's
 * own models, so what the user edits there is what the Store methods later read. LoadOptions must
 * run before storing, since it fills the models and remembers their command texts; the Store
 * methods compare against those texts to tell a command the user changed from one that came with
 * the record. The code, base name and step travel separately, through the wizard's dictionary.
 */
#include "gui/analysis_setup/analysis_opts_wizard.hpp"

#include "gui/analysis_setup/abaqus/abaqus_connect_panel.hpp"
#include "gui/analysis_setup/abaqus/run_abaqus_options_panel.hpp"
#include "gui/analysis_setup/analysis_code_pages.hpp"
#include "gui/analysis_setup/ansys/ansys_connect_panel.hpp"
#include "gui/analysis_setup/ansys/run_ansys_options_panel.hpp"
#include "gui/analysis_setup/nastran/nastran_connect_panel.hpp"
#include "gui/analysis_setup/nastran/run_nastran_options_panel.hpp"
#include "gui/analysis_setup/oxbolt/oxbolt_connect_panel.hpp"
#include "gui/analysis_setup/oxbolt/run_oxbolt_options_panel.hpp"
#include "gui/analysis_setup/sierra/run_sierra_options_panel.hpp"
#include "translators/ansys/ansys_run.hpp"

using namespace FX;

// No message map of its own: messages go to KELWizard's handlers.
FXIMPLEMENT(AnalysisOptsWizard, KELWizard, nullptr, 0)

namespace {

// The record's command from the model. A command text the user accepted in this wizard is kept
// as it is (the wrapper splits it). A text that only came in with the core's record was made for
// an earlier run's job: kept unchanged it would run the solver on that job's files, so the
// ANSYS text has its input and output files pointed at this run's deck, and the other codes'
// command is built afresh.
template <class Model, class Record>
void StoreCommand(const Model& model, const KTools::String& loaded, const KTools::String& baseName, int step,
                  Record& record)
{
    KTools::List<KTools::String> args;
    // BuildCommand also fills `args`, the same command as separate words, so a path with blanks
    // such as "/opt/my tools/abaqus" stays one argument.
    const KTools::String built = model.BuildCommand(baseName, step, args);
    // The test is on the text alone: a loaded command the user accepted without a change counts as
    // loaded and is rebuilt. An Oxbolt text "oxbolt -i by_hand" that differs from the loaded one
    // is kept.
    if (model.command.IsEmpty() || model.command == loaded) {
        record.command = built;
        record.command_args = args;
        return;
    }
    record.command = model.command;
    // The record arrives as a copy that may still hold an earlier run's words; left in place they
    // would contradict the text just stored.
    record.command_args.Clear();
}

void StoreAnsysCommand(const AnsysOptsData& model, const KTools::String& loaded, const KTools::String& baseName,
                       int step, AnsysOutOptions& record)
{
    // Built even when the model has its own text, because the words are needed below to find this
    // run's deck.
    KTools::List<KTools::String> args;
    const KTools::String built = model.BuildCommand(baseName, step, args);
    if (model.command.IsEmpty()) {
        record.command = built;
        record.command_args = args;
        return;
    }
    record.command = model.command;
    record.command_args.Clear();
    // A text that differs from the loaded one is the user's and stays untouched, file names
    // included.
    if (!(model.command == loaded)) return;
    // The deck the built command reads: the word after "-i".
    for (int i = 0; i + 1 < args.Count(); ++i)
        if (args[i] == "-i") {
            // Edits the record's text in place: with base name "case2", `-i "case1.cdb" -o
            // "case1.out"` becomes `-i "case2.cdb" -o "case2.out"`, while options such as "-np 4"
            // survive. Without an "-i" among the built words the text stays as loaded.
            UpdateAnsysCommandLine(record.command, model.include_path.Get(), args[i + 1]);
            break;
        }
}

}  // namespace

AnalysisOptsWizard::AnalysisOptsWizard(FXWindow* owner, const FXString& title, bool staticAnalysis, int codes,
                                       const KTools::FemModel* model)
    : KELWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10),
      static_analysis(staticAnalysis)
{
    // Added before the code page, so the static wizard opens on the file page and the growth
    // wizard on the code page.
    if (static_analysis) {
        file_page = new StaticAnalFilePanel(switcher, this);
        AddPage(file_page, "StaticFile", "Code");
    }
    // Same order as kSetupCodes. The names are listed whatever `codes` offers, because the current
    // model's code may be one that is not offered: with 2, 4 and 8 offered and code 16 fixed, Next
    // still goes to "Sierra".
    const KELSuccessorList codePages = KELSuccessorList{"Ansys", "Abaqus", "Nastran", "Sierra", "Oxbolt"};
    if (static_analysis)
        code_page = new StaticAnalysisCodePanel(switcher, this, codes, -1);
    else
        code_page = new AnalysisCodePanel(switcher, this, codes);
    AddPage(code_page, "Code", codePages);

    // An empty successor name ends the wizard: a run that is not connected to a global model
    // finishes here, otherwise the connection page follows.
    AddPage(new RunAnsysOptionsPanel(switcher, this, &ansys, static_analysis), "Ansys",
            KELSuccessorList{"AnsysConnect", ""});
    AddPage(new AnsysConnectPanel(switcher, this, &ansys, model, static_analysis), "AnsysConnect", "");
    AddPage(new RunAbaqusOptionsPanel(switcher, this, &abaqus, model, static_analysis), "Abaqus",
            KELSuccessorList{"AbaqusConnect", ""});
    AddPage(new AbaqusConnectPanel(switcher, this, &abaqus, model, static_analysis), "AbaqusConnect", "");
    AddPage(new RunNastranOptionsPanel(switcher, this, &nastran, model, static_analysis), "Nastran",
            KELSuccessorList{"NastranConnect", ""});
    AddPage(new NastranConnectPanel(switcher, this, &nastran, model, static_analysis), "NastranConnect", "");
    AddPage(new RunSierraOptionsPanel(switcher, this, &sierra, model, static_analysis), "Sierra", "");
    AddPage(new RunOxboltOptionsPanel(switcher, this, &oxbolt, model, static_analysis), "Oxbolt",
            KELSuccessorList{"OxboltConnect", ""});
    AddPage(new OxboltConnectPanel(switcher, this, &oxbolt, model, static_analysis), "OxboltConnect", "");
}

void AnalysisOptsWizard::LoadOptions(int currentCode, const AnsysOutOptions& ansysRecord,
                                     const AbaqusOutOptions& abaqusRecord, const NastranOutOptions& nastranRecord,
                                     const SierraOutOptions& sierraRecord, const OxboltOutOptions& oxboltRecord)
{
    // The two page classes are unrelated, so just one of these casts succeeds.
    if (auto* page = dynamic_cast<StaticAnalysisCodePanel*>(code_page)) page->FixAnalysisCode(currentCode);
    if (auto* page = dynamic_cast<AnalysisCodePanel*>(code_page)) page->FixAnalysisCode(currentCode);
    ansys.Load(ansysRecord);
    abaqus.Load(abaqusRecord);
    nastran.Load(nastranRecord);
    sierra.Load(sierraRecord);
    oxbolt.Load(oxboltRecord);
    // Taken after the loads, from the models rather than the records, so that StoreCommand
    // compares like with like. The slot numbers must match those the Store methods pass.
    loaded_commands[0] = ansys.command;
    loaded_commands[1] = abaqus.command;
    loaded_commands[2] = nastran.command;
    loaded_commands[3] = sierra.command;
    loaded_commands[4] = oxbolt.command;
    if (file_page == nullptr) return;
    const AnalysisOptions* current = nullptr;
    switch (currentCode) {
    case 2: current = &ansysRecord; break;
    case 4: current = &abaqusRecord; break;
    case 8: current = &nastranRecord; break;
    case 16: current = &sierraRecord; break;
    case 32: current = &oxboltRecord; break;
    default: break;
    }
    // Assigned in either case, so a second load without a connected global model, or with an
    // unknown code, clears the earlier path.
    file_page->global_model =
        current != nullptr && current->has_global_model ? current->global_model : KTools::String();
}

void AnalysisOptsWizard::SetUncrackedFile(const KTools::String& uncrackedPath, const KTools::String& proposedFdb)
{
    // The growth wizard has no file page, so the call does nothing there.
    if (file_page == nullptr) return;
    file_page->SetUncrackedName(uncrackedPath);
    file_page->open_database = proposedFdb;
    file_page->ProposeFile(proposedFdb);
}

void AnalysisOptsWizard::SetCurrentStep(int step)
{
    // In the static wizard the cast gives null and the step is ignored; Step() answers -1 there
    // anyway.
    if (auto* page = dynamic_cast<AnalysisCodePanel*>(code_page)) page->current_step.Set(step);
}

void AnalysisOptsWizard::SetBaseName(const KTools::String& name)
{
    if (auto* page = dynamic_cast<AnalysisCodePanel*>(code_page)) page->base_name.Set(name);
}

int AnalysisOptsWizard::GetAnalysisCode() const { return GetInt("analysis_code"); }

// In a growth run the step numbers the job: base name "part" with step 7 gives "part_STEP_007".
// The static wizard's -1 leaves the job named after the database alone.
int AnalysisOptsWizard::Step() const { return static_analysis ? -1 : GetInt("current_step"); }

// The job is named after the files the run writes: "base_name" without the database's (or any
// typed) extension, which the code's builders would otherwise carry into the job name.
KTools::String AnalysisOptsWizard::JobBase() const { return GetText("base_name").StripExtension(); }

void AnalysisOptsWizard::StoreAnsysOptions(AnsysOutOptions& record) const
{
    // The model is stored first, so the command and arguments set next are the ones the record
    // ends up with.
    ansys.Store(record);
    StoreAnsysCommand(ansys, loaded_commands[0], JobBase(), Step(), record);
}

void AnalysisOptsWizard::StoreAbaqusOptions(AbaqusOutOptions& record) const
{
    abaqus.Store(record);
    StoreCommand(abaqus, loaded_commands[1], JobBase(), Step(), record);
}

void AnalysisOptsWizard::StoreNastranOptions(NastranOutOptions& record) const
{
    nastran.Store(record);
    StoreCommand(nastran, loaded_commands[2], JobBase(), Step(), record);
}

void AnalysisOptsWizard::StoreSierraOptions(SierraOutOptions& record) const
{
    // SIERRA runs the command built for this run's job, whatever the command dialog showed.
    sierra.Store(record);
    KTools::List<KTools::String> args;
    // Text and words both come from this build, so a command loaded with the record is replaced
    // too.
    record.command = sierra.BuildCommand(JobBase(), Step(), args);
    record.command_args = args;
    // An empty field in the model does not blank the record's program here.
    if (!sierra.translate_program.Get().IsEmpty()) record.translate_program = sierra.translate_program.Get();
}

void AnalysisOptsWizard::StoreOxboltOptions(OxboltOutOptions& record) const
{
    oxbolt.Store(record);
    StoreCommand(oxbolt, loaded_commands[4], JobBase(), Step(), record);
}
