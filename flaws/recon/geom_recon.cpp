#include "flaws/recon/geom_recon.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "flaws/recon/collapse_list.hpp"
#include "flaws/recon/mesh_boundary_3d.hpp"
#include "flaws/recon/topo_recon_3d.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"

namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

// Mid-side node positions of each kind: (corner, corner, mid-side) per edge.
constexpr int kTetMid[6][3] = {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {0, 3, 9}, {1, 3, 8}, {2, 3, 7}};
constexpr int kPyramidMid[8][3] = {{0, 1, 5},  {1, 2, 6},  {2, 3, 7},  {3, 0, 8},
                                   {0, 4, 9},  {1, 4, 10}, {2, 4, 11}, {3, 4, 12}};
constexpr int kWedgeMid[9][3] = {{0, 1, 6},  {1, 2, 7},  {2, 0, 8},  {3, 4, 9}, {4, 5, 10},
                                 {5, 3, 11}, {0, 3, 12}, {1, 4, 13}, {2, 5, 14}};
constexpr int kBrickMid[12][3] = {{0, 1, 8},   {1, 3, 13}, {3, 2, 9},   {2, 0, 12}, {4, 5, 10},  {5, 7, 15},
                                  {7, 6, 11},  {6, 4, 14}, {0, 4, 16},  {1, 5, 17}, {3, 7, 19},  {2, 6, 18}};
constexpr int kCornerCounts[4] = {4, 5, 6, 8};
constexpr int kQuadraticCounts[4] = {10, 13, 15, 20};

// Edges shorter than this are collapsed.
constexpr double kCollapseLength = 1e-15;
// Facet sizes further apart than this factor are reported.
constexpr double kSizeSpread = 500000.0;

UPair<int> Sorted(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

Vec3D LookupNode(int nodeId, const void* context)
{
    const Vec3D* p = static_cast<const KTools::Dict<int, Vec3D>*>(context)->Lookup(nodeId);
    return p != nullptr ? *p : Vec3D();
}

}  // namespace

GeomRecon::GeomRecon()
{
    boundary = std::make_unique<MeshBoundary3D>(&lookup_tables, &node_flags);
    PointTablesAtOwnNodes();
    from_volume_mesh = true;
}

GeomRecon::GeomRecon(const GeomRecon& other)
    : from_volume_mesh(other.from_volume_mesh),
      first_element(other.first_element),
      kink_angle(other.kink_angle),
      do_planar_seed(other.do_planar_seed),
      planar_angle(other.planar_angle),
      min_planar_facets(other.min_planar_facets),
      quadratic(other.quadratic),
      boundary_built(other.boundary_built),
      nodes(other.nodes),
      elem_ids(other.elem_ids),
      node_flags(other.node_flags),
      lookup_tables(other.lookup_tables),
      surface_nodes(other.surface_nodes),
      mean_facet_area(other.mean_facet_area),
      seg_edges(other.seg_edges),
      edges(other.edges)
{
    for (auto e = other.patches.Begin(); e.Valid(); e.Next())
        patches.Insert(e.Key(), std::make_unique<KTools::CubicBezSurf>(*e.Value()));
    if (other.topo) topo = std::make_unique<TopoRecon3D>(*other.topo);
    boundary = std::make_unique<MeshBoundary3D>(*other.boundary);
    boundary->tables = &lookup_tables;
    boundary->node_flags = &node_flags;
    if (other.midside_nodes) midside_nodes = std::make_unique<KTools::Dict<UPair<int>, int>>(*other.midside_nodes);
    if (other.facets) facets = std::make_unique<KTools::Dict<int, Facet>>(*other.facets);
    if (other.region_materials) region_materials = std::make_unique<KTools::Dict<int, int>>(*other.region_materials);
    PointTablesAtOwnNodes();
}

GeomRecon::~GeomRecon() = default;

void GeomRecon::PointTablesAtOwnNodes()
{
    lookup_tables.SetCoordLookup(&LookupNode, &nodes);
    callback_context.topo = topo.get();
    callback_context.nodes = &nodes;
    if (topo) {
        topo->node_coord_context = &callback_context;
        topo->node_direction_context = &callback_context;
        topo->edge_in_facet_context = &callback_context;
    }
}

void GeomRecon::SetPlanarSeed(bool on, double planarAngle, int minPlanarFacets)
{
    do_planar_seed = on;
    planar_angle = planarAngle;
    min_planar_facets = minPlanarFacets;
}

void GeomRecon::AddNode(int id, double x, double y, double z, bool retained)
{
    const bool isNew = nodes.Insert(id, Vec3D(x, y, z));
    if (retained) node_flags.Insert(id, kRetainedNode);
    if (!isNew) throw DuplicateNodeId();
}

void GeomRecon::AddNodes(std::span<const int> ids, std::span<const Vec3D> points,
                         std::span<const unsigned char> retained)
{
    KEL_ASSERT(ids.size() == points.size() && ids.size() == retained.size());
    KEL_ASSERT(ids.size() <= static_cast<std::size_t>(INT_MAX));
    if (nodes.Count() != 0 || !nodes.HasInlineBuckets()) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            AddNode(ids[i], points[i].x, points[i].y, points[i].z, retained[i] != 0);
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (retained[i] != 0) node_flags.Insert(ids[i], kRetainedNode);
    nodes.InsertAllNew(ids.data(), points.data(), static_cast<int>(ids.size()));
}

void GeomRecon::AddElement(int id, int region, int kind, int midside, const List<int>& nodeIds)
{
    if (first_element) {
        quadratic = midside;
        midside_nodes = std::make_unique<KTools::Dict<UPair<int>, int>>();
        first_element = false;
    }
    // A present id keeps its value 1: the insert only tells it apart from a new one.
    if (!elem_ids.Insert(id, 1)) throw DuplicateElemId();

    if (kind >= kTetrahedron && kind <= kBrick) {
        KEL_ASSERT(nodeIds.Count() >= (midside ? kQuadraticCounts[kind] : kCornerCounts[kind]));
        const int* n = nodeIds.begin();
        switch (kind) {
        case kTetrahedron: lookup_tables.AddTet(id, n); break;
        case kPyramid: lookup_tables.AddPyramid(id, n); break;
        case kWedge: lookup_tables.AddWedge(id, n); break;
        default: lookup_tables.AddBrick(id, n); break;
        }
        if (midside) {
            auto record = [&](const int (*table)[3], int count) {
                for (int e = 0; e < count; ++e)
                    midside_nodes->Insert(Sorted(n[table[e][0]], n[table[e][1]]), n[table[e][2]]);
            };
            switch (kind) {
            case kTetrahedron: record(kTetMid, 6); break;
            case kPyramid: record(kPyramidMid, 8); break;
            case kWedge: record(kWedgeMid, 9); break;
            default: record(kBrickMid, 12); break;
            }
        }
    }
    boundary->AddElement(id, region);
}

bool GeomRecon::AddSurfaceFacet(int id, int nodeCount, const int* nodeIds, int region0, int region1, bool retained)
{
    from_volume_mesh = false;
    if (!facets) facets = std::make_unique<KTools::Dict<int, Facet>>();
    Facet facet;
    facet.id = id;
    for (int i = 0; i < 3; ++i) facet.nodes[i] = nodeIds[i];
    facet.nodes[3] = nodeCount == 4 ? nodeIds[3] : -1;
    facet.region0 = region0;
    facet.region1 = region1;
    facet.retained = retained;
    return facets->Insert(id, facet);
}

void GeomRecon::AddRegionMaterial(int region, int material)
{
    from_volume_mesh = false;
    if (!region_materials) region_materials = std::make_unique<KTools::Dict<int, int>>();
    region_materials->Insert(region, material);
}

double GeomRecon::FacetArea(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D e1 = b - a;
    const Vec3D e2 = c - a;
    if (e1.Length() <= 0.0 || e2.Length() <= 0.0) return 0.0;
    return e2.Cross(e1).Length();
}

void GeomRecon::EdgeLengthRange(const Vec3D& a, const Vec3D& b, const Vec3D& c, double& min, double& max)
{
    for (const double length : {(b - a).Length(), (c - b).Length(), (a - c).Length()}) {
        if (length < min) min = length;
        if (length > max) max = length;
    }
}

const Vec3D& GeomRecon::NodeOrThrow(int id) const
{
    const Vec3D* p = nodes.Lookup(id);
    if (p == nullptr) throw UnknownNodeId(id);
    return *p;
}

Vec3D GeomRecon::NodeCoordCallback(int node, void* context)
{
    const Vec3D* p = static_cast<CallbackContext*>(context)->nodes->Lookup(node);
    return p != nullptr ? *p : Vec3D();
}

Vec3D GeomRecon::NodeDirCallback(int a, int b, int, int, void* context)
{
    return (NodeCoordCallback(b, context) - NodeCoordCallback(a, context)).Normalized();
}

void GeomRecon::EdgeInFacetCallback(int a, int b, int facet, void* context, Vec3D& along, Vec3D& inward)
{
    const CallbackContext& ctx = *static_cast<CallbackContext*>(context);
    const Vec3D p = NodeCoordCallback(a, context);
    along = (NodeCoordCallback(b, context) - p).Normalized();
    inward = Vec3D();
    const List<int>* vertices = ctx.topo->FacetVertices(facet);
    if (vertices == nullptr || vertices->Count() == 0) return;
    Vec3D centroid;
    for (const int v : *vertices) centroid += NodeCoordCallback(v, context);
    centroid *= 1.0 / vertices->Count();
    // A degenerate facet gives the zero vector, never a NaN.
    inward = (centroid - (p + along * (centroid - p).Dot(along))).Normalized();
}

void GeomRecon::Reconstruct(bool report)
{
    // 1-2. A fresh face grouping with its callbacks and the user-edge flags.
    topo = std::make_unique<TopoRecon3D>(kink_angle, 0);
    if (do_planar_seed) topo->SetPlanarSeed(true, planar_angle, min_planar_facets);
    topo->node_coord = &NodeCoordCallback;
    topo->node_direction = &NodeDirCallback;
    topo->edge_in_facet = &EdgeInFacetCallback;
    PointTablesAtOwnNodes();
    for (auto e = node_flags.Begin(); e.Valid(); e.Next()) {
        if ((e.Value() & kUserEdgeNode) == 0) continue;
        if (int* flags = topo->vertex_flags.Lookup(e.Key())) *flags |= TopoRecon3D::kUserEdgeVertex;
        else topo->vertex_flags.Insert(e.Key(), TopoRecon3D::kUserEdgeVertex);
    }

    // 3.
    int n = 1;
    mean_facet_area = 0.0;
    double minEdge = DBL_MAX, maxEdge = 0.0, minArea = DBL_MAX, maxArea = 0.0;
    surface_nodes.Clear();
    auto measure = [&](const List<int>& f, bool statistics) {
        const Vec3D& a = NodeOrThrow(f[0]);
        const Vec3D& b = NodeOrThrow(f[1]);
        const Vec3D& c = NodeOrThrow(f[2]);
        const double area = FacetArea(a, b, c);
        mean_facet_area += area;
        if (statistics) {
            if (area < minArea) minArea = area;
            if (area > maxArea) maxArea = area;
            EdgeLengthRange(a, b, c, minEdge, maxEdge);
        }
    };

    if (from_volume_mesh) {
        // 4. Solid-mesh input: the exterior faces of the boundary.
        if (!boundary_built) {
            boundary->Build();
            boundary_built = true;
            // From here on (a later Reconstruct too) the reconstruction reads the exterior faces
            // alone: the element face tables and the boundary's records per element served the
            // build, and for a model of 10^6 elements they hold about 0.2 GB.
            lookup_tables = LookupTables();
            lookup_tables.SetCoordLookup(&LookupNode, &nodes);
            boundary->ReleaseElementRecords();
        }
        CollapseList collapsed;
        for (MeshBoundary3D::FaceIterator it(*boundary); !it.AtEnd(); it.Next()) {
            const List<int>& face = it.Nodes();
            const int side0 = it.Groups() != nullptr ? it.Groups()->first : -1;
            const int side1 = it.Groups() != nullptr ? it.Groups()->second : -1;
            const bool retained = it.Retained();
            for (const int id : face) NodeOrThrow(id);
            if (face.Count() == 4) {
                int collapsedCount = 0;
                int first = -1;
                for (int k = 0; k < 4; ++k) {
                    const int a = face[k];
                    const int b = face[(k + 1) % 4];
                    if (a == b || (NodeOrThrow(a) - NodeOrThrow(b)).Length() < kCollapseLength) {
                        if (first < 0) first = k;
                        ++collapsedCount;
                    }
                }
                if (collapsedCount == 1) {
                    collapsed.Add(face[first], face[(first + 1) % 4], face[(first + 2) % 4], face[(first + 3) % 4],
                                  side0, side1, retained);
                    continue;
                }
                if (collapsedCount > 1) continue;  // collapsed to a line or a point
            }
            if (face.Count() == 3) {
                topo->AddFace(n++, face, side0, side1, retained);
                measure(face, report);
            } else {
                const List<int> first{face[0], face[1], face[2]};
                const List<int> second{face[0], face[2], face[3]};
                topo->AddFace(n, first, side0, side1, false);
                topo->AddFace(n + 1, second, side0, side1, false);
                if (retained) topo->AddRetainedQuad(List<int>{n, n + 1}, face);
                n += 2;
                measure(first, report);
                measure(second, report);
            }
            for (int k = 0; k < face.Count(); ++k) {
                surface_nodes.Insert(face[k], 0);
                if (midside_nodes)
                    if (const int* mid = midside_nodes->Lookup(Sorted(face[k], face[(k + 1) % face.Count()])))
                        surface_nodes.Insert(*mid, 0);
            }
        }
        for (const CollapseList::Face& f : collapsed.Faces()) topo->AddFace(n++, f.nodes, f.side0, f.side1, f.retained);
    } else if (facets) {
        // 5. Surface-mesh input.
        int largest = 1;
        for (auto e = facets->Begin(); e.Valid(); e.Next())
            if (e.Key() > largest) largest = e.Key();
        n = largest + 1;
        for (auto e = facets->Begin(); e.Valid(); e.Next()) {
            const Facet& f = e.Value();
            const int count = f.nodes[3] < 0 ? 3 : 4;
            for (int k = 0; k < count; ++k) NodeOrThrow(f.nodes[k]);
            if (count == 3) {
                const List<int> tri{f.nodes[0], f.nodes[1], f.nodes[2]};
                topo->AddFace(f.id, tri, f.region0, f.region1, f.retained);
                measure(tri, false);
            } else {
                const List<int> first{f.nodes[0], f.nodes[1], f.nodes[2]};
                const List<int> second{f.nodes[0], f.nodes[2], f.nodes[3]};
                topo->AddFace(f.id, first, f.region0, f.region1, false);
                topo->AddFace(n, second, f.region0, f.region1, false);
                if (f.retained)
                    topo->AddRetainedQuad(List<int>{f.id, n}, List<int>{f.nodes[0], f.nodes[1], f.nodes[2], f.nodes[3]});
                ++n;
                measure(first, false);
                measure(second, false);
            }
        }
    }

    // 6-7. The face grouping, then the model edges and patches.
    KTools::Timers& timers = KTools::Timers::Instance();
    const int grouping = timers.Start("DoBuildLists", 3);
    topo->DoBuildLists();
    timers.Stop(grouping);
    const int geometry = timers.Start("MakeGeoPatches", 3);
    MakeGeoPatches();
    timers.Stop(geometry);

    // 8-9.
    mean_facet_area /= n;
    if (report && (maxEdge > minEdge * kSizeSpread || maxArea > minArea * kSizeSpread)) {
        KTools::Logger& log = KTools::Logger::Instance();
        log.Warning(KTools::Translate("Minimum facet area = %f and maximum = %f"), minArea, maxArea);
        log.Warning(KTools::Translate("Minimum facet edge length = %f and maximum = %f"), minEdge, maxEdge);
    }
}

GeomRecon::EdgeData::EdgeData(const EdgeData& other)
    : start_node(other.start_node),
      end_node(other.end_node),
      group_index(other.group_index),
      segs(other.segs),
      curve(other.curve ? std::make_unique<KTools::BSpline3D>(*other.curve) : nullptr)
{
}

GeomRecon::EdgeData& GeomRecon::EdgeData::operator=(const EdgeData& other)
{
    if (this == &other) return *this;
    start_node = other.start_node;
    end_node = other.end_node;
    group_index = other.group_index;
    segs = other.segs;
    curve = other.curve ? std::make_unique<KTools::BSpline3D>(*other.curve) : nullptr;
    return *this;
}

void GeomRecon::BuildEdges()
{
    edges.Clear();
    seg_edges.Clear();
    if (!topo) return;
    constexpr double kMaxUnits = 1000.0;      // sample spacing never finer than total / 1000
    constexpr double kRoundUp = 0.25;         // a quarter unit left over earns a point
    constexpr int kRefineBelow = 500;         // re-spacing only for shorter point lists
    constexpr double kClosedTolerance = 1e-12;
    constexpr double kProjectionTolerance = 1e-7;

    int k = 1;
    for (int g = 0; g < topo->edge_groups.Count(); ++g) {
        const TopoRecon3D::Group& group = *topo->edge_groups[g];
        edges.Insert(k, EdgeData());
        EdgeData& edge = *edges.Lookup(k);
        edge.group_index = g;
        if (group.Count() == 0) continue;

        // 2. The chain, grown at both ends from the group's first mesh edge.
        auto segment = [this](int id, bool reversed) {
            const UPair<int>& ends = *topo->edge_vertices.Lookup(id);
            EdgeSegData s;
            s.node0 = reversed ? ends.second : ends.first;
            s.node1 = reversed ? ends.first : ends.second;
            s.seg_id = id;
            return s;
        };
        List<EdgeSegData> chain;
        List<int> pool;
        auto it = group.Begin();
        chain.Append(segment(it.Key(), false));
        seg_edges.Insert(it.Key(), k);
        for (it.Next(); it.Valid(); it.Next()) {
            seg_edges.Insert(it.Key(), k);
            pool.Append(it.Key());
        }
        int head = chain[0].node0;
        int tail = chain[0].node1;
        while (pool.Count() > 0) {
            bool used = false;
            for (int p = 0; p < pool.Count() && !used; ++p) {
                const UPair<int>& ends = *topo->edge_vertices.Lookup(pool[p]);
                const int a = ends.first;
                const int b = ends.second;
                if (a == head) {
                    chain.Insert(0, segment(pool[p], true));
                    head = b;
                } else if (b == head) {
                    chain.Insert(0, segment(pool[p], false));
                    head = a;
                } else if (a == tail) {
                    chain.Append(segment(pool[p], false));
                    tail = b;
                } else if (b == tail) {
                    chain.Append(segment(pool[p], true));
                    tail = a;
                } else {
                    continue;
                }
                pool.Remove(p);
                used = true;
            }
            if (!used) break;  // not one chain: the rest stays without a place in it
        }
        edge.segs = chain;
        edge.start_node = chain[0].node0;
        edge.end_node = chain[-1].node1;

        // 4-5. Sample points along the chain.
        const KTools::Vec3D* headPoint = nodes.Lookup(edge.start_node);
        const KTools::Vec3D* tailPoint = nodes.Lookup(edge.end_node);
        if (headPoint == nullptr || tailPoint == nullptr) continue;
        double total = 0.0;
        double shortest = -1.0;
        bool missing = false;
        for (const EdgeSegData& s : chain) {
            const KTools::Vec3D* p0 = nodes.Lookup(s.node0);
            const KTools::Vec3D* p1 = nodes.Lookup(s.node1);
            if (p0 == nullptr || p1 == nullptr) {
                missing = true;
                break;
            }
            const double length = (*p1 - *p0).Length();
            total += length;
            if (shortest < 0.0 || length < shortest) shortest = length;
        }
        if (missing) continue;
        const double unit = total / shortest > kMaxUnits ? total / kMaxUnits : shortest;
        List<KTools::Vec3D> points{*headPoint};
        for (const EdgeSegData& s : chain) {
            const KTools::Vec3D p0 = *nodes.Lookup(s.node0);
            const KTools::Vec3D p1 = *nodes.Lookup(s.node1);
            const double units = unit > 0.0 ? (p1 - p0).Length() / unit : 0.0;
            const double whole = std::floor(units);
            const int m = static_cast<int>(whole) + (units - whole >= kRoundUp ? 1 : 0);
            for (int l = 1; l <= m; ++l) {
                const double fraction = static_cast<float>(l) / static_cast<float>(m);  // single precision
                points.Append(p0 + (p1 - p0) * fraction);
            }
        }
        points[-1] = *tailPoint;

        // 6-9. The curve, trimmed to an open chain's ends, and the parameters of the chain nodes.
        if (points.Count() < 2) continue;
        try {
            edge.curve = std::make_unique<KTools::BSpline3D>(points, points.Count() < kRefineBelow);
        } catch (const KTools::BSpline3D::InvalidPointsError&) {
            continue;  // coincident points cannot carry a curve: no curve, like too few points
        }
        if (edge.start_node != edge.end_node) {
            try {
                edge.curve->CutBefore(*headPoint, kProjectionTolerance);
                edge.curve->CutAfter(*tailPoint, kProjectionTolerance);
            } catch (const KTools::BSpline3D::OutOfRangeError&) {
                // The ends already lie at the curve's ends within its tolerance.
            }
        }
        for (EdgeSegData& s : edge.segs) {
            edge.curve->ClosestPoint(*nodes.Lookup(s.node0), s.t0, false, kProjectionTolerance);
            edge.curve->ClosestPoint(*nodes.Lookup(s.node1), s.t1, false, kProjectionTolerance);
        }
        const double firstLength = (*nodes.Lookup(chain[0].node1) - *nodes.Lookup(chain[0].node0)).Length();
        if (edge.start_node == edge.end_node || (*tailPoint - *headPoint).Length() <= kClosedTolerance * firstLength) {
            edge.segs[0].t0 = 0.0;
            edge.segs[-1].t1 = 1.0;
        }
        ++k;
    }
}

void GeomRecon::MakeGeoPatches()
{
    BuildEdges();
    patches.Clear();
    if (!topo) return;
    // Mesh edge -> (model edge id, index of its chain element), so each facet edge is one lookup.
    KTools::Dict<int, UPair<int>> chainPlace;
    for (auto e = edges.Begin(); e.Valid(); e.Next())
        for (int i = 0; i < e.Value().segs.Count(); ++i) chainPlace.Insert(e.Value().segs[i].seg_id, UPair<int>{e.Key(), i});
    // One facet of a group: its id, side value, corners and their positions and corner angles,
    // each position looked up once (a large model's node table misses the cache on every lookup).
    struct GroupFacet {
        int id;
        int side;
        int v[3];
        Vec3D p[3];
        double angle[3];
    };
    std::vector<GroupFacet> facets;
    for (const std::unique_ptr<TopoRecon3D::Group>& group : topo->face_groups) {
        // Facets whose corners all have coordinates, with their side values.
        facets.clear();
        for (auto it = group->Begin(); it.Valid(); it.Next()) {
            const List<int>* v = topo->FacetVertices(it.Key());
            if (v == nullptr || v->Count() != 3) continue;
            const Vec3D* p[3] = {nodes.Lookup((*v)[0]), nodes.Lookup((*v)[1]), nodes.Lookup((*v)[2])};
            if (p[0] == nullptr || p[1] == nullptr || p[2] == nullptr) continue;
            facets.push_back(GroupFacet{it.Key(), it.Value(), {(*v)[0], (*v)[1], (*v)[2]}, {*p[0], *p[1], *p[2]}, {}});
        }
        // The angle at corner x between the edges to a and b.
        auto cornerAngle = [](const Vec3D& pa, const Vec3D& px, const Vec3D& pb) {
            const Vec3D u = (pa - px).Normalized();
            const Vec3D v = (pb - px).Normalized();
            return std::abs(std::acos(std::clamp(u.Dot(v), -1.0, 1.0)));
        };
        // 1. Total corner angle per node.
        KTools::Dict<int, double> totalAngle;
        for (GroupFacet& f : facets) {
            for (int c = 0; c < 3; ++c) {
                const double angle = cornerAngle(f.p[(c + 2) % 3], f.p[c], f.p[(c + 1) % 3]);
                f.angle[c] = angle;
                if (double* total = totalAngle.Lookup(f.v[c])) *total += angle;
                else totalAngle.Insert(f.v[c], angle);
            }
        }
        // 2. Angle-weighted node normals, on the side the group faces.
        KTools::Dict<int, Vec3D> normals;
        for (const GroupFacet& f : facets) {
            for (int c = 0; c < 3; ++c) {
                const Vec3D& pa = f.p[(c + 2) % 3];
                const Vec3D& px = f.p[c];
                const Vec3D& pb = f.p[(c + 1) % 3];
                const int x = f.v[c];
                Vec3D n = (pb - px).Cross(pa - px).Normalized();
                if (f.side == 1) n = -n;
                const double total = *totalAngle.Lookup(x);
                const double weight = total > 0.0 ? f.angle[c] / total : 0.0;
                if (Vec3D* sum = normals.Lookup(x)) *sum += n * weight;
                else normals.Insert(x, n * weight);
            }
        }
        // 3. The patches.
        for (const GroupFacet& f : facets) {
            const int* v = f.v;
            Vec3D corners[3];
            Vec3D cornerNormals[3];
            Vec3D edgePoints[6];
            bool follow[3] = {false, false, false};
            for (int c = 0; c < 3; ++c) {
                corners[c] = f.p[c];
                cornerNormals[c] = normals.Lookup(v[c])->Normalized();
            }
            for (int l = 0; l < 3; ++l) {
                const int a = v[l];
                const int b = v[(l + 1) % 3];
                const int meshEdge = topo->EdgeId(a, b);
                const int* edgeId = seg_edges.Lookup(meshEdge);
                const UPair<int>* place = chainPlace.Lookup(meshEdge);
                if (edgeId == nullptr || place == nullptr || place->first != *edgeId) continue;
                const EdgeData* edge = edges.Lookup(*edgeId);
                if (edge == nullptr || !edge->curve || edge->start_node == edge->end_node) continue;
                const EdgeSegData* seg = &edge->segs[place->second];
                const double t0 = seg->t0;
                const double t1 = seg->t1;
                const bool forward = a == seg->node0;
                follow[l] = true;
                edgePoints[2 * l] = edge->curve->Evaluate(forward ? (2 * t0 + t1) / 3 : (2 * t1 + t0) / 3);
                edgePoints[2 * l + 1] = edge->curve->Evaluate(forward ? (t0 + 2 * t1) / 3 : (t1 + 2 * t0) / 3);
            }
            patches.Insert(f.id, std::make_unique<KTools::CubicBezSurf>(corners, cornerNormals, edgePoints, follow));
        }
    }
}
