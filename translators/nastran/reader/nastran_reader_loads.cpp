// Loads of a NASTRAN deck: FORCE and MOMENT sets (kept while reading, converted once the whole
// file is read), GRAV, LOAD combinations and the case-control LOAD selection, and the rule that
// attaches every condition the reader makes to the load steps selecting its set.
#include <algorithm>
#include <cmath>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Pair;
using KTools::String;
using KTools::Vec3D;

namespace {

using BC = FemModel::BoundCond;

// An empty field counts as blank too, since the loop then finds nothing to refuse. Only spaces and
// tabs are blank; a zero such as "0" is a given value.
bool IsBlankField(const String& field)
{
    for (const char* c = field.CStr(); *c != '\0'; ++c)
        if (*c != ' ' && *c != '\t') return false;
    return true;
}

// The format is translated before the arguments are filled in, so a translated text must keep the
// same placeholders in the same order and of the same kind.
template <class... Args>
void Warn(const char* format, Args... args)
{
    KTools::Logger::Instance().Warning(KTools::Translate(format), args...);
}

// Index 0 gives x, 1 gives y and any other value z, which lets the loops below treat a vector as
// three numbered components.
double Component(const Vec3D& v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }

// Compares the id alone and leaves the factor aside: callers use it to keep the first pair of an
// id and skip later ones, so a member is not entered twice in a step.
bool HasPair(const List<Pair<int, double>>& list, int id)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].first == id) return true;
    return false;
}

}  // namespace

// Takes exactly one component. A value that is none of the six, such as two components joined,
// gives an empty string, so a caller has to split a joined value first.
String NastranModelReader::ComponentName(unsigned component)
{
    switch (component) {
    case BC::kX: return "x";
    case BC::kY: return "y";
    case BC::kZ: return "z";
    case BC::kRX: return "rx";
    case BC::kRY: return "ry";
    case BC::kRZ: return "rz";
    default: return String();
    }
}

// Takes the current card and the ones of its family that follow it, whatever their sets, and files
// them by family and set id. Nothing is turned into a load here, because the grids and coordinate
// systems a card names may come later in the deck; ConvertForcesAndMoments does that from these
// lists. On return the first card of another kind has been pushed back, unless the deck ended.
void NastranModelReader::StoreForceRun(const char* keyword)
{
    // Consecutive cards of one set share their list: the key is formed only when the set
    // changes. The three forms of a family (FORCE, FORCE1, FORCE2) share the family's key, so
    // that cards of one set on one grid add up whatever their form.
    const String family(keyword);
    // The whole base keyword must match. For the family FORCE, "FORCE2" gives 2 while "MOMENT"
    // gives -1, which ends the run below. The number also tells how many pairs of grids the card
    // uses for its direction.
    auto formOf = [&family](const String& base) {
        if (base == family) return 0;
        if (base == family + "1") return 1;
        if (base == family + "2") return 2;
        return -1;
    };
    // The starting value is not mistaken for a set 0, because the null list pointer is tested
    // first and forces a lookup on the first card.
    int lastSid = 0;
    List<StoredForceCard>* cards = nullptr;
    for (;;) {
        // The top file is fetched again on each turn, since moving to the next card can enter or
        // leave an included file.
        NastranFileIterator& card = stack->Top();
        const int form = formOf(card.BaseKeyword());
        // Seven fields are asked for because indices up to 6 are read below without a count check:
        // the third component of the plain form, or the fourth grid of the second form.
        const List<String>& fields = card.ReadFields(7);
        // A first field "=" marks a case-control line rather than a load card. It is passed over,
        // but it does not end the run.
        if (!(fields[0] == "=")) {
            const int sid = ParseNastranInt(fields[0]);
            if (cards == nullptr || sid != lastSid) {
                const String key = family + "_" + String(sid);
                cards = storedForceCards.Lookup(key);
                if (cards == nullptr) {
                    // The list is stored empty and then looked up again, so that cards are
                    // appended to the stored list itself. The key is noted once, in order of first
                    // appearance, and that order later decides the order of the conditions.
                    storedForceCards.Insert(key, List<StoredForceCard>());
                    storedForceKeys.Append(key);
                    cards = storedForceCards.Lookup(key);
                }
                lastSid = sid;
            }
            StoredForceCard stored;
            stored.form = form;
            stored.grid = ParseNastranInt(fields[1]);
            // The plain form gives a coordinate system, a scale and a vector in fields 2 to 6. The
            // other two have no system field, so their scale sits one field earlier and grid ids
            // follow it.
            if (form == 0) {
                stored.cid = ParseNastranInt(fields[2]);
                stored.scale = ParseNastranFiniteReal(fields[3]);
                for (int i = 0; i < 3; ++i) stored.direction[i] = ParseNastranFiniteReal(fields[4 + i]);
            } else {
                stored.scale = ParseNastranFiniteReal(fields[2]);
                // Form 1 reads two grids from fields 3 and 4, form 2 reads four from fields 3 to
                // 6.
                for (int i = 0; i < 2 * form; ++i) stored.grids[i] = ParseNastranInt(fields[3 + i]);
            }
            const String file = stack->FileName();
            // Cards hold an index into this list instead of a file name of their own. Only the
            // last entry is compared, so going from a main file into an include and back gives
            // three entries, 0, 1 and 2, of which the first and last are the same name.
            if (storedForceFiles.Count() == 0 || !(storedForceFiles[-1] == file)) storedForceFiles.Append(file);
            stored.file = storedForceFiles.Count() - 1;
            // The place is kept with the card because its faults come to light only at conversion,
            // when the stack no longer stands on it.
            stored.line = stack->LineNumber();
            cards->Append(stored);
        }
        sectionName = "BULKDATA";
        stack->NextCard();
        if (stack->Finished()) return;
        // The card that ends the run belongs to another reading method. Without the push back it
        // would be consumed here and its content lost.
        if (formOf(stack->Top().BaseKeyword()) < 0) {
            stack->PushBackCurrentLine();
            return;
        }
    }
}

// Gives a unit vector; the caller multiplies it by the card's scale. Meant for forms 1 and 2 only,
// as the plain form has no grids to take a direction from. When no direction can be found it does
// not return at all, since FailAtForceCard throws.
Vec3D NastranModelReader::GridDirection(const StoredForceCard& card, bool moment)
{
    // A grid may have been moved from the ordinary nodes to the reference nodes by
    // ConvertRotationGrids, so both tables are searched.
    auto at = [&](int grid, Vec3D& p) {
        const FemModel::Node* node = model.FindNode(grid);
        if (node == nullptr) node = model.FindRefNode(grid);
        if (node == nullptr) return false;
        p = node->position;
        return true;
    };
    Vec3D p[4];
    bool found = true;
    for (int i = 0; i < 2 * card.form; ++i) found = at(card.grids[i], p[i]) && found;
    Vec3D direction;
    // Two grids give the line from the first to the second. Four give the cross product of two
    // such lines: (1,0,0) and (0,2,0) give (0,0,2), which is scaled below to (0,0,1).
    if (found) direction = card.form == 1 ? p[1] - p[0] : (p[1] - p[0]).Cross(p[3] - p[2]);
    const double length = direction.Length();
    // A zero length arises from coinciding grids, and with four grids also from parallel lines.
    // Dividing by it would put infinities or NaN into the load, and the finite test does the same
    // duty for coordinates so large that the length overflows.
    if (found && length > 0.0 && std::isfinite(length)) return direction * (1.0 / length);
    const String name = String(moment ? "MOMENT" : "FORCE") + String(card.form);
    const String grids = card.form == 1 ? String::Format("%d, %d", card.grids[0], card.grids[1])
                                        : String::Format("%d, %d, %d, %d", card.grids[0], card.grids[1],
                                                         card.grids[2], card.grids[3]);
    FailAtForceCard(card, String::Format("%s on grid %d: its grids %s ", name.CStr(), card.grid, grids.CStr()) +
                              (found ? "give no direction (they coincide); the load cannot be applied"
                                     : "name a grid the deck does not define; the load cannot be applied"));
}

// Does not return: the message is logged and then thrown as a format error at the card's own
// place. Callers count on this and go on to use values, such as a coordinate system pointer, that
// would be null otherwise.
void NastranModelReader::FailAtForceCard(const StoredForceCard& card, const String& why)
{
    // An index outside the list gives an empty file name, so the error can still be raised.
    const String file = card.file >= 0 && card.file < storedForceFiles.Count() ? storedForceFiles[card.file] : String();
    NastranFileStack::FormatError error(file, card.line, why);
    KTools::Logger::Instance().Warning("%s", error.Text().CStr());
    throw error;
}

// Before the run is stored, the nodes of the crack-face sets are gathered, under both spellings of
// their names. Only sets that exist when a run begins are seen by this step. The gathered nodes
// are used later, when ConvertForcesAndMoments leaves out forces standing on them.
void NastranModelReader::ReadForce()
{
    if (!inBulkData) {
        keepCard = 1;
        return;
    }
    for (const char* name : {"ALL_MAIN_SIDE_NODES", "ALL_MATE_SIDE_NODES", "ALL_FRONT_NODES", Names::kAllMainSideNodes,
                             Names::kAllMateSideNodes, Names::kAllFrontNodes}) {
        if (const FemModel::IdSet* set = model.FindNodeSet(name)) {
            List<int> ids;
            set->GetNodeIds(ids, true);
            // The dictionary serves as a set: only the presence of the key is asked for, and the 0
            // has no meaning.
            for (int i = 0; i < ids.Count(); ++i) crackFaceNodes.Insert(ids[i], 0);
        }
    }
    StoreForceRun("FORCE");
}

// Unlike ReadForce this gathers no crack-face nodes, and the conversion applies that test to
// forces only, so a moment on such a node is kept.
void NastranModelReader::ReadMoment()
{
    if (!inBulkData) {
        keepCard = 1;
        return;
    }
    StoreForceRun("MOMENT");
}

// Goes through the stored sets and turns each card into a vector, then hands the vectors over
// grouped by coordinate system. It has to run after all grids and coordinate systems are read,
// because a missing one stops the read. The stored cards stay in place, so a second call would
// create the conditions twice.
void NastranModelReader::ConvertForcesAndMoments()
{
    for (int k = 0; k < storedForceKeys.Count(); ++k) {
        const String& key = storedForceKeys[k];
        // The key was formed as family, underscore and set id, so cutting 6 characters off
        // "FORCE_12" leaves 12, and 7 off "MOMENT_7" leaves 7.
        const bool force = key.Find("FORCE_") == 0;
        const bool moment = key.Find("MOMENT_") == 0;
        if (!force && !moment) continue;
        const int sid = ParseNastranInt(key.Substring(force ? 6 : 7, key.Length()));
        // The lookup is not tested for null: StoreForceRun notes a key only after storing a list
        // under it.
        const List<StoredForceCard>& cards = *storedForceCards.Lookup(key);
        List<int> grids;
        List<int> cids;
        List<Vec3D> vectors;
        int onCrackFaces = 0;
        for (int c = 0; c < cards.Count(); ++c) {
            const StoredForceCard& stored = cards[c];
            const int grid = stored.grid;
            if (force && crackFaceNodes.Lookup(grid) != nullptr) {
                ++onCrackFaces;
                continue;
            }
            int cid = stored.cid;
            const double scale = stored.scale;
            // For the plain form the vector is simply scale times direction: 100 and (0,0,1) give
            // (0,0,100). The direction is not brought to unit length, so its own length counts in
            // the load.
            Vec3D v(scale * stored.direction[0], scale * stored.direction[1], scale * stored.direction[2]);
            // FORCE1/2, MOMENT1/2: a direction in the basic system, from the grids.
            if (stored.form != 0) v = GridDirection(stored, moment) * scale;
            if (cid != 0) {
                const FemModel::CoordSys* system = model.FindCoordSys(cid);
                if (system == nullptr)
                    FailAtForceCard(stored, String::Format("%s on grid %d names coordinate system %d, which the deck does "
                                                           "not define; the load cannot be applied",
                                                           force ? "FORCE" : "MOMENT", grid, cid));
                // A CORD2C is kept as a frame whose local coordinates are polar.
                int kind = system->type & (FemModel::CoordSys::kCylindrical | FemModel::CoordSys::kSpherical);
                // The polar flag is consulted only when neither of the two main kinds is set. A
                // kind still 0 after this step means a rectangular system.
                if (kind == 0 && (system->type & FemModel::CoordSys::kPolarLocalCoords) != 0)
                    kind = FemModel::CoordSys::kCylindrical;
                if (kind == FemModel::CoordSys::kCylindrical) {
                    // Kept in the cylindrical system; the CID goes with the condition.
                } else if (kind != 0) {
                    // A spherical system (or another kind) is not carried: refused, not dropped.
                    FailAtForceCard(stored, String::Format("%s on grid %d is given in coordinate system %d, which is "
                                                           "neither rectangular nor cylindrical; its load cannot be "
                                                           "applied (give the card in a rectangular or cylindrical "
                                                           "system)",
                                                           force ? "FORCE" : "MOMENT", grid, cid));
                } else {
                    // The matrix is read by rows, so each sum gives one basic component, and the
                    // local x axis stands in entries 0, 3 and 6. With local x along basic y, the
                    // rows are (0,-1,0), (1,0,0), (0,0,1), and a local force (10,0,0) becomes
                    // (0,10,0).
                    double axes[9];
                    system->AxesAt(system->origin, axes);
                    v = Vec3D(axes[0] * v.x + axes[1] * v.y + axes[2] * v.z, axes[3] * v.x + axes[4] * v.y + axes[5] * v.z,
                              axes[6] * v.x + axes[7] * v.y + axes[8] * v.z);
                    // The vector is now in the basic system, so the card joins group 0. Left at
                    // its old id it would be turned a second time by whoever honours the id, and
                    // it would not add up with basic cards on the same grid.
                    cid = 0;
                }
            }
            // The three lists run in parallel: one index stands for one card in all of them. A
            // dropped crack-face card enters none.
            grids.Append(grid);
            cids.Append(cid);
            vectors.Append(v);
        }
        // Only the cards on crack-face nodes go; the set's other grids keep their loads.
        if (onCrackFaces > 0) Warn("Forces on crack-face nodes dropped: %d", onCrackFaces);
        // One condition group per coordinate system: the written cards take the group's CID.
        List<int> systems;
        // Systems are listed once, in order of first appearance. Cards with systems 0, 3 and 0
        // give two groups, and hence two node sets with their own conditions. If all cards of the
        // set were dropped, the list is empty and no condition is made.
        for (const int cid : cids)
            if (std::find(systems.begin(), systems.end(), cid) == systems.end()) systems.Append(cid);
        for (const int system : systems) {
            List<int> g;
            List<int> c;
            List<Vec3D> v;
            for (int i = 0; i < grids.Count(); ++i) {
                if (cids[i] != system) continue;
                g.Append(grids[i]);
                c.Append(cids[i]);
                v.Append(vectors[i]);
            }
            AddForceConditions(sid, g, c, v, moment);
        }
    }
    sectionName = "BULKDATA";
}

// Makes one node set for the group and three conditions on it, one per component, each with either
// a single value or a table by node. The three lists must be of equal length and share one
// coordinate system, since only the first id is recorded. Each condition is attached to the load
// steps as soon as it is complete.
void NastranModelReader::AddForceConditions(int sid, const List<int>& grids, const List<int>& cids,
                                            const List<Vec3D>& vectors, bool moment)
{
    // The first entries of the lists are read below without a further test, so an empty group has
    // to end here.
    if (grids.Count() == 0) return;
    const String name = NewLoadSetName(moment ? "moment_" : "force_");
    const int cid = cids[0];   // one system for all: the caller groups the cards by system
    FemModel::IdSet* set = model.GetOrAddNodeSet(name);
    // Cards of one set on one grid add up, as the analysis code applies them.
    List<int> order;
    // The sums are kept by grid, and a separate list keeps the grids in order of first appearance.
    // Cards (1,0,0) and (0,2,0) on grid 5 give one entry (1,2,0), and grid 5 enters the node set
    // once.
    Dict<int, Vec3D> sums;
    for (int i = 0; i < grids.Count(); ++i) {
        if (Vec3D* sum = sums.Lookup(grids[i])) {
            *sum += vectors[i];
        } else {
            sums.Insert(grids[i], vectors[i]);
            order.Append(grids[i]);
        }
    }
    set->AddIds(order, false);
    // From here on the set is addressed by its id and looked up again when a table is added,
    // instead of relying on the pointer while the model grows.
    const int setId = set->id;
    // The same three indices serve forces and moments: index 2 means the z force for one and the
    // moment about z for the other.
    const unsigned bits[3] = {moment ? BC::kRX : BC::kX, moment ? BC::kRY : BC::kY, moment ? BC::kRZ : BC::kZ};
    for (int c = 0; c < 3; ++c) {
        Dict<int, double> table;
        // The first node's value is the measure for uniformity, and the comparison is exact. With
        // sums (0,0,10) and (0,0,20), x and y are uniform at 0 and z needs a table. A component
        // that is zero throughout still gets its condition.
        const double first = Component(*sums.Lookup(order[0]), c);
        bool uniform = true;
        for (int i = 0; i < order.Count(); ++i) {
            const double value = Component(*sums.Lookup(order[i]), c);
            table.Insert(order[i], value);
            uniform = uniform && value == first;
        }
        BC* bc = nullptr;
        if (uniform) {
            bc = model.AddBoundCond(moment ? BC::kMoment : BC::kForce, BC::kTargetNodeSet, setId, bits[c]);
            bc->value[0] = first;
        } else {
            FemModel::IdSet* target = model.FindNodeSetById(setId);
            // The set collects up to three tables, one for each component that varies. The index
            // stored in the condition is therefore taken right after the append, when the last
            // table is the one just added.
            target->valueTables.Append(table);
            bc = model.AddBoundCond(moment ? BC::kMomentTable : BC::kForceTable, BC::kTargetNodeSet, setId, bits[c]);
            bc->hasTable = 1;
            bc->tableIndex = target->valueTables.Count() - 1;
        }
        // The set id and the coordinate system go with the condition as named values, as its node
        // set alone tells neither.
        FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
        FemModel::SetIntValue(bc->values.Ensure(), "nas_cid", cid);
        AttachToLoadSteps(bc->id, sid, 1);
    }
}

// Brings combinations that were read as cards into the load steps that select them. It is called
// before a condition is attached, because the attaching methods look for the set among the members
// held by the step. Handled entries are cleared, so a step that gets its selection only afterwards
// takes nothing from them.
void NastranModelReader::ResolvePendingCombinations()
{
    // Constraint combinations are merged independently of the loads, ahead of the early return
    // that concerns the loads only.
    if (pendingSpcAdds.Count() > 0) {
        for (int s = 0; s < model.loadSteps.Count(); ++s)
            if (const Dict<int, int>* members = pendingSpcAdds.Lookup(model.loadSteps[s].spcSetId))
                model.loadSteps[s].MergeSpcIds(*members);
        pendingSpcAdds.Clear();
    }
    if (pendingLoads.Count() == 0 && pendingDloads.Count() == 0) return;
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        FemModel::LoadStep& step = model.loadSteps[s];
        // The scale is renewed only while the combination is still pending. A step selecting a
        // plain load set finds no card here and keeps its scale.
        if (const LoadCombinationCard* card = loadCombinationCards.Lookup(step.loadSetId))
            if (pendingLoads.Lookup(step.loadSetId) != nullptr) step.loadScale = card->scale;
        // ReadLoad may already have given this step the same members, hence the test before
        // adding. A member found there keeps the factor it has.
        if (const auto* members = pendingLoads.Lookup(step.loadSetId))
            for (int i = 0; i < members->Count(); ++i)
                if (!HasPair(step.loadCombination, (*members)[i].first)) step.AddLoadCombination((*members)[i]);
        // The dynamic combinations follow the same rule, but their scale is not touched here:
        // ReadDynamicLoad sets it.
        if (const auto* members = pendingDloads.Lookup(step.dloadSetId))
            for (int i = 0; i < members->Count(); ++i)
                if (!HasPair(step.dloadCombination, (*members)[i].first)) step.AddDloadCombination((*members)[i]);
    }
    pendingLoads.Clear();
    pendingDloads.Clear();
}

namespace {

// Whether a subcase's own SPC (kind 0) or LOAD (kind 1) selection stands in it; one above the
// subcases then acts only in the subcases without one.
bool OwnSelection(const FemModel::LoadStep& step, int kind) { return kind == 0 ? step.spcSetId > 0 : step.loadSetId > 0; }

// The search starts at step 1, because step 0 holds what stands above the subcases. Kinds other
// than 0 and 1, such as an initial temperature, give false, so for them a base selection is not
// treated as overridden.
bool SomeSubcaseSelectsItsOwn(const FemModel& model, int kind)
{
    if (kind != 0 && kind != 1) return false;
    for (int s = 1; s < model.loadSteps.Count(); ++s)
        if (OwnSelection(model.loadSteps[s], kind)) return true;
    return false;
}

}  // namespace

// Puts a condition into the steps that select its set; kind 0 is a constraint, 1 a load, and any
// other value an initial temperature. Suppose the base selects load set 5, subcase 1 selects 6 and
// subcase 2 nothing: a condition of set 5 then goes to step 2 alone, and not to step 0 or 1. Ids
// and scales are appended in pairs and must stay in step.
void NastranModelReader::AttachToLoadSteps(int bcId, int sid, int kind)
{
    ResolvePendingCombinations();
    bool attached = false;
    // A selection above the subcases stands in the base state while no subcase gives its own;
    // once one does, it acts in each subcase that gives none, as NASTRAN takes it.
    const bool overridden = SomeSubcaseSelectsItsOwn(model, kind);
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        FemModel::LoadStep& step = model.loadSteps[s];
        bool selected = false;
        if (kind == 0) {
            // A constraint set counts as selected by its own number or as a member merged from a
            // combination.
            selected = step.spcSetId == sid || step.spcSetIds.Lookup(sid) != nullptr;
        } else if (kind == 1) {
            // A load set can be reached in four ways: selected directly as static or dynamic load,
            // or as a member of either combination.
            selected = step.loadSetId == sid || step.dloadSetId == sid || HasPair(step.loadCombination, sid) ||
                       HasPair(step.dloadCombination, sid);
        } else {
            selected = step.initTempSetId == sid;
        }
        if (!selected) continue;
        // Noted before the override is looked at. If the base selects the set but each subcase has
        // a selection of its own, the condition acts nowhere and must not fall back to the base
        // state below.
        attached = true;
        if (s == 0 && overridden) {
            // The factor comes from the base step, since that is where the combination is
            // selected; the subcases that receive the condition have no load selection to derive
            // one from.
            const double scale = kind == 1 ? LoadFactor(step, sid) : 1.0;
            for (int t = 1; t < model.loadSteps.Count(); ++t) {
                FemModel::LoadStep& subcase = model.loadSteps[t];
                if (OwnSelection(subcase, kind)) continue;
                subcase.conditionIds.Append(bcId);
                subcase.conditionScales.Append(scale);
            }
            continue;
        }
        step.conditionIds.Append(bcId);
        step.conditionScales.Append(kind == 1 ? LoadFactor(step, sid) : 1.0);
    }
    // A set that no step selects goes to the base state at full size, so the condition is not left
    // without a step.
    if (!attached && model.loadSteps.Count() > 0) {
        model.loadSteps[0].conditionIds.Append(bcId);
        model.loadSteps[0].conditionScales.Append(1.0);
    }
}

// Does for gravity and rotation what AttachToLoadSteps does for other loads, with two differences:
// a rotation gets a converted scale, and a set that no step selects is attached nowhere instead of
// falling back to the base state.
void NastranModelReader::AttachBodyLoad(int sid, int bcId)
{
    ResolvePendingCombinations();
    const BC* bc = model.boundConds.Lookup(bcId);
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        FemModel::LoadStep& step = model.loadSteps[s];
        if (step.loadSetId == sid || step.dloadSetId == sid || HasPair(step.loadCombination, sid) ||
            HasPair(step.dloadCombination, sid)) {
            // The factor is worked out per step, because two steps may take the same set through
            // different combinations.
            double scale = LoadFactor(step, sid);
            if (bc != nullptr && bc->type == BC::kOmega) {
                // A step scales a rotation's velocity, and its load grows with the velocity's
                // square: the combination's factor on the load is the square of that scale.
                if (scale < 0.0)
                    stack->Fail(String::Format("RFORCE of set %d is taken by LOAD %d at factor %g: a centrifugal "
                                               "load cannot be reversed",
                                               sid, step.loadSetId, scale));
                // A combination factor of 4 gives a velocity scale of 2, and the load then grows
                // by 2 squared, which is 4 again. A negative factor has no real root and was
                // refused just above.
                scale = std::sqrt(scale);
            }
            // Only the base step is passed on in this way. A subcase that selects the set itself
            // is handled in its own turn of the loop.
            if (s == 0 && SomeSubcaseSelectsItsOwn(model, 1)) {
                // As for the other loads: in each subcase without a LOAD of its own.
                for (int t = 1; t < model.loadSteps.Count(); ++t) {
                    if (OwnSelection(model.loadSteps[t], 1)) continue;
                    model.loadSteps[t].conditionIds.Append(bcId);
                    model.loadSteps[t].conditionScales.Append(scale);
                }
                continue;
            }
            step.conditionIds.Append(bcId);
            step.conditionScales.Append(scale);
        }
    }
}

// With an overall scale of 2 and a member factor of 1.5 the result is 3. A set selected directly
// gives 1, and so does one reached only through a dynamic load, whose scale is not looked at here.
// The combination card must already be recorded when this is called, as otherwise the result is
// also 1.
double NastranModelReader::LoadFactor(const FemModel::LoadStep& step, int sid) const
{
    // P = S * sum(S_i * P_i): set L_i carries S x S_i in a step selecting the combination.
    if (step.loadSetId == sid) return 1.0;
    // The first matching member decides. A member named twice is not added up;
    // CheckLoadCombinations refuses such a card.
    if (const LoadCombinationCard* card = loadCombinationCards.Lookup(step.loadSetId))
        for (const Pair<int, double>& member : card->members)
            if (member.first == sid) return card->scale * member.second;
    return 1.0;
}

// Stops the read at the first combination that cannot be carried out, reporting it at the card's
// own place. It needs the complete lists of combinations and defined load sets, so it belongs
// after the reading of the deck; run earlier, it would refuse a set whose cards come later.
void NastranModelReader::CheckLoadCombinations()
{
    // The order list makes the cards come up as they stood in the deck, so the fault reported is
    // the first one there.
    for (const int sid : loadCombinationOrder) {
        const LoadCombinationCard& card = *loadCombinationCards.Lookup(sid);
        String why;
        Dict<int, int> seen;
        for (int i = 0; i < card.members.Count() && why.IsEmpty(); ++i) {
            // The order of the tests decides the message. The card's own number is itself a
            // recorded combination, so the self reference is tested before the general test for
            // combinations. The test for undefined sets comes last, as a combination is not
            // expected among the plain load sets.
            const int member = card.members[i].first;
            if (member == sid)
                why = String::Format("LOAD %d names itself among its load sets", sid);
            else if (seen.Lookup(member) != nullptr)
                why = String::Format("LOAD %d names load set %d twice", sid, member);
            else if (loadCombinationCards.Lookup(member) != nullptr)
                why = String::Format("LOAD %d names LOAD %d, another combination; a combination holds load sets only",
                                     sid, member);
            else if (definedLoadSets.Lookup(member) == nullptr)
                why = String::Format("LOAD %d names load set %d, which no load card of the deck defines", sid, member);
            // Entered after the tests; entered earlier, a member would be taken for its own
            // repetition.
            seen.Insert(member, 0);
        }
        if (why.IsEmpty()) continue;
        NastranFileStack::FormatError error(card.file, card.line, why);
        KTools::Logger::Instance().Warning("%s", error.Text().CStr());
        throw error;
    }
}

// Makes one acceleration condition on all elements. Value 0 takes the magnitude and values 1 to 3
// the direction, in the order of the card's fields 2 to 5, and the direction's coordinate system
// is recorded by id, not resolved here.
void NastranModelReader::ReadGravity()
{
    if (!inBulkData) {
        keepCard = 1;
        return;
    }
    const List<String>& fields = stack->Top().ReadFields(6);
    if (fields[0] == "=") return;
    const int sid = ParseNastranInt(fields[0]);
    const int cid = ParseNastranInt(fields[1]);
    // Element set 0 stands for the whole model and is shared with the rotation loads, so it is
    // created only if neither has done so yet.
    if (!model.HasElemSet(0)) model.AddElemSet(0, "all_elements");
    BC* bc = model.AddBoundCond(BC::kAccel, BC::kTargetElemSet, 0);
    for (int i = 0; i < 4; ++i) bc->value[i] = ParseNastranFiniteReal(fields[2 + i]);
    FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
    FemModel::SetIntValue(bc->values.Ensure(), "csys_id", cid);
    AttachBodyLoad(sid, bc->id);
    sectionName = "BULKDATA";
}

// Serves two meanings of one keyword. In case control it selects a load set for the current step;
// in bulk data it defines a combination. The combination is recorded for later checking, given at
// once to the steps that already select it, and left pending for the steps that do not yet.
void NastranModelReader::ReadLoad()
{
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (!inBulkData) {
        // LOAD = n selects the load set of the current subcase.
        if (fields.Count() >= 2 && fields[0] == "=") {
            // The step is created if need be, so a selection standing above the first subcase
            // lands in the base state, step 0.
            FemModel::LoadStep& step = CurrentStep();
            step.loadSetId = ParseNastranInt(fields[1]);
            step.caseControl = true;
        }
        sectionName = currentLoadStep != 0 ? "SUBCASE" : "NAS_TITLE";
        return;
    }
    // The line is a selection, not a combination, and would otherwise be read as a card with "="
    // for its set id.
    if (fields.Count() >= 2 && fields[0] == "=") return;
    if (fields.Count() < 2) {
        WarnAtCard("card without its scale ignored:", stack->Top().Keyword());
        return;
    }
    const int sid = ParseNastranInt(fields[0]);
    const double scale = ParseNastranFiniteReal(fields[1]);
    List<Pair<int, double>> pairs;
    // Pairs stand as factor, then set id. Fields 10, 2.0, 1.5, 1, 3.0, 2 give set 10 with scale
    // 2.0 and the members 1 at 1.5 and 2 at 3.0. A blank factor ends the list, a last factor
    // without an id is left out, and an id of 0 or less is skipped.
    for (int i = 2; i + 1 < fields.Count(); i += 2) {
        if (IsBlankField(fields[i])) break;
        const int member = ParseNastranInt(fields[i + 1]);
        if (member > 0) pairs.Append(Pair<int, double>{member, ParseNastranFiniteReal(fields[i])});
    }
    LoadCombinationCard card;
    card.scale = scale;
    card.members = pairs;
    card.file = stack->FileName();
    card.line = stack->LineNumber();
    // This test has to come before the new card is stored, or the number would look known already
    // and miss the order list. A later card with the same number replaces the earlier one but
    // keeps its place in the order.
    if (loadCombinationCards.Lookup(sid) == nullptr) loadCombinationOrder.Append(sid);
    loadCombinationCards.Remove(sid);
    loadCombinationCards.Insert(sid, card);
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        FemModel::LoadStep& step = model.loadSteps[s];
        if (step.loadSetId != sid) continue;
        step.loadScale = scale;
        for (int i = 0; i < pairs.Count(); ++i)
            if (!HasPair(step.loadCombination, pairs[i].first)) step.AddLoadCombination(pairs[i]);
    }
    // The members are left here for steps whose selection is made later;
    // ResolvePendingCombinations gives them out and empties the store.
    pendingLoads.Remove(sid);
    pendingLoads.Insert(sid, pairs);
    sectionName = "BULKDATA";
}

// The number is one above the highest node set id: with sets 3 and 7 the kind "force_" gives
// "force_8", and with no sets "force_1". The name is not reserved, so the caller must create the
// set before asking for another one.
String NastranModelReader::NewLoadSetName(const char* kind) const
{
    String name = readMode == kGlobalModelMode ? "global_" : "";
    name += kind;
    int highest = 0;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
    return name + String(highest + 1);
}

// Moves to the next card and tells whether it continues the run. On true the stack stands on that
// card, with its fields still to be read. On false the card has been pushed back for the main
// loop, or the deck has ended.
bool NastranModelReader::NextCardOfSameSet(const char* keyword, int sid)
{
    stack->NextCard();
    if (stack->Finished()) return false;
    NastranFileIterator& card = stack->Top();
    if (card.BaseKeyword() == keyword && ParseNastranInt(card.PeekFirstField()) == sid) {
        // Looking at the set id has moved the position within the card. Without this step the
        // caller's own read would start after the first field.
        card.RestorePosition();
        return true;
    }
    stack->PushBackCurrentLine();
    return false;
}

// Writes the fields back as fixed columns of eight characters and adds the lines to the list named
// by sectionName, so that name must be set first. The keyword is not padded here: it has to arrive
// eight characters wide. With 12 fields, eight go on the first line and four on the continuation.
void NastranModelReader::KeepCardAsText(const String& keyword, const List<String>& fields)
{
    if (sectionName.IsEmpty()) return;
    // Fills short fields only. A field longer than eight characters is passed on uncut and would
    // shift those after it.
    auto padded = [](const String& field) {
        String out = field;
        while (out.Length() < 8) out += ' ';
        return out;
    };
    String first = keyword;
    for (int i = 0; i < fields.Count() && i < 8; ++i) first += padded(fields[i]);
    String second;
    // The mark at the end of the first line and the one at the start of the second belong
    // together, so both are written under the same condition, even when exactly eight fields leave
    // the second line without a value.
    if (fields.Count() >= 8) {
        first += "+";
        second = "+       ";
        for (int i = 8; i < fields.Count(); ++i) second += padded(fields[i]);
    }
    List<String> lines;
    lines.Append(first);
    if (!second.IsEmpty()) lines.Append(second);
    if (model.modelValues.Contains(sectionName))
        FemModel::GetStringListValue(model.modelValues, sectionName)->AppendList(lines);
    else
        FemModel::SetStringListValue(model.modelValues, sectionName, lines);
}

// Returns false if the card gives no pressure; its pressure must then not be used, but the element
// and the grids are filled in all the same, so that the caller can check the face first. The
// caller must have made sure of at least two fields.
bool NastranModelReader::ParsePload4(const List<String>& fields, Pload4& card, bool& direction)
{
    card.elemId = ParseNastranInt(fields[1]);
    card.grids.Clear();
    double sum = 0.0;
    int count = 0;
    // The up to four corner pressures become one mean over those actually given. With 10, blank,
    // 20 and blank the mean is 15, not 7.5, and the stored pressure is -15.
    for (int i = 2; i < 6 && i < fields.Count(); ++i) {
        bool digit = false;
        for (const char* c = fields[i].CStr(); *c != '\0' && !digit; ++c) digit = *c >= '0' && *c <= '9';
        if (!digit) {
            // "nan" and "inf" have no digit and are refused; other texts give no pressure.
            ParseNastranFiniteReal(fields[i]);
            continue;
        }
        sum += ParseNastranFiniteReal(fields[i]);
        ++count;
    }
    // With THRU in this place the next field holds no grid, so neither grid counts as given and
    // the grid list stays empty.
    card.thru = fields.Count() >= 7 && KTools::TrimBlanks(fields[6]).ToUpper() == "THRU";
    card.g1Given = !card.thru && fields.Count() >= 7 && !IsBlankField(fields[6]);
    card.g34Given = !card.thru && fields.Count() >= 8 && !IsBlankField(fields[7]);
    card.g1 = card.g1Given ? NastranIdField(fields[6]) : 0;
    card.g34 = card.g34Given ? NastranIdField(fields[7]) : 0;
    if (card.g1Given) card.grids.Append(card.g1);
    if (card.g34Given) card.grids.Append(card.g34);
    // The direction vector ends in the twelfth field, so a card that reaches this far is taken to
    // have one.
    direction = fields.Count() >= 12;
    if (count == 0) return false;
    // NASTRAN's positive pressure pushes into the face; the model's pushes outward.
    card.pressure = -(sum / count);
    return true;
}

// The card is kept as text instead of being converted, since the pressure conditions made here act
// along the face normal. The warning comes once, however many such cards follow.
void NastranModelReader::KeepPload4WithDirection(const List<String>& fields)
{
    if (!pload4DirectionWarned) {
        Warn("%s", "Pload4 with direction is only supported for local+global;");
        Warn("%s", "where pload4 belongs to the global");
        pload4DirectionWarned = true;
    }
    // KeepCardAsText files its lines under this name, so it is set before the call.
    sectionName = "PLOAD";
    KeepCardAsText("PLOAD4  ", fields);
}

// Turns the cards of one set into a single pressure condition on the nodes of their faces. A node
// shared by several faces takes their mean: faces at -10 and -20 give -15 on the common nodes. The
// caller must pass at least one card whose face is known to exist.
void NastranModelReader::AddFacePressures(int sid, const List<Pload4>& cards)
{
    List<int> order;
    Dict<int, Pair<double, int>> sums;   // node -> (sum, count)
    bool uniform = true;
    for (int c = 0; c < cards.Count(); ++c) {
        const Pload4& card = cards[c];
        uniform = uniform && card.pressure == cards[0].pressure;
        // Copies are handed over because FindElementFace can set its arguments, and the card
        // itself is to stay as it was.
        int elemId = card.elemId;
        int face = -1;
        List<int> nodes;
        Vec3D normal;
        FindElementFace(elemId, card.grids, face, nodes, normal);
        KEL_ASSERT(nodes.Count() > 0);   // Pload4FaceFault passed the card
        for (int i = 0; i < nodes.Count(); ++i) {
            if (Pair<double, int>* sum = sums.Lookup(nodes[i])) {
                sum->first += card.pressure;
                ++sum->second;
            } else {
                // The count starts at 1 with the first face, so the division further down cannot
                // be by zero.
                sums.Insert(nodes[i], Pair<double, int>{card.pressure, 1});
                order.Append(nodes[i]);
            }
        }
    }
    FemModel::IdSet* set = model.GetOrAddNodeSet(NewLoadSetName("press_"));
    set->AddIds(order, false);
    const int setId = set->id;
    BC* bc = nullptr;
    // With equal pressures on all cards the mean is the same at each node, so one value is enough
    // and no table is stored.
    if (uniform) {
        bc = model.AddBoundCond(BC::kPress, BC::kTargetNodeSet, setId);
        bc->value[0] = cards[0].pressure;
    } else {
        Dict<int, double> table;
        for (int i = 0; i < order.Count(); ++i) {
            const Pair<double, int>& sum = *sums.Lookup(order[i]);
            table.Insert(order[i], sum.first / sum.second);
        }
        FemModel::IdSet* target = model.FindNodeSetById(setId);
        target->valueTables.Append(table);
        bc = model.AddBoundCond(BC::kPressTable, BC::kTargetNodeSet, setId);
        bc->hasTable = 1;
        bc->tableIndex = target->valueTables.Count() - 1;
    }
    FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
    AttachToLoadSteps(bc->id, sid, 1);
}

// Returns true when the card is settled here, either kept as text or ignored with a warning, and
// false when it lies on a solid element that the caller has to load. Elements kept as text are
// tested first, as they would otherwise be reported as not held by the model.
bool NastranModelReader::TakePload4OffSolid(int elemId, const String& raw, const String& shown, const String& elemField)
{
    if (model.HasOtherElem(elemId)) {
        sectionName = "PLOAD";
        List<String> line;
        line.Append(raw);
        if (model.modelValues.Contains("PLOAD"))
            FemModel::GetStringListValue(model.modelValues, "PLOAD")->AppendList(line);
        else
            FemModel::SetStringListValue(model.modelValues, "PLOAD", line);
        return true;
    }
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr || elem->type > FemModel::kBrick20) {
        WarnAtCard("card on an element the model does not hold ignored:", shown + " " + elemField);
        return true;
    }
    return false;
}

// Sorts the pressure cards by where they act. PLOAD4 on solids is converted at once as a run,
// PLOAD is stored until the elements are read, and PLOAD1 and PLOAD2 are only passed through as
// text.
void NastranModelReader::ReadPressure()
{
    if (!inBulkData) {
        keepCard = 1;
        return;
    }
    // The keyword, text and fields are copied, because the PLOAD4 loop moves the stack on while
    // the first card is still being worked with.
    NastranFileIterator& first = stack->Top();
    const String base = first.BaseKeyword();
    const String shown = first.Keyword();
    const String raw(first.LineView().data(), first.LineView().size());
    const List<String> fields = first.ReadFields(-1);
    if (fields.Count() < 2 || fields[0] == "=") return;
    const int sid = ParseNastranInt(fields[0]);

    if (base == "PLOAD4") {
        // The card and the PLOAD4 cards of its set after it: one group of face pressures. A card
        // whose grids pick no face of its solid element fails the read here, at its own line,
        // before its load could be dropped or put on a face the deck did not name.
        List<Pload4> group;
        String cardRaw = raw;
        String cardShown = shown;
        List<String> cardFields = fields;
        // The first turn uses the card already read; later turns step to the next card of the set.
        // The continue statements inside therefore move on to a new card and do not repeat the
        // same one.
        for (bool first = true; first || NextCardOfSameSet("PLOAD4", sid); first = false) {
            if (!first) {
                NastranFileIterator& next = stack->Top();
                cardShown = next.Keyword();
                cardRaw = String(next.LineView().data(), next.LineView().size());
                cardFields = next.ReadFields(-1);
                if (cardFields.Count() < 2) continue;
            }
            // Tested before the face, as only a solid element has the faces that the following
            // check is about.
            if (TakePload4OffSolid(ParseNastranInt(cardFields[1]), cardRaw, cardShown, cardFields[1])) continue;
            Pload4 card;
            card.line = stack->LineNumber();
            bool direction = false;
            const bool valid = ParsePload4(cardFields, card, direction);
            // The face is checked before the direction and the missing pressure are considered, so
            // a card with wrong grids stops the read even if it would have been kept as text or
            // ignored.
            const String fault = Pload4FaceFault(sid, card);
            if (!fault.IsEmpty()) stack->Fail(fault);
            if (direction) {
                KeepPload4WithDirection(cardFields);
                // A card with a direction ends the group. The cards gathered so far are still
                // converted below, and those after it are read as a new run, since the stack has
                // not moved past them.
                break;
            }
            if (!valid) {
                WarnAtCard("card without a pressure ignored:", cardShown + " " + cardFields[1]);
                continue;
            }
            group.Append(card);
        }
        // The group is empty if all its cards were ignored or kept as text; sectionName then stays
        // as it was left by the step that handled them.
        if (group.Count() > 0) {
            AddFacePressures(sid, group);
            sectionName = "BULKDATA";
        }
        return;
    }

    if (base == "PLOAD") {
        // Converted once every element is read: its grids name a face the deck may define later.
        StoredPload card;
        card.sid = sid;
        card.pressure = fields.Count() >= 2 ? ParseNastranFiniteReal(fields[1]) : 0.0;
        // Blank grid fields are passed over, so the list may hold fewer than four. Whether the
        // number makes a face is judged in ConvertPloads.
        for (int i = 2; i < fields.Count() && i < 6; ++i)
            if (!IsBlankField(fields[i])) card.grids.Append(ParseNastranInt(fields[i]));
        card.file = stack->FileName();
        card.line = stack->LineNumber();
        // The text is kept for a card whose grids turn out to lie on an element that is itself
        // kept as text.
        card.raw = raw;
        storedPloads.Append(card);
        sectionName = "BULKDATA";
        return;
    }

    // PLOAD1 loads a beam, PLOAD2 a shell: on an element kept as text (the mesh the crack does
    // not touch) the card goes back as it was; on anything else its load would be lost.
    if (base == "PLOAD1" || base == "PLOAD2") {
        // The element id is the second field of PLOAD1 but the third of PLOAD2, where the pressure
        // comes before it.
        const int elemId = ParseNastranInt(fields[base == "PLOAD1" ? 1 : 2]);
        if (model.HasOtherElem(elemId)) {
            List<String> line;
            line.Append(raw);
            if (model.modelValues.Contains("PLOAD"))
                FemModel::GetStringListValue(model.modelValues, "PLOAD")->AppendList(line);
            else
                FemModel::SetStringListValue(model.modelValues, "PLOAD", line);
            sectionName = "BULKDATA";
            return;
        }
        stack->Fail(String::Format("%s of set %d loads element %d, which is no beam or shell element of the model; "
                                   "its load cannot be carried (give it as PLOAD4 on the faces of solid elements)",
                                   base.CStr(), sid, elemId));
    }

    Warn("%s not supported yet", shown.CStr());
    sectionName = "BULKDATA";
}

// Needs all grids and elements. Cards are grouped by set, so that a set gives one pressure
// condition with means on shared nodes, and the groups come in the order in which their sets first
// appear. A card that fits no face stops the read.
void NastranModelReader::ConvertPloads()
{
    // PLOAD: a uniform pressure on the triangle or quadrilateral of its grids, pushing along the
    // normal its grid order gives by the right-hand rule. The model's pressure acts along the
    // element face's outward normal, so it takes the sign of the two normals' agreement.
    if (storedPloads.Count() == 0) return;
    faceMapsBuilt = false;   // the outer faces of every element, read by now
    List<int> sids;
    for (const StoredPload& card : storedPloads)
        if (std::find(sids.begin(), sids.end(), card.sid) == sids.end()) sids.Append(card.sid);
    for (const int sid : sids) {
        List<Pload4> group;
        for (const StoredPload& card : storedPloads) {
            if (card.sid != sid) continue;
            // Does not return, and the code after its uses relies on that, for instance when it
            // reads the position of a grid that has been looked up.
            auto fail = [&card](const String& why) {
                NastranFileStack::FormatError error(card.file, card.line, why);
                KTools::Logger::Instance().Warning("%s", error.Text().CStr());
                throw error;
            };
            if (card.grids.Count() != 3 && card.grids.Count() != 4)
                fail(String::Format("PLOAD of set %d names %d grids; a face has 3 or 4", sid, card.grids.Count()));
            // PLOAD names no element, so -1 is passed in and the search goes by the grids alone,
            // setting the element and face it finds.
            int elemId = -1;
            int face = -1;
            List<int> nodes;
            Vec3D normal;
            FindElementFace(elemId, card.grids, face, nodes, normal);
            const FemModel::Elem* elem = elemId >= 0 ? model.FindElem(elemId) : nullptr;
            // A face with 3 or 6 nodes is a triangle with or without midside nodes; other counts
            // are taken as a quadrilateral. Comparing corners keeps a card with three grids from
            // loading a whole four-cornered face.
            const int corners = nodes.Count() == 3 || nodes.Count() == 6 ? 3 : 4;
            if (elem == nullptr || face < 0 || corners != card.grids.Count()) {
                // The face of an element kept as text: the card goes back as it was.
                bool onOther = false;
                // An element kept as text matches if it holds all grids of the card, in whatever
                // order. The search stops at the first one.
                for (auto it = model.otherElems.Begin(); it.Valid() && !onOther; it.Next()) {
                    int held = 0;
                    for (const int g : card.grids)
                        if (std::find(it.Value().nodes.begin(), it.Value().nodes.end(), g) != it.Value().nodes.end())
                            ++held;
                    onOther = held == card.grids.Count();
                }
                if (!onOther)
                    fail(String::Format("PLOAD of set %d: its grids name no outer face of a solid element and no "
                                        "shell of the model; its pressure cannot be carried",
                                        sid));
                List<String> line;
                line.Append(card.raw);
                if (model.modelValues.Contains("PLOAD"))
                    FemModel::GetStringListValue(model.modelValues, "PLOAD")->AppendList(line);
                else
                    FemModel::SetStringListValue(model.modelValues, "PLOAD", line);
                continue;
            }
            Vec3D p[4];
            for (int i = 0; i < card.grids.Count(); ++i) {
                const FemModel::Node* node = model.FindNode(card.grids[i]);
                if (node == nullptr) fail(String::Format("PLOAD of set %d names grid %d, which the deck does not define", sid, card.grids[i]));
                p[i] = node->position;
            }
            // A triangle uses two edges from its first grid. A quadrilateral uses its diagonals,
            // which take in all four corners and so give a mean normal even if the face is not
            // flat.
            const Vec3D ordered = card.grids.Count() == 3 ? (p[1] - p[0]).Cross(p[2] - p[0])
                                                          : (p[2] - p[0]).Cross(p[3] - p[1]);
            // Only the sign matters. If the grid order gives (0,0,1) and the outward normal is
            // (0,0,-1), the product is negative and a pressure of 5 becomes -5. A product of
            // exactly 0 leaves the sign as given.
            const double along = ordered.Dot(model.ElemFaceNormal(*elem, face));
            Pload4 converted;
            converted.elemId = elemId;
            // The grids go along so that AddFacePressures finds the same face again.
            converted.grids = card.grids;
            converted.pressure = along >= 0.0 ? card.pressure : -card.pressure;
            converted.line = card.line;
            group.Append(converted);
        }
        if (group.Count() > 0) AddFacePressures(sid, group);
    }
    // Emptied so that another call returns at once instead of adding the pressures a second time.
    storedPloads.Clear();
    sectionName = "BULKDATA";
}

// Creates the steps missing up to the current index. A selection met before any subcase finds
// index 0 and no step, and so brings the base state into being.
FemModel::LoadStep& NastranModelReader::CurrentStep()
{
    while (currentLoadStep >= model.loadSteps.Count()) model.AddLoadStep();
    return model.loadSteps[currentLoadStep];
}

// Makes one rotation condition on all elements and notes its grid, which ConvertRotationGrids may
// later move to the reference nodes. Value 0 is the angular velocity and values 1 to 3 the axis
// direction; the grid and the coordinate system are kept as ids.
void NastranModelReader::ReadRotationalForce()
{
    if (!inBulkData) {
        keepCard = 1;
        return;
    }
    const List<String>& fields = stack->Top().ReadFields(7);
    if (fields[0] == "=") return;
    const int sid = ParseNastranInt(fields[0]);
    const int grid = ParseNastranInt(fields[1]);
    const int cid = ParseNastranInt(fields[2]);
    rotationGrids.Append(grid);
    if (!model.HasElemSet(0)) model.AddElemSet(0, "all_elements");
    BC* bc = model.AddBoundCond(BC::kOmega, BC::kTargetElemSet, 0);
    // The card gives revolutions per unit of time and the model takes radians, so the factor is
    // two pi: 50 revolutions become about 314.16.
    bc->value[0] = ParseNastranFiniteReal(fields[3]) * 6.283185307179586;
    for (int i = 1; i < 4; ++i) bc->value[i] = ParseNastranFiniteReal(fields[3 + i]);
    FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
    FemModel::SetIntValue(bc->values.Ensure(), "grid_id", grid);
    FemModel::SetIntValue(bc->values.Ensure(), "csys_id", cid);
    AttachBodyLoad(sid, bc->id);
    sectionName = "BULKDATA";
}

// Turns the grids named by rotation loads into reference nodes where no element needs them. A grid
// named by several cards is moved once, because it is found among the reference nodes the next
// time.
void NastranModelReader::ConvertRotationGrids()
{
    if (rotationGrids.Count() == 0) return;
    // Elements may follow the RFORCE card, so the grids are judged once the whole file is read:
    // a grid that an element uses stays an ordinary node, else the element would lose it.
    model.BuildNodeElemMap();
    for (const int grid : rotationGrids) {
        if (model.FindRefNode(grid) != nullptr || model.nodeElemMap.Contains(grid) ||
            model.nodeOtherElemMap.Contains(grid))
            continue;
        const FemModel::Node* node = model.FindNode(grid);
        if (node == nullptr) continue;
        // The position is copied first, as the node it belongs to is removed two steps later.
        const Vec3D position = node->position;
        model.AddRefNode(grid, position);
        model.nodes.Remove(grid);
        // Tables derived from the nodes still include the one just removed, so they are marked as
        // out of date.
        model.derivedTablesCurrent = false;
    }
    rotationGrids.Clear();
}

// Records the set id alone, and only from a card that has more than that one field.
void NastranModelReader::NoteTransientLoad()
{
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (fields.Count() >= 2) transientLoadIds.Insert(ParseNastranInt(fields[0]), 0);
}

// The ids let ReadDynamicLoad recognise a combination with a frequency load among its members. The
// flag answers the simpler question whether the deck has such a card and is raised even for a card
// too short to give an id. Both have to be set before the dynamic load cards are read, or the
// modal marks are missed.
void NastranModelReader::NoteFrequencyLoad()
{
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (fields.Count() >= 2) frequencyLoadIds.Insert(ParseNastranInt(fields[0]), 0);
    frequencyLoads = true;
}
