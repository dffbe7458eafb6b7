/*
 * Turns nodal voltages on a crack-front mesh template into an energy release rate for each results
 * step and front segment, stored as front points of the last crack step. ComputeElectrostaticERR
 * can first run CheckVoltageData, then walks the template's flat node list, reading a corner
 * plane, a mid plane and a second corner plane per segment. SegmentPoint builds an
 * ElectrostaticIntegrator from the coordinates and feeds it voltages in the same order, so ids,
 * coordinates and voltages must match index for index. The integral covers the wedges at the front
 * and the bricks around them.
 */
#include "fracture/growth/electrostatic_err.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "fracture/params/fracture_driver.hpp"
#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/growth/step_predictor.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"

namespace FractureParams {

namespace {

using KTools::Vec3D;

// (plane, index in the plane) and q of element node a at position i; see the template layout.
struct PlaneNodeRef {
    // 0 and 2 are the corner planes at the segment's ends, 1 is the mid plane between them.
    int plane;
    int index;
    // Weight of the domain integral: 1 at the mid plane's front node and first ring, 0 at the
    // other nodes.
    double q;
};

// Corner planes hold the front node at 0, radial mid-side nodes from 1 and the first ring from n +
// 2, where corners and mid-sides alternate, hence the step 2i. With n = 4, wedge 0 has ring nodes
// 6, 7, 8 and wedge 1 has 8, 9, 10, so neighbours share node 8.
void WedgeNodes(int n, int i, PlaneNodeRef (&out)[15]) {
    const PlaneNodeRef t[15] = {{2, 0, 0},         {2, n + 2 + 2 * i, 0}, {2, n + 4 + 2 * i, 0}, {0, 0, 0},
                           {0, n + 2 + 2 * i, 0}, {0, n + 4 + 2 * i, 0}, {2, i + 1, 0},         {2, n + 3 + 2 * i, 0},
                           {2, i + 2, 0},     {0, i + 1, 0},         {0, n + 3 + 2 * i, 0}, {0, i + 2, 0},
                           {1, 0, 1},         {1, i + 1, 1},         {1, i + 2, 1}};
    for (int a = 0; a < 15; ++a) out[a] = t[a];
}

// Bricks lie between the first and second ring. In a corner plane the radial mid-side nodes start
// at 3n + 3 and the second ring at 4n + 4; the mid plane has no mid-side nodes, so its rings start
// at 1 and n + 2. For n = 4 the highest corner-plane index is 28, the last of the 29 nodes two
// rings give.
void BrickNodes(int n, int i, PlaneNodeRef (&out)[20]) {
    const PlaneNodeRef t[20] = {
        {0, 4 * n + 4 + 2 * i, 0}, {2, 4 * n + 4 + 2 * i, 0}, {0, n + 2 + 2 * i, 0},     {2, n + 2 + 2 * i, 0},
        {0, 4 * n + 6 + 2 * i, 0}, {2, 4 * n + 6 + 2 * i, 0}, {0, n + 4 + 2 * i, 0},     {2, n + 4 + 2 * i, 0},
        {1, n + 2 + i, 0},         {1, i + 1, 1},             {1, n + 3 + i, 0},         {1, i + 2, 1},
        {0, 3 * n + 3 + i, 0},     {2, 3 * n + 3 + i, 0},     {0, 3 * n + 4 + i, 0},     {2, 3 * n + 4 + i, 0},
        {0, 4 * n + 5 + 2 * i, 0}, {2, 4 * n + 5 + 2 * i, 0}, {0, n + 3 + 2 * i, 0},     {2, n + 3 + 2 * i, 0}};
    for (int a = 0; a < 20; ++a) out[a] = t[a];
}

// An unknown node id gives the zero vector, not an error.
Vec3D Position(const KTools::FemModel& model, int id) {
    const KTools::FemModel::Node* node = model.FindNode(id);
    return node != nullptr ? node->position : Vec3D();
}

// Ids and model coordinates of the plane of `count` nodes at `offset` of the node list.
void ReadPlane(const KTools::FemModel& model, const KTools::List<int>& nodes, int offset, int count,
               KTools::List<int>& ids, KTools::List<Vec3D>& coords) {
    ids.Clear();
    coords.Clear();
    for (int k = 0; k < count; ++k) {
        ids.Append(nodes[offset + k]);
        coords.Append(Position(model, nodes[offset + k]));
    }
}

// One front point of a segment: its Js per results step.
void SegmentPoint(int R, int n, bool symmetric, const KTools::List<int> (&ids)[3],
                  const KTools::List<Vec3D> (&coords)[3], const KTools::FemModel& model,
                  const KTools::FemResults& results, const LoadStepMap& map, KTools::List<FrontPoint>& points) {
    const int material = NodeMaterial(model, ids[1][0]);
    const ElectrostaticIntegrator integrator(n, R, coords, symmetric);
    FrontPoint p;
    const KTools::List<KTools::UPair<int>> steps = map.GetStepList();
    for (int s = 0; s < steps.Count(); ++s) {
        const KTools::ResultsId id{steps[s].first, steps[s].second};
        // A step without displacements still gets an entry, which keeps Js aligned with the order
        // of the step list.
        if (results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id)) {
            p.Js.Append(kNoValue);
            continue;
        }
        KTools::List<double> voltages[3];
        for (int pl = 0; pl < 3; ++pl) {
            for (int k = 0; k < ids[pl].Count(); ++k) {
                const int node = ids[pl][k];
                // Without a check a missing voltage makes the value non-finite, not silently 0.
                voltages[pl].Append(results.HasResult(node, KTools::FemResults::kNodalGroup, KTools::FemResults::kVoltage, id)
                                        ? results.GetScalar(node, KTools::FemResults::kNodalGroup, KTools::FemResults::kVoltage, id)
                                        : std::numeric_limits<double>::quiet_NaN());
            }
        }
        p.Js.Append(integrator.SegmentIntegral(voltages));
    }
    p.Coord = integrator.origin;
    for (int r = 0; r < 3; ++r) p.Axes[r] = integrator.axes[r];
    p.NodeId = ids[1][0];
    p.SectId[0] = static_cast<std::int16_t>(material);
    p.SectId[1] = -1;
    p.mask |= FrontPoint::kJs | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kNodeId | FrontPoint::kSectId;
    points.Append(p);
}

}  // namespace

ElectrostaticIntegrator::ElectrostaticIntegrator(int positions, int rings, const KTools::List<Vec3D> (&planes)[3],
                                                 bool sym)
    : n(positions), R(rings), C(rings * (3 * (positions + 1) - 1) + 1), M(rings * (positions + 1) + 1),
      symmetric(sym) {
    // The origin is the mid plane's front node. Plane 1 must hold at least n + 2 nodes, because
    // the direction below reads index n + 1.
    origin = planes[1][0];
    const Vec3D t = (planes[2][0] - planes[0][0]).Normalized();
    // With symmetry, the first ring's first node lies straight ahead of the front. Otherwise the
    // ring's first and last nodes are the two ends of the arc, and the direction runs from their
    // midpoint through the front node.
    const Vec3D d = symmetric ? (planes[1][1] - origin).Normalized()
                              : (origin - (planes[1][1] + planes[1][n + 1]) * 0.5).Normalized();
    // d need not be perpendicular to t; the two cross products remove its part along t. For t =
    // (0,0,1) and d = (1,0,0) they give y = (0,1,0) and x = (1,0,0).
    const Vec3D y = t.Cross(d).Normalized();
    const Vec3D x = y.Cross(t).Normalized();
    axes[0] = x;
    axes[1] = y;
    axes[2] = t;
    for (int pl = 0; pl < 3; ++pl) {
        for (int k = 0; k < planes[pl].Count(); ++k) {
            const Vec3D v = planes[pl][k] - origin;
            local[pl].Append(Vec3D(x.Dot(v), y.Dot(v), t.Dot(v)));
        }
    }
    // The straight distance between the end front nodes, not the arc length of a curved front.
    length = (planes[2][0] - planes[0][0]).Length();
}

// Voltages must follow the node order of the planes given to the constructor. Rings beyond the
// second do not enter the sum.
double ElectrostaticIntegrator::SegmentIntegral(const KTools::List<double> (&voltages)[3]) const {
    double I = 0.0;
    Vec3D x[20];
    double phi[20], q[20];
    for (int i = 0; i < n; ++i) {
        PlaneNodeRef w[15];
        WedgeNodes(n, i, w);
        for (int a = 0; a < 15; ++a) {
            x[a] = local[w[a].plane][w[a].index];
            phi[a] = voltages[w[a].plane][w[a].index];
            q[a] = w[a].q;
        }
        I += ElementIntegral(15, k, x, phi, q);
    }
    for (int i = 0; i < n; ++i) {
        PlaneNodeRef b[20];
        BrickNodes(n, i, b);
        for (int a = 0; a < 20; ++a) {
            x[a] = local[b[a].plane][b[a].index];
            phi[a] = voltages[b[a].plane][b[a].index];
            q[a] = b[a].q;
        }
        I += ElementIntegral(20, k, x, phi, q);
    }
    // Along the front q runs 0, 1, 0 as a parabola, whose integral is two thirds of the segment
    // length. Dividing by it turns the weighted integral into a value per unit length: for length
    // 3 the divisor is 2, so I = 6 gives G = 3.
    const double G = I / (0.6666666666666666 * length);
    // A symmetric template meshes one half of the surroundings, so the other half is added by
    // doubling.
    return symmetric ? 2.0 * G : G;
}

// Coordinates are in the local frame, so gradPhi.x is the voltage gradient along the growth
// direction. m selects the element: 15 is the wedge, any other value is treated as the brick.
double ElectrostaticIntegrator::ElementIntegral(int m, double k, const Vec3D* x, const double* phi, const double* q) {
    static const KTools::ECBrick20 brick;
    static const KTools::ECWedge15 wedge;
    const KTools::ElemClass& shape = m == 15 ? static_cast<const KTools::ElemClass&>(wedge) : brick;
    const FractureParams::GaussRule rule =
        FractureParams::FindGaussRule(m == 15 ? FractureParams::GaussElement::kWedge : FractureParams::GaussElement::kHexahedron,
                                m == 15 ? 28 : 27);
    double sum = 0.0;
    double dN[20][3], dNdx[20][3];
    for (int g = 0; g < rule.count; ++g) {
        const Vec3D nat{rule.points[g][0], rule.points[g][1], rule.points[g][2]};
        shape.ShapeDerivatives(nat, dN);
        FractureParams::Mat3 J, Jinv;
        double detJ = 0.0;
        FractureParams::ElementJacobian(m, dN, x, J, detJ, Jinv);
        FractureParams::ShapeGradients(m, dN, Jinv, dNdx);
        const Vec3D gradPhi = FractureParams::FlawIntegral::ScalarGradient(m, phi, dNdx);
        const Vec3D gradQ = FractureParams::FlawIntegral::ScalarGradient(m, q, dNdx);
        // The absolute determinant keeps the volume positive whichever way the element's nodes are
        // ordered.
        sum += gradQ.Dot(gradPhi) * std::fabs(detJ) * rule.weights[g] * k * gradPhi.x;
    }
    return sum;
}

int CheckVoltageData(KTools::FemModel& model, const KTools::FemResults& results,
                     const TemplateNodes::FrontData& front, int loadCase, const LoadStepMap& map) {
    // This exit comes before the node loop and leaves LastMissingNode as it was, so kNoVoltages
    // does not always come with a freshly set node.
    if (loadCase == 1 && model.loadSteps.Count() == 1) return kNoVoltages;
    model.BuildNodeElemMap();
    if (!CheckMaterialData(model)) return kVoltageNoMaterial;
    const KTools::List<KTools::UPair<int>> pairs = map.GetStepList();
    for (int k = 0; k < front.nodes.Count(); ++k) {
        const int node = front.nodes[k];
        std::string line;
        if (loadCase == -1) {
            // -1 checks the whole step list and stops at a node's first gap. Steps without
            // displacements pass, since SegmentPoint stores kNoValue for them.
            for (int i = 0; i < pairs.Count() && line.empty(); ++i) {
                const KTools::ResultsId id{pairs[i].first, pairs[i].second};
                if (results.HasResult(node, KTools::FemResults::kNodalGroup, KTools::FemResults::kVoltage, id) ||
                    results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id))
                    continue;
                line = "No voltage at node: " + std::to_string(node) + " for step: " + std::to_string(id.first) +
                       " and substep: " + std::to_string(id.second);
            }
        } else {
            // For a single load case, the substep looked up is the one at the last index of the
            // case's range.
            int first = 0, last = 0;
            map.GetIndexRange(loadCase, first, last);
            int ls = 0, sub = 0;
            map.GetLoadSubStep(last, ls, sub);
            if (!results.HasResult(node, KTools::FemResults::kNodalGroup, KTools::FemResults::kVoltage, KTools::ResultsId{loadCase, sub}))
                line = "No voltages at node: " + std::to_string(node) + " for load case: " + std::to_string(loadCase);
        }
        if (line.empty()) continue;
        // The search ends at the first node with a gap; later ones are not reported.
        LastMissingNode = node;
        WriteDebugFile(line + "\n");
        return kNoVoltages;
    }
    return kVoltageStored;
}

// loadCase affects just the optional check; the integrals run over the whole step list. Template
// errors throw before growth is changed.
int ComputeElectrostaticERR(KTools::FemModel& model, const KTools::FemResults& results,
                            const TemplateNodes::FrontData& front, CrackGrowth& growth, int frontIndex, int loadCase,
                            bool check) {
    const LoadStepMap map = growth.GetLoadStepMap(-1);
    if (check) {
        const int status = CheckVoltageData(model, results, front, loadCase, map);
        if (status != kVoltageStored) return status;
    }
    // circ counts node positions around the front, one more than the elements between them.
    const int R = front.rings, n = front.circ - 1;
    // The bricks reach into the second ring, so one ring would be indexed past its end.
    if (R < 2 || n < 1) throw std::invalid_argument("electrostatic energy release rate: a template of two rings is needed");
    const int C = R * (3 * front.circ - 1) + 1, M = R * front.circ + 1;
    const int planes = front.layers;
    // With stride 1 neighbouring segments share a corner plane, so 7 planes make 3 segments;
    // otherwise each segment has three planes of its own and 9 make 3. For C = 29 and M = 11 those
    // need 149 and 207 nodes.
    const int segments = front.stride == 1 ? (planes - 1) / 2 : planes / 3;
    // The node list must hold every plane the segments read.
    const int needed = front.stride == 1 ? (segments > 0 ? C + segments * (M + C) : 0) : segments * (2 * C + M);
    if (segments < 1 || front.nodes.Count() < needed)
        throw std::invalid_argument("electrostatic energy release rate: the template node list is too short");

    // Built here as well because the check, which also builds it, may have been skipped.
    model.BuildNodeElemMap();
    const FrontPositionMap positions = FrontPositions(front.frontNodes, model, front.closed);
    const int last = growth.steps.Count() > 0 ? growth.steps.Count() - 1 : 0;
    // Must precede the writes below, which index this step and front directly.
    growth.EnsureFront(last, frontIndex);
    if (front.frontNodes.Count() > 0) {
        growth.SetFrontStart(last, frontIndex, Position(model, front.frontNodes[0]));
        growth.SetFrontStop(last, frontIndex, Position(model, front.frontNodes[front.frontNodes.Count() - 1]));
    }

    KTools::List<FrontPoint> points;
    KTools::List<int> ids[3];
    KTools::List<Vec3D> coords[3];
    // Works on whatever ids and coords hold at the call, so all three planes must be read first.
    // points[-1] is the point SegmentPoint has just appended; a front node without a known
    // position gets 0.
    auto segment = [&]() {
        SegmentPoint(R, n, front.symmetric, ids, coords, model, results, map, points);
        const double* pos = positions.Lookup(ids[1][0]);
        points[-1].NPos = pos != nullptr ? *pos : 0.0;
        points[-1].mask |= FrontPoint::kNPos;
    };
    ReadPlane(model, front.nodes, 0, C, ids[0], coords[0]);
    ReadPlane(model, front.nodes, C, M, ids[1], coords[1]);
    ReadPlane(model, front.nodes, C + M, C, ids[2], coords[2]);
    segment();
    // Offset of the next unread plane. With C = 29 and M = 11 it starts at 69, which is the next
    // mid plane for stride 1 and the next segment's first corner plane otherwise.
    int D = 2 * C + M;
    for (int s = 1; s < segments; ++s) {
        if (front.stride == 1) {
            ids[0] = ids[2];
            coords[0] = coords[2];
        } else {
            ReadPlane(model, front.nodes, D, C, ids[0], coords[0]);
            D += C;
        }
        ReadPlane(model, front.nodes, D, M, ids[1], coords[1]);
        ReadPlane(model, front.nodes, D + M, C, ids[2], coords[2]);
        D += C + M;
        segment();
    }
    // The points are stored once all segments are done, so an exception on the way cannot leave a
    // partly filled set of new points.
    growth.ResetFront(last, frontIndex);
    for (int i = 0; i < points.Count(); ++i) growth.steps[last].fronts[frontIndex].points.Append(points[i]);
    return kVoltageStored;
}

}  // namespace FractureParams
