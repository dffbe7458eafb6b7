#pragma once
// The crack-face traction list without a toolkit: the interface through which the list reaches
// the core, the values a finished traction wizard offers, how they become the arguments of a
// core operation, and the list's own bookkeeping (its copy of the load-step map, which
// tractions were added while it is open). The FOX panel fills TractionWizardValues from a
// wizard's dictionary and hands them here.
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"

/// What the traction list calls while it is open: each operation adds, changes or deletes one
/// traction of the core at once, shows a core failure itself and answers the core's traction
/// list afterwards, changed or not (null when the core holds none). An `index` equal to the
/// number of tractions adds one; a smaller one replaces the values of that traction.
class CrackTractionCallback {
public:
    virtual ~CrackTractionCallback() = default;

    virtual const CrackTractionList* Const(int index, double pressure, int loadCase,
                                           const CftTemperature& temperature, const KTools::String& amplitude) = 0;
    virtual const CrackTractionList* Delete(int index) = 0;
    virtual const CrackTractionList* External(int index, int modelType, const KTools::String& meshFile,
                                              const KTools::String& stressFile, int externalStep,
                                              int externalSubStep, double stressScale, int loadCase,
                                              const CftTemperature& temperature,
                                              const KTools::String& amplitude) = 0;
    /// `faces`: the ids of the treated surfaces, in the picker's order.
    virtual const CrackTractionList* Surface(int index, const KTools::InterpFunc& dist, int loadCase,
                                             const KTools::List<int>& faces, const CftTemperature& temperature,
                                             const KTools::String& amplitude) = 0;
    virtual const CrackTractionList* Radial1D(int index, int axis, const KTools::Vec3D& offset,
                                              const KTools::InterpFunc& dist, int loadCase,
                                              const CftTemperature& temperature,
                                              const KTools::String& amplitude) = 0;
    virtual const CrackTractionList* Radial2D(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                                              const CftTemperature& temperature,
                                              const KTools::String& amplitude) = 0;
    virtual const CrackTractionList* Poly1D(int index, const KTools::Vec3D& forceDir,
                                            const KTools::Vec3D& variationDir, const KTools::Vec3D& origin,
                                            const KTools::List<double>& coefficients, int loadCase,
                                            const CftTemperature& temperature,
                                            const KTools::String& amplitude) = 0;
    /// The list as it is, nothing done.
    virtual const CrackTractionList* GetTractions() = 0;
};

/// The number of tractions in a list the core answered; 0 for none.
int TractionCount(const CrackTractionList* list);

/// The values of a finished traction wizard that the list hands over, each with the default of
/// its entry. The caller reads only those of the chosen kind.
struct TractionWizardValues {
    int tract_type = 1;
    int load_step = -1;  ///< -1 a new load step of its own; 1.. an existing load step
    KTools::String amplitude;
    int has_temp = 0;

    double press_value = 0.0;

    int radial_1D_axis = 0;
    KTools::Vec3D radial_1D_offset;
    KTools::InterpFunc radial_1D_dist;

    int radial_2D_axis = 0;
    KTools::InterpTable radial_2D_dist;

    KTools::Vec3D poly_1D_fd, poly_1D_vd, poly_1D_orig;
    int poly_1D_poly_order = 3;
    KTools::List<double> poly_1D_coeffs;

    KTools::InterpFunc surf_dist;
    KTools::List<int> surfaces;  ///< the treatment surfaces picked on the selection page

    int analysis_code = 0;
    KTools::String external_mesh_file, external_stress_file;
    int external_step = 1;
    int external_substep = -1;
    double external_scale = 1.0;

    int temp_source = 1;
    double constant_temp = 0.0;
    int loadstep_temp = -1;
    KTools::String file_temp;
    bool therm_expan = true;
};

/// The temperature record of a finished wizard: the defaults (NONE) unless the wizard had a
/// temperature page ("has_temp" non-zero); then the source and the values that belong to it.
CftTemperature WizardTemperature(const TractionWizardValues& values);

/// `coefficients` brought to exactly order + 1 values: zeros appended, extra values dropped. A
/// negative order gives no value.
KTools::List<double> CoefficientsForOrder(const KTools::List<double>& coefficients, int order);

/// The radial axis point as handed over for a new traction: the component along the axis (0 x,
/// 1 y, 2 z) set to 0.
KTools::Vec3D OffsetOffAxis(const KTools::Vec3D& offset, int axis);

/// The wizard values that an edit of `traction` starts from, and whether the edit shows the
/// temperature page (a temperature source and a load step of its own).
TractionWizardValues EditValuesOf(const CrackTraction& traction, bool& withTemperature);

/// The list's bookkeeping: the callback (owned), the last list it answered, the copy of the
/// load-step map and one "added while open" flag per listed traction. The copy of the map is
/// changed only when the answered list confirms the change, so that a refused operation leaves
/// the numbering in step with the core's.
class TractionListBook {
public:
    /// Takes the callback over (`callback` is emptied) and asks it for the list.
    TractionListBook(const LoadStepMap& map, std::unique_ptr<CrackTractionCallback>& callback);

    int Count() const { return TractionCount(tractions); }
    const CrackTraction* At(int index) const;

    /// A finished Add. `reusableFirstStep`: the current model has exactly one load step and it
    /// carries no load. Returns true when the list grew by one.
    bool Add(const TractionWizardValues& values, bool reusableFirstStep);
    /// A finished edit of the traction at `index` (its kind, load case and amplitude kept).
    void Edit(int index, const TractionWizardValues& values);
    /// Deletes the traction at `index`; a bad index does nothing.
    void Delete(int index);

    /// The indices added while open, increasing.
    KTools::List<int> AddedIndices() const;

    /// The list lines: "<none defined>", or per traction "Traction <id>: <kind> ( <name> )".
    KTools::List<KTools::String> Lines() const;
    /// Whether "Edit" and "Delete" may be used with this selection.
    bool CanEditOrDelete(int selection) const { return selection >= 0 && selection < Count(); }

    int model_code = 0;  ///< the model's analysis-code type, recorded with an external step
    std::unique_ptr<CrackTractionCallback> callback;
    const CrackTractionList* tractions = nullptr;  ///< not owned: the core's
    LoadStepMap step_map;
    KTools::List<bool> added;

private:
    const CrackTractionList* Call(int index, int kind, int loadCase, const TractionWizardValues& values,
                                  const CftTemperature& temperature, const KTools::String& amplitude, bool adding);
};

/// Takes back the additions of a cancelled dialog: deletes `added`, the last first.
void DeleteAdded(CrackTractionCallback& callback, const KTools::List<int>& added);

/// The translated name of a traction kind for the list; empty for an unknown kind.
const char* TractionKindName(int kind);
