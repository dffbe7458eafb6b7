#pragma once
// The fretting nucleation wizard: the nucleation model chosen by the result types at hand, the
// model's life curve and constants, where stresses are taken, an optional surface residual
// stress with the faces that carry it, the averaging region and the nucleation contours. The
// wizard computes nothing at Finish: the command reads its choices through GetNucleationInputs
// and GetResidualInputs. The rules behind the pages live in gui/fretting/models.
//
// Teardown: the pages observe values the wizard owns and draw into display copies the wizard
// owns, so the wizard deletes its page switcher first, while everything the pages refer to is
// still there; the toolkit then finds no page left to delete.
#include <cstdint>
#include <memory>

#include <fx.h>

#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/fretting/models/fret_nucleation.hpp"
#include "gui/fretting/models/fret_param_files.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/views/view_camera_set.hpp"

namespace KTools {
class FemModel;
class FemResults;
class MeshTools;
}  // namespace KTools
class DisplayObject;
class GeomRecon;
class KELInterpFunc;
class KELRadioButtonObs;
class KELFloatFieldObs;
class SelectSurface;
class FrettingNucleationWizard;
class NucleationScalePanel;
class FrettingContourPanel;

/// The kind under which the residual page enters its table (a KTools::InterpFunc) in the
/// wizard data; the data mixin names no kind for it.
constexpr std::int32_t kResidualTableKind = 5;

/// The first page: which nucleation model, as far as the results allow.
class NucleationModelPanel : public KELWizardPanel {
    FXDECLARE(NucleationModelPanel)
protected:
    NucleationModelPanel() {}

public:
    NucleationModelPanel(FX::FXComposite* parent, FrettingNucleationWizard* wizard, KTools::FemModel* model,
                         KTools::FemResults* results);

    int NextPage() override { return model.Get(); }

    KTools::FemResults* results = nullptr;  ///< not owned
    ObsInt model;
    ObsString saveFile;
    KELRadioButtonObs* choices[FretGui::kNucleationModelCount] = {};
};

/// One model page: the life curve a N^b + c N^d (typed, or from the life data's fit), the
/// model's constants, where stresses are taken and, but on the Ruiz-Chen page, the residual
/// stress switch. The five pages differ in their table only (fretting_nucleation_wizard.cpp).
class NucleationLifePage : public KELWizardPanel, public IntObserver {
    FXDECLARE(NucleationLifePage)
protected:
    NucleationLifePage() {}

public:
    enum { ID_WRITE = FX::FXHorizontalFrame::ID_LAST, ID_READ, ID_PLOT, ID_UPDATE_TERMS, ID_LAST };

    /// `residualFlag` null: the page offers no residual stress (Ruiz-Chen).
    NucleationLifePage(FX::FXComposite* parent, FrettingNucleationWizard* wizard, int modelCode,
                       Fretting::FretRawData* lifeData, ObsInt* averaging, ObsBool* residualFlag);

    /// The "curve-fit" choice is offered only for a four-term power-law fit of the life data.
    void Activate() override;
    int NextPage() override;
    /// The terms choice changed.
    void Update(int value, int tag) override;

    long onCmdWrite(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRead(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPlot(FX::FXObject*, FX::FXSelector, void*);
    long onCmdUpdateTerms(FX::FXObject*, FX::FXSelector, void*);

    /// The page's parameters under their keys, in the order the model hands them on.
    FretGui::ParameterList Parameters() const;
    /// The value of a key of this page (0 for another key).
    double Value(const std::string& key) const;
    /// a to d from the constants (the two SWT pages); false when they give no numbers.
    bool UpdateTerms();

    int modelCode = 0;
    Fretting::FretRawData* lifeData = nullptr;  ///< not owned
    ObsInt* averaging = nullptr;                ///< the wizard's
    ObsBool* residualFlag = nullptr;            ///< the wizard's; null on the Ruiz-Chen page
    ObsInt terms;
    ObsDouble coefficients[4];
    /// One value per constant of the model's table, in the table's order.
    KTools::List<std::unique_ptr<ObsDouble>> constants;
    KELRadioButtonObs* userDefined = nullptr;
    KELRadioButtonObs* curveFit = nullptr;
    KELFloatFieldObs* coefficientFields[4] = {};
    FX::FXButton* updateButton = nullptr;

private:
    FretGui::FretParamModel ParamModel() const;
    FretGui::FretParamValues FileValues() const;
    void SetFromFile(int slot, double value);
    bool settingTerms_ = false;
};

#define KEL_NUCLEATION_PAGE(Name)                                                                        \
    class Name : public NucleationLifePage {                                                            \
        FXDECLARE(Name)                                                                                  \
    protected:                                                                                           \
        Name() {}                                                                                        \
                                                                                                         \
    public:                                                                                              \
        Name(FX::FXComposite* parent, FrettingNucleationWizard* wizard, Fretting::FretRawData* lifeData, \
             ObsInt* averaging, ObsBool* residualFlag);                                                  \
    };
KEL_NUCLEATION_PAGE(EquivalentStressPanel)
KEL_NUCLEATION_PAGE(CriticalShearStressPanel)
KEL_NUCLEATION_PAGE(SmithWatsonTopperPanel)
KEL_NUCLEATION_PAGE(ModifiedSWTPanel)
#undef KEL_NUCLEATION_PAGE

class RuizPanel : public NucleationLifePage {
    FXDECLARE(RuizPanel)
protected:
    RuizPanel() {}

public:
    RuizPanel(FX::FXComposite* parent, FrettingNucleationWizard* wizard, Fretting::FretRawData* lifeData,
              ObsInt* averaging);
};

/// The residual stress over the distance from the surface.
class SurfResidualPanel : public KELWizardPanel {
    FXDECLARE(SurfResidualPanel)
protected:
    SurfResidualPanel() {}

public:
    SurfResidualPanel(FX::FXComposite* parent, FrettingNucleationWizard* wizard);

    /// A stored table is shown again.
    void Activate() override;
    bool IsValid() override;
    /// The editor's function becomes the table; Back keeps the table as it was.
    void Apply() override;

    FrettingNucleationWizard* wizard = nullptr;
    KTools::InterpFunc table;
    KELInterpFunc* editor = nullptr;
};

/// The faces that carry the residual stress, picked on the model.
class SurfResidualSelectPanel : public KELWizardPanel {
    FXDECLARE(SurfResidualSelectPanel)
protected:
    SurfResidualSelectPanel() {}

public:
    SurfResidualSelectPanel(FX::FXComposite* parent, FrettingNucleationWizard* wizard);

    void Activate() override;
    void Apply() override;
    void LeaveBackwards() override;
    /// "NucleationScale" (1) with averaging at the nodes, else "Contour" (0).
    int NextPage() override;

    FrettingNucleationWizard* wizard = nullptr;
    SelectSurface* picker = nullptr;  ///< a child of the page, made by the wizard
};

class FrettingNucleationWizard : public KELGlWizard {
    FXDECLARE(FrettingNucleationWizard)
protected:
    FrettingNucleationWizard();

public:
    /// None of the given objects is owned; all must outlive the wizard. `display` and `surface`
    /// are copied for the two 3-D pages (either may be null).
    FrettingNucleationWizard(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                             DisplayObject* display, const GeomRecon* surface, KTools::FemModel* model,
                             KTools::FemResults* results, KTools::MeshTools* locator,
                             Fretting::FretModelData* state);
    ~FrettingNucleationWizard() override;

    /// The model code, the averaging mode, the parameters (keys already held are replaced), the
    /// results file saved on the last page and the residual flag.
    void GetNucleationInputs(int& modelCode, int& averagingMode, KTools::Dict<KTools::String, double>& parameters,
                             KTools::String& saveFileName, bool& addResidualStress) const;
    /// The same as one record.
    FretGui::NucleationInputs NucleationInputs() const;
    /// The residual profile and the codes (element id x 10 + face) of the picked faces.
    void GetResidualInputs(KTools::InterpFunc& residual, KTools::List<int>& faceIds) const;

    KTools::FemModel* model = nullptr;      ///< not owned
    KTools::FemResults* results = nullptr;  ///< not owned
    KTools::MeshTools* locator = nullptr;   ///< not owned
    Fretting::FretModelData* state = nullptr;  ///< not owned: the caller's copy of the record

    double initialLengthScale = 0.001;
    ObsInt averaging;
    ObsBool addResidual;

    std::unique_ptr<DisplayObject> scaleDisplay;
    std::unique_ptr<GeomRecon> scaleSurface;
    std::unique_ptr<DisplayObject> contourDisplay;
    std::unique_ptr<GeomRecon> contourSurface;

    NucleationModelPanel* modelPage = nullptr;
    NucleationLifePage* lifePages[FretGui::kNucleationModelCount] = {};  ///< by model code
    SurfResidualPanel* residualPage = nullptr;
    SurfResidualSelectPanel* residualSelectPage = nullptr;
    NucleationScalePanel* scalePage = nullptr;
    FrettingContourPanel* contourPage = nullptr;
};
