// The crack-face export: the triangles meshed on the faces that lie on the flaw surface, the
// quadrilateral crack faces of the front templates, their node points and which node faces which
// across the crack, written into the crack region's crack-face mesh.
#include <cstdlib>

#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec3D;

namespace {

// Records x facing y; a real partner (y >= 0) also gets x. The markers -1 (on both faces) and
// -2 (no partner) are never keys.
void RecordPair(CrackFaceMesh& record, int x, int y)
{
    record.pairs.Insert(x, y);
    // RecordPair(record, 7, 12) stores 7 -> 12 and 12 -> 7; with -1 as the partner only 7 -> -1 is
    // stored.
    if (y >= 0) record.pairs.Insert(y, x);
}

}  // namespace

Vec3D Template3D::GetNodePoint(int nodeId) const
{
    const NodeRecord* node = nodes.Lookup(nodeId);
    return node != nullptr ? node->point : Vec3D(0.0, 0.0, 0.0);
}

// Two passes fill the record: first the triangles of the meshed model faces, then the template
// quads, translated through templateNodes. Surface meshing and edge-node numbering have to come
// first, as their results are read here.
void RmshRegion3D::ExportCrackFaces(CrackFaceMesh& record) const
{
    if (model != nullptr)
        for (const int g : model->GetTopoFaceIds()) {
            const SolidModel::TopoFace* meshFace = model->topoFaces.Lookup(g);
            if (meshFace == nullptr || meshFace->faces.Count() == 0) continue;
            // The first solid face of a mesh face decides for all its triangles; if it is no key
            // of twinFaces, the mesh face is left out.
            const int* sideValue = crackFaces.twinFaces.Lookup(meshFace->faces[0]);
            if (sideValue == nullptr) continue;
            // A recorded value of 12 gives side true and -5 gives false, unless project is set,
            // which makes it true for both.
            const bool side = *sideValue >= 0 || crackFaces.project;
            const List<Element>* elements = faceElements.Lookup(g);
            if (elements == nullptr) continue;
            for (const Element& element : *elements) {
                record.AppendTriangle(side, element.nodes[0], element.nodes[1], element.nodes[2]);
                for (int k = 0; k < 3; ++k) {
                    const int x = element.nodes[k];
                    const Vec3D* point = meshNodes.Lookup(x);
                    record.AddPoint(x, point != nullptr ? *point : Vec3D(0.0, 0.0, 0.0), false);
                    if (const int* twin = twinNodes.Lookup(x)) RecordPair(record, x, *twin);
                }
            }
        }

    const KTools::Dict<int, int>* nodeMap = idCounters != nullptr ? &idCounters->templateNodes : nullptr;
    for (auto it = templates.Begin(); it.Valid(); it.Next()) {
        const Template3D* t = it.Value().get();
        if (t == nullptr || nodeMap == nullptr) continue;
        Template3D::IntLists upper, lower;
        KTools::Dict<int, int> front;
        t->GetCrackFaceQuads(upper, lower, front);
        // A quad is translated whole or not at all: one id without an output node makes the caller
        // skip it, so a partly filled out is not used.
        auto mapAll = [nodeMap](const List<int>& ids, int out[4]) {
            if (ids.Count() < 4) return false;
            for (int l = 0; l < 4; ++l) {
                const int* m = nodeMap->Lookup(ids[l]);
                if (m == nullptr) return false;
                out[l] = *m;
            }
            return true;
        };
        for (int k = 0; k < upper.Count(); ++k) {
            int m[4];
            if (!mapAll(upper[k], m)) continue;
            record.AppendQuad(true, m[0], m[1], m[2], m[3]);
            // Points are stored under output ids, but position and front mark are looked up under
            // the template's own ids.
            for (int l = 0; l < 4; ++l)
                record.AddPoint(m[l], t->GetNodePoint(upper[k][l]), front.Contains(upper[k][l]));
            if (lower.Count() == 0 || k >= lower.Count()) continue;
            const List<int>& opposite = lower[k];
            // A leading -2 marks a quad with nothing opposite: its four nodes get that marker and
            // no lower quad is written.
            if (opposite.Count() > 0 && opposite[0] == -2) {
                for (int l = 0; l < 4; ++l) RecordPair(record, m[l], -2);
                continue;
            }
            int r[4];
            if (!mapAll(opposite, r)) continue;
            record.AppendQuad(false, r[0], r[1], r[2], r[3]);
            for (int l = 0; l < 4; ++l)
                record.AddPoint(r[l], t->GetNodePoint(opposite[l]), front.Contains(opposite[l]));
            // Corners are paired by position, and an equal id means both faces share that node.
            // With m = {10, 11, 12, 13} and r = {10, 11, 22, 23}, 10 and 11 get -1, while 12 pairs
            // with 22 and 13 with 23.
            for (int l = 0; l < 4; ++l) RecordPair(record, m[l], r[l] == m[l] ? -1 : r[l]);
        }
    }
}

}  // namespace Msh3D
