/*
 * Holds what the fretting life models share: the keys of the result tables, the load-case and
 * parameter set-up, the life-curve solver, the sweep entry point and the results text. A model
 * first reads its constants, and a missing key is only remembered then and reported when Compute
 * runs. ComputeBySweeps checks the set-up, empties the tables, builds the local frames once and
 * picks the facet or node sweep. Cycles and parameters are stored in separate tables under equal
 * keys, which the printing code joins again.
 */
#include "fracture/fretting/fretting_life.hpp"

#include <cmath>
#include <iomanip>

#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace Fretting {

namespace {

constexpr double kRelativeTolerance = 1.0e-6;
constexpr int kMaxIterations = 100;

// Both numbers must be -1 to mean no load case; a pair such as (0, -1) counts as a real one.
bool IsNone(const KTools::ResultsId& loadCase) { return loadCase.first == -1 && loadCase.second == -1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Locations

FacetNode FacetNode::Node(int nodeId, const KTools::Vec3D& coordinates)
{
    FacetNode location;
    location.single = true;
    location.node_id = nodeId;
    location.point = coordinates;
    // The centroid is set as well, so code that reads only the centroid also works for a node.
    location.centroid = coordinates;
    return location;
}

// Must agree with operator==: equal keys need equal codes. The reverse does not hold, as facets 1,
// 2, 3 and 3, 2, 1 both give 6 and are told apart by the comparison.
std::int32_t FacetNode::HashCode() const
{
    if (single) return node_id;
    // Unsigned arithmetic is needed because overflow of a signed sum would be undefined.
    std::uint32_t sum = 0;  // wrapping sum: the code only has to be the same for equal keys
    for (const int id : node_ids) sum += static_cast<std::uint32_t>(id);
    return static_cast<std::int32_t>(sum);
}

// The node order counts, so the same facet listed from another starting corner is a different key.
// Element id, coordinates and area take no part.
bool FacetNode::operator==(const FacetNode& other) const
{
    if (single && other.single) return node_id == other.node_id;
    if (single != other.single) return false;
    if (node_ids.Count() != other.node_ids.Count()) return false;
    for (int i = 0; i < node_ids.Count(); ++i)
        if (node_ids[i] != other.node_ids[i]) return false;
    return true;
}

FretResidSurf::Face::Face(const KTools::Vec3D& q0, const KTools::Vec3D& q1, const KTools::Vec3D& q2)
    : p0(q0), p1(q1), p2(q2), normal((q1 - q0).Cross(q2 - q0)), centroid((q0 + q1 + q2) * (1.0 / 3.0))
{
    // Twice the triangle's area, and 0 for collinear corners, which have no plane.
    length = normal.Length();
}

// ---------------------------------------------------------------------------------------------
// The model base

bool FrettingNucleationLife::Compute() { return true; }

void FrettingNucleationLife::PrintParameters(std::ostream&) const {}

double FrettingNucleationLife::LocationParameter(const LocationValues&, double& planeAngle) const
{
    planeAngle = 0.0;
    return 0.0;
}

void FrettingNucleationLife::RotateFrame(Basis&) const {}

void FrettingNucleationLife::SetFacets(const KTools::List<int>& chainIds, const KTools::List<KTools::Vec3D>& chainPoints,
                                       const KTools::List<Basis>& chainFrames,
                                       const KTools::List<FacetNode>& contactFacets,
                                       const KTools::List<FacetNode>& oppositeFacets)
{
    eoc_chain = chainIds;
    eoc_points = chainPoints;
    eoc_frames = chainFrames;
    contact_facets = contactFacets;
    opposite_facets = oppositeFacets;
}

// Counts the distinct valid load cases. A minimum without a maximum still counts as 1, whereas
// SetLoadPairs gives 0 for the same input.
void FrettingNucleationLife::SetLoadCases(const KTools::ResultsId& maxCase, const KTools::ResultsId& minCase)
{
    max_load_case = maxCase;
    min_load_case = minCase;
    num_load_cases = 0;
    const bool maxValid = !IsNone(max_load_case);
    if (maxValid) num_load_cases = 1;
    if (!IsNone(min_load_case) && !(min_load_case == max_load_case)) num_load_cases = maxValid ? 2 : 1;
}

// The count depends on the first pair: without it the second is stored but not counted. The four
// tables are emptied because their values were computed for the earlier pairs.
void FrettingNucleationLife::SetLoadPairs(const KTools::ResultsId& first, const KTools::ResultsId& second)
{
    max_load_case = first;
    min_load_case = second;
    num_load_cases = 0;
    if (!IsNone(first)) {
        num_load_cases = 1;
        if (!IsNone(second) && !(second == first)) num_load_cases = 2;
    }
    contact_cycles.Clear();
    opposite_cycles.Clear();
    contact_params.Clear();
    opposite_params.Clear();
}

// Finds the zero of parameter minus curve, which rises with N when the curve falls. With a = c = 1
// and b = d = -0.1, a parameter of 1 needs N^-0.1 = 0.5, so N = 1024.
double FrettingNucleationLife::SolveCycles(double parameter) const
{
    const auto f = [&](double n) { return parameter - (a * std::pow(n, b) + c * std::pow(n, d)); };
    double s = kMinCycles;
    double t = kRunOutCycles;
    double fs = f(s);
    double ft = f(t);
    // On that same curve, which runs from 2 down to about 0.25, a parameter of 3 returns 1 here
    // and 0.2 returns 1e9 on the next line.
    if (fs > 0.0 && ft > 0.0) return kMinCycles;     // above the curve even at one cycle
    if (fs < 0.0 && ft < 0.0) return kRunOutCycles;  // below it at the run-out
    // Past this line fs <= 0 <= ft, which the bracketing below relies on.
    if (fs > 0.0 || ft < 0.0) return 0.0;            // bracketed the wrong way round
    // Illinois variant of regula falsi: the end that stays twice running has its value halved.
    int side = 0;
    double r = s;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        // Where the straight line through both ends crosses zero. For the parameter 1 above, the
        // ends -1 and 0.748 give a first estimate near 5.7e8, far from 1024, so the upper end has
        // to move many times.
        r = (fs * t - ft * s) / (fs - ft);
        // Stops once the bracket is narrower than a millionth of the sum of its ends.
        if (std::fabs(s + t) * kRelativeTolerance > std::fabs(t - s)) return r;
        const double fr = f(r);
        // The estimate has the sign of the upper end, so it replaces that end and the root stays
        // bracketed.
        if (fr * ft > 0.0) {
            t = r;
            ft = fr;
            // The lower end has now stayed twice running. Halving its stored value pulls the next
            // estimate towards it; otherwise one end could stay fixed and convergence would be
            // slow.
            if (side == -1) fs *= 0.5;
            side = -1;
        } else if (fs * fr > 0.0) {
            s = r;
            fs = fr;
            if (side == 1) ft *= 0.5;
            side = 1;
        } else {
            // Neither product is positive, as when the estimate hits the root exactly.
            return r;
        }
    }
    // The iteration limit was reached: the last estimate is returned without any signal to the
    // caller.
    return r;
}

// Compares the two ends only and does not look at the shape between them. One raised to any power
// is 1, so the first value is a + c. The strict comparison refuses a flat curve, such as all
// constants 0, and the finite test refuses an exponent so large that the run-out value overflows.
bool FrettingNucleationLife::LifeCurveFalls() const
{
    const double atFirst = a * std::pow(kMinCycles, b) + c * std::pow(kMinCycles, d);
    const double atRunOut = a * std::pow(kRunOutCycles, b) + c * std::pow(kRunOutCycles, d);
    return std::isfinite(atFirst) && std::isfinite(atRunOut) && atFirst > atRunOut;
}

// Does not stop at a missing key, so every target gets a defined value. The constructors that call
// it return no status, which is why the failure is kept for CheckSetUp.
void FrettingNucleationLife::ReadParameters(const KTools::Dict<KTools::String, double>& params,
                                            const char* const* keys, double* const* targets, int keyCount)
{
    for (int i = 0; i < keyCount; ++i) {
        const double* value = params.Lookup(keys[i]);
        if (value != nullptr) {
            *targets[i] = *value;
        } else {
            *targets[i] = 0.0;
            // Only the first missing key is kept, so the order of the key array decides which one
            // the warning names.
            if (missing_key.IsEmpty()) missing_key = keys[i];
        }
    }
}

bool FrettingNucleationLife::CheckSetUp() const
{
    auto& log = KTools::Logger::Instance();
    // Tested before the curve: a missing constant reads as 0 and could make the curve invalid, and
    // the warning would then hide the real cause.
    if (!missing_key.IsEmpty()) {
        log.Warning(KTools::Translate("Fretting model parameter missing: %s"), missing_key.CStr());
        return false;
    }
    if (!LifeCurveFalls()) {
        // SolveCycles cannot give a life on a curve that does not fall with N: its 0 would
        // become the critical life.
        log.Warning(KTools::Translate("Invalid life-curve constants: a N^b + c N^d (a = %g, b = %g, c = %g, "
                                      "d = %g) does not fall from 1 to 1e9 cycles"),
                    a, b, c, d);
        return false;
    }
    return true;
}

void FrettingNucleationLife::ClearResults()
{
    contact_cycles.Clear();
    opposite_cycles.Clear();
    contact_params.Clear();
    opposite_params.Clear();
}

// The order matters: a failed check returns before the tables are emptied, and the frames must
// exist before a sweep starts. Frames already built are reused while frames_ready stays set. Every
// averaging mode other than FRET_ELEM_CENT goes to the node sweep.
bool FrettingNucleationLife::ComputeBySweeps(const SweepModel& model)
{
    if (!CheckSetUp()) return false;
    ClearResults();
    if (!frames_ready) BuildLocalFrames();
    return averaging == FRET_ELEM_CENT ? FacetSweep(model) : NodeSweep(model);
}

double FrettingNucleationLife::MeanFacetArea(int nodeId) const
{
    if (mesh_tools == nullptr) return 0.0;
    KTools::List<int> faceIds;
    if (!mesh_tools->GetNodeFaces(nodeId, faceIds)) return 0.0;
    const KTools::FemModel& surface = mesh_tools->BoundaryModel();
    double sum = 0.0;
    int counted = 0;
    KTools::List<int> nodeIds;
    for (const int faceId : faceIds) {
        if (!mesh_tools->GetFaceNodes(faceId, nodeIds)) continue;
        int k = nodeIds.Count();
        // Six nodes become 3 corners and eight become 4, which relies on the corners coming first
        // in the list. Five becomes 2 and is passed over on the next line.
        if (k >= 5) k /= 2;  // the corners of a quadratic facet
        if (k < 3) continue;
        KTools::Vec3D q[3];
        bool complete = true;
        // All corners are looked up although only three positions are kept, so a four-cornered
        // facet with an unknown fourth corner is left out too.
        for (int j = 0; j < k && complete; ++j) {
            const KTools::FemModel::Node* node = surface.FindNode(nodeIds[j]);
            if (node == nullptr) complete = false;
            else if (j < 3) q[j] = node->position;
        }
        if (!complete) continue;
        double area = (q[1] - q[0]).Cross(q[2] - q[0]).Length();
        // The cross product is the area of a parallelogram. It is halved for a triangle and kept
        // for a quadrilateral, where it is exact only if the facet is a parallelogram: a unit
        // square gives 1, half of it 0.5.
        if (k == 3) area *= 0.5;
        sum += area;
        ++counted;
    }
    // Divides by the facets actually measured, so skipped ones do not lower the mean, and none at
    // all gives 0 instead of a division by zero.
    return counted > 0 ? sum / counted : 0.0;
}

// Appends to both lists without clearing them. Entries correspond by index, so a node must add to
// both or to neither.
void FrettingNucleationLife::GetDisplayVectors(KTools::List<KTools::Vec3D>& points, KTools::List<KTools::Vec3D>& vectors)
{
    if (!frames_ready) BuildLocalFrames();
    for (auto it = contact_nodes.Begin(); it.Valid(); it.Next()) {
        const Basis* frame = local_frames.Lookup(it.Key());
        // Skipped before either append, which keeps the lists in step.
        if (frame == nullptr) continue;
        points.Append(it.Value());
        KTools::Vec3D vector = frame->e1;
        if (fem_results != nullptr &&
            fem_results->HasResult(it.Key(), 0, KTools::FemResults::kDisplacement, max_load_case)) {
            const double length =
                fem_results->GetVector(it.Key(), 0, KTools::FemResults::kDisplacement, max_load_case).Length();
            // A displacement of length 0.02 scales the direction by 0.04. A zero displacement
            // leaves it unscaled, since an arrow of no length would show no direction.
            if (length > 0.0) vector *= 2.0 * length;
        }
        vectors.Append(vector);
    }
}

// ---------------------------------------------------------------------------------------------
// The results text

void FrettingNucleationLife::PrintTensor(std::ostream& out, const KTools::ColTensor& tensor)
{
    out << tensor[0] << ' ' << tensor[1] << ' ' << tensor[2] << ' ' << tensor[3] << ' ' << tensor[4] << ' '
        << tensor[5];
}

void FrettingNucleationLife::PrintTable(std::ostream& out, const KTools::Dict<FacetNode, double>& cycles,
                                        const KTools::Dict<FacetNode, double>& params)
{
    for (auto it = cycles.Begin(); it.Valid(); it.Next()) {
        const FacetNode& location = it.Key();
        const double* param = params.Lookup(location);
        // Written as a negated comparison so that a parameter that is not a number is dropped
        // along with zero and negative ones.
        if (param == nullptr || !(*param > 0.0)) continue;
        const int id = location.single ? location.node_id : location.elem_id;
        const KTools::Vec3D& at = location.single ? location.point : location.centroid;
        out << std::setw(12) << id << ' ';
        // The width applies to the next item only and must be repeated, while the precision stays
        // on the stream: once a row is written, later numbers also print with 8 digits.
        out << std::setw(16) << std::setprecision(8) << at.x << ' ';
        out << std::setw(16) << std::setprecision(8) << at.y << ' ';
        out << std::setw(16) << std::setprecision(8) << at.z << ' ';
        out << std::setw(16) << std::setprecision(8) << *param << ' ';
        out << std::setw(16) << std::setprecision(8) << it.Value() << std::endl;
    }
}

// PrintParameters is virtual, so the text opens with the derived model's own block. A derived
// class calls this first and then adds its summary line.
void FrettingNucleationLife::PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const
{
    // Must follow the same choice as ComputeBySweeps, because the facet sweep's rows carry element
    // ids and need the element header.
    const bool facets = averaging == FRET_ELEM_CENT;
    const char* elementHeader = "\t element \t\t x \t\t y \t\t z \t\t parameter \t   cycles";
    PrintParameters(out);
    out << firstTitle << std::endl;
    out << (facets ? elementHeader : "\t node \t\t x \t\t y \t\t z \t\t parameter \t   cycles") << std::endl;
    PrintTable(out, contact_cycles, contact_params);
    out << secondTitle << std::endl;
    out << (facets ? elementHeader : " nearest node \t\t x \t\t y \t\t z \t\t parameter \t   cycles") << std::endl;
    PrintTable(out, opposite_cycles, opposite_params);
    // Only the first number of each pair is written, so two cases that differ only in the second
    // print alike.
    out << "max load case: " << max_load_case.first << std::endl;
    out << "min load case: " << min_load_case.first << std::endl;
    out << "coordinates at critical location:" << std::endl;
    out << crit_point << std::endl;
    out << "rotated stress and strain at critical location:" << std::endl;
    out << "max stress: ";
    // PrintTensor writes no line end, which is why each following label begins with one.
    PrintTensor(out, crit_max_stress);
    out << std::endl << "min stress: ";
    PrintTensor(out, crit_min_stress);
    out << std::endl << "max strain: ";
    PrintTensor(out, crit_max_strain);
    out << std::endl << "min strain: ";
    PrintTensor(out, crit_min_strain);
    out << std::endl;
    out << "local coordinate system at critical location:" << std::endl;
    out << crit_basis.e1 << ' ' << crit_basis.e2 << ' ' << crit_basis.e3 << std::endl;
}

}  // namespace Fretting
