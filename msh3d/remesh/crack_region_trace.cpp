// The mesher trace: one text record per option, input item and flaw, so that an insertion can
// be replayed by hand. Writing never fails loudly: a stream in a failed state drops the text.
// Records are not flushed one by one (a flush per node made the trace of a large model cost many
// times its disk time); the trace file is complete once it is closed.
#include <cmath>

#include "msh3d/remesh/crack_region.hpp"

namespace Msh3D {

// Without a trace stream this does nothing. The precision is not set here, so fractional values
// come out with whatever the stream has at that moment.
void CrackRegion3D::TraceMeshParams(const MeshParams& p)
{
    std::ostream* out = Trace();
    if (out == nullptr) return;
    std::ostream& o = *out;
    o << "MSHP: START_PARAMS:\n";
    o << "MSHP: MaxGenElems: " << p.max_generated_elems << '\n';
    o << "MSHP: SurfMaxInternalCELRatio: " << p.surf_max_intern_ratio << '\n';
    o << "MSHP: SurfMeshDensityDeayRatio: " << p.surf_dens_decay_ratio << '\n';
    o << "MSHP: SurfCurvatureRefineFactor: " << p.surf_curvature_factor << '\n';
    o << "MSHP: SurfCurvatureRefineLimit: " << p.surf_curvature_limit << '\n';
    o << "MSHP: SurfCrackFrontDecayRatio: " << p.surf_front_decay_ratio << '\n';
    // Switches are written as 1 or 0 explicitly, whatever bool format the stream is set to.
    o << "MSHP: DoCoarsenCrackMouth: " << (p.do_coarsen_crack_mouth ? 1 : 0) << '\n';
    o << "MSHP: DoCrackProximityRefine: " << (p.do_crack_proximity_refine ? 1 : 0) << '\n';
    o << "MSHP: MaxVolumeRestarts: " << p.max_vol_restarts << '\n';
    o << "MSHP: DoNotCoarsenUncracked: " << (p.do_not_coarsen_uncracked ? 1 : 0) << '\n';
    o << "MSHP: InclusionMatName: " << p.inclusion_mat_name.c_str() << '\n';
    o << "MSHP: END_PARAMS:" << '\n';
}

void CrackRegion3D::SetIdplFlag(int flag)
{
    if (std::ostream* o = Trace()) *o << "IDPL: " << flag << '\n';
    // The trace has the flag as given, but the region keeps only its low eight bits: 258 is traced
    // as 258 and stored as 2.
    idplFlag = flag & 0xff;
}

// Only the keys of the dictionary matter; its values are not read. A second call replaces the
// earlier faces, and the region counts as symmetric from then on, even if the dictionary is empty.
void CrackRegion3D::SetSymmetryFaces(const KTools::Dict<int, int>& faceKeys)
{
    symmetric = true;
    symmetryFaces.Clear();
    for (auto it = faceKeys.Begin(); it.Valid(); it.Next()) symmetryFaces.Append(it.Key());
    std::ostream* o = Trace();
    if (o == nullptr) return;
    *o << "SYMS: " << symmetryFaces.Count() << '\n';
    for (int i = 0; i < symmetryFaces.Count(); ++i) {
        // A line break comes before every tenth id, the first included: 12 faces give the count,
        // an empty line, a line of ten ids and a line of two.
        if (i % 10 == 0) *o << '\n';
        *o << ' ' << symmetryFaces[i];
    }
    *o << '\n';
}

void CrackRegion3D::AddRetainedVertex(int nodeId, int flag)
{
    if (std::ostream* o = Trace()) *o << "RVTX: " << nodeId << ' ' << flag << '\n';
    // Flag 0 becomes bit value 1 and flag 1 becomes 2. Bits are added to those already there, so a
    // node marked both ways holds 3.
    const int bit = flag + 1;
    if (int* bits = nodeFlags.Lookup(nodeId)) *bits |= bit;
    else nodeFlags.Insert(nodeId, bit);
}

void CrackRegion3D::SetTemplateParams(const TemplateParams& params)
{
    if (std::ostream* o = Trace()) {
        *o << "TEMPLATE_PARAMS: \n";
        params.Write(*o);
    }
    // The whole set is replaced and nothing is checked here; a radius that is not positive is
    // refused only when the crack goes in.
    templateParams = params;
}

void CrackRegion3D::SetKinkAngle(double degrees)
{
    if (std::ostream* o = Trace()) {
        // Seventeen significant digits let a double be read back exactly. The setting stays on the
        // stream for later records.
        o->precision(17);
        *o << "ATHS: " << degrees << '\n';
    }
    kinkAngle = degrees;
    topoOptions.SetFeatureAngle(degrees);
    // The solid model holds its own copy of the options, so it must be refreshed after each
    // change. Copying the whole set keeps what SetPlanarSeed put there, so the two setters can be
    // called in either order.
    solidModel.reconOptions = topoOptions;
}

void CrackRegion3D::SetPlanarSeed(double degrees, int minFacets)
{
    if (std::ostream* o = Trace()) {
        o->precision(17);
        *o << "PLNS: " << degrees << ' ' << minFacets << '\n';
    }
    planarSeed = true;
    planarAngle = degrees;
    planarFacets = minFacets;
    topoOptions.planarGrouping = true;
    topoOptions.SetPlanarAngle(degrees);
    topoOptions.minPlanarFaces = minFacets;
    solidModel.reconOptions = topoOptions;
}

void CrackRegion3D::AddRetainedRegion(int region)
{
    if (std::ostream* o = Trace()) *o << "TRGN: " << region << '\n';
    // Calls add up, one region each. An id that no element has is accepted here.
    retainedRegions.Insert(region, 1);
}

// Writes the flaw as one block from its heading to ENDF. Settings such as sizes, templates and
// bimaterial data appear only where they apply, so a reader must take a missing record as the
// default.
void Flaw::WriteTrace(std::ostream& o, bool crack) const
{
    o.precision(17);
    o << (crack ? "CRCK:" : "FLAW:") << '\n';
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value();
        o << "FVERT: " << it.Key() << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        const FlawFacet& f = it.Value();
        const KTools::CubicBezSurf* g = facetGeometry.Lookup(it.Key());
        // The last number tells the reader whether ten lines of control points follow: 1 for a
        // curved facet, 0 for one without geometry. The facet's own id is not written.
        o << "FFAC: " << f.v[0] << ' ' << f.v[1] << ' ' << f.v[2] << ' ' << (g != nullptr ? 1 : 0) << '\n';
        if (g == nullptr) continue;
        for (int i = 0; i < 10; ++i) {
            const KTools::Vec3D& c = g->ControlPoint(i);
            o << c.x << ' ' << c.y << ' ' << c.z << '\n';
        }
    }
    for (auto it = fronts.Begin(); it.Valid(); it.Next()) {
        o << "FFRT: " << it.Key() << ' ' << it.Value().Count();
        for (const int v : it.Value()) o << ' ' << v;
        o << '\n';
    }
    for (auto it = frontGeometry.Begin(); it.Valid(); it.Next()) {
        const KTools::List<FrontGeomSegment>& segs = it.Value();
        // An empty list has to be skipped before segs[0] is read below.
        if (segs.Count() == 0) continue;
        // The first segment decides for the whole front whether draft lines are written, so all
        // segments of a front must agree.
        const bool draft = segs[0].has_draft;
        o << "NGEO: " << it.Key() << ' ' << segs.Count() << ' ' << (draft ? 1 : 0) << '\n';
        for (const FrontGeomSegment& s : segs) {
            for (const KTools::Vec3D& c : s.curve) o << c.x << ' ' << c.y << ' ' << c.z << '\n';
            for (const KTools::Vec3D& c : s.local_x) o << c.x << ' ' << c.y << ' ' << c.z << '\n';
            if (draft) o << s.draft[0] << ' ' << s.draft[1] << ' ' << s.draft[2] << ' ' << s.draft[3] << '\n';
        }
    }
    // The record marks templates as switched off; with templates on, nothing is written.
    if (!useTemplates) o << "FNTP:\n";
    for (auto it = vertexSizes.Begin(); it.Valid(); it.Next()) o << "FNCS: " << it.Key() << ' ' << it.Value() << '\n';
    for (const auto& size : pointSizes)
        o << "FGCS: " << size.first.x << ' ' << size.first.y << ' ' << size.first.z << ' ' << size.second << '\n';
    for (auto it = vertexCodes.Begin(); it.Valid(); it.Next())
        if (it.Value() == 2) o << "FRTN: " << it.Key() << '\n';
    if (bimaterial) {
        o << "FCOT: 1\n";
        // A negative first id means that no pair of ids was given; the FCOT record then stands
        // alone.
        if (bimaterialIds[0] >= 0) o << "FBIM: " << bimaterialIds[0] << ' ' << bimaterialIds[1] << '\n';
    }
    if (anchorNodes.Count() > 0) {
        o << "FACN:";
        for (const int id : anchorNodes) o << ' ' << id;
        o << '\n';
    }
    o << "ENDF:" << '\n';
}

}  // namespace Msh3D
