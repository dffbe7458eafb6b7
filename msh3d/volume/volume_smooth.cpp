// Volume mesh improvement: node smoothing by a non-smooth ascent on the smallest quality, edge
// removal by the best triangulation of the ring polygon, and the 2-3 face flip; with the small
// dense solver of the smoothing's quadratic programme.
#include "msh3d/volume/volume_smooth.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

namespace {

constexpr double kQualityConstant = 3.674234614174767;  // 3 sqrt(6) / 2: 1 for the regular tetrahedron
constexpr double kPoorQuality = 0.5;
constexpr double kActiveBand = 0.001;
constexpr int kRingBlock = 2000;

}  // namespace

// ---------------------------------------------------------------------------------------------
// LinearSystem

LinearSystem::LinearSystem(int size)
    : size_(size),
      matrix_(new double[static_cast<std::size_t>(size) * size]()),
      rhs_(new double[static_cast<std::size_t>(size)]()),
      pivot_(new int[static_cast<std::size_t>(size)]())
{
}

bool LinearSystem::LU_Decomp()
{
    const int n = size_;
    auto singular = [] {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Singular matrix in routine LU_Decomp"));
        return false;
    };
    KTools::List<double> scale;
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) big = std::max(big, std::fabs((*this)[i][j]));
        if (big < 1e-40) return singular();
        scale.Append(1.0 / big);
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = (*this)[i][j];
            for (int k = 0; k < i; ++k) sum -= (*this)[i][k] * (*this)[k][j];
            (*this)[i][j] = sum;
        }
        int pivotRow = j;
        double big = 0.0;
        for (int i = j; i < n; ++i) {
            double sum = (*this)[i][j];
            for (int k = 0; k < j; ++k) sum -= (*this)[i][k] * (*this)[k][j];
            (*this)[i][j] = sum;
            const double measure = scale[i] * std::fabs(sum);
            if (i == j) {
                big = measure;
            } else if (measure > big) {
                big = measure;
                pivotRow = i;
            }
        }
        if (pivotRow != j) {
            for (int k = 0; k < n; ++k) std::swap((*this)[pivotRow][k], (*this)[j][k]);
            scale[pivotRow] = scale[j];
        }
        pivot_[j] = pivotRow;
        if (std::fabs((*this)[j][j]) < 1e-40) return singular();
        for (int i = j + 1; i < n; ++i) (*this)[i][j] /= (*this)[j][j];
    }
    return true;
}

KTools::List<double> LinearSystem::BackSubstitute() const
{
    const int n = size_;
    auto m = [this](int i, int j) { return matrix_[static_cast<std::size_t>(i) * size_ + j]; };
    KTools::List<double> y;
    for (int i = 0; i < n; ++i) y.Append(rhs_[i]);
    for (int i = 0; i < n; ++i) {
        const int r = pivot_[i];
        double sum = y[r];
        y[r] = y[i];
        for (int j = 0; j < i; ++j) sum -= m(i, j) * y[j];
        y[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = y[i];
        for (int j = i + 1; j < n; ++j) sum -= m(i, j) * y[j];
        y[i] = sum / m(i, i);
    }
    return y;
}

KTools::List<double> LinearSystem::Solve()
{
    if (!LU_Decomp()) return {};
    return BackSubstitute();
}

// ---------------------------------------------------------------------------------------------
// Keys and the edge ring table

VolumeSmooth::FaceKey VolumeSmooth::FaceKey::Of(int x, int y, int z)
{
    int v[3] = {x, y, z};
    std::sort(v, v + 3);
    return FaceKey{v[0], v[1], v[2]};
}

VolumeSmooth::EdgeRingTable::~EdgeRingTable()
{
    for (Entry* block : blocks_) delete[] block;
}

VolumeSmooth::EdgeRingTable::Entry* VolumeSmooth::EdgeRingTable::Take()
{
    if (blocks_.Count() == 0 || used_ == kRingBlock) {
        blocks_.Append(new Entry[kRingBlock]);
        used_ = 0;
    }
    return &blocks_[blocks_.Count() - 1][used_++];
}

void VolumeSmooth::EdgeRingTable::Add(int a, int b, int element, int d, int e)
{
    if (a > b) {
        std::swap(a, b);
        std::swap(d, e);
    }
    const EdgeKey key{a, b};
    Ring* ring = &rings_.FindOrInsert(key);
    Entry* entry = Take();
    *entry = Entry{element, d, e, nullptr};
    ++ring->count;
    if (ring->first == nullptr) {
        ring->first = entry;
        return;
    }
    Entry* last = nullptr;
    for (Entry* x = ring->first; x != nullptr; x = x->next) {
        if (x->e == d) {
            entry->next = x->next;
            x->next = entry;
            return;
        }
        last = x;
    }
    last->next = entry;
}

void VolumeSmooth::EdgeRingTable::AddTetrahedron(int element, const std::array<int, 4>& n)
{
    Add(n[0], n[1], element, n[2], n[3]);
    Add(n[1], n[2], element, n[0], n[3]);
    Add(n[2], n[0], element, n[1], n[3]);
    Add(n[0], n[3], element, n[1], n[2]);
    Add(n[1], n[3], element, n[2], n[0]);
    Add(n[2], n[3], element, n[0], n[1]);
}

// ---------------------------------------------------------------------------------------------
// Quality

double VolumeSmooth::ElementQuality(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                                    const KTools::Vec3D& p3)
{
    const double volume = (p1 - p0).Dot((p2 - p0).Cross(p3 - p0)) / 6.0;
    const KTools::Vec3D e[6] = {p1 - p0, p2 - p0, p3 - p0, p2 - p1, p3 - p1, p3 - p2};
    double lengths = 0.0;
    for (const KTools::Vec3D& x : e) lengths += x.Dot(x);
    const double l = std::sqrt(lengths / 6.0);
    const KTools::Vec3D faces[4] = {(p1 - p0).Cross(p2 - p0), (p1 - p0).Cross(p3 - p0), (p2 - p0).Cross(p3 - p0),
                                    (p2 - p1).Cross(p3 - p1)};
    double areas = 0.0;
    for (const KTools::Vec3D& x : faces) areas += x.Dot(x) / 4.0;
    const double a = std::sqrt(areas / 4.0);
    return kQualityConstant * volume / (l * a);
}

double VolumeSmooth::Orientation(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                                 const KTools::Vec3D& p3)
{
    return (p0 - p3).Dot((p1 - p3).Cross(p2 - p3));
}

namespace {

// The quality of (p0, p1, p2, p3) and the parts its gradient with respect to p3 is made of. The
// quality alone and the quality with its gradient come from this one sum, so both give the
// same bits.
struct QualityParts {
    KTools::Vec3D base;
    KTools::Vec3D normal[3];
    double volume = 0.0;
    double l = 0.0;
    double a = 0.0;
    double q = 0.0;
};

inline QualityParts PartsOf(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                            const KTools::Vec3D& p3)
{
    QualityParts r;
    r.base = (p1 - p0).Cross(p2 - p0);
    r.volume = r.base.Dot(p3 - p0) / 6.0;
    const KTools::Vec3D e[6] = {p1 - p0, p2 - p0, p3 - p0, p2 - p1, p3 - p1, p3 - p2};
    double lengths = 0.0;
    for (const KTools::Vec3D& x : e) lengths += x.Dot(x);
    r.l = std::sqrt(lengths / 6.0);
    const KTools::Vec3D* corner[3] = {&p0, &p1, &p2};
    double areas = r.base.Dot(r.base) / 4.0;
    for (int i = 0; i < 3; ++i) {
        const KTools::Vec3D& x = *corner[i];
        const KTools::Vec3D& y = *corner[(i + 1) % 3];
        r.normal[i] = (y - x).Cross(p3 - x);
        areas += r.normal[i].Dot(r.normal[i]) / 4.0;
    }
    r.a = std::sqrt(areas / 4.0);
    r.q = kQualityConstant * r.volume / (r.l * r.a);
    return r;
}

inline double QualityAt(const std::array<KTools::Vec3D*, 4>& p)
{
    return PartsOf(*p[0], *p[1], *p[2], *p[3]).q;
}

}  // namespace

KTools::Pair<double, KTools::Vec3D> VolumeSmooth::QualityAndGradient(const KTools::Vec3D& p0,
                                                                     const KTools::Vec3D& p1,
                                                                     const KTools::Vec3D& p2,
                                                                     const KTools::Vec3D& p3)
{
    const QualityParts r = PartsOf(p0, p1, p2, p3);
    const KTools::Vec3D* corner[3] = {&p0, &p1, &p2};
    const KTools::Vec3D gradV = r.base * (1.0 / 6.0);
    const KTools::Vec3D gradL = (p3 * 3.0 - p0 - p1 - p2) * (1.0 / (6.0 * r.l));
    KTools::Vec3D gradA;
    for (int i = 0; i < 3; ++i) {
        const KTools::Vec3D& x = *corner[i];
        const KTools::Vec3D& y = *corner[(i + 1) % 3];
        gradA = gradA + r.normal[i].Cross(y - x);
    }
    gradA = gradA * (1.0 / (16.0 * r.a));
    const KTools::Vec3D grad = (gradV * (1.0 / r.volume) - gradL * (1.0 / r.l) - gradA * (1.0 / r.a)) * r.q;
    return {r.q, grad};
}

// ---------------------------------------------------------------------------------------------
// Node optimisation

KTools::List<double> VolumeSmooth::MinNormWeights(const KTools::List<KTools::List<double>>& g)
{
    const int n = g.Count();
    KTools::List<double> x;
    for (int i = 0; i < n; ++i) x.Append(1.0 / n);
    if (n == 0) return x;
    KTools::List<bool> fixed;
    for (int i = 0; i < n; ++i) fixed.Append(false);
    const double tau = 0.001 * g[0][0];
    KTools::List<double> p;
    KTools::List<double> mu;  // per index; 0 for a free bound

    auto solve = [&] {
        KTools::List<int> bounds;
        for (int k = 0; k < n; ++k)
            if (fixed[k]) bounds.Append(k);
        const int size = n + 1 + bounds.Count();
        LinearSystem system(size);
        for (int i = 0; i < n; ++i) {
            double gx = 0.0;
            for (int j = 0; j < n; ++j) {
                system[i][j] = g[i][j];
                gx += g[i][j] * x[j];
            }
            system.Rhs(i) = -gx;
            system[i][n] = 1.0;
            system[n][i] = 1.0;
        }
        for (int l = 0; l < bounds.Count(); ++l) {
            system[n + 1 + l][bounds[l]] = -1.0;
            system[bounds[l]][n + 1 + l] = -1.0;
        }
        const KTools::List<double> solution = system.Solve();
        if (solution.Count() == 0) throw SingularSystem();
        p.Clear();
        mu.Clear();
        for (int i = 0; i < n; ++i) {
            p.Append(solution[i]);
            mu.Append(0.0);
        }
        for (int l = 0; l < bounds.Count(); ++l) mu[bounds[l]] = solution[n + 1 + l];
    };

    for (int solves = 1;; ++solves) {
        solve();
        if (solves == 30) break;  // the last solution is not applied
        bool moving = false;
        for (int j = 0; j < n; ++j) moving = moving || std::fabs(p[j]) > tau;
        if (moving) {
            double alpha = 1.0;
            int blocking = -1;
            for (int k = 0; k < n; ++k) {
                if (fixed[k] || !(p[k] < 0.0)) continue;
                const double t = -x[k] / p[k];
                if (t < 1.0 && (blocking < 0 || t < alpha)) {
                    alpha = t;
                    blocking = k;
                }
            }
            if (blocking >= 0) fixed[blocking] = true;
            for (int j = 0; j < n; ++j) x[j] += alpha * p[j];
            continue;
        }
        int release = -1;
        for (int k = 0; k < n; ++k)
            if (fixed[k] && (release < 0 || mu[k] < mu[release])) release = k;
        if (release < 0 || mu[release] >= -tau) break;
        fixed[release] = false;
    }
    return x;
}

KTools::Vec3D VolumeSmooth::SearchDirection(const KTools::List<KTools::Vec3D>& gradients)
{
    KTools::List<KTools::List<double>> gram;
    for (int i = 0; i < gradients.Count(); ++i) {
        KTools::List<double> row;
        for (int j = 0; j < gradients.Count(); ++j) row.Append(gradients[i].Dot(gradients[j]));
        gram.Append(row);
    }
    const KTools::List<double> w = MinNormWeights(gram);
    KTools::Vec3D d;
    for (int i = 0; i < gradients.Count(); ++i) d = d + gradients[i] * w[i];
    return d;
}

void VolumeSmooth::OptimizeNode(const LocalProblem& problem)
{
    const int count = problem.elements.Count();
    if (count == 0) return;
    KTools::Vec3D* node = problem.points[0][3];
    const KTools::Vec3D start = *node;

    struct Evaluation {
        std::vector<double> q;
        std::vector<KTools::Vec3D> g;
        std::vector<char> active;
        double qMin = 0.0;
    };
    Evaluation current;
    current.q.resize(static_cast<std::size_t>(count));
    current.g.resize(static_cast<std::size_t>(count));
    current.active.resize(static_cast<std::size_t>(count));
    auto evaluate = [&] {
        int first = -1;
        for (int k = 0; k < count; ++k) {
            const auto& p = problem.points[k];
            const auto qg = QualityAndGradient(*p[0], *p[1], *p[2], *p[3]);
            current.q[k] = qg.first;
            current.g[k] = qg.second;
            if (first < 0 || qg.first < current.q[first]) first = k;
        }
        current.qMin = current.q[first];
        for (int k = 0; k < count; ++k) current.active[k] = std::fabs(current.q[k] - current.q[first]) < kActiveBand;
    };
    // Whether some element's quality at the trial position already fails the sufficient gain:
    // the smallest quality, which the step is judged by, is at most that one, so the step fails
    // too. (A quality that is not a number is passed over, as the smallest-quality pick does.)
    auto fails = [&](double qMin, double gain) {
        for (int k = 0; k < count; ++k)
            if ((QualityAt(problem.points[k]) - qMin) / gain < 0.9) return true;
        return false;
    };

    evaluate();
    const double qStart = current.qMin;
    double qMin = current.qMin;
    bool done = false;
    KTools::List<KTools::Vec3D> activeGradients;
    for (int iteration = 1; iteration <= 10 && !done; ++iteration) {
        activeGradients.Clear();
        for (int k = 0; k < count; ++k)
            if (current.active[k]) activeGradients.Append(current.g[k]);
        KTools::Vec3D d;
        if (activeGradients.Count() == 1) {
            d = activeGradients[0];
        } else {
            try {
                d = SearchDirection(activeGradients);
            } catch (const SingularSystem&) {
                // Follows the solver's own warning, so that the user reads what it led to.
                KTools::Logger::Instance().Warning(
                    "volume smoothing: the node at (%g, %g, %g) was left where it was, since its move could not be "
                    "solved for; the mesh stays valid there, only the shape of the elements round that node is "
                    "not improved",
                    start.x + reportOffset.x, start.y + reportOffset.y, start.z + reportOffset.z);
                *node = start;
                return;
            }
        }
        const double dd = d.Dot(d);
        double alpha = 10000.0;
        for (int k = 0; k < count; ++k) {
            if (current.active[k]) continue;
            const double w = (current.q[k] - qMin) / (dd - d.Dot(current.g[k]));
            if (w > 0.0) alpha = std::min(alpha, w);
        }
        if (alpha == 10000.0) break;
        const KTools::Vec3D from = *node;
        for (;;) {
            const double gain = alpha * dd;
            if (!(gain >= 1e-5)) {  // also ends a search whose direction is not finite
                done = true;
                break;
            }
            *node = from + d * alpha;
            // A failed step is evaluated in full only when the halved one would end the search:
            // the search then ends on it, and its qualities are what the node keeps.
            if (alpha * 0.5 * dd >= 1e-5 && fails(qMin, gain)) {
                alpha *= 0.5;
                continue;
            }
            evaluate();
            if ((current.qMin - qMin) / gain >= 0.9) {
                qMin = current.qMin;
                break;
            }
            alpha *= 0.5;
        }
    }
    if (current.qMin >= qStart) {
        for (int k = 0; k < count; ++k) qualities_.Insert(problem.elements[k], current.q[k]);
    } else {
        *node = start;
    }
}

// ---------------------------------------------------------------------------------------------
// The improvement object

VolumeSmooth::VolumeSmooth(Tets& tetrahedra, const Pyramids& pyramids, Positions& positions,
                           const KTools::Set<int>& boundaryVertices)
    : tetrahedra_(tetrahedra), positions_(positions), boundary_(boundaryVertices)
{
    SplitPyramids(pyramids);
    for (auto it = tetrahedra_.Begin(); it.Valid(); it.Next()) qualities_.Insert(it.Key(), QualityOf(it.Value()));
    for (auto it = halves_.Begin(); it.Valid(); it.Next()) qualities_.Insert(it.Key(), QualityOf(it.Value()));
}

double VolumeSmooth::QualityOf(const std::array<int, 4>& n) const
{
    const KTools::Vec3D* p[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = positions_.Lookup(n[k]);
        KEL_ASSERT(p[k] != nullptr);
    }
    return ElementQuality(*p[0], *p[1], *p[2], *p[3]);
}

void VolumeSmooth::SplitPyramids(const Pyramids& pyramids)
{
    int number = -1;
    for (auto it = pyramids.Begin(); it.Valid(); it.Next()) {
        const std::array<int, 5>& p = it.Value();
        const KTools::Vec3D* x[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = positions_.Lookup(p[k]);
            KEL_ASSERT(x[k] != nullptr);
        }
        const double d02 = (*x[2] - *x[0]).Length();
        const double d13 = (*x[3] - *x[1]).Length();
        if (d02 < d13) {
            halves_.Insert(number--, {p[0], p[1], p[2], p[4]});
            halves_.Insert(number--, {p[0], p[2], p[3], p[4]});
        } else {
            halves_.Insert(number--, {p[1], p[2], p[3], p[4]});
            halves_.Insert(number--, {p[1], p[3], p[0], p[4]});
        }
    }
}

const std::array<int, 4>* VolumeSmooth::Element(int number) const
{
    return number > 0 ? tetrahedra_.Lookup(number) : halves_.Lookup(number);
}

void VolumeSmooth::BuildNodeElements()
{
    nodeElements_.Clear();
    auto enter = [this](const Tets& table) {
        for (auto it = table.Begin(); it.Valid(); it.Next()) {
            for (int j = 0; j < 4; ++j) {
                const int n = it.Value()[j];
                if (boundary_.Contains(n)) continue;
                nodeElements_.FindOrInsert(n).Append({it.Key(), j});
            }
        }
    };
    enter(tetrahedra_);
    enter(halves_);
}

void VolumeSmooth::SmoothNodes()
{
    BuildNodeElements();
    // The corner at which the free node sits -> the order that puts it last (an even permutation).
    static constexpr int kOrder[4][4] = {{2, 1, 3, 0}, {0, 2, 3, 1}, {3, 1, 0, 2}, {0, 1, 2, 3}};
    for (auto it = nodeElements_.Begin(); it.Valid(); it.Next()) {
        bool poor = false;
        for (const KTools::UPair<int>& use : it.Value()) {
            const double* q = qualities_.Lookup(use.first);
            if (q != nullptr && *q < kPoorQuality) poor = true;
        }
        if (!poor) continue;
        // The optimisations of the poor nodes are the long part: the user's stop ends the pass.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        LocalProblem problem;
        for (const KTools::UPair<int>& use : it.Value()) {
            const std::array<int, 4>* nodes = Element(use.first);
            KEL_ASSERT(nodes != nullptr);
            std::array<KTools::Vec3D*, 4> points;
            for (int k = 0; k < 4; ++k) {
                points[k] = positions_.Lookup((*nodes)[kOrder[use.second][k]]);
                KEL_ASSERT(points[k] != nullptr);
            }
            problem.elements.Append(use.first);
            problem.points.Append(points);
        }
        OptimizeNode(problem);
    }
}

// ---------------------------------------------------------------------------------------------
// Edge removal

void VolumeSmooth::RemoveEdges(std::int32_t& nextElemId)
{
    EdgeRingTable table;
    for (auto it = tetrahedra_.Begin(); it.Valid(); it.Next()) table.AddTetrahedron(it.Key(), it.Value());
    for (auto it = table.Rings().Begin(); it.Valid(); it.Next()) {
        const EdgeRingTable::Ring& ring = it.Value();
        const int m = ring.Count();
        if (m < 3 || m > 7) continue;
        // One walk of the chain: it must close round the edge (each entry's e the next one's d,
        // the last one's e the first one's d) and every element must have a quality, the
        // smallest of them poor.
        bool closed = true;
        bool missing = false;
        double qOld = 0.0;
        for (const EdgeRingTable::Entry* e = ring.first; e != nullptr; e = e->next) {
            if (e->e != (e->next != nullptr ? e->next->d : ring.first->d)) {
                closed = false;
                break;
            }
            const double* q = qualities_.Lookup(e->element);
            if (q == nullptr) {
                missing = true;
                break;
            }
            qOld = e == ring.first ? *q : std::min(qOld, *q);
        }
        if (!closed || missing || !(qOld < kPoorQuality)) continue;
        KTools::List<int> elements;
        KTools::List<int> r;
        for (const EdgeRingTable::Entry* e = ring.first; e != nullptr; e = e->next) {
            elements.Append(e->element);
            r.Append(e->d);
        }
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();  // the user's stop, as in SmoothNodes
        TryEdgeRemoval(it.Key().a, it.Key().b, elements, r, qOld, nextElemId);
    }
}

void VolumeSmooth::TryEdgeRemoval(int a, int b, const KTools::List<int>& ring, const KTools::List<int>& r,
                                  double qOld, std::int32_t& nextElemId)
{
    const int m = r.Count();
    const KTools::Vec3D& pa = *positions_.Lookup(a);
    const KTools::Vec3D& pb = *positions_.Lookup(b);
    const KTools::Vec3D* pr[7];
    for (int i = 0; i < m; ++i) pr[i] = positions_.Lookup(r[i]);
    double best[7][7] = {};
    int split[7][7] = {};
    for (int i = m - 3; i >= 0; --i) {
        for (int j = i + 2; j < m; ++j) {
            for (int k = i + 1; k < j; ++k) {
                double value = std::min(ElementQuality(pa, *pr[i], *pr[k], *pr[j]), ElementQuality(*pr[i], *pr[k], *pr[j], pb));
                if (k < j - 1) value = std::min(value, best[k][j]);
                if (k > i + 1) value = std::min(value, best[i][k]);
                if (k == i + 1 || value > best[i][j]) {
                    best[i][j] = value;
                    split[i][j] = k;
                }
            }
        }
    }
    if (!(best[0][m - 1] > qOld)) return;
    KTools::List<std::array<int, 3>> triangles;
    KTools::List<KTools::UPair<int>> stack;
    stack.Append({0, m - 1});
    while (stack.Count() > 0) {
        const KTools::UPair<int> top = stack[stack.Count() - 1];
        stack.Remove(stack.Count() - 1);
        const int i = top.first, j = top.second, k = split[i][j];
        triangles.Append({i, k, j});
        if (j >= k + 2) stack.Append({k, j});
        if (k >= i + 2) stack.Append({i, k});
    }
    for (const int e : ring) {
        tetrahedra_.Remove(e);
        qualities_.Remove(e);
    }
    for (const auto& t : triangles) {
        const std::array<int, 4> upper = {r[t[0]], r[t[1]], r[t[2]], b};
        const std::array<int, 4> lower = {r[t[0]], r[t[2]], r[t[1]], a};
        tetrahedra_.Insert(nextElemId, upper);
        qualities_.Insert(nextElemId, QualityOf(upper));
        tetrahedra_.Insert(nextElemId + 1, lower);
        qualities_.Insert(nextElemId + 1, QualityOf(lower));
        nextElemId += 2;
    }
}

// ---------------------------------------------------------------------------------------------
// Face flips

void VolumeSmooth::FlipFaces(std::int32_t& nextElemId)
{
    static constexpr int kFaces[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
    KTools::Dict<FaceKey, KTools::Pair<int, int>> table;
    for (auto it = tetrahedra_.Begin(); it.Valid(); it.Next()) {
        const std::array<int, 4>& n = it.Value();
        for (const auto& f : kFaces) {
            const int x = n[f[0]], y = n[f[1]], z = n[f[2]];
            const FaceKey key = FaceKey::Of(x, y, z);
            // A cyclic rotation of the ascending key is an even permutation of it.
            const bool even = (x == key.a && y == key.b) || (x == key.b && y == key.c) || (x == key.c && y == key.a);
            const int before = table.Count();
            KTools::Pair<int, int>& sides = table.FindOrInsert(key);
            if (table.Count() != before) sides = KTools::Pair<int, int>{-1, -1};
            (even ? sides.first : sides.second) = it.Key();
        }
    }
    // The flips change the element tables, never this one: it is walked as it stands.
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const FaceKey& f = it.Key();
        const int t0 = it.Value().first;
        const int t1 = it.Value().second;
        if (t0 == -1 || t1 == -1) continue;
        const double* q0 = qualities_.Lookup(t0);
        const double* q1 = qualities_.Lookup(t1);
        if (q0 == nullptr || q1 == nullptr) continue;
        if (!(*q0 < kPoorQuality) && !(*q1 < kPoorQuality) && !std::isnan(*q0) && !std::isnan(*q1)) continue;
        auto apexOf = [&f](const std::array<int, 4>& n) {
            for (const int v : n)
                if (v != f.a && v != f.b && v != f.c) return v;
            return 0;
        };
        const int u = apexOf(*tetrahedra_.Lookup(t0));
        const int w = apexOf(*tetrahedra_.Lookup(t1));
        const KTools::Vec3D& pu = *positions_.Lookup(u);
        const KTools::Vec3D& pw = *positions_.Lookup(w);
        const KTools::Vec3D& n1 = *positions_.Lookup(f.a);
        const KTools::Vec3D& n2 = *positions_.Lookup(f.b);
        const KTools::Vec3D& n3 = *positions_.Lookup(f.c);
        const int positive = (Orientation(pu, pw, n1, n2) > 0.0) + (Orientation(pu, pw, n2, n3) > 0.0) +
                             (Orientation(pu, pw, n3, n1) > 0.0);
        if (positive < 2) continue;
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();  // the user's stop, as in SmoothNodes
        const std::array<int, 4> candidates[3] = {{u, w, f.b, f.a}, {u, w, f.c, f.b}, {u, w, f.a, f.c}};
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = QualityOf(candidates[k]);
        const double qOld = std::max(0.0, std::min(*q0, *q1));
        if (!(q[0] > qOld && q[1] >= qOld && q[2] >= qOld)) continue;
        tetrahedra_.Remove(t0);
        tetrahedra_.Remove(t1);
        qualities_.Remove(t0);
        qualities_.Remove(t1);
        for (int k = 0; k < 3; ++k) {
            tetrahedra_.Insert(nextElemId, candidates[k]);
            qualities_.Insert(nextElemId, q[k]);
            ++nextElemId;
        }
    }
}

}  // namespace Msh3D
