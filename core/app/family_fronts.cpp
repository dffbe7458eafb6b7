// The operations of the family fronts, each the core object's own: a front is the core object
// seen through one family (KELCore derives from every front), so each operation hands its
// arguments on to the core's operation of the same name and nothing else.
#include "core/app/state/model_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/settings_front.hpp"

#include <utility>

#include "core/app/kel_core.hpp"
#include "core/app/view_wrapper.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/tractions/resid_elem_tract.hpp"

namespace KCore {
namespace {

// The core object a front is (sound: KELCore is the only class deriving from a front).
template <class Front>
KELCore& Core(Front& front)
{
    // The cast is resolved at compile time with no run-time test, so it holds only for a front
    // that is the base part of a live KELCore; a front built on its own would give undefined
    // behaviour. It also corrects the address when that base does not start the object: for a
    // front lying 8 bytes into the core it subtracts 8, which reinterpret_cast would not do. A
    // virtual, ambiguous or inaccessible base would stop this line from compiling.
    return static_cast<KELCore&>(front);
}

// For a const front both templates match: the first deduces Front as const ModelFront, this one as
// ModelFront, and both then take const ModelFront&. Partial ordering picks this one as the more
// specialized. Without it the const methods would select the first template, whose static_cast to
// KELCore& cannot drop const, and would not compile.
template <class Front>
const KELCore& Core(const Front& front)
{
    // Keeping const in the target type limits a const operation to the const members of the core,
    // and selects the const overload where the core has both kinds.
    return static_cast<const KELCore&>(front);
}

}  // namespace

// ----- ModelFront -----

ModelFront& ModelFrontOf(KELCore& core)
{
    // The derived-to-base conversion is implicit but needs the full definition of KELCore, since a
    // forward declaration does not reveal the bases. Nothing is created: the result refers to a
    // part of the same object and is valid only while that core lives.
    return core;
}

// A const core yields only a const front, so operations that are not const, CloseModel for one,
// cannot be called through it without a cast.
const ModelFront& ModelFrontOf(const KELCore& core)
{
    return core;
}

void ModelFront::CloseModel()
{
    // The name has to be declared in KELCore itself, where it hides the front's member. Were it
    // dropped from the core, lookup would carry on into the base classes, find
    // ModelFront::CloseModel again, and the call would recurse without end rather than fail to
    // compile. The other forwarding calls depend on the same rule, so remove or rename a core
    // operation together with its front counterpart.
    Core(*this).CloseModel();
}

// The pointer comes back exactly as the core gives it, with no test for null on the way, so a
// caller has to allow for null before using it. It is a plain pointer to const: the caller gets
// neither ownership nor the right to change the model.
const KTools::FemModel* ModelFront::CurrentModel() const
{
    return Core(*this).CurrentModel();
}

const KTools::FemResults* ModelFront::CurrentResults() const
{
    return Core(*this).CurrentResults();
}

// Not being const, this cannot be called through a const ModelFront, which offers CurrentModel
// instead; that split keeps model edits away from read-only callers. Changes made through the
// returned pointer act on the model directly, with no further call through the front to announce
// them.
KTools::FemModel* ModelFront::ModelForChange()
{
    return Core(*this).ModelForChange();
}

// A reference, not a copy. Writing auto name = front.ModelName() copies the string, while const
// auto& goes on referring to the one the core returned; take the copy if the text must outlast
// later calls that change the core, such as NameModel.
const KTools::String& ModelFront::ModelName() const
{
    return Core(*this).ModelName();
}

const GeomRecon* ModelFront::ModelRecon() const
{
    return Core(*this).ModelRecon();
}

// The state is a fixed-width 32-bit value, the same type that
// GrowthFront::RestoreStateAfterFailedGrowthStep takes as savedState, so a value can travel
// between the two without conversion.
std::int32_t ModelFront::ModelState() const
{
    return Core(*this).ModelState();
}

int ModelFront::ModelType() const
{
    return Core(*this).ModelType();
}

void ModelFront::NameModel(const KTools::String& name)
{
    Core(*this).NameModel(name);
}

// Five of the six arguments are strings, split two and three by the list of extra files.
// Exchanging two of them, say meshFile and respFile, still compiles, so the order here must be
// kept in step with the core's declaration by eye.
void ModelFront::OpenFdbModel(const KTools::String& fileName, const KTools::String& origMeshFile,
                              const KTools::List<KTools::FileName>& extraFiles, const KTools::String& meshFile,
                              const KTools::String& respFile, const KTools::String& globalFile)
{
    Core(*this).OpenFdbModel(fileName, origMeshFile, extraFiles, meshFile, respFile, globalFile);
}

// The holder is passed by reference and not moved, so the core works on the caller's own
// unique_ptr. Whether it is empty afterwards is decided there; the caller must look at it again
// after the call rather than assume it still owns the model.
void ModelFront::OpenMeshMemModel(std::unique_ptr<KTools::FemModel>& holder, const KTools::String& name, int modelType,
                                  const KTools::List<int>& retainedNodes)
{
    Core(*this).OpenMeshMemModel(holder, name, modelType, retainedNodes);
}

// Both models travel as raw pointers, so the signature transfers no ownership, in contrast to the
// holder of OpenMeshMemModel. The last three bools stand side by side and can be exchanged without
// a compile error, while retainOldFronts is set apart from them by the two pointers.
void ModelFront::OpenMeshModel(int modelType, const KTools::String& fileName, const KTools::String& globalName,
                               const KTools::List<KTools::FileName>& extraFiles, const KTools::List<int>& retainedNodes,
                               const KTools::String& retainedNodesFile, bool retainOldFronts, KTools::FemModel* model,
                               KTools::FemModel* globalModel, bool retainAutoCutSurf, bool buildGeometry,
                               bool checkInputMesh)
{
    Core(*this).OpenMeshModel(modelType, fileName, globalName, extraFiles, retainedNodes, retainedNodesFile,
                              retainOldFronts, model, globalModel, retainAutoCutSurf, buildGeometry, checkInputMesh);
}

const GeomRecon* ModelFront::OrigGeomRecon() const
{
    return Core(*this).OrigGeomRecon();
}

const KTools::FemModel* ModelFront::OrigModel() const
{
    return Core(*this).OrigModel();
}

const KTools::FemModel* ModelFront::GlobalFeModel() const
{
    return Core(*this).GlobalFeModel();
}

const KTools::String& ModelFront::OrigModelName() const
{
    return Core(*this).OrigModelName();
}

void ModelFront::ReadResponse(const KTools::String& fileName, bool renumber)
{
    Core(*this).ReadResponse(fileName, renumber);
}

// Unlike ReadResponse, this one reports through a bool, which has to be returned: a non-void
// function that runs off its end has undefined behaviour. As with OpenMeshMemModel, the caller's
// holder itself is handed on, so its content may differ after the call.
bool ModelFront::ReadMemResponse(std::unique_ptr<KTools::FemResults>& holder)
{
    return Core(*this).ReadMemResponse(holder);
}

void ModelFront::RebuildGeomRecon()
{
    Core(*this).RebuildGeomRecon();
}

// This runs on the non-const core and returns nothing, so code that wants the reconstruction calls
// GetGeomRecon separately. A const front offers that getter but not this operation.
void ModelFront::KeepGeomRecon()
{
    Core(*this).KeepGeomRecon();
}

// A reference has no way to say that there is no reconstruction, whereas ModelRecon and
// OrigGeomRecon return pointers, which can be null. Choose between them by whether the caller has
// to handle absence.
const GeomRecon& ModelFront::GetGeomRecon() const
{
    return Core(*this).GetGeomRecon();
}

// The order of the strings differs from OpenFdbModel: the second one is the mesh file here but the
// original mesh file there. Copying an argument list from one call to the other therefore compiles
// and names the wrong files.
void ModelFront::SaveFdbModel(const KTools::String& fileName, const KTools::String& meshFileName,
                              const KTools::String& rsltFileName, const KTools::String& globalFileName,
                              int analysisCode, const KTools::List<AnalysisFlags>& flags)
{
    Core(*this).SaveFdbModel(fileName, meshFileName, rsltFileName, globalFileName, analysisCode, flags);
}

// The file name comes before the model type here, while OpenMeshModel takes the model type first.
void ModelFront::SaveMeshModel(const KTools::String& fileName, int modelType, const KTools::List<AnalysisFlags>& flags)
{
    Core(*this).SaveMeshModel(fileName, modelType, flags);
}

// The argument is a const reference, so a temporary is accepted and lives only until the full
// expression of the call ends. Anything the core needs beyond that point must not depend on this
// reference.
void ModelFront::SetFemModel(const KTools::FemModel& femModel)
{
    Core(*this).SetFemModel(femModel);
}

void ModelFront::SetFemResults(const KTools::FemResults& femResults)
{
    Core(*this).SetFemResults(femResults);
}

void ModelFront::DiscardResults()
{
    Core(*this).DiscardResults();
}

bool ModelFront::HasTemperatures() const
{
    return Core(*this).HasTemperatures();
}

// The meta data is required, being a reference, but StaticMeta returns a pointer. A caller passing
// the result of StaticMeta on to this operation has to test it for null before dereferencing it.
void ModelFront::WriteFdbFile(const KTools::String& fdbName, const AnalysisMeta& meta)
{
    Core(*this).WriteFdbFile(fdbName, meta);
}

void ModelFront::RestoreOriginalModel()
{
    Core(*this).RestoreOriginalModel();
}

const AnalysisMeta* ModelFront::StaticMeta() const
{
    return Core(*this).StaticMeta();
}

// The list is returned by value, so the caller can change or keep it without touching the core,
// and it does not follow later changes. To alter the retained nodes, go through SetRetainedNodes.
KTools::List<int> ModelFront::GetRetainedNodeIds() const
{
    return Core(*this).GetRetainedNodeIds();
}

// Both lists have the same type, so exchanging them compiles; the earlier set goes first and the
// new one second.
void ModelFront::SetRetainedNodes(const KTools::List<int>& previous, const KTools::List<int>& current)
{
    Core(*this).SetRetainedNodes(previous, current);
}

// The tree belongs to the caller, who destroys it by letting the unique_ptr go. This operation is
// not const and takes its boundary from the core alone, so a const front can build only the
// surface tree below, for a reconstruction that the caller supplies.
std::unique_ptr<KTools::SearchTreeSpline> ModelFront::MakeBoundarySearchTree()
{
    return Core(*this).MakeBoundarySearchTree();
}

std::unique_ptr<KTools::SearchTreeSpline> ModelFront::BuildSurfaceSearchTree(const GeomRecon& recon) const
{
    return Core(*this).BuildSurfaceSearchTree(recon);
}

// The box is passed as min and max per axis, x then y then z, not as two corners: a box from (0,
// 0, 0) to (1, 2, 3) is given as 0, 1, 0, 2, 0, 3. Six doubles in a row accept any order, so the
// compiler will not notice a mix-up. The last argument is a pointer to a pointer, through which
// the core can set the caller's FemModel pointer; the type says nothing about who owns that model.
void ModelFront::Submodeler(const KTools::List<SubmodelerFlags>& flags, int modelType,
                            const KTools::String& origFileName, const KTools::String& elemFileName,
                            const KTools::String& submodelFileName, const KTools::String& globalFileName,
                            const KTools::List<KTools::String>& extraFiles,
                            const KTools::List<KTools::String>& elemGroups, double xMin, double xMax, double yMin,
                            double yMax, double zMin, double zMax, class SubmodelCropSource* cropSource,
                            KTools::FemModel** model)
{
    Core(*this).Submodeler(flags, modelType, origFileName, elemFileName, submodelFileName, globalFileName, extraFiles,
                           elemGroups, xMin, xMax, yMin, yMax, zMin, zMax, cropSource, model);
}

void ModelFront::WriteInternal(const KTools::String& request, const KTools::String& fileName)
{
    Core(*this).WriteInternal(request, fileName);
}

void ModelFront::WriteQuillon(const KTools::String& fileName)
{
    Core(*this).WriteQuillon(fileName);
}

// Results come back through points and values, which are non-const references. They are not
// cleared on the way in, so pass fresh lists unless the core's treatment of existing entries is
// known.
void ModelFront::ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points,
                            KTools::List<KTools::List<double>>& values, bool mapToSubmodel)
{
    Core(*this).ReadCIData(fileName, points, values, mapToSubmodel);
}

int ModelFront::CurrentStepNumber() const
{
    return Core(*this).CurrentStepNumber();
}

// A plain int goes on without a range test here, so any limit on step numbers has to be enforced
// by the core.
void ModelFront::SetCurrentStepNumber(int number)
{
    Core(*this).SetCurrentStepNumber(number);
}

// ----- InsertFront -----

InsertFront& InsertFrontOf(KELCore& core)
{
    // This picks out the InsertFront part of the core, and Core() reverses the step inside each
    // operation: starting from a core at some address, InsertFrontOf followed by Core() arrives at
    // that same address.
    return core;
}

const InsertFront& InsertFrontOf(const KELCore& core)
{
    return core;
}

// The second string is an output: it is a non-const reference, so the caller needs a named string
// to receive it and cannot pass a literal.
void InsertFront::CombineFlawFiles(const KTools::List<KTools::String>& fileNames, KTools::String& outName)
{
    Core(*this).CombineFlawFiles(fileNames, outName);
}

const FlawGeometry* InsertFront::CurrentFlaw() const
{
    return Core(*this).CurrentFlaw();
}

// The only insert operation of this front with a return value. The others are void, so their
// callers cannot learn the outcome from a result and must rely on exceptions, the status handler
// or the state of the core.
bool InsertFront::InsertAndMeshFlaw(const FlawGeometry& flaw, class KELCoreStatusHandler* status)
{
    return Core(*this).InsertAndMeshFlaw(flaw, status);
}

// The word class in front of the handler's type lets the signature name it without its definition,
// declaring it in KCore if nothing has done so before. That is enough here because the pointer is
// only passed along and never dereferenced.
void InsertFront::InsertFileFlaw(const KTools::String& path, const FlawOrient& orient, const TemplateParams& params,
                                 bool symmetry, const KTools::String& symmetrySurface, int symmetrySurfaceType,
                                 class KELCoreStatusHandler* status)
{
    Core(*this).InsertFileFlaw(path, orient, params, symmetry, symmetrySurface, symmetrySurfaceType, status);
}

// The insert options stand between the orientation and the template parameters. InsertFileFlaw has
// no such object and instead takes its symmetry settings one by one after the template parameters.
void InsertFront::InsertMergedFlaw(const KTools::String& path, const FlawOrient& orient,
                                   const FlawInsertOptions& options, const TemplateParams& params,
                                   class KELCoreStatusHandler* status)
{
    Core(*this).InsertMergedFlaw(path, orient, options, params, status);
}

void InsertFront::InsertMultFileFlaw(const KTools::List<KTools::String>& paths, class KELCoreStatusHandler* status)
{
    Core(*this).InsertMultFileFlaw(paths, status);
}

// The list is const but its elements are pointers to non-const flaws, so the core may still modify
// the flaws themselves. They are raw pointers and must stay valid at least until the call returns;
// no ownership passes through this signature.
void InsertFront::InsertMultParamFlaw(const KTools::List<FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients,
                                      const KTools::List<int>& levels, class KELCoreStatusHandler* status)
{
    Core(*this).InsertMultParamFlaw(flaws, orients, levels, status);
}

// The flaw is a non-const reference, so the caller's object may be changed by the insertion. Pass
// a copy if the original values are needed later; InsertAndMeshFlaw, by contrast, takes its flaw
// as const.
void InsertFront::InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel,
                                  class KELCoreStatusHandler* status)
{
    Core(*this).InsertParamFlaw(flaw, orient, refinementLevel, status);
}

// Points can be given as a list or named by a file, and both arguments are always handed on. Which
// of them counts when both are filled is settled in the core, not by this signature.
void InsertFront::InsertUserBdryFlaw(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& frontFlags,
                                     const KTools::String& pointsFile, int numSmooth, const FlawOrient& orient,
                                     const FlawInsertOptions& options, const TemplateParams& params,
                                     class KELCoreStatusHandler* status)
{
    Core(*this).InsertUserBdryFlaw(points, frontFlags, pointsFile, numSmooth, orient, options, params, status);
}

// The scaling and reverse arguments are a double and a bool, which convert into each other
// silently: exchanging 2.5 and false would arrive as a scaling of 0 with reverse set to true.
void InsertFront::InsertUserMeshFlaw(int kind, const KTools::String& meshFile,
                                     const KTools::List<KTools::String>& frontGroups,
                                     const KTools::List<KTools::Vec3D>& frontPoints, double scaling, bool reverse,
                                     const FlawOrient& orient, const FlawInsertOptions& options,
                                     const TemplateParams& params, class KELCoreStatusHandler* status)
{
    Core(*this).InsertUserMeshFlaw(kind, meshFile, frontGroups, frontPoints, scaling, reverse, orient, options, params,
                                   status);
}

// The front passes to the caller through the unique_ptr. FlawFront has to be a complete type where
// such a pointer may be destroyed, so a forward declaration of it would not do in this translation
// unit.
std::unique_ptr<FlawFront> InsertFront::MakeFlawFront()
{
    return Core(*this).MakeFlawFront();
}

void InsertFront::SetFlawGeometry(const FlawGeometry& flaw)
{
    Core(*this).SetFlawGeometry(flaw);
}

const Msh3D::MeshParams& InsertFront::MeshingParameters() const
{
    return Core(*this).MeshingParameters();
}

// MeshingParameters hands out a const reference, so a change is made by copying that object,
// editing the copy and passing it here.
void InsertFront::SetMeshingParameters(const Msh3D::MeshParams& params)
{
    Core(*this).SetMeshingParameters(params);
}

void InsertFront::ReloadMeshingParameters()
{
    Core(*this).ReloadMeshingParameters();
}

void InsertFront::SetTemplateDefaults(const TemplateParams& params)
{
    Core(*this).SetTemplateDefaults(params);
}

// This returns a reference and StoredTemplates a pointer, so only the latter can express that
// nothing is stored. Code that must tell the two situations apart has to use the pointer.
const TemplateParams& InsertFront::GetTemplateParams() const
{
    return Core(*this).GetTemplateParams();
}

void InsertFront::KeepDefaultTemplates()
{
    Core(*this).KeepDefaultTemplates();
}

const TemplateParams* InsertFront::StoredTemplates() const
{
    return Core(*this).StoredTemplates();
}

// Despite the Get in its name this is not const and returns nothing: the front data arrives in the
// list given by the caller. A const InsertFront therefore cannot be used for it.
void InsertFront::GetTemplateFrontData(const KTools::FemModel& model, KTools::List<TemplateNodes::FrontData>& fronts)
{
    Core(*this).GetTemplateFrontData(model, fronts);
}

// The caller owns the returned iterator and receives it through the base type named here.
// Destroying it needs that type complete, as with MakeFlawFront.
std::unique_ptr<FractureParams::FrontLayerIterator>
InsertFront::MakeTemplateLayerWalk(const TemplateParams& params, const TemplateNodes::FrontData& front, int options)
{
    return Core(*this).MakeTemplateLayerWalk(params, front, options);
}

const EdgeExtractParams& InsertFront::EdgeParams() const
{
    return Core(*this).EdgeParams();
}

// The first four arguments are a double, a bool, a double and an int, all of which convert into
// each other. Exchanging the planar angle 12.5 with a facet count of 4 would compile and arrive as
// an angle of 4.0 and 12 facets, the fraction being cut off. The three lists after them differ in
// element type, which guards their order.
void InsertFront::SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets,
                                    const KTools::List<KTools::Vec3D>& retainLines,
                                    const KTools::List<bool>& infiniteExtent, const KTools::List<double>& tolerances)
{
    Core(*this).SetEdgeParameters(kinkAngle, planarSeed, planarAngle, planarFacets, retainLines, infiniteExtent,
                                  tolerances);
}

// A setter with a result: the int from the core is passed back, so callers should not treat this
// as a void operation.
int InsertFront::SetTrimRegions(const KTools::List<int>& regions)
{
    return Core(*this).SetTrimRegions(regions);
}

void InsertFront::WriteCrackGeometry(const KTools::String& fileName)
{
    Core(*this).WriteCrackGeometry(fileName);
}

void InsertFront::WriteStdTempData(const KTools::String& fileName)
{
    Core(*this).WriteStdTempData(fileName);
}

// ----- AnalysisFront -----

AnalysisFront& AnalysisFrontOf(KELCore& core)
{
    return core;
}

const AnalysisFront& AnalysisFrontOf(const KELCore& core)
{
    return core;
}

// Force direction, variation direction and origin are three vectors of one type in a row, so only
// their position tells them apart.
void AnalysisFront::CrackTract1DPoly(int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir,
                                     const KTools::Vec3D& origin, const KTools::List<double>& coefficients,
                                     int loadCase, const CftTemperature& temperature, const KTools::String& amplitude)
{
    Core(*this).CrackTract1DPoly(index, forceDir, variationDir, origin, coefficients, loadCase, temperature, amplitude);
}

void AnalysisFront::CrackTract1DRad(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc& dist,
                                    int loadCase, const CftTemperature& temperature, const KTools::String& amplitude)
{
    Core(*this).CrackTract1DRad(index, axis, offset, dist, loadCase, temperature, amplitude);
}

// The distribution is an InterpTable here and an InterpFunc in the one-dimensional version, and
// there is no offset argument. Index and axis are neighbouring ints in both, so index 2 with axis
// 1 turns into index 1 with axis 2 if they are exchanged.
void AnalysisFront::CrackTract2DRad(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                                    const CftTemperature& temperature, const KTools::String& amplitude)
{
    Core(*this).CrackTract2DRad(index, axis, dist, loadCase, temperature, amplitude);
}

void AnalysisFront::CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature,
                                    const KTools::String& amplitude)
{
    Core(*this).CrackTractConst(index, pressure, loadCase, temperature, amplitude);
}

void AnalysisFront::CrackTractDelete(int index)
{
    Core(*this).CrackTractDelete(index);
}

// The modal flag is followed by one more int, and the two convert silently. Passing 3 and false in
// place of false and 3 would set modal to true and secondSubStep to 0. The external step and
// substep are separate arguments from loadCase, which comes after the stress scale.
void AnalysisFront::CrackTractExternalDist(int index, int modelType, const KTools::String& meshFile,
                                           const KTools::String& stressFile, int externalStep, int externalSubStep,
                                           double stressScale, int loadCase, const CftTemperature& temperature,
                                           const KTools::String& amplitude, bool modal, int secondSubStep)
{
    Core(*this).CrackTractExternalDist(index, modelType, meshFile, stressFile, externalStep, externalSubStep,
                                       stressScale, loadCase, temperature, amplitude, modal, secondSubStep);
}

// The face file and the amplitude are both strings, kept apart by the temperature argument; the
// file comes first.
void AnalysisFront::CrackTractSurface(int index, const KTools::InterpFunc& dist, int loadCase,
                                      const KTools::String& faceFile, const CftTemperature& temperature,
                                      const KTools::String& amplitude)
{
    Core(*this).CrackTractSurface(index, dist, loadCase, faceFile, temperature, amplitude);
}

const CrackTractionList* AnalysisFront::CrackTractions() const
{
    return Core(*this).CrackTractions();
}

// A double and a bool accept each other's values: ComputeCOD(true, 0.5) compiles and means a
// distance of 1.0 with atNodes set, since every nonzero number converts to true.
void AnalysisFront::ComputeCOD(double distance, bool atNodes)
{
    Core(*this).ComputeCOD(distance, atNodes);
}

void AnalysisFront::ComputeElectrostaticERR()
{
    Core(*this).ComputeElectrostaticERR();
}

// The tractions are returned by value, so the caller owns the list. Mesh and results are taken
// from the arguments, which lets them belong to a model other than the core's current one.
KTools::List<ResidElemTract> AnalysisFront::ComputeExternalFaceTractions(const ExternalCrackTraction& traction,
                                                                         const KTools::FemModel& mesh,
                                                                         const KTools::FemResults& results, int substep)
{
    return Core(*this).ComputeExternalFaceTractions(traction, mesh, results, substep);
}

void AnalysisFront::ComputeJRings(const SifCompParams& params, bool raiseErrors)
{
    Core(*this).ComputeJRings(params, raiseErrors);
}

// There is no try block between the caller and the core, so an exception thrown during the
// computation reaches the caller unchanged. The raiseErrors flag only travels along; its effect is
// decided in the core, as in ComputeJRings.
void AnalysisFront::ComputeSif(const SifCompParams& params, bool raiseErrors)
{
    Core(*this).ComputeSif(params, raiseErrors);
}

// The options are a pointer here and so may be null as far as the type goes, whereas
// GrowthFront::AutoGrowth and AutoGrowthLoop demand a reference to an existing object.
void AnalysisFront::RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options)
{
    Core(*this).RunAnalysis(modelType, fileName, options);
}

// Model and parameters are non-const references while the results are const, so the core may alter
// the caller's mesh and parameters but not its results. Keep copies if the inputs are needed
// unchanged afterwards.
void AnalysisFront::RunSifComputation(KTools::FemModel& feModel, const KTools::FemResults& feResults,
                                      SifCompParams& sif, bool jOnly)
{
    Core(*this).RunSifComputation(feModel, feResults, sif, jOnly);
}

// The parameters are returned by value, so editing them has no effect until they go back through
// SetSifCompParams. The const on the return type prevents moving from the result, so assigning it
// to an existing object copies. StoredSifParams instead gives a pointer, which can be null and is
// no independent copy.
const SifCompParams AnalysisFront::GetSifCompParams() const
{
    return Core(*this).GetSifCompParams();
}

void AnalysisFront::SetSifCompParams(const SifCompParams& params)
{
    Core(*this).SetSifCompParams(params);
}

const SifCompParams* AnalysisFront::StoredSifParams() const
{
    return Core(*this).StoredSifParams();
}

bool AnalysisFront::HasElasticPlasticJData() const
{
    return Core(*this).HasElasticPlasticJData();
}

bool AnalysisFront::HasCrackFaceContact() const
{
    return Core(*this).HasCrackFaceContact();
}

bool AnalysisFront::HasCrackFaceTraction() const
{
    return Core(*this).HasCrackFaceTraction();
}

// The solver-specific getters return pointers to const, leaving room for a solver without stored
// settings. Test the result before use, and change settings through the matching setter, since the
// pointer allows no edits.
const AbaqusContactOpts* AnalysisFront::AbaqusContactParams() const
{
    return Core(*this).AbaqusContactParams();
}

const AbaqusOutOptions* AnalysisFront::AbaqusOptions() const
{
    return Core(*this).AbaqusOptions();
}

const AnsysContactOpts* AnalysisFront::AnsysContactParams() const
{
    return Core(*this).AnsysContactParams();
}

const AnsysInitialStrainFiles* AnalysisFront::AnsysInitialStrain() const
{
    return Core(*this).AnsysInitialStrain();
}

const AnsysOutOptions* AnalysisFront::AnsysOptions() const
{
    return Core(*this).AnsysOptions();
}

const NastranContactOpts* AnalysisFront::NastranContactParams() const
{
    return Core(*this).NastranContactParams();
}

const NastranOutOptions* AnalysisFront::NastranOptions() const
{
    return Core(*this).NastranOptions();
}

const OxboltOutOptions* AnalysisFront::OxboltOptions() const
{
    return Core(*this).OxboltOptions();
}

const SierraOutOptions* AnalysisFront::SierraOptions() const
{
    return Core(*this).SierraOptions();
}

void AnalysisFront::SetAbaqusCrackContact(const AbaqusContactOpts& contact)
{
    Core(*this).SetAbaqusCrackContact(contact);
}

// Contact settings and output options are separate types with separate setters, so replacing one
// kind does not pass the other along. A caller that changes both makes both calls.
void AnalysisFront::SetAbaqusOptions(const AbaqusOutOptions& options)
{
    Core(*this).SetAbaqusOptions(options);
}

void AnalysisFront::SetAnsysCrackContact(const AnsysContactOpts& contact)
{
    Core(*this).SetAnsysCrackContact(contact);
}

void AnalysisFront::SetAnsysInitialStrain(const AnsysInitialStrainFiles& strain)
{
    Core(*this).SetAnsysInitialStrain(strain);
}

void AnalysisFront::SetAnsysOptions(const AnsysOutOptions& options)
{
    Core(*this).SetAnsysOptions(options);
}

void AnalysisFront::SetNastranCrackContact(const NastranContactOpts& contact)
{
    Core(*this).SetNastranCrackContact(contact);
}

void AnalysisFront::SetNastranOptions(const NastranOutOptions& options)
{
    Core(*this).SetNastranOptions(options);
}

void AnalysisFront::SetOxboltOptions(const OxboltOutOptions& options)
{
    Core(*this).SetOxboltOptions(options);
}

void AnalysisFront::SetSierraOptions(const SierraOutOptions& options)
{
    Core(*this).SetSierraOptions(options);
}

const LoadStepMap& AnalysisFront::GetLoadStepMap() const
{
    return Core(*this).GetLoadStepMap();
}

void AnalysisFront::KeepLoadStepMap()
{
    Core(*this).KeepLoadStepMap();
}

// Rebuilding returns the map as a const reference, which spares a second call to GetLoadStepMap.
// RebuildGrowthLoadStepMap is void, so it offers no such shortcut.
const LoadStepMap& AnalysisFront::RebuildLoadStepMap()
{
    return Core(*this).RebuildLoadStepMap();
}

void AnalysisFront::RebuildGrowthLoadStepMap()
{
    Core(*this).RebuildGrowthLoadStepMap();
}

// Five ints in a row are told apart by position only: crack step, front, load step, substep, then
// flags. The model's units come before the display units, and as both have the same type,
// exchanging them compiles too.
std::unique_ptr<FileOutputTable> AnalysisFront::GetCODTable(int crackStep, int front, int loadStep, int substep,
                                                            int flags, Units femUnits, Units displayUnits)
{
    return Core(*this).GetCODTable(crackStep, front, loadStep, substep, flags, femUnits, displayUnits);
}

std::unique_ptr<FileOutputTable> AnalysisFront::GetElectrostaticERRTable(int crackStep, int front, int loadStep,
                                                                         int substep, int flags, Units femUnits,
                                                                         Units displayUnits)
{
    return Core(*this).GetElectrostaticERRTable(crackStep, front, loadStep, substep, flags, femUnits, displayUnits);
}

// The writing counterpart takes no step, front or unit arguments; beyond the file name,
// ResultFileOptions is the only thing a caller can pass to shape the output.
void AnalysisFront::WriteCOD(const KTools::String& fileName, const ResultFileOptions& options)
{
    Core(*this).WriteCOD(fileName, options);
}

void AnalysisFront::WriteElectrostaticERR(const KTools::String& fileName, const ResultFileOptions& options)
{
    Core(*this).WriteElectrostaticERR(fileName, options);
}

std::unique_ptr<FileOutputTable> AnalysisFront::GetSifTable(int crackStep, int front, int loadStep, int substep,
                                                            int flags, Units femUnits, Units displayUnits)
{
    return Core(*this).GetSifTable(crackStep, front, loadStep, substep, flags, femUnits, displayUnits);
}

void AnalysisFront::WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif)
{
    Core(*this).WriteSif(fileName, options, sif);
}

// The path comes before the flags here. In GetResolvedSifPathTable the flags come first and the
// path parameters follow, so the argument lists of the two cannot be interchanged.
std::unique_ptr<FileOutputTable> AnalysisFront::GetSifPathTable(int loadStep, int substep, const SifPathParams& path,
                                                                int flags, Units femUnits, Units displayUnits)
{
    return Core(*this).GetSifPathTable(loadStep, substep, path, flags, femUnits, displayUnits);
}

void AnalysisFront::WriteSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                                 const SifPathParams& path)
{
    Core(*this).WriteSifPath(fileName, options, path);
}

// The material leads the list, ahead of load step and substep. The path versions have no crack
// step or front argument, so a list of leading ints taken from GetResolvedMaxDirTable does not
// carry over.
std::unique_ptr<FileOutputTable> AnalysisFront::GetResolvedMaxDirPathTable(int material, int loadStep, int substep,
                                                                           unsigned flags, const SifPathParams& params,
                                                                           Units femUnits, Units displayUnits)
{
    return Core(*this).GetResolvedMaxDirPathTable(material, loadStep, substep, flags, params, femUnits, displayUnits);
}

std::unique_ptr<FileOutputTable> AnalysisFront::GetResolvedMaxDirTable(int crackStep, int front, int loadStep,
                                                                       int substep, unsigned flags, Units femUnits,
                                                                       Units displayUnits)
{
    return Core(*this).GetResolvedMaxDirTable(crackStep, front, loadStep, substep, flags, femUnits, displayUnits);
}

std::unique_ptr<FileOutputTable> AnalysisFront::GetResolvedSifPathTable(int loadStep, int substep, unsigned flags,
                                                                        const SifPathParams& params, Units femUnits,
                                                                        Units displayUnits)
{
    return Core(*this).GetResolvedSifPathTable(loadStep, substep, flags, params, femUnits, displayUnits);
}

// Flags are unsigned in the resolved tables but a signed int in GetSifTable. A negative value
// passed here wraps: with 32-bit integers, -1 arrives as 4294967295, which has every bit set.
std::unique_ptr<FileOutputTable> AnalysisFront::GetResolvedSifTable(int crackStep, int front, int loadStep, int substep,
                                                                    unsigned flags, Units femUnits, Units displayUnits)
{
    return Core(*this).GetResolvedSifTable(crackStep, front, loadStep, substep, flags, femUnits, displayUnits);
}

void AnalysisFront::WriteResolvedMaxDir(const KTools::String& fileName, const ResultFileOptions& options,
                                        const SifCompParams& sif)
{
    Core(*this).WriteResolvedMaxDir(fileName, options, sif);
}

void AnalysisFront::WriteResolvedMaxDirPath(const KTools::String& fileName, const ResultFileOptions& options,
                                            const SifPathParams& path)
{
    Core(*this).WriteResolvedMaxDirPath(fileName, options, path);
}

void AnalysisFront::WriteResolvedSif(const KTools::String& fileName, const ResultFileOptions& options,
                                     const SifCompParams& sif)
{
    Core(*this).WriteResolvedSif(fileName, options, sif);
}

void AnalysisFront::WriteResolvedSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                                         const SifPathParams& path)
{
    Core(*this).WriteResolvedSifPath(fileName, options, path);
}

// The bool byRing stands among ints that convert to it silently: a ring number 3 placed one
// position too early would be read as true. Ring and point are both handed on whatever byRing
// says, and it is for the core to decide which one matters.
std::unique_ptr<FileOutputTable> AnalysisFront::GetJIntTable(int crackStep, int front, int loadStep, int substep,
                                                             bool byRing, int ring, int point, int flags,
                                                             Units femUnits, Units displayUnits)
{
    return Core(*this).GetJIntTable(crackStep, front, loadStep, substep, byRing, ring, point, flags, femUnits,
                                    displayUnits);
}

void AnalysisFront::WriteJInt(const KTools::String& fileName, const ResultFileOptions& options)
{
    Core(*this).WriteJInt(fileName, options);
}

void AnalysisFront::WriteKDerivData(const KTools::String& fileName)
{
    Core(*this).WriteKDerivData(fileName);
}

void AnalysisFront::WriteSifHistory(const KTools::String& fileName, int frontId,
                                    const KTools::List<WriteSifHistFlags>& flags, const KTools::String& geometryName)
{
    Core(*this).WriteSifHistory(fileName, frontId, flags, geometryName);
}

// A pointer to any non-const object converts to void* without a cast, so the compiler cannot
// verify what is passed as interactive. Caller and core have to agree on the exact type, because
// converting it back to a different one is not checked either.
void AnalysisFront::SifHistory(const KTools::List<SifHistFlags>& flags, const SifHistParams& params,
                               const KTools::String& growthDataFile, const KTools::List<KTools::String>& sifFiles,
                               void* interactive)
{
    Core(*this).SifHistory(flags, params, growthDataFile, sifFiles, interactive);
}

// ----- GrowthFront -----

GrowthFront& GrowthFrontOf(KELCore& core)
{
    return core;
}

const GrowthFront& GrowthFrontOf(const KELCore& core)
{
    return core;
}

// Model type and current step are neighbouring ints. All settings objects are const references, so
// the caller's plan, templates and options are not changed through this signature, unlike the
// options of AutoGrowthLoop.
void GrowthFront::AutoGrowth(int modelType, int currentStep, const KTools::String& fileName, const SifCompParams& sif,
                             const GrowthPlan& plan, const TemplateParams& templates,
                             const KTools::List<FitFrontParams::FitData>& fits, const AnalysisOptions& options,
                             class KELCoreStatusHandler* status, class KELCoreGrowthStatus* growthStatus, bool checkFit)
{
    Core(*this).AutoGrowth(modelType, currentStep, fileName, sif, plan, templates, fits, options, status, growthStatus,
                           checkFit);
}

// The options are a non-const reference, so the core may modify the caller's object during the
// loop. The start step and the number of steps are both ints: 3 and 10 exchanged would mean
// starting at 10 for 3 steps. The int result is handed back as it is.
int GrowthFront::AutoGrowthLoop(const KTools::String& fileName, const KTools::String& modelFileName,
                                class CodeWrapper& wrapper, AnalysisOptions& options, int startStep, int stepCount,
                                class KELCoreStatusHandler* insertStatus, class KELCoreGrowthStatus* growthStatus,
                                bool checkFit)
{
    return Core(*this).AutoGrowthLoop(fileName, modelFileName, wrapper, options, startStep, stepCount, insertStatus,
                                      growthStatus, checkFit);
}

// Bools surround a double here, and a shifted argument converts rather than failing: a lambda of
// 0.5 landing on a bool becomes true, and true landing on the lambda becomes 1.0.
void GrowthFront::CheckGrowthStatus(const KTools::String& fileName, int step, bool print, bool sxTransition,
                                    double transitionLambda, bool debugPairsPlot)
{
    Core(*this).CheckGrowthStatus(fileName, step, print, sxTransition, transitionLambda, debugPairsPlot);
}

void GrowthFront::ClearGrowthRunMark()
{
    Core(*this).ClearGrowthRunMark();
}

void GrowthFront::ClearGrowthStepMeshed()
{
    Core(*this).ClearGrowthStepMeshed();
}

void GrowthFront::ClearLastStepResults()
{
    Core(*this).ClearLastStepResults();
}

void GrowthFront::ClearStepFrontPoints(int crackStep)
{
    Core(*this).ClearStepFrontPoints(crackStep);
}

void GrowthFront::ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth,
                                      const GrowthVariables& variables, bool raiseErrors)
{
    Core(*this).ComputeGrowthParams(sif, growth, variables, raiseErrors);
}

const CrackGrowth* GrowthFront::CrackHistory() const
{
    return Core(*this).CrackHistory();
}

void GrowthFront::DebugDumpGrowthData(const KTools::String& fileName, int crackStep, int front, int point)
{
    Core(*this).DebugDumpGrowthData(fileName, crackStep, front, point);
}

const KTools::List<KTools::String>& GrowthFront::FailedComputations() const
{
    return Core(*this).FailedComputations();
}

const IntegrationResults& GrowthFront::LastIntegration() const
{
    return Core(*this).LastIntegration();
}

int GrowthFront::GrowthStatus() const
{
    return Core(*this).GrowthStatus();
}

// The integration data comes back as the caller's own list, so it can be kept or edited freely.
// The operation is still not const, so a read-only front cannot request it.
KTools::List<IntegrationData> GrowthFront::IntegrateHistoryCopy()
{
    return Core(*this).IntegrateHistoryCopy();
}

const CrackGrowth& GrowthFront::GetCrackGrowth() const
{
    return Core(*this).GetCrackGrowth();
}

void GrowthFront::KeepCrackGrowth()
{
    Core(*this).KeepCrackGrowth();
}

// The returned reference is mutable, and edits through it reach the history without another call.
// Read-only code should use GetCrackGrowth, which also works on a const front, or CrackHistory
// where a missing history must be recognisable as null.
CrackGrowth& GrowthFront::CrackGrowthForChange()
{
    return Core(*this).CrackGrowthForChange();
}

const KTools::List<FitFrontParams::FitData>& GrowthFront::GetFitDataList() const
{
    return Core(*this).GetFitDataList();
}

// Nothing is returned, and the list of bools is the only output channel in the signature. Any node
// lists themselves have to be obtained from the core in some other way.
void GrowthFront::GetFrontNodeLists(KTools::List<bool>& closed)
{
    Core(*this).GetFrontNodeLists(closed);
}

const GrowthParams& GrowthFront::GetGrowthParams() const
{
    return Core(*this).GetGrowthParams();
}

void GrowthFront::KeepGrowthParams()
{
    Core(*this).KeepGrowthParams();
}

const GrowthVariables& GrowthFront::GetGrowthVariables() const
{
    return Core(*this).GetGrowthVariables();
}

void GrowthFront::GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                            const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                            class KELCoreStatusHandler* status, bool checkFit)
{
    Core(*this).GrowCrack(sif, variables, templates, fits, fileName, status, checkFit);
}

// The dictionary of files, keyed by int, takes the place of the GrowthVariables that GrowCrack
// expects, and it comes first. Neither this operation nor GrowMergeCrack has the checkFit argument
// that ends GrowCrack's list.
void GrowthFront::GrowCrackFromFile(const KTools::Dict<int, KTools::String>& frontFiles, const SifCompParams& sif,
                                    const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                                    const KTools::String& saveFile, class KELCoreStatusHandler* status)
{
    Core(*this).GrowCrackFromFile(frontFiles, sif, templates, fits, saveFile, status);
}

void GrowthFront::GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables,
                                 const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                                 const KTools::String& fileName, class KELCoreStatusHandler* status)
{
    Core(*this).GrowMergeCrack(sif, variables, templates, fits, fileName, status);
}

void GrowthFront::IntegrateStep(int step)
{
    Core(*this).IntegrateStep(step);
}

void GrowthFront::KeepFailedComputation(const KTools::String& message)
{
    Core(*this).KeepFailedComputation(message);
}

void GrowthFront::MarkGrowthRunFailed()
{
    Core(*this).MarkGrowthRunFailed();
}

// The command is a C string while the detail and reason are KTools strings. The pointer is passed
// on untested and must refer to null-terminated text for as long as the call runs.
void GrowthFront::NoteFailedComputation(const char* command, int code, const KTools::String& detail,
                                        const KTools::String& reason)
{
    Core(*this).NoteFailedComputation(command, code, detail, reason);
}

void GrowthFront::ReadFullGrowthHist(const KTools::String& fileName)
{
    Core(*this).ReadFullGrowthHist(fileName);
}

void GrowthFront::ReadGrowthParams(const KTools::String& fileName)
{
    Core(*this).ReadGrowthParams(fileName);
}

// The state to return to is supplied by the caller, so it has to be read before the growth step
// begins; after a failure it may no longer be the value wanted.
void GrowthFront::RestoreStateAfterFailedGrowthStep(bool withResults, std::int32_t savedState)
{
    Core(*this).RestoreStateAfterFailedGrowthStep(withResults, savedState);
}

void GrowthFront::SaveGrowthParams(const KTools::String& fileName)
{
    Core(*this).SaveGrowthParams(fileName);
}

// Parameters and file are pointers and may be null by type, but the variables are a reference and
// must exist. StoredGrowthParams likewise returns a pointer, so its result can be passed here
// directly without dereferencing it.
void GrowthFront::SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables,
                                  const KTools::String* file)
{
    Core(*this).SetGrowthParams(params, variables, file);
}

void GrowthFront::SetLoadSchedule(const KTools::String& file)
{
    Core(*this).SetLoadSchedule(file);
}

const GrowthParams* GrowthFront::StoredGrowthParams() const
{
    return Core(*this).StoredGrowthParams();
}

const GrowthVariables* GrowthFront::StoredGrowthVariables() const
{
    return Core(*this).StoredGrowthVariables();
}

const HistorySummary& GrowthFront::StoredHistorySummary() const
{
    return Core(*this).StoredHistorySummary();
}

// Growth parameters and history are pointers here, so a caller can pass null, and what null means
// is decided in the core. The table version below takes them as references and offers no such
// choice.
void GrowthFront::WriteGrowthData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                                  const GrowthParams* growth, const CrackGrowth* history)
{
    Core(*this).WriteGrowthData(fileName, event, options, growth, history);
}

void GrowthFront::WriteGrowthParams(const KTools::String& fileName, int step, int front,
                                    const KTools::List<WriteSifFlags>& flags)
{
    Core(*this).WriteGrowthParams(fileName, step, front, flags);
}

void GrowthFront::WriteGrowthPathData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                                      const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history)
{
    Core(*this).WriteGrowthPathData(fileName, event, options, growth, path, history);
}

void GrowthFront::WriteGrowthRateFile(const KTools::String& fileName, int step)
{
    Core(*this).WriteGrowthRateFile(fileName, step);
}

// The flags come directly after the file name, ahead of step, front and point, while
// GetFatigueDataTable takes them after those three. All are integers, so a list copied from one to
// the other compiles with shifted meanings: step 1, front 0, point 2, flags 4 would be read here
// as flags 1, step 0, front 2, point 4.
void GrowthFront::WriteFatigueData(const KTools::String& fileName, unsigned flags, int step, int front, int point,
                                   const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history,
                                   const Units* displayUnits, FileOutputTable* table,
                                   const KTools::String& formatString)
{
    Core(*this).WriteFatigueData(fileName, flags, step, front, point, growth, path, history, displayUnits, table,
                                 formatString);
}

// The table is returned as the caller's own object, whereas WriteFatigueData receives one as a raw
// pointer. To pass this result there, use its get() and keep the unique_ptr alive during the call.
std::unique_ptr<FileOutputTable> GrowthFront::GetFatigueDataTable(int step, int front, int point, unsigned flags,
                                                                  const GrowthParams& growth, const SifPathParams& path,
                                                                  const CrackGrowth& history, Units modelUnits,
                                                                  Units outputUnits)
{
    return Core(*this).GetFatigueDataTable(step, front, point, flags, growth, path, history, modelUnits, outputUnits);
}

// The third int is the event, in the place where GetFatigueDataTable has the point, so the
// compiler cannot tell the two lists of leading integers apart.
std::unique_ptr<FileOutputTable> GrowthFront::GetGrowthDataTable(int step, int front, int event, unsigned flags,
                                                                 const GrowthParams& growth, const CrackGrowth& history,
                                                                 Units modelUnits, Units outputUnits)
{
    return Core(*this).GetGrowthDataTable(step, front, event, flags, growth, history, modelUnits, outputUnits);
}

std::unique_ptr<FileOutputTable> GrowthFront::GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth,
                                                                 const SifPathParams& path, const CrackGrowth& history,
                                                                 Units modelUnits, Units outputUnits)
{
    return Core(*this).GetGrowthPathTable(event, flags, growth, path, history, modelUnits, outputUnits);
}

// ----- SettingsFront -----

SettingsFront& SettingsFrontOf(KELCore& core)
{
    return core;
}

const SettingsFront& SettingsFrontOf(const KELCore& core)
{
    return core;
}

const KTools::String& SettingsFront::BuildDate() const
{
    return Core(*this).BuildDate();
}

const KTools::String& SettingsFront::BuildNumber() const
{
    return Core(*this).BuildNumber();
}

// The number comes first and the date second; both are strings, so an exchange compiles and would
// show up only in BuildNumber and BuildDate.
void SettingsFront::SetBuildInfo(const KTools::String& number, const KTools::String& date)
{
    Core(*this).SetBuildInfo(number, date);
}

const Recorder& SettingsFront::CommandRecorder() const
{
    return Core(*this).CommandRecorder();
}

// C++ cannot overload on the return type alone, so each value type has its own operation and the
// caller must pick the one that fits the setting. Reading through the wrong one is not a compile
// error, because the name is just a string.
bool SettingsFront::ConfigBool(const KTools::String& name) const
{
    return Core(*this).ConfigBool(name);
}

double SettingsFront::ConfigDouble(const KTools::String& name) const
{
    return Core(*this).ConfigDouble(name);
}

int SettingsFront::ConfigInt(const KTools::String& name) const
{
    return Core(*this).ConfigInt(name);
}

const Units& SettingsFront::DisplayUnits() const
{
    return Core(*this).DisplayUnits();
}

const Units& SettingsFront::FemUnits() const
{
    return Core(*this).FemUnits();
}

// Units are set by an int code but read back as a Units object, so a caller that wants to return
// to an earlier setting should remember the code it used.
void SettingsFront::SetDisplayUnits(int code)
{
    Core(*this).SetDisplayUnits(code);
}

void SettingsFront::SetFemUnits(int code)
{
    Core(*this).SetFemUnits(code);
}

void SettingsFront::SetUnits(int code)
{
    Core(*this).SetUnits(code);
}

void SettingsFront::Exit()
{
    Core(*this).Exit();
}

void SettingsFront::WriteErrorStatus(int code, const KTools::List<KTools::String>& messages)
{
    Core(*this).WriteErrorStatus(code, messages);
}

void SettingsFront::WatchErrorStatus(ErrorStatusWatch watch)
{
    // The watch was taken by value, so this function has its own object and can give it up; the
    // move avoids a second copy if the type supports moving. The parameter must not be used after
    // this line.
    Core(*this).WatchErrorStatus(std::move(watch));
}

const KTools::String& SettingsFront::SessionLogName() const
{
    return Core(*this).SessionLogName();
}

void SettingsFront::SetStatusFile(const KTools::String& fileName)
{
    Core(*this).SetStatusFile(fileName);
}

void SettingsFront::StartPythonScript(std::unique_ptr<std::ostream> stream)
{
    // A unique_ptr cannot be copied, and a named parameter counts as an lvalue even though it was
    // taken by value, so the move is needed to let ownership of the stream go on to the core.
    Core(*this).StartPythonScript(std::move(stream));
}

void SettingsFront::StopPythonScript()
{
    Core(*this).StopPythonScript();
}

// The caller gives up the stream at the call and must not keep using a raw pointer to it, since
// its lifetime is then out of the caller's hands. The name is only a const reference and remains
// the caller's.
void SettingsFront::StartSessionRecord(std::unique_ptr<std::ostream> stream, const KTools::String& name)
{
    Core(*this).StartSessionRecord(std::move(stream), name);
}

void SettingsFront::StopSessionRecord()
{
    Core(*this).StopSessionRecord();
}

void SettingsFront::SetUserExtensionsFile(const KTools::String& file, const KTools::List<UserExtFlags>& flags,
                                          bool load)
{
    Core(*this).SetUserExtensionsFile(file, flags, load);
}

// The bool has to be looked at by the caller: assuming the directory changed without it could make
// later relative file names point somewhere else.
bool SettingsFront::SetWorkingDirectory(const KTools::String& directory)
{
    return Core(*this).SetWorkingDirectory(directory);
}

const KTools::String& SettingsFront::WorkingDirectory() const
{
    return Core(*this).WorkingDirectory();
}

// Taking the wrapper by value makes the transfer visible at the call, where a named pointer needs
// std::move. As the parameter is destroyed even after being moved from, KELCoreViewMngrWrapper
// must be complete in this translation unit, so removing the header that defines it breaks the
// build here.
void SettingsFront::SetViewMngrWrapper(std::unique_ptr<KELCoreViewMngrWrapper> wrapper)
{
    Core(*this).SetViewMngrWrapper(std::move(wrapper));
}

}  // namespace KCore
