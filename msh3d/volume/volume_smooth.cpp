// Volume mesh improvement: node smoothing by a non-smooth ascent on the smallest quality, edge
// removal by the best triangulation of the ring polygon, and the 2-3 face flip; with the small
// dense solver of the smoothing's quadratic programme.
#include "msh3d/volume/volume_smooth.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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

// The passes' tables of every free node, edge or face of the mesh, made anew in each pass, are
// walked in the order a KTools::Dict filled in the order the keys are first met would walk them:
// the passes' changes depend on that order. Such a table costs a cache miss or more per entry,
// the tetrahedra coming in no order of place; the passes group their entries by key with a radix
// sort instead, and take the walk order from the keys in first-met order.

// W key components (each a non-negative id), then the index of the record they key.
template <int W>
using Keyed = std::array<std::int32_t, W + 1>;

// Sorts by key, stably (records with one key stay in the order given): a least-significant-digit
// radix sort of the key read as one number, its components (each below 2^bits) written one after
// the other, the first one highest.
template <int W>
void SortByKey(std::vector<Keyed<W>>& items, int bits)
{
    constexpr int kDigitBits = 11;
    static_assert(kDigitBits <= 31);  // a digit spans at most two components
    std::vector<Keyed<W>> sorted(items.size());
    std::vector<std::size_t> start((std::size_t{1} << kDigitBits) + 1);
    for (int p = 0; p < W * bits; p += kDigitBits) {
        const int c = W - 1 - p / bits;  // the component holding bit p of the number
        const int shift = p % bits;
        const std::uint32_t mask = (1u << std::min(kDigitBits, W * bits - p)) - 1;
        auto digit = [&](const Keyed<W>& x) {
            std::uint64_t v = static_cast<std::uint32_t>(x[c]) >> shift;
            if (c > 0) v |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(x[c - 1])) << (bits - shift);
            return static_cast<std::uint32_t>(v) & mask;
        };
        std::fill(start.begin(), start.end(), 0);
        for (const Keyed<W>& x : items) ++start[digit(x) + 1];
        for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        for (const Keyed<W>& x : items) sorted[start[digit(x)]++] = x;
        items.swap(sorted);
    }
}

template <int W>
bool SameKey(const Keyed<W>& x, const Keyed<W>& y)
{
    for (int c = 0; c < W; ++c)
        if (x[c] != y[c]) return false;
    return true;
}

// The bits the largest component of the keys needs.
template <int W>
int KeyBits(const std::vector<Keyed<W>>& items)
{
    std::uint32_t largest = 0;
    for (const Keyed<W>& x : items)
        for (int c = 0; c < W; ++c) {
            KEL_ASSERT(x[c] >= 0);
            largest = std::max(largest, static_cast<std::uint32_t>(x[c]));
        }
    return static_cast<int>(std::bit_width(largest));
}

// Records grouped by key: `items` sorted, and its groups of one key each by their first place in
// it, in the order of their first records (`records` records in all).
template <int W>
struct Grouped {
    std::vector<Keyed<W>> items;
    std::vector<int> groups;

    Grouped(std::vector<Keyed<W>> keyed, int records) : items(std::move(keyed))
    {
        SortByKey<W>(items, KeyBits<W>(items));
        std::vector<int> groupAt(static_cast<std::size_t>(records), -1);  // by first record
        for (std::size_t i = 0; i < items.size(); ++i)
            if (i == 0 || !SameKey<W>(items[i], items[i - 1]))
                groupAt[static_cast<std::size_t>(items[i][W])] = static_cast<int>(i);
        for (const int at : groupAt)
            if (at >= 0) groups.push_back(at);
    }
    /// Keeps the groups whose key passes, in their order.
    template <class Pass>
    void Keep(Pass pass)
    {
        std::erase_if(groups, [&](int at) { return !pass(items[static_cast<std::size_t>(at)]); });
    }
    /// The place in `items` after the group that starts at `at`.
    int End(int at) const
    {
        const Keyed<W>& first = items[static_cast<std::size_t>(at)];
        int end = at + 1;
        while (end < static_cast<int>(items.size()) && SameKey<W>(items[static_cast<std::size_t>(end)], first)) ++end;
        return end;
    }
    /// The groups in the walk order of a KTools::Dict of these keys (made by `key`) filled in
    /// first-met order, as indices into `groups`.
    template <class Key, class MakeKey>
    std::vector<int> WalkOrder(MakeKey key) const
    {
        std::vector<Key> keys;
        keys.reserve(groups.size());
        for (const int at : groups) keys.push_back(key(items[static_cast<std::size_t>(at)]));
        std::vector<int> order;
        KTools::Dict<Key, int>::WalkOrderOfAllNew(keys.data(), static_cast<int>(keys.size()), order);
        return order;
    }
};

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

inline QualityParts PartsAt(const std::array<KTools::Vec3D*, 4>& p)
{
    return PartsOf(*p[0], *p[1], *p[2], *p[3]);
}

// The gradient with respect to p3 of the quality whose parts are r (PartsOf the same points).
KTools::Vec3D GradientOf(const QualityParts& r, const KTools::Vec3D& p0, const KTools::Vec3D& p1,
                         const KTools::Vec3D& p2, const KTools::Vec3D& p3)
{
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
    return (gradV * (1.0 / r.volume) - gradL * (1.0 / r.l) - gradA * (1.0 / r.a)) * r.q;
}

}  // namespace

KTools::Pair<double, KTools::Vec3D> VolumeSmooth::QualityAndGradient(const KTools::Vec3D& p0,
                                                                     const KTools::Vec3D& p1,
                                                                     const KTools::Vec3D& p2,
                                                                     const KTools::Vec3D& p3)
{
    const QualityParts r = PartsOf(p0, p1, p2, p3);
    return {r.q, GradientOf(r, p0, p1, p2, p3)};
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
    // Each element's quality parts at the node's position, when `partsHere`: a step that passes
    // the check below has them all, and its full evaluation then adds only the gradients.
    std::vector<QualityParts> parts(static_cast<std::size_t>(count));
    bool partsHere = false;
    auto evaluate = [&] {
        int first = -1;
        for (int k = 0; k < count; ++k) {
            const auto& p = problem.points[k];
            QualityParts& r = parts[static_cast<std::size_t>(k)];
            if (!partsHere) r = PartsAt(p);
            current.q[k] = r.q;
            current.g[k] = GradientOf(r, *p[0], *p[1], *p[2], *p[3]);
            if (first < 0 || r.q < current.q[first]) first = k;
        }
        partsHere = false;
        current.qMin = current.q[first];
        for (int k = 0; k < count; ++k) current.active[k] = std::fabs(current.q[k] - current.q[first]) < kActiveBand;
    };
    // Whether some element's quality at the trial position already fails the sufficient gain:
    // the smallest quality, which the step is judged by, is at most that one, so the step fails
    // too. (A quality that is not a number is passed over, as the smallest-quality pick does.)
    // The answer does not depend on the order the elements are tried in: the likeliest to fail
    // goes first, the one that failed the last try, else the one that bounds the step.
    int suspect = -1;
    auto fails = [&](double qMin, double gain) {
        partsHere = false;
        auto failsAt = [&](int k) {
            QualityParts& r = parts[static_cast<std::size_t>(k)];
            r = PartsAt(problem.points[k]);
            return (r.q - qMin) / gain < 0.9;
        };
        if (suspect >= 0 && failsAt(suspect)) return true;
        for (int k = 0; k < count; ++k)
            if (k != suspect && failsAt(k)) {
                suspect = k;
                return true;
            }
        partsHere = true;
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
        suspect = -1;
        for (int k = 0; k < count; ++k) {
            if (current.active[k]) continue;
            const double w = (current.q[k] - qMin) / (dd - d.Dot(current.g[k]));
            if (w > 0.0 && w < alpha) {
                alpha = w;
                suspect = k;
            }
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

void VolumeSmooth::SmoothNodes()
{
    // Each corner of the tetrahedra, then of the pyramid halves, in the order their walks meet
    // them: the element and the corner.
    struct Use {
        std::int32_t element = 0;
        std::int32_t corner = 0;
    };
    std::vector<Use> uses;
    std::vector<Keyed<1>> keyed;
    // By element walked (use / 4): whether its quality was poor when the pass began, and whether
    // a node of it has been optimised since (only that rewrites an element's quality).
    std::vector<char> poorAtStart;
    std::vector<char> rewritten;
    uses.reserve(4 * static_cast<std::size_t>(tetrahedra_.Count() + halves_.Count()));
    keyed.reserve(uses.capacity());
    poorAtStart.reserve(uses.capacity() / 4);
    for (const Tets* table : {&tetrahedra_, &halves_})
        for (auto it = table->Begin(); it.Valid(); it.Next()) {
            const double* q = qualities_.Lookup(it.Key());
            poorAtStart.push_back(q != nullptr && *q < kPoorQuality);
            for (int j = 0; j < 4; ++j) {
                keyed.push_back({it.Value()[j], static_cast<std::int32_t>(uses.size())});
                uses.push_back({it.Key(), j});
            }
        }
    rewritten.assign(poorAtStart.size(), 0);
    // The free nodes, each with its uses, walked as a KTools::Dict keyed by node and filled in
    // the order the nodes are first met would walk them (the moves depend on the order).
    Grouped<1> nodes(std::move(keyed), static_cast<int>(uses.size()));
    nodes.Keep([this](const Keyed<1>& x) { return !boundary_.Contains(x[0]); });
    const std::vector<int> walk = nodes.WalkOrder<int>([](const Keyed<1>& x) { return x[0]; });
    // The corner at which the free node sits -> the order that puts it last (an even permutation).
    static constexpr int kOrder[4][4] = {{2, 1, 3, 0}, {0, 2, 3, 1}, {3, 1, 0, 2}, {0, 1, 2, 3}};
    for (const int g : walk) {
        const int at = nodes.groups[static_cast<std::size_t>(g)];
        const int end = nodes.End(at);
        auto useAt = [&](int i) -> const Use& {
            return uses[static_cast<std::size_t>(nodes.items[static_cast<std::size_t>(i)][1])];
        };
        auto elementAt = [&](int i) {
            return static_cast<std::size_t>(nodes.items[static_cast<std::size_t>(i)][1] / 4);
        };
        // A node is poor when one of its elements is: an element not rewritten since the pass
        // began has the quality it had then.
        bool poor = false;
        for (int i = at; i < end && !poor; ++i) {
            if (!rewritten[elementAt(i)]) {
                poor = poorAtStart[elementAt(i)] != 0;
                continue;
            }
            const double* q = qualities_.Lookup(useAt(i).element);
            poor = q != nullptr && *q < kPoorQuality;
        }
        if (!poor) continue;
        // The optimisations of the poor nodes are the long part: the user's stop ends the pass.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        LocalProblem problem;
        for (int i = at; i < end; ++i) {
            const Use& use = useAt(i);
            const std::array<int, 4>* corners = Element(use.element);
            KEL_ASSERT(corners != nullptr);
            std::array<KTools::Vec3D*, 4> points;
            for (int k = 0; k < 4; ++k) {
                points[k] = positions_.Lookup((*corners)[kOrder[use.corner][k]]);
                KEL_ASSERT(points[k] != nullptr);
            }
            problem.elements.Append(use.element);
            problem.points.Append(points);
        }
        OptimizeNode(problem);
        for (int i = at; i < end; ++i) rewritten[elementAt(i)] = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Edge removal

void VolumeSmooth::RemoveEdges(std::int32_t& nextElemId)
{
    // The tetrahedra round each edge a < b, each as (element, d, e) with (a, b, d, e) in its own
    // orientation, and its quality now (not a number when it has none); record 6 t + k is edge k
    // of the t-th tetrahedron walked.
    struct RingEntry {
        std::int32_t element = 0, d = 0, e = 0;
        double quality = 0.0;
    };
    static constexpr int kEdges[6][4] = {{0, 1, 2, 3}, {1, 2, 0, 3}, {2, 0, 1, 3},
                                         {0, 3, 1, 2}, {1, 3, 2, 0}, {2, 3, 0, 1}};
    std::vector<RingEntry> entries;
    std::vector<Keyed<2>> keyed;
    std::vector<char> poor;  // by tetrahedron walked: its quality is poor
    entries.reserve(6 * static_cast<std::size_t>(tetrahedra_.Count()));
    keyed.reserve(entries.capacity());
    poor.reserve(static_cast<std::size_t>(tetrahedra_.Count()));
    for (auto it = tetrahedra_.Begin(); it.Valid(); it.Next()) {
        const std::array<int, 4>& n = it.Value();
        const double* known = qualities_.Lookup(it.Key());
        const double quality = known != nullptr ? *known : std::nan("");
        poor.push_back(quality < kPoorQuality);
        for (const auto& k : kEdges) {
            int a = n[k[0]], b = n[k[1]], d = n[k[2]], e = n[k[3]];
            if (a > b) {
                std::swap(a, b);
                std::swap(d, e);
            }
            keyed.push_back({a, b, static_cast<std::int32_t>(entries.size())});
            entries.push_back({it.Key(), d, e, quality});
        }
    }
    const int records = static_cast<int>(entries.size());
    const Grouped<2> rings(std::move(keyed), records);
    const std::vector<int> walk = rings.WalkOrder<EdgeKey>([](const Keyed<2>& x) { return EdgeKey{x[0], x[1]}; });
    for (const int g : walk) {
        const int at = rings.groups[static_cast<std::size_t>(g)];
        const int m = rings.End(at) - at;
        if (m < 3 || m > 7) continue;
        // The smallest quality of a ring without a poor element is not poor: most rings end here.
        bool anyPoor = false;
        for (int i = at; i < at + m && !anyPoor; ++i)
            anyPoor = poor[static_cast<std::size_t>(rings.items[static_cast<std::size_t>(i)][2] / 6)];
        if (!anyPoor) continue;
        // The ring's chain: each entry in the order met goes after the entry whose e is its d,
        // else at the end.
        const RingEntry* chain[7];
        int length = 0;
        for (int i = at; i < at + m; ++i) {
            const std::size_t record = static_cast<std::size_t>(rings.items[static_cast<std::size_t>(i)][2]);
            const RingEntry* entry = &entries[record];
            int place = length;
            for (int x = 0; x < length; ++x)
                if (chain[x]->e == entry->d) {
                    place = x + 1;
                    break;
                }
            for (int x = length; x > place; --x) chain[x] = chain[x - 1];
            chain[place] = entry;
            ++length;
        }
        // The chain must close round the edge (each entry's e the next one's d, the last one's e
        // the first one's d) and every element must still have a quality, the smallest of them
        // poor. The pass moves no node, so an element still there has the quality it had when
        // the ring was made: those judge the ring, and only a ring they pass is looked up for
        // elements an earlier removal took (most rings hold no poor element).
        bool closed = true;
        double qOld = 0.0;
        for (int x = 0; x < m; ++x) {
            if (chain[x]->e != chain[(x + 1) % m]->d) {
                closed = false;
                break;
            }
            qOld = x == 0 ? chain[x]->quality : std::min(qOld, chain[x]->quality);
        }
        if (!closed || !(qOld < kPoorQuality)) continue;
        bool missing = false;
        for (int x = 0; x < m && !missing; ++x) missing = qualities_.Lookup(chain[x]->element) == nullptr;
        if (missing) continue;
        KTools::List<int> elements;
        KTools::List<int> r;
        for (int x = 0; x < m; ++x) {
            elements.Append(chain[x]->element);
            r.Append(chain[x]->d);
        }
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();  // the user's stop, as in SmoothNodes
        const Keyed<2>& key = rings.items[static_cast<std::size_t>(at)];
        TryEdgeRemoval(key[0], key[1], elements, r, qOld, nextElemId);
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
    // Record 4 t + k is face k of the t-th tetrahedron walked: the tetrahedron, and whether the
    // face runs its key an even way round.
    struct FaceUse {
        std::int32_t element = 0;
        bool even = false;
        double quality = 0.0;  // the tetrahedron's now, not a number when it has none
    };
    std::vector<FaceUse> uses;
    std::vector<Keyed<3>> keyed;
    auto good = [](double q) { return !(q < kPoorQuality) && !std::isnan(q); };
    std::vector<char> notGood;  // by tetrahedron walked: its quality is poor or not a number
    uses.reserve(4 * static_cast<std::size_t>(tetrahedra_.Count()));
    keyed.reserve(uses.capacity());
    notGood.reserve(static_cast<std::size_t>(tetrahedra_.Count()));
    for (auto it = tetrahedra_.Begin(); it.Valid(); it.Next()) {
        const std::array<int, 4>& n = it.Value();
        const double* known = qualities_.Lookup(it.Key());
        const double quality = known != nullptr ? *known : std::nan("");
        notGood.push_back(!good(quality));
        for (const auto& f : kFaces) {
            const int x = n[f[0]], y = n[f[1]], z = n[f[2]];
            const FaceKey key = FaceKey::Of(x, y, z);
            // A cyclic rotation of the ascending key is an even permutation of it.
            const bool even = (x == key.a && y == key.b) || (x == key.b && y == key.c) || (x == key.c && y == key.a);
            keyed.push_back({key.a, key.b, key.c, static_cast<std::int32_t>(uses.size())});
            uses.push_back({it.Key(), even, quality});
        }
    }
    const Grouped<3> faces(std::move(keyed), static_cast<int>(uses.size()));
    const std::vector<int> walk =
        faces.WalkOrder<FaceKey>([](const Keyed<3>& x) { return FaceKey{x[0], x[1], x[2]}; });
    // The flips change the element tables, never this one: it is walked as it stands.
    for (const int g : walk) {
        const int at = faces.groups[static_cast<std::size_t>(g)];
        const Keyed<3>& key = faces.items[static_cast<std::size_t>(at)];
        const FaceKey f{key[0], key[1], key[2]};
        // A face between good tetrahedra only is passed over at once: most faces end here.
        const int end = faces.End(at);
        bool anyNotGood = false;
        for (int i = at; i < end && !anyNotGood; ++i)
            anyNotGood = notGood[static_cast<std::size_t>(faces.items[static_cast<std::size_t>(i)][3] / 4)];
        if (!anyNotGood) continue;
        // The tetrahedra on the face's two sides, the last one met on each (-1 for none).
        const FaceUse* side[2] = {nullptr, nullptr};
        for (int i = at; i < end; ++i) {
            const FaceUse& use = uses[static_cast<std::size_t>(faces.items[static_cast<std::size_t>(i)][3])];
            side[use.even ? 0 : 1] = &use;
        }
        if (side[0] == nullptr || side[1] == nullptr) continue;
        // The pass moves no node, so a tetrahedron still there has the quality it had when the
        // table was made: a face between two good ones is passed over without a look-up.
        if (good(side[0]->quality) && good(side[1]->quality)) continue;
        const int t0 = side[0]->element;
        const int t1 = side[1]->element;
        const double* q0 = qualities_.Lookup(t0);
        const double* q1 = qualities_.Lookup(t1);
        if (q0 == nullptr || q1 == nullptr) continue;
        if (good(*q0) && good(*q1)) continue;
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
