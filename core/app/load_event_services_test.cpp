#include "core/app/load_event_services.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/app/kel_core.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/growth/load_event_services.hpp"
#include "records/base/load_step_map.hpp"

namespace {

// A temperature analysis that no wrapper can read is an evaluation error naming both files.
TEST(LoadEventServices, UnreadableTemperatureAnalysisNamesBothFiles)
{
    KCore::RegisterLoadEventServices();
    HoldEvent event;
    event.tempSource = LoadEvent::FILE;
    event.tempModelType = 1;  // no analysis code
    event.tempModelFile = "missing_model.inp";
    event.tempResultsFile = "missing_results.frd";
    try {
        event.FileTemperatureAt(KTools::Vec3D(0, 0, 0));
        FAIL() << "no temperature analysis was read";
    } catch (const LoadEvent::EvaluationError& err) {
        const std::string text = err.what();
        EXPECT_NE(text.find("missing_model.inp"), std::string::npos);
        EXPECT_NE(text.find("missing_results.frd"), std::string::npos);
    }
    EXPECT_FALSE(event.pointQuery);
    LoadEventServices::RegisterCore(nullptr);
    LoadEventServices::RegisterFracture(nullptr);
}

// The one entry registers the fracture parameters' share too: an event with DO_MNPL and a static
// load evaluates instead of raising "not built yet". A constant mode I cycle at R = 0.5 with a
// static load of half its Kmax loads (15, 0, 0) to (10, 0, 0): straight ahead at R* = 2/3, whose
// Newman opening level (alpha 3, Smax/sigma0 0.3) lies below R*, so the whole range stays open:
// Kmax 15, Kmin 10 again.
TEST(LoadEventServices, OneEntryRegistersTheMnplEquivalent)
{
    LoadEventServices::RegisterFracture(nullptr);
    KCore::RegisterLoadEventServices();
    SimpleCyclic e;
    e.kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    e.r = 0.5;
    e.hasStaticCases = true;
    e.staticCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 0.5, 1.0, 0.0));
    e.doMnpl = true;
    LoadStepMap map;
    map.AddSubStep(1, 1);
    KTools::List<KTools::Vec3D> sifs;
    sifs.Append(KTools::Vec3D(10, 0, 0));
    FrontPointViewPair view;
    view.first = FrontPointView(&sifs, &map);
    EventTemperatures temps;
    GrowthParams gp;
    gp.mnpl_alpha = 3.0;
    gp.mnpl_sratio = 0.3;
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, view, temps, 0, gp);
    EXPECT_TRUE(out.mnplApplied);
    EXPECT_NEAR(out.mnplAngle, 0.0, 1e-3);
    EXPECT_NEAR(out.kmax.x, 15.0, 1e-6);
    EXPECT_NEAR(out.kmin.x, 10.0, 1e-6);
    LoadEventServices::RegisterCore(nullptr);
    LoadEventServices::RegisterFracture(nullptr);
}

// Every program builds a core: its construction alone registers both services.
TEST(LoadEventServices, TheCoresConstructionRegistersBoth)
{
    LoadEventServices::RegisterCore(nullptr);
    LoadEventServices::RegisterFracture(nullptr);
    EXPECT_THROW(LoadEventServices::GetFracture("MNPL"), std::logic_error);
    {
        KCore::KELCore core;
    }
    EXPECT_NO_THROW(LoadEventServices::GetFracture("MNPL"));
    EXPECT_NO_THROW(LoadEventServices::GetCore("temperature analysis"));
    LoadEventServices::RegisterCore(nullptr);
    LoadEventServices::RegisterFracture(nullptr);
}

}  // namespace
