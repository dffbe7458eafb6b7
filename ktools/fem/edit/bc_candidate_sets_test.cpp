/*
 * Checks which set ids the two collecting functions enter into a caller's dictionary. SetModel
 * supplies node sets, a surface set and surfaces with known ids; a test adds boundary conditions,
 * a contact pair or a tie to such a model, runs one collector and compares the sorted keys with
 * the expected ids. The table-driven tests build or copy a model for each row, so that what one
 * row added cannot reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ktools/fem/edit/bc_candidate_sets.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"

namespace {

using KTools::CollectBcSets;
using KTools::CollectContactTieSets;
using KTools::Dict;
using KTools::FemModel;
using BC = FemModel::BoundCond;

// Drops the values and sorts the ids, so that no test depends on the iteration order of Dict. The
// expected list must be in ascending order as well.
std::vector<int> Keys(const Dict<int, int>& set)
{
    std::vector<int> keys;
    for (auto it = set.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A model with two node sets, one surface set, a node-based surface over both node sets and an
// element-based surface over the surface set.
struct SetModel {
    SetModel()
    {
        // The sets come before the surfaces because the surfaces store the set ids.
        nodeSetA = model.GetOrAddNodeSet("A")->id;
        nodeSetB = model.GetOrAddNodeSet("B")->id;
        surfSet = model.NewSurfSet("FACES")->id;
        FemModel::Surface* byNodes = model.NewSurface("NODESURF", FemModel::Surface::kNodeBased);
        byNodes->AddSetIds({nodeSetA, nodeSetB});
        nodeSurface = byNodes->id;
        FemModel::Surface* byFaces = model.NewSurface("FACESURF", FemModel::Surface::kElementBased);
        byFaces->AddSetId(surfSet);
        faceSurface = byFaces->id;
    }
    FemModel model;
    int nodeSetA = 0, nodeSetB = 0, surfSet = 0, nodeSurface = 0, faceSurface = 0;
};

TEST(BcCandidateSets, ConditionTypesOnANodeSet)
{
    // Temperatures (16, 17, 18) and rotational velocity (24) load no surface worth keeping; every
    // other kind of condition does.
    struct Case {
        int type;
        bool kept;
    };
    const Case cases[] = {{BC::kTempTable, false}, {BC::kTemp, false}, {BC::kTempFunc, false}, {BC::kOmega, false},
                          {1, true},  {2, true},  {4, true},  {10, true}, {13, true}, {19, true},
                          {23, true}, {26, true}, {27, true}};
    for (const Case& c : cases) {
        SetModel m;
        // The condition acts on the second node set, so a collector that entered A instead of B,
        // or both, would fail the comparison.
        m.model.AddBoundCond(c.type, BC::kTargetNodeSet, m.nodeSetB, 1);
        Dict<int, int> set;
        CollectBcSets(m.model, set);
        EXPECT_EQ(Keys(set), c.kept ? std::vector<int>{m.nodeSetB} : std::vector<int>{}) << "type " << c.type;
    }
}

TEST(BcCandidateSets, TargetsOfEveryKind)
{
    SetModel m;
    struct Case {
        int targetKind;
        int targetId;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {BC::kTargetNodeSet, m.nodeSetA, {m.nodeSetA}},
        {BC::kTargetSurfSet, m.surfSet, {m.surfSet}},
        {BC::kTargetSurface, m.nodeSurface, {m.nodeSetA, m.nodeSetB}},
        {BC::kTargetSurface, m.faceSurface, {m.surfSet}},
        {BC::kTargetNode, 1, {}},
        {BC::kTargetElem, 1, {}},
        {BC::kTargetNodeSet, 77, {}},   // names no set
        {BC::kTargetSurface, 77, {}},   // names no surface
    };
    for (const Case& c : cases) {
        // The ids in the table were read from m. They also fit this instance because both are
        // built by the same calls in the same order.
        SetModel fresh;
        fresh.model.AddBoundCond(1, c.targetKind, c.targetId, 1);
        Dict<int, int> set;
        CollectBcSets(fresh.model, set);
        // The rows list ids by role, not by size, while Keys returns them in ascending order. The
        // row is const, so a copy is sorted.
        std::vector<int> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Keys(set), expected) << "target kind " << c.targetKind << " id " << c.targetId;
    }
}

TEST(BcCandidateSets, AddsToWhatIsThereAndKeepsItsValues)
{
    SetModel m;
    m.model.AddBoundCond(1, BC::kTargetNodeSet, m.nodeSetA, 1);
    // The second condition names the same set again, so the collector meets an id that is already
    // present twice over.
    m.model.AddBoundCond(4, BC::kTargetNodeSet, m.nodeSetA, 2);
    Dict<int, int> set;
    // The values 7 and 5 differ from the 0 that a collector enters, so an overwritten entry would
    // show.
    set.Insert(m.nodeSetA, 7);
    set.Insert(99, 5);
    CollectBcSets(m.model, set);
    // This list is not sorted first: it is in order as long as the id of node set A is below 99.
    EXPECT_EQ(Keys(set), (std::vector<int>{m.nodeSetA, 99}));
    EXPECT_EQ(*set.Lookup(m.nodeSetA), 7);
    EXPECT_EQ(*set.Lookup(99), 5);
}

TEST(BcCandidateSets, ContactsAndTiesSkipCrackSurfacesInAnyCase)
{
    SetModel m;
    // The crack surfaces get a set of their own. If one of their names passed the filter, this id
    // would turn up as an extra key.
    const int crackSet = m.model.NewSurfSet("CRACKFACES")->id;
    for (const char* name : {"crack_main", "CRACK_MATE", "Crack_Other"})
        m.model.NewSurface(name, FemModel::Surface::kElementBased)->AddSetId(crackSet);
    // The prefix is six characters long with its underscore. "crackle" agrees in the first five
    // and has an "l" in the sixth place, so its set must be collected.
    const int crackleSet = m.model.NewSurfSet("CRACKLE")->id;
    m.model.NewSurface("crackle", FemModel::Surface::kElementBased)->AddSetId(crackleSet);

    struct Case {
        KTools::List<KTools::String> main;
        KTools::List<KTools::String> mate;
        bool tie;
        std::vector<int> expected;
    };
    // The filter works on single names, not on whole pairs: in the second row "Crack_Other" is
    // dropped while FACESURF on the other side still gives its set. The last row expects three
    // keys, which needs the three ids to differ, since the dictionary is keyed by the bare id.
    const Case cases[] = {
        {{"crack_main"}, {"CRACK_MATE"}, false, {}},
        {{"Crack_Other"}, {"FACESURF"}, false, {m.surfSet}},
        {{"NODESURF"}, {"crack_main"}, true, {m.nodeSetA, m.nodeSetB}},
        {{"crackle"}, {"NO_SUCH_SURFACE"}, true, {crackleSet}},   // "crackle" is no crack name
        {{"FACESURF", "NODESURF"}, {}, false, {m.nodeSetA, m.nodeSetB, m.surfSet}},
    };
    for (const Case& c : cases) {
        // The contact pair or tie goes into a copy, so m keeps only the sets and surfaces that the
        // rows share.
        FemModel model = m.model;
        if (c.tie) {
            FemModel::Tie* tie = model.NewTie("T1");
            tie->mainSurfaces = c.main;
            tie->mateSurfaces = c.mate;
        } else {
            model.SetContactPair("P1", c.main, c.mate);
        }
        Dict<int, int> set;
        CollectContactTieSets(model, set);
        std::vector<int> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        // The label reads the first main name, so a row needs at least one name on its main side;
        // the mate side may be empty.
        EXPECT_EQ(Keys(set), expected) << (c.tie ? "tie " : "contact ") << c.main[0].CStr();
    }
}

}  // namespace
