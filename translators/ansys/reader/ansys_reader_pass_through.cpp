// Pass-through blocks: deck lines that no handler consumes are gathered into blocks and kept on
// the FE model, as named lists of lines of the model or of a load step, so that the writer can
// put them back in their place around the remeshed model. The reader's `section`, set by the
// handlers as they go and corrected here by the processor the deck is in, says where a block
// goes. A block stored as modal solution data also marks its load step as modal.
#include <cstring>

#include "ktools/fem/named_values.hpp"
#include "ktools/io/file_iterator_csv.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

namespace Names = AnsysValueNames;

// Appends `lines` to the String-list value `name`, made when missing.
void AppendLines(KTools::FemModel::ValueDict& values, const KTools::String& name, const KTools::List<KTools::String>& lines)
{
    if (!values.Contains(name)) {
        KTools::FemModel::SetStringListValue(values, name, lines);
        return;
    }
    KTools::List<KTools::String>& kept = *KTools::FemModel::GetStringListValue(values, name);
    for (const KTools::String& line : lines) kept.Append(line);
}

// Whether the first line of a block is a *DIM line, that is, the block starts a table definition.
bool StartsTableDefinition(const KTools::List<KTools::String>& lines)
{
    KTools::List<KTools::String> fields;
    KTools::FileIteratorCsv::SplitCsvText(lines[0].CStr(), fields);
    return fields.Count() > 0 && fields[0].ToUpper() == "*DIM";
}

}  // namespace

void AnsysModelReader::PassThroughBlock()
{
    Phase newPhase = phase;
    KTools::List<KTools::String> lines;
    // The current line opens the block, whether a handler asked for it or it has none (a line
    // without tokens too); at the end of the input there is no line left to keep.
    if (!input->AtEnd()) lines.Append(KTools::String(input->Current().LineText()));

    if (section == Names::kModalBcData && phase == kSolution) {
        // A modal solution is kept whole, up to the FINISH or /CLEAR that ends it: the commands
        // in it that have handlers belong to the modal run and are not read as model loads.
        if (analysisType == kAnsysModalPerturbation) lines.Insert(0, lastAntypeLine);
        for (;;) {
            input->NextLine();
            if (input->AtEnd()) break;
            if (input->NumValues() == 0) continue;
            lines.Append(KTools::String(input->Current().LineText()));
            const KTools::String keyword = input->Current()[0].ToUpper();
            // That line stays current: the main pass consumes it without running FINISH.
            if (keyword == "FINISH" || keyword == "/CLEAR") break;
        }
    } else {
        for (;;) {
            input->NextLine();
            if (input->AtEnd()) break;
            if (input->NumValues() == 0) continue;
            const KTools::String keyword = input->Current()[0].ToUpper();
            if (phase == kBeginLevel && previousPhase == kSolution && keyword == "/SOLU") {
                // A return to solution after its FINISH belongs to the kept text after the solution.
                lines.Append(KTools::String(input->Current().LineText()));
                newPhase = kSolution;
            } else if (mainTable.Contains(keyword)) {
                input->PushBackLine();
                break;
            } else {
                lines.Append(KTools::String(input->Current().LineText()));
            }
        }
    }
    if (lines.Count() == 0) return;

    EnsureLoadStep(currentLoadStep);

    // Correct the section by the processor the deck is in.
    if (section.IsEmpty() && phase == kBeginLevel && previousPhase == kBeginLevel) return;  // no place: dropped
    if (phase == kBeginLevel) {
        if (previousPhase == kPreprocessing) section = Names::kPostPrep7;
        else if (previousPhase == kSolution) section = Names::kPostSolu;
    } else if (phase == kSolution && currentLoadStep == 0) {
        section = Names::kPreBcData;  // solution lines before the first load step
    } else if (phase == kSolution && section.IsEmpty()) {
        section = Names::kBcData;
    }
    phase = newPhase;

    KTools::String key;
    if (section == Names::kTableSection && tableNames.Count() > 0) {
        key = AnsysTableKey(tableNames[-1]);
    } else {
        key = AnsysBlockKey(section, blockCounter);
        ++blockCounter;
    }

    if (section == Names::kBcData || section == Names::kModalBcData) {
        KTools::FemModel::ValueDict& values = CurrentLoadStepValues();
        KTools::FemModel::SetStringListValue(values, key, lines);
        AppendLines(values, Names::kPassThroughBlocks, {key});
        if (section == Names::kModalBcData) {
            section = Names::kPostSolu;
            MarkModalStep(lines);
        }
    } else if (section == Names::kPostSolu) {
        // Several blocks after one solution (split by a handled line such as /COM) are all kept,
        // in deck order.
        AppendLines(CurrentLoadStepValues(), Names::kPostSolu, lines);
        section = KTools::String();
    } else if (section == Names::kTableSection) {
        // A *DIM line starts the table's definition anew; a later block in the same section (the
        // definition interrupted by a handled line) continues it, so the *DIM line stays first.
        if (StartsTableDefinition(lines)) KTools::FemModel::SetStringListValue(model->modelValues, key, lines);
        else AppendLines(model->modelValues, key, lines);
    } else if (!section.IsEmpty()) {
        AppendLines(model->modelValues, section, lines);
    }
}

void AnsysModelReader::MarkModalStep(const KTools::List<KTools::String>& lines)
{
    bool modal = false;
    KTools::List<KTools::String> fields;
    for (const KTools::String& line : lines) {
        // Fields trimmed of blanks: "PERTURB, MODAL" is as modal as "PERTURB,MODAL".
        KTools::FileIteratorCsv::SplitCsvText(line.CStr(), fields);
        if (fields.Count() < 2) continue;
        const KTools::String command = fields[0].ToUpper();
        if ((std::strncmp(command.CStr(), "PERTURB", 7) == 0 && fields[1].ToUpper() == "MODAL") ||
            (command == "ANTYPE" && AnsysIntField(fields[1].CStr()) == 2)) {
            modal = true;
            break;
        }
    }
    if (!modal) return;
    if (!model->modelValues.Contains(Names::kModalAnalysis))
        KTools::FemModel::SetStringValue(model->modelValues, Names::kModalAnalysis, "yes");
    KTools::FemModel::SetStringValue(CurrentLoadStepValues(), Names::kModalStep, "yes");
}
