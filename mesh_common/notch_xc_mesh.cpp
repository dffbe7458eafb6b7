#include "mesh_common/notch_xc_mesh.hpp"

#include <cmath>
#include <numbers>

namespace {

using Point2 = NotchXCParams::Point2;

constexpr double kPi = std::numbers::pi;

double Dist(const Point2& p, const Point2& q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

void CheckPositive(const char* name, double value)
{
    if (!(value > 0.0) || !std::isfinite(value)) throw NotchXCParams::RangeError(name, value);
}

void CheckOpening(double openingAngle)
{
    if (!(openingAngle >= 0.0 && openingAngle < kPi)) throw NotchXCParams::RangeError("opening angle", openingAngle);
}

void CheckCount(const char* name, int value)
{
    if (value < 1 || value > TemplateParams::kMaxCount) throw NotchXCParams::RangeError(name, value);
}

// q = (2 + cΔ) / (2 - cΔ); an element aspect so large that cΔ reaches 2 has no ring ratio.
double RingRatio(double aspect, double angleStep)
{
    const double f = aspect * angleStep;
    if (!(f < 2.0)) throw NotchXCParams::RangeError("aspect", aspect);
    return (2.0 + f) / (2.0 - f);
}

// The record from α, Δ, q, a, m, n, β, c, with the flank geometry.
NotchXCParams Common(double angleStep, double ratio, double a, int m, int n, double beta, double aspect,
                     TemplateParams::NotchParamType type)
{
    NotchXCParams p;
    p.param_type = type;
    p.num_on_arc = m;
    p.num_rings = n;
    p.root_radius = a;
    p.angle_step = angleStep;
    p.aspect = aspect;
    p.ratio = ratio;
    p.total_radius = (std::pow(ratio, n) - 1.0) * a + a;
    p.flank_length = std::sqrt(std::max(0.0, p.total_radius * p.total_radius - a * a));
    const double sh = std::sin(beta / 2.0);
    const double ch = std::cos(beta / 2.0);
    p.tangent_lower = {a * sh, -a * ch};
    p.tangent_upper = {a * sh, a * ch};
    p.flank_dir_lower = {-ch, -sh};
    p.flank_dir_upper = {-ch, sh};
    p.flank_offset_lower = -a;
    p.flank_offset_upper = a;
    return p;
}

int MakeEven(int m) { return (m % 2 != 0) ? m + 1 : m; }

// The section geometry the mesher asks about, for one params record.
class Section {
public:
    explicit Section(const NotchXCParams& params)
        : p_(params),
          a_(params.root_radius),
          sinHalf_(params.flank_dir_upper[1]),
          cosHalf_(-params.flank_dir_upper[0]),
          tol_(1e-12 * params.root_radius)
    {
    }

    const NotchXCParams& Params() const { return p_; }
    const Point2& Tangent(int side) const { return side == 1 ? p_.tangent_lower : p_.tangent_upper; }
    const Point2& Direction(int side) const { return side == 1 ? p_.flank_dir_lower : p_.flank_dir_upper; }

    // On the opening side of flank s and not beyond the tangent points in x. Points on a
    // flank or on the radial line through a tangent point count as open: the root ring's
    // tangent node sits on both, and rounding must not move it out.
    bool Open(int ring, int arc, int side) const
    {
        const Point2 q = p_.GridPoint(ring, arc);
        if (q[0] > a_ * sinHalf_ + tol_) return false;
        const double along = side == 1 ? q[0] * sinHalf_ - q[1] * cosHalf_ : q[0] * sinHalf_ + q[1] * cosHalf_;
        return along <= a_ + tol_;
    }

    double ProjectionFraction(const Point2& q, int side) const
    {
        const Point2& t = Tangent(side);
        const Point2& d = Direction(side);
        return ((q[0] - t[0]) * d[0] + (q[1] - t[1]) * d[1]) / p_.flank_length;
    }

    // Where ring k meets flank s: its polar angle and fraction.
    void RingFlank(int ring, int side, double& angle, double& fraction) const
    {
        const double r = a_ * std::pow(p_.ratio, ring);
        const double f = std::sqrt(std::max(0.0, r * r - a_ * a_));
        const Point2& t = Tangent(side);
        const Point2& d = Direction(side);
        angle = std::atan2(t[1] + f * d[1], t[0] + f * d[0]);
        fraction = f / p_.flank_length;
    }

    // Where the ray at angle jΔ meets flank line s.
    bool RayFlank(int arc, int side, Point2& point) const
    {
        const double phi = arc * p_.angle_step;
        const double ux = std::cos(phi);
        const double uy = std::sin(phi);
        const double dot = side == 1 ? ux * sinHalf_ - uy * cosHalf_ : ux * sinHalf_ + uy * cosHalf_;
        if (!(dot > 0.0)) return false;
        const double t = a_ / dot;
        point = {t * ux, t * uy};
        return true;
    }

private:
    const NotchXCParams& p_;
    double a_;
    double sinHalf_;
    double cosHalf_;
    double tol_;
};

struct FlankEntry {
    int arc = -1;
    double fraction = 0.0;
    bool set = false;
};

struct ExtraNode {
    int arc;
    double fraction;
};

using Trace = KTools::List<NotchTempXCMesh::VirtualElem>;

// Follows flank s from the cell (p, i) down to the root ring, cell by cell.
Trace TraceFlank(const Section& sec, int side, int p, int i)
{
    const NotchXCParams& par = sec.Params();
    // A walk that leaves the section or outlasts every cell has lost the flank.
    const long long maxSteps = static_cast<long long>(par.num_rings + 2) * (2LL * par.num_on_arc + 8) * 4;
    const int maxArc = static_cast<int>(kPi / par.angle_step) + 2;
    Trace steps;
    bool haveDirection = false;
    int direction = 0;
    for (long long count = 0;; ++count) {
        if (count > maxSteps || i > maxArc || i < -maxArc || p < 1) throw NotchTempXCMesh::BuildError(p, i);
        const bool a = sec.Open(p - 1, i + 1, side);
        const bool b = sec.Open(p - 1, i, side);
        if (a != b) {
            if (p == 1) break;
            if (steps.Count() > 0) steps[-1].mark = 2;
            steps.Append({p - 1, i, 0, -1});
            --p;
            haveDirection = false;
            continue;
        }
        if (!haveDirection) {
            direction = sec.Open(p - 1, i, side) == sec.Open(p, i, side) ? 1 : -1;
            haveDirection = true;
        }
        if (direction > 0) {
            if (steps.Count() > 0) steps[-1].mark = 1;
            steps.Append({p, i + 1, 3, -1});
            ++i;
        } else {
            if (steps.Count() > 0) steps[-1].mark = 3;
            steps.Append({p, i - 1, 1, -1});
            --i;
        }
    }
    return steps;
}

// Per ring the arc index and flank fraction of the ring's flank node on side s, and the extra
// root-ring flank nodes in the order the trace meets them.
void PlaceFlankNodes(const Section& sec, int side, const Trace& trace, KTools::List<FlankEntry>& table,
                     KTools::List<ExtraNode>& extra)
{
    const NotchXCParams& par = sec.Params();
    const double step = par.angle_step;
    table.Clear();
    for (int k = 0; k <= par.num_rings; ++k) table.AppendDefault();
    extra.Clear();
    if (trace.Count() == 0) return;
    auto setEntry = [&table](int ring, int arc, double fraction) {
        KEL_ASSERT(ring >= 0 && ring < table.Count());
        table[ring] = FlankEntry{arc, fraction, true};
    };
    {
        double theta = 0.0;
        double fraction = 0.0;
        const auto& first = trace[0];
        sec.RingFlank(first.ring, side, theta, fraction);
        setEntry(first.ring, theta / step - first.arc >= 0.5 ? first.arc + 1 : first.arc, fraction);
    }
    for (const auto& e : trace) {
        const int k = e.ring;
        if (e.mark == 1 || e.mark == 3) {
            const int l = e.mark == 1 ? e.arc + 1 : e.arc;
            Point2 x;
            if (!sec.RayFlank(l, side, x)) throw NotchTempXCMesh::BuildError(k, l);
            const Point2 outer = par.GridPoint(k, l);
            const Point2 inner = par.GridPoint(k - 1, l);
            if (e.kind != 0) {
                const double fraction = sec.ProjectionFraction(x, side);
                if (k == 1)
                    extra.Append({l, fraction});
                else
                    setEntry(k - 1, l, fraction);
                continue;
            }
            const double f = Dist(inner, outer);
            if (e.mark == 1) {
                const double ratio = Dist(x, outer) / f;
                if (ratio < 0.375)
                    setEntry(k, l, sec.ProjectionFraction(outer, side));
                else if (ratio > 0.625)
                    setEntry(k - 1, l, sec.ProjectionFraction(inner, side));
            } else {
                const double ratio = Dist(x, inner) / f;
                if (ratio > 0.625)
                    setEntry(k, l, sec.ProjectionFraction(outer, side));
                else if (ratio < 0.375)
                    setEntry(k - 1, l, sec.ProjectionFraction(inner, side));
            }
        } else if (e.mark == 2) {
            double theta = 0.0;
            double fraction = 0.0;
            sec.RingFlank(k - 1, side, theta, fraction);
            setEntry(k - 1, theta > (e.arc + 0.5) * step ? e.arc + 1 : e.arc, fraction);
        }
    }
}

// The first element index of a band, from index 0, that is not a triangle, plus one.
int FirstQuadPlusOne(const NotchTempXCMesh::Band& band)
{
    int i = 0;
    while (i < band.Count() && band[i].Count() == 3) ++i;
    return i + 1;
}

}  // namespace

NotchXCParams::RangeError::RangeError(const KTools::String& argumentName, double badValue)
    : KTools::ExceptBase(kCode, argumentName), argument(argumentName), value(badValue)
{
}

NotchTempXCMesh::BuildError::BuildError(int ringIndex, int arcIndexValue)
    : KTools::ExceptBase(kCode, "notch cross-section mesh"), ring(ringIndex), arcIndex(arcIndexValue)
{
}

NotchXCParams NotchXCParams::FromRingsAndArc(double rootRadius, double openingAngle, double aspect, int numRings,
                                             int numOnArc)
{
    CheckPositive("root radius", rootRadius);
    CheckOpening(openingAngle);
    CheckPositive("aspect", aspect);
    CheckCount("rings", numRings);
    CheckCount("arc steps", numOnArc);
    const double alpha = (kPi - openingAngle) / 2.0;
    const int m = MakeEven(numOnArc);
    const double step = 2.0 * alpha / m;
    return Common(step, RingRatio(aspect, step), rootRadius, m, numRings, openingAngle, aspect,
                  TemplateParams::NRING_AND_NARC);
}

NotchXCParams NotchXCParams::FromRingsAndRadius(double rootRadius, double openingAngle, double aspect, int numRings,
                                                double totalRadius)
{
    CheckPositive("root radius", rootRadius);
    CheckOpening(openingAngle);
    CheckPositive("aspect", aspect);
    CheckCount("rings", numRings);
    // The arc steps follow from the ring ratio R/a: a total radius at the root has none.
    if (!(totalRadius > rootRadius) || !std::isfinite(totalRadius))
        throw RangeError("total radius", totalRadius);
    const double alpha = (kPi - openingAngle) / 2.0;
    const double q0 = std::pow(totalRadius / rootRadius, 1.0 / numRings);
    const double steps = 2.0 * alpha / (2.0 * (q0 - 1.0) / ((q0 + 1.0) * aspect)) + 0.5;
    if (!(steps < TemplateParams::kMaxCount)) throw RangeError("arc steps", steps);
    const int m = MakeEven(std::max(1, static_cast<int>(steps)));
    const double step = 2.0 * alpha / m;
    return Common(step, RingRatio(aspect, step), rootRadius, m, numRings, openingAngle, aspect,
                  TemplateParams::NRING_AND_RADIUS);
}

NotchXCParams NotchXCParams::FromRadiusAndArc(double rootRadius, double openingAngle, double aspect,
                                              double totalRadius, int numOnArc)
{
    CheckPositive("root radius", rootRadius);
    CheckOpening(openingAngle);
    CheckPositive("aspect", aspect);
    CheckPositive("total radius", totalRadius);
    if (numOnArc > TemplateParams::kMaxCount) throw RangeError("arc steps", numOnArc);
    const double alpha = (kPi - openingAngle) / 2.0;
    const int m = numOnArc > 3 ? MakeEven(numOnArc) : 4;
    const double step = 2.0 * alpha / m;
    const double q = RingRatio(aspect, step);
    const double rings = std::log(totalRadius / rootRadius) / std::log(q) + 0.5;
    if (!(rings < TemplateParams::kMaxCount)) throw RangeError("rings", rings);
    const int n = std::max(1, static_cast<int>(rings));
    return Common(step, q, rootRadius, m, n, openingAngle, aspect, TemplateParams::RADIUS_AND_NARC);
}

NotchXCParams NotchXCParams::ForOpeningAngle(const NotchXCParams& params, double openingAngle)
{
    CheckOpening(openingAngle);
    const double a = params.root_radius;
    const int m = params.num_on_arc;
    const int n = params.num_rings;
    const double q = std::pow(params.total_radius / a, 1.0 / n);
    const double alpha = (kPi - openingAngle) / 2.0;
    const double step = 2.0 * alpha / m;
    const double aspect = (q - 1.0) / (q + 1.0) * 2.0 / step;
    const double ratio = (2.0 + step * aspect) / (2.0 - step * aspect);
    return Common(step, ratio, a, m, n, openingAngle, aspect, params.param_type);
}

NotchXCParams::Point2 NotchXCParams::GridPoint(int ring, int arcIndex) const
{
    const double r = root_radius * std::pow(ratio, ring);
    const double phi = arcIndex * angle_step;
    return {r * std::cos(phi), r * std::sin(phi)};
}

NotchTempXCMesh::NotchTempXCMesh(NotchTempXCMesh&& other) noexcept
    : nodes_(std::move(other.nodes_)),
      ids_(std::move(other.ids_)),
      bands_(std::move(other.bands_)),
      nextId_(other.nextId_)
{
    other.nodes_.clear();
    other.ids_.clear();
    other.bands_.Clear();
    other.nextId_ = 0;
}

NotchTempXCMesh& NotchTempXCMesh::operator=(NotchTempXCMesh&& other) noexcept
{
    if (this != &other) {
        nodes_ = std::move(other.nodes_);
        ids_ = std::move(other.ids_);
        bands_ = std::move(other.bands_);
        nextId_ = other.nextId_;
        other.nodes_.clear();
        other.ids_.clear();
        other.bands_.Clear();
        other.nextId_ = 0;
    }
    return *this;
}

int NotchTempXCMesh::AddNode(int ring, int arcIndex, bool onFlank, int side, double fraction)
{
    if (!ids_.emplace(std::make_pair(ring, arcIndex), nextId_).second) throw BuildError(ring, arcIndex);
    Node node;
    node.id = nextId_;
    node.ring = ring;
    node.arc = arcIndex;
    node.flank = onFlank ? 1 : 0;
    node.side = static_cast<unsigned char>(side);
    node.fraction = fraction;
    nodes_.emplace(nextId_, node);
    return nextId_++;
}

int NotchTempXCMesh::NodeAt(int ring, int arcIndex) const
{
    const auto it = ids_.find({ring, arcIndex});
    return it == ids_.end() ? -1 : it->second;
}

const NotchTempXCMesh::Node& NotchTempXCMesh::GetNode(int nodeId) const
{
    const auto it = nodes_.find(nodeId);
    KEL_ASSERT(it != nodes_.end());
    return it->second;
}

void NotchTempXCMesh::MeshBand(int k, int u, int v, int s, int w)
{
    // The outer ring reaches at least as far round as the inner one on both sides; otherwise
    // the quadrilaterals would skew and the band would run past the outer ring's last node.
    if (s > u) throw BuildError(k + 1, s);
    if (w - s < v - u) throw BuildError(k + 1, w);
    auto id = [this](int ring, int arc) {
        const int nodeId = NodeAt(ring, arc);
        if (nodeId < 0) throw BuildError(ring, arc);
        return nodeId;
    };
    bands_.AppendDefault();
    Band& band = bands_[-1];
    while (s < u) {
        band.Append(Element{id(k, u), id(k + 1, s), id(k + 1, s + 1)});
        ++s;
    }
    while (u < v) {
        band.Append(Element{id(k, u), id(k + 1, s), id(k + 1, s + 1), id(k, u + 1)});
        ++u;
        ++s;
    }
    while (s < w) {
        band.Append(Element{id(k, u), id(k + 1, s), id(k + 1, s + 1)});
        ++s;
    }
}

NotchTempXCMesh NotchTempXCMesh::Build(const NotchXCParams& params, std::ostream& /*log*/)
{
    const Section sec(params);
    const int n = params.num_rings;
    KEL_ASSERT(n >= 1 && params.num_on_arc >= 1 && params.angle_step > 0.0);
    const int maxArc = static_cast<int>(kPi / params.angle_step) + 2;

    // Lower side: the first outer-ring arc index past the opening.
    int g = static_cast<int>(-kPi / params.angle_step);
    while (sec.Open(n, g, 1)) {
        if (++g > maxArc) throw BuildError(n, g);
    }
    KTools::List<FlankEntry> lower;
    KTools::List<ExtraNode> lowerExtra;
    PlaceFlankNodes(sec, 1, TraceFlank(sec, 1, n + 1, g - 1), lower, lowerExtra);

    // Upper side: the first outer-ring arc index from the x axis that is open.
    int d = 0;
    while (!sec.Open(n, d, 0)) {
        if (++d > maxArc) throw BuildError(n, d);
    }
    KTools::List<FlankEntry> upper;
    KTools::List<ExtraNode> upperExtra;
    PlaceFlankNodes(sec, 0, TraceFlank(sec, 0, n + 1, d - 1), upper, upperExtra);

    for (int k = 0; k <= n; ++k) {
        if (k == 0 && lowerExtra.Count() == 0 && !lower[0].set) throw BuildError(0, 0);
        if (k == 0 && upperExtra.Count() == 0 && !upper[0].set) throw BuildError(0, 0);
        if (k > 0 && (!lower[k].set || !upper[k].set)) throw BuildError(k, 0);
    }
    // The extra root nodes are met ascending on the lower side and descending on the upper,
    // one arc index apart.
    for (int i = 1; i < lowerExtra.Count(); ++i)
        if (lowerExtra[i].arc != lowerExtra[i - 1].arc + 1) throw BuildError(0, lowerExtra[i].arc);
    for (int i = 1; i < upperExtra.Count(); ++i)
        if (upperExtra[i].arc != upperExtra[i - 1].arc - 1) throw BuildError(0, upperExtra[i].arc);

    NotchTempXCMesh mesh;
    // Root ring.
    int lo = 0;
    if (lowerExtra.Count() == 0) {
        lo = lower[0].arc;
        mesh.AddNode(0, lo, true, 1, lower[0].fraction);
    } else {
        for (const ExtraNode& e : lowerExtra) mesh.AddNode(0, e.arc, true, 1, e.fraction);
        lo = lowerExtra[-1].arc;
    }
    const int hi = upperExtra.Count() == 0 ? upper[0].arc : upperExtra[-1].arc;
    if (hi <= lo) throw BuildError(0, hi);
    for (int j = lo + 1; j < hi; ++j) mesh.AddNode(0, j, false, 0, 0.0);
    if (upperExtra.Count() == 0)
        mesh.AddNode(0, hi, true, 0, upper[0].fraction);
    else
        for (const ExtraNode& e : upperExtra) mesh.AddNode(0, e.arc, true, 0, e.fraction);

    // Rings 1 to n.
    for (int k = 1; k <= n; ++k) {
        if (upper[k].arc <= lower[k].arc) throw BuildError(k, upper[k].arc);
        mesh.AddNode(k, lower[k].arc, true, 1, lower[k].fraction);
        for (int j = lower[k].arc + 1; j < upper[k].arc; ++j) mesh.AddNode(k, j, false, 0, 0.0);
        mesh.AddNode(k, upper[k].arc, true, 0, upper[k].fraction);
    }

    // Bands.
    const int u0 = lowerExtra.Count() == 0 ? lower[0].arc : lowerExtra[0].arc;
    const int v0 = upperExtra.Count() == 0 ? upper[0].arc : upperExtra[0].arc;
    mesh.MeshBand(0, u0, v0, lower[1].arc, upper[1].arc);
    for (int k = 1; k < n; ++k) mesh.MeshBand(k, lower[k].arc, upper[k].arc, lower[k + 1].arc, upper[k + 1].arc);

    // An element aspect far from 1 can pull a ring's flank node past its neighbour and turn an
    // element inside out: no template may be built from such a section.
    for (const Band& band : mesh.bands_) {
        for (const Element& e : band) {
            double twiceArea = 0.0;
            const Point2 o = mesh.NodePosition(e[0], params);
            for (int i = 1; i + 1 < e.Count(); ++i) {
                const Point2 b = mesh.NodePosition(e[i], params);
                const Point2 c = mesh.NodePosition(e[i + 1], params);
                twiceArea += (b[0] - o[0]) * (c[1] - o[1]) - (b[1] - o[1]) * (c[0] - o[0]);
            }
            if (!(twiceArea > 0.0)) throw BuildError(mesh.GetNode(e[0]).ring, mesh.GetNode(e[0]).arc);
        }
    }
    return mesh;
}

NotchXCParams::Point2 NotchTempXCMesh::NodePosition(int nodeId, const NotchXCParams& params) const
{
    const Node& node = GetNode(nodeId);
    if (!node.flank) return params.GridPoint(node.ring, node.arc);
    const Point2& t = node.side == 1 ? params.tangent_lower : params.tangent_upper;
    const Point2& d = node.side == 1 ? params.flank_dir_lower : params.flank_dir_upper;
    const double along = node.fraction * params.flank_length;
    return {t[0] + along * d[0], t[1] + along * d[1]};
}

int NotchTempXCMesh::HalfCount(int ring) const
{
    KEL_ASSERT(ring >= 0 && ring <= bands_.Count() && bands_.Count() > 0);
    const int nodeId = ring == 0 ? bands_[0][0][0] : bands_[ring - 1][0][1];
    return -GetNode(nodeId).arc;
}

// t counts the leading triangles of a band plus one. Searched from the band's first element
// for band 0 as for the others: a band 0 that starts with a quadrilateral has no triangle to
// skip.
int NotchTempXCMesh::NodeCount(int numBands, bool quadratic1, bool quadratic2) const
{
    KEL_ASSERT(numBands >= 0 && numBands <= bands_.Count() && bands_.Count() > 0);
    const int e0 = bands_[0].Count();
    const int t0 = FirstQuadPlusOne(bands_[0]);
    int count = (quadratic1 || quadratic2) ? 2 * e0 - 4 * t0 + 4 : e0 - 2 * t0 + 2;
    count += 1;
    for (int j = 0; j < numBands; ++j) {
        const int ej = bands_[j].Count();
        if (quadratic1 != quadratic2)
            count += 3 * ej + 2;
        else if (quadratic1)
            count += 4 * ej - 2 * FirstQuadPlusOne(bands_[j]) + 4;
        else
            count += ej + 1;
    }
    return count;
}

KTools::List<int> NotchTempXCMesh::RingNodes(int ring) const
{
    KEL_ASSERT(ring >= 0 && ring <= bands_.Count() && bands_.Count() > 0);
    KTools::List<int> ids;
    if (ring == 0) {
        const Band& band = bands_[0];
        ids.Append(band[0][0]);
        for (const Element& e : band)
            if (e.Count() == 4) ids.Append(e[3]);
        return ids;
    }
    const Band& band = bands_[ring - 1];
    ids.Append(band[0][1]);
    for (const Element& e : band) ids.Append(e[2]);
    return ids;
}
