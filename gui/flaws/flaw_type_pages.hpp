#pragma once
// The first pages of the flaw wizard: "FlawType" chooses crack, notch or void, the crack
// variants, the flaw file output and (with the SIERRA setting) the template output; "CrackType",
// "NotchType" and "VoidType" choose the shape from a grid of picture buttons. Every widget is
// bound to the wizard's record, which the pages do not own; the pages keep no other state.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"

class FlawWizardData;
class KELForm;

class FlawTypePanel : public KELWizardPanel {
    FXDECLARE(FlawTypePanel)
protected:
    FlawTypePanel() = default;

public:
    /// `showOutputChoice` true adds the "Flaw To File" group.
    FlawTypePanel(FX::FXComposite* parent, FlawWizardData* data, bool showOutputChoice);

    /// Next is disabled for a symmetry crack on a bi-material interface and for a symmetric
    /// notch or void.
    bool IsValid() override;
    /// 3 ("SymSurf") for a symmetric crack, else the flaw type, after setting the template flags.
    int NextPage() override;

    FlawWizardData* data = nullptr;
    FX::FXGroupBox* outputGroup = nullptr;    ///< "Flaw To File"; null without the output choice
    FX::FXHorizontalFrame* sierraRow = nullptr;  ///< null unless the SIERRA setting is on
};

/// The family of the three shape pages: a titled grid of picture buttons on one shape member.
class ShapeTypePanel : public KELWizardPanel {
    FXDECLARE(ShapeTypePanel)
protected:
    ShapeTypePanel() = default;

public:
    /// One row of the grid: the shape codes left to right.
    using Row = KTools::List<int>;

    /// Makes and stores the pictures of every code of `rows`, builds the group `title` with
    /// one button a code, sets `member` to `firstCode` and the refinement level to 1.
    ShapeTypePanel(FX::FXComposite* parent, FlawWizardData* data, const char* title, ObsInt& member,
                   const KTools::List<Row>& rows, int firstCode);

    FlawWizardData* data = nullptr;
    KELForm* grid = nullptr;
};

class CrackTypePanel : public ShapeTypePanel {
    FXDECLARE(CrackTypePanel)
protected:
    CrackTypePanel() = default;

public:
    CrackTypePanel(FX::FXComposite* parent, FlawWizardData* data);
    /// The crack code is the successor's index.
    int NextPage() override;
    /// Deletes the unplaced flaw, so the next crack shape page builds it anew.
    void LeaveBackwards() override;
};

class NotchTypePanel : public ShapeTypePanel {
    FXDECLARE(NotchTypePanel)
protected:
    NotchTypePanel() = default;

public:
    NotchTypePanel(FX::FXComposite* parent, FlawWizardData* data);
    /// 1 to 4 for notch codes 12 to 15, 0 for any other.
    int NextPage() override;
};

class VoidTypePanel : public ShapeTypePanel {
    FXDECLARE(VoidTypePanel)
protected:
    VoidTypePanel() = default;

public:
    VoidTypePanel(FX::FXComposite* parent, FlawWizardData* data);
    /// 1 for the user mesh void, else 0.
    int NextPage() override;
};
