#pragma once
// What the results page draws from a computed life model, free of any toolkit: the value at
// every result location as a label, and the contact facets split into colour bands with the
// values carried to their corners.
#include <map>
#include <string>
#include <vector>

#include "fracture/fretting/fretting_life.hpp"
#include "gui/fretting/models/fret_contour.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace FretGui {

/// The values and positions of one result table: a node location gives its node's value and
/// position (a later one of the same node replaces it); a facet spreads its value to its
/// corner nodes (averaged with a value already there) and keeps its centroid under its
/// element id.
struct NucleationMaps {
    std::map<int, double> values;
    std::map<int, KTools::Vec3D> positions;
};
NucleationMaps BuildNucleationMaps(const KTools::Dict<Fretting::FacetNode, double>& table);

/// One text label: its position and its "%g" text.
struct NucleationLabel {
    KTools::Vec3D at;
    std::string text;
};
/// A label for every location whose value is strictly between 1e-6 and 1e9, in table order.
std::vector<NucleationLabel> NucleationLabels(const KTools::Dict<Fretting::FacetNode, double>& table);

/// The value of a facet corner: the node's own value; else that of the nearest position (the
/// first within 1e-7 counts at once, otherwise only one within `tolerance`); else 1e9 for
/// cycles and 0 for the parameter.
double NucleationCornerValue(const NucleationMaps& maps, int nodeId, const KTools::Vec3D& point, double tolerance,
                             bool cycles);

/// The band polygons of every contact facet (3 or 6 nodes: 3 corners; 4 or 8: 4 corners;
/// others and facets with a corner missing from `nodes` are skipped) over the 10-band scale of
/// the table's values; `low` and `high` are the scale's ends.
std::vector<BandPolygon> NucleationContourPolygons(const KTools::Dict<Fretting::FacetNode, double>& table,
                                                   const KTools::List<Fretting::FacetNode>& facets,
                                                   const KTools::Dict<int, KTools::Vec3D>& nodes, double tolerance,
                                                   bool cycles, double& low, double& high);

}  // namespace FretGui
