// Executive and case control of a written NASTRAN deck: the executive block, the title and kept
// global lines, the global selections and one SUBCASE block per load step, with the output
// requests rewritten so that the analysis code punches the displacements the system reads.
#include <algorithm>
#include <climits>
#include <string>

#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// The search is case-sensitive, so callers that match a keyword in any case pass upper-cased text.
bool Holds(const String& text, const char* part) { return text.Find(String(part)) >= 0; }

const List<String>* StringList(const FemModel::ValueDictPtr& values, const char* name)
{
    // A pair or tie of another code keeps its card under the same name as one text (an ABAQUS
    // *CONTACT PAIR line): it is no NASTRAN card.
    const auto* stored = values ? values->Lookup(name) : nullptr;
    // The cast gives null for a value kept under the name in another type, so callers see it the
    // same way as a missing name. The pointer returned leads into the dictionary's own value and
    // holds only as long as that value does.
    const auto* list = stored != nullptr ? dynamic_cast<const FemModel::ValueStringList*>(stored->get()) : nullptr;
    return list != nullptr ? &list->value : nullptr;
}

// The first element of a string-list value, as an integer; 0 when there is none.
int FirstListId(const FemModel::ValueDictPtr& values, const char* name)
{
    const List<String>* list = StringList(values, name);
    if (list == nullptr || list->Count() == 0) return 0;
    // Text that does not start with a number also gives 0, which the selection loops of
    // WriteCaseControl pass over as no set.
    return std::atoi((*list)[0].CStr());
}

// The id one above the largest of the list; the largest itself at the top of the int range
// rather than a wrapped id.
int AboveLargest(const List<int>& ids)
{
    // The list must not be empty, as its first id is read unchecked; the callers ask for a
    // combined id only with two or more members. Ids 3 and 7 give 8.
    int largest = ids[0];
    for (const int id : ids) largest = std::max(largest, id);
    return largest < INT_MAX ? largest + 1 : largest;
}

// The name of the temperature command of a step: its own kind, else TEMP(LOAD).
String TemperatureCommand(const FemModel::LoadStep& step)
{
    String name("TEMP(LOAD)");
    if (step.values && step.values->Contains("temperature_type"))
        FemModel::GetStringValue(*step.values, name, "temperature_type");
    return name;
}

}  // namespace

void NastranModelWriter::WriteExecutive()
{
    // Executive lines kept with the model are written back in their order; without them a fixed
    // SOL 101 block is written.
    if (const List<String>* lines = model.modelValues.Contains("sol_cend")
                                        ? FemModel::GetStringListValue(model.modelValues, "sol_cend")
                                        : nullptr) {
        out << "$ Linear Static Step\n";
        for (const String& line : *lines) {
            const String upper = line.ToUpper();
            // The copy stops at the kept CEND because one is written below for both branches; a
            // second would end up inside the case control.
            if (upper == "CEND") break;
            // Kept GEOMCHECK lines are dropped when the checks are switched off, so that they do
            // not stand beside the GEOMCHECK NONE written after the loop.
            if (options.geomcheck_off && upper.Substring(0, 9) == "GEOMCHECK") continue;
            out << line.CStr() << "\n";
        }
        if (options.geomcheck_off) out << "GEOMCHECK NONE\n";
    } else {
        out << "$ Linear Static Analysis, Database\n"
            << "SOL 101\n"
            << "$ Direct Text Input for Executive Control\n"
            << "$GEOMCHECK TET_AR = 100000., MSGLIMIT = 100, MSGTYPE = INFORM\n";
    }
    out << "CEND\n";
    out << "$ Model title\n";
    String title;
    if (model.modelValues.Contains(Names::kTitle))
        out << "TITLE = " << FemModel::GetStringValue(model.modelValues, title, Names::kTitle).CStr() << "\n";
    else
        out << "TITLE = model from KELVANE\n";
    WritePassThrough("NAS_TITLE", 0);
    WritePassThrough("DMIG", 0);
}

// Edits the lines in place and touches only those with "DISPLACEMENT(". With no output set chosen,
// "DISPLACEMENT(SORT1,REAL) = 5" becomes "DISPLACEMENT(SORT1,REAL,PUNCH) = ALL".
void NastranModelWriter::RewriteOutputRequests(List<String>& lines)
{
    // Set by a punched request that already names ALL; from then on right-hand sides stay as they
    // are, unless an output set replaces them.
    bool allSeen = false;
    for (String& line : lines) {
        const String upper = line.ToUpper();
        if (!Holds(upper, "DISPLACEMENT(")) continue;
        if (Holds(upper, "PUNCH")) {
            // This is a member, so it outlasts the call, and requests after the punched one keep
            // their parentheses unchanged.
            punchPresent = true;
            if (Holds(upper, "ALL")) allSeen = true;
        }
        if (!punchPresent) {
            const int paren = line.Find(')');
            if (paren >= 0) line = line.Substring(0, paren) + ",PUNCH" + line.Substring(paren, line.Length());
        }
        // Looked up only after PUNCH went in, since the insertion moves the equals sign to the
        // right.
        const int equals = line.Find('=');
        if (equals < 0) continue;
        // A chosen output set takes precedence over ALL, but only once it has a positive id to
        // name.
        if (options.output_nset != 0 && dispOutputSetId > 0)
            line = line.Substring(0, equals + 1) + " " + String(dispOutputSetId);
        else if (!allSeen)
            line = line.Substring(0, equals + 1) + " ALL";
    }
}

// Collects the contact, glue and cyclic set ids first, because the global part must name either
// the single set or the id combining several. The ids and member lists stay in the writer's
// fields. The id lists are appended to and not cleared here.
void NastranModelWriter::WriteCaseControl()
{
    // Only the connections the bulk data will hold are selected: a selection of a set the deck
    // lacks stops the analysis code.
    const bool coupled = couplingMode == 1 && writeMode == 1;
    // Contact sets: the coupling's and the crack faces', the model's pairs, the extra ones.
    int lastOptionContact = -1;
    // Each source remembers its last id apart from the others. These matter only when a single set
    // was collected; with more, the combined id comes first in the selection below.
    int lastPairContact = -1;
    int lastExtraContact = -1;
    if (coupled && options.connection_type == 2 && CouplingContactWritten()) {
        contactSetIds.Append(options.locglob_contact.contact_set_id);
        lastOptionContact = options.locglob_contact.contact_set_id;
    }
    if (CrackFaceContactWritten(false)) {
        contactSetIds.Append(options.crack_contact.contact_set_id);
        lastOptionContact = options.crack_contact.contact_set_id;
    }
    for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) {
        if (!PairWritten(it.Value(), false)) continue;
        lastPairContact = FirstListId(it.Value().values, "contact_data");
        contactSetIds.Append(lastPairContact);
    }
    int lastExtraGlue = -1;
    if (coupled && ExtraConnectionsWritten()) {
        // The kinds are listed in one sequence, but each kind has its own options list, hence two
        // counters. Paired, constraint, paired takes contact option 0, constraint option 0, then
        // contact option 1.
        int contacts = 0;
        int constraints = 0;
        for (const auto kind : options.contact_kinds) {
            if (kind == AnalysisOptions::kContactPaired && contacts < options.contact_options.Count()) {
                lastExtraContact = options.contact_options[contacts++].contact_set_id;
                contactSetIds.Append(lastExtraContact);
            } else if (kind == AnalysisOptions::kConstraint && constraints < options.constraint_options.Count()) {
                lastExtraGlue = options.constraint_options[constraints++].set_id;
            }
        }
    }
    // BCSET names one set, so several need a combining id above all of them: sets 3 and 5 give 6.
    if (contactSetIds.Count() > 1) {
        bctaddId = AboveLargest(contactSetIds);
        bctaddMembers = contactSetIds;
    }
    // Glue sets.
    int lastTieGlue = -1;
    const bool couplingGlue = coupled && options.connection_type == 1 && CouplingContactWritten();
    if (couplingGlue) glueSetIds.Append(options.locglob_constraint_bgset_id);
    for (auto it = model.ties.Begin(); it.Valid(); it.Next()) {
        // The list test comes first, so a tie without NASTRAN "tie_data" is passed over and adds
        // no id 0.
        if (StringList(it.Value().values, "tie_data") == nullptr || !TieWritten(it.Value(), "tie_data", false)) continue;
        lastTieGlue = FirstListId(it.Value().values, "tie_data");
        glueSetIds.Append(lastTieGlue);
    }
    // The extra glue sets were only noted above; they are appended here so that they follow the
    // coupling's and the ties' ids.
    if (lastExtraGlue != -1) {
        int constraints = 0;
        for (const auto kind : options.contact_kinds)
            if (kind == AnalysisOptions::kConstraint && constraints < options.constraint_options.Count())
                glueSetIds.Append(options.constraint_options[constraints++].set_id);
    }
    if (glueSetIds.Count() > 1) {
        bgaddId = AboveLargest(glueSetIds);
        bgaddMembers = glueSetIds;
    }
    for (auto it = model.ties.Begin(); it.Valid(); it.Next())
        if (StringList(it.Value().values, "cyclic_symmetry") != nullptr && TieWritten(it.Value(), "cyclic_symmetry", false))
            cyclicSetIds.Append(FirstListId(it.Value().values, "cyclic_symmetry"));

    // Global part.
    if (model.loadSteps.Count() > 0) {
        // Step 0 holds the global selections. Written ahead of the first SUBCASE, they apply to
        // each subcase that does not override them.
        const FemModel::LoadStep& base = model.loadSteps[0];
        if (const List<String>* kept = StringList(base.values, "SUBCASE")) {
            // A copy is rewritten, so the model keeps its lines as they were read.
            List<String> lines = *kept;
            RewriteOutputRequests(lines);
            for (const String& line : lines) out << line.CStr() << "\n";
        }
        if (base.spcSetId > 0) out << "  SPC = " << base.spcSetId << "\n";
        if (base.values && base.values->Contains("nastran_mpc_id"))
            out << "  MPC = " << FemModel::GetIntValue(*base.values, "nastran_mpc_id") << "\n";
        // When the step has a combination, WriteLoadCombinations writes the LOAD card under this
        // same id; SPCADD and DLOAD match their selections likewise.
        if (base.loadSetId > 0) out << "  LOAD = " << base.loadSetId << "\n";
        if (base.dloadSetId > 0) out << "  DLOAD = " << base.dloadSetId << "\n";
        if (base.initTempSetId > 0) {
            const bool initial = base.values && base.values->Contains("initial_temperature_id");
            const int initialId = initial ? FemModel::GetIntValue(*base.values, "initial_temperature_id") : 0;
            // Two different ids need two commands: initial id 4 with step set 9 gives TEMP(INIT) =
            // 4 and TEMP(LOAD) = 9, unless the step names another command. Otherwise the one set
            // is the initial temperature.
            if (initial && initialId != base.initTempSetId) {
                out << "  TEMP(INIT) = " << initialId << "\n";
                out << "  " << TemperatureCommand(base).CStr() << " = " << base.initTempSetId << "\n";
            } else {
                out << "  TEMP(INIT) = " << base.initTempSetId << "\n";
            }
        }
    }
    // The first positive id wins and the loop stops, so at most one BGSET is written; the combined
    // id leads because it covers the others.
    for (const int id : {bgaddId, couplingGlue ? options.locglob_constraint_bgset_id : -1,
                         lastTieGlue, lastExtraGlue}) {
        if (id <= 0) continue;
        out << "  BGSET = " << id << "\n";
        break;
    }
    for (const int id : {bctaddId, lastOptionContact, lastPairContact, lastExtraContact}) {
        if (id <= 0) continue;
        out << "  BCSET = " << id << "\n";
        break;
    }
    if (cyclicSetIds.Count() == 1) {
        out << "  CYCSET = " << cyclicSetIds[0] << "\n";
    } else if (cyclicSetIds.Count() > 1) {
        // A single cyclic set is named directly; only several need a combining id.
        cycaddId = AboveLargest(cyclicSetIds);
        cycaddMembers = cyclicSetIds;
        out << "  CYCSET = " << cycaddId << "\n";
    }

    // Subcases, renumbered in load-step order.
    for (int i = 1; i < model.loadSteps.Count(); ++i) {
        const FemModel::LoadStep& step = model.loadSteps[i];
        out << "SUBCASE " << i << "\n";
        if (step.values && step.values->Contains("nastran_subcase_id")) {
            const int original = FemModel::GetIntValue(*step.values, "nastran_subcase_id");
            // The old number survives only as a comment line, and only when it is lower than the
            // new one: 2 renumbered to 3 is noted, 5 renumbered to 3 is not.
            if (original < i) out << "$Original Subcase id: " << original << "\n";
        }
        const bool conditions = step.conditionIds.Count() > 0;
        if (step.spcSetId > 0) {
            out << "  SPC = " << step.spcSetId << "\n";
        } else if (!step.caseControl && conditions) {
            // Set 1 is the id the load and constraint cards get when their condition carries no
            // "nas_sid", so this selects those cards.
            out << "  $fix as needed\n  SPC = 1\n";
        }
        if (step.values && step.values->Contains("nastran_mpc_id"))
            out << "  MPC = " << FemModel::GetIntValue(*step.values, "nastran_mpc_id") << "\n";
        if (step.loadSetId > 0) {
            out << "  LOAD = " << step.loadSetId << "\n";
        } else if (!step.caseControl && conditions) {
            // Same default as for SPC: conditions without "nas_sid" are written under set 1.
            out << "  $fix as needed\n  LOAD = 1\n";
        }
        if (step.dloadSetId > 0) out << "  DLOAD = " << step.dloadSetId << "\n";
        // Unlike the global part, a subcase writes no TEMP(INIT) from "initial_temperature_id";
        // its set goes out under the step's own temperature command.
        if (step.initTempSetId > 0)
            out << "  " << TemperatureCommand(step).CStr() << " = " << step.initTempSetId << "\n";
        if (options.contour_integral) out << "  JINTEG = ALL \n";
        WritePassThrough("SUBCASE", i);
        // The crack surface set must have its id before this method runs, or the request is left
        // out.
        if (options.crack_face_contact && crackSurfSetId > 0)
            out << "BCRESULTS(SORT1,REAL,PUNCH)=" << crackSurfSetId << "\n";
        out << "$End Subcase " << i << "\n";
    }
}
