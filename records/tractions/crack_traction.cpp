#include "records/tractions/crack_traction.hpp"

#include <ostream>

#include "records/tractions/crack_traction_lines.hpp"
#include "records/base/model_type.hpp"
#include "records/base/section_text.hpp"

using KTools::String;
using KTools::Vec3D;
using namespace CrackTractionLines;

namespace {

const char* const kKindKeywords[] = {"NONE",         "CONSTANT",      "RAD_1D_DIST",  "RAD_2D_DIST",
                                     "POLY_1D_DIST", "SURFACE_TREAT", "EXTERNAL_DIST"};
constexpr int kKindCount = 7;

// The name a traction gets when its file line names none.
const char* const kUnnamedTraction = "crack_face_traction";

// The first section version with the set-id line, and with the temperature lines.
constexpr int kFirstVersionWithSetId = 3;
constexpr int kFirstVersionWithTemperature = 4;

void WriteVector(std::ostream& out, const char* key, const Vec3D& v)
{
    out << key << ' ' << Real(v.x) << ' ' << Real(v.y) << ' ' << Real(v.z) << '\n';
}

Vec3D VectorValue(KTools::FileIterator& it)
{
    return Vec3D(SectionText::ParseReal(it[1]), SectionText::ParseReal(it[2]), SectionText::ParseReal(it[3]));
}

// The kinds whose nodal loads the core computes itself answer 1.0.
double CoreComputedTraction() { return 1.0; }

// The analysis code of an outside model as written: its name, or for a code without one (0
// among them) its decimal text, which the reader takes back as well.
String ModelTypeWord(int code)
{
    const String name = ModelTypeName(code);
    return name.IsEmpty() ? String::Format("%d", code) : name;
}

// The analysis code of an older entry, which named none: from the mesh file's extension.
int ModelTypeFromMeshFile(const String& meshFile)
{
    const String extension = meshFile.Extension().ToLower();
    if (extension == "cdb") return 2;
    if (extension == "inp") return 4;
    if (extension == "bdf" || extension == "nas") return 8;
    return 0;
}

}  // namespace

// ----- CrackTraction --------------------------------------------------------------------------

const char* CrackTraction::KindKeyword(int kindCode)
{
    return kindCode > kNoKind && kindCode < kKindCount ? kKindKeywords[kindCode] : kKindKeywords[kNoKind];
}

int CrackTraction::KindFromKeyword(const String& word)
{
    for (int code = kNoKind + 1; code < kKindCount; ++code)
        if (word == kKindKeywords[code]) return code;
    return kNoKind;
}

CrackTraction::CrackTraction(int kindCode) : kind(kindCode) {}

CrackTraction::CrackTraction(int kindCode, int loadCase, const CftTemperature& temp, const String& amplitudeName)
    : load_case(loadCase), kind(kindCode), temperature(temp), amplitude(amplitudeName)
{
}

CrackTraction::~CrackTraction() = default;

void CrackTraction::SetTemperatureSource(const CftTemperature& params)
{
    temperature.temperature_source = params.temperature_source;
    temperature.constant_temperature = params.constant_temperature;
    temperature.external_temp_loadstep = params.external_temp_loadstep;
    temperature.temperature_file = params.temperature_file;
    temperature.do_thermal_expansion = params.do_thermal_expansion;
}

void CrackTraction::WriteHeader(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    const char* keyword = KindKeyword(kind);
    out << "CRACK_TRACT_TYPE: " << keyword << '\n';
    // The reader takes a block of no kind as this one line; anything more would be read as the
    // next traction's lines.
    if (KindFromKeyword(keyword) == kNoKind) return;

    out << "CRACK_TRACT_ID: " << id << '\n';
    // An empty name is written as "" so that it reads back empty, not as the default name.
    out << "CRACK_TRACT_NAME: " << NameToken(name, true).CStr() << '\n';
    out << "CRACK_TRACT_LOADCASE: " << load_case << '\n';
    if (!new_load_case) out << "CRACK_TRACT_NEWCASE: FALSE\n";
    if (!amplitude.IsEmpty()) out << "CRACK_TRACT_AMPLITUDE: " << NameToken(amplitude, false).CStr() << '\n';

    Write(out);

    const CftTemperature& t = temperature;
    const bool hasSource = t.temperature_source >= CftTemperature::kConstantTemperature &&
                           t.temperature_source <= CftTemperature::kMeshFile;
    if (!hasSource) return;
    if (t.do_thermal_expansion) out << "CRACK_TRACT_THERM_EXPAN: true\n";
    switch (t.temperature_source) {
    case CftTemperature::kConstantTemperature:
        out << "CRACK_TRACT_CONSTANT_TEMP: " << Real(t.constant_temperature) << '\n';
        break;
    case CftTemperature::kPriorLoadStep:
        out << "CRACK_TRACT_LOADSTEP_TEMP: " << t.external_temp_loadstep << '\n';
        break;
    case CftTemperature::kDtpLoadStep:
        out << "CRACK_TRACT_FROM_DTP_TEMP: " << t.external_temp_loadstep << '\n';
        break;
    default:
        // An empty file name is written as "" so that the source, and the thermal expansion
        // written above, survive the trip through the file.
        out << "CRACK_TRACT_FROMFILE_TEMP: " << NameToken(t.temperature_file, true).CStr();
        if (t.external_temp_loadstep != -1) out << ' ' << t.external_temp_loadstep;
        out << '\n';
        break;
    }
}

void CrackTraction::ReadHeader(KTools::FileIterator& it, int version)
try {
    TakeKey(it, "CRACK_TRACT_TYPE:");
    const int code = KindFromKeyword(it[1]);
    if (code == kNoKind || code != kind) throw FormatException();

    TakeKey(it, "CRACK_TRACT_ID:");
    id = SectionText::ParseInt(it[1]);

    name = String();
    if (TakeOptionalKey(it, "CRACK_TRACT_NAME:")) {
        const KTools::List<String> tokens = SectionText::SplitQuoted(it.Line());
        name = tokens.Count() >= 2 ? tokens[1] : String(kUnnamedTraction);
    }

    load_case = 1;
    if (TakeOptionalKey(it, "CRACK_TRACT_LOADCASE:")) load_case = it.NumValues() >= 2 ? SectionText::ParseInt(it[1]) : 0;

    if (version >= kFirstVersionWithSetId) TakeOptionalKey(it, "CRACK_TRACT_SETID:");  // its value is not used

    new_load_case = true;
    if (TakeOptionalKey(it, "CRACK_TRACT_NEWCASE:") && it.NumValues() >= 2 && it[1].ToUpper() == "FALSE")
        new_load_case = false;

    amplitude = String();
    if (TakeOptionalKey(it, "CRACK_TRACT_AMPLITUDE:")) amplitude = QuotedToken(it, 1);

    list_version = version;
    Read(it);

    temperature = CftTemperature();
    temperature.do_thermal_expansion = false;
    if (version < kFirstVersionWithTemperature) return;
    if (TakeOptionalKey(it, "CRACK_TRACT_THERM_EXPAN:")) temperature.do_thermal_expansion = true;

    it.NextLine();
    const String key = it[0];
    const bool hasValue = it.NumValues() >= 2;
    if (key == "CRACK_TRACT_CONSTANT_TEMP:") {
        temperature.temperature_source = CftTemperature::kConstantTemperature;
        if (hasValue) temperature.constant_temperature = SectionText::ParseReal(it[1]);
    } else if (key == "CRACK_TRACT_LOADSTEP_TEMP:") {
        temperature.temperature_source = CftTemperature::kPriorLoadStep;
        if (hasValue) temperature.external_temp_loadstep = SectionText::ParseInt(it[1]);
    } else if (key == "CRACK_TRACT_FROMFILE_TEMP:") {
        temperature.temperature_source = CftTemperature::kMeshFile;
        const KTools::List<String> tokens = SectionText::SplitQuoted(it.Line());
        if (tokens.Count() >= 2) temperature.temperature_file = tokens[1];
        if (tokens.Count() >= 3) temperature.external_temp_loadstep = SectionText::ParseInt(tokens[2]);
    } else if (key == "CRACK_TRACT_FROM_DTP_TEMP:") {
        temperature.temperature_source = CftTemperature::kDtpLoadStep;
        if (hasValue) temperature.external_temp_loadstep = SectionText::ParseInt(it[1]);
    } else {
        it.PushBackLine();
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

// ----- ConstantCrackTraction ------------------------------------------------------------------

ConstantCrackTraction::ConstantCrackTraction() : CrackTraction(kConstant) {}

ConstantCrackTraction::ConstantCrackTraction(int loadCase, const CftTemperature& temp, const String& amplitudeName)
    : CrackTraction(kConstant, loadCase, temp, amplitudeName)
{
}

ConstantCrackTraction::~ConstantCrackTraction() = default;

void ConstantCrackTraction::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    out << "PRESSURE: " << Real(pressure) << '\n';
}

void ConstantCrackTraction::Read(KTools::FileIterator& it)
try {
    TakeKey(it, "PRESSURE:");
    pressure = SectionText::ParseReal(it[1]);
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

double ConstantCrackTraction::TractionAt(const Vec3D& /*point*/) const { return pressure; }

// ----- Polynomial1DCrackTraction --------------------------------------------------------------

Polynomial1DCrackTraction::Polynomial1DCrackTraction() : CrackTraction(kPolynomial1D) {}

Polynomial1DCrackTraction::Polynomial1DCrackTraction(int loadCase, const CftTemperature& temp,
                                                     const String& amplitudeName)
    : CrackTraction(kPolynomial1D, loadCase, temp, amplitudeName)
{
}

Polynomial1DCrackTraction::~Polynomial1DCrackTraction() = default;

void Polynomial1DCrackTraction::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    WriteVector(out, "FORCE_DIR:", force_dir);
    WriteVector(out, "VARY_DIR:", variation_dir);
    WriteVector(out, "ORIGIN:", origin);
    out << "COEFF:";
    for (double c : coefficients) out << ' ' << Real(c);
    out << '\n';
}

void Polynomial1DCrackTraction::Read(KTools::FileIterator& it)
try {
    TakeKey(it, "FORCE_DIR:");
    force_dir = VectorValue(it);
    TakeKey(it, "VARY_DIR:");
    variation_dir = VectorValue(it);
    TakeKey(it, "ORIGIN:");
    origin = VectorValue(it);
    TakeKey(it, "COEFF:");
    coefficients.Clear();
    for (int i = 1; i < it.NumValues(); ++i) coefficients.Append(SectionText::ParseReal(it[i]));
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

double Polynomial1DCrackTraction::TractionAt(const Vec3D& /*point*/) const { return CoreComputedTraction(); }

// ----- ExternalCrackTraction ------------------------------------------------------------------

ExternalCrackTraction::ExternalCrackTraction() : CrackTraction(kExternal) {}

ExternalCrackTraction::ExternalCrackTraction(int loadCase, const CftTemperature& temp, const String& amplitudeName)
    : CrackTraction(kExternal, loadCase, temp, amplitudeName)
{
}

ExternalCrackTraction::~ExternalCrackTraction() = default;

void ExternalCrackTraction::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    out << "MESH_FILE: " << NameToken(mesh_file, false).CStr() << '\n';
    out << "STRESS_FILE: " << NameToken(stress_file, false).CStr() << '\n';
    out << "LOAD_STEP: " << external_step << '\n';
    out << "LOAD_SUBSTEP: " << external_substep << '\n';
    out << "STRESS_SCALE: " << Real(stress_scale) << '\n';
    // Always written, also for an outside model of no named code: the reader of the current
    // form takes the line as required.
    out << "ANAL_TYPE: " << ModelTypeWord(model_type).CStr() << '\n';
    if (modal_analysis) out << "MODAL:\n";
}

void ExternalCrackTraction::Read(KTools::FileIterator& it)
try {
    TakeKey(it, "MESH_FILE:");
    mesh_file = SectionText::RestOfLine(it.Line());
    TakeKey(it, "STRESS_FILE:");
    stress_file = SectionText::RestOfLine(it.Line());

    external_step = 0;
    external_substep = -1;
    stress_scale = 1.0;
    model_type = 0;
    modal_analysis = false;
    if (list_version <= 1) return;  // the first version has no step lines

    it.NextLine();
    if (it[0] == "LOAD_STEP:") {
        external_step = SectionText::ParseInt(it[1]);
        TakeKey(it, "LOAD_SUBSTEP:");
        external_substep = SectionText::ParseInt(it[1]);
        TakeKey(it, "STRESS_SCALE:");
        stress_scale = SectionText::ParseReal(it[1]);
        // Writers before this one left the line out for a model of no named code.
        if (TakeOptionalKey(it, "ANAL_TYPE:")) {
            const String& word = it[1];
            model_type = ModelTypeFromName(word);
            if (model_type == 0) {
                if (!SectionText::IsIntText(word)) throw FormatException();
                model_type = SectionText::ParseInt(word);
            }
        }
    } else if (it[0] == "LOAD_CASE:") {
        // The older form: the step alone, an optional scale, the code from the mesh file.
        external_step = SectionText::ParseInt(it[1]);
        if (TakeOptionalKey(it, "STRESS_SCALE:")) stress_scale = SectionText::ParseReal(it[1]);
        model_type = ModelTypeFromMeshFile(mesh_file);
    } else {
        // Neither form: the defaults stay and the line is left for the next key.
        it.PushBackLine();
    }
    if (TakeOptionalKey(it, "MODAL:")) modal_analysis = true;
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

double ExternalCrackTraction::TractionAt(const Vec3D& /*point*/) const { return CoreComputedTraction(); }
