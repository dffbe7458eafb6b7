// The electrostatic energy release rate on synthetic two-ring templates of a straight front with
// straight-sided rings: a uniform potential gradient gives nothing (grad q integrates to zero over
// the domain), a half template equals its full twin under a potential mirrored about the crack
// plane, and the stored points, their steps and the data check.
#include "fracture/growth/electrostatic_err.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "fracture/params/iterators/fracture_params.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/mutate.hpp"

namespace FractureParams {
namespace {

using KTools::Vec3D;
using Potential = std::function<double(const Vec3D&)>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kR1 = 0.1, kR2 = 0.3;

// A straight front along z with `planes` node planes 0.5 apart (corner, mid, corner, ...), n
// positions per ring: a full template has spokes from -pi to pi, a half one from the symmetry
// plane ahead (0) to the crack face (pi).
struct Template {
    KTools::FemModel model;
    KTools::FemResults results;
    TemplateNodes::FrontData front;
    CrackGrowth growth;
    int nextId = 1;

    Template(int n, bool symmetric, int planes) {
        KTools::FemModel::MatProps* mat = model.AddMatProps(1);
        KTools::FemModel::Section* section = model.AddSection(1);
        section->material = 1;
        section->coordSys = -1;
        mat->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, 200e3, 20.0);
        mat->Set(KTools::FemModel::MatProps::kMajorPoisson, 0, 0.3, 20.0);
        front.rings = 2;
        front.circ = n + 1;
        front.layers = planes;
        front.stride = 1;
        front.symmetric = symmetric;
        auto angle = [&](double s) { return symmetric ? s * kPi / n : -kPi + 2.0 * kPi * s / n; };
        auto at = [&](double r, double s, double z) { return Vec3D(r * std::cos(angle(s)), r * std::sin(angle(s)), z); };
        auto chord = [&](double r, int s, double z) { return (at(r, s, z) + at(r, s + 1, z)) * 0.5; };
        for (int p = 0; p < planes; ++p) {
            const double z = 0.5 * p;
            KTools::List<Vec3D> nodes;
            nodes.Append(Vec3D(0, 0, z));
            if (p % 2 == 0) {
                for (int s = 0; s <= n; ++s) nodes.Append(at(0.5 * kR1, s, z));
                for (int s = 0; s <= n; ++s) {
                    nodes.Append(at(kR1, s, z));
                    if (s < n) nodes.Append(chord(kR1, s, z));
                }
                for (int s = 0; s <= n; ++s) nodes.Append(at(0.5 * (kR1 + kR2), s, z));
                for (int s = 0; s <= n; ++s) {
                    nodes.Append(at(kR2, s, z));
                    if (s < n) nodes.Append(chord(kR2, s, z));
                }
            } else {
                for (int s = 0; s <= n; ++s) nodes.Append(at(kR1, s, z));
                for (int s = 0; s <= n; ++s) nodes.Append(at(kR2, s, z));
            }
            for (int k = 0; k < nodes.Count(); ++k) {
                model.AddNode(nextId, nodes[k], 0);
                front.nodes.Append(nextId);
                if (k == 0) front.frontNodes.Append(nextId);
                if (k == 0 && p % 2 == 1)  // an element of the section at each mid front node
                    model.AddElem(10000 + p, 1, KTools::FemModel::kTet4,
                                  KTools::List<int>{nextId, nextId + 1, nextId + 2, nextId + 3});
                ++nextId;
            }
        }
        LoadStepMap map;
        map.EnsureLoadSteps(1);
        map.AddSubStep(1, 1);
        map.AddSubStep(1, 2);
        growth.EnsureFront(0, 0);
        growth.SetLoadStepMap(0, map);
    }

    void Apply(const Potential& phi, int substep) {
        for (int k = 0; k < front.nodes.Count(); ++k) {
            const int id = front.nodes[k];
            results.AddScalar(id, 0, KTools::FemResults::kVoltage, phi(model.FindNode(id)->position),
                              KTools::ResultsId{1, substep});
        }
    }

    const KTools::List<FrontPoint>& Run() {
        EXPECT_EQ(ComputeElectrostaticERR(model, results, front, growth, 0), kVoltageStored);
        return growth.steps[-1].fronts[0].points;
    }
};

TEST(ElectrostaticErrTest, UniformGradientGivesNothing) {
    const double volume = kPi * kR2 * kR2 * 1.0;
    const Vec3D gradients[] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 1.5}, {0.3, -0.7, 0.4}, {0.6, 0.0, -0.8}};
    for (bool symmetric : {false, true}) {
        for (const Vec3D& g : gradients) {
            // A half template stands for a potential symmetric about the crack plane: a uniform
            // gradient with a component normal to it is no such potential.
            if (symmetric && g.y != 0.0 && g.x != 0.0) continue;
            Template t(symmetric ? 3 : 6, symmetric, 3);
            const Potential phi = [&](const Vec3D& x) { return 5.0 + g.Dot(x); };
            t.Apply(phi, 1);
            t.Apply(phi, 2);
            const auto& points = t.Run();
            ASSERT_EQ(points.Count(), 1);
            // Js is the integral over 2/3 of the segment length 1 (doubled for a half).
            const double integral = points[0].Js[0] * (2.0 / 3.0) / (symmetric ? 2.0 : 1.0);
            EXPECT_LE(std::fabs(integral), 1e-12 * g.Dot(g) * volume) << symmetric << " " << g.x << " " << g.y;
        }
    }
}

TEST(ElectrostaticErrTest, HalfTemplateEqualsItsFullTwinUnderAMirroredPotential) {
    const Potential phi = [](const Vec3D& x) {
        return 2.0 * x.x + 0.5 * x.y * x.y + 0.3 * x.x * x.z + 4.0 * x.x * x.x - 0.2 * x.y * x.y * x.z;
    };
    Template full(8, false, 3), half(4, true, 3);
    for (Template* t : {&full, &half}) {
        t->Apply(phi, 1);
        t->Apply(phi, 2);
    }
    const double gFull = full.Run()[0].Js[0];
    const double gHalf = half.Run()[0].Js[0];
    EXPECT_GT(std::fabs(gFull), 1e-6);
    EXPECT_NEAR(gHalf, gFull, 1e-10 * std::fabs(gFull));
    // Both frames: x ahead, y the crack-plane normal, z along the front.
    EXPECT_NEAR(half.growth.steps[-1].fronts[0].points[0].Axes[0].x, 1.0, 1e-14);
    EXPECT_NEAR(full.growth.steps[-1].fronts[0].points[0].Axes[1].y, 1.0, 1e-14);
}

TEST(ElectrostaticErrTest, PointsStepsAndDataCheck) {
    Template t(4, false, 5);  // stride 1: two segments sharing the middle corner plane
    const Potential phi = [](const Vec3D& x) { return x.x * x.x + x.y; };
    t.Apply(phi, 1);
    t.results.noDispSteps.Insert(KTools::ResultsId{1, 2}, 0.0);  // a step without results
    const auto& points = t.Run();
    ASSERT_EQ(points.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(points[i].Js.Count(), 2);
        EXPECT_TRUE(std::isfinite(points[i].Js[0]));
        EXPECT_EQ(points[i].Js[1], kNoValue);
        EXPECT_EQ(points[i].SectId[0], 1);
        EXPECT_EQ(points[i].SectId[1], -1);
        EXPECT_EQ(points[i].NodeId, t.front.frontNodes[1 + 2 * i]);
    }
    EXPECT_NEAR(points[0].NPos, 0.25, 1e-14);
    EXPECT_NEAR(points[1].NPos, 0.75, 1e-14);
    // The same potential on both segments of a straight front: the same value.
    EXPECT_NEAR(points[0].Js[0], points[1].Js[0], 1e-12 * std::fabs(points[0].Js[0]) + 1e-15);

    // A template node without a voltage in a step with results: status 5, the node remembered.
    Template missing(4, false, 3);
    missing.Apply(phi, 1);
    LastMissingNode = 0;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(KelTest::TempDir("electrostatic_err"));
    EXPECT_EQ(ComputeElectrostaticERR(missing.model, missing.results, missing.front, missing.growth, 0), kNoVoltages);
    EXPECT_EQ(KelTest::ReadFile("debug_sif.txt"),
              "No voltage at node: " + std::to_string(missing.front.nodes[0]) + " for step: 1 and substep: 2\n");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(LastMissingNode, missing.front.nodes[0]);
    // An element whose material has no properties: status 2 and the material check's line.
    Template noMaterial(4, false, 3);
    noMaterial.Apply(phi, 1);
    noMaterial.model.FindSectionById(1)->material = 99;  // no properties 99
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CheckVoltageData(noMaterial.model, noMaterial.results, noMaterial.front, -1, LoadStepMap{}),
              kVoltageNoMaterial);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Element material doesn't match any material property!\n");
    // A node list shorter than its planes.
    Template shortList(4, false, 3);
    shortList.Apply(phi, 1);
    shortList.Apply(phi, 2);
    shortList.front.nodes.Remove(shortList.front.nodes.Count() - 1);
    EXPECT_THROW(ComputeElectrostaticERR(shortList.model, shortList.results, shortList.front, shortList.growth, 0, -1,
                                         false),
                 std::invalid_argument);
}

}  // namespace
}  // namespace FractureParams
