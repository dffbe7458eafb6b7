// Opening the solid model along face pairs: edge copies per group of faces round an edge, and
// vertex copies per fan of faces round a vertex, counted by hand on small fixtures and on an
// embedded planar crack whose two sheets must come apart into one closed shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <map>
#include <set>
#include <vector>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {
namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

std::vector<int> V(const List<int>& l) { return std::vector<int>(l.begin(), l.end()); }

void Triangle(SolidModel& model, int id, int a, int b, int c, int regionA, int regionB)
{
    const int ids[3] = {a, b, c};
    const Vec3D corners[3] = {model.GetVertexPoint(a), model.GetVertexPoint(b), model.GetVertexPoint(c)};
    model.AddTriangle(id, 1, regionA, regionB, ids, corners, false);
}

// An embedded 2 x 2 planar crack in z = 0: vertices 1..9 on the grid (x, y) in {0, 1, 2}^2,
// centre 5; faces 1..8 wound upward with the gap above them (-1, 0), twins 11..18 wound
// downward with the gap below them (-1, 0). Around it a block of region 0 (faces 21..32).
struct Crack {
    SolidModel model;
    std::map<int, Vec3D> positions;
};

void MakeCrack(Crack& crack)
{
    SolidModel& m = crack.model;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) m.vertices.Insert(1 + i + 3 * j, SolidModel::Vertex{Vec3D(i, j, 0), 0});
    const int tris[8][3] = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}};
    for (int f = 0; f < 8; ++f) {
        Triangle(m, 1 + f, tris[f][0], tris[f][1], tris[f][2], -1, 0);
        Triangle(m, 11 + f, tris[f][0], tris[f][2], tris[f][1], -1, 0);
    }
    const Vec3D box[8] = {Vec3D(-1, -1, -1), Vec3D(3, -1, -1), Vec3D(3, 3, -1), Vec3D(-1, 3, -1),
                          Vec3D(-1, -1, 1),  Vec3D(3, -1, 1),  Vec3D(3, 3, 1),  Vec3D(-1, 3, 1)};
    for (int v = 0; v < 8; ++v) m.vertices.Insert(101 + v, SolidModel::Vertex{box[v], 0});
    const int quads[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    int face = 21;
    for (const auto& q : quads) {
        Triangle(m, face++, 100 + q[0], 100 + q[1], 100 + q[2], -1, 0);
        Triangle(m, face++, 100 + q[0], 100 + q[2], 100 + q[3], -1, 0);
    }
    m.maxVertexId = 108;
    for (auto it = m.vertices.Begin(); it.Valid(); it.Next()) crack.positions[it.Key()] = it.Value().point;
}

TEST(CrackOpening, EmbeddedCrackOpensIntoOneClosedShell)
{
    Crack crack;
    MakeCrack(crack);
    SolidModel& m = crack.model;
    std::vector<int> split;
    for (int f = 1; f <= 8; ++f) {
        List<int> splitVertices;
        List<int> keptVertices;
        List<UPair<int>> plainEdges;
        m.SplitOpenFaceEdges(10 + f, f, splitVertices, keptVertices, plainEdges);
        m.pairedFaces.Insert(f, 10 + f);
        m.pairedFaces.Insert(10 + f, f);
        for (const int v : splitVertices)
            if (std::find(split.begin(), split.end(), v) == split.end()) split.push_back(v);
    }
    int lastVertexId = m.maxVertexId;
    std::map<int, List<int>> copies;
    for (const int v : split) copies[v] = m.SplitVertex(v, -1, -1, lastVertexId);
    // The centre comes apart into one copy; the front vertices (1..4, 6..9) stay whole.
    ASSERT_EQ(copies.count(5), 1u);
    EXPECT_EQ(copies[5].Count(), 1);
    for (const auto& [v, c] : copies)
        if (v != 5) {
            EXPECT_EQ(c.Count(), 0) << v;
        }
    EXPECT_EQ(lastVertexId, 109);

    // The crack faces and their twins form one closed shell: V - E + F = 2, every edge used
    // twice with opposite signs.
    std::set<int> vertexSet;
    std::map<int, std::vector<int>> signsOfEdge;
    for (int f = 1; f <= 18; ++f) {
        if (f > 8 && f < 11) continue;
        for (const int s : m.faces.Lookup(f)->edges) signsOfEdge[std::abs(s)].push_back(s > 0 ? 1 : -1);
        for (const int v : m.GetFaceVertices(f)) vertexSet.insert(v);
    }
    EXPECT_EQ(vertexSet.size(), 10u);
    EXPECT_EQ(signsOfEdge.size(), 24u);
    for (const auto& [e, signs] : signsOfEdge) {
        ASSERT_EQ(signs.size(), 2u) << e;
        EXPECT_EQ(signs[0] + signs[1], 0) << e;
        // The edge's own uses say the same as the loops.
        EXPECT_EQ(m.GetEdgeFaces(e).Count(), 2) << e;
    }
    // Nothing moved: every position bit for bit, the copy at the centre's.
    for (const auto& [v, p] : crack.positions) {
        const Vec3D q = m.GetVertexPoint(v);
        EXPECT_TRUE(q.x == p.x && q.y == p.y && q.z == p.z) << v;
    }
    const Vec3D centreCopy = m.GetVertexPoint(copies[5][0]);
    EXPECT_TRUE(centreCopy == crack.positions[5]);
    // The copy and the centre each hold one sheet: the six faces of each round the centre.
    EXPECT_EQ(m.GetVertexFaces(5).Count(), 6);
    EXPECT_EQ(m.GetVertexFaces(copies[5][0]).Count(), 6);
    std::set<int> sheet;
    for (const int f : m.GetVertexFaces(copies[5][0])) sheet.insert(f > 10 ? 1 : 0);
    EXPECT_EQ(sheet.size(), 1u);
}

TEST(CrackOpening, EdgeSplitsOfOneFace)
{
    Crack crack;
    MakeCrack(crack);
    SolidModel& m = crack.model;
    List<int> splitVertices = {99};
    List<int> keptVertices;
    List<UPair<int>> plainEdges = {UPair<int>{7, 7}};
    const int edgesBefore = m.lastEdgeId;
    // Face 3 = (2, 3, 6): front edges 2-3 and 3-6 plain, the diagonal 6-2 inside the crack
    // with two groups round it (one sheet each side of the gap): one copy, nothing kept. No
    // vertex lies between two split edges (one between a split and a plain edge).
    const int e26 = m.FindEdge(2, 6);
    m.SplitOpenFaceEdges(13, 3, splitVertices, keptVertices, plainEdges);
    EXPECT_EQ(splitVertices.Count(), 0);
    EXPECT_EQ(V(keptVertices), (std::vector<int>{2, 3, 6}));
    ASSERT_EQ(plainEdges.Count(), 2);
    EXPECT_EQ(plainEdges[0].first, 2);
    EXPECT_EQ(plainEdges[0].second, 3);
    EXPECT_EQ(plainEdges[1].first, 3);
    EXPECT_EQ(plainEdges[1].second, 6);
    EXPECT_EQ(m.lastEdgeId, edgesBefore + 1);
    EXPECT_EQ(m.keptEdges.Count(), 0);
    EXPECT_EQ(m.edges.Lookup(e26)->tag, e26);
    const SolidModel::Edge& copy = *m.edges.Lookup(edgesBefore + 1);
    EXPECT_EQ(copy.tag, e26);
    EXPECT_EQ(std::min(copy.first, copy.second), 2);
    EXPECT_EQ(std::max(copy.first, copy.second), 6);
    // One sheet on each: the crack faces 3 and 4 on one, their twins on the other.
    std::set<int> onCopy;
    std::set<int> onOriginal;
    for (const int f : m.GetEdgeFaces(edgesBefore + 1)) onCopy.insert(std::abs(f));
    for (const int f : m.GetEdgeFaces(e26)) onOriginal.insert(std::abs(f));
    EXPECT_TRUE((onCopy == std::set<int>{3, 4} && onOriginal == std::set<int>{13, 14}) ||
                (onCopy == std::set<int>{13, 14} && onOriginal == std::set<int>{3, 4}));
    EXPECT_EQ(m.FindEdge(2, 6), e26);  // edgeIds keeps the original until rebuilt
    // Every loop names the edge its uses say.
    for (const int f : {3, 4, 13, 14}) {
        int found = 0;
        for (const int s : m.faces.Lookup(f)->edges)
            if (std::abs(s) == e26 || std::abs(s) == edgesBefore + 1) {
                ++found;
                bool listed = false;
                for (const int use : m.GetEdgeFaces(s)) listed = listed || use == (s > 0 ? f : -f);
                EXPECT_TRUE(listed) << f;
            }
        EXPECT_EQ(found, 1) << f;
    }

    // Face 4 = (2, 6, 5): 2-6 already tagged, 6-5 and 5-2 split now; every vertex lies between
    // two split or tagged edges.
    m.SplitOpenFaceEdges(14, 4, splitVertices, keptVertices, plainEdges);
    EXPECT_EQ(V(splitVertices), (std::vector<int>{2, 6, 5}));
    EXPECT_EQ(keptVertices.Count(), 0);
    EXPECT_EQ(plainEdges.Count(), 0);
    EXPECT_EQ(m.lastEdgeId, edgesBefore + 3);

    // The twin's call finds its shared edges tagged: nothing split, nothing listed as plain.
    m.SplitOpenFaceEdges(4, 14, splitVertices, keptVertices, plainEdges);
    EXPECT_EQ(m.lastEdgeId, edgesBefore + 3);
    EXPECT_EQ(plainEdges.Count(), 0);
    EXPECT_EQ(splitVertices.Count(), 3);

    EXPECT_THROW(m.SplitOpenFaceEdges(1, 77, splitVertices, keptVertices, plainEdges), SolidModel::TopoFaceError);
    EXPECT_EQ(splitVertices.Count(), 3);  // untouched by the throw
}

TEST(CrackOpening, GroupsRoundOneEdge)
{
    // Four fins on the edge 1 -> 2 (the x axis), 90 degrees apart, each with the edge as its
    // first side and the given regions.
    auto fins = [](int regionA, int regionB) {
        auto m = std::make_unique<SolidModel>();
        m->vertices.Insert(1, SolidModel::Vertex{Vec3D(0, 0, 0), 0});
        m->vertices.Insert(2, SolidModel::Vertex{Vec3D(1, 0, 0), 0});
        const Vec3D tips[4] = {Vec3D(0.5, 1, 0), Vec3D(0.5, 0, 1), Vec3D(0.5, -1, 0), Vec3D(0.5, 0, -1)};
        for (int k = 0; k < 4; ++k) {
            m->vertices.Insert(3 + k, SolidModel::Vertex{tips[k], 0});
            Triangle(*m, 1 + k, 1, 2, 3 + k, regionA, regionB);
        }
        return m;
    };
    List<int> splitVertices;
    List<int> keptVertices;
    List<UPair<int>> plainEdges;

    // Every wedge empty: the walk takes the first fin it meets along with the face, then
    // starts a group after each fin: three groups, two copies, and the face's signed loop
    // entry and both copies become kept edges.
    auto open = fins(-1, -1);
    const int e = open->FindEdge(1, 2);
    const int before = open->lastEdgeId;
    const int signedEntry = open->faces.Lookup(1)->edges[0];
    ASSERT_EQ(std::abs(signedEntry), e);
    open->SplitOpenFaceEdges(0, 1, splitVertices, keptVertices, plainEdges);
    EXPECT_EQ(open->lastEdgeId, before + 2);
    EXPECT_EQ(open->keptEdges.Count(), 3);
    EXPECT_TRUE(open->keptEdges.Contains(signedEntry));
    EXPECT_TRUE(open->keptEdges.Contains(before + 1));
    EXPECT_TRUE(open->keptEdges.Contains(before + 2));
    std::multiset<int> useCounts;
    std::set<int> owners;
    for (const int id : {e, before + 1, before + 2}) {
        useCounts.insert(open->GetEdgeFaces(id).Count());
        for (const int f : open->GetEdgeFaces(id)) owners.insert(std::abs(f));
        EXPECT_EQ(open->edges.Lookup(id)->tag, e);
    }
    EXPECT_EQ(useCounts, (std::multiset<int>{1, 1, 2}));
    EXPECT_EQ(owners, (std::set<int>{1, 2, 3, 4}));
    // Every fin's loop names the edge that lists it.
    for (int f = 1; f <= 4; ++f) {
        const List<int> uses = open->GetEdgeFaces(open->faces.Lookup(f)->edges[0]);
        EXPECT_NE(std::find(uses.begin(), uses.end(), f), uses.end()) << f;
    }

    // Empty sides only in front of each fin, where the walk never goes onward: one group; the
    // edge is tagged with its own id and keeps its four uses.
    auto closed = fins(-1, 2);
    const int c = closed->FindEdge(1, 2);
    const int cBefore = closed->lastEdgeId;
    closed->SplitOpenFaceEdges(0, 1, splitVertices, keptVertices, plainEdges);
    EXPECT_EQ(closed->lastEdgeId, cBefore);
    EXPECT_EQ(closed->edges.Lookup(c)->tag, c);
    EXPECT_EQ(closed->GetEdgeFaces(c).Count(), 4);
    EXPECT_FALSE(closed->edges.Lookup(c)->usesOrdered);

    // Neighbours without an empty side: nothing changes, every edge plain, every vertex kept.
    SolidModel solid;
    solid.vertices.Insert(1, SolidModel::Vertex{Vec3D(0, 0, 0), 0});
    solid.vertices.Insert(2, SolidModel::Vertex{Vec3D(1, 0, 0), 0});
    solid.vertices.Insert(3, SolidModel::Vertex{Vec3D(0, 1, 0), 0});
    solid.vertices.Insert(4, SolidModel::Vertex{Vec3D(1, 1, 0), 0});
    Triangle(solid, 1, 1, 2, 3, 0, 1);
    Triangle(solid, 2, 3, 2, 4, 0, 1);
    const int sBefore = solid.lastEdgeId;
    solid.SplitOpenFaceEdges(0, 1, splitVertices, keptVertices, plainEdges);
    EXPECT_EQ(solid.lastEdgeId, sBefore);
    EXPECT_EQ(splitVertices.Count(), 0);
    EXPECT_EQ(V(keptVertices), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(plainEdges.Count(), 3);
    EXPECT_EQ(solid.edges.Lookup(solid.FindEdge(2, 3))->tag, 0);
}

// Faces round vertex 1 at the origin: fan A = faces 1, 2 (sharing 1-3), fan B = faces 3, 4
// (sharing 1-6, grouped with corners 1, 5, 6, 7), and with `lone` face 5 sharing no edge at 1.
std::unique_ptr<SolidModel> Fans(bool lone)
{
    auto m = std::make_unique<SolidModel>();
    const Vec3D p[11] = {Vec3D(),          Vec3D(0, 0, 0),  Vec3D(1, 0, 0),  Vec3D(1, 1, 0),  Vec3D(0, 1, 0),
                         Vec3D(-1, 0, 1),  Vec3D(-1, -1, 1), Vec3D(0, -1, 1), Vec3D(0, 0, -1), Vec3D(1, 0, -2),
                         Vec3D(0, 1, -2)};
    for (int v = 1; v <= 10; ++v) m->vertices.Insert(v, SolidModel::Vertex{p[v], 0});
    Triangle(*m, 1, 1, 2, 3, 0, -1);
    Triangle(*m, 2, 1, 3, 4, 0, -1);
    Triangle(*m, 3, 1, 5, 6, 0, -1);
    Triangle(*m, 4, 1, 6, 7, 0, -1);
    if (lone) Triangle(*m, 5, 8, 9, 10, 0, -1);
    if (lone) Triangle(*m, 6, 1, 9, 8, 0, -1);
    m->AddFaceGroup(List<int>{3, 4}, List<int>{1, 5, 6, 7});
    m->MarkVertex(1, true);
    m->maxVertexId = 10;
    return m;
}

int FanOf(int face) { return face <= 2 ? 0 : face <= 4 ? 1 : 2; }

TEST(VertexFans, OneFanGetsNoCopy)
{
    auto m = Fans(false);
    // Listed twice under vertex 3 (a stale passage): rewritten once each.
    m->vertexFaces.Lookup(3)->Append(1);
    int counter = 10;
    EXPECT_EQ(m->SplitVertex(3, -1, -1, counter).Count(), 0);
    EXPECT_EQ(counter, 10);
    const List<int> listed = m->GetVertexFaces(3);
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), (std::set<int>{1, 2}));
    EXPECT_EQ(listed.Count(), 2);
}

TEST(VertexFans, GivenIdGoesToTheFanNotKept)
{
    for (const int keep : {1, 3}) {
        auto m = Fans(false);
        int counter = 10;
        const List<int> made = m->SplitVertex(1, 57, keep, counter);
        EXPECT_EQ(V(made), std::vector<int>{57}) << keep;
        EXPECT_EQ(counter, 10);
        const std::vector<int> moved = FanOf(keep) == 0 ? std::vector<int>{3, 4} : std::vector<int>{1, 2};
        const std::vector<int> stay = FanOf(keep) == 0 ? std::vector<int>{1, 2} : std::vector<int>{3, 4};
        const List<int> at57 = m->GetVertexFaces(57);
        EXPECT_EQ(std::set<int>(at57.begin(), at57.end()), std::set<int>(moved.begin(), moved.end())) << keep;
        const List<int> at1 = m->GetVertexFaces(1);
        EXPECT_EQ(std::set<int>(at1.begin(), at1.end()), std::set<int>(stay.begin(), stay.end())) << keep;
        for (const int f : moved) {
            const List<int> loop = m->GetFaceVertices(f);
            EXPECT_EQ(loop[0], 57) << f;
            EXPECT_EQ(m->FindFace(loop), f);
            EXPECT_EQ(m->FindFaceGeometry(f)->vertexIds[0], 57) << f;
            EXPECT_EQ(m->FindFaceGeometry(f)->cornerIds[0], 57) << f;
        }
        for (const int f : stay) {
            EXPECT_EQ(m->GetFaceVertices(f)[0], 1) << f;
            EXPECT_EQ(m->FindFaceGeometry(f)->cornerIds[0], 1) << f;
        }
        // The moved fan's edges are found between the copy and their other ends.
        const int neighbour = moved[0] == 1 ? 3 : 6;
        EXPECT_GE(m->FindEdge(57, neighbour), 0);
        EXPECT_EQ(m->FindEdge(1, neighbour), -1);
        EXPECT_TRUE(m->GetVertexPoint(57) == m->GetVertexPoint(1));
        EXPECT_EQ(*m->vertexMarks.Lookup(57), *m->vertexMarks.Lookup(1));
        // The group of faces 3 and 4 follows its faces.
        const int corner = m->faceGroups.Lookup(*m->faceGroupOfFace.Lookup(3))->corners[0];
        EXPECT_EQ(corner, FanOf(keep) == 0 ? 57 : 1) << keep;
    }
}

TEST(VertexFans, LoneFaceIsAFanOfItsOwn)
{
    // Face 6 meets vertex 1 only through edges no other face uses there: a third fan.
    auto m = Fans(true);
    int counter = 10;
    const List<int> made = m->SplitVertex(1, -1, -1, counter);
    ASSERT_EQ(made.Count(), 2);
    EXPECT_EQ(counter, 12);
    EXPECT_EQ(V(made), (std::vector<int>{11, 12}));
    std::multiset<int> fans;
    std::multiset<int> faces;
    for (const int v : {1, 11, 12}) {
        const List<int> listed = m->GetVertexFaces(v);
        ASSERT_GT(listed.Count(), 0) << v;
        fans.insert(FanOf(listed[0]));
        for (const int f : listed) {
            EXPECT_EQ(FanOf(f), FanOf(listed[0])) << v;
            faces.insert(f);
        }
    }
    EXPECT_EQ(fans, (std::multiset<int>{0, 1, 2}));
    EXPECT_EQ(faces, (std::multiset<int>{1, 2, 3, 4, 6}));
}

TEST(VertexFans, KeepFaceInNoFanThrowsAndChangesNothing)
{
    auto m = Fans(false);
    int counter = 10;
    const int vertexCount = m->vertices.Count();
    EXPECT_THROW(m->SplitVertex(1, 57, 5, counter), SolidModel::TopoUpdateError);
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(m->vertices.Count(), vertexCount);
    EXPECT_EQ(m->GetVertexFaces(1).Count(), 4);
    EXPECT_EQ(m->GetFaceVertices(3)[0], 1);
    EXPECT_THROW(m->SplitVertex(99, -1, -1, counter), SolidModel::TopoUpdateError);
}

}  // namespace
}  // namespace Msh3D
