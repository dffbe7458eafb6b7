#pragma once
// Msh3D::Flaw: the flaw as the crack-insertion mesher sees it: numbered vertices, triangular
// facets over them each with the cubic Bezier triangle of its true shape, the crack fronts as
// vertex chains with their front geometry, mesh-size hints and a few flags. The core builds one
// per insertion from the flaw geometry; the crack region copies it, moves its vertex and facet
// ids into its own id ranges and gives every facet a geometry before meshing. A plain value:
// copies are member by member and iterate exactly like their source.
#include <ostream>

#include "flaws/shapes/front_geom_segment.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

namespace Msh3D {

class Flaw {
public:
    /// Three vertex ids in winding order and a code (0 when added; set for notch and void facets).
    struct FlawFacet {
        int v[3] = {0, 0, 0};
        int code = 0;
    };

    /// Adds a facet over three vertex ids with the ten control points of its cubic Bezier
    /// triangle in their storage order; answers the facet's id. Vertex positions are the caller's.
    int AddFacet(int a, int b, int c, const KTools::Vec3D* controlPoints);
    /// Gives every facet without a geometry the flat triangle of its three vertices (zero
    /// normals for a degenerate facet). Every facet vertex must be in the vertex table.
    void CompleteFacetGeometry();
    /// The vertex's size entry, else the default size when positive, else -1.
    double VertexMeshSize(int vertex) const;
    /// The ids of the fronts in table order.
    KTools::List<int> GetFrontIds() const;
    /// New consecutive vertex ids from `first` in the vertex table's order, every reference
    /// updated (anchor nodes, point sizes and facet geometry untouched); answers the next id.
    int RenumberVertices(int first);
    /// New consecutive facet ids from `first` in the facet table's order; answers the next id.
    int RenumberFacets(int first);
    /// Writes the flaw record of the mesher trace ("CRCK:" for a crack, "FLAW:" for a notch or
    /// void, through "ENDF:") with 17 significant digits, which the stream keeps afterwards.
    void WriteTrace(std::ostream& out, bool crack) const;
    /// The vertex table as (id, position) pairs, in table order.
    KTools::List<KTools::Pair<int, KTools::Vec3D>> GetNodes() const;
    /// The per-vertex size table as (id, size) pairs, in table order.
    KTools::List<KTools::Pair<int, double>> GetNodeCels() const;
    /// The facet table as (id, the flaw's own record) pairs, in table order; the records stay
    /// owned by the flaw.
    KTools::List<KTools::Pair<int, const FlawFacet*>> GetFacets() const;

    int nextFacetId = 0;
    int largestVertexId = -1;
    KTools::Dict<int, KTools::Vec3D> vertices;
    KTools::Dict<int, double> vertexSizes;
    KTools::List<KTools::Pair<KTools::Vec3D, double>> pointSizes;
    double defaultSize = -1.0;
    KTools::Dict<int, FlawFacet> facets;
    KTools::Dict<int, KTools::List<int>> fronts;
    KTools::Dict<int, KTools::List<FrontGeomSegment>> frontGeometry;
    KTools::Dict<int, int> facetLinks;
    KTools::Dict<int, int> vertexLinks;
    KTools::Dict<int, KTools::CubicBezSurf> facetGeometry;
    KTools::List<int> workList;
    KTools::Dict<int, KTools::List<int>> workTable1;
    KTools::Dict<int, KTools::List<int>> workTable2;
    KTools::Dict<int, int> workIds;
    KTools::List<int> facetOrder;
    bool useTemplates = true;
    bool secondFlag = false;
    KTools::Dict<int, int> vertexCodes;
    bool bimaterial = false;
    int bimaterialIds[2] = {-1, -1};
    KTools::List<KTools::Vec3D> pointList;
    KTools::List<double> valueList;
    int notch = 0;
    int regionId = -1;
    KTools::List<int> anchorNodes;
    // How the cut of the model changed the input fronts (filled by the flaw rebuild; not
    // written to the flaw record).
    KTools::Dict<int, KTools::List<int>> mergedFronts;  ///< chosen id -> the ids of every front it carries
    KTools::Dict<int, KTools::List<int>> splitFronts;   ///< input id -> its own id and the new ids
    KTools::List<int> lostFronts;                       ///< input fronts no chain carries
};

/// Whether no facet edge is used by exactly one facet (a flaw without facets is closed).
bool IsFlawClosed(const Flaw& flaw);

/// Reverses every front whose first segment runs against the winding of the first facet (in
/// the facet table's order) that holds it; other fronts stay as they are.
void OrientFronts(Flaw& flaw);

}  // namespace Msh3D
