// The session-record argument groups: each appends the arguments of one shared parameter record
// to the command the recorder holds open. Most arguments are left out when they equal the value
// of a default record, so that a record line carries what the user changed and playback, which
// starts every parameter from its default, arrives at the same values. Codes are written as the
// words of each record's own table; a code without a word is the empty word.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/app/flaw_insert_options.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/fretting_params.hpp"
#include "core/params/write_file_params.hpp"
#include "core/app/result_file_options.hpp"
#include "core/params/cft_temp_params.hpp"
#include "core/params/crack_growth_params.hpp"
#include "core/params/flaw_insert_params.hpp"
#include "core/params/front_fit_params.hpp"
#include "core/params/growth_plan_params.hpp"
#include "core/params/settings_params.hpp"
#include "core/params/sif_comp_params.hpp"
#include "core/params/sif_path_params.hpp"
#include "core/params/units_params.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/tractions/crack_traction.hpp"
#include "mesh_common/template_params.hpp"

namespace KCore {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// Exact comparison; a NaN always counts as changed.
bool Differs(double a, double b) { return !(a == b); }
// One NaN component is enough to mark the whole vector as changed. A component of -0.0 equals 0.0,
// so a difference in the sign of zero alone is not recorded.
bool Differs(const Vec3D& a, const Vec3D& b) { return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.z, b.z); }
bool Differs(int a, int b) { return a != b; }
bool Differs(bool a, bool b) { return a != b; }
bool Differs(const String& a, const String& b) { return a != b; }
// Lists compare element by element in order, each element through the overload for its own type,
// so {1, 2} and {2, 1} differ and two empty lists are equal. Doubles in a list keep the NaN rule
// above.
template <class T>
bool Differs(const List<T>& a, const List<T>& b)
{
    // The lengths must match before the loop runs, because it indexes b with a's count.
    if (a.Count() != b.Count()) return true;
    for (int i = 0; i < a.Count(); ++i)
        if (Differs(a[i], b[i])) return true;
    return false;
}

// The text lines of a section writer, without their line ends.
List<String> SectionLines(const std::string& text)
{
    // An empty text gives an empty list. A final line end adds no empty last line: "a\nb\n" gives
    // the two lines "a" and "b", while an empty line in the middle is kept.
    List<String> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.Append(String(line.c_str()));
    return lines;
}

// A table row's value under `key`: a code of a row with a word table as its word.
void RecordValue(Recorder& r, const String& key, const KParams::WordTable* words, int value)
{
    // Without a word table the code is written as a plain number. With one, the table's word is
    // written, even when that word is empty.
    if (words != nullptr)
        r.AddWordArg(key, words->WordOf(value));
    else
        r.AddArg(key, value);
}
// A text: a word as the language reads it back.
void RecordValue(Recorder& r, const String& key, const KParams::WordTable*, const String& value)
{
    // The unnamed table pointer keeps the signature the same as the other overloads, so RecordRows
    // can make one call for every value type.
    r.AddWordArg(key, value);
}
// Takes the remaining value types, bool among them: the exact match of the template beats the
// promotion of bool to int, so a switch reaches AddArg as a bool and a word table on its row is
// not consulted.
template <class T>
void RecordValue(Recorder& r, const String& key, const KParams::WordTable*, const T& value)
{
    r.AddArg(key, value);
}

// The rows of a table that the session record writes of `p`, in row order: each whose condition
// holds, as its rule says.
template <class Args, class Rec>
void RecordRows(Recorder& r, const KParams::TableParam<Args, Rec>* rows, int count, const Rec& p)
{
    using Rule = KParams::Recording;
    // A default-constructed record is the yardstick for the Changed rule. A changed default in Rec
    // therefore changes what gets written, with no edit to the table.
    const Rec d;
    for (int i = 0; i < count; ++i) {
        const KParams::TableParam<Args, Rec>& row = rows[i];
        if (row.recorded == Rule::Never) continue;
        // The condition looks at the record being written, not at the defaults. A null condition
        // means that the row applies unconditionally.
        if (row.when != nullptr && !row.when(p)) continue;
        const String key = row.keyword;
        // A row without a value accessor has nothing to compare or read. It is written as true
        // under the Always rule, once its condition has held, and is skipped under any other rule.
        if (std::holds_alternative<std::monostate>(row.value)) {
            if (row.recorded == Rule::Always) r.AddArg(key, true);  // a check: written when it is on
            continue;
        }
        // The visited value is the row's accessor: called on p it gives the current field, called
        // on d the default. The monostate case was dealt with above, but the visitor still has to
        // compile for it, which is why the body sits under if constexpr.
        std::visit(
            [&](auto value) {
                if constexpr (!std::is_same_v<decltype(value), std::monostate>) {
                    // Only the Changed rule is held back by an equal default; a row under Always
                    // goes on to be written whatever its value.
                    if (row.recorded == Rule::Changed && !Differs(value(p), value(d))) return;
                    RecordValue(r, key, row.words, value(p));
                }
            },
            row.value);
    }
}

}  // namespace

// ----- Analysis side -----

void KELCore::RecordArgs(const CftTemperature& t)
{
    const auto key = [](KParams::CftTempRow row) { return String(KParams::CftTempRowAt(row).keyword); };
    // A record without a source is written with a word of no source, which plays back as none.
    String source = KParams::kTemperatureSourceWords.WordOf(t.temperature_source);
    // WordOf gives the empty word for a code that its table does not hold, and that is the case
    // replaced here.
    if (source.IsEmpty()) source = "NONE";
    recorder.AddWordArg(key(KParams::kTemperatureSource), source);
    if (t.temperature_source == CftTemperature::kConstantTemperature)
        recorder.AddArg(key(KParams::kConstantTemperature), t.constant_temperature);
    // The file and its load step belong to the mesh file source alone, just as the constant value
    // is written for the constant source alone. Values left over in the record from another source
    // are not written.
    if (t.temperature_source == CftTemperature::kMeshFile) {
        recorder.AddFileArg(key(KParams::kTemperatureFile), t.temperature_file);
        // A load step of 1 or less is left out; 2 is the first one written.
        if (t.external_temp_loadstep > 1)
            recorder.AddArg(key(KParams::kExternalTempLoadstep), t.external_temp_loadstep);
    }
    // The switch is on by default; "true" is never written.
    if (!t.do_thermal_expansion) recorder.AddArg(key(KParams::kDoThermalExpansion), false);
}

void KELCore::RecordArgs(const SifCompParams& p)
{
    // The table decides which fields are written, under which condition and in what order. A new
    // field needs a row there, counted in the row count, and no code here.
    RecordRows(recorder, KParams::SifCompTable(), KParams::kSifCompRowCount, p);
}

void KELCore::RecordArgs(const SifHistParams& p)
{
    RecordRows(recorder, KParams::SifHistTable(), KParams::kSifHistRowCount, p);
}

void KELCore::RecordArgs(const SifPathParams& p)
{
    RecordRows(recorder, KParams::SifPathTable(), KParams::kSifPathRowCount, p);
}

void KELCore::RecordArgs(std::uint32_t unitsCode, const String& commandName)
{
    // This group begins its command itself, under the name it is given; the other groups here
    // append to a command that is already begun. The arguments below must therefore follow this
    // call.
    recorder.BeginCommand(commandName);
    // Each row's words stand for its bits of the packed code.
    const auto word = [&](KParams::UnitsRow row, std::uint32_t bits) {
        // The masked bits stay in place and are not shifted down, so each word table is keyed by
        // the in-place value. For unitsCode 0x321 the lookups are 0x1 for length, 0x20 for stress
        // and 0x300 for temperature.
        return KParams::UnitsRowAt(row).words->WordOf(static_cast<int>(unitsCode & bits));
    };
    const auto key = [](KParams::UnitsRow row) { return String(KParams::UnitsRowAt(row).keyword); };
    recorder.AddWordArg(key(KParams::kModelLength), word(KParams::kModelLength, 0xFu));
    recorder.AddWordArg(key(KParams::kModelStress), word(KParams::kModelStress, 0xF0u));
    recorder.AddWordArg(key(KParams::kTemperature), word(KParams::kTemperature, 0xF00u));
    // This four-bit field is written only when it is not zero, unlike the three fields above,
    // which are written even when their word is empty.
    const std::uint32_t zidodi = 0xFu << Units::kZidodiShift;
    if ((unitsCode & zidodi) != 0) recorder.AddWordArg(key(KParams::kZidodiUnits), word(KParams::kZidodiUnits, zidodi));
}

void KELCore::RecordArgs(const KParams::TrimRegionsArgs& regions)
{
    RecordRows(recorder, KParams::TrimRegionsTable(), KParams::kTrimRegionsRowCount, regions);
}

void KELCore::RecordArgs(const String& fileName, const ResultFileOptions& options, const List<String>& flagWords)
{
    // A copy, because the substep choices below may add flag words and the caller's list is const.
    List<String> words = flagWords;
    recorder.AddFileArg(KParams::WriteFileKeyword(KParams::kWfFileName), fileName);
    if (!options.omit_step) {
        // Without crack growth data the count is 0, so no crack step passes the range test below.
        // With 3 steps, the values 0, 1 and 2 are written, and -1 or 3 is left out.
        const int steps = crackGrowth != nullptr ? crackGrowth->steps.Count() : 0;
        if (options.crack_step >= 0 && options.crack_step < steps)
            recorder.AddArg(KParams::WriteFileKeyword(KParams::kWfCrackStep), options.crack_step);
        // Front 0 is not written. The front does not depend on the crack step being in range; it
        // is held back only by omit_step and by its own test.
        if (options.front_id > 0) recorder.AddArg(KParams::WriteFileKeyword(KParams::kWfFrontId), options.front_id);
    }
    if (options.load_step > 0) recorder.AddArg(KParams::WriteFileKeyword(KParams::kWfLoadStep), options.load_step);
    // One field carries both a number and two special choices: 1 and up is written as the substep
    // number, while -2 and -3 become flag words. Other values, such as 0 and -1, leave no trace in
    // the record.
    if (options.load_substep >= 1)
        recorder.AddArg(KParams::WriteFileKeyword(KParams::kWfLoadSubstep), options.load_substep);
    else if (options.load_substep == -2)
        words.Append("FINAL_SUB");
    else if (options.load_substep == -3)
        words.Append("ALL_SUBS");
    // The flags come after the substep choice because that choice may have added a word. With no
    // caller flags and a load_substep of -2, the argument holds just FINAL_SUB.
    if (words.Count() > 0) recorder.AddWordArg(KParams::WriteFileKeyword(KParams::kWfFlags), words);
    // The display units are written only when length, stress, temperature and time are all known;
    // a single unknown field drops the whole argument.
    const Units units(options.display_units);
    if (units.LengthField() != Units::Length::UNKNOWN && units.StressField() != Units::Stress::UNKNOWN &&
        units.TemperatureField() != Units::Temperature::UNKNOWN && units.TimeField() != Units::Time::UNKNOWN)
        recorder.AddWordArg(KParams::WriteFileKeyword(KParams::kWfDisplayUnits), units.ToString());
    if (!options.format_string.IsEmpty())
        recorder.AddQuotedArg(KParams::WriteFileKeyword(KParams::kWfFormatString), options.format_string);
}

void KELCore::RecordArgs(const KTools::Dict<String, double>& frettingParams)
{
    // By name: the table's own order depends on the order its names went in, and a played
    // record must record itself again unchanged.
    std::vector<String> sorted;
    for (auto it = frettingParams.Begin(); it.Valid(); it.Next()) sorted.push_back(it.Key());
    // strcmp orders by byte value, so in ASCII the upper-case names come before the lower-case
    // ones. The result does not depend on the locale.
    std::sort(sorted.begin(), sorted.end(),
              [](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; });
    List<String> names;
    List<double> values;
    for (const String& name : sorted) {
        names.Append(name);
        // The names were taken from this same table, which is const here, so each lookup finds its
        // entry and can be dereferenced.
        values.Append(*frettingParams.Lookup(name));
    }
    // The two lists are parallel: value i belongs to name i, so both must be filled in the same
    // loop. An empty table still writes both arguments, as empty lists.
    recorder.AddWordArg(KParams::FretCyclesKeyword(KParams::kFcFrettingParamNames), names);
    recorder.AddArg(KParams::FretCyclesKeyword(KParams::kFcFrettingParamVals), values);
}

// ----- Flaw insertion -----

void KELCore::RecordArgs(const TemplateParams& p)
{
    using Rec = KParams::TemplateRecording;
    Recorder& r = recorder;
    const TemplateParams d;  // the built-in defaults with the "kel_template" settings
    const bool crack = p.temp_type == TemplateParams::CRACK;
    const bool notch = p.temp_type == TemplateParams::NOTCH;
    // The order of the rows matters, because the TemplatesOff row can end the record early: rows
    // placed before it are considered either way, rows after it only when templates are in use.
    for (int i = 0; i < KParams::kTemplateRowCount; ++i) {
        const KParams::TemplateParam& row = KParams::TemplateTable()[i];
        const String key = row.keyword;
        // With templates off, a single false is written and the method returns, since the
        // remaining settings have no use then. With templates on, nothing is written for this row.
        if (row.recorded == Rec::TemplatesOff) {
            if (p.use_templates) continue;
            r.AddArg(key, false);
            return;
        }
        if (row.recorded == Rec::Never) continue;
        // For a crack, exactly one of the two radius rules matches, so the radii are never written
        // under both keywords. One radius goes out as a plain number by the SingleRadius row; none
        // or three go out as a list by the Radii row. There is no comparison with the defaults
        // here, and for other template types neither row writes anything.
        if (row.recorded == Rec::SingleRadius || row.recorded == Rec::Radii) {
            if (crack && (p.radii.Count() == 1) == (row.recorded == Rec::SingleRadius)) {
                if (p.radii.Count() == 1)
                    r.AddArg(key, p.radii[0]);
                else
                    r.AddArg(key, p.radii);
            }
            continue;
        }
        // These rows are skipped for anything but a notch, even when their values differ from the
        // defaults.
        if (row.recorded == Rec::NotchChanged && !notch) continue;
        // Rec::Changed and Rec::NotchChanged: the value when it differs from the default's.
        std::visit(
            [&](auto value) {
                if constexpr (!std::is_same_v<decltype(value), std::monostate>) {
                    if (Differs(value(p), value(d))) RecordValue(r, key, row.words, value(p));
                }
            },
            row.value);
    }
}

namespace {
// The placement defaults: no translation, and local axes along global x and y. A placement equal
// to them is left out of the record, so they must agree with what playback starts from.
const Vec3D kOrigin{0.0, 0.0, 0.0};
String Key(KParams::PlacementRow row) { return KParams::PlacementKeyword(row); }
// A symmetry surface of type `type` (0: a node set, else a surface set) as its word.
String SurfaceTypeWord(int type) { return KParams::kSymmetrySurfTypeWords.WordOf(type != 0 ? 1 : 0); }
const Vec3D kXAxis{1.0, 0.0, 0.0};
const Vec3D kYAxis{0.0, 1.0, 0.0};
}  // namespace

void KELCore::RecordArgs(const FlawOrient& o)
{
    // Axes and magnitudes are parallel lists and are written together or not at all. A flaw
    // without rotation axes writes neither.
    const List<int> axes = o.RotationAxes();
    if (axes.Count() > 0) {
        recorder.AddArg(Key(KParams::kRotationAxes), axes);
        recorder.AddArg(Key(KParams::kRotationMag), o.RotationMags());
    }
    if (Differs(o.translation, kOrigin)) recorder.AddArg(Key(KParams::kTranslation), o.translation);
    if (Differs(o.local_x_axis, kXAxis)) recorder.AddArg(Key(KParams::kLocalXAxis), o.local_x_axis);
    if (Differs(o.local_y_axis, kYAxis)) recorder.AddArg(Key(KParams::kLocalYAxis), o.local_y_axis);
}

void KELCore::RecordArgs(const List<FlawOrient>& orients)
{
    // The lists take one entry for each flaw, whether or not it differs from the defaults, so that
    // position i in every written argument belongs to flaw i.
    List<List<double>> mags;
    List<List<int>> axes;
    List<Vec3D> translations, xAxes, yAxes;
    bool rotated = false, moved = false, xTurned = false, yTurned = false;
    for (int i = 0; i < orients.Count(); ++i) {
        const FlawOrient& o = orients[i];
        axes.Append(o.RotationAxes());
        mags.Append(o.RotationMags());
        translations.Append(o.translation);
        xAxes.Append(o.local_x_axis);
        yAxes.Append(o.local_y_axis);
        // The index -1 reads the entry appended just above, so this line has to stay after that
        // append.
        rotated = rotated || axes[-1].Count() > 0;
        moved = moved || Differs(o.translation, kOrigin);
        xTurned = xTurned || Differs(o.local_x_axis, kXAxis);
        yTurned = yTurned || Differs(o.local_y_axis, kYAxis);
    }
    // One rotated flaw is enough to write the lists for all of them. With three flaws and only the
    // second rotated, the axes list still has three entries, the first and third of them empty.
    if (rotated) {
        recorder.AddArg(Key(KParams::kRotationMag), mags);
        recorder.AddArg(Key(KParams::kRotationAxes), axes);
    }
    if (moved) recorder.AddArg(Key(KParams::kTranslation), translations);
    if (xTurned) recorder.AddArg(Key(KParams::kLocalXAxis), xAxes);
    if (yTurned) recorder.AddArg(Key(KParams::kLocalYAxis), yAxes);
}

void KELCore::RecordArgs(const FlawGeometry& flaw, bool noAnchor)
{
    if (flaw.symmetric) {
        recorder.AddArg(Key(KParams::kSymmetryFlag), true);
        recorder.AddWordArg(Key(KParams::kSymmetrySurfName), flaw.symmetry_set);
        recorder.AddWordArg(Key(KParams::kSymmetrySurfType), SurfaceTypeWord(flaw.symmetry_set_is_surface));
    }
    // The angle is written only when it is above zero, and never without the bi-material flag in
    // front of it.
    if (flaw.bimaterial) {
        recorder.AddArg(Key(KParams::kBiMaterialFlag), true);
        if (flaw.bimaterial_angle > 0.0) recorder.AddArg(Key(KParams::kBiMaterialAngle), flaw.bimaterial_angle);
    }
    // noAnchor lets the caller leave the anchor out even when the flaw has one. Only the first
    // anchor node is recorded.
    if (!noAnchor && flaw.anchor_nodes.Count() > 0) {
        recorder.AddArg(Key(KParams::kAnchorNode), flaw.anchor_nodes[0]);
        // The count is tested first, so a flaw with an anchor node but no normals writes false and
        // does not index an empty list.
        recorder.AddArg(Key(KParams::kAnchorNormal), flaw.anchor_normals.Count() > 0 && flaw.anchor_normals[0]);
    }
}

void KELCore::RecordArgs(const FlawInsertOptions& o)
{
    if (o.symmetry) {
        recorder.AddArg(Key(KParams::kSymmetryFlag), true);
        recorder.AddWordArg(Key(KParams::kSymmetrySurfName), o.symmetry_surface);
        recorder.AddWordArg(Key(KParams::kSymmetrySurfType), SurfaceTypeWord(o.symmetry_surface_type));
    }
    if (o.bi_material) {
        recorder.AddArg(Key(KParams::kBiMaterialFlag), true);
        if (o.bi_material_angle > 0.0) recorder.AddArg(Key(KParams::kBiMaterialAngle), o.bi_material_angle);
    }
    // Node 0 or below stands for no anchor here, and the normal switch is then left out as well.
    if (o.anchor_node > 0) {
        recorder.AddArg(Key(KParams::kAnchorNode), o.anchor_node);
        recorder.AddArg(Key(KParams::kAnchorNormal), o.anchor_normal);
    }
}

void KELCore::RecordArgs(const List<FlawGeometry*>& flaws)
{
    // The first flaw speaks for the whole list, so settings that differ in later flaws are not
    // recorded. An empty list or a null first entry writes nothing; later entries are not looked
    // at.
    if (flaws.Count() == 0 || flaws[0] == nullptr) return;
    const FlawGeometry& first = *flaws[0];
    if (first.bimaterial) {
        recorder.AddArg(Key(KParams::kBiMaterialFlag), true);
        if (first.bimaterial_angle > 0.0) recorder.AddArg(Key(KParams::kBiMaterialAngle), first.bimaterial_angle);
    }
    if (first.symmetric) {
        recorder.AddArg(Key(KParams::kSymmetryFlag), true);
        recorder.AddWordArg(Key(KParams::kSymmetrySurfName), first.symmetry_set);
        recorder.AddWordArg(Key(KParams::kSymmetrySurfType), SurfaceTypeWord(first.symmetry_set_is_surface));
    }
}

// ----- Growth -----

void KELCore::RecordArgs(const GrowthParams& p)
{
    using GP = GrowthParams;
    const GrowthParams d;
    Recorder& r = recorder;
    // This local Key hides the placement helper of the same name, because the rows here come from
    // the growth parameter table.
    const auto Key = [](KParams::GrowthParamRow row) { return String(KParams::GrowthParamKeyword(row)); };
    const bool subcritical = p.growth_type == GP::GrowthType::SUBCRITICAL;
    // The growth type is written even when it equals the default.
    r.AddWordArg(Key(KParams::kGpGrowthType), GP::GrowthTypeWord(p.growth_type));
    if (p.fem_units != d.fem_units)
        r.AddQuotedArg(Key(KParams::kGpFemUnits), Units(static_cast<std::uint32_t>(p.fem_units)).ToString());
    if (p.equiv_type != d.equiv_type) {
        r.AddWordArg(Key(KParams::kGpEquivType), GP::EquivTypeWord(p.equiv_type));
        // The sign and the two gamma factors are recorded only with this equivalence type. As the
        // test sits inside the changed check, they would also be left out if EQUIV_SRR were the
        // default.
        if (p.equiv_type == GP::EquivType::EQUIV_SRR) {
            if (p.SERR_equiv_sign != d.SERR_equiv_sign)
                r.AddWordArg(Key(KParams::kGpSERREquivSign), GP::SerrEquivSignWord(p.SERR_equiv_sign));
            if (Differs(p.gamma_II, d.gamma_II)) r.AddArg(Key(KParams::kGpGammaII), p.gamma_II);
            if (Differs(p.gamma_III, d.gamma_III)) r.AddArg(Key(KParams::kGpGammaIII), p.gamma_III);
        }
    }
    // This whole group is written for subcritical growth only. Values set here under another
    // growth type are not recorded and so do not come back on playback.
    if (subcritical) {
        if (p.closure_flag != d.closure_flag) r.AddArg(Key(KParams::kGpClosureFlag), p.closure_flag);
        if (p.accelerate != d.accelerate) r.AddArg(Key(KParams::kGpAccelerate), p.accelerate);
        if (p.constant_time_k != d.constant_time_k) r.AddArg(Key(KParams::kGpConstantTimeK), p.constant_time_k);
        // The schedule goes into the record as its own text lines, not as a reference. Its label
        // is tested separately, so a record can carry either one, both or neither; the growth
        // models below work the same way.
        if (p.load_schedule_data != nullptr)
            r.AddQuotedArg(Key(KParams::kGpLoadScheduleData), p.load_schedule_data->WriteLines());
        if (!p.load_schedule_label.IsEmpty()) r.AddWordArg(Key(KParams::kGpLoadScheduleLabel), p.load_schedule_label);
        if (p.growth_models.Count() > 0)
            r.AddQuotedArg(Key(KParams::kGpGrowthModel), CrackGrowthRate::WriteLines(p.SortedGrowthModels()));
        if (!p.growth_model_label.IsEmpty()) r.AddWordArg(Key(KParams::kGpGrowthModelLabel), p.growth_model_label);
        if (p.extension_type != d.extension_type)
            r.AddWordArg(Key(KParams::kGpExtensionType), GP::ExtensionTypeWord(p.extension_type));
    }
    // The map is written to a string first, and its lines then become one quoted argument. A null
    // map writes no argument.
    if (p.load_step_map != nullptr) {
        std::ostringstream text;
        p.load_step_map->Write(text, "");
        r.AddQuotedArg(Key(KParams::kGpLoadStepMap), SectionLines(text.str()));
    }
    if (Differs(p.eta_II, d.eta_II)) r.AddArg(Key(KParams::kGpEtaII), p.eta_II);
    if (Differs(p.eta_III, d.eta_III)) r.AddArg(Key(KParams::kGpEtaIII), p.eta_III);
    // Each retardation model with its own value, worded by the record's own codes.
    if (p.load_sequence_alg == GP::LoadSequenceAlg::MOD_GEN_WILLENBORG) {
        r.AddWordArg(Key(KParams::kGpLoadSequenceAlg),
                     GP::LoadSequenceAlgWord(GP::LoadSequenceAlg::MOD_GEN_WILLENBORG));
        // Phi0 is written even at its default, because it goes with the chosen model. The same
        // holds for the shutoff value in the other branch.
        r.AddArg(Key(KParams::kGpWillenborgPhi0), p.willenborg_phi0);
    } else if (p.load_sequence_alg != GP::LoadSequenceAlg::RET_NONE) {
        // Any code other than the modified model and none is written with this one word, so a new
        // retardation model needs a branch of its own to be told apart in the record.
        r.AddWordArg(Key(KParams::kGpLoadSequenceAlg),
                     GP::LoadSequenceAlgWord(GP::LoadSequenceAlg::GEN_WILLENBORG));
        r.AddArg(Key(KParams::kGpWillenborgShutoff), p.willenborg_shutoff);
    }
    // The two kink angle codes are compared with 0 and not with the default record, so a 0 is
    // never written.
    if (p.kink_angle_strategy != 0)
        r.AddWordArg(Key(KParams::kGpKinkAngleStrategy), GP::KinkAngleStrategyWord(p.kink_angle_strategy));
    if (p.kink_angle_parameter != 0)
        r.AddWordArg(Key(KParams::kGpKinkAngleParameter),
                     p.kink_angle_parameter == GP::KinkAngleParameter::KMAX
                         ? GP::KinkAngleParameterWord(GP::KinkAngleParameter::KMAX)
                         : String());
    // The factor is 180 divided by pi, so the record holds degrees while the field holds radians:
    // 0.5 is written as about 28.65. The flag decides whether it is written, so an angle that was
    // set on purpose is kept even when it equals the default.
    if (p.max_kink_angle_set) r.AddArg(Key(KParams::kGpMaxKinkAngle), p.max_kink_angle * 57.29577951308232);
    if (p.growth_type == GP::GrowthType::QUASI_STATIC) {
        r.AddArg(Key(KParams::kGpQuasiStaticN), p.quasi_static_n);
        r.AddQuotedArg(Key(KParams::kGpQuasiStaticLoads), p.quasi_static_loads.ToLines());
    }
    if (!p.user_py_file.IsEmpty()) r.AddFileArg(Key(KParams::kGpUserPyFile), p.user_py_file);
    // The set flag decides here too, not a comparison with the defaults.
    if (p.aniso_tough_set) r.AddArg(Key(KParams::kGpAnisoToughParams), p.aniso_tough_params);
    if (p.dyn_pairing_metric != d.dyn_pairing_metric)
        r.AddWordArg(Key(KParams::kGpDynPairingMetric), GP::PairingMetricWord(p.dyn_pairing_metric));
    if (p.dyn_pairing_hcf_lcf != d.dyn_pairing_hcf_lcf)
        r.AddWordArg(Key(KParams::kGpDynPairingHcfLcf), GP::PairingHcfLcfWord(p.dyn_pairing_hcf_lcf));
    if (p.crystallographic_ks) r.AddArg(Key(KParams::kGpCrystallographicKs), true);
    if (p.hcf_threshold_off) r.AddArg(Key(KParams::kGpHcfThresholdOff), true);
    if (!p.saved_file_name.IsEmpty()) r.AddFileArg(Key(KParams::kGpSavedFileName), p.saved_file_name);
}

void KELCore::RecordArgs(const GrowthPlan& p)
{
    RecordRows(recorder, KParams::GrowthPlanTable(), KParams::kGrowthPlanRowCount, p);
}

void KELCore::RecordArgs(const GrowthVariables& v)
{
    RecordRows(recorder, KParams::GrowthStepTable(), KParams::kGrowthStepRowCount, v);
}

void KELCore::RecordArgs(const List<FitFrontParams::FitData>& fits)
{
    if (fits.Count() == 0) return;
    using KParams::FitFrontRow;
    const auto config = [](FitFrontRow row) { return String(KParams::FitFrontRowAt(row).configKey); };
    const auto key = [](FitFrontRow row) { return String(KParams::FitFrontRowAt(row).keyword); };
    // The yardstick here is the current configuration, not a default record. The same fits can
    // therefore give a longer or shorter record line under other settings.
    const int smoothType = ConfigInt(config(KParams::kSmoothingMethod));
    const int polyOrder = ConfigInt(config(KParams::kPolynomialOrder));
    const int discard = ConfigInt(config(KParams::kDiscard));
    const double extrapolate = ConfigDouble(config(KParams::kExtrapolate));
    const int multPolyRatio = ConfigInt(config(KParams::kMultPolyRatio));
    const int mvPolyRange = ConfigInt(config(KParams::kMvPolyRange));
    const bool retain = ConfigBool(config(KParams::kRetainAllNodes));

    List<String> methods;
    List<int> orders, ratios, ranges;
    List<List<int>> discards;
    List<List<double>> extrapolations;
    List<bool> retains;
    bool methodSet = false, orderSet = false, discardSet = false, extrapolateSet = false;
    bool ratioSet = false, rangeSet = false, retainSet = false, autoAdjust = true;
    // Each list gets an entry from every fit, while the flags note whether any fit departs from
    // the configuration. One departure writes the whole list, so entry i always belongs to fit i.
    for (int i = 0; i < fits.Count(); ++i) {
        const FitFrontParams::FitData& f = fits[i];
        // A code without a name becomes an empty word and is not skipped; skipping it would shift
        // the methods of all later fits by one place.
        const char* name = FitFrontParams::SmoothingCodeName(f.fitType);
        methods.Append(name != nullptr ? String(name) : String());
        orders.Append(f.polyOrder);
        discards.Append(List<int>{f.discardStart, f.discardEnd});
        extrapolations.Append(List<double>{f.extrapolateStart, f.extrapolateEnd});
        ratios.Append(f.multPolyRatio);
        ranges.Append(f.mvPolyRange);
        retains.Append(f.retainAllNodes);
        methodSet = methodSet || f.fitType != smoothType;
        orderSet = orderSet || f.polyOrder != polyOrder;
        // The configuration has one discard value for both ends. With a configured 2, the fits (2,
        // 2) and (2, 3) set the flag, and [[2, 2], [2, 3]] is written. Extrapolation follows the
        // same pattern.
        discardSet = discardSet || f.discardStart != discard || f.discardEnd != discard;
        extrapolateSet = extrapolateSet || Differs(f.extrapolateStart, extrapolate) ||
                         Differs(f.extrapolateEnd, extrapolate);
        ratioSet = ratioSet || f.multPolyRatio != multPolyRatio;
        rangeSet = rangeSet || f.mvPolyRange != mvPolyRange;
        retainSet = retainSet || f.retainAllNodes != retain;
        // This one is folded into a single switch and not a list: it stays true only while every
        // fit adjusts itself, so one fit without it makes the record say false for all of them.
        autoAdjust = autoAdjust && f.autoAdjustFit;
    }
    Recorder& r = recorder;
    if (methodSet) r.AddWordArg(key(KParams::kSmoothingMethod), methods);
    if (orderSet) r.AddArg(key(KParams::kPolynomialOrder), orders);
    if (discardSet) r.AddArg(key(KParams::kDiscard), discards);
    if (extrapolateSet) r.AddArg(key(KParams::kExtrapolate), extrapolations);
    if (ratioSet) r.AddArg(key(KParams::kMultPolyRatio), ratios);
    if (rangeSet) r.AddArg(key(KParams::kMvPolyRange), ranges);
    if (retainSet) r.AddArg(key(KParams::kRetainAllNodes), retains);
    if (!autoAdjust) r.AddArg(key(KParams::kAutoAdjustFit), false);
}

}  // namespace KCore
