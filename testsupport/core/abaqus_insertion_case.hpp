#pragma once
// The pieces the insertion tests of ABAQUS decks share: a core holding a deck read from a file
// as its uncracked and current model, the vertical penny whose own mesh box reaches the demo
// block's top face, and a model written as an ABAQUS deck. Header only.
#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace KelTest {

/// A core whose uncracked and current models are the ABAQUS deck at `deckPath` (a failed read
/// fails the test).
inline std::unique_ptr<KCore::KELCore> AbaqusDeckCore(const std::string& deckPath)
{
    auto core = std::make_unique<KCore::KELCore>();
    auto model = std::make_unique<KTools::FemModel>();
    EXPECT_TRUE(ReadAbaqusModel(*model, deckPath.c_str(), 0, 0, false));
    KelTest::ModelsOf(*core).origModel = std::make_unique<KTools::FemModel>(*model);
    KelTest::ModelsOf(*core).origModelQueries =
        std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(model);
    KelTest::SetModelType(*core, 4);
    return core;
}

/// The vertical penny of radius 4 in the plane x = 0, centred 5 below the top z = +10 of the
/// demo block, templates of radius 0.5: the box its own mesh takes reaches the top face, so the
/// remesh divides the top again, and stays far from the face x = +10.
inline std::unique_ptr<FlawGeometry> PennyUnderTheTop()
{
    TemplateParams params;
    params.radii = {0.5};
    const auto penny = ParametricFlaw::CreateCrack(3, {4.0, 4.0}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double turn[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    return std::unique_ptr<FlawGeometry>(penny->Transformed(turn, KTools::Vec3D(0.0, 0.0, 5.0)));
}

/// `model` as the ABAQUS writer writes it for an analysis, in the "C" locale.
inline std::string WrittenAbaqus(KTools::FemModel& model)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    AbaqusOutOptions options;
    EXPECT_TRUE(WriteAbaqusModel(out, model, options, kAbaqusOutAnalysis));
    return out.str();
}

}  // namespace KelTest
