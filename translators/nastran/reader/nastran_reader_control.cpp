// Executive and case control of a NASTRAN deck: the executive lines kept verbatim, the title,
// subcases as load steps, case-control sets, the modal markers from METHOD, EIGR/EIGRL, DLOAD and
// RLOAD1/RLOAD2, and the lines kept for BEGIN BULK or the matrix selections.
#include <string>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::Pair;
using KTools::String;

namespace {

bool HasPair(const List<Pair<int, double>>& list, int id)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].first == id) return true;
    return false;
}

// A token that reads whole as an integer (a sign allowed).
bool IsInteger(const String& token)
{
    const char* c = token.CStr();
    if (*c == '+' || *c == '-') ++c;
    if (*c == '\0') return false;
    for (; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

void SetYes(FemModel::ValueDict& values, const char* name) { FemModel::SetStringValue(values, name, "yes"); }

}  // namespace

String NastranModelReader::CaseControlSection() const { return currentLoadStep != 0 ? "SUBCASE" : "NAS_TITLE"; }

void NastranModelReader::ReadSol()
{
    NastranFileIterator* card = &stack->Top();
    const List<String>& fields = card->ReadFields(-1);
    if (fields.Count() > 0 && ParseNastranInt(fields[0]) == 103 && !model.modelValues.Contains(Names::kModalAnalysis))
        SetYes(model.modelValues, Names::kModalAnalysis);
    if (!model.modelValues.Contains("sol_cend")) FemModel::SetStringListValue(model.modelValues, "sol_cend", List<String>());
    for (;;) {
        // Looked up afresh each time: an INCLUDE met while advancing may replace the top file.
        FemModel::GetStringListValue(model.modelValues, "sol_cend")->Append(card->Line());
        if (card->Keyword() == "CEND") break;
        stack->NextCard();
        if (stack->Finished()) return;
        card = &stack->Top();
        // A blank line ends the executive block early: what follows is read as cards.
        if (card->NumValues() == 0) return;
    }
    sectionName = "NAS_TITLE";
}

void NastranModelReader::ReadTitle()
{
    NastranFileIterator& card = stack->Top();
    const List<String>& fields = card.ReadFields(-1);
    String title;
    if (card.Keyword() == "TITLE" && fields.Count() >= 2) {
        for (int i = 1; i < fields.Count(); ++i) {
            if (fields[i].IsEmpty()) continue;
            if (!title.IsEmpty()) title += " ";
            title += fields[i];
        }
    }
    FemModel::SetStringValue(model.modelValues, Names::kTitle, title);
    sectionName = "NAS_TITLE";
}

void NastranModelReader::ReadSubcase()
{
    inBulkData = false;
    const List<String>& fields = stack->Top().ReadFields(-1);
    const int id = fields.Count() > 0 ? ParseNastranInt(fields[0]) : 0;
    FemModel::ValueDict& values = model.AddLoadStep()->values.Ensure();
    if (id > 0) FemModel::SetIntValue(values, "nastran_subcase_id", id);
    currentLoadStep = model.loadSteps.Count() - 1;
    sectionName = "SUBCASE";
}

bool NastranModelReader::ExpandRange(int first, int last, List<int>& ids)
{
    // A range of a few million ids is a typing error, not a set: holding it would take the
    // memory of the machine.
    constexpr long long kLongestRange = 1000000;
    if (static_cast<long long>(last) - first >= kLongestRange) {
        WarnAtCard("id range too long, its ids are ignored:", String(first) + " THRU " + String(last));
        return false;
    }
    for (long long id = first; id <= last; ++id) ids.Append(static_cast<int>(id));
    return true;
}

void NastranModelReader::ReadCaseControlSet()
{
    NastranFileIterator& card = stack->Top();
    const String comment = card.LastComment();
    const List<String> tokens = card.ReadCommandFields();
    String name;
    List<int> ids;
    if (card.Keyword() == "SET" && tokens.Count() >= 2 && tokens[1] == "=") {
        name = String::Format("set_%d", ParseNastranInt(tokens[0]));
        for (int i = 2; i < tokens.Count();) {
            if (i + 1 < tokens.Count() && tokens[i + 1].ToUpper() == "THRU") {
                // A THRU ending the line adds its first id alone: nothing past the line is read.
                const int first = ParseNastranInt(tokens[i]);
                if (i + 2 < tokens.Count())
                    ExpandRange(first, ParseNastranInt(tokens[i + 2]), ids);
                else
                    ids.Append(first);
                i += 3;
            } else {
                // ALL, EXCEPT and the like name no id.
                if (IsInteger(tokens[i])) ids.Append(ParseNastranInt(tokens[i]));
                ++i;
            }
        }
    }
    const int label = comment.Find(String("Name:"));
    if (label >= 0) {
        String text = comment.Substring(label + 5, comment.Length());
        const int colon = text.Find(String(":"));
        text = colon >= 0 ? text.Substring(0, colon) : text.Substring(0, text.Length() > 0 ? text.Length() - 1 : 0);
        name = name + "_" + text;
    }
    if (comment.Find(String("nodes")) > 0) {
        model.GetOrAddNodeSet(name)->AddIds(ids, false);
    } else if (comment.Find(String("elements")) >= 0) {
        model.GetOrAddElemSet(name)->AddIds(ids, false);
    } else {
        model.GetOrAddElemSet(name);
    }
}

void NastranModelReader::KeepParameterCard()
{
    if (inBulkData) {
        sectionName = "BEGINBULK";
        keepCard = 1;
        return;
    }
    // NASTRAN takes PARAM only in bulk data: the card goes behind BEGIN BULK, but the
    // case-control lines after it stay where they stood (moved along, NASTRAN refuses them).
    // Its indent goes too: in bulk data a line that begins with blanks is no card of its own.
    // A line ended by a comma continues on the next one: every line of the card goes along.
    NastranFileIterator& card = stack->Top();
    card.SkipCard();
    const List<String>& cardLines = card.CardLines();
    const std::string first(cardLines[0].CStr());
    const std::size_t start = first.find_first_not_of(" \t");
    List<String> lines;
    lines.Append(String(start == std::string::npos ? "" : first.substr(start).c_str()));
    for (int i = 1; i < cardLines.Count(); ++i) lines.Append(cardLines[i]);
    if (model.modelValues.Contains("BEGINBULK"))
        FemModel::GetStringListValue(model.modelValues, "BEGINBULK")->AppendList(lines);
    else
        FemModel::SetStringListValue(model.modelValues, "BEGINBULK", lines);
    sectionName = CaseControlSection();
}

void NastranModelReader::KeepMatrixSelection()
{
    sectionName = "DMIG";
    keepCard = 1;
}

void NastranModelReader::KeepNonlinearControl()
{
    sectionName = inBulkData ? "BEGINBULK" : "SUBCASE";
    keepCard = 1;
}

void NastranModelReader::ReadMethod()
{
    NastranFileIterator& card = stack->Top();
    const String raw = card.Line();
    const List<String>& fields = card.ReadFields(-1);
    if (fields.Count() >= 2 && fields[0] == "=") {
        const int id = ParseNastranInt(fields[1]);
        if (eigenMethodIds.Contains(id)) SetYes(CurrentStep().values.Ensure(), Names::kModalStep);
    }
    sectionName = "SUBCASE";
    KeepCaseControlLine(raw);
}

void NastranModelReader::KeepCaseControlLine(const String& line)
{
    if (sectionName.IsEmpty()) return;
    FemModel::ValueDict* target = &model.modelValues;
    if (sectionName == "SUBCASE") {
        if (currentLoadStep >= model.loadSteps.Count()) return;
        target = &model.loadSteps[currentLoadStep].values.Ensure();
    }
    if (target->Contains(sectionName)) {
        FemModel::GetStringListValue(*target, sectionName)->Append(line);
    } else {
        List<String> lines;
        lines.Append(line);
        FemModel::SetStringListValue(*target, sectionName, lines);
    }
}

void NastranModelReader::NoteEigenMethod()
{
    eigenCards = true;
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (fields.Count() > 1) eigenMethodIds.Insert(ParseNastranInt(fields[0]), 0);
}

void NastranModelReader::PrescanDynamicLoad()
{
    inBulkData = true;
    ReadDynamicLoad();
    inBulkData = false;
}

void NastranModelReader::ReadDynamicLoad()
{
    NastranFileIterator& card = stack->Top();
    const List<String> fields = card.ReadFields(-1);
    if (!inBulkData) {
        if (fields.Count() >= 2 && fields[0] == "=") {
            FemModel::LoadStep& step = CurrentStep();
            step.dloadSetId = ParseNastranInt(fields[1]);
            step.caseControl = true;
            if (frequencyLoads) SetYes(model.modelValues, Names::kModalAnalysis);
            step.values.Ensure();
        }
        // The selection is not kept: the writer makes it again from the step.
        sectionName = CaseControlSection();
        return;
    }
    if (fields.Count() > 1 && fields[0] == "=") return;   // a case-control line met by the pre-scan
    if (fields.Count() < 2) {
        WarnAtCard("card without its scale ignored:", card.Keyword());
        return;
    }
    const int sid = ParseNastranInt(fields[0]);
    const double scale = ParseNastranFiniteReal(fields[1]);
    List<Pair<int, double>> members;
    for (int i = 2; i < fields.Count(); i += 2) {
        if (fields[i].IsEmpty() || i + 1 >= fields.Count()) break;
        const int member = ParseNastranInt(fields[i + 1]);
        if (member > 0) members.Append(Pair<int, double>{member, ParseNastranFiniteReal(fields[i])});
    }
    bool frequencyMember = false;
    for (int i = 0; i < members.Count() && !frequencyMember; ++i)
        frequencyMember = frequencyLoadIds.Contains(members[i].first);
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        FemModel::LoadStep& step = model.loadSteps[s];
        if (step.dloadSetId != sid) continue;
        step.dloadScale = scale;
        for (int i = 0; i < members.Count(); ++i)
            if (!HasPair(step.dloadCombination, members[i].first)) step.AddDloadCombination(members[i]);
        if (frequencyMember) SetYes(step.values.Ensure(), Names::kModalStep);
    }
    pendingDloads.Remove(sid);
    pendingDloads.Insert(sid, members);
    sectionName = "BULKDATA";
}
