// Splitting a vertex into one copy per fan of faces round it, once the edges between the fans
// have been split apart.
#include <cstdlib>

#include "msh3d/region/solid/id_classes.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;

// Splits a vertex by grouping the faces round it into fans, leaving one fan on the old id and
// giving each other fan a new id with a copy of the vertex record. Grouping comes first and only
// reads the edge uses; then the faces that move leave the min-vertex index, their edges are
// renamed, and the faces are indexed again. The result holds the new ids in fan order, and is
// empty when there are fewer than two fans. An unknown vertex throws, as does a keepFace outside
// the fans when firstNewId is also given.
List<int> SolidModel::SplitVertex(int vertex, int firstNewId, int keepFace, int& lastVertexId)
{
    const Vertex* known = vertices.Lookup(vertex);
    if (known == nullptr) throw TopoUpdateError();
    const Vertex original = *known;
    const List<int> listed = GetVertexFaces(vertex);

    // Fans: faces joined through the edges they share at the vertex (the two edges of each
    // face's first passage). A face whose edges there are its own alone is a fan by itself.
    Dict<int, int> edgesAtVertex;  // edge -> -1 collected, 0 kept fan, g >= 1 fan g
    IdClasses fans;
    List<int> touching;
    for (const int f : listed) {
        const Face* face = faces.Lookup(f);
        if (face == nullptr) continue;
        const int n = face->edges.Count();
        int j = -1;
        // A positive entry runs from first to second and a negative one the other way, so this
        // finds the first edge that leaves the vertex.
        for (int i = 0; i < n && j < 0; ++i) {
            const int s = face->edges[i];
            const Edge& e = *edges.Lookup(std::abs(s));
            if ((s > 0 ? e.first : e.second) == vertex) j = i;
        }
        if (j < 0) continue;
        touching.Append(f);
        // The entry before j arrives at the vertex; the modulo wraps it, so with n = 4 and j = 0
        // it is entry 3.
        for (const int s : {face->edges[j], face->edges[(j + n - 1) % n]}) {
            const int id = std::abs(s);
            if (edgesAtVertex.Contains(id)) continue;
            edgesAtVertex.Insert(id, -1);
            const FaceRef* first = edges.Lookup(id)->uses;
            if (first == nullptr) continue;
            // Joining each use to the first is enough: uses 3, 5 and 7 give the pairs 3-5 and 3-7,
            // hence one class.
            for (const FaceRef* ref = first->next; ref != nullptr; ref = ref->next)
                fans.Join(std::abs(first->face), std::abs(ref->face));
        }
    }
    for (const int f : touching)
        if (!fans.classOf.Contains(f)) fans.Join(f, f);

    const List<int> classes = fans.ClassIds();
    int kept = classes.Count() > 0 ? classes[0] : -1;
    // Without both arguments the first class stays on the old id.
    if (firstNewId >= 0 && keepFace >= 0) {
        const int* keepClass = fans.classOf.Lookup(keepFace);
        if (keepClass == nullptr) throw TopoUpdateError();
        kept = *keepClass;
    }

    List<int> keptFaces;
    if (kept >= 0)
        for (auto it = fans.members.Lookup(kept)->Begin(); it.Valid(); it.Next()) keptFaces.Append(it.Key());
    if (List<int>* entry = vertexFaces.Lookup(vertex)) *entry = keptFaces;
    else vertexFaces.Insert(vertex, keptFaces);
    for (const int f : keptFaces)
        if (const Face* face = faces.Lookup(f))
            for (const int s : face->edges)
                if (int* owner = edgesAtVertex.Lookup(std::abs(s))) *owner = 0;

    List<List<int>> fanFaces;
    for (const int c : classes) {
        if (c == kept) continue;
        List<int> members;
        for (auto it = fans.members.Lookup(c)->Begin(); it.Valid(); it.Next()) members.Append(it.Key());
        const int g = fanFaces.Count() + 1;
        for (const int f : members) {
            // Must happen while the edges still carry the old vertex id, since renaming can change
            // a face's smallest vertex.
            UnindexFaceByMinVertex(f);
            if (const Face* face = faces.Lookup(f))
                for (const int s : face->edges)
                    if (int* owner = edgesAtVertex.Lookup(std::abs(s))) *owner = g;
        }
        fanFaces.Append(members);
    }
    List<List<int>> fanEdges(fanFaces.Count());
    for (int g = 0; g < fanFaces.Count(); ++g) fanEdges.Append(List<int>());
    for (auto it = edgesAtVertex.Begin(); it.Valid(); it.Next())
        if (it.Value() >= 1) fanEdges[it.Value() - 1].Append(it.Key());

    List<int> result;
    // The mark is copied out here because the loop inserts into the same dictionary it was read
    // from.
    const int* mark = vertexMarks.Lookup(vertex);
    const bool marked = mark != nullptr;
    const int markValue = marked ? *mark : 0;
    for (int g = 0; g < fanFaces.Count(); ++g) {
        // Only the first new fan can take firstNewId, and doing so leaves the counter alone. With
        // firstNewId 40, lastVertexId 52 and three new fans, the ids are 40, 53 and 54.
        const int id = result.Count() == 0 && firstNewId >= 0 ? firstNewId : ++lastVertexId;
        result.Append(id);
        vertexFaces.Insert(id, fanFaces[g]);
        for (const int e : fanEdges[g]) {
            Edge& edge = *edges.Lookup(e);
            // The key is built from the end vertices, so it has to go before they change: moving 7
            // to 53 on edge 7-12 removes key (7, 12) and inserts (12, 53).
            edgeIds.Remove(UPair<int>{std::min(edge.first, edge.second), std::max(edge.first, edge.second)});
            if (edge.first == vertex) edge.first = id;
            if (edge.second == vertex) edge.second = id;
            edgeIds.Insert(UPair<int>{std::min(edge.first, edge.second), std::max(edge.first, edge.second)}, e);
        }
        for (const int f : fanFaces[g]) {
            IndexFaceByMinVertex(f);
            if (TrimmedFace* geometry = FindFaceGeometry(f)) {
                const List<int> loop = GetFaceVertices(f);
                // A snapshot, so that ids already renamed in this pass don't affect the comparison
                // of later neighbours.
                const List<int> before = geometry->vertexIds;
                const int n = before.Count();
                const int m = loop.Count();
                for (int k = 0; k < n; ++k) {
                    const int v = before[k];
                    const int w = before[(k + 1) % n];
                    const int v2 = v == vertex ? id : v;
                    const int w2 = w == vertex ? id : w;
                    for (int l = 0; l < m; ++l) {
                        const int next = loop[(l + 1) % m];
                        // An id changes only where the renamed loop has it followed by the same
                        // neighbour, so another passage of the face through the old vertex can
                        // keep its id. The neighbour may itself be the vertex, renamed or not,
                        // hence the two tests.
                        if (loop[l] == v2 && (next == w2 || next == w)) {
                            geometry->vertexIds[k] = v2;
                            break;
                        }
                    }
                }
                // A corner renamed on the loop is renamed among the corners too: edits that
                // tell corners from side vertices read them.
                bool stillThere = false;
                for (const int v : geometry->vertexIds) stillThere = stillThere || v == vertex;
                // While one passage still uses the old id, the corners keep it.
                if (!stillThere)
                    for (int& c : geometry->cornerIds)
                        if (c == vertex) c = id;
            }
            if (const int* group = faceGroupOfFace.Lookup(f); group != nullptr && *group >= 0)
                if (FaceGroup* fg = faceGroups.Lookup(*group))
                    for (int& c : fg->corners)
                        if (c == vertex) c = id;
        }
        vertices.Insert(id, original);
        if (marked) vertexMarks.Insert(id, markValue);
    }
    return result;
}

}  // namespace Msh3D
