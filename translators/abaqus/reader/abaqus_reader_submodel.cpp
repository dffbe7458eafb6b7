// *SUBMODEL and the SUBMODEL forms of *BOUNDARY and *DSLOAD, *INITIAL CONDITIONS, *MODEL CHANGE
// and *PRE-TENSION SECTION: the statements of submodel, staged and bolted analyses that a cracked
// model must carry back to the analysis code.
#include <cctype>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = KTools::FemModel::BoundCond;

namespace {

// Only the first character decides, so "12" and "12A" both count as numbers while "-5" does not.
// The cast matters because isdigit is undefined for negative char values, which bytes above 127
// can be.
bool StartsWithDigit(const String& text) { return std::isdigit(static_cast<unsigned char>(text.CharAt(0))) != 0; }

// The end of the deck is tested first, so the current line is not looked at once there is none. A
// line starting with '*', keyword or comment alike, ends a data block, and so does a line without
// values.
bool IsDataLine(AbaqusFileStack& files)
{
    return !files.AtEnd() && files.NumValues() > 0 && files.Current().LineText()[0] != '*';
}

FemModel::LoadStep& CurrentStep(AbaqusModelReader& reader)
{
    return reader.CurrentLoadStep();
}

// conditionIds and conditionScales run in parallel, entry by entry, so both must grow together. A
// scale of 1.0 applies the condition at its full value.
void AttachToStep(FemModel::LoadStep& step, const BoundCond& bc)
{
    step.conditionIds.Append(bc.id);
    step.conditionScales.Append(1.0);
}

// OP (upper-cased), STEP and INC of a submodel load, each only when given.
void SetSubmodelValues(BoundCond& bc, const Dict<String, String>& values)
{
    // An absent parameter leaves no key at all, so code reading the dictionary can tell "not
    // given" from a given 0.
    FemModel::ValueDict& dict = bc.values.Ensure();
    if (HasParam(values, "OP")) FemModel::SetStringValue(dict, "OP", ParamValue(values, "OP").ToUpper());
    if (HasParam(values, "STEP")) FemModel::SetIntValue(dict, "STEP", KTools::AtoiC(ParamValue(values, "STEP").CStr()));
    if (HasParam(values, "INC")) FemModel::SetIntValue(dict, "INC", KTools::AtoiC(ParamValue(values, "INC").CStr()));
}

// Indexed by degree of freedom minus one: dof 1 gives kX at index 0, dof 6 gives kRZ at index 5.
// Callers check the range 1 to 6 first.
constexpr unsigned kDofBits[6] = {BoundCond::kX, BoundCond::kY, BoundCond::kZ,
                                  BoundCond::kRX, BoundCond::kRY, BoundCond::kRZ};

// Step 0 holds the base state, ahead of the steps the deck defines. It must already exist when an
// initial condition is read, because the index is not checked here.
FemModel::ValueDict& BaseValues(AbaqusModelReader& reader) { return reader.current->loadSteps[0].values.Ensure(); }

}  // namespace

// ----- *SUBMODEL -----

void ReadSubmodel(AbaqusModelReader& reader)
{
    // Works in two passes: the data lines are first collected as names, then each name is looked
    // up and its set or surface is tagged with the keyword line. No load is created here; the
    // drives come from the SUBMODEL forms of *BOUNDARY and *DSLOAD.
    AbaqusFileStack& files = reader.files;
    // Copied now because the reader moves on to the data lines below, and the original text is
    // what gets stored on the sets.
    const String keywordLine = files.Line();
    DeclareParams(reader.params, {{"TYPE", 1},
                                  {"EXTERIOR TOLERANCE", 1},
                                  {"ABSOLUTE EXTERIOR TOLERANCE", 1},
                                  {"GLOBAL ELSET", 0},
                                  {"INTERSECTION ONLY", 1}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *SUBMODEL, ignoring parameter: %s", reader.params.ignoredText.CStr());
    String type = ParamValue(values, "TYPE").ToUpper();
    if (type.IsEmpty()) {
        AbaqusModelReader::Warn("*SUBMODEL type not specified; assuming NODE type");
        type = "NODE";
    }
    // Only the leading letters are compared, so a longer word starting with NODE or SURFACE is
    // accepted too.
    const bool nodes = type.Substring(0, 4) == "NODE";
    if (!nodes && !(type.Substring(0, 7) == "SURFACE")) {
        AbaqusModelReader::Warn("*SUBMODEL type %s not supported", type.CStr());
        return;
    }
    List<String> names;
    for (files.NextLine(); IsDataLine(files); files.NextLine()) {
        // A number ends the collection, but names gathered before it are still tagged. The extra
        // step forward uses up the numeric line, so the push-back after the loop returns the line
        // behind it.
        if (StartsWithDigit(files[0])) {
            AbaqusModelReader::Warn(nodes ? "Only support NSETS for *SUBMODEL" : "Only support named surfaces for *SUBMODEL");
            files.NextLine();
            break;
        }
        // A line may carry several names, and a trailing comma leaves an empty value that must not
        // become a name: "A, B," gives A and B.
        for (int i = 0; i < files.NumValues(); ++i)
            if (!files[i].IsEmpty()) names.Append(ToModelName(files[i]));
    }
    // The loop stops on a line it has not used, usually the next keyword. Pushing it back lets the
    // main loop read it; without this that keyword would be lost.
    files.PushBackLine();
    FemModel& model = *reader.current;
    // Each name is taken as a copy, since the lookup call works on the variable that the model is
    // then searched with.
    for (String name : names) {
        if (nodes) {
            FindNodeSetByName(reader, name);
            if (FemModel::IdSet* set = model.FindNodeSet(name))
                FemModel::SetStringValue(set->values.Ensure(), "submodel_data", keywordLine);
        } else {
            FindSurfaceByName(reader, name);
            // Surfaces are stored by id, so the name leads to an id and the id to the surface.
            // Either step can come back empty, and then nothing is tagged.
            const int* id = model.surfaceNames.Lookup(name);
            FemModel::Surface* surface = id != nullptr ? model.FindSurface(*id) : nullptr;
            if (surface != nullptr) FemModel::SetStringValue(surface->values.Ensure(), "submodel_data", keywordLine);
        }
    }
}

// The caller must already stand on the first data line: the loop tests the current line before it
// advances. ReadSubmodelBoundary differs, as it makes that first step itself.
void ReadSubmodelDsload(AbaqusModelReader& reader, const Dict<String, String>& values)
{
    AbaqusFileStack& files = reader.files;
    FemModel& model = *reader.current;
    while (IsDataLine(files)) {
        if (StartsWithDigit(files[0])) {
            AbaqusModelReader::Warn("Only supporting surfaces with DSLOAD,Submodel");
            files.NextLine();
            break;
        }
        String name = ToModelName(files[0]);
        FindSurfaceByName(reader, name);
        if (const int* id = model.surfaceNames.Lookup(name)) {
            // Each line gives one condition on the surface's id. Just the name is taken from the
            // line; the rest of the drive comes from the keyword's OP, STEP and INC.
            BoundCond* bc = model.AddBoundCond(BoundCond::kSubmodPress, BoundCond::kTargetSurface, *id);
            SetSubmodelValues(*bc, values);
            AttachToStep(CurrentStep(reader), *bc);
        } else {
            // A drive dropped would leave the surface unloaded without a word, as a plain
            // *DSLOAD there would.
            files.Fail(String::Format("*DSLOAD, SUBMODEL surface %s used, but does not exist yet; check case/spelling; "
                                      "its driven load cannot be carried",
                                      name.CStr()));
        }
        files.NextLine();
    }
    files.PushBackLine();
}

// Called while the reader is still on the keyword line. Each data line names a node set and its
// degrees of freedom, and becomes one kSubmodDisp condition in the current step. No displacement
// value is read, since the global model supplies it.
void ReadSubmodelBoundary(AbaqusModelReader& reader, const Dict<String, String>& values)
{
    AbaqusFileStack& files = reader.files;
    FemModel& model = *reader.current;
    List<int> dofs;
    for (files.NextLine(); IsDataLine(files); files.NextLine()) {
        if (StartsWithDigit(files[0])) {
            AbaqusModelReader::Warn("Only support NSETS for *BOUNDARY submodel bcs");
            files.NextLine();
            break;
        }
        String name = ToModelName(files[0]);
        FindNodeSetByName(reader, name);
        const FemModel::IdSet* set = model.FindNodeSet(name);
        // The loop header still advances to the next line here, so a set that is not found adds no
        // condition and the block goes on.
        if (set == nullptr) continue;
        reader.ReadBoundaryDofs(dofs);
        // The degrees of freedom are folded into one bit mask: 1, 2 and 6 give kX | kY | kRZ.
        // Numbers outside 1 to 6, such as 11, have no bit and are left out, which also keeps the
        // index into kDofBits in range.
        unsigned mask = 0;
        for (int dof : dofs)
            if (dof >= 1 && dof <= 6) mask |= kDofBits[dof - 1];
        BoundCond* bc = model.AddBoundCond(BoundCond::kSubmodDisp, BoundCond::kTargetNodeSet, set->id, mask);
        FemModel::SetStringValue(bc->values.Ensure(), "SUBMODEL", "yes");
        SetSubmodelValues(*bc, values);
        AttachToStep(CurrentStep(reader), *bc);
    }
    files.PushBackLine();
}

// ----- *INITIAL CONDITIONS -----

void ReadInitialConditions(AbaqusModelReader& reader)
{
    // Each handled TYPE has its own branch that returns, and what it keeps goes to step 0. A type
    // that falls through all branches is kept as text by the request at the end.
    AbaqusFileStack& files = reader.files;
    const String keywordLine = files.Line();
    DeclareParams(reader.params, {{"TYPE", 1}, {"FILE", 0}, {"USER", 1}, {"STEP", 0}, {"INC", 0}, {"VARIABLE", 0},
                                  {"INTERPOLATE", 1}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *INITIAL CONDITIONS, ignoring parameter: %s", reader.params.ignoredText.CStr());
    const String type = ParamValue(values, "TYPE").ToUpper();
    FemModel& model = *reader.current;

    if (type == "TEMPERATURE") {
        // With FILE the temperatures live in a results file, so the keyword line is all there is
        // to keep and no data line is read.
        if (!ParamValue(values, "FILE").IsEmpty()) {
            FemModel::SetStringValue(BaseValues(reader), "initial_conditions_temperature_file", keywordLine);
            return;
        }
        // Lines on single nodes make one value table of the base state; a set line one
        // condition on its set. Later lines win at a node, as the analysis takes them.
        Dict<int, double> nodes;
        // The first value is tried as a node number, then as a node of an instance, then as a set
        // name. "5, 20." puts 20 in the table at node 5.
        for (files.NextLine(); IsDataLine(files); files.NextLine()) {
            const String first = files[0];
            const double value = DeckNumbers::FiniteReal(files[1]);
            if (StartsWithDigit(first)) {
                nodes.Insert(KTools::AtoiC(first.CStr()), value);
                continue;
            }
            // A result of -1 means the text is no instance node. The raw text is tested, before
            // ToModelName is applied for the set lookup.
            int node = ResolveInstanceNodeRef(reader, first);
            if (node != -1) {
                nodes.Insert(node, value);
                continue;
            }
            String name = ToModelName(first);
            FindNodeSetByName(reader, name);
            // The code below reads set->id without another test, so it depends on Fail not
            // returning when the set is missing.
            const FemModel::IdSet* set = model.FindNodeSet(name);
            // A temperature skipped would leave its nodes at another one without a word.
            if (set == nullptr)
                files.Fail(String::Format("*INITIAL CONDITIONS, TYPE=TEMPERATURE node set %s not defined; check "
                                          "case/spelling; its temperature cannot be carried",
                                          name.CStr()));
            // The set as the deck names it, also one of (nearly) every node: the mapping onto a
            // remeshed model carries its nodes' values by place.
            BoundCond* bc = model.AddBoundCond(BoundCond::kTemp, BoundCond::kTargetNodeSet, set->id);
            bc->value[0] = value;
            AttachToStep(model.loadSteps[0], *bc);
            // Only set lines reach this point; temperatures given on single nodes leave both base
            // values untouched.
            FemModel::SetFloatValue(BaseValues(reader), "initial_conditions_temperature_value", value);
            FemModel::SetFloatValue(BaseValues(reader), Names::kRefTemp, value);
        }
        files.PushBackLine();
        // All single-node values share one table, kept on the set of all nodes, and one condition
        // that points to it. Without such lines neither is created.
        if (nodes.Count() > 0) {
            FemModel::IdSet* all = model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
            all->valueTables.Append(nodes);
            BoundCond* bc = model.AddBoundCond(BoundCond::kTempTable, BoundCond::kTargetNodeSet, all->id);
            bc->hasTable = 1;
            // The index is that of the table just appended, so the append has to come first: with
            // two tables already there, the new one is index 2.
            bc->tableIndex = all->valueTables.Count() - 1;
            AttachToStep(model.loadSteps[0], *bc);
        }
        return;
    }
    if (type == "STRESS") {
        FemModel::SetStringValue(BaseValues(reader), "initial_conditions_stress", keywordLine);
        if (HasParam(values, "USER")) return;
        if (HasParam(values, "FILE")) {
            AbaqusModelReader::Warn("%s will not map to remeshed model", keywordLine.CStr());
            return;
        }
        List<String> lines;
        // Whole lines are kept, not split values, so the text can be written back under its
        // keyword line as it was read.
        for (files.NextLine(); IsDataLine(files); files.NextLine()) lines.Append(files.Line());
        files.PushBackLine();
        FemModel::SetStringListValue(BaseValues(reader), "initial_stress_data", lines);
        AbaqusModelReader::Warn("%s will not map to remeshed elements", keywordLine.CStr());
        return;
    }
    // A FIELD without VARIABLE does not enter here; it ends in the fallback below and passes
    // through as text.
    if (type == "FIELD" && HasParam(values, "VARIABLE")) {
        FemModel::SetStringValue(BaseValues(reader), "initial_conditions_field", keywordLine);
        // The values of the field belong to the keyword line: without them the line written back
        // would give the analysis another field.
        List<String> lines;
        for (files.NextLine(); IsDataLine(files); files.NextLine()) lines.Append(files.Line());
        files.PushBackLine();
        if (lines.Count() > 0) FemModel::SetStringListValue(BaseValues(reader), "initial_field_data", lines);
        return;
    }
    // A single data line is used, read as set, direction, velocity: "SETA, 3, 12.5" gives
    // direction 3 and value 12.5.
    if (type == "VELOCITY") {
        files.NextLine();
        if (!IsDataLine(files)) {
            files.PushBackLine();
            return;
        }
        if (StartsWithDigit(files[0])) return;
        String name = ToModelName(files[0]);
        FindNodeSetByName(reader, name);
        const int dof = KTools::AtoiC(files[1].CStr());
        const double velocity = DeckNumbers::FiniteReal(files[2]);
        FemModel::IdSet* set = model.FindNodeSet(name);
        if (set == nullptr) {
            AbaqusModelReader::Warn("Initial conditions not set");
            return;
        }
        BoundCond* bc = model.AddBoundCond(34, BoundCond::kTargetNodeSet, set->id);
        AttachToStep(model.loadSteps[0], *bc);
        // The condition carries only its target set. Direction and velocity are held in the base
        // values, next to the set's name.
        FemModel::ValueDict& base = BaseValues(reader);
        FemModel::SetStringValue(base, "initial_conditions_velocity_nset", set->name);
        FemModel::SetIntValue(base, "initial_conditions_velocity_dir", dof);
        FemModel::SetFloatValue(base, "initial_conditions_velocity_value", velocity);
        return;
    }
    if (type == "FIELD")
        AbaqusModelReader::Warn("%s not handled yet", keywordLine.CStr());
    else
        AbaqusModelReader::Warn("Initial condition %s not handled yet", files.NumValues() > 1 ? files[1].CStr() : "");
    // The block is kept whole as text: its data lines mean nothing without their keyword line.
    reader.passThroughRequest = 1;
}

// ----- *MODEL CHANGE -----

void ReadModelChange(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"ACTIVATE", 1}, {"ADD", 1}, {"REMOVE", 1}, {"TYPE", 1}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *MODEL CHANGE, ignoring parameter: %s", reader.params.ignoredText.CStr());
    FemModel::ModelChange change;
    // The tests run in this order and each overwrites the last, so REMOVE wins over ADD, and ADD
    // over ACTIVATE.
    if (HasParam(values, "ACTIVATE")) change.action = "ACTIVATE";
    if (HasParam(values, "ADD")) {
        const String add = ParamValue(values, "ADD");
        // The value of ADD is kept with it: ADD=WITH STRAIN is stored in that form, a bare ADD as
        // "ADD".
        change.action = add.IsEmpty() ? String("ADD") : String("ADD=") + add;
    }
    if (HasParam(values, "REMOVE")) change.action = "REMOVE";
    if (HasParam(values, "TYPE")) {
        const String type = ParamValue(values, "TYPE");
        change.type = "TYPE=" + type;
        if (type.ToUpper() == "ELEMENT") {
            // The remeshed model no longer has the elements such a change names.
            AbaqusModelReader::Warn("*MODEL CHANGE, TYPE=ELEMENT is not supported");
            files.NextLine();
            // Leaves before the append at the end, so an element change is never recorded in the
            // step.
            return;
        }
    }
    // Names are read only for ADD or REMOVE; with ACTIVATE alone the reader does not look for data
    // lines.
    if (HasParam(values, "ADD") || HasParam(values, "REMOVE")) {
        for (files.NextLine(); IsDataLine(files); files.NextLine()) {
            // The two lists are paired by index, so a line with one name must still add an empty
            // second entry. Lines "S1, S2" and "EALL" give S1, EALL and S2, "".
            change.firstNames.Append(ToModelName(files[0]));
            change.secondNames.Append(files.NumValues() > 1 ? ToModelName(files[1]) : String());
        }
        files.PushBackLine();
    }
    reader.CurrentLoadStep(reader.model).modelChanges.Append(change);
}

// ----- *PRE-TENSION SECTION -----

void ReadPreTensionSection(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"SURFACE", 0}, {"NODE", 0}, {"ELEMENT", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *PRE-TENSION SECTION, ignoring parameter: %s",
                                reader.params.ignoredText.CStr());
    FemModel& model = *reader.current;
    // Ids count from 1 in deck order. They stay unique as long as no section is removed from the
    // model.
    const int id = model.preTensionSections.Count() + 1;
    const String node = ParamValue(values, "NODE");
    String nodeSetName;
    // A node given by number is wrapped in a set of its own, so the section refers to its node by
    // set name in both forms. Node 500 in the first section becomes the set pretens_1_ns.
    if (StartsWithDigit(node)) {
        FemModel::IdSet* set = model.GetOrAddNodeSet(String::Format("pretens_%d_ns", id));
        set->AddId(KTools::AtoiC(node.CStr()));
        nodeSetName = set->name;
    } else {
        nodeSetName = ToModelName(node);
        FindNodeSetByName(reader, nodeSetName);
    }
    // A pre-tension node that no element uses is the section's reference node: it moves to the
    // reference nodes, which the mesher leaves alone. A name that names no set moves nothing.
    if (const FemModel::IdSet* set = nodeSetName.IsEmpty() ? nullptr : model.FindNodeSet(nodeSetName)) {
        List<int> ids;
        // The ids are collected in a separate list first because the loop below removes nodes from
        // the model.
        set->GetNodeIds(ids, true);
        for (int nodeId : ids) {
            const FemModel::Node* ordinary = model.nodes.Lookup(nodeId);
            // Skips ids that are no ordinary node and those already among the reference nodes, so
            // a node shared by two sections is moved once.
            if (ordinary == nullptr || model.refNodes.Contains(nodeId)) continue;
            // Both element tables must be searched: a node taken away while an element still
            // refers to it would leave that element incomplete. Each search stops after the first
            // element that uses the node.
            bool used = false;
            for (auto it = model.elems.Begin(); it.Valid() && !used; it.Next())
                for (int n : it.Value().nodes) used = used || n == nodeId;
            for (auto it = model.otherElems.Begin(); it.Valid() && !used; it.Next())
                for (int n : it.Value().nodes) used = used || n == nodeId;
            if (used) continue;
            // The position is copied before the removal because ordinary points into the table the
            // node is removed from.
            const KTools::Vec3D position = ordinary->position;
            model.nodes.Remove(nodeId);
            model.AddRefNode(nodeId, position);
        }
    } else if (!nodeSetName.IsEmpty()) {
        AbaqusModelReader::Warn("*PRE-TENSION SECTION node %s is no node set; its node is not moved", nodeSetName.CStr());
    }
    FemModel::PreTensionSection section;
    section.id = id;
    section.node = nodeSetName;
    const String surface = ParamValue(values, "SURFACE");
    const String element = ParamValue(values, "ELEMENT");
    // SURFACE takes precedence: when it is given, ELEMENT is not resolved as a set.
    if (!surface.IsEmpty()) {
        section.surface = ToModelName(surface);
        FindSurfaceByName(reader, section.surface);
    } else if (StartsWithDigit(element)) {
        section.elementIsNumber = true;
    } else if (!element.IsEmpty()) {
        String name = element;
        FindElemSetByName(reader, name, true);
        section.element = name;
    }
    // Keeps the element text where no set name was stored: ELEMENT=12 gives "12" with
    // elementIsNumber set.
    if (section.element.IsEmpty() && !element.IsEmpty()) section.element = element;
    files.NextLine();
    // The normal is optional. Only a line of exactly three values is taken as one and used up;
    // anything else is pushed back for the main loop.
    if (!files.AtEnd() && files.Current().LineText()[0] != '*' && files.NumValues() == 3) {
        section.normal = KTools::Vec3D{DeckNumbers::FiniteReal(files[0]), DeckNumbers::FiniteReal(files[1]),
                                       DeckNumbers::FiniteReal(files[2])};
        // Lets later code tell a normal read from the deck from the default one.
        section.normalGiven = true;
    } else {
        files.PushBackLine();
    }
    // The assignment replaces the whole new entry, its id included, which is why section.id had to
    // be set above.
    FemModel::PreTensionSection* stored = model.AddPreTensionSection(id);
    *stored = section;
}
