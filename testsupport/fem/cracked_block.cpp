/*
 * Builds a finite element block of 20-node bricks with a flat crack and records the ids a test
 * needs to check it. BuildCrackedBlock works on a grid of half-element points: it numbers the grid
 * nodes, adds mates on the crack plane, makes the elements, then derives faces, fronts and named
 * sets. Later stages read what earlier ones stored in the CrackedBlock, so their order matters.
 * CrackRect and FrontRuns settle which crack points are front nodes and how they are ordered. The
 * lookups NodeId, MateId and ElemId must use the same index formulas the builder writes with.
 */
#include "testsupport/fem/cracked_block.hpp"

#include <set>

#include "ktools/base/except.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"

namespace KelTest {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// Faces of the 20-node brick's face table on the crack plane.
constexpr int kTopFace = 5;      // zeta = +1
constexpr int kBottomFace = 4;   // zeta = -1

// Maps a half-element grid point to a flat index, i fastest and k slowest. The default block has 5
// points each way, so (1, 2, 3) has index 1 + 5 * (2 + 5 * 3) = 86. No range is checked.
struct Grid {
    int ni;   // points per row: 2 * cells + 1
    int nj;
    int nk;
    int Index(int i, int j, int k) const { return i + ni * (j + nj * k); }
};

// A grid point of the serendipity mesh holds a node when at most one of its indices is odd.
bool HoldsNode(int i, int j, int k)
{
    // All even is a brick corner and one odd index an edge midpoint; two odd indices give a face
    // centre and three a cell centre, which 20-node bricks leave empty.
    return (i % 2) + (j % 2) + (k % 2) <= 1;
}

// The crack rectangle in grid units and which of its sides lie inside the block (front sides).
// Sides in counter-clockwise order seen from +z: bottom (y = y0), right, top, left.
struct CrackRect {
    int x0, x1, y0, y1;
    bool front[4];

    bool Contains(int i, int j) const { return i >= x0 && i <= x1 && j >= y0 && j <= y1; }
    bool OnFront(int i, int j) const
    {
        // Only sides flagged as front count. A corner where a front side meets the block's surface
        // is still a front point, so the two crack faces stay joined there.
        return (front[0] && j == y0) || (front[1] && i == x1) || (front[2] && j == y1) || (front[3] && i == x0);
    }
    // Grid points of side s from its first corner to its last, counter-clockwise.
    std::vector<std::pair<int, int>> Side(int s) const
    {
        std::vector<std::pair<int, int>> points;
        if (s == 0)
            for (int i = x0; i <= x1; ++i) points.emplace_back(i, y0);
        if (s == 1)
            for (int j = y0; j <= y1; ++j) points.emplace_back(x1, j);
        if (s == 2)
            for (int i = x1; i >= x0; --i) points.emplace_back(i, y1);
        if (s == 3)
            for (int j = y1; j >= y0; --j) points.emplace_back(x0, j);
        return points;
    }
};

// The fronts as runs of consecutive front sides; four front sides make one closed loop from the
// rectangle's first corner.
std::vector<std::vector<std::pair<int, int>>> FrontRuns(const CrackRect& rect)
{
    std::vector<std::vector<std::pair<int, int>>> runs;
    // In a closed loop each side has a front side before it, so the open-run test below would find
    // no start; side 0 is taken instead.
    const bool closed = rect.front[0] && rect.front[1] && rect.front[2] && rect.front[3];
    for (int s = 0; s < 4; ++s) {
        // An open run starts at a front side whose predecessor is not one; (s + 3) % 4 is s - 1
        // wrapped round. With front sides 3, 0 and 1 only s = 3 qualifies, and the run is 3, 0, 1.
        // Two opposite front sides give two runs.
        const bool starts = closed ? s == 0 : rect.front[s] && !rect.front[(s + 3) % 4];
        if (!starts) continue;
        std::vector<std::pair<int, int>> run;
        for (int n = 0; n < 4 && rect.front[(s + n) % 4]; ++n) {
            const auto side = rect.Side((s + n) % 4);
            // Later sides skip their first point, already present as the previous side's last
            // corner. A closed front still ends on its starting corner, so sides of 5 points give
            // 5 + 4 + 4 + 4 = 17 entries for 16 nodes.
            for (std::size_t p = run.empty() ? 0 : 1; p < side.size(); ++p) run.push_back(side[p]);
        }
        runs.push_back(run);
    }
    return runs;
}

}  // namespace

int CrackedBlock::NodeId(int i, int j, int k) const
{
    const Grid grid{2 * options.cellsX + 1, 2 * options.cellsY + 1, 2 * options.cellsZ + 1};
    return gridIds[static_cast<std::size_t>(grid.Index(i, j, k))];
}

int CrackedBlock::MateId(int i, int j) const
{
    return mateIds[static_cast<std::size_t>(i + (2 * options.cellsX + 1) * j)];
}

int CrackedBlock::ElemId(int cx, int cy, int cz) const
{
    return elemIds[static_cast<std::size_t>(cx + options.cellsX * (cy + options.cellsY * cz))];
}

CrackedBlockOptions EmbeddedCrackOptions()
{
    // In grid units the rectangle spans 2 to 6 both ways: 25 points less 4 face centres leave 21
    // crack nodes, 16 on the front and 5 with mates.
    CrackedBlockOptions options;
    options.cellsX = 4;
    options.cellsY = 4;
    options.cellsZ = 2;
    options.crackLayer = 1;
    options.crackX0 = 1;
    options.crackX1 = 3;
    options.crackY0 = 1;
    options.crackY1 = 3;
    return options;
}

CrackedBlock BuildCrackedBlock(FemModel& model, const CrackedBlockOptions& options)
{
    KEL_ASSERT(options.crackLayer > 0 && options.crackLayer < options.cellsZ);
    KEL_ASSERT(0 <= options.crackX0 && options.crackX0 < options.crackX1 && options.crackX1 <= options.cellsX);
    KEL_ASSERT(0 <= options.crackY0 && options.crackY0 < options.crackY1 && options.crackY1 <= options.cellsY);

    CrackedBlock block;
    block.options = options;
    const Grid grid{2 * options.cellsX + 1, 2 * options.cellsY + 1, 2 * options.cellsZ + 1};
    const int crackK = 2 * options.crackLayer;
    // A side is a front only where uncracked cells lie beyond it. The default block gives {false,
    // true, false, false}: just x = 1 is inside.
    const CrackRect rect{2 * options.crackX0,
                         2 * options.crackX1,
                         2 * options.crackY0,
                         2 * options.crackY1,
                         {options.crackY0 > 0, options.crackX1 < options.cellsX, options.crackY1 < options.cellsY,
                          options.crackX0 > 0}};

    // Grid nodes.
    block.gridIds.assign(static_cast<std::size_t>(grid.ni * grid.nj * grid.nk), 0);
    int nextNode = 1;
    for (int k = 0; k < grid.nk; ++k)
        for (int j = 0; j < grid.nj; ++j)
            for (int i = 0; i < grid.ni; ++i) {
                if (!HoldsNode(i, j, k)) continue;
                block.gridIds[static_cast<std::size_t>(grid.Index(i, j, k))] = nextNode;
                model.AddNode(nextNode++, Vec3D(0.5 * i, 0.5 * j, 0.5 * k), 0);
            }

    // Crack-plane nodes: front nodes stay shared, every other one gets a mate.
    block.mateIds.assign(static_cast<std::size_t>(grid.ni * grid.nj), 0);
    for (int j = 0; j < grid.nj; ++j)
        for (int i = 0; i < grid.ni; ++i) {
            // crackK is even, so HoldsNode drops only points with both i and j odd. In the default
            // block 15 points lie in the rectangle and 13 hold nodes; 5 are front nodes and 8 get
            // mates, with ids 82 to 89 after the 81 grid nodes.
            if (!HoldsNode(i, j, crackK) || !rect.Contains(i, j)) continue;
            const int mainId = block.NodeId(i, j, crackK);
            block.mainSideNodes.push_back(mainId);
            int& mate = block.mateIds[static_cast<std::size_t>(i + grid.ni * j)];
            if (rect.OnFront(i, j)) {
                // A front node is its own mate here, so the element loop can call MateId without
                // asking about fronts; mateOf leaves it out.
                mate = mainId;
                block.frontNodes.push_back(mainId);
                continue;
            }
            mate = nextNode;
            model.AddNode(nextNode++, Vec3D(0.5 * i, 0.5 * j, 0.5 * crackK), 0);
            block.mateNodes.push_back(mate);
            block.mateOf[mainId] = mate;
        }

    // Elements: corner c at the bits of c (x highest, z lowest), mid-side nodes between the
    // corners the class names for them.
    const KTools::ECBrick20 brick;
    block.elemIds.assign(static_cast<std::size_t>(options.cellsX * options.cellsY * options.cellsZ), 0);
    int nextElem = 1;
    for (int cz = 0; cz < options.cellsZ; ++cz)
        for (int cy = 0; cy < options.cellsY; ++cy)
            for (int cx = 0; cx < options.cellsX; ++cx) {
                const bool cracked = cx >= options.crackX0 && cx < options.crackX1 && cy >= options.crackY0 &&
                                     cy < options.crackY1;
                // Only the layer resting on the crack takes mates. Uncracked neighbours meet the
                // rectangle only along front sides, where MateId and NodeId give the same id, so
                // the mesh stays joined there.
                const bool aboveCrack = cracked && cz == options.crackLayer;
                int point[20][3];
                for (int c = 0; c < 8; ++c) {
                    point[c][0] = 2 * (cx + ((c >> 2) & 1));
                    point[c][1] = 2 * (cy + ((c >> 1) & 1));
                    point[c][2] = 2 * (cz + (c & 1));
                }
                for (int m = 8; m < 20; ++m) {
                    int end1 = 0;
                    int end2 = 0;
                    brick.MidsideEnds(m, end1, end2);
                    // The ends of an edge differ by 2 in one index, so the mean is whole and has
                    // exactly one odd index, a point that holds a node.
                    for (int a = 0; a < 3; ++a) point[m][a] = (point[end1][a] + point[end2][a]) / 2;
                }
                List<int> nodes;
                for (const auto& p : point) {
                    // Nodes higher up the same element, at crackK + 1 and crackK + 2, keep their
                    // grid ids.
                    const bool onCrack = aboveCrack && p[2] == crackK;
                    nodes.Append(onCrack ? block.MateId(p[0], p[1]) : block.NodeId(p[0], p[1], p[2]));
                }
                model.AddElem(nextElem, 1, FemModel::kBrick20, nodes);
                block.elemIds[static_cast<std::size_t>(cx + options.cellsX * (cy + options.cellsY * cz))] = nextElem;
                ++nextElem;
            }

    for (int cy = options.crackY0; cy < options.crackY1; ++cy)
        for (int cx = options.crackX0; cx < options.crackX1; ++cx) {
            block.mainFaceKeys.push_back(FemModel::FaceKey(block.ElemId(cx, cy, options.crackLayer - 1), kTopFace));
            block.mateFaceKeys.push_back(FemModel::FaceKey(block.ElemId(cx, cy, options.crackLayer), kBottomFace));
        }
    for (const auto& run : FrontRuns(rect)) {
        std::vector<int> front;
        for (const auto& [i, j] : run) front.push_back(block.NodeId(i, j, crackK));
        block.fronts.push_back(front);
    }

    // The system sets.
    FemModel::IdSet* pairs = model.GetOrAddNodeSet(FemModel::kAllCrackNodePairsName);
    for (const int id : block.mainSideNodes) {
        const auto mate = block.mateOf.find(id);
        // A front node has no entry in mateOf and is stored with -1, not with its own id as in
        // mateIds.
        pairs->AddIdValue(id, mate != block.mateOf.end() ? mate->second : -1);
    }
    FemModel::IdSet* mainSide = model.GetOrAddNodeSet(FemModel::kAllMainSideNodesName);
    for (const int id : block.mainSideNodes) mainSide->AddId(id);
    FemModel::IdSet* mateSide = model.GetOrAddNodeSet(FemModel::kAllMateSideNodesName);
    for (const int id : block.mainSideNodes) {
        const auto mate = block.mateOf.find(id);
        mateSide->AddId(mate != block.mateOf.end() ? mate->second : id);
    }
    FemModel::IdSet* allFront = model.GetOrAddNodeSet(FemModel::kAllFrontNodesName);
    for (const int id : block.frontNodes) allFront->AddId(id);

    if (options.crackFaceSets) {
        for (const char* name : {FemModel::kAllCrackFacesName, FemModel::kAllCrackFacePairsName}) {
            FemModel::IdSet* faces = model.NewSurfSet(name);
            for (std::size_t n = 0; n < block.mainFaceKeys.size(); ++n)
                faces->AddIdValue(block.mainFaceKeys[n], block.mateFaceKeys[n]);
        }
    }
    if (options.surfaceSets) {
        FemModel::IdSet* mainSurface = model.NewSurfSet(KTools::String(FemModel::kMainSurfacePrefix) + "0");
        for (const int key : block.mainFaceKeys) mainSurface->AddId(key);
        FemModel::IdSet* mateSurface = model.NewSurfSet(KTools::String(FemModel::kMateSurfacePrefix) + "0");
        for (const int key : block.mateFaceKeys) mateSurface->AddId(key);
    }
    if (options.frontSets) {
        for (std::size_t f = 0; f < block.fronts.size(); ++f) {
            const std::vector<int>& front = block.fronts[f];
            const KTools::String suffix(static_cast<int>(f));
            List<int> ordered;
            for (const int id : front) ordered.Append(id);
            model.GetOrAddNodeSet(KTools::String(FemModel::kFrontNodesPrefix) + suffix)->AddIds(ordered, true);
            // The template: every node of the elements that touch the front.
            const std::set<int> onFront(front.begin(), front.end());
            FemModel::IdSet* temp = model.GetOrAddNodeSet(KTools::String(FemModel::kFrontTempNodesPrefix) + suffix);
            for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
                bool touches = false;
                // An element counts when it shares at least one node with the front, mid-side
                // nodes included. In the default block all 8 elements touch it, so the set takes
                // in all 89 nodes, mates among them.
                for (const int id : it.Value().nodes) touches = touches || onFront.count(id) != 0;
                if (!touches) continue;
                for (const int id : it.Value().nodes)
                    if (!temp->Contains(id)) temp->AddId(id);
            }
        }
        for (const int id : block.frontNodes) {
            FemModel::Node* node = model.FindNode(id);
            FemModel::SetIntValue(node->values.Ensure(), FemModel::kFrontNodeValueName, 1);
        }
    }
    return block;
}

}  // namespace KelTest
