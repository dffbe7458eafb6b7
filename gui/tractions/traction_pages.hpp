#pragma once
// The distribution pages of the crack-face traction wizards: constant pressure, 1-D polynomial,
// 1-D and 2-D radial residual stress, surface treatment and the choice of the treated surfaces.
// Each page is built in a step dialog of a KELVsWizard (not owned; it owns the step dialogs and
// through them the pages), owns its observed values and tables and enters them in the wizard's
// dictionary under the keys of traction_keys.hpp when it is built. The pages send nothing to the
// core: the traction list reads the keys and the accessors after the wizard finished. Model units.
#include <cstdint>
#include <istream>
#include <memory>

#include <fx.h>

#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/tractions/models/traction_page_rules.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/views/view_camera_set.hpp"

namespace KTools {
class FemModel;
}
class FloatTable;
class KELInterpFunc;
class KELInterpTable;
class SelectSurface;

/// The dictionary kind under which the pages enter their tabulated functions (a KTools::InterpFunc
/// for "radial_1D_dist_func" and "surf_dist_func", a KTools::InterpTable for "radial_2D_dist_func");
/// readers agree on the object by its key.
inline constexpr std::int32_t kTractionTableEntry = KELDataMixin::kObsFloatTable;

/// "ConstP": the pressure of a constant crack-face traction ("press_value").
class ConstPressPanel : public KELWizardPanel {
    FXDECLARE(ConstPressPanel)
protected:
    ConstPressPanel() = default;

public:
    ConstPressPanel(FX::FXComposite* parent, KELVsWizard* wizard);

    int NextPage() override;

    ObsDouble& Pressure() { return pressure; }

private:
    KELVsWizard* wizard = nullptr;
    ObsDouble pressure{0.0};
};

/// "Poly1D": t = (b/|b|)(a0 + a1 u + ... + an u^n), u = (c/|c|).(x - x0). Keys "poly_1D_fd_*",
/// "poly_1D_vd_*", "poly_1D_orig_*", "poly_1D_poly_order" and "poly_1D_coeffs".
class Polynomial1DPressPanel : public KELWizardPanel, public IntObserver {
    FXDECLARE(Polynomial1DPressPanel)
protected:
    Polynomial1DPressPanel() = default;

public:
    Polynomial1DPressPanel(FX::FXComposite* parent, KELVsWizard* wizard);
    ~Polynomial1DPressPanel() override;

    /// Creates the warning icon with the page.
    void create() override;

    void Activate() override;
    bool IsValid() override;
    void Apply() override;
    int NextPage() override;

    /// The order changed: the table takes order + 1 rows keeping the texts typed.
    void Update(int value, int tag) override;
    /// Resizes the table to order + 1 rows and one column, cleared.
    void RebuildCoefficientTable();

    /// The texts of the table's rows, in order.
    KTools::List<KTools::String> CellTexts() const;

    FloatTable* Table() const { return table; }
    FX::FXLabel* ForceWarning() const { return forceWarning; }
    FX::FXLabel* VariationWarning() const { return variationWarning; }
    FX::FXLabel* TableWarning() const { return tableWarning; }
    ObsInt& Order() { return order; }
    ObsDouble& ForceDir(int i) { return forceDir[i]; }
    ObsDouble& VariationDir(int i) { return variationDir[i]; }
    ObsDouble& Origin(int i) { return origin[i]; }
    const KTools::List<double>& Coefficients() const { return coefficients; }

private:
    KELVsWizard* wizard = nullptr;
    ObsDouble forceDir[3];
    ObsDouble variationDir[3];
    ObsDouble origin[3];
    ObsInt order{0};
    KTools::List<double> coefficients;
    FloatTable* table = nullptr;
    FX::FXLabel* forceWarning = nullptr;
    FX::FXLabel* variationWarning = nullptr;
    FX::FXLabel* tableWarning = nullptr;
    std::unique_ptr<KELRleIcon> warningIcon;
    bool orderChanged = false;  ///< set by the first order update
};

/// "Rad1D": a stress against the distance from an axis line parallel to X, Y or Z.
class Radial1DPressPanel : public KELWizardPanel {
    FXDECLARE(Radial1DPressPanel)
protected:
    Radial1DPressPanel() = default;

public:
    Radial1DPressPanel(FX::FXComposite* parent, KELVsWizard* wizard);

    void Activate() override;
    bool IsValid() override;
    void Apply() override;
    int NextPage() override;

    const KTools::InterpFunc& Distribution() const { return distribution; }
    KELInterpFunc* Editor() const { return editor; }
    ObsInt& Axis() { return axis; }
    ObsDouble& Offset(int i) { return offset[i]; }
    /// The " X: " label and field (i = 0), " Y: " (1), " Z: " (2).
    FX::FXLabel* OffsetLabel(int i) const { return offsetLabels[i]; }
    FX::FXTextField* OffsetField(int i) const { return offsetFields[i]; }

private:
    KELVsWizard* wizard = nullptr;
    ObsInt axis{0};
    ObsDouble offset[3];
    KTools::InterpFunc distribution;
    KELInterpFunc* editor = nullptr;
    FX::FXLabel* offsetLabels[3] = {nullptr, nullptr, nullptr};
    FX::FXTextField* offsetFields[3] = {nullptr, nullptr, nullptr};
};

/// "Rad2D": a traction against the distance from an axis through the origin and the coordinate
/// along it, read from a table file. A cell that is no number is marked and keeps Next disabled.
class Radial2DPressPanel : public KELWizardPanel {
    FXDECLARE(Radial2DPressPanel)
protected:
    Radial2DPressPanel() = default;

public:
    enum { ID_SAVE_DATA = 54, ID_READ_DATA = 55 };

    Radial2DPressPanel(FX::FXComposite* parent, KELVsWizard* wizard);

    /// Creates the icon that marks a bad cell with the page.
    void create() override;

    void Activate() override;
    bool IsValid() override;
    void Apply() override;
    int NextPage() override;

    /// Copies the page's table into `table` field by field.
    void GetDistribution(KTools::InterpTable& table) const;

    /// Shows `text` in the viewer, marking the cells that are no number.
    void ShowTable(const TractionPages::RadialTableText& text);
    /// The table as the viewer shows it, each cell's text as shown.
    TractionPages::RadialTableText ShownTable() const;
    /// Reads the table file from `in` into the viewer (the page's copy changes only at Apply); a
    /// file that is no table is reported through the prompter and leaves the viewer as it was.
    void ReadData(std::istream& in, const KTools::String& path);

    long onCmdSaveData(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadData(FX::FXObject*, FX::FXSelector, void*);

    KELInterpTable* Viewer() const { return viewer; }
    FX::FXButton* SaveButton() const { return saveButton; }
    ObsInt& Axis() { return axis; }
    const KTools::InterpTable& Distribution() const { return distribution; }

private:
    KELVsWizard* wizard = nullptr;
    ObsInt axis{0};
    KTools::InterpTable distribution;
    KELInterpTable* viewer = nullptr;
    FX::FXButton* saveButton = nullptr;
    std::unique_ptr<KELRleIcon> warningIcon;  ///< marks a cell that is no number
};

/// "SurfT": the residual stress against the distance from the treated surfaces.
class SurfTreatPanel : public KELWizardPanel {
    FXDECLARE(SurfTreatPanel)
protected:
    SurfTreatPanel() = default;

public:
    SurfTreatPanel(FX::FXComposite* parent, KELVsWizard* wizard);

    void Activate() override;
    bool IsValid() override;
    void Apply() override;
    /// Always 0: "SurfS" follows.
    int NextPage() override { return 0; }

    const KTools::InterpFunc& Distribution() const { return distribution; }
    KELInterpFunc* Editor() const { return editor; }

private:
    KELVsWizard* wizard = nullptr;
    KTools::InterpFunc distribution;
    KELInterpFunc* editor = nullptr;
};

/// "SurfS": the treated surfaces, picked on the model (no key; read through SelectedSurfaces).
class SurfTreatSelectPanel : public KELWizardPanel {
    FXDECLARE(SurfTreatSelectPanel)
protected:
    SurfTreatSelectPanel() = default;

public:
    SurfTreatSelectPanel(FX::FXComposite* parent, KELVsWizard* wizard, const ViewCameraSet& view,
                         KTools::FemModel* model);

    void Activate() override;
    bool IsValid() override;
    void Apply() override;
    int NextPage() override;
    void LeaveBackwards() override;

    /// The ids of the selected surfaces (the picker's selected face codes).
    void SelectedSurfaces(KTools::List<int>& ids) const;

    SelectSurface* Picker() const { return picker; }

private:
    KELVsWizard* wizard = nullptr;
    SelectSurface* picker = nullptr;
};
