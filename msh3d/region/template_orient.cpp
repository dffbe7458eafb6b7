// Front template: the tilts of a run of cross sections between two segment ends. The tilt
// wanted at an end is carried into the run from both sides, each section fitted clear of its
// neighbour; a run too short to let the tilts die away is re-tilted by interpolation. Radius
// reductions then differ by at most three steps between neighbours.
#include <cmath>

#include "msh3d/region/template3d.hpp"

namespace Msh3D {

namespace {

bool Small(double a1, double a2) { return std::fabs(a1) < 0.017 && std::fabs(a2) < 0.017; }
bool Small(const TempXSection& s) { return Small(s.alpha, s.beta); }

}  // namespace

bool Template3D::OrientSectionRun(SegmentSections& run)
{
    auto& s = run.sections;
    const int n = static_cast<int>(s.size());
    if (n == 0) return true;
    auto step = [&](int a, int b) { return 0.1 * (s[a]->origin - s[b]->origin).Length(); };

    // 1. Forward: the start tilt carried on while it is not small.
    {
        const double h[2] = {0.5 * run.startTilt[0], 0.5 * run.startTilt[1]};
        double t[2] = {s[0]->alpha, s[0]->beta};
        for (int j = 1; j <= n - 2; ++j) {
            const double l = step(j, j - 1);
            if (Small(t[0], t[1])) {
                s[j]->AlignToNeighbour(l, *s[j - 1], true);
                continue;
            }
            s[j]->SetTilt(t[0], t[1]);
            if (!s[j]->FitToNeighbour(h, l, *s[j - 1], true)) return false;
            t[0] = s[j]->alpha;
            t[1] = s[j]->beta;
        }
    }
    // 2. Backward: the end tilt carried back; H and M count the sections each end tilts.
    const int startTilted = Small(*s[0]) ? 0 : 1;
    int endTilted = 0;
    {
        const double h[2] = {0.5 * run.endTilt[0], 0.5 * run.endTilt[1]};
        double t[2] = {s[n - 1]->alpha, s[n - 1]->beta};
        bool small = Small(t[0], t[1]);
        endTilted = small ? 0 : 1;
        for (int i = n - 2; i >= 1; --i) {
            const double l = step(i, i + 1);
            if (small) {
                s[i]->AlignToNeighbour(l, *s[i + 1], false);
                continue;
            }
            s[i]->SetTilt(t[0], t[1]);
            if (!s[i]->FitToNeighbour(h, l, *s[i + 1], false)) return false;
            t[0] = s[i]->alpha;
            t[1] = s[i]->beta;
            if (Small(t[0], t[1])) small = true;
            else ++endTilted;
        }
    }
    // 3. Too few sections for both tilts, or a tilt carried undiminished from one end up to a
    // section beside the other end that it then crosses (an end tilt kept by every section, say,
    // against an untilted end: the whole change of tilt falls in the run's last layer, and a
    // tilt as steep as a kink's between two crack planes turns that layer's elements inside
    // out): blend them linearly along the run.
    bool crossing = false;
    for (int k = 1; k < n && !crossing; ++k) crossing = !s[k]->IsClear(step(k, k - 1), *s[k - 1], true);
    if (n - 1 < startTilted + endTilted || crossing) {
        for (int k = 1; k <= n - 2; ++k) {
            const double o = static_cast<double>(k) / (n - 1);
            s[k]->SetTilt((1.0 - o) * run.startTilt[0] + o * run.endTilt[0],
                          (1.0 - o) * run.startTilt[1] + o * run.endTilt[1]);
            s[k]->SetReductions(0);
        }
        for (int k = 1; k <= n - 2; ++k) s[k]->AlignToNeighbour(step(k, k - 1), *s[k - 1], true);
    }
    // 4. Neighbouring reduction counts differ by at most three.
    for (int l = 1; l <= n - 2; ++l)
        if (s[l - 1]->shrinkCount - s[l]->shrinkCount > 3) s[l]->SetReductions(s[l - 1]->shrinkCount - 3);
    for (int k = n - 1; k >= 1; --k)
        if (s[k]->shrinkCount - s[k - 1]->shrinkCount > 3) s[k - 1]->SetReductions(s[k]->shrinkCount - 3);
    return true;
}

}  // namespace Msh3D
