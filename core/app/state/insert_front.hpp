#pragma once
// KCore::InsertFront, flaw insertion of the core object: the insertion commands, the current
// flaw, the meshing and template parameters and the crack-front templates of the model. A caller
// that inserts flaws includes this header alone and reaches the operations through
// InsertFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The insertion operations of the core object (KELCore derives from this front).
class InsertFront {
public:
    /// Joins flaw files into one for insertion: `outName` is the only file itself, or
    /// "_combined_.crk" in the working directory holding the first flaw with the others merged
    /// in. A file that does not open or read raises BadFilename with its name; mixed symmetry,
    /// mixed kinds, more than one notch and an empty list raise 165. Nothing is written before
    /// every file was read and checked. Not recorded.
    void CombineFlawFiles(const KTools::List<KTools::String>& fileNames, KTools::String& outName);
    const FlawGeometry* CurrentFlaw() const;
    /// Puts `flaw` (only read; the core keeps a copy) into the current model with the crack
    /// region: its own volume mesher, or an outside ANSYS or ABAQUS run on a written surface mesh
    /// (VOLUME_MESHING). On success the cracked model replaces the current one, the loads and
    /// supports of the uncracked model are carried onto it, the core's flaw and template
    /// parameters become the flaw's and the fronts open a crack step; true. False after a cancel.
    /// Every failure leaves the model, the flaw and the template parameters as they were; the
    /// mesher's failures raise ExceptionBase with the insertion codes (165 to 186), a surface
    /// mesh that cannot be written or a volume mesh that does not come back BadFilename with the
    /// file's name. `status` may be null.
    bool InsertAndMeshFlaw(const FlawGeometry& flaw, class KELCoreStatusHandler* status);
    /// Inserts the flaw of a flaw file (one FLAWSURF block) placed by `orient`, with `params` in
    /// place of the file's templates; a model that already holds a flaw is first replaced by a
    /// fresh copy of the uncracked one. With `symmetry`, the file's flaw must be a symmetry flaw
    /// (else 187) and gets the symmetry surface. Refusals: 165 without the uncracked model,
    /// BadFilename or FileReadError with the path; a failed meshing raises 165 and leaves the
    /// model, flaw and templates of before. Sets the default growth step size.
    void InsertFileFlaw(const KTools::String& path, const FlawOrient& orient, const TemplateParams& params,
                        bool symmetry, const KTools::String& symmetrySurface, int symmetrySurfaceType,
                        class KELCoreStatusHandler* status);
    /// Merges the flaw of a flaw file, placed and refined by the options' level, with `params`
    /// as its templates, into the core's flaw and inserts the whole into a fresh copy of the
    /// uncracked model; the new fronts' radii are appended to the core's templates. Refusals:
    /// 165 for a model changed since it was saved, without the uncracked model or without a
    /// flaw; BadFilename, FileReadError, 187 and 188 as for the other file flaws. A failed
    /// meshing raises 165 and leaves the model, flaw and templates of before.
    void InsertMergedFlaw(const KTools::String& path, const FlawOrient& orient, const FlawInsertOptions& options,
                          const TemplateParams& params, class KELCoreStatusHandler* status);
    /// Inserts the flaws of several files, combined by CombineFlawFiles, as they were written;
    /// a model that already holds a flaw is first replaced by a fresh copy of the uncracked one,
    /// which a failure puts back. A flaw other than a void needs templates with a positive first
    /// radius (188). Sets the default step size.
    void InsertMultFileFlaw(const KTools::List<KTools::String>& paths, class KELCoreStatusHandler* status);
    /// Inserts caller-built flaws (the caller keeps them) into the current model as it stands:
    /// flaw i placed by orients[i], refined levels[i] - 1 times and merged into the first, with
    /// the first flaw's templates and the radii of the others appended. The first flaw's
    /// template is checked as by InsertParamFlaw (188); lists of other lengths than the flaws'
    /// and no flaw at all raise 165, as does a failed meshing, which changes nothing.
    void InsertMultParamFlaw(const KTools::List<FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients,
                             const KTools::List<int>& levels, class KELCoreStatusHandler* status);
    /// Inserts a caller-built catalogue flaw into the current model as it stands, placed by
    /// `orient` and refined `refinementLevel` - 1 times (new vertices snapping onto the
    /// placement point). An anchor node whose surface position misses the placement by more than
    /// 1e-8 is dropped from `flaw` with two warnings. Refusals (nothing recorded): 165 without the
    /// uncracked model, 188 for a crack or notch template without a positive first radius or a
    /// crack without templates. A failed meshing raises 165 after recording and changes nothing.
    void InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel,
                         class KELCoreStatusHandler* status);
    /// Inserts a planar crack inside a boundary polygon into the current model as it stands:
    /// the points and front flags given, or, when no point is given, those of `pointsFile` (x y
    /// z flag a line; a line of more values is a point off the front), smoothed `numSmooth`
    /// times, with the options' symmetry, bi-material and anchor node. 165 without the uncracked
    /// model and 188 for templates without a positive first radius, before the record;
    /// BadFilename or FileReadError (a line of fewer than four values) for the file after it.
    void InsertUserBdryFlaw(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& frontFlags,
                            const KTools::String& pointsFile, int numSmooth, const FlawOrient& orient,
                            const FlawInsertOptions& options, const TemplateParams& params,
                            class KELCoreStatusHandler* status);
    /// Inserts the surface of a mesh file into the current model as it stands: for `kind` 0 a
    /// crack (fronts along the named node groups, or through the given points, or along the
    /// mesh's boundary; the options' symmetry, bi-material and anchor node), for any other kind
    /// a void of the mesh's exterior; the mesh scaled by `scaling`, a crack's facets turned
    /// over when `reverse`. 165 without the uncracked model and 188 for crack templates without
    /// a positive first radius, before the record; after it BadFilename for a mesh file that is
    /// no regular file, FileReadError when nothing can be read from it (the log names the line).
    void InsertUserMeshFlaw(int kind, const KTools::String& meshFile, const KTools::List<KTools::String>& frontGroups,
                            const KTools::List<KTools::Vec3D>& frontPoints, double scaling, bool reverse,
                            const FlawOrient& orient, const FlawInsertOptions& options, const TemplateParams& params,
                            class KELCoreStatusHandler* status);
    /// A new fitter over the current flaw's fronts (per front the start of the first segment and
    /// the end of every segment, with the unit direction Q x T there, Q the segment's direction
    /// curve and T the front curve's tangent) and the crack-growth history, made empty when the
    /// core has none. Raises ExceptionBase 144 without a flaw.
    std::unique_ptr<FlawFront> MakeFlawFront();
    void SetFlawGeometry(const FlawGeometry& flaw);
    /// The meshing parameters flaw insertion and growth remeshing use.
    const Msh3D::MeshParams& MeshingParameters() const;
    /// Replaces the meshing parameters by `params`; recorded with only the fields that differ
    /// from the defaults the settings give, and not at all when none differs.
    void SetMeshingParameters(const Msh3D::MeshParams& params);
    /// The meshing parameters become their defaults with the settings' meshing sections over
    /// them, as the model reset leaves them.
    void ReloadMeshingParameters();
    /// The stored template parameters become a copy of `params`; not recorded.
    void SetTemplateDefaults(const TemplateParams& params);
    /// The template parameters the core keeps, or default ones.
    const TemplateParams& GetTemplateParams() const;
    /// Keeps default template parameters when the core has none.
    void KeepDefaultTemplates();
    const TemplateParams* StoredTemplates() const;
    /// One front data per node set of `model` named "front_temp_nodes_" and a front id, in
    /// ascending id order: the layout from the set's values, the nodes from it and the front
    /// nodes from "front_nodes_" and the same id. A template without its front set, without
    /// nodes or without a layout value (linear, num_layers, num_rings, num_circ, closed,
    /// stride) is skipped; strides not given are those of a structured template. `fronts` is
    /// emptied first.
    void GetTemplateFrontData(const KTools::FemModel& model, KTools::List<TemplateNodes::FrontData>& fronts);
    /// The walk over every template ring of `front` in the current model, geometry only (the
    /// template display's); the walk fills the model's node-to-element map. Null for a template
    /// kind without a layer walk; the current model must exist.
    std::unique_ptr<FractureParams::FrontLayerIterator>
    MakeTemplateLayerWalk(const TemplateParams& params, const TemplateNodes::FrontData& front, int options);
    const EdgeExtractParams& EdgeParams() const;
    /// Replaces the edge-extraction parameters by the seven values and, with a current model,
    /// rebuilds its surface reconstruction with them; without a model they are only stored.
    void SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets,
                           const KTools::List<KTools::Vec3D>& retainLines, const KTools::List<bool>& infiniteExtent,
                           const KTools::List<double>& tolerances);
    /// The no-crack (trim) regions become `regions`, in order; answers their number.
    int SetTrimRegions(const KTools::List<int>& regions);
    /// The current flaw's surface as "vertices: " and "triangles: " lists; 167 without a flaw.
    void WriteCrackGeometry(const KTools::String& fileName);
    /// One STD_TEMPLATE_DATA block per crack-front template of the current model.
    void WriteStdTempData(const KTools::String& fileName);

protected:
    InsertFront() = default;
    ~InsertFront() = default;
    InsertFront(const InsertFront&) = delete;
    InsertFront& operator=(const InsertFront&) = delete;
};

/// The insertion operations of `core`, which is one.
InsertFront& InsertFrontOf(KELCore& core);
const InsertFront& InsertFrontOf(const KELCore& core);

}  // namespace KCore
