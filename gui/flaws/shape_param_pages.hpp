#pragma once
// The flaw wizard's shape parameter pages: one page per parametric shape (eight cracks, five
// notches, one void). Each shows the shape's lettered figure, one real field per dimension bound
// to the wizard's FlawWizardData, a 3-D preview in the page's own view and (not the void page)
// the "Advanced Geometry" button. A page keeps no values of its own: the record is the wizard's
// (borrowed, it outlives the page); the display is the page's own, made and owned by the wizard.
//
// Every page registers with the toolkit under its own name with base KELGlWizardPanel. The
// C++ families share one implementation: ShapeParamPage holds the protocol (Activate, IsValid,
// Apply, NextPage, LeaveBackwards, the first paint, the observers) and the preview of the
// through and center pages, CParamsPanel is the base of the through and center crack and notch
// pages, OutlineParamPage that of the planar pages whose outline comes from a boundary generator
// (and of the ring crack page): the cracks draw the outline, the notches the built notch.
#include <functional>
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class BdryGen;
class FlawWizardData;
class ParametricFlaw;
class KELCheckButtonObs;
class KELFloatFieldObs;

/// What every shape page shares. Not registered with the toolkit itself: each page is.
class ShapeParamPage : public KELGlWizardPanel, public DoubleObserver {
public:
    enum { ID_ADVANCED_GEOMETRY = 56 };
    /// Which builder of the record the page's Apply calls.
    enum class Family { Crack, Notch, Void };

    ~ShapeParamPage() override;

    // KELDialogPanel / KELWizardPanel. None of them saves or restores the wizard's camera: a
    // shape page frames its own view at each preview.
    /// Notch pages: the notch template settings again once the page has been shown.
    void Activate() override;
    /// The page's validity rule (every value also finite).
    bool IsValid() override;
    /// `flaw` := the page's builder; a builder that throws leaves `flaw` as it was.
    void Apply() override;
    /// The successor: the aspect-ratio question where the page asks it, then the symmetric choice.
    int NextPage() override;
    /// Deletes `flaw`.
    void LeaveBackwards() override;

    /// A dimension changed: redraws the preview once the page is live.
    void Update(double value, int tag) override;

    /// Redraws the preview from the current values when they pass the page's checks: enables
    /// "Advanced Geometry", writes the notch template (notch pages), draws the flaw as group
    /// "crack" and the axes as group "crackaxis", sets `flaw_shown` and `flaw_size` and frames
    /// the view. Here: the through and center pages (the crack's free edges after
    /// `preview_refinement_level` subdivisions, or the notch). Failing checks leave the last drawing.
    virtual void DrawPreview();
    /// Notch pages: the template type becomes notch with the page's tip radius. Others: nothing.
    virtual void SetNotchTemplate() {}

    /// The first paint as the wizard's current page shows the empty preview (the axes).
    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    /// "Advanced Geometry": the page's refinement dialog (AdvancedGeometry). Answers 1.
    long onAdvancedGeometry(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    /// Through and center pages: the patch refinement dialog over the page's flaw refined
    /// `preview_refinement_level` times; on Accept its level becomes `preview_refinement_level`.
    /// The preview is not redrawn.
    virtual void AdvancedGeometry();

    /// The page's name in the wizard ("EParams" ...).
    const KTools::String& PageName() const { return pageName_; }
    Family PageFamily() const { return family_; }
    /// The page's shape code (0 to 7 cracks, 10 the void, 11 to 15 notches).
    int ShapeCode() const { return shapeCode_; }
    /// The shape code whose icon the page shows (a notch page: its crack's).
    int IconCode() const;

    bool shown = false;                      ///< set by the first paint as current page
    FX::FXButton* advancedButton = nullptr;  ///< null on the void page
    FlawWizardData* flawData = nullptr;      ///< the wizard's record (not owned)
    FX::FXLabel* iconLabel = nullptr;
    KTools::List<KELFloatFieldObs*> fields;  ///< in the order of the labels (toolkit-owned)

protected:
    ShapeParamPage() = default;
    ShapeParamPage(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data,
                   const KTools::String& pageName, Family family, int shapeCode);

    /// Builds the page's controls: the group box, the labelled fields bound to their values
    /// (each observed with tag -1), the icon and the disabled "Advanced Geometry" button (not on
    /// the void page). Answers the field matrix, for rows the page adds.
    struct FieldEntry {
        const char* label;
        bool translate;
        ObsDouble* value;
    };
    FX::FXMatrix* BuildControls(const char* groupTitle, const KTools::List<FieldEntry>& entries);
    /// The fields of `fields`, each with its one-letter label ("tip radius:" last on the notch
    /// pages when `tipRadius` is set).
    static KTools::List<FieldEntry> LetterFields(const KTools::List<ObsDouble*>& fields, bool tipRadius);
    /// Sets every field's value to 0.0 with notification (the end of every constructor).
    void ZeroFields();
    /// Whether the page's values pass its rule (IsValid without the finite guard of the kit).
    virtual bool RuleHolds() const;
    /// Whether the preview would draw now.
    virtual bool PreviewAllowed() const { return RuleHolds(); }
    /// The page's builder on the record (BuildCrack, BuildNotch or BuildVoid): a new flaw owned
    /// by the caller, or whatever the build throws.
    virtual std::unique_ptr<ParametricFlaw> BuildShape() const;
    /// The largest dimension of the shape, for the preview's axes and framing.
    virtual double PreviewSize() const;
    /// The notch pages' "tip radius:" (0 on the other pages).
    double TipRadius() const;
    /// Axes of `size`, `flaw_shown` and `flaw_size`, then a parallel camera on the origin of
    /// radius `radius` (the view of the empty preview when it is not positive).
    void FinishPreview(double size, double radius);
    /// Whether a value change may draw now (outline pages: not while constructing).
    virtual bool MayDraw() const { return shown; }

    KTools::List<ObsDouble*> values_;
    ObsRegistrations registrations_;

private:
    KTools::String pageName_;
    Family family_ = Family::Crack;
    int shapeCode_ = 0;
};

/// The center crack page, and the base of the through crack and the through and center notch
/// pages whose toolkit maps name its handlers.
class CParamsPanel : public ShapeParamPage {
    FXDECLARE(CParamsPanel)
protected:
    CParamsPanel() = default;
    CParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data,
                 const KTools::String& pageName, Family family, int shapeCode)
        : ShapeParamPage(parent, wizard, display, data, pageName, family, shapeCode)
    {
    }

public:
    CParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
};

class TParamsPanel : public CParamsPanel {
    FXDECLARE(TParamsPanel)
protected:
    TParamsPanel() = default;

public:
    TParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
};

/// The thick through crack (through notch).
class TTParamsPanel : public CParamsPanel {
    FXDECLARE(TTParamsPanel)
protected:
    TTParamsPanel() = default;

public:
    TTParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
    void SetNotchTemplate() override;
};

/// The thick center crack (center notch).
class TCParamsPanel : public CParamsPanel {
    FXDECLARE(TCParamsPanel)
protected:
    TCParamsPanel() = default;

public:
    TCParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
    void SetNotchTemplate() override;
};

/// The pages whose preview is an outline, and the ring crack page. Not registered itself.
class OutlineParamPage : public ShapeParamPage {
public:
    int outlinePointCount = 0;  ///< the point count the boundary dialog hands to the generator
    bool constructing = true;   ///< no preview while the constructor runs
    KTools::List<KTools::Vec3D> outline;
    KTools::List<KTools::Vec3D> innerOutline;  ///< the ring page's inner outline

    /// The planar preview: cracks draw the outline (the ring both), notches the built notch.
    void DrawPreview() override;
    /// The boundary refinement dialog over the page's generator; on Accept its level becomes
    /// `preview_refinement_level` and the preview is redrawn.
    void AdvancedGeometry() override;
    /// The boundary generator of the page's shape with the page's point count and values, run
    /// through the boundary dialog by `run`. Nothing when the values fail the preview's checks.
    void WithGenerator(const std::function<void(BdryGen&)>& run);

protected:
    OutlineParamPage() = default;
    OutlineParamPage(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data,
                     const KTools::String& pageName, Family family, int shapeCode)
        : ShapeParamPage(parent, wizard, display, data, pageName, family, shapeCode)
    {
    }
    bool MayDraw() const override { return shown && !constructing; }
    /// The checks before the preview draws (besides being shown and built).
    bool PreviewAllowed() const override;
    /// Fills `outline` (and `innerOutline`) and the point count from the current values.
    void MakeOutlines();
};

/// The first showing of a shape page: unless `shownFlag` is already set, sets it, turns the
/// display's axes off, gives the view a perspective camera of radius 1.5 on the origin (also its
/// reset view), draws the unit axes "X", "Y", "Z" and renders. Whether it drew.
bool ShowEmptyPreview(bool& shownFlag, KELViewOptPanel& view, DisplayObject* display);

/// The outline helpers of the pages: each fills the outline(s) at z = 0 from the generator of
/// its shape and sets the page's point count (values failing the shape's checks leave the
/// outlines empty). The ellipse and the ring take `preview_refinement_level` times the count.
void MakeEllipseOutline(OutlineParamPage& page, double a, double b, KTools::List<KTools::Vec3D>& outline);
void MakeLongOutline(OutlineParamPage& page, double a, double b, double r, KTools::List<KTools::Vec3D>& outline);
void MakeRingOutlines(OutlineParamPage& page, double a, double b, double c, double d,
                      KTools::List<KTools::Vec3D>& outer, KTools::List<KTools::Vec3D>& inner);

/// An outline page that also follows an integer value (the shared preview refinement level).
class OutlineIntParamPage : public OutlineParamPage, public IntObserver {
public:
    void Update(int value, int tag) override;
    using OutlineParamPage::Update;

protected:
    using OutlineParamPage::OutlineParamPage;
    OutlineIntParamPage() = default;
};

class EParamsPanel : public OutlineIntParamPage {
    FXDECLARE(EParamsPanel)
protected:
    EParamsPanel() = default;

public:
    EParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
};

class LParamsPanel : public OutlineIntParamPage {
    FXDECLARE(LParamsPanel)
protected:
    LParamsPanel() = default;

public:
    LParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
};

class RParamsPanel : public OutlineParamPage, public BoolObserver {
    FXDECLARE(RParamsPanel)
protected:
    RParamsPanel() = default;

public:
    RParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
    /// A front flag changed: redraws as a dimension change does.
    void Update(bool value, int tag) override;
    using OutlineParamPage::Update;

    KELCheckButtonObs* outerFrontButton = nullptr;
    KELCheckButtonObs* innerFrontButton = nullptr;
};

/// The pseudo-ellipse (slot) crack, page "LeParams".
class ELParamsPanel : public OutlineIntParamPage {
    FXDECLARE(ELParamsPanel)
protected:
    ELParamsPanel() = default;

public:
    ELParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
};

class CeParamsPanel : public OutlineIntParamPage {
    FXDECLARE(CeParamsPanel)
protected:
    CeParamsPanel() = default;

public:
    CeParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
};

class PcParamsPanel : public OutlineIntParamPage {
    FXDECLARE(PcParamsPanel)
protected:
    PcParamsPanel() = default;

public:
    PcParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
};

/// The thick ellipse crack (ellipse notch).
class TEParamsPanel : public OutlineIntParamPage {
    FXDECLARE(TEParamsPanel)
protected:
    TEParamsPanel() = default;

public:
    TEParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
    void SetNotchTemplate() override;
    /// The "Draft Angle" dialog: the draft side and angle and the boundary refinement of the
    /// notch outline; on Accept they go into the record and the preview is redrawn.
    long onAdvancedGeometry(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
};

/// The thick long shallow crack (long notch).
class TLParamsPanel : public OutlineIntParamPage {
    FXDECLARE(TLParamsPanel)
protected:
    TLParamsPanel() = default;

public:
    TLParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
    void SetNotchTemplate() override;
};

/// The thick curved ellipse crack (curved ellipse notch).
class TCeParamsPanel : public OutlineIntParamPage {
    FXDECLARE(TCeParamsPanel)
protected:
    TCeParamsPanel() = default;

public:
    TCeParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);
    void SetNotchTemplate() override;
};

/// The ellipsoidal void.
class SParamsPanel : public ShapeParamPage {
    FXDECLARE(SParamsPanel)
protected:
    SParamsPanel() = default;

public:
    SParamsPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawWizardData* data);

    /// Three ellipses of 20 segments in the x-y, y-z and x-z planes, for any finite values.
    void DrawPreview() override;
};
