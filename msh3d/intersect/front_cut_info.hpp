#pragma once
// Msh3D::FrontCutInfo: what the model intersection records about the flaw's fronts for the
// template insertion that follows it, and what the crack opening records in return. A record
// of the remesh region's, kept for one crack insertion.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "flaws/shapes/front_geom_segment.hpp"

namespace Msh3D {

struct FrontCutInfo {
    /// The flaw is projected onto the model faces: crack faces are not doubled.
    bool project = false;
    /// The region value given to regions that come from neither side of the old model.
    int newRegionValue = -1;
    /// Crack face -> its twin (-1 when it has none); twin -> minus the face it was made from.
    KTools::Dict<int, int> twinFaces;
    /// Front id -> the runs of vertex ids into which the front is cut.
    KTools::Dict<int, KTools::List<KTools::List<int>>> frontChains;
    /// Front id -> the segment geometry of the runs, of the same shape.
    KTools::Dict<int, KTools::List<KTools::List<FrontGeomSegment>>> frontGeometry;
    /// Duplicated vertex -> its copies; copy -> the vertex it was copied from, then the other
    /// copies.
    KTools::Dict<int, KTools::List<int>> vertexCopies;
};

}  // namespace Msh3D
