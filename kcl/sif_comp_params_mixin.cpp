/*
 * Script parameters become a SifCompParams record in two stages. Numbers and flags are mostly
 * bound straight to fields of the record, while words and file names land in text members of the
 * mixin. Apply then translates the method and the initial stress texts and derives further flags,
 * so it has to run after the script's values are stored and before the record is used. Echo reads
 * both the texts and the record, and its initial stress lines depend on a flag that Apply sets.
 */
#include "kcl/sif_comp_params_mixin.hpp"

#include "kcl/keyword_sets.hpp"

using KTools::String;

namespace {

using K = KclStorageKind;

// The script spells the last method with a hyphen although its enumerator has an underscore: EDI-J
// is accepted, while EDI_J is refused by Apply.
constexpr KclKeyword kSifMethods[] = {{SifCompParams::M_INTEGRAL, "M_INTEGRAL"},
                                      {SifCompParams::DISP_CORR, "DISP_CORR"},
                                      {SifCompParams::VCCT, "VCCT"},
                                      {SifCompParams::VCE, "VCE"},
                                      {SifCompParams::EDI_J, "EDI-J"}};

}  // namespace

void SifCompParamsMixin::AddParams(KclDirective& c)
{
    // A default-built record supplies the defaults of the flags and of ref_temp, so what the
    // descriptors state stays equal to the record's own initial values.
    const SifCompParams d;
    c.AddParameter({"sif_method", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"do_therm_terms", kKclBool, false, K::Bool, d.do_therm_terms});
    c.AddParameter({"ref_temp", kKclNumber, false, K::Double, d.ref_temp});
    c.AddParameter({"do_press_terms", kKclBool, false, K::Bool, d.do_press_terms});
    c.AddParameter({"crack_face_press_type", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"crack_face_press", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"do_crack_face_contact", kKclBool, false, K::Bool, d.do_crack_face_contact});
    c.AddParameter({"correct_mid_side", kKclBool, false, K::Bool, d.correct_mid_side});
    c.AddParameter({"large_rotations", kKclBool, false, K::Bool, d.large_rotations});
    c.AddParameter({"initial_model_type", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"initial_mesh_file", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"initial_stress_file", kKclString, false, K::EscapedString, ""});
    // Step, substep and scale have their defaults written out here, so a change to the record's
    // initial values does not alter them.
    c.AddParameter({"initial_stress_step", kKclNumber, false, K::Int, 1});
    c.AddParameter({"initial_stress_substep", kKclNumber, false, K::Int, -1});
    c.AddParameter({"initial_stress_scale", kKclNumber, false, K::Double, 1.0});
    c.AddParameter({"do_epj", kKclBool, false, K::Bool, d.do_epj});
    c.AddParameter({"finite_strains", kKclBool, false, K::Bool, d.finite_strains});
    c.AddParameter({"do_initial_strain", kKclBool, false, K::Bool, d.do_initial_strain});
}

void SifCompParamsMixin::BindParams(KclCommand& c)
{
    c.Bind("sif_method", sifMethod);
    c.Bind("do_therm_terms", record.do_therm_terms);
    c.Bind("ref_temp", record.ref_temp);
    c.Bind("do_press_terms", record.do_press_terms);
    c.Bind("crack_face_press_type", crackFacePressType);
    c.Bind("crack_face_press", crackFacePress);
    c.Bind("do_crack_face_contact", record.do_crack_face_contact);
    c.Bind("correct_mid_side", record.correct_mid_side);
    c.Bind("large_rotations", record.large_rotations);
    c.Bind("initial_model_type", initialModelType);
    c.Bind("initial_mesh_file", initialMeshFile);
    c.Bind("initial_stress_file", initialStressFile);
    c.Bind("initial_stress_step", record.initial_stress_step);
    c.Bind("initial_stress_substep", record.initial_stress_substep);
    c.Bind("initial_stress_scale", record.initial_stress_scale);
    c.Bind("do_epj", record.do_epj);
    c.Bind("finite_strains", record.finite_strains);
    c.Bind("do_initial_strain", record.do_initial_strain);
}

void SifCompParamsMixin::Apply()
{
    SifCompParams& r = record;
    // Set before the word is looked at, so an empty word means M_INTEGRAL and a second Apply does
    // not keep the method of the first.
    r.sif_method = SifCompParams::M_INTEGRAL;
    if (!sifMethod.IsEmpty()) {
        bool known = false;
        for (const KclKeyword& m : kSifMethods)
            if (sifMethod == m.word) {
                r.sif_method = m.code;
                known = true;
                break;
            }
        // The throw comes before the steps below, so a refused word leaves the initial stress
        // fields and the have_ flags as they were. For EDI_J the text is "sif_method: EDI_J".
        if (!known) {
            // The record's own error, naming the parameter and the word, so that the command's
            // report says what was refused.
            SifCompParams::FormatException error;
            error.reason = String::Format("sif_method: %s", sifMethod.CStr());
            error.message = error.reason;
            throw error;
        }
    }
    // The stress file alone decides whether Apply records an initial stress: a model type or mesh
    // file given without it is not copied to the record. Step, substep and scale are bound
    // directly and are in the record either way.
    if (!initialStressFile.IsEmpty()) {
        r.init_stress = true;
        r.initial_model_type = KclKeywordCode(kKclModelTypes, initialModelType);
        r.initial_mesh_file = initialMeshFile;
        r.initial_stress_file = initialStressFile;
    }
    if (r.do_press_terms) r.have_press_data = true;
    if (r.do_crack_face_contact) r.have_contact_data = true;
    r.correct_mid_side = r.do_press_terms || r.do_crack_face_contact;
    if (r.do_epj) r.have_epj_data = true;
}

void SifCompParamsMixin::Echo(std::ostream& out) const
{
    const SifCompParams& r = record;
    // The word is printed as the script gave it, so it is blank when Apply fell back to
    // M_INTEGRAL.
    out << "    sif_method              : " << sifMethod.CStr() << std::endl;
    out << "    do_therm_terms          : " << (r.do_therm_terms ? 1 : 0) << std::endl;
    // The line is left out while the field equals the marker kNoRefTemp, so the marker is not
    // logged as a temperature.
    if (r.ref_temp != SifCompParams::kNoRefTemp) out << "    ref_temp                : " << r.ref_temp << std::endl;
    if (r.do_press_terms) out << "    do_press_terms          : 1" << std::endl;
    if (r.do_crack_face_contact) out << "    do_crack_face_contact   : 1" << std::endl;
    if (r.correct_mid_side) out << "    correct_mid_side        : 1" << std::endl;
    if (r.large_rotations) out << "    large_rotations         : 1" << std::endl;
    if (r.init_stress) {
        // This is the numeric code Apply got from KclKeywordCode, not the word in the script.
        out << "    initial_model_type         : " << r.initial_model_type << std::endl;
        out << "    initial_mesh_file          : " << r.initial_mesh_file.CStr() << std::endl;
        out << "    initial_stress_file        : " << r.initial_stress_file.CStr() << std::endl;
        out << "    initial_stress_step        : " << r.initial_stress_step << std::endl;
        out << "    initial_stress_substep     : " << r.initial_stress_substep << std::endl;
        out << "    initial_stress_scale       : " << r.initial_stress_scale << std::endl;
    }
    if (r.do_epj) out << "    do_epj   : 1" << std::endl;
    if (r.finite_strains) out << "    finite_strains : 1" << std::endl;
    if (r.do_initial_strain) out << "    do_initial_strain : 1" << std::endl;
}
