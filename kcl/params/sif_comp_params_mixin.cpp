/*
 * Registers, binds, settles and echoes the parameters that steer a stress intensity factor
 * computation. Adding and binding walk one shared table, so descriptors and fields stay in step.
 * After binding, Apply turns the words into codes in the record and derives the flags that follow
 * from others. The overload taking the core runs that first and then fills in a default that
 * depends on the model. Echo reads the same record and takes its labels from the same table.
 */
#include "kcl/params/sif_comp_params_mixin.hpp"

#include "core/app/state/growth_front.hpp"
#include "kcl/language/keyword_sets.hpp"

using KTools::String;

namespace P = KParams;

void SifCompParamsMixin::AddParams(KclDirective& c)
{
    KclAddTableParams(c, P::SifCompTable(), P::kSifCompRowCount, static_cast<P::SifCompArgs&>(*this));
}

void SifCompParamsMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::SifCompTable(), P::kSifCompRowCount, static_cast<P::SifCompArgs&>(*this));
}

void SifCompParamsMixin::Apply()
{
    SifCompParams& r = record;
    // Set anew on each call, so a statement without a method word gets the M-integral and not the
    // method of an earlier one.
    r.sif_method = SifCompParams::M_INTEGRAL;
    if (!sifMethod.IsEmpty()) {
        const P::SifCompParam& row = P::SifCompTable()[P::kSifMethod];
        const P::WordCode* method = row.words->Find(sifMethod);
        if (method == nullptr) {
            // The record's own error, naming the parameter and the word, so that the command's
            // report says what was refused.
            SifMethodWordError error(row.keyword, sifMethod, row.words);
            error.reason = String::Format("%s: %s", row.keyword, sifMethod.CStr());
            error.message = error.reason;
            throw error;
        }
        r.sif_method = method->code;
    }
    if (!initialStressFile.IsEmpty()) {
        r.init_stress = true;
        r.initial_model_type = KclKeywordCode(kKclModelTypes, initialModelType);
        r.initial_mesh_file = initialMeshFile;
        r.initial_stress_file = initialStressFile;
    }
    // The have_ flags are only ever raised here, while correct_mid_side is assigned outright:
    // pressure terms off and contact on gives true, both off gives false whatever it held before.
    if (r.do_press_terms) r.have_press_data = true;
    if (r.do_crack_face_contact) r.have_contact_data = true;
    r.correct_mid_side = r.do_press_terms || r.do_crack_face_contact;
    if (r.do_epj) r.have_epj_data = true;
}

void SifCompParamsMixin::Apply(const KclCommand& command, const KCore::KELCore& core)
{
    Apply();
    SifCompParams& r = record;
    const char* keyword = P::SifCompTable()[P::kDoPressTerms].keyword;
    // A value given in the call wins, whether it is on or off; the model is asked only when the
    // keyword is absent.
    if (command.Given(keyword) || !KCore::GrowthFrontOf(core).HasCrackFaceTraction()) return;
    // Apply() has already derived its flags by now, so setting do_press_terms alone at this point
    // would not raise have_press_data or correct_mid_side.
    r.TakePressureTerms();
}

void SifCompParamsMixin::Echo(std::ostream& out) const
{
    const SifCompParams& r = record;
    const auto label = [](P::SifCompRow row) { return P::SifCompTable()[row].echoLabel; };
    out << label(P::kSifMethod) << sifMethod.CStr() << std::endl;
    out << label(P::kDoThermTerms) << (r.do_therm_terms ? 1 : 0) << std::endl;
    // kNoRefTemp marks a reference temperature that was not set; it gets no line, so the marker
    // never shows up as a temperature.
    if (r.ref_temp != SifCompParams::kNoRefTemp) out << label(P::kRefTemp) << r.ref_temp << std::endl;
    if (r.do_press_terms) out << label(P::kDoPressTerms) << 1 << std::endl;
    if (r.do_crack_face_contact) out << label(P::kDoCrackFaceContact) << 1 << std::endl;
    if (r.correct_mid_side) out << label(P::kCorrectMidSide) << 1 << std::endl;
    if (r.large_rotations) out << label(P::kLargeRotations) << 1 << std::endl;
    if (r.init_stress) {
        out << label(P::kInitialModelType) << r.initial_model_type << std::endl;
        out << label(P::kInitialMeshFile) << r.initial_mesh_file.CStr() << std::endl;
        out << label(P::kInitialStressFile) << r.initial_stress_file.CStr() << std::endl;
        out << label(P::kInitialStressStep) << r.initial_stress_step << std::endl;
        out << label(P::kInitialStressSubstep) << r.initial_stress_substep << std::endl;
        out << label(P::kInitialStressScale) << r.initial_stress_scale << std::endl;
    }
    if (r.do_epj) out << label(P::kDoEpj) << 1 << std::endl;
    if (r.finite_strains) out << label(P::kFiniteStrains) << 1 << std::endl;
    if (r.do_initial_strain) out << label(P::kDoInitialStrain) << 1 << std::endl;
}
