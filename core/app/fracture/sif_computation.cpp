// The fracture parameters of every template front of a given model into the last crack step: the
// computation the SIF commands and every growth step run, with the warnings about terms left out
// and the checks that refuse a table of noise.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/app/fracture/kept_sif_results.hpp"
#include "core/app/fracture/sif_checks.hpp"
#include "core/app/kel_core.hpp"
#include "fracture/params/fracture_driver.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

using KTools::List;

namespace {

constexpr int kOddElementCount = 155;  // "M-Integral cannot be computed as there are an odd number of ..."

// A reference temperature other than the one the analysis started from gives the thermal terms
// another stress-free state than the solve had, and K follows it: said, naming both, on every
// road that computes factors. A field of initial temperatures is the solve's stress-free state
// node by node, which the thermal terms take whatever ref_temp says: one that differs from it
// is said to be set aside.
void WarnReferenceTemperature(const KTools::FemModel& model, const SifCompParams& sif)
{
    if (!sif.do_therm_terms || sif.ref_temp == SifCompParams::kNoRefTemp) return;
    const FractureParams::StressFreeTemperatures field = FractureParams::InitialTemperatureField(model);
    if (field.Count() > 0) {
        const double tolerance = 1e-9 * std::max(1.0, std::abs(sif.ref_temp));
        double low = 0.0, high = 0.0;
        bool first = true, differs = false;
        for (auto it = field.Begin(); it.Valid(); it.Next()) {
            const double t = it.Value();
            if (std::abs(t - sif.ref_temp) > tolerance) differs = true;
            low = first ? t : std::min(low, t);
            high = first ? t : std::max(high, t);
            first = false;
        }
        if (!differs) return;
        // The roads fill ref_temp in from the deck's own stated temperature (a set line under
        // node lines): that default contradicts nothing the user said.
        double stated = 0.0;
        if (model.GetRefTemp(stated) && std::abs(stated - sif.ref_temp) <= tolerance) return;
        const KTools::String given = KTools::String::Format("%.6g", sif.ref_temp);
        KTools::Logger::Instance().Warning(
            "%s", (KTools::String("ref_temp ") + given + " is not the model's initial temperature, which differs from "
                   "node to node (" + KTools::String::Format("%.6g", low) + " to " +
                   KTools::String::Format("%.6g", high) + "): the thermal terms take the model's initial temperature "
                   "at each node as the stress-free state, as the analysis did, not " + given + ".")
                      .CStr());
        return;
    }
    double initial = 0.0;
    if (!model.GetRefTemp(initial)) return;
    if (std::abs(sif.ref_temp - initial) <= 1e-9 * std::max(1.0, std::abs(initial))) return;
    const KTools::String given = KTools::String::Format("%.6g", sif.ref_temp);
    const KTools::String start = KTools::String::Format("%.6g", initial);
    KTools::Logger::Instance().Warning("%s", (KTools::String("ref_temp ") + given +
                                              " differs from the model's initial temperature " + start +
                                              ": the thermal terms take " + given +
                                              " as the stress-free temperature, the analysis started from " + start)
                                                 .CStr());
}

}  // namespace

void KELCore::RunSifComputation(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                                bool jOnly)
{
    // The user's cancel, asked once a front point, leaves the last crack step, the maps and the
    // parameters (the stored ones and `sif`) as they were before the computation.
    UndoSifResultsOnCancel(
        *this,
        [&] {
            const List<TemplateNodes::FrontData> fronts = PrepareSifFronts(feModel, feResults);
            if (fronts.Count() == 0) return;
            WarnReferenceTemperature(feModel, sif);
            KeepDefaultTemplates();
            const TemplateParams& templates = GetTemplateParams();
            // One table of initial strains shared by every front: the fracture routines take their
            // initial-field terms of the M-integral and of J from it, the initial stresses included as
            // the initial strains of the same state.
            FractureParams::InitialTensorTable strains;
            BuildInitialConditions(feModel, feResults, fronts, sif, strains);
            for (int f = 0; f < fronts.Count(); ++f) {
                const TemplateNodes::FrontData& front = fronts[f];
                // The M-integral's rings close around a crack front with an odd node count around it
                // (an even element count), around a notch with an even one.
                if (sif.sif_method == SifCompParams::M_INTEGRAL && !jOnly &&
                    (front.circ % 2 != 0) != (front.notch == 0))
                    throw ExceptionBase(kOddElementCount, KTools::String());
                const int status = FractureParams::Compute(front.symmetric, feModel, feResults, templates, front, sif,
                                                           *crackGrowth, f, strains, jOnly);
                if (status != FractureParams::kComputed) RaiseFrontFailure(status);
            }
            // Every road that computes factors comes through here: a thermal strain or a load on
            // the crack faces they leave out is said once a computation, on the log the script,
            // the GUI and Python all read.
            const KTools::String leftOut = FractureParams::ThermalTermsLeftOut(
                feModel, feResults, fronts, sif, crackGrowth->GetLoadStepMap(-1), jOnly);
            if (!leftOut.IsEmpty()) KTools::Logger::Instance().Warning("%s", leftOut.CStr());
            const KTools::String pressureLeftOut = FractureParams::PressureTermsLeftOut(
                feModel, feResults, sif, crackGrowth->GetLoadStepMap(-1), jOnly);
            if (!pressureLeftOut.IsEmpty()) KTools::Logger::Instance().Warning("%s", pressureLeftOut.CStr());
            // A part that moves far puts the crack's opening below the last digits a results
            // file keeps of its displacements: the factors are then noise, which no other check
            // sees.
            const KTools::String unresolved = FractureParams::OpeningBelowResolution(
                feModel, feResults, fronts, templates, sif, crackGrowth->GetLoadStepMap(-1));
            if (!unresolved.IsEmpty()) KTools::Logger::Instance().Warning("%s", unresolved.CStr());
            // The growth steps come through here too: a point left without K, or a loaded step
            // whose K is zero along a whole front, is a failed computation, never a table of
            // numbers (said after the warning above, which may tell why).
            if (!jOnly) {
                double reference = sif.ref_temp;
                const bool referenceKnown =
                    sif.ref_temp != SifCompParams::kNoRefTemp || feModel.GetRefTemp(reference);
                CheckFrontSifs(feModel, feResults, crackGrowth->steps[-1], crackGrowth->GetLoadStepMap(-1),
                               fronts.Count(), referenceKnown, reference);
            }
            CrackStep& last = crackGrowth->steps[-1];
            last.SifCompFlags = SifCompFlagsOf(sif);
            last.mask |= CrackStep::kSifCompFlags;
            if (sifCompParams.get() != &sif) sifCompParams = std::make_unique<SifCompParams>(sif);
            modelState |= kStateSifParams;
        },
        &sif);
}

}  // namespace KCore
