/*
 * Judges a finite element model that holds a crack by two tests: whether its solid elements keep a
 * positive Jacobian determinant, and whether its crack front nodes lie close to the flaw's front.
 * A table of sample points with shape derivatives is built once per element class and call, then
 * applied to each element of that class, so the per-element work is small sums and determinants. A
 * class or element that cannot be evaluated counts as not judged, not as folded. The findings are
 * plain data, which separate functions log, put into one line of text, or turn into an exception.
 */
#include "core/app/inserted_model_check.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_set>
#include <vector>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::Vec3D;

namespace {

// Sizes the fixed arrays that the class's shape routines write into, so a larger class has to be
// turned away before any of those calls.
constexpr int kMostNodes = 20;

// One point at which an element of a class is judged, with the class's shape derivatives there
// (and, for a node, just inside from it towards the centre).
struct Sample {
    Vec3D nat;
    int node = -1;               // -1: an interior point
    bool classCollapsed = false;  // the class maps a whole face onto this node
    // One row per node, one column per natural axis. The values depend on the class and the point,
    // not on the element, which is why they can be stored.
    double dN[kMostNodes][3];
    // Filled for node samples; left uninitialised for interior ones, so read it only where node >=
    // 0.
    double dNInside[kMostNodes][3];
};

// What the check needs of a class: its sample points and the sign of a sound element's
// determinant.
struct ClassSamples {
    std::vector<Sample> samples;
    // Multiplied into each determinant, so that a sound element comes out positive whichever way
    // its class numbers its nodes.
    double soundSign = 1.0;
    // Stays false on each early return of BuildSamples; FindFold then reports no fold for elements
    // of the class.
    bool usable = false;
};

double Det(const double J[3][3])
{
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

// Row r is a model axis and column c a natural axis: J[r][c] sums coordinate r of each node times
// its derivative along c. The determinant is the local volume ratio, so halving an element's size
// divides it by 8.
double JacobianAt(const double dN[][3], const Vec3D* x, int n)
{
    double J[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        const double p[3] = {x[i].x, x[i].y, x[i].z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) J[r][c] += dN[i][c] * p[r];
    }
    return Det(J);
}

// Relies on MidsideEnds naming the node itself as both ends when the node is a corner.
bool IsCorner(const KTools::ElemClass& cls, int node)
{
    int a = 0, b = 0;
    cls.MidsideEnds(node, a, b);
    return a == node && b == node;
}

// The sign of the determinant of the class's sound element: a unit tetrahedron, pyramid, prism
// or cube with straight edges whose corner faces the class's own face tables wind outwards.
double SoundSign(const KTools::ElemClass& cls)
{
    const int n = cls.NumNodes();
    std::vector<int> corners;
    for (int i = 0; i < n; ++i)
        if (IsCorner(cls, i)) corners.push_back(i);
    std::vector<Vec3D> reference;
    // The corner count alone picks the shape. Any other count gives 0, which BuildSamples takes as
    // a class it cannot judge.
    switch (corners.size()) {
    case 4: reference = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)}; break;
    case 5: reference = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0), Vec3D(0.5, 0.5, 1)}; break;
    case 6:
        reference = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 1)};
        break;
    case 8:
        // The bits of i are the coordinates, x slowest: corner 5 (binary 101) sits at (1, 0, 1).
        for (int i = 0; i < 8; ++i) reference.emplace_back((i >> 2) & 1, (i >> 1) & 1, i & 1);
        break;
    default: return 0.0;
    }
    // Midside nodes stay unplaced until the corners are final; the volume sum below reads corners
    // alone.
    std::vector<Vec3D> x(n);
    for (size_t k = 0; k < corners.size(); ++k) x[corners[k]] = reference[k];
    // Outward winding: the divergence theorem over the corner faces gives a positive volume.
    double volume = 0.0;
    // Each face is split into a fan of triangles from its first corner, and each triangle adds the
    // signed volume of its tetrahedron with the origin. For the unit tetrahedron the three faces
    // through the origin add 0 and the slanted one adds 1/6 or -1/6.
    for (int f = 0; f < cls.NumFaces(); ++f) {
        const int* c = cls.FaceCorners(f);
        for (int k = 1; k + 1 < cls.NumFaceCorners(f); ++k) volume += x[c[0]].Dot(x[c[k]].Cross(x[c[k + 1]])) / 6.0;
    }
    // A negative volume means the faces wind inwards for this placement. Mirroring in z reverses
    // the handedness, and must come before the midside nodes are put halfway between their ends.
    if (volume < 0.0)
        for (Vec3D& p : x) p.z = -p.z;
    for (int i = 0; i < n; ++i)
        if (!IsCorner(cls, i)) {
            int a = 0, b = 0;
            cls.MidsideEnds(i, a, b);
            x[i] = (x[a] + x[b]) * 0.5;
        }
    double dN[kMostNodes][3];
    cls.ShapeDerivatives(cls.CenterPoint(), dN);
    const double det = JacobianAt(dN, x.data(), n);
    return det > 0.0 ? 1.0 : (det < 0.0 ? -1.0 : 0.0);
}

// The class's sample points. Its natural domain is found from the class alone: on each axis
// [-1, 1] or [0, 1] (the classes use both). The nodes are the points of a quarter lattice of
// that box where one shape function is 1 and the rest 0 (a node a whole collapsed face maps
// onto is judged at the lattice point of that face nearest the centre); the interior points are
// the 2 and 3 point Gauss grids of the box, the 4 point tetrahedron rule and the 3 point
// triangle rule through the 3 point Gauss line, wherever they fall strictly inside, and the
// centre.
ClassSamples BuildSamples(const KTools::ElemClass& cls)
{
    ClassSamples out;
    const int n = cls.NumNodes();
    // Has to stand before SoundSign, which already writes derivatives into an array of kMostNodes
    // rows.
    if (n > kMostNodes) return out;
    out.soundSign = SoundSign(cls);
    if (out.soundSign == 0.0) return out;
    const Vec3D centre = cls.CenterPoint();
    double lo[3];
    // Moves one coordinate of the centre to -0.5: still inside means the axis runs over [-1, 1],
    // outside means [0, 1].
    for (int k = 0; k < 3; ++k) {
        Vec3D probe = centre;
        (k == 0 ? probe.x : k == 1 ? probe.y : probe.z) = -0.5;
        lo[k] = cls.IsInside(probe, 0.0) ? -1.0 : 0.0;
    }
    // Maps fractions 0 to 1 of the box to natural coordinates: 0.75 becomes 0.5 on a [-1, 1] axis
    // and stays 0.75 on a [0, 1] axis.
    const auto at = [&](double u, double v, double w) {
        return Vec3D(lo[0] + (1.0 - lo[0]) * u, lo[1] + (1.0 - lo[1]) * v, lo[2] + (1.0 - lo[2]) * w);
    };

    std::vector<std::vector<Vec3D>> candidates(n);
    double N[kMostNodes];
    // Five points per axis reach both ends and the middle, where corner and midside nodes fall.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int k = 0; k <= 4; ++k) {
                const Vec3D p = at(i / 4.0, j / 4.0, k / 4.0);
                if (!cls.IsInside(p, 1e-12)) continue;
                cls.ShapeFunctions(p, N);
                for (int a = 0; a < n; ++a) {
                    if (std::fabs(N[a] - 1.0) > 1e-9) continue;
                    // Absolute values, because shape functions sum to 1: once N[a] is 1, a signed
                    // sum of the rest would be near 0 even where, say, 0.125 and -0.125 cancel.
                    double rest = 0.0;
                    for (int b = 0; b < n; ++b)
                        if (b != a) rest += std::fabs(N[b]);
                    if (rest < 1e-9) candidates[a].push_back(p);
                }
            }
    for (int a = 0; a < n; ++a) {
        if (candidates[a].empty()) return out;  // a node off the lattice: the class is not judged
        Sample s;
        s.node = a;
        // Several lattice points for one node mean the mapping squeezes them together, so the
        // determinant there may vanish even in a sound element.
        s.classCollapsed = candidates[a].size() > 1;
        s.nat = *std::min_element(candidates[a].begin(), candidates[a].end(), [&](const Vec3D& p, const Vec3D& q) {
            return (p - centre).Length() < (q - centre).Length();
        });
        cls.ShapeDerivatives(s.nat, s.dN);
        // A thousandth of the way to the centre: from coordinate 1 with the centre at 0, this is
        // 0.999. It tells a determinant that merely touches zero at the node from one that is
        // negative around it.
        cls.ShapeDerivatives(s.nat + (centre - s.nat) * 1e-3, s.dNInside);
        out.samples.push_back(s);
    }

    std::vector<Vec3D> interior = {centre};
    const double g2[] = {-0.5773502691896258, 0.5773502691896258};
    const double g3[] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    const auto unit = [](double g) { return (g + 1.0) / 2.0; };
    for (const double u : g2)
        for (const double v : g2)
            for (const double w : g2) interior.push_back(at(unit(u), unit(v), unit(w)));
    for (const double u : g3)
        for (const double v : g3)
            for (const double w : g3) interior.push_back(at(unit(u), unit(v), unit(w)));
    // These are used as they stand, without the box mapping, and fit the tetrahedron on [0, 1]
    // axes since ta + 3 tb = 1. For other classes they are just further interior points.
    const double ta = 0.5854101966249685, tb = 0.1381966011250105;
    for (const Vec3D& p : {Vec3D(tb, tb, tb), Vec3D(ta, tb, tb), Vec3D(tb, ta, tb), Vec3D(tb, tb, ta)})
        interior.push_back(p);
    // The triangle points are taken directly as u and v; the third coordinate alone is mapped to
    // the class's own range.
    for (const double w : g3)
        for (const auto& [u, v] : {std::pair(1.0 / 6, 1.0 / 6), std::pair(2.0 / 3, 1.0 / 6), std::pair(1.0 / 6, 2.0 / 3)})
            interior.emplace_back(u, v, at(0, 0, unit(w)).z);
    for (const Vec3D& p : interior) {
        // The negative tolerance also drops points on the boundary. Box grid points outside a
        // tetrahedron go here too: (0.789, 0.789, 0.789) sums to 2.37, beyond the limit of 1.
        if (!cls.IsInside(p, -1e-9)) continue;
        Sample s;
        s.nat = p;
        cls.ShapeDerivatives(p, s.dN);
        out.samples.push_back(s);
    }
    out.usable = true;
    return out;
}

// The key is the class object's address. A std::map keeps references valid across later
// insertions, so the returned table lives as long as the cache. Unusable tables are cached as well
// and not rebuilt.
const ClassSamples& SamplesOf(const KTools::ElemClass& cls, std::map<const KTools::ElemClass*, ClassSamples>& cache)
{
    auto found = cache.find(&cls);
    if (found == cache.end()) found = cache.emplace(&cls, BuildSamples(cls)).first;
    return found->second;
}

// The first place where the element fails, or false for a sound one (or one not judged).
bool FindFold(const FemModel& model, int id, const FemModel::Elem& elem, const KTools::ElemClass& cls,
              const ClassSamples& table, const std::unordered_set<int>& frontNodes, FoldedElement& fold)
{
    const int n = cls.NumNodes();
    // An element with too few nodes, or below with a node id the model lacks, is passed over as
    // not judged.
    if (!table.usable || elem.nodes.Count() < n) return false;
    Vec3D x[kMostNodes];
    for (int i = 0; i < n; ++i) {
        const int nodeId = elem.nodes[i];
        const FemModel::Node* node = nodeId > 0 ? model.nodes.Lookup(nodeId) : nullptr;
        if (node == nullptr) return false;
        x[i] = node->position;
    }
    // The diagonal of the bounding box gives the element's size, which makes the coincident-node
    // test below independent of the model's units.
    Vec3D lo = x[0], hi = x[0];
    for (int i = 1; i < n; ++i) {
        lo = Vec3D(std::min(lo.x, x[i].x), std::min(lo.y, x[i].y), std::min(lo.z, x[i].z));
        hi = Vec3D(std::max(hi.x, x[i].x), std::max(hi.y, x[i].y), std::max(hi.z, x[i].z));
    }
    const double size = (hi - lo).Length();

    // Fills the result and returns true, so a failing test can return it directly. The centroid
    // averages the corners, leaving midside nodes out.
    const auto fail = [&](int node, double det) {
        fold.id = id;
        fold.type = elem.type;
        fold.node = node;
        fold.jacobian = det;
        Vec3D sum;
        int corners = 0;
        for (int i = 0; i < n; ++i)
            if (IsCorner(cls, i)) {
                sum = sum + x[i];
                ++corners;
            }
        fold.centroid = sum * (1.0 / std::max(corners, 1));
        return true;
    };

    // Interior points first: their largest determinant is the element's scale for the nodes.
    double scale = 0.0;
    for (const Sample& s : table.samples) {
        if (s.node >= 0) continue;
        const double det = table.soundSign * JacobianAt(s.dN, x, n);
        // Zero fails inside an element, with no allowance for singular points. Written as a
        // negation so that a NaN determinant fails too.
        if (!(det > 0.0)) return fail(-1, det);
        scale = std::max(scale, det);
    }
    // Needs the finished scale, hence a second pass over the same table.
    for (const Sample& s : table.samples) {
        if (s.node < 0) continue;
        const double det = table.soundSign * JacobianAt(s.dN, x, n);
        if (det > 0.0) continue;
        // Three cases may have a zero determinant at a node: a class that collapses a face there,
        // a crack front node, and a node coinciding with another of the element. On a front, a
        // midside node moved to the quarter point does it: along an edge with nodes at 0, 1/4 and
        // 1, x = (1 + s)^2 / 4, whose slope is 0 at s = -1.
        bool singular = s.classCollapsed;
        const int nodeId = elem.nodes[s.node];
        if (frontNodes.count(nodeId) > 0) singular = true;
        for (int i = 0; i < n && !singular; ++i)
            if (i != s.node && (x[i] - x[s.node]).Length() <= 1e-9 * size) singular = true;
        const double inside = table.soundSign * JacobianAt(s.dNInside, x, n);
        // An allowed singular node still has to be zero within rounding, measured against the
        // interior scale (with scale 2, down to -2e-6), and positive just inside. A NaN in either
        // value fails.
        if (!singular || !(det >= -1e-6 * scale) || !(inside > 0.0)) return fail(s.node, det);
    }
    return false;
}

// Clamping keeps the nearest point on the segment: from (4, 4, 0) to the segment (0, 0, 0)-(1, 0,
// 0), s is cut from 4 to 1 and the distance is 5. A segment of zero length is treated as the point
// a.
double SegmentDistance(const Vec3D& p, const Vec3D& a, const Vec3D& b)
{
    const Vec3D d = b - a;
    const double dd = d.Dot(d);
    const double s = dd > 0.0 ? std::clamp((p - a).Dot(d) / dd, 0.0, 1.0) : 0.0;
    return (p - (a + d * s)).Length();
}

// The flaw's fronts as polylines: through the front vertices, and finer along each front
// segment's own curve where the flaw has one (a curved front bows away from its chords).
std::vector<std::vector<Vec3D>> FrontPolylines(const FlawGeometry& flaw)
{
    constexpr int kSamples = 16;
    std::vector<std::vector<Vec3D>> lines;
    for (int j = 0; j < flaw.fronts.Count(); ++j) {
        std::vector<Vec3D> line;
        // Vertex ids without a vertex are skipped, so their neighbours are joined directly. A
        // front with one vertex left stays as a one-point line.
        for (const int v : flaw.fronts[j])
            if (const Vec3D* p = flaw.vertices.Lookup(v)) line.push_back(*p);
        if (!line.empty()) lines.push_back(line);
        // The curve data may cover fewer fronts than the flaw has; those beyond it keep their
        // chords.
        if (j >= flaw.front_geometry.Count()) continue;
        // The curves are added beside the chords, so a node near either one counts as on the
        // front.
        for (const FrontGeomSegment& segment : flaw.front_geometry[j]) {
            const KTools::CubicBezCurve curve = segment.frontCurve();
            std::vector<Vec3D> fine;
            for (int k = 0; k <= kSamples; ++k) fine.push_back(curve.Evaluate(static_cast<double>(k) / kSamples));
            lines.push_back(fine);
        }
    }
    return lines;
}

KTools::String FoldText(const FoldedElement& fold)
{
    // The stored index is zero-based; the text gives the node's position within the element
    // counted from 1, not its id in the model.
    const KTools::String where =
        fold.node >= 0 ? KTools::String::Format("%s %d", KTools::Translate("at its node"), fold.node + 1)
                       : KTools::String(KTools::Translate("inside it"));
    return KTools::String::Format("%s %d (%s) %s (%g, %g, %g): %s %g %s", KTools::Translate("element"), fold.id,
                                  ElementKindName(fold.type).CStr(), KTools::Translate("centred at"),
                                  fold.centroid.x, fold.centroid.y, fold.centroid.z,
                                  KTools::Translate("Jacobian determinant"), fold.jacobian, where.CStr());
}

}  // namespace

KTools::String ElementKindName(int type)
{
    switch (type) {
    case FemModel::kTet4: return "4-node tetrahedron";
    case FemModel::kTet10: return "10-node tetrahedron";
    case FemModel::kPyramid5: return "5-node pyramid";
    case FemModel::kPyramid13: return "13-node pyramid";
    case FemModel::kWedge6: return "6-node wedge";
    case FemModel::kWedge15: return "15-node wedge";
    case FemModel::kBrick8: return "8-node brick";
    case FemModel::kBrick20: return "20-node brick";
    default: return KTools::String::Format("element type %d", type);
    }
}

// Reports at most one fold per element, the first one met, with interior points tested before
// nodes.
KTools::List<FoldedElement> FindFoldedElements(const FemModel& model)
{
    KTools::List<FoldedElement> folds;
    std::unordered_set<int> frontNodes;
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) frontNodes.insert(id);
    std::map<const KTools::ElemClass*, ClassSamples> cache;
    // Every solid's Jacobian at its sample points, seconds for a big model: the user's stop ends
    // the check at the next element (KTools::WorkCancelled).
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        // Throwing discards the folds gathered so far, so a stopped check cannot be taken for a
        // finished one.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const int type = it.Value().type;
        // Depends on the solid types being numbered without gaps or strangers between kTet4 and
        // kBrick20.
        if (type < FemModel::kTet4 || type > FemModel::kBrick20) continue;  // solids only
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(it.Value().type, cls);
        if (cls == nullptr) continue;
        FoldedElement fold;
        if (FindFold(model, it.Key(), it.Value(), *cls, SamplesOf(*cls, cache), frontNodes, fold)) folds.Append(fold);
    }
    return folds;
}

// With judgeElements false the fold lists stay empty, which then says nothing about the elements.
// The front nodes are tested either way.
InsertedModelFindings CheckInsertedModel(const FemModel& model, const FlawGeometry& flaw, bool judgeElements)
{
    InsertedModelFindings findings;
    if (judgeElements) {
        findings.folds = FindFoldedElements(model);
        for (const FoldedElement& fold : findings.folds) findings.foldedElems.Append(fold.id);
    }

    // The largest template radius is the distance a front node may stray: radii 0.1 and 0.2 allow
    // 0.2. With no positive radius or no front line, the front test is skipped.
    double radius = 0.0;
    for (const double r : flaw.template_params.radii) radius = std::max(radius, r);
    const std::vector<std::vector<Vec3D>> lines = FrontPolylines(flaw);
    if (!(radius > 0.0) || lines.empty()) return findings;
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) {
            const FemModel::Node* node = model.nodes.Lookup(id);
            if (node == nullptr) {
                // A front id with no node behind it counts as stray. AppendUnique lists a node
                // shared by several fronts once.
                findings.strayFrontNodes.AppendUnique(id);
                continue;
            }
            double nearest = std::numeric_limits<double>::max();
            for (const std::vector<Vec3D>& line : lines) {
                // A one-point line has no segments, so its distance is taken here.
                if (line.size() == 1) nearest = std::min(nearest, (node->position - line[0]).Length());
                for (size_t k = 1; k < line.size(); ++k)
                    nearest = std::min(nearest, SegmentDistance(node->position, line[k - 1], line[k]));
            }
            // A node exactly at the radius passes. A NaN position never lowers nearest, so that
            // node is listed as stray.
            if (!(nearest <= radius)) findings.strayFrontNodes.AppendUnique(id);
        }
    return findings;
}

// Logs each finding on its own line, whereas InsertedModelFindingsText quotes the first of each
// kind.
void LogInsertedModelFindings(const FemModel& model, const InsertedModelFindings& findings)
{
    KTools::Logger& log = KTools::Logger::Instance();
    for (const FoldedElement& fold : findings.folds)
        log.Error("%s: %s", KTools::Translate("The inserted model has a folded or inverted element"),
                  FoldText(fold).CStr());
    for (const int id : findings.strayFrontNodes) {
        const FemModel::Node* node = model.nodes.Lookup(id);
        // A stray id may have no node in the model, so the position falls back to a default Vec3D.
        const Vec3D p = node != nullptr ? node->position : Vec3D();
        log.Error(KTools::Translate("The inserted model's crack front node %d at (%g, %g, %g) lies off the flaw's front"),
                  id, p.x, p.y, p.z);
    }
}

// Returns an empty text when there are no findings. Totals are added from two findings of a kind
// upwards, and the two kinds are joined by a semicolon.
KTools::String InsertedModelFindingsText(const FemModel& model, const InsertedModelFindings& findings)
{
    KTools::String text;
    if (findings.folds.Count() > 0) {
        text = KTools::String(KTools::Translate("a folded or inverted element")) + ", " + FoldText(findings.folds[0]);
        if (findings.folds.Count() > 1)
            text += KTools::String::Format(", %s %d", KTools::Translate("elements in all:"), findings.folds.Count());
    }
    if (findings.strayFrontNodes.Count() > 0) {
        const int id = findings.strayFrontNodes[0];
        const FemModel::Node* node = model.nodes.Lookup(id);
        const Vec3D p = node != nullptr ? node->position : Vec3D();
        if (!text.IsEmpty()) text += "; ";
        text += KTools::String::Format(KTools::Translate("crack front node %d at (%g, %g, %g) off the flaw's front"),
                                       id, p.x, p.y, p.z);
        const int stray = findings.strayFrontNodes.Count();
        if (stray > 1) text += KTools::String::Format(", %s %d", KTools::Translate("nodes in all:"), stray);
    }
    return text;
}

// Unless the caller says the model is cracked, the presence of front nodes decides; a model
// without fronts returns unjudged.
void RefuseFoldedElements(const FemModel& model, bool cracked)
{
    if (!cracked) {
        KTools::List<KTools::List<int>> fronts;
        model.GetFrontNodeLists(fronts);
        if (fronts.Count() == 0) return;
    }
    const KTools::List<FoldedElement> folds = FindFoldedElements(model);
    if (folds.Count() == 0) return;
    KTools::Logger& log = KTools::Logger::Instance();
    // Every fold is logged before the throw, since the exception's detail carries the first fold
    // and the total alone.
    for (const FoldedElement& fold : folds)
        log.Error("%s: %s", KTools::Translate("The model has a folded or inverted element"), FoldText(fold).CStr());
    KTools::String detail = FoldText(folds[0]);
    if (folds.Count() > 1) detail += KTools::String::Format(", %s %d", KTools::Translate("elements in all:"), folds.Count());
    throw ExceptionBase(kFoldedElement, detail);
}

}  // namespace KCore
