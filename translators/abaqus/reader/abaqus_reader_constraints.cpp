// *TIE, *COUPLING, *RIGID BODY, *MPC and *EQUATION: the constraints of a deck, kept as records
// of the model so that they survive remeshing and are written back at the model level.
#include <cctype>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// The current line ends a block: the input ended, or it is a keyword line.
bool EndsBlock(AbaqusFileStack& files)
{
    // The end of the input is tested first, so the text of a line is looked at only while there is
    // one. A line without values also ends a block.
    return files.AtEnd() || files.NumValues() == 0 || files.Current().LineText()[0] == '*';
}

// Tells a node number from a set name by the first character alone: "120" is a number, "REF-1" a
// name. The cast is needed because isdigit is undefined for a negative char.
bool StartsWithDigit(const String& text) { return std::isdigit(static_cast<unsigned char>(text.CharAt(0))) != 0; }

// Passes over the data lines after the keyword line and pushes back the line that ends them.
void SkipDataLines(AbaqusFileStack& files)
{
    // The keyword line itself begins with '*', so it has to be left before the loop, which would
    // otherwise stop at once.
    files.NextLine();
    while (!EndsBlock(files)) files.NextLine();
    files.PushBackLine();
}

// Reads what the caller's own parse left in reader.params, so it belongs after ParseKeywordParams
// and before the next keyword is parsed.
void WarnIgnored(AbaqusModelReader& reader, const char* keyword)
{
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword %s, ignoring parameter: %s", keyword, reader.params.ignoredText.CStr());
}

// The first id above the MPC records of the model (other translators keep rigid elements in the
// same table).
int NextConstraintId(const FemModel& model)
{
    // With ids 1, 2 and 4 in the table the search starts at 4, finds it taken and gives 5. With 1,
    // 2 and 5 it gives 4: the id is free, but not necessarily the highest.
    int id = model.constraints.Count() + 1;
    while (model.constraints.Contains(id)) ++id;
    // Nothing is reserved here. The record must be added before the next id is asked for, or the
    // same id comes back.
    return id;
}

// Indexed by degree of freedom minus one: 1 gives UX, 6 gives RZ. The caller checks the range
// first.
const char* const kDofNames[] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};

}  // namespace

// ----- Reference nodes -----

void PromoteReferenceNodes(AbaqusModelReader& reader, const String& setName)
{
    // Moves the set's nodes from the node table to the reference-node table, except those an
    // element uses. Couplings and MPC beams call it once their set is known; ReadRigidBody has its
    // own loop because there the nodes stay in both tables.
    FemModel& model = *reader.current;
    const FemModel::IdSet* set = model.FindNodeSet(setName);
    // An unknown set is passed over without a warning.
    if (set == nullptr) return;
    // Promotion neither adds nor removes a used node: the maps stay current between calls.
    if (!model.derivedTablesCurrent) model.BuildNodeElemMap();
    List<int> ids;
    // The ids are gathered in a list of their own before the loop begins to take nodes out of the
    // model.
    set->GetNodeIds(ids, true);
    for (int id : ids) {
        const FemModel::Node* node = model.FindNode(id);
        // A node that is already a reference node is left as it is, so a second call for the same
        // set changes nothing. A node that ReadRigidBody put in both tables therefore stays in
        // both.
        if (node == nullptr || model.refNodes.Contains(id)) continue;
        // Both maps have to be asked: a node found in either one is still needed as an ordinary
        // node.
        if (model.nodeElemMap.Contains(id) || model.nodeOtherElemMap.Contains(id)) continue;
        // The position is read through the record that the next statement removes, so the node is
        // added first.
        model.AddRefNode(id, node->position);
        model.nodes.Remove(id);
    }
}

// ----- *TIE -----

void ReadTie(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    // Taken before the reading moves on: it serves both the warning and the stored "tie_data".
    const String keywordLine = files.Line();
    DeclareParams(reader.params, {{"NAME", 0},
                                  {"POSITION TOLERANCE", 1},
                                  {"CYCLIC SYMMETRY", 1},
                                  {"ADJUST", 1},
                                  {"TYPE", 1},
                                  {"TIED NSET", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    WarnIgnored(reader, "*TIE");
    const String name = ParamValue(values, "NAME");
    if (name.IsEmpty()) {
        // A tie is kept by its name: one without a name cannot be stored or written back.
        AbaqusModelReader::Warn("*TIE without NAME ignored: %s", keywordLine.CStr());
        // The data lines are passed over here too, so the refused tie leaves the reading at the
        // same place as a stored one.
        SkipDataLines(files);
        return;
    }
    List<String> mains;
    List<String> mates;
    files.NextLine();
    while (!EndsBlock(files)) {
        // The first field of a data line is the mate surface, the second the main one. Both lists
        // grow together, so equal positions belong to the same pair.
        mates.Append(ToModelName(files[0]));
        mains.Append(ToModelName(files[1]));
        files.NextLine();
    }
    files.PushBackLine();
    FemModel& model = *reader.current;
    // A second *TIE of the same name adds its surface pairs to the record already there, and
    // "tie_data" is set again from the newer keyword line.
    FemModel::Tie* tie = model.ties.Lookup(name);
    if (tie == nullptr) tie = model.NewTie(name);
    FemModel::SetStringValue(tie->values.Ensure(), "tie_data", keywordLine);
    for (const String& main : mains) tie->mainSurfaces.Append(main);
    for (const String& mate : mates) tie->mateSurfaces.Append(mate);
}

// ----- *COUPLING -----

void ReadCoupling(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    const String keywordLine = files.Line();
    DeclareParams(reader.params, {{"CONSTRAINT NAME", 0}, {"REF NODE", 0}, {"SURFACE", 0}, {"ORIENTATION", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    WarnIgnored(reader, "*COUPLING");
    const String name = ParamValue(values, "CONSTRAINT NAME");
    const String refText = ParamValue(values, "REF NODE");
    String surface = ToModelName(ParamValue(values, "SURFACE"));

    // The definition lines: the *DISTRIBUTING or *KINEMATIC block that follows.
    files.NextLine();
    // Stays so when the input ends here or the next line is neither of the two keywords.
    int kind = FemModel::Coupling::kNeither;
    List<String> definition;
    if (!files.AtEnd() && files.NumValues() > 0) {
        // The upper-case copy serves only the comparison; the definition keeps its lines as they
        // were written.
        const String first = files[0].ToUpper();
        if (first == "*DISTRIBUTING") kind = FemModel::Coupling::kDistributing;
        if (first == "*KINEMATIC") kind = FemModel::Coupling::kKinematic;
        definition.Append(files.Line());
        files.NextLine();
        while (!files.AtEnd() && files.Current().LineText()[0] != '*') {
            definition.Append(files.Line());
            files.NextLine();
        }
    }
    // Comes before the parameters are checked, so that a refused coupling and a stored one leave
    // the reading at the same line.
    files.PushBackLine();
    if (name.IsEmpty() || refText.IsEmpty() || surface.IsEmpty()) {
        // Written back without one of them the deck would not run; its definition goes with it.
        AbaqusModelReader::Warn("*COUPLING without CONSTRAINT NAME, REF NODE or SURFACE ignored: %s",
                                keywordLine.CStr());
        return;
    }
    FindSurfaceByName(reader, surface);

    FemModel& model = *reader.current;
    // One id serves the reference set's name and the coupling itself: with 3 as the highest so
    // far, the set is "cp_4_ref_node" and the coupling gets 4.
    const int id = model.highestIds.coupling + 1;
    String refSet;
    // REF NODE may be a node number or a set name. A number is wrapped in a set of its own, so
    // that the record's refNode holds a set name in both cases.
    if (StartsWithDigit(refText)) {
        FemModel::IdSet* set = model.GetOrAddNodeSet(String::Format("cp_%d_ref_node", id));
        set->AddId(DeckNumbers::Integer(refText));
        refSet = set->name;
    } else {
        refSet = ToModelName(refText);
    }
    // Looks the set up by name, so a set made for a single node has to exist by now.
    PromoteReferenceNodes(reader, refSet);
    FemModel::Coupling* coupling = model.AddCoupling(id, name, kind);
    coupling->refNode = refSet;
    coupling->surface = surface;
    coupling->orientation = ParamValue(values, "ORIENTATION");
    FemModel::SetStringListValue(coupling->values.Ensure(), "coupling_data", definition);
}

// ----- *RIGID BODY -----

void ReadRigidBody(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    const String keywordLine = files.Line();
    DeclareParams(reader.params,
                  {{"REF NODE", 0}, {"PIN NSET", 0}, {"TIE NSET", 0}, {"ELSET", 0}, {"ANALYTICAL SURFACE", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    WarnIgnored(reader, "*RIGID BODY");
    const String refText = ParamValue(values, "REF NODE");
    if (refText.IsEmpty()) {
        AbaqusModelReader::Warn("*RIGID BODY without REF NODE ignored: %s", keywordLine.CStr());
        // No line after the keyword has been asked for in this method, so there is nothing to push
        // back on this or a later return.
        return;
    }
    // A set name that is not given stays empty all the way into the record; only given names are
    // translated and looked up.
    String pinSet = ParamValue(values, "PIN NSET");
    String tieSet = ParamValue(values, "TIE NSET");
    String elemSet = ParamValue(values, "ELSET");
    String analytical = ParamValue(values, "ANALYTICAL SURFACE");
    if (!pinSet.IsEmpty()) {
        pinSet = ToModelName(pinSet);
        FindNodeSetByName(reader, pinSet);
    }
    if (!tieSet.IsEmpty()) {
        tieSet = ToModelName(tieSet);
        FindNodeSetByName(reader, tieSet);
    }
    if (!elemSet.IsEmpty()) {
        elemSet = ToModelName(elemSet);
        FindElemSetByName(reader, elemSet, true);
    }
    if (!analytical.IsEmpty()) analytical = ToModelName(analytical);

    FemModel& model = *reader.current;
    const int id = model.highestIds.rigidBody + 1;
    String refSet;
    if (StartsWithDigit(refText)) {
        const int node = DeckNumbers::Integer(refText);
        // Both tables are asked, because an earlier *COUPLING may have moved the node out of the
        // ordinary ones. The test comes before the set is made, so a refused keyword leaves no set
        // behind.
        if (model.FindNode(node) == nullptr && model.FindRefNode(node) == nullptr) {
            AbaqusModelReader::Warn("*RIGID BODY reference node %d does not exist, keyword ignored: %s", node,
                                    keywordLine.CStr());
            return;
        }
        FemModel::IdSet* set = model.GetOrAddNodeSet(String::Format("rigid_body_%d_ref_node", id));
        set->AddId(node);
        refSet = set->name;
    } else {
        refSet = ToModelName(refText);
        FindNodeSetByName(reader, refSet);
    }
    // Looked up by name for both forms of REF NODE, so the loop below need not know which one the
    // deck used.
    const FemModel::IdSet* set = model.FindNodeSet(refSet);
    if (set == nullptr) {
        AbaqusModelReader::Warn("*RIGID BODY reference node set %s does not exist, keyword ignored: %s",
                                refSet.CStr(), keywordLine.CStr());
        return;
    }
    // The reference nodes stay ordinary nodes too: the body's elements may use them.
    List<int> ids;
    set->GetNodeIds(ids, true);
    for (int node : ids) {
        // A node found only among the reference nodes needs nothing more; one found in neither
        // table is warned about, and the rest of the set is still handled.
        const FemModel::Node* record = model.FindNode(node);
        if (record == nullptr) {
            if (model.FindRefNode(node) == nullptr)
                AbaqusModelReader::Warn("*RIGID BODY reference node %d does not exist, node ignored", node);
            continue;
        }
        model.AddRefNode(node, record->position);
    }
    FemModel::RigidBody* body = model.AddRigidBody(id);
    // The dictionary has to exist before it is dereferenced below.
    body->values.Ensure();
    // Parameters the record has no field for travel as written (after the warning above).
    if (!reader.params.ignoredText.IsEmpty())
        FemModel::SetStringValue(*body->values, "abaqus_other_params", reader.params.ignoredText);
    body->refNode = refSet;
    body->pinNodeSet = pinSet;
    body->tieNodeSet = tieSet;
    body->elemSet = elemSet;
    body->analyticalSurface = analytical;
}

// ----- *MPC -----

void ReadMpcLines(AbaqusModelReader& reader)
{
    struct Row {
        const char* name;
        // Counts the type name too: a LINEAR line has 4 fields, the name and three nodes.
        int fields;
        int type;
    };
    static const Row rows[] = {
        {"LINEAR", 4, FemModel::Constraint::kMpcLinear},
        {"QUADRATIC", 5, FemModel::Constraint::kMpcQuadratic},
        {"BILINEAR", 6, FemModel::Constraint::kMpcBilinear},
        {"C BIQUAD", 10, FemModel::Constraint::kMpcCBiquad},
    };
    AbaqusFileStack& files = reader.files;
    FemModel& model = *reader.current;
    // Expects the first data line to be current already; ReadMpc has moved past the keyword line.
    while (!files.AtEnd() && files.Current().LineText()[0] != '*') {
        const String first = files.NumValues() > 0 ? files[0] : String();
        const String upper = first.ToUpper();
        const Row* row = nullptr;
        for (const Row& candidate : rows)
            if (upper == candidate.name) row = &candidate;
        if (row != nullptr) {
            if (files.NumValues() != row->fields) {
                // The line is dropped; the dispatcher goes on after it.
                AbaqusModelReader::Warn("*MPC line with a wrong number of nodes ignored: %s", files.Line().CStr());
                return;
            }
            // The constrained node is the record's second list, the nodes it follows its first.
            FemModel::Constraint* mpc = model.AddConstraint(NextConstraintId(model), row->type);
            mpc->secondNodes.Append(DeckNumbers::Integer(files[1]));
            // Example: "LINEAR, 10, 11, 12" puts 10 in secondNodes and 11 and 12 in nodes.
            for (int i = 2; i < row->fields; ++i) mpc->nodes.Append(DeckNumbers::Integer(files[i]));
            mpc->values.Ensure();
        } else {
            AbaqusModelReader::Warn("MPC type %s not handled yet", first.CStr());
            // The line itself travels on, so that a deck read and written keeps its constraint.
            FemModel::Constraint* mpc = model.AddConstraint(NextConstraintId(model), FemModel::Constraint::kMpcLinear);
            // Such a record has the linear type but empty node lists; this value is what tells it
            // from a real linear constraint.
            FemModel::SetStringValue(mpc->values.Ensure(), "abaqus_mpc_line", files.Line());
        }
        files.NextLine();
    }
    if (!files.AtEnd()) files.PushBackLine();
}

void ReadMpc(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    files.NextLine();
    // The type on the first data line chooses the reader for the whole block. For anything but
    // BEAM that line is left current, and ReadMpcLines starts with it.
    if (files.AtEnd() || files.NumValues() == 0 || !(files[0].ToUpper() == "BEAM")) {
        ReadMpcLines(reader);
        return;
    }
    FemModel& model = *reader.current;
    // The step to the next line stands in the loop header, so that the continue for a refused line
    // still moves on.
    for (; !files.AtEnd() && files.Current().LineText()[0] != '*'; files.NextLine()) {
        if (files.NumValues() != 3) {
            AbaqusModelReader::Warn("*MPC BEAM line without three fields ignored: %s", files.Line().CStr());
            continue;
        }
        String dependent = ToModelName(files[1]);
        String reference = ToModelName(files[2]);
        FindNodeSetByName(reader, dependent);
        FindNodeSetByName(reader, reference);
        // A beam record keeps its node lists empty; its two sets are found through the values
        // "RefNode" and "CouplingSurface".
        FemModel::Constraint* mpc = model.AddConstraint(NextConstraintId(model), FemModel::Constraint::kMpcBeam);
        FemModel::ValueDict& values = mpc->values.Ensure();
        FemModel::SetStringValue(values, "Name", "MPC Surfaces");
        FemModel::SetStringValue(values, "RefNode", reference);
        FemModel::SetStringValue(values, "CouplingSurface", dependent);
        PromoteReferenceNodes(reader, reference);
    }
    files.PushBackLine();
}

// ----- *EQUATION -----

namespace {

// Gathers one equation over as many lines as it takes. The lists dofs, dofNumbers and coefficients
// have an entry for each term counted in count, while nodes holds only the node terms and groups
// only the named set terms. Positions in nodes and dofs therefore differ once a set term comes
// before a node term.
struct EquationTerms {
    int declared = 0;
    int count = 0;
    int nodeTerms = 0;
    List<int> nodes;
    List<String> dofs;
    List<int> dofNumbers;
    List<double> coefficients;
    List<String> groups;
    List<int> groupTerms;  ///< positions of the set terms among all terms
    // -1 means that no node term with the coefficient -1 has been met.
    int refNode = -1;
    String refGroup;

    // With node terms alone their number must match exactly: 3 declared and 2 or 4 given is
    // refused. One named set term is enough to accept the equation whatever the count.
    bool Storable() const { return nodeTerms == declared || groups.Count() > 0; }
};

// Reads the term groups of the current line into `terms`.
void ReadTermLine(AbaqusModelReader& reader, EquationTerms& terms)
{
    AbaqusFileStack& files = reader.files;
    // A term takes three values: label, degree and coefficient. The division rounds down, so 7
    // values give two terms and the last value is not read.
    const int groups = files.NumValues() / 3;
    for (int g = 0; g < groups; ++g) {
        const String label = files[3 * g];
        const int dof = DeckNumbers::Integer(files[3 * g + 1]);
        const double coefficient = DeckNumbers::FiniteReal(files[3 * g + 2]);
        const bool nodeTerm = StartsWithDigit(label);
        if (nodeTerm) {
            const int id = DeckNumbers::Integer(label);
            terms.nodes.Append(id);
            ++terms.nodeTerms;
            // Only a warning: the term is kept, so the declared and the given count still agree.
            if (reader.model->FindNode(id) == nullptr && reader.model->FindRefNode(id) == nullptr)
                AbaqusModelReader::Warn("*EQUATION uses node %d, but node does not exist", id);
        } else {
            const String name = ToModelName(label);
            if (!name.IsEmpty()) {
                terms.groups.Append(name);
                // Taken before this term's degree is appended, so it is the term's position
                // counted from zero: for node, set, node the list is {1}.
                terms.groupTerms.Append(terms.dofs.Count());
            }
        }
        // Degree 2 becomes UY and degree 11 becomes NOBC; the number itself is kept beside it for
        // StoreTerms.
        terms.dofs.Append(dof >= 1 && dof <= 6 ? String(kDofNames[dof - 1]) : String("NOBC"));
        terms.dofNumbers.Append(dof);
        terms.coefficients.Append(coefficient);
        // A term with a coefficient of exactly -1 gives the equation's reference node or set. If
        // several have it, the last of the same kind stands.
        if (coefficient == -1.0) {
            if (nodeTerm) {
                terms.refNode = terms.nodes[terms.nodes.Count() - 1];
            } else if (terms.groups.Count() > 0) {
                terms.refGroup = terms.groups[terms.groups.Count() - 1];
            } else {
                AbaqusModelReader::Warn("Error processing *EQUATION");
                // The return skips the increment at the end of the loop, and the term's degree and
                // coefficient are already in the lists.
                ++terms.count;
                return;
            }
        }
        ++terms.count;
    }
}

void StoreTerms(AbaqusModelReader& reader, const EquationTerms& terms)
{
    reader.StoreEquation(terms.nodes, terms.dofs, terms.coefficients, terms.groups, terms.refNode, terms.refGroup);
    FemModel& model = *reader.current;
    // Finds the equation just stored by taking the count as its id, which holds while the ids run
    // from 1 without gaps. If nothing is found, the extra values below are not written.
    FemModel::Equation* stored = model.equations.Lookup(model.equations.Count());
    if (stored == nullptr) return;
    // A degree outside 1 to 6 (a temperature, say) has no name: its number travels beside it.
    bool named = true;
    for (int dof : terms.dofNumbers) named = named && dof >= 1 && dof <= 6;
    // The whole list is stored, not only the unnamed degrees: 1 and 11 give {1, 11}, so positions
    // still match the terms.
    if (!named) FemModel::SetIntListValue(stored->values.Ensure(), "abaqus_dofs", terms.dofNumbers);
    // Where the set terms stand among the node terms: the writer keeps every term in its place.
    if (terms.groupTerms.Count() > 0)
        FemModel::SetIntListValue(stored->values.Ensure(), "abaqus_group_terms", terms.groupTerms);
}

}  // namespace

// The data is a count line, the lines of its terms, then perhaps the next count line, until the
// block ends. An equation is stored only when the line after its terms has been reached, because
// that line decides between finishing and going on.
void ReadEquation(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"REMOVE", 1}, {"REMOVE ALL", 1}});
    const Dict<String, String>& values = ParseKeywordParams(reader.params, files, false);
    if (HasParam(values, "REMOVE") || HasParam(values, "REMOVE ALL")) {
        // A step's removal of equations names node sets and degrees of freedom, not terms: it
        // travels as the step's own text.
        reader.passThroughRequest = 1;
        return;
    }
    files.NextLine();
    if (EndsBlock(files)) {
        files.PushBackLine();
        return;
    }
    EquationTerms terms;
    terms.declared = DeckNumbers::Integer(files[0]);
    files.NextLine();
    for (;;) {
        bool complete = false;
        while (!EndsBlock(files)) {
            ReadTermLine(reader, terms);
            // Tested after a whole line, so the terms may be spread freely: 3 declared may come as
            // two on one line and one on the next.
            if (terms.count >= terms.declared) {
                complete = true;
                break;
            }
            files.NextLine();
        }
        // After a full count the last term line is still current and has to be left. If the terms
        // ran out early, the current line already ends the block, so only a complete equation gets
        // past the next test.
        if (complete) files.NextLine();
        if (EndsBlock(files)) {
            // An equation cut short by the end of the block arrives here as well; it is still
            // stored if it has a named set term.
            if (terms.Storable()) {
                StoreTerms(reader, terms);
            } else {
                AbaqusModelReader::Warn("Error processing *EQUATION: %d terms declared, %d node terms given",
                                        terms.declared, terms.nodeTerms);
            }
            files.PushBackLine();
            return;
        }
        // The line begins the next equation.
        if (!terms.Storable()) {
            // The rest of the block cannot be told apart from the broken equation.
            AbaqusModelReader::Warn("Error processing *EQUATION: %d terms declared, %d node terms given",
                                    terms.declared, terms.nodeTerms);
            while (!EndsBlock(files)) files.NextLine();
            files.PushBackLine();
            return;
        }
        StoreTerms(reader, terms);
        // Without a fresh start the terms, counts and reference of the equation just stored would
        // run into the next one.
        terms = EquationTerms();
        terms.declared = DeckNumbers::Integer(files[0]);
        files.NextLine();
        // Tested here, before the loop goes round, so that a count at the very end of the block
        // gets its own message and stores nothing.
        if (EndsBlock(files)) {
            AbaqusModelReader::Warn("Error processing *EQUATION: a term count without terms");
            files.PushBackLine();
            return;
        }
    }
}
