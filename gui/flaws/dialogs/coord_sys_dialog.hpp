#pragma once
// The modal dialog in which the user defines the local coordinate system a flaw is placed in: an
// origin and a local x and y axis in global coordinates, by one of seven methods, each in a box
// of its own whose title button chooses it (the two crystallographic boxes only with the setting
// "single_crystal" of "prog_defs"). The maths and the look-ups live in
// gui/flaws/models/coord_sys.hpp; the dialog binds its widgets to a CoordSysValues block it owns
// and asks the model only through the GetNodeCoordClass it is handed.
//
// Use (the orientation page):
//     DefineCoordSys dialog(owner, KTools::Translate("Define Local Coordinate System"), nodeCoords);
//     dialog.SetDefinition(data->coord_sys);
//     if (UiPrompter::Current().RunModal(dialog)) {
//         KTools::Vec3D x, y;
//         data->coord_sys = dialog.GetFrame(def, origin, x, y);   // def: any CoordSysDef to fill
//     }
// "&Accept" is enabled only while the entries are complete; Accept resolves the positions from
// the model (Verify) and closes only when they are sound, otherwise a warning is shown and the
// dialog stays open. GetFrame is valid only after an accepted run.
#include <memory>

#include <fx.h>

#include "gui/base/display_handlers.hpp"
#include "gui/flaws/models/coord_sys.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/vec.hpp"

class DefineCoordSysPanel;

class DefineCoordSys : public KELDialogBox {
    FXDECLARE(DefineCoordSys)
protected:
    DefineCoordSys() = default;

public:
    /// The values the panel's widgets are bound to, owned by the dialog.
    using Data = CoordSysValues;

    /// A resizable dialog with the panel in its page container; `nodes` is the model query
    /// interface (not owned, may be null: every look-up then fails). Starts on method 0 with the
    /// rotation axes X, Y, Z.
    DefineCoordSys(FX::FXWindow* owner, const FX::FXString& title, GetNodeCoordClass* nodes);
    ~DefineCoordSys() override;

    /// Fills the entries from a definition (before the dialog is shown).
    void SetDefinition(const CoordSysDef& def);
    /// After an accepted run: the origin and the two local axes of the chosen method, and `def`
    /// reset to a new record's defaults with the method and its fields; answers `def`.
    CoordSysDef& GetFrame(CoordSysDef& def, KTools::Vec3D& origin, KTools::Vec3D& xAxis, KTools::Vec3D& yAxis);

    DefineCoordSysPanel* Panel() const { return panel; }

    std::unique_ptr<Data> values;
    GetNodeCoordClass* nodes = nullptr;  ///< not owned
    DefineCoordSysPanel* panel = nullptr;
};

/// The dialog's page: one radio group box per method shown, each box's widgets (all but its title
/// button) in an enable group on `method`.
class DefineCoordSysPanel : public KELDialogPanel {
    FXDECLARE(DefineCoordSysPanel)
protected:
    DefineCoordSysPanel() = default;

public:
    /// `values` and `nodes` are borrowed.
    DefineCoordSysPanel(FX::FXComposite* parent, KELDataMixin* dialog, CoordSysValues* values,
                        GetNodeCoordClass* nodes);
    ~DefineCoordSysPanel() override;

    /// The entries of the chosen method are complete.
    bool IsValid() override;
    /// Resolves the chosen method's positions; a refusal is shown as a warning and answers false.
    bool Verify() override;

    /// The box of a method value, or null when that method is not shown.
    FX::FXGroupBox* BoxOf(int method) const;

    CoordSysValues* values = nullptr;
    GetNodeCoordClass* nodes = nullptr;
    /// The method boxes in the order shown.
    KTools::List<FX::FXGroupBox*> boxes;
};
