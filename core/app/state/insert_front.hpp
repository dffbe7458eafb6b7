#pragma once
// KCore::InsertFront, flaw insertion of the core object: the insertion commands, the current
// flaw, the meshing, template and edge-extraction parameters (read and set), the crack-front
// templates of the model, the surface reconstruction of the uncracked model and the retained
// nodes. A caller that inserts
// flaws includes this header alone and reaches the operations through InsertFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The flaw insertion operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class InsertFront {
public:
    /// Replaces the reconstruction of the current model's outer surface by a new one made with
    /// the edge-extraction parameters and the retain lines; none without a model. A failure while
    /// it is built leaves the core without a reconstruction and passes on.
    virtual void RebuildGeomRecon() = 0;
    /// Makes the surface reconstruction of the uncracked model with the edge-extraction
    /// parameters when the core keeps none, and keeps it until the model reset drops it; a kept
    /// one stays as it is. Raises ExceptionBase 144 when there is neither a kept reconstruction
    /// nor an uncracked model.
    virtual void KeepGeomRecon() = 0;
    /// The kept surface reconstruction of the uncracked model (KeepGeomRecon). Raises
    /// ExceptionBase 144 when the core keeps none.
    virtual const GeomRecon& GetGeomRecon() const = 0;
    /// The ids of the current model's nodes that hold a "Retain" value (any text), in the
    /// order of its node table. The current model must exist.
    virtual KTools::List<int> GetRetainedNodeIds() const = 0;
    /// Moves the retained marks of the current and the uncracked model from the nodes of
    /// `previous` to those of `current` (an id in both ends marked), makes `current` the
    /// retained-node list (an empty one also sets kAutoCutSurfNotRetained) and rebuilds the
    /// model-boundary reconstruction from the current model. Without either model: nothing.
    virtual void SetRetainedNodes(const KTools::List<int>& previous, const KTools::List<int>& current) = 0;
    /// The search tree over the exterior of the uncracked model, whose reconstruction is made
    /// (with the edge-extraction parameters) when the core has none; without an uncracked model,
    /// over the current model's reconstruction (rebuilt when absent). An empty tree without any
    /// model.
    virtual std::unique_ptr<KTools::SearchTreeSpline> MakeBoundarySearchTree() = 0;
    /// A new search tree, owned by the caller, over copies of the exterior patches of `recon`
    /// (those with the outside, region -1, on one side, each turned to have the model on its
    /// first side), in the reconstruction's order. It stays valid after `recon` is gone.
    virtual std::unique_ptr<KTools::SearchTreeSpline> BuildSurfaceSearchTree(const GeomRecon& recon) const = 0;
    /// Joins flaw files into one for insertion: `outName` is the only file itself, or
    /// "_combined_.crk" in the working directory holding the first flaw with the others merged
    /// in. A file that does not open or read raises BadFilename with its name; mixed symmetry,
    /// mixed kinds, more than one notch and an empty list raise 165. Nothing is written before
    /// every file was read and checked. Not recorded.
    virtual void CombineFlawFiles(const KTools::List<KTools::String>& fileNames, KTools::String& outName) = 0;
    virtual const FlawGeometry* CurrentFlaw() const = 0;
    /// Puts `flaw` (only read; the core keeps a copy) into the current model with the crack
    /// region: its own volume mesher, or an outside ANSYS or ABAQUS run on a written surface mesh
    /// (VOLUME_MESHING). On success the cracked model replaces the current one, the loads and
    /// supports of the uncracked model are carried onto it, the core's flaw and template
    /// parameters become the flaw's and the fronts open a crack step; true. False after a cancel.
    /// Every failure leaves the model, the flaw and the template parameters as they were; the
    /// mesher's failures raise ExceptionBase with the insertion codes (165 to 186), a surface
    /// mesh that cannot be written or a volume mesh that does not come back BadFilename with the
    /// file's name. `status` may be null.
    virtual bool InsertAndMeshFlaw(const FlawGeometry& flaw, class KELCoreStatusHandler* status) = 0;
    /// Inserts the flaw of a flaw file (one FLAWSURF block) placed by `orient`, with `params` in
    /// place of the file's templates; a model that already holds a flaw is first replaced by a
    /// fresh copy of the uncracked one. With `symmetry`, the file's flaw must be a symmetry flaw
    /// (else 187) and gets the symmetry surface. Refusals: 165 without the uncracked model,
    /// BadFilename or FileReadError with the path; a failed meshing raises 165 and leaves the
    /// model, flaw and templates of before. Sets the default growth step size.
    virtual void InsertFileFlaw(const KTools::String& path, const FlawOrient& orient, const TemplateParams& params,
                                bool symmetry, const KTools::String& symmetrySurface, int symmetrySurfaceType,
                                class KELCoreStatusHandler* status) = 0;
    /// Merges the flaw of a flaw file, placed and refined by the options' level, with `params`
    /// as its templates, into the core's flaw and inserts the whole into a fresh copy of the
    /// uncracked model; the new fronts' radii are appended to the core's templates. Refusals:
    /// 165 for a model changed since it was saved, without the uncracked model or without a
    /// flaw; BadFilename, FileReadError, 187 and 188 as for the other file flaws. A failed
    /// meshing raises 165 and leaves the model, flaw and templates of before.
    virtual void InsertMergedFlaw(const KTools::String& path, const FlawOrient& orient,
                                  const FlawInsertOptions& options, const TemplateParams& params,
                                  class KELCoreStatusHandler* status) = 0;
    /// Inserts the flaws of several files, combined by CombineFlawFiles, as they were written;
    /// a model that already holds a flaw is first replaced by a fresh copy of the uncracked one,
    /// which a failure puts back. A flaw other than a void needs templates with a positive first
    /// radius (188). Sets the default step size.
    virtual void InsertMultFileFlaw(const KTools::List<KTools::String>& paths, class KELCoreStatusHandler* status) = 0;
    /// Inserts caller-built flaws (the caller keeps them) into the current model as it stands:
    /// flaw i placed by orients[i], refined levels[i] - 1 times and merged into the first, with
    /// the first flaw's templates and the radii of the others appended. The first flaw's
    /// template is checked as by InsertParamFlaw (188); lists of other lengths than the flaws'
    /// and no flaw at all raise 165, as does a failed meshing, which changes nothing.
    virtual void InsertMultParamFlaw(const KTools::List<FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients,
                                     const KTools::List<int>& levels, class KELCoreStatusHandler* status) = 0;
    /// Inserts a caller-built catalogue flaw into the current model as it stands, placed by
    /// `orient` and refined `refinementLevel` - 1 times (new vertices snapping onto the
    /// placement point). An anchor node whose surface position misses the placement by more than
    /// 1e-8 is dropped from `flaw` with two warnings. Refusals (nothing recorded): 165 without the
    /// uncracked model, 188 for a crack or notch template without a positive first radius or a
    /// crack without templates. A failed meshing raises 165 after recording and changes nothing.
    virtual void InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel,
                                 class KELCoreStatusHandler* status) = 0;
    /// Inserts a planar crack inside a boundary polygon into the current model as it stands:
    /// the points and front flags given, or, when no point is given, those of `pointsFile` (x y
    /// z flag a line; a line of more values is a point off the front), smoothed `numSmooth`
    /// times, with the options' symmetry, bi-material and anchor node. 165 without the uncracked
    /// model and 188 for templates without a positive first radius, before the record;
    /// BadFilename or FileReadError (a line of fewer than four values) for the file after it.
    virtual void InsertUserBdryFlaw(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& frontFlags,
                                    const KTools::String& pointsFile, int numSmooth, const FlawOrient& orient,
                                    const FlawInsertOptions& options, const TemplateParams& params,
                                    class KELCoreStatusHandler* status) = 0;
    /// Inserts the surface of a mesh file into the current model as it stands: for `kind` 0 a
    /// crack (fronts along the named node groups, or through the given points, or along the
    /// mesh's boundary; the options' symmetry, bi-material and anchor node), for any other kind
    /// a void of the mesh's exterior; the mesh scaled by `scaling`, a crack's facets turned
    /// over when `reverse`. 165 without the uncracked model and 188 for crack templates without
    /// a positive first radius, before the record; after it BadFilename for a mesh file that is
    /// no regular file, FileReadError when nothing can be read from it (the log names the line).
    virtual void InsertUserMeshFlaw(int kind, const KTools::String& meshFile,
                                    const KTools::List<KTools::String>& frontGroups,
                                    const KTools::List<KTools::Vec3D>& frontPoints, double scaling, bool reverse,
                                    const FlawOrient& orient, const FlawInsertOptions& options,
                                    const TemplateParams& params, class KELCoreStatusHandler* status) = 0;
    virtual void SetFlawGeometry(const FlawGeometry& flaw) = 0;
    /// The meshing parameters flaw insertion and growth remeshing use.
    virtual const Msh3D::MeshParams& MeshingParameters() const = 0;
    /// Replaces the meshing parameters by `params`; recorded with only the fields that differ
    /// from the defaults the settings give, and not at all when none differs.
    virtual void SetMeshingParameters(const Msh3D::MeshParams& params) = 0;
    /// The meshing parameters become their defaults with the settings' meshing sections over
    /// them, as the model reset leaves them.
    virtual void ReloadMeshingParameters() = 0;
    /// The template parameters the core keeps, or default ones.
    virtual const TemplateParams& GetTemplateParams() const = 0;
    /// The stored template parameters become a copy of `params`; not recorded.
    virtual void SetTemplateDefaults(const TemplateParams& params) = 0;
    /// Keeps default template parameters when the core has none; a kept record stays as it is.
    virtual void KeepDefaultTemplates() = 0;
    virtual const TemplateParams* StoredTemplates() const = 0;
    /// One front data per node set of `model` named "front_temp_nodes_" and a front id, in
    /// ascending id order: the layout from the set's values, the nodes from it and the front
    /// nodes from "front_nodes_" and the same id. A template without its front set, without
    /// nodes or without a layout value (linear, num_layers, num_rings, num_circ, closed,
    /// stride) is skipped; strides not given are those of a structured template. `fronts` is
    /// emptied first.
    virtual void GetTemplateFrontData(const KTools::FemModel& model,
                                      KTools::List<TemplateNodes::FrontData>& fronts) = 0;
    virtual const EdgeExtractParams& EdgeParams() const = 0;
    /// Replaces the edge-extraction parameters by the seven values and, with a current model,
    /// rebuilds its surface reconstruction with them; without a model they are only stored.
    virtual void SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets,
                                   const KTools::List<KTools::Vec3D>& retainLines,
                                   const KTools::List<bool>& infiniteExtent,
                                   const KTools::List<double>& tolerances) = 0;

protected:
    InsertFront() = default;
    ~InsertFront() = default;
    InsertFront(const InsertFront&) = delete;
    InsertFront& operator=(const InsertFront&) = delete;
};

/// The flaw insertion operations of `core`, which is one.
InsertFront& InsertFrontOf(KELCore& core);
const InsertFront& InsertFrontOf(const KELCore& core);

}  // namespace KCore
