// The boundary of the fed mesh as solid-model faces, and the output boundary record.
#include "msh3d/remesh/crack_region.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {

// A corner shared by several faces arrives here once per face, with the same position each time,
// so it does not matter which of the equal entries the table keeps.
void AddNewPoint(KTools::Dict<int, CrackRegion3D::NewPoint>& table, int id, const Vec3D& point)
{
    table.Insert(id, CrackRegion3D::NewPoint{point, 1, 0});
}

// A retained element face of the fed mesh: the solid-model faces cut from it remember its input
// node ids, so that the surface meshing hands the element face back whole. A quadrilateral split
// into two triangles would no longer share its face with the brick across the region's boundary.
void KeepElementFace(SolidModel& model, const KTools::List<int>& faceIds, const KTools::List<int>& corners)
{
    // The table's size serves as the next free index, so indices run 0, 1, 2 as long as entries
    // are only added. Both triangles of a split quadrilateral are given the same index and so lead
    // back to one list of four corners.
    const int index = model.elementFaceNodes.Count();
    model.elementFaceNodes.Insert(index, corners);
    for (const int face : faceIds) model.faceElementFaces.Insert(face, index);
}

}  // namespace

// Works along one of two roads. A volume model runs the boundary finder, numbers its faces from
// nextFaceId and fills the answered map. A surface model takes the fed facets under their own ids
// and answers an empty map, as there are no elements to key it by.
KTools::Dict<int, KTools::UPair<int>> CrackRegion3D::BuildSolidBoundary(Flaw& flaw, int inclusionMaterial)
{
    KTools::Dict<int, KTools::UPair<int>> faceMap;
    auto pointOf = [this](int id) {
        const Vec3D* p = nodes.Lookup(id);
        return p == nullptr ? Vec3D(0.0, 0.0, 0.0) : *p;
    };

    if (!boundaryGiven) {
        boundFinder.Run();
        for (auto it = boundFinder.exteriorFaces.Begin(); it.Valid(); it.Next()) {
            const int n = it.Key();
            const KTools::List<int>& c = it.Value();
            // The finder's side and element tables are read under the face's own key and
            // dereferenced at once, so they must hold an entry for each exterior face.
            const std::pair<int, int> sides = *boundFinder.exteriorSides.Lookup(n);
            const std::array<int, 4> el = *boundFinder.exteriorElems.Lookup(n);
            const bool retained = boundFinder.retainedFaces.Contains(n);
            if (c.Count() == 3) {
                const int id = nextFaceId;
                const int ids[3] = {c[0], c[1], c[2]};
                const Vec3D pts[3] = {pointOf(c[0]), pointOf(c[1]), pointOf(c[2])};
                solidModel.AddTriangle(id, 1, sides.first, sides.second, ids, pts, retained);
                if (retained) KeepElementFace(solidModel, KTools::List<int>{id}, c);
                // The first two entries of `el` are the elements on the face's two sides, negative
                // for none, and the next two are the face's index within each. With el = {12, -1,
                // 3, -1} the single key is 12 * 10 + 3 = 123; a face between two elements gets two
                // keys for the same solid face.
                for (int k = 0; k < 2; ++k)
                    if (el[k] >= 0) faceMap.Insert(el[k] * 10 + el[k + 2], KTools::UPair<int>{id, -1});
                ++nextFaceId;
            } else {
                // The quadrilateral is cut along the diagonal from its first to its third corner.
                // Both halves keep its winding and take consecutive ids.
                const int id1 = nextFaceId, id2 = id1 + 1;
                for (int k = 0; k < 2; ++k)
                    if (el[k] >= 0) faceMap.Insert(el[k] * 10 + el[k + 2], KTools::UPair<int>{id1, id2});
                const int ids1[3] = {c[0], c[1], c[2]};
                const int ids2[3] = {c[0], c[2], c[3]};
                const Vec3D p1[3] = {pointOf(c[0]), pointOf(c[1]), pointOf(c[2])};
                const Vec3D p2[3] = {pointOf(c[0]), pointOf(c[2]), pointOf(c[3])};
                // The halves go in with the retained flag false even for a retained face; the face
                // group and the element-face record below carry the retention for the two
                // together.
                solidModel.AddTriangle(id1, 1, sides.first, sides.second, ids1, p1, false);
                solidModel.AddTriangle(id2, 1, sides.first, sides.second, ids2, p2, false);
                nextFaceId += 2;
                if (retained) {
                    KTools::List<int> pair, corners;
                    pair.Append(id1);
                    pair.Append(id2);
                    for (int k = 0; k < 4; ++k) corners.Append(c[k]);
                    solidModel.AddFaceGroup(pair, corners);
                    KeepElementFace(solidModel, pair, corners);
                }
                // Entered both ways, so that either half finds the other.
                quadPairs.Insert(id2, id1);
                quadPairs.Insert(id1, id2);
                KTools::List<int> corners;
                for (int k = 0; k < 4; ++k) corners.Append(c[k]);
                const double q = QuadQuality(corners);
                // Quadrilaterals below 0.3, on a scale where a square has 1, are listed with their
                // quality.
                if (q < 0.3) quadPairList.Append(QuadPair{id1, id2, {c[0], c[1], c[2], c[3]}, q});
            }
            for (const int corner : c) AddNewPoint(newPoints, corner, pointOf(corner));
        }
        // The bits are tested separately: a node flagged 3 is marked twice, first with false and
        // then with true. A flagged node with a position becomes a new point even when no boundary
        // face uses it.
        for (auto it = nodeFlags.Begin(); it.Valid(); it.Next()) {
            if ((it.Value() & 1) != 0) solidModel.MarkVertex(it.Key(), false);
            if ((it.Value() & 2) != 0) solidModel.MarkVertex(it.Key(), true);
            if (const Vec3D* p = nodes.Lookup(it.Key())) AddNewPoint(newPoints, it.Key(), *p);
        }
        for (auto it = boundFinder.componentRegion.Begin(); it.Valid(); it.Next())
            regionMaterials.Insert(it.Key(), it.Value());
        if (inclusionMaterial >= 0) {
            // The inclusion takes the number after the highest region, so this must follow the
            // loop that enters the components. Regions 0, 1 and 4 give 5; an empty table gives 0.
            int largest = -1;
            for (auto it = regionMaterials.Begin(); it.Valid(); it.Next())
                if (it.Key() > largest) largest = it.Key();
            const int h = largest + 1;
            regionMaterials.Insert(h, inclusionMaterial);
            flaw.regionId = h;
        }
        return faceMap;
    }

    // When a facet was fed under id 0, the facet ids are shifted up by one, and the running id
    // must move along to stay clear of them: facet 0 becomes face 1, and a nextFaceId of 10
    // becomes 11.
    if (zeroFaceId) ++nextFaceId;
    for (auto it = boundaryFaces.Begin(); it.Valid(); it.Next()) {
        const BoundaryFacet& f = it.Value();
        const int id = zeroFaceId ? f.id + 1 : f.id;
        const int* c = f.nodes;
        if (c[3] < 0) {
            const Vec3D pts[3] = {pointOf(c[0]), pointOf(c[1]), pointOf(c[2])};
            solidModel.AddTriangle(id, 1, f.rgn0, f.rgn1, c, pts, f.retained);
            if (f.retained) KeepElementFace(solidModel, KTools::List<int>{id}, KTools::List<int>{c[0], c[1], c[2]});
        } else {
            const int ids1[3] = {c[0], c[1], c[2]};
            const int ids2[3] = {c[0], c[2], c[3]};
            const Vec3D p1[3] = {pointOf(c[0]), pointOf(c[1]), pointOf(c[2])};
            const Vec3D p2[3] = {pointOf(c[0]), pointOf(c[2]), pointOf(c[3])};
            solidModel.AddTriangle(id, 1, f.rgn0, f.rgn1, ids1, p1, false);
            // The first half keeps the facet's id; the second takes a fresh one from the running
            // counter.
            const int id2 = nextFaceId++;
            solidModel.AddTriangle(id2, 1, f.rgn0, f.rgn1, ids2, p2, false);
            if (f.retained) {
                KTools::List<int> pair, corners;
                pair.Append(id);
                pair.Append(id2);
                for (int k = 0; k < 4; ++k) corners.Append(c[k]);
                solidModel.AddFaceGroup(pair, corners);
                KeepElementFace(solidModel, pair, corners);
            }
            quadPairs.Insert(id, id2);
            quadPairs.Insert(id2, id);
        }
        for (int k = 0; k < 4 && c[k] >= 0; ++k) AddNewPoint(newPoints, c[k], pointOf(c[k]));
    }
    for (auto it = regionMaterialCopy.Begin(); it.Valid(); it.Next()) regionMaterials.Insert(it.Key(), it.Value());
    return faceMap;
}

// Faces lie one after another in a flat list, each led by its corner count, whose sign holds the
// flag: corners 7, 8, 9 give 3, 7, 8, 9 when flagged and -3, 7, 8, 9 when not. A reader takes the
// magnitude to find the next face.
void CrackFaceMesh::AppendTriangle(bool flag, int a, int b, int c)
{
    for (const int v : {flag ? 3 : -3, a, b, c}) faces.Append(v);
}

void CrackFaceMesh::AppendQuad(bool flag, int a, int b, int c, int d)
{
    for (const int v : {flag ? 4 : -4, a, b, c, d}) faces.Append(v);
}

void CrackFaceMesh::AddPoint(int id, const Vec3D& xyz, bool flagged)
{
    points.Insert(id, xyz);
    if (flagged) flaggedIds.Insert(id, 1);
}

}  // namespace Msh3D
