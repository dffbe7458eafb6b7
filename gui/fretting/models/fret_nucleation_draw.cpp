/*
 * Result tables become drawable data in two ways: NucleationLabels turns single records into text,
 * and NucleationContourPolygons turns facets into colour bands. For the bands, BuildNucleationMaps
 * first gathers values and positions by id, then NucleationCornerValue looks up or borrows a value
 * for each facet corner. The colour range is settled from all gathered values before any facet is
 * split, so all facets share one scale.
 */
#include "gui/fretting/models/fret_nucleation_draw.hpp"

#include <cstdio>

namespace FretGui {

using Fretting::FacetNode;
using KTools::Vec3D;

namespace {

double Distance(const Vec3D& a, const Vec3D& b)
{
    const Vec3D d(a.x - b.x, a.y - b.y, a.z - b.z);
    return d.Length();
}

}  // namespace

NucleationMaps BuildNucleationMaps(const KTools::Dict<FacetNode, double>& table)
{
    NucleationMaps maps;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const FacetNode& key = it.Key();
        const double value = it.Value();
        // A node record overwrites what is held, while a facet averages with it, so the outcome
        // for a node present in both kinds depends on table order.
        if (key.single) {
            maps.values[key.node_id] = value;
            maps.positions[key.node_id] = key.point;
            continue;
        }
        for (int node : key.node_ids) {
            const auto found = maps.values.find(node);
            if (found == maps.values.end()) maps.values[node] = value;
            else found->second = (value + found->second) * 0.5;
        }
        // Element ids go into the same map as node ids, so a position need not have an entry in
        // `values`.
        maps.positions[key.elem_id] = key.centroid;
    }
    return maps;
}

std::vector<NucleationLabel> NucleationLabels(const KTools::Dict<FacetNode, double>& table)
{
    std::vector<NucleationLabel> labels;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const double value = it.Value();
        if (!NucleationLabelShown(value)) continue;
        char text[64];
        // "%g" keeps six significant digits: 1234567 becomes "1.23457e+06".
        std::snprintf(text, sizeof text, "%g", value);
        labels.push_back({it.Key().single ? it.Key().point : it.Key().centroid, text});
    }
    return labels;
}

double NucleationCornerValue(const NucleationMaps& maps, int nodeId, const Vec3D& point, double tolerance, bool cycles)
{
    const double none = cycles ? 1e9 : 0.0;
    const auto own = maps.values.find(nodeId);
    // The node's own value wins whatever `point` and `tolerance` say.
    if (own != maps.values.end()) return own->second;
    int best = 0;
    double bestDistance = 0.0;
    bool any = false;
    bool exact = false;
    // The map runs in ascending id order and the comparison is strict, so the lowest id wins
    // between equally near positions.
    for (const auto& [id, at] : maps.positions) {
        const double d = Distance(point, at);
        if (!any || d < bestDistance) {
            best = id;
            bestDistance = d;
            any = true;
        }
        // A hit this close skips the tolerance test below, so it counts even with a tolerance of
        // 0.
        if (d <= 1e-7) {
            best = id;
            exact = true;
            break;
        }
    }
    if (!any || (!exact && bestDistance > tolerance)) return none;
    // A facet's element id need not name a node with a value: then the corner has none.
    const auto value = maps.values.find(best);
    return value == maps.values.end() ? none : value->second;
}

std::vector<BandPolygon> NucleationContourPolygons(const KTools::Dict<FacetNode, double>& table,
                                                   const KTools::List<FacetNode>& facets,
                                                   const KTools::Dict<int, Vec3D>& nodes, double tolerance,
                                                   bool cycles, double& low, double& high)
{
    const NucleationMaps maps = BuildNucleationMaps(table);
    std::vector<double> values;
    for (const auto& [id, v] : maps.values) values.push_back(v);
    // Must run before the contour is built, which takes both ends; the caller gets them even when
    // no facet yields a band.
    NucleationContourRange(values, cycles, low, high);
    FretContour contour(10, low, high);
    std::vector<BandPolygon> out;
    for (const FacetNode& facet : facets) {
        const int n = facet.node_ids.Count();
        // For 6 and 8 nodes only the first 3 or 4 ids are read, so the corners must come first in
        // `node_ids`.
        const int corners = (n == 3 || n == 6) ? 3 : (n == 4 || n == 8) ? 4 : 0;
        if (corners == 0) continue;
        KTools::List<Vec3D> points;
        KTools::List<double> cornerValues;
        bool complete = true;
        for (int i = 0; i < corners && complete; ++i) {
            const Vec3D* at = nodes.Find(facet.node_ids[i]);
            // One unknown corner drops the whole facet, since a partial outline could not be split
            // into bands.
            if (at == nullptr) {
                complete = false;
                break;
            }
            // Both lists grow together, so index i means the same corner in each.
            points.Append(*at);
            cornerValues.Append(NucleationCornerValue(maps, facet.node_ids[i], *at, tolerance, cycles));
        }
        if (!complete) continue;
        for (BandPolygon& band : FacetBands(contour, points, cornerValues)) out.push_back(std::move(band));
    }
    return out;
}

}  // namespace FretGui
