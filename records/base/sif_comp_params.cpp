/*
 * Turns a settings record into a keyed text section and back, and tells whether two records
 * differ. Write and Read mirror each other: the version and four settings stand in a fixed order,
 * with a temperature line when thermal terms are on, and the rest are written only when needed and
 * matched by key in a loop. Both directions share the method words and the layout of the
 * initial-field lines, so a change to one needs the same change in the other.
 */
#include "records/base/sif_comp_params.hpp"

#include <ostream>

#include "records/base/model_type.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::String;

// Indexed by SifMethod in both Write and Read, so the order must follow the enumerator values 0 to
// 4.
const char* const kMethodWords[] = {"M_INTEGRAL", "DISP_CORR", "VCCT", "VCE", "EDI-J"};

const char* BoolWord(bool value) { return value ? "TRUE" : "FALSE"; }

// Case is ignored, but a word other than TRUE counts as false, so "YES" turns a setting off
// without an error.
bool ReadBool(KTools::FileIterator& it) { return it[1].ToUpper() == "TRUE"; }

// The analysis code's name, or the decimal text of a code without one ("0" for none).
String ModelTypeWord(int code)
{
    const String name = ModelTypeName(code);
    return name.IsEmpty() ? String::Format("%d", code) : name;
}

void RequireKey(KTools::FileIterator& it, const char* key)
{
    if (!(it[0] == key)) throw SifCompParams::FormatException();
}

void WriteFiles(std::ostream& out, const char* key, int modelType, const String& meshFile, const String& file)
{
    out << key << ' ' << ModelTypeWord(modelType).CStr() << ' ' << SectionText::QuoteName(meshFile, true).CStr()
        << ' ' << SectionText::QuoteName(file, true).CStr() << '\n';
}

void WriteStep(std::ostream& out, const char* key, int step, int substep, double scale)
{
    out << key << ' ' << step << ' ' << substep << ' ' << SectionText::RealText(scale) << '\n';
}

// The "_FILES:" and "_STEP:" lines after "INIT_STRESS:" or "INIT_STRAIN:". Names in double
// quotes are taken whole, so names with blanks do not shift the values.
void ReadInitialField(KTools::FileIterator& it, const char* filesKey, const char* stepKey, int& modelType,
                      String& meshFile, String& file, int& step, int& substep, double& scale)
{
    it.NextLine();
    // The count includes the key: "OLD_FILES: x" has two values and is skipped with the line after
    // it. The output fields then keep what they had, although the caller has already stored the
    // flag.
    if (it.NumValues() == 2) {
        // A form the writer does not write: this line and the next are passed over.
        it.NextLine();
        return;
    }
    RequireKey(it, filesKey);
    // Splitting the raw line keeps a quoted name in one piece: INIT_STRESS_FILES: ANSYS "residual
    // model.cdb" residual.rst gives four parts, the mesh name being files[2]. Parts after the
    // fourth are ignored.
    const KTools::List<String> files = SectionText::SplitQuoted(it.Line());
    if (files.Count() < 4) throw KTools::FileIterator::NumValuesExc(it);
    modelType = ModelTypeFromName(files[1]);
    meshFile = files[2];
    file = files[3];

    it.NextLine();
    RequireKey(it, stepKey);
    step = SectionText::ParseInt(it[1]);
    substep = SectionText::ParseInt(it[2]);
    scale = SectionText::ParseReal(it[3]);
}

}  // namespace

bool SifCompParams::operator!=(const SifCompParams& o) const
{
    // A new field takes part only if it is added to this chain. correct_mid_side is compared but
    // not written, so a record with it set differs from its own read-back copy.
    return sif_method != o.sif_method || correct_mid_side != o.correct_mid_side ||
           do_therm_terms != o.do_therm_terms || ref_temp != o.ref_temp || do_press_terms != o.do_press_terms ||
           do_crack_face_contact != o.do_crack_face_contact || large_rotations != o.large_rotations ||
           init_stress != o.init_stress || initial_model_type != o.initial_model_type ||
           !(initial_mesh_file == o.initial_mesh_file) || !(initial_stress_file == o.initial_stress_file) ||
           initial_stress_step != o.initial_stress_step || initial_stress_substep != o.initial_stress_substep ||
           initial_stress_scale != o.initial_stress_scale || do_initial_strain != o.do_initial_strain ||
           strain_model_type != o.strain_model_type || !(strain_mesh_file == o.strain_mesh_file) ||
           !(strain_file == o.strain_file) || strain_step != o.strain_step || strain_substep != o.strain_substep ||
           strain_scale != o.strain_scale || do_epj != o.do_epj || have_press_data != o.have_press_data ||
           have_contact_data != o.have_contact_data || have_epj_data != o.have_epj_data ||
           do_midside_dc != o.do_midside_dc;
}

void SifCompParams::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    // Keeps the table index in range: a sif_method of 9 is written as M_INTEGRAL, while the record
    // itself stays as it is.
    const int method = (sif_method >= M_INTEGRAL && sif_method <= EDI_J) ? sif_method : M_INTEGRAL;
    out << "SIF_COMP_PARAMS\n(\n";
    out << "VERSION: " << kVersion << '\n';
    out << "SIF_METHOD: " << kMethodWords[method] << '\n';
    out << "DO_THERMAL_TERMS: " << BoolWord(do_therm_terms) << '\n';
    if (do_therm_terms) out << "REF_TEMPERATURE: " << SectionText::RealText(ref_temp) << '\n';
    out << "DO_PRESSURE_TERMS: " << BoolWord(do_press_terms) << '\n';
    out << "DO_CRACK_FACE_CONTACT: " << BoolWord(do_crack_face_contact) << '\n';
    if (large_rotations) out << "LARGE_ROTATIONS: TRUE\n";
    // The flag alone is not enough: without both names the three lines are left out, and a fresh
    // record reads the flag back as false.
    if (init_stress && !initial_mesh_file.IsEmpty() && !initial_stress_file.IsEmpty()) {
        out << "INIT_STRESS: TRUE\n";
        WriteFiles(out, "INIT_STRESS_FILES:", initial_model_type, initial_mesh_file, initial_stress_file);
        WriteStep(out, "INIT_STRESS_STEP:", initial_stress_step, initial_stress_substep, initial_stress_scale);
    }
    if (do_initial_strain && !strain_mesh_file.IsEmpty() && !strain_file.IsEmpty()) {
        out << "INIT_STRAIN: TRUE\n";
        WriteFiles(out, "INIT_STRAIN_FILES:", strain_model_type, strain_mesh_file, strain_file);
        WriteStep(out, "INIT_STRAIN_STEP:", strain_step, strain_substep, strain_scale);
    }
    if (have_epj_data) {
        out << "HAVE_EPJ_DATA: TRUE\n";
        out << "DO_EPJ: " << BoolWord(do_epj) << '\n';
    }
    if (do_midside_dc) out << "DO_MIDSIDE_DC: TRUE\n";
    out << ")\n";
}

// Fields are set while the lines go by, so an error after the version check can leave the record
// partly updated. The try block spans the whole body, and its handler can still use the iterator
// because that is a parameter.
void SifCompParams::Read(KTools::FileIterator& it)
try {
    it.NextLine();
    if (it[0] == "SIF_COMP_PARAMS") it.NextLine();  // the bracket line is passed over unchecked

    it.NextLine();
    RequireKey(it, "VERSION:");
    if (SectionText::ParseInt(it[1]) != kVersion) throw VersionException();

    it.NextLine();
    RequireKey(it, "SIF_METHOD:");
    const String& method = it[1];
    int code = -1;
    for (int m = M_INTEGRAL; m <= EDI_J; ++m)
        if (method == kMethodWords[m]) code = m;
    if (code < 0) throw FormatException();
    sif_method = code;
    // The section has no key for this correction, so a reused record loses it here; a caller that
    // wants it must set it after Read.
    correct_mid_side = false;

    it.NextLine();
    RequireKey(it, "DO_THERMAL_TERMS:");
    do_therm_terms = ReadBool(it);
    if (do_therm_terms) {
        it.NextLine();
        RequireKey(it, "REF_TEMPERATURE:");
        ref_temp = SectionText::ParseReal(it[1]);
    } else {
        // Without thermal terms the record gets 0, not kNoRefTemp, so a default record differs
        // from its own copy after a write and a read.
        ref_temp = 0.0;
    }

    it.NextLine();
    RequireKey(it, "DO_PRESSURE_TERMS:");
    do_press_terms = ReadBool(it);
    if (do_press_terms) {
        have_press_data = true;
        it.NextLine();
        // One line of lookahead: a line with another key is pushed back, and the next NextLine
        // delivers it again for the contact check.
        if (it[0] == "CF_PRESSURE_TYPE:") {
            it.NextLine();  // an older key and the line after it are passed over
        } else {
            it.PushBackLine();
        }
    }

    it.NextLine();
    RequireKey(it, "DO_CRACK_FACE_CONTACT:");
    do_crack_face_contact = ReadBool(it);
    if (do_crack_face_contact) have_contact_data = true;

    // Optional keys may come in any order, and a repeated one overrides the earlier value. The end
    // needs ")" alone on its line; ") x" falls through to the FormatException.
    for (;;) {
        it.NextLine();
        const String key = it[0];
        if (key == ")" && it.NumValues() == 1) return;
        if (key == "LARGE_ROTATIONS:") {
            large_rotations = ReadBool(it);
        } else if (key == "INIT_STRESS:") {
            init_stress = ReadBool(it);
            ReadInitialField(it, "INIT_STRESS_FILES:", "INIT_STRESS_STEP:", initial_model_type, initial_mesh_file,
                             initial_stress_file, initial_stress_step, initial_stress_substep,
                             initial_stress_scale);
        } else if (key == "INIT_STRAIN:") {
            do_initial_strain = ReadBool(it);
            ReadInitialField(it, "INIT_STRAIN_FILES:", "INIT_STRAIN_STEP:", strain_model_type, strain_mesh_file,
                             strain_file, strain_step, strain_substep, strain_scale);
        } else if (key == "HAVE_EPJ_DATA:") {
            have_epj_data = ReadBool(it);
        } else if (key == "DO_EPJ:") {
            do_epj = ReadBool(it);
        } else if (key == "DO_MIDSIDE_DC:") {
            do_midside_dc = ReadBool(it);
        } else {
            throw FormatException();
        }
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    // Rethrows the same object, so callers can still tell a FormatException from a
    // VersionException.
    throw;
}
