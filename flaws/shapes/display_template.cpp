/*
 * Turns a chain of front segments into cross-sections, node positions and quads for display.
 * Compute runs the steps in a fixed order, each reading what the one before left in the sectors:
 * cut at kinks, fit a path, choose intervals, place sections, relax their tilts, make nodes. For a
 * notch it first builds the section mesh, which supplies both the step size and the node layout.
 * Node ids stored in the sections refer to the nodes dictionary, so the two are valid only
 * together. SectionPoints and the quad getters just read these results and need an earlier
 * Compute.
 */
#include "flaws/shapes/display_template.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;
// In radians, just under one degree. RelaxTilts treats a tilt below this in both angles as no tilt
// at all.
constexpr double kSmallAngle = 0.017;

Vec3D Unit(const Vec3D& v)
{
    const double length = v.Length();
    return length > 0.0 ? (1.0 / length) * v : Vec3D();
}

void Angles(const Vec3D& planeDir, double& alpha, double& beta)
{
    // The clamps keep asin inside its domain: rounding can push a component of a unit vector
    // slightly past 1, and the resulting NaN would spread into the tilts of the following
    // sections.
    alpha = std::asin(std::clamp(planeDir.x, -1.0, 1.0));
    const double c = std::cos(alpha);
    beta = c != 0.0 ? std::asin(std::clamp(-planeDir.y / c, -1.0, 1.0)) : 0.0;
}

Vec3D PlaneDir(double alpha, double beta)
{
    return Vec3D(std::sin(alpha), std::sin(beta) * std::cos(alpha), -std::cos(beta) * std::cos(alpha));
}

// The section coordinate c that puts (a, b) in the section plane.
double InPlane(const Vec3D& planeDir, double a, double b)
{
    // A plane_dir stores its second and third components negated (see PlaceSections), so the plane
    // equation reads a*x - b*y - c*z = 0. For plane_dir (0.6, 0, -0.8) and a = 2, b = 0 this gives
    // c = 1.2 / -0.8 = -1.5. A zero z means the plane contains the tangent and c has no unique
    // value; 0 is returned.
    return planeDir.z != 0.0 ? (a * planeDir.x - b * planeDir.y) / planeDir.z : 0.0;
}

}  // namespace

// Makes one straight cubic segment per pair of neighbouring points, with control points at thirds
// of the chord. The local x direction is normal cross chord: a front along +x with normal +z gets
// +y. The shorter of the two lists sets the number of segments, and fewer than two points give
// none.
DisplayTemplate::DisplayTemplate(const List<Vec3D>& points, const List<Vec3D>& normals, const TemplateParams* params,
                                 bool isSymmetric)
    : template_params(params), symmetric(isSymmetric)
{
    const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
    for (int j = 0; j + 1 < points.Count() && j + 1 < normals.Count(); ++j) {
        const Vec3D d = points[j + 1] - points[j];
        const Vec3D a = Unit(normals[j].Cross(d));
        const Vec3D b = Unit(normals[j + 1].Cross(d));
        const Vec3D curve[4] = {points[j], points[j] + (1.0 / 3.0) * d, points[j] + (2.0 / 3.0) * d, points[j + 1]};
        // The two inner directions are weighted averages of the end ones, normalised again because
        // an average of unit vectors is shorter than 1.
        const Vec3D localX[4] = {a, Unit((1.0 / 3.0) * (2.0 * a + b)), Unit((1.0 / 3.0) * (a + 2.0 * b)), b};
        segments.Append(FrontGeomSegment(curve, localX, noDraft, true));
    }
}

DisplayTemplate::DisplayTemplate(const List<FrontGeomSegment>& frontSegments, const TemplateParams* params,
                                 bool isSymmetric)
    : segments(frontSegments), template_params(params), symmetric(isSymmetric)
{
}

// Distance of a ring from the front as a fraction of the radius, with each ring q times as wide as
// the one inside it. With 3 rings and q = 2 the widths are 1/7, 2/7 and 4/7, so the fractions are
// 1/7, 3/7 and 1.
double DisplayTemplate::RingFraction(int ring) const
{
    const int n = template_params->num_rings;
    const double q = template_params->prog_ratio;
    if (ring <= 0) return 0.0;
    if (ring >= n) return 1.0;
    // Equal rings need their own formula, since the geometric sum below would be 0/0 at q = 1.
    if (q == 1.0) return static_cast<double>(ring) / n;
    return (std::pow(q, ring) - 1.0) / (std::pow(q, n) - 1.0);
}

void DisplayTemplate::Compute(double radius)
{
    // The notch section and mesh must exist before the steps below: CountSections takes the ratio
    // from the section, while RelaxTilts and MakeNodes read ring nodes from the mesh.
    if (IsNotch()) {
        const TemplateParams& t = *template_params;
        const double draft = t.notch_draft_angle * kPi / 180.0;
        switch (t.notch_param_type) {
        case TemplateParams::NRING_AND_RADIUS:
            notch_section = NotchXCParams::FromRingsAndRadius(t.notch_radius, draft, 1.0, t.notch_num_rings,
                                                              t.notch_total_radius);
            break;
        case TemplateParams::NRING_AND_NARC:
            notch_section = NotchXCParams::FromRingsAndArc(t.notch_radius, draft, 1.0, t.notch_num_rings, t.notch_num_on_arc);
            break;
        default:
            notch_section = NotchXCParams::FromRadiusAndArc(t.notch_radius, draft, 1.0, t.notch_total_radius,
                                                            t.notch_num_on_arc);
            break;
        }
        std::ostringstream log;
        notch_mesh = NotchTempXCMesh::Build(notch_section, log);
        radius = t.notch_total_radius;
    }
    BuildSectors();
    BuildPaths();
    CountSections(radius);
    PlaceSections();
    RelaxTilts(radius);
    MakeNodes(radius);
}

void DisplayTemplate::BuildSectors()
{
    sectors.clear();
    nodes.Clear();
    const int count = segments.Count();
    // Without segments the sector list stays empty, and the later steps then loop over nothing.
    if (count == 0) return;
    auto startTangent = [this](int i) { return Unit(segments[i].curve[1] - segments[i].curve[0]); };
    auto endTangent = [this](int i) { return Unit(segments[i].curve[3] - segments[i].curve[2]); };
    auto localX = [this](int i, double t) { return segments[i].dirCurve().Evaluate(t); };
    sectors.emplace_back();
    sectors.back().start_kind = 0;
    sectors.back().first_segment = 0;
    sectors.back().start_dir = Unit(segments[0].frontCurve().Derivative(0.0));
    sectors.back().start_local_x = localX(0, 0.0);
    for (int i = 0; i + 1 < count; ++i) {
        const Vec3D e = endTangent(i);
        const Vec3D s = startTangent(i + 1);
        // A turn with a cosine of 0.79 or more, up to about 38 degrees, counts as smooth and stays
        // inside one sector.
        if (e.Dot(s) >= 0.79) continue;
        const Vec3D l0 = localX(i, 1.0);
        const Vec3D l1 = localX(i + 1, 0.0);
        const Vec3D m = Unit(l0 + l1);
        const Vec3D k = Unit(e.Cross(l0) + s.Cross(l1));
        // Both sectors get the same plane at the kink so that their end sections meet. For a turn
        // from +x to +y with normal +z, the local x directions are +y and -x, m is their bisector
        // (-0.71, 0.71, 0), k is +z, and w becomes (0.71, 0.71, 0), halfway between the two
        // tangents.
        const Vec3D w = Unit(m.Cross(k));
        Sector& current = sectors.back();
        current.end_kind = 2;
        current.last_segment = i;
        current.end_dir = w;
        current.end_local_x = m;
        // Growing the vector can move its elements, so the ending sector must be completely
        // written before this call and its reference not used afterwards.
        sectors.emplace_back();
        Sector& next = sectors.back();
        next.start_kind = 2;
        next.first_segment = i + 1;
        next.start_dir = w;
        next.start_local_x = m;
    }
    Sector& last = sectors.back();
    last.end_kind = 1;
    last.last_segment = count - 1;
    last.end_dir = Unit(segments[count - 1].frontCurve().Derivative(1.0));
    last.end_local_x = localX(count - 1, 1.0);
    const Vec3D& first = segments[0].curve[0];
    const Vec3D& end = segments[count - 1].curve[3];
    // The front counts as closed only if its end points match exactly, with no tolerance. Start
    // and end then share averaged directions, so the first and last sections lie in one plane.
    // With no kinks, both are ends of the same sector.
    if (first.x == end.x && first.y == end.y && first.z == end.z) {
        const Vec3D dir = Unit(0.5 * (sectors[0].start_dir + last.end_dir));
        const Vec3D x = Unit(0.5 * (sectors[0].start_local_x + last.end_local_x));
        sectors[0].start_dir = dir;
        last.end_dir = dir;
        sectors[0].start_local_x = x;
        last.end_local_x = x;
    }
}

void DisplayTemplate::BuildPaths()
{
    for (Sector& sector : sectors) {
        List<Vec3D> points;
        sector.local_x_path.Clear();
        sector.local_x_params.Clear();
        points.Append(segments[sector.first_segment].curve[0]);
        sector.local_x_path.Append(segments[sector.first_segment].dirCurve().Evaluate(0.0));
        for (int i = sector.first_segment; i <= sector.last_segment; ++i) {
            points.Append(segments[i].curve[3]);
            sector.local_x_path.Append(segments[i].dirCurve().Evaluate(1.0));
        }
        // Each point's parameter is its share of the summed chord length: points at distances 0, 1
        // and 4 get 0, 0.25 and 1. LocalX relies on these being ascending and matching
        // local_x_path entry for entry. A path of zero length gets all zeros.
        double total = 0.0;
        List<double> cumulative;
        cumulative.Append(0.0);
        for (int i = 1; i < points.Count(); ++i) {
            total += (points[i] - points[i - 1]).Length();
            cumulative.Append(total);
        }
        for (const double c : cumulative) sector.local_x_params.Append(total > 0.0 ? c / total : 0.0);
        sector.spline.emplace(points, true);
    }
}

// Interpolates linearly between the two path directions around t, found by bisection. The blend is
// generally not of unit length, so PlaceSections normalises it.
Vec3D DisplayTemplate::LocalX(const Sector& sector, double t) const
{
    const List<Vec3D>& path = sector.local_x_path;
    const List<double>& params = sector.local_x_params;
    if (t <= 0.0) return path[0];
    if (t >= 1.0) return path[-1];
    int lo = 0;
    int hi = params.Count() - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (params[mid] <= t)
            lo = mid;
        else
            hi = mid;
    }
    const double span = params[hi] - params[lo];
    const double w = span > 0.0 ? (t - params[lo]) / span : 0.0;
    return (1.0 - w) * path[lo] + w * path[hi];
}

// Picks the number of intervals per sector so that sections lie about max_aspect times the first
// ring's width apart.
void DisplayTemplate::CountSections(double radius)
{
    const double w1 = IsNotch() ? (notch_section.ratio - 1.0) * template_params->notch_radius : radius * RingFraction(1);
    const double h = w1 * template_params->max_aspect;
    max_sections_per_segment = 0;
    for (Sector& sector : sectors) {
        double length = 0.0;
        for (int i = sector.first_segment; i <= sector.last_segment; ++i) length += segments[i].frontCurve().Length(10);
        const double ratio = h > 0.0 ? length / h : 0.0;
        int n = static_cast<int>(std::floor(ratio));
        // A remainder adds an interval only when it exceeds a tenth of the step: a length of 2.05
        // steps gives 2 intervals, 2.15 gives 3. The spacing is then stretched or shrunk to fill
        // the sector evenly.
        if ((ratio - n) * h > 0.1 * h) ++n;
        // A sector shorter than a tenth of the step still gets one interval.
        n = std::max(n, 1);
        sector.divisions = n;
        sector.spacing = length / n;
        // Integer division rounds down: 5 intervals over 2 segments count as 2.
        max_sections_per_segment = std::max(max_sections_per_segment, n / (sector.last_segment - sector.first_segment + 1));
    }
}

// Creates divisions + 1 sections per sector, including both ends. Neighbouring sectors therefore
// each own a section at their common kink.
void DisplayTemplate::PlaceSections()
{
    for (Sector& sector : sectors) {
        sector.sections.clear();
        const int n = sector.divisions;
        for (int i = 0; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            auto section = std::make_unique<XSection>();
            section->point = sector.spline->Evaluate(t);
            const Vec3D tangent = Unit(sector.spline->Tangent(t));
            const Vec3D x = Unit(LocalX(sector, t));
            // The interpolated x need not be perpendicular to the tangent. Two cross products
            // rebuild a right-angled frame that keeps the tangent exact and corrects x.
            const Vec3D normal = Unit(tangent.Cross(x));
            const Vec3D xp = Unit(normal.Cross(tangent));
            const Vec3D axes[3] = {xp, normal, tangent};
            for (int r = 0; r < 3; ++r) {
                section->frame[r][0] = axes[r].x;
                section->frame[r][1] = axes[r].y;
                section->frame[r][2] = axes[r].z;
            }
            Vec3D v = tangent;
            if (i == 0) v = sector.start_dir;
            if (i == n) v = sector.end_dir;
            section->arc_pos = i * sector.spacing;
            // Expresses the plane normal in the section frame, with the N and T parts negated. An
            // interior section uses its tangent and gets (0, 0, -1); an end section takes the
            // sector's shared direction, so at a right-angled kink it starts tilted by about 45
            // degrees.
            section->plane_dir = Unit(Vec3D(xp.Dot(v), -normal.Dot(v), -tangent.Dot(v)));
            sector.sections.push_back(std::move(section));
        }
    }
}

int DisplayTemplate::OuterNotchRing() const
{
    // The clearance takes the outer ring by the template's ring count; the mesh may have fewer.
    return std::clamp(template_params->notch_num_rings, 0, notch_mesh.NumBands());
}

// Smallest signed distance found from a's plane to tested outline points of b, with b tilted by
// alpha and beta instead of its stored plane. Both frames are taken as parallel and arc_pos apart,
// so curvature between them is not counted. The sign is -1 when b lies before a, which keeps a
// clear gap positive.
double DisplayTemplate::Clearance(const XSection& a, const XSection& b, double alpha, double beta, double sign,
                                  double radius) const
{
    const double ax = a.plane_dir.x, ay = a.plane_dir.y, az = a.plane_dir.z;
    const double m = std::cos(alpha), o = std::sin(alpha), c = std::cos(beta), s = std::sin(beta);
    // Here y and z run opposite to N and T, matching the negated parts of plane_dir. With a
    // untilted, b one unit further on and z = 0.3, the distance is 1 - 0.3 = 0.7.
    auto distance = [&](double x, double y, double z) { return sign * (ax * x + ay * y - az * (b.arc_pos - z - a.arc_pos)); };
    if (!IsNotch()) {
        const double u = ax * m + ay * o * s - az * o * c;
        const double w = ay * c + az * s;
        if (u == 0.0 && w == 0.0) return -1.0;
        double best = 0.0;
        for (int k = 0; k < 2; ++k) {
            const double phi = std::atan2(w, u) + k * kPi;
            const double x = radius * std::cos(phi);
            const double y = radius * std::sin(phi);
            const double z = (x * o + y * m * s) / (c * m);
            const double d = distance(x, y, z);
            best = k == 0 ? d : std::min(best, d);
        }
        return best;
    }
    // A negative result can never pass the caller's threshold, so the candidate tilt is refused.
    if (notch_mesh.NumBands() == 0) return -1.0;
    const Vec3D planeDir = PlaneDir(alpha, beta);
    double best = 0.0;
    bool first = true;
    for (const int id : notch_mesh.RingNodes(OuterNotchRing())) {
        const auto pq = notch_mesh.NodePosition(id, notch_section);
        const double sa = pq[0] - template_params->notch_radius;
        const double sb = -pq[1];
        const double sc = InPlane(planeDir, sa, sb);
        const double d = distance(sa, -sb, -sc);
        best = first ? d : std::min(best, d);
        first = false;
    }
    return best;
}

// Fades the tilt of the end sections out towards the middle of each sector, so that neighbouring
// planes do not cross within the template. The end sections themselves keep their planes.
void DisplayTemplate::RelaxTilts(double radius)
{
    auto accepted = [&](const XSection& a, const XSection& b, double f, double g, double sign, double& alpha,
                        double& beta) {
        double aa = 0.0, ba = 0.0;
        Angles(a.plane_dir, aa, ba);
        const double threshold = 0.1 * std::abs(b.arc_pos - a.arc_pos);
        // Tries to reduce the neighbour's tilt by f and g, and halves the reduction while the gap
        // is at most a tenth of the spacing. Halving brings the section closer to parallel with
        // its neighbour. Once both reductions are below kSmallAngle the section is set untilted.
        // As f and g start at no more than 45 degrees, six halvings reach that point, well within
        // the 20 rounds.
        for (int k = 0; k < 20; ++k) {
            alpha = aa - f;
            beta = ba - g;
            if (Clearance(a, b, alpha, beta, sign, radius) > threshold) return;
            f *= 0.5;
            g *= 0.5;
            if (std::abs(f) < kSmallAngle && std::abs(g) < kSmallAngle) {
                alpha = 0.0;
                beta = 0.0;
                return;
            }
        }
    };
    for (Sector& sector : sectors) {
        const int count = static_cast<int>(sector.sections.size());
        if (count < 2) continue;
        double a0, b0, a1, b1;
        Angles(sector.sections[0]->plane_dir, a0, b0);
        Angles(sector.sections[count - 1]->plane_dir, a1, b1);
        if (std::abs(a0) < kSmallAngle && std::abs(b0) < kSmallAngle && std::abs(a1) < kSmallAngle &&
            std::abs(b1) < kSmallAngle)
            return;
        // Each section starts from the tilt just given to the one before it, so order matters.
        // With only alpha tilted, at 0.8, and enough clearance, the next sections get 0.4 and 0,
        // and the loop then stops. Sections beyond that keep the plane from PlaceSections.
        for (int j = 1; j <= count - 2; ++j) {
            double pa, pb;
            Angles(sector.sections[j - 1]->plane_dir, pa, pb);
            if (std::abs(pa) < kSmallAngle && std::abs(pb) < kSmallAngle) break;
            double alpha = 0.0, beta = 0.0;
            accepted(*sector.sections[j - 1], *sector.sections[j], a0 / 2.0, b0 / 2.0, 1.0, alpha, beta);
            sector.sections[j]->plane_dir = PlaneDir(alpha, beta);
        }
        double lastA = a1, lastB = b1;
        // The pass from the far end runs second and replaces tilts set by the first where they
        // overlap. It stops at section 2, leaving section 1 as it was.
        for (int i = count - 2; i >= 2; --i) {
            if (std::abs(lastA) < kSmallAngle && std::abs(lastB) < kSmallAngle) break;
            accepted(*sector.sections[i + 1], *sector.sections[i], a1 / 2.0, b1 / 2.0, -1.0, lastA, lastB);
            sector.sections[i]->plane_dir = PlaneDir(lastA, lastB);
        }
    }
}

void DisplayTemplate::MakeNodes(double radius)
{
    nodes.Clear();
    int next = 0;
    for (Sector& sector : sectors) {
        for (std::unique_ptr<XSection>& sp : sector.sections) {
            XSection& s = *sp;
            s.arc_a.Clear();
            s.arc_b.Clear();
            s.radial.Clear();
            const Vec3D xp(s.frame[0][0], s.frame[0][1], s.frame[0][2]);
            const Vec3D n(s.frame[1][0], s.frame[1][1], s.frame[1][2]);
            const Vec3D t(s.frame[2][0], s.frame[2][1], s.frame[2][2]);
            // Places a node at in-plane offsets a and b and slides it along the tangent into the
            // section plane. On a tilted section the outline therefore keeps its radius when seen
            // along the tangent, but is stretched within the plane.
            auto add = [&](double a, double b) {
                const double c = InPlane(s.plane_dir, a, b);
                nodes.Insert(next, s.point + a * xp + b * n + c * t);
                return next++;
            };
            if (!IsNotch()) {
                // num_circ counts intervals on the full circle, or on each half for a symmetric
                // template: 8 gives half arcs of 4 or 8 intervals.
                const int half = symmetric ? template_params->num_circ : template_params->num_circ / 2;
                const int rings = template_params->num_rings;
                auto circle = [&](double degrees) {
                    const double th = degrees * kPi / 180.0;
                    return add(radius * std::cos(th), -radius * std::sin(th));
                };
                s.arc_a.Append(circle(-180.0));
                for (int k = 1; k <= half; ++k) s.arc_a.Append(circle(-180.0 + 180.0 * k / half));
                // The two arcs share the node ahead of the front. Behind it, at -180 and 180
                // degrees, they end in separate nodes at the same place.
                s.arc_b.Append(s.arc_a[-1]);
                for (int k = 1; k <= half; ++k) s.arc_b.Append(circle(180.0 * k / half));
                // The radial line runs from the outer circle behind the front, through the front
                // point, to the node ahead that the arcs share, giving 2 * rings + 1 entries.
                for (int j = rings; j >= 1; --j) {
                    const double r = radius * RingFraction(j);
                    s.radial.Append(add(r * std::cos(-kPi), -r * std::sin(-kPi)));
                }
                for (int j = 0; j < rings; ++j) s.radial.Append(add(radius * RingFraction(j), 0.0));
                s.radial.Append(s.arc_a[-1]);
                continue;
            }
            const double rho = template_params->notch_radius;
            auto place = [&](int meshNode) {
                const auto pq = notch_mesh.NodePosition(meshNode, notch_section);
                // Subtracting the notch radius moves the origin from the root centre to the root
                // tip, which then sits on the front point.
                return add(pq[0] - rho, -pq[1]);
            };
            const List<int> outer = notch_mesh.RingNodes(notch_section.num_rings);
            const int h = outer.Count();
            for (int e = 0; e <= h / 2; ++e) s.arc_a.Append(place(outer[e]));
            // The middle node of the ring is placed a second time here, so the arcs meet in
            // position but not in id. A ring of 9 nodes gives two arcs of 5.
            for (int e = h / 2; e < h; ++e) s.arc_b.Append(place(outer[e]));
            for (int ring = 0; ring <= notch_section.num_rings; ++ring) {
                const List<int> list = notch_mesh.RingNodes(ring);
                s.radial.Append(place(list[list.Count() / 2]));
            }
        }
    }
}

List<Vec3D> DisplayTemplate::SectionPoints(int index) const
{
    List<Vec3D> points;
    if (segments.Count() == 0 || sectors.empty()) return points;
    const XSection* section = nullptr;
    if (index == 0) {
        section = sectors[0].sections[0].get();
    } else if (index != -1) {
        for (const Sector& s : sectors) {
            if (s.first_segment <= index && index <= s.last_segment) {
                const int span = s.last_segment - s.first_segment + 1;
                // Maps the segment's position in its sector to a section in proportion: with
                // segments 0 to 3 and 9 sections, index 2 gives floor(2 / 4 * 9) = 4.
                const int k = static_cast<int>(std::floor(static_cast<double>(index - s.first_segment) / span *
                                                          static_cast<int>(s.sections.size())));
                section = s.sections[std::min<std::size_t>(k, s.sections.size() - 1)].get();
                break;
            }
        }
    }
    // Reached for -1 and for an index outside the sectors' segments; both give the last section.
    if (section == nullptr) section = sectors.back().sections.back().get();
    for (const int id : section->arc_a) points.Append(*nodes.Lookup(id));
    // Starts at 1 because the first point of arc_b repeats the last of arc_a: two arcs of 5 give 9
    // points.
    for (int i = 1; i < section->arc_b.Count(); ++i) points.Append(*nodes.Lookup(section->arc_b[i]));
    return points;
}

// Joins equal positions in neighbouring sections, with corners in order round the quad. Sections
// are paired only within a sector, so no quads span a kink. Four sections with arcs of 5 nodes
// give 3 * 4 = 12 quads.
List<List<int>> DisplayTemplate::Quads(List<int> XSection::*list) const
{
    List<List<int>> quads;
    for (const Sector& sector : sectors) {
        for (std::size_t i = 0; i + 1 < sector.sections.size(); ++i) {
            const List<int>& a = (*sector.sections[i]).*list;
            const List<int>& b = (*sector.sections[i + 1]).*list;
            for (int j = 0; j + 1 < a.Count() && j + 1 < b.Count(); ++j) quads.Append(List<int>{a[j], b[j], b[j + 1], a[j + 1]});
        }
    }
    return quads;
}

List<List<int>> DisplayTemplate::ArcAQuads() const { return Quads(&XSection::arc_a); }
List<List<int>> DisplayTemplate::ArcBQuads() const { return Quads(&XSection::arc_b); }
List<List<int>> DisplayTemplate::RadialQuads() const { return Quads(&XSection::radial); }
