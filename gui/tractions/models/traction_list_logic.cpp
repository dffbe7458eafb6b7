/*
 * Turns the values of a traction wizard into calls on the crack-traction callback, and keeps a
 * load step map and one flag per traction in line with the answers. Add and Edit share one
 * dispatcher that picks the call by kind and returns the resulting list. Add and Delete change a
 * copy of the map and adopt it once the traction count has moved by one. The flags mark what was
 * added through the book, so DeleteAdded can take it back. EditValuesOf goes the other way, from a
 * traction to wizard values.
 */
#include "gui/tractions/models/traction_list_logic.hpp"

#include "ktools/io/message_catalog.hpp"

int TractionCount(const CrackTractionList* list) { return list ? list->tractions.Count() : 0; }

// With has_temp 0 the result keeps its defaults, whatever else the wizard holds. Otherwise the
// constant, or the file and its load step, is copied only for the source that uses it, so
// leftovers of another choice stay behind.
CftTemperature WizardTemperature(const TractionWizardValues& values)
{
    CftTemperature t;
    if (values.has_temp == 0) return t;
    t.temperature_source = values.temp_source;
    if (values.temp_source == CftTemperature::kConstantTemperature) t.constant_temperature = values.constant_temp;
    if (values.temp_source == CftTemperature::kMeshFile) {
        t.temperature_file = values.file_temp;
        t.external_temp_loadstep = values.loadstep_temp;
    }
    t.do_thermal_expansion = values.therm_expan;
    return t;
}

// An order n needs n + 1 coefficients: order 3 with {5, 2} gives {5, 2, 0, 0}, order 1 with {5, 2,
// 7} gives {5, 2}. A negative order gives an empty list.
KTools::List<double> CoefficientsForOrder(const KTools::List<double>& coefficients, int order)
{
    KTools::List<double> out;
    for (int i = 0; i <= order; ++i) out.Append(i < coefficients.Count() ? coefficients[i] : 0.0);
    return out;
}

// Clears the component along the axis: axis 1 turns (3, 4, 5) into (3, 0, 5). An axis other than
// 0, 1 or 2 changes nothing.
KTools::Vec3D OffsetOffAxis(const KTools::Vec3D& offset, int axis)
{
    KTools::Vec3D v = offset;
    if (axis == 0) v.x = 0.0;
    if (axis == 1) v.y = 0.0;
    if (axis == 2) v.z = 0.0;
    return v;
}

TractionWizardValues EditValuesOf(const CrackTraction& traction, bool& withTemperature)
{
    TractionWizardValues v;
    v.tract_type = traction.kind;
    v.load_step = traction.load_case;
    v.amplitude = traction.amplitude;
    if (const auto* c = dynamic_cast<const ConstantCrackTraction*>(&traction)) {
        v.press_value = c->pressure;
    } else if (const auto* r1 = dynamic_cast<const Radial1DCrackTraction*>(&traction)) {
        v.radial_1D_axis = r1->axis;
        v.radial_1D_offset = r1->offset;
        v.radial_1D_dist = r1->dist;
    } else if (const auto* r2 = dynamic_cast<const Radial2DCrackTraction*>(&traction)) {
        v.radial_2D_axis = r2->axis;
        v.radial_2D_dist = r2->dist;
    } else if (const auto* p = dynamic_cast<const Polynomial1DCrackTraction*>(&traction)) {
        v.poly_1D_fd = p->force_dir;
        v.poly_1D_vd = p->variation_dir;
        v.poly_1D_orig = p->origin;
        v.poly_1D_coeffs = p->coefficients;
        // Four coefficients mean order 3; an empty list falls back to 3 as well.
        v.poly_1D_poly_order = p->coefficients.Count() > 0 ? p->coefficients.Count() - 1 : 3;
    } else if (const auto* s = dynamic_cast<const SurfTreatCrackTraction*>(&traction)) {
        v.surf_dist = s->dist;
    } else if (const auto* e = dynamic_cast<const ExternalCrackTraction*>(&traction)) {
        v.analysis_code = e->model_type;
        v.external_mesh_file = e->mesh_file;
        v.external_stress_file = e->stress_file;
        v.external_step = e->external_step;
        v.external_substep = e->external_substep;
        v.external_scale = e->stress_scale;
    }
    // Both conditions are needed: a temperature source, and a load step the traction created
    // itself. Otherwise has_temp is 0 and WizardTemperature later yields the defaults.
    withTemperature = traction.temperature.temperature_source != CftTemperature::kNoTemperature &&
                      traction.new_load_case;
    if (withTemperature) {
        v.has_temp = 1;
        v.temp_source = traction.temperature.temperature_source;
        v.therm_expan = traction.temperature.do_thermal_expansion;
        v.constant_temp = traction.temperature.constant_temperature;
        v.loadstep_temp = traction.temperature.external_temp_loadstep;
        v.file_temp = traction.temperature.temperature_file;
    } else {
        v.has_temp = 0;
    }
    return v;
}

// Moves the callback out of the caller's pointer, which is null afterwards. Tractions already in
// the list get the flag false, so they don't count as added.
TractionListBook::TractionListBook(const LoadStepMap& map, std::unique_ptr<CrackTractionCallback>& cb)
    : callback(std::move(cb)), step_map(map)
{
    if (callback) tractions = callback->GetTractions();
    for (int i = 0; i < Count(); ++i) added.Append(false);
}

const CrackTraction* TractionListBook::At(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return tractions->tractions[index].get();
}

// Callers must have checked callback. Add passes the index one past the last, Edit an existing
// one. An unknown kind returns the list as it stands, so the count doesn't change.
const CrackTractionList* TractionListBook::Call(int index, int kind, int loadCase, const TractionWizardValues& v,
                                                const CftTemperature& temperature, const KTools::String& amplitude,
                                                bool adding)
{
    CrackTractionCallback& cb = *callback;
    switch (kind) {
    case CrackTraction::kConstant:
        return cb.Const(index, v.press_value, loadCase, temperature, amplitude);
    case CrackTraction::kRadial1D:
        return cb.Radial1D(index, v.radial_1D_axis,
                           adding ? OffsetOffAxis(v.radial_1D_offset, v.radial_1D_axis) : v.radial_1D_offset,
                           v.radial_1D_dist, loadCase, temperature, amplitude);
    case CrackTraction::kRadial2D:
        return cb.Radial2D(index, v.radial_2D_axis, v.radial_2D_dist, loadCase, temperature, amplitude);
    case CrackTraction::kPolynomial1D:
        return cb.Poly1D(index, v.poly_1D_fd, v.poly_1D_vd, v.poly_1D_orig,
                         CoefficientsForOrder(v.poly_1D_coeffs, v.poly_1D_poly_order), loadCase, temperature,
                         amplitude);
    case CrackTraction::kSurfaceTreat:
        return cb.Surface(index, v.surf_dist, loadCase, v.surfaces, temperature, amplitude);
    case CrackTraction::kExternal:
        return cb.External(index, v.analysis_code, v.external_mesh_file, v.external_stress_file, v.external_step,
                           v.external_substep, v.external_scale, loadCase, temperature, amplitude);
    default:
        return tractions;
    }
}

bool TractionListBook::Add(const TractionWizardValues& v, bool reusableFirstStep)
{
    if (!callback) return false;
    // The empty only step of the current model is taken over by the next traction on a new step.
    if (reusableFirstStep) step_map.MarkEmpty(1);
    const int kind = v.tract_type;
    if (kind < CrackTraction::kConstant || kind > CrackTraction::kExternal) return false;

    int step = v.load_step;
    // Only a new load step takes the wizard's temperature; a traction on an existing step is sent
    // the default one.
    const CftTemperature temperature = step == -1 ? WizardTemperature(v) : CftTemperature();

    // The map changes on a copy, kept only when the core's answer shows the traction was made;
    // a refused Add must not move the numbers of later new load steps one ahead.
    LoadStepMap next = step_map;
    if (kind == CrackTraction::kExternal) {
        // A negative step lets the copied map hand out the number, which then goes to the callback
        // as the load case; an existing step keeps its own number.
        if (step < 0)
            step = next.AddExtraStep(model_code, v.external_mesh_file, v.external_stress_file, v.external_step,
                                     v.external_substep, false, -1);
        else {
            if (step > next.NumLoadSteps()) next.EnsureLoadSteps(step);
            next.SetExtraStep(step, model_code, v.external_mesh_file, v.external_stress_file, v.external_step,
                              v.external_substep, false, -1);
        }
    } else if (step < 0) {
        step = next.AddTractionStep();
    } else {
        // A step the copy does not hold yet (the core makes it): held first, never asserted on.
        if (step > next.NumLoadSteps()) next.EnsureLoadSteps(step);
        next.MarkTraction(step);
    }

    // Success is judged by the count: with 2 tractions the new one is sent with index 2, and the
    // list must then hold 3.
    const int before = Count();
    tractions = Call(before, kind, step, v, temperature, v.amplitude, true);
    if (Count() != before + 1) return false;
    step_map = std::move(next);
    added.Append(true);
    return true;
}

void TractionListBook::Edit(int index, const TractionWizardValues& v)
{
    const CrackTraction* t = At(index);
    if (!t || !callback) return;
    // Kind, load step and amplitude come from the traction itself, so v can't change them. They
    // are read before the call because t points into the list the callback works on.
    const int kind = t->kind;
    const int loadCase = t->load_case;
    const KTools::String amplitude = t->amplitude;
    tractions = Call(index, kind, loadCase, v, WizardTemperature(v), amplitude, false);
}

void TractionListBook::Delete(int index)
{
    const CrackTraction* t = At(index);
    if (!t || !callback) return;
    LoadStepMap next = step_map;
    // Done before the callback deletes the traction t points to. A load_case outside 1 to
    // NumLoadSteps has no entry in the map to remove.
    if (t->load_case >= 1 && t->load_case <= next.NumLoadSteps()) next.RemoveLoadStep(t->load_case);
    const int before = Count();
    tractions = callback->Delete(index);
    // Only a deletion the core made changes the map and the flags.
    if (Count() != before - 1) return;
    step_map = std::move(next);
    // The later flags move down with their tractions: {false, true, true} without index 1 becomes
    // {false, true}.
    if (index < added.Count()) added.Remove(index);
}

// The indices come out in ascending order, which DeleteAdded relies on.
KTools::List<int> TractionListBook::AddedIndices() const
{
    KTools::List<int> out;
    for (int i = 0; i < added.Count(); ++i)
        if (added[i]) out.Append(i);
    return out;
}

// Kinds count from 1 and the table from 0, so kind 4 reads names[3], "1D_Polynomial_Distribution".
// Kinds outside 1 to 6 give an empty text.
const char* TractionKindName(int kind)
{
    static const char* const names[] = {"Constant_Pressure",          "1D_Radial_Distribution",
                                        "2D_Radial_Distribution",     "1D_Polynomial_Distribution",
                                        "Surface_Treatment",          "External_Distribution"};
    if (kind < 1 || kind > 6) return "";
    return KTools::Translate(names[kind - 1]);
}

// An empty book still gives one line, so the number of lines isn't the number of tractions.
// Otherwise line i belongs to index i; id 2, kind 1 and name p read "Traction 2: Constant_Pressure
// ( p )" when untranslated.
KTools::List<KTools::String> TractionListBook::Lines() const
{
    KTools::List<KTools::String> lines;
    if (Count() == 0) {
        lines.Append(KTools::Translate("<none defined>"));
        return lines;
    }
    for (int i = 0; i < Count(); ++i) {
        const CrackTraction& t = *tractions->tractions[i];
        KTools::String line = KTools::String::Format(KTools::Translate("Traction %d: "), t.id);
        line += TractionKindName(t.kind);
        line += " ( ";
        line += t.name;
        line += " )";
        lines.Append(line);
    }
    return lines;
}

// Runs from the highest index down, because a deletion shifts the later tractions: with {1, 3},
// deleting 1 first would move the other to 2. It works on the callback alone and updates no book's
// map or flags.
void DeleteAdded(CrackTractionCallback& callback, const KTools::List<int>& added)
{
    for (int i = added.Count() - 1; i >= 0; --i) callback.Delete(added[i]);
}
