#pragma once
// CrackPost: what the viewer draws and colours for one loaded crack. The initial crack surface
// (nodes, triangles, front node lines, mouth edges) comes from the database's crack-surface
// data; the growth history adds, per crack step, the front points re-sampled into one flat list
// with the few values the plots use. The swept surface between successive steps is triangulated
// on demand and never stored.
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/history/crack_growth.hpp"
#include "records/views/camera.hpp"

namespace Viewer {

struct PlotDisplayOptions;
struct ContourThresholds;

class CrackPost {
public:
    /// The marker of a value the growth history does not supply.
    static constexpr double kNoValue = std::numeric_limits<double>::max();
    /// The flight count of a step that carries none.
    static constexpr std::int64_t kNoMissions = std::numeric_limits<std::int64_t>::max();
    /// The most points one gap bridge inserts.
    static constexpr int kMaxBridgePoints = 10000;

    struct FrontPt {
        int front = 0;          ///< front index within its step; -1 for a bridging point
        bool inserted = false;  ///< a bridging point made here, not a history point
        KTools::Vec3D pos;
        double kMaxEquiv = kNoValue;
        double hcfFraction = kNoValue;
        double extension = kNoValue;
    };

    /// One vertex of a swept-surface triangle: a point of a crack step's list.
    struct SurfVertex {
        std::int32_t step = 0;
        std::int32_t reserved = 0;
        std::int32_t point = 0;
    };
    struct SurfTri {
        SurfVertex v[3];
    };

    /// The most damaging load pairs of one front point (filled by the pair search).
    struct DamagingPairs {
        KTools::String lcfName;  ///< empty when no LCF event acts on the point
        KTools::String hcfName;  ///< empty when no HCF event acts on the point
        double lcfRatio = kNoValue;
        double hcfRatio = kNoValue;
    };

    /// The value sources of the contour plots (defined in contour_values.hpp).
    class ContValue;
    class KequivValue;
    class KequivNormValue;
    class GrowthTypeValue;
    class LifeNormValue;
    class NumPassValue;
    class StepNumValue;
    class ExtRateValue;
    class LcfRatioValue;
    class HcfRatioValue;

    CrackPost() = default;
    /// `triangles` holds three node ids per triangle; a trailing incomplete triple is ignored.
    CrackPost(const KTools::String& name, const KTools::Dict<int, KTools::Vec3D>& nodes,
              const KTools::List<int>& triangles, const KTools::List<KTools::List<int>>& frontNodeLists,
              const PlotDisplayOptions* plotOptions = nullptr, const ContourThresholds* thresholds = nullptr);
    /// The same over faces of three or four corners (a triangle's fourth id -1): the crack faces
    /// of a cracked mesh, faces numbered in the order given. Its front lines may hold mid-side
    /// nodes: an edge between two nodes of one line is no mouth edge.
    static CrackPost OfFaces(const KTools::String& name, const KTools::Dict<int, KTools::Vec3D>& nodes,
                             const KTools::List<std::array<int, 4>>& faceCorners,
                             const KTools::List<KTools::List<int>>& frontNodeLists,
                             const PlotDisplayOptions* plotOptions = nullptr,
                             const ContourThresholds* thresholds = nullptr);

    /// Appends one entry per crack step of the history (flight count, re-sampled points, front
    /// count), bridging the gap where a step has more fronts than the one before.
    void SetGrowthData(CrackGrowth& growth, double gammaII, double gammaIII);

    /// Empties every table and list.
    void Clear();

    /// One triangle list per pair of successive steps; empty with fewer than two steps.
    KTools::List<KTools::List<SurfTri>> BuildSurfTris() const;
    /// The triangles between points lowStart..lowEnd of step i and highStart..highEnd of step
    /// i + 1, appended to `out`: (lowEnd - lowStart) + (highEnd - highStart) of them.
    void TriangulateStrip(int i, int lowStart, int highStart, int lowEnd, int highEnd,
                          KTools::List<SurfTri>& out) const;

    /// The principal frame of the swept surface (axes from its area-weighted triangle
    /// centroids) and the box along those axes that holds the whole grown crack: every point
    /// of every front of the history.
    struct SweptFrame {
        KTools::Vec3D centre;   ///< the middle of the box, a point of the model
        KTools::Vec3D extents;  ///< the box's full sizes along axes[0], axes[1], axes[2]
        KTools::Vec3D axes[3];  ///< largest spread first; axes[2] is the crack normal
    };
    /// False (frame untouched) when the swept surface has no triangle of non-zero area.
    bool FitFrame(SweptFrame& frame) const;
    /// A camera looking along the crack normal at the swept surface; false (camera untouched)
    /// when there is nothing to fit.
    bool FitCamera(KELView::Camera& camera) const;

    const KTools::Vec3D& PointPos(const SurfVertex& v) const { return frontPts[v.step][v.point].pos; }

    /// (min, max) of plot quantity `code` over every point of every step, points without a
    /// value left out; both kNoValue when no point has one.
    std::pair<double, double> ValueRange(int code) const;
    /// Stores one list per step from the pair search, with an entry for every bridging point;
    /// the first empty list ends the storing. Replaces what `pairs` held.
    void SetDamagingPairs(const KTools::List<KTools::List<DamagingPairs>>& perStep);
    /// Every `lcfName` (quantity 13) or `hcfName` (14) of all steps and points, in order.
    KTools::List<KTools::String> PairNames(int quantity) const;

    bool on = true;
    KTools::String name;
    double toughness = 1.0;
    double designLife = 1.0;
    KTools::Dict<int, KTools::Vec3D> nodes;
    KTools::Dict<int, std::array<int, 4>> faces;
    KTools::List<KTools::List<FrontPt>> frontPts;
    KTools::List<int> frontCounts;
    KTools::List<std::int64_t> missions;
    KTools::List<KTools::List<DamagingPairs>> pairs;  ///< per step, aligned with frontPts
    KTools::List<KTools::List<int>> frontNodeLists;
    std::set<std::pair<int, int>> mouthEdges;
    const PlotDisplayOptions* plotOptions = nullptr;
    const ContourThresholds* thresholds = nullptr;

private:
    /// The edges used by one face only, less those on a front line.
    void FindMouthEdges();
};

}  // namespace Viewer
