#pragma once
// For the tests of the growth commands that take the SIF and growth-parameter steps before
// their wizard (grow crack, grow and merge): crack steps carrying SIFs, a flaw with fronts, and
// the one table of the refusals those shared steps make, which each test runs against its own
// command over its own arranged core.
// Header only; the test links kel_gui_kit and kel_testsupport_fake_core.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fx.h>

#include "core/app/kel_core.hpp"
#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_message_box.hpp"
#include "msh3d/base/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"

namespace KelTest {

/// A front point at (x, 0, 0) with KI = 10 for each of `loadSteps` load steps.
inline FrontPoint SifPoint(double x, int loadSteps)
{
    FrontPoint p;
    p.mask = FrontPoint::kKs;
    for (int i = 0; i < loadSteps; ++i) p.Ks.Append(KTools::Vec3D(10.0, 0.0, 0.0));
    p.Coord = KTools::Vec3D(x, 0.0, 0.0);
    return p;
}

/// A crack step of `fronts` fronts, each of three SIF points.
inline CrackStep SifStep(int fronts, int loadSteps)
{
    CrackStep step;
    for (int f = 0; f < fronts; ++f) {
        CrackFront front;
        for (int i = 0; i < 3; ++i) front.points.Append(SifPoint(0.1 * i, loadSteps));
        step.fronts.Append(front);
    }
    return step;
}

/// A flaw of `fronts` fronts of three nodes each, templates of radius 0.02.
inline FlawGeometry FlawWithFronts(int fronts)
{
    FlawGeometry flaw;
    for (int f = 0; f < fronts; ++f) flaw.fronts.Append(KTools::List<int>{10 * f + 1, 10 * f + 2, 10 * f + 3});
    flaw.template_params.radii = {0.02};
    return flaw;
}

/// One way the steps before a growth wizard end the command: what the core is changed to, the
/// boxes asked in order (title, the answer given) and the text of the last one ("" unchecked).
struct StepRefusal {
    const char* what;
    std::function<void(FakeCore&)> arrange;
    std::vector<std::pair<std::string, FX::FXuint>> boxes;
    std::string lastText;
};

/// The refusals of the SIF and growth-parameter steps, over a core arranged with one crack step
/// of `fronts` fronts carrying SIFs for one load step, stored SIF options and complete
/// quasi-static growth parameters.
inline std::vector<StepRefusal> SifAndParameterRefusals(int fronts)
{
    using KCore::KELCore;
    constexpr FX::FXuint kCancelDialog = 0;
    constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;
    constexpr FX::FXuint kNo = KELMessageBox::ID_CLICKED_NO;
    return {
        {"no SIFs, options set, the computation fails",
         [](FakeCore& k) {
             k.crackGrowth->steps[0] = CrackStep();
             k.ThrowOn("ComputeSif", FakeCore::kSifError);
         },
         {{"No SIFs", kOk}},
         "SIFs could not be computed."},
        {"no SIFs, options not set, the dialog cancelled",
         [](FakeCore& k) {
             k.crackGrowth->steps[0].fronts[0].points[0].mask = 0;
             k.modelState &= ~KELCore::kStateSifParams;
         },
         {{"Compute SIFs", kCancelDialog}},
         ""},
        {"no SIFs with blunt bricks",
         [](FakeCore& k) {
             k.crackGrowth->steps[0].fronts[0].points[0].mask = 0;
             k.templateParams->front_elem_type = TemplateParams::COLLAPSED_BRICK;
             k.templateParams->constrained_front = false;
         },
         {{"SIFs cannot be computed", kOk}},
         "SIFs cannot be computed \nwith 'blunt' brick elements."},
        {"SIFs computed but none stored",
         [](FakeCore& k) { k.crackGrowth->steps[0].fronts[0].points[0].mask = 0; },
         {{"No SIFs", kOk}},
         "Growth cannot be computed."},
        {"inconsistent load steps declined",
         [fronts](FakeCore& k) { k.crackGrowth->steps.Append(SifStep(fronts, 2)); },
         {{"Inconsistent loads", kNo}},
         "Inconsistent number of load steps/substeps amoung crack steps.\nComputed crack growth will probably be "
         "invalid. \nContinue ?"},
        {"incomplete parameters, their wizard cancelled",
         [](FakeCore& k) { k.growthParams->kink_angle_strategy = 0; },
         {{"Growth Parameters", kCancelDialog}},
         ""},
    };
}

}  // namespace KelTest
