#include "gui/flaws/shape_param_pages.hpp"

using namespace FX;

// ---------------------------------------------------------------------------------------------
// Toolkit registration: every page under its own name with base KELGlWizardPanel; the void page
// has no "Advanced Geometry" button and so only the paint entry.

FXDEFMAP(CParamsPanel) CParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(CParamsPanel, KELGlWizardPanel, CParamsPanelMap, ARRAYNUMBER(CParamsPanelMap))

FXDEFMAP(TParamsPanel) TParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TParamsPanel, KELGlWizardPanel, TParamsPanelMap, ARRAYNUMBER(TParamsPanelMap))

FXDEFMAP(TTParamsPanel) TTParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TTParamsPanel, KELGlWizardPanel, TTParamsPanelMap, ARRAYNUMBER(TTParamsPanelMap))

FXDEFMAP(TCParamsPanel) TCParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TCParamsPanel, KELGlWizardPanel, TCParamsPanelMap, ARRAYNUMBER(TCParamsPanelMap))

FXDEFMAP(CeParamsPanel) CeParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(CeParamsPanel, KELGlWizardPanel, CeParamsPanelMap, ARRAYNUMBER(CeParamsPanelMap))

// The other outline pages and the ring page share the curved ellipse page's handlers.
#define KEL_OUTLINE_PAGE_MAP(Page)                                                                    \
    FXDEFMAP(Page) Page##Map[] = {                                                                    \
        FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),                                              \
        FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry), \
    };                                                                                                \
    FXIMPLEMENT(Page, KELGlWizardPanel, Page##Map, ARRAYNUMBER(Page##Map))

KEL_OUTLINE_PAGE_MAP(EParamsPanel)
KEL_OUTLINE_PAGE_MAP(LParamsPanel)
KEL_OUTLINE_PAGE_MAP(RParamsPanel)
KEL_OUTLINE_PAGE_MAP(ELParamsPanel)
KEL_OUTLINE_PAGE_MAP(PcParamsPanel)
KEL_OUTLINE_PAGE_MAP(TLParamsPanel)
KEL_OUTLINE_PAGE_MAP(TCeParamsPanel)
#undef KEL_OUTLINE_PAGE_MAP

FXDEFMAP(TEParamsPanel) TEParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, TEParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TEParamsPanel, KELGlWizardPanel, TEParamsPanelMap, ARRAYNUMBER(TEParamsPanelMap))

FXDEFMAP(SParamsPanel) SParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, SParamsPanel::onPaint),
};
FXIMPLEMENT(SParamsPanel, KELGlWizardPanel, SParamsPanelMap, ARRAYNUMBER(SParamsPanelMap))

// ---------------------------------------------------------------------------------------------
// ShapeParamPage

ShapeParamPage::ShapeParamPage(FXComposite* parent, KELGlWizard* wizard_, DisplayObject* display_,
                               FlawWizardData* data_, const KTools::String& pageName, Family family, int iconCode)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), flawData(data_), pageName_(pageName), family_(family),
      iconCode_(iconCode)
{
}

ShapeParamPage::~ShapeParamPage() = default;

void ShapeParamPage::Activate() { KELGlWizardPanel::Activate(); }
bool ShapeParamPage::IsValid() { return RuleHolds(); }
void ShapeParamPage::Apply() {}
int ShapeParamPage::NextPage() { return 0; }
void ShapeParamPage::LeaveBackwards() {}
void ShapeParamPage::Update(double, int) {}
void ShapeParamPage::DrawPreview() {}
bool ShapeParamPage::RuleHolds() const { return false; }

long ShapeParamPage::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    return KELGlWizardPanel::onPaint(sender, sel, ptr);
}

long ShapeParamPage::onAdvancedGeometry(FXObject*, FXSelector, void*) { return 1; }

void OutlineIntParamPage::Update(int, int) {}

// ---------------------------------------------------------------------------------------------
// The pages

CParamsPanel::CParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : ShapeParamPage(p, w, d, data, "CParams", Family::Crack, 2) {}
TParamsPanel::TParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : CParamsPanel(p, w, d, data, "TParams", Family::Crack, 1) {}
TTParamsPanel::TTParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : CParamsPanel(p, w, d, data, "TTParams", Family::Notch, 1) {}
void TTParamsPanel::SetNotchTemplate() {}
TCParamsPanel::TCParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : CParamsPanel(p, w, d, data, "TCParams", Family::Notch, 2) {}
void TCParamsPanel::SetNotchTemplate() {}
EParamsPanel::EParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "EParams", Family::Crack, 0) {}
LParamsPanel::LParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "LParams", Family::Crack, 3) {}
RParamsPanel::RParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineParamPage(p, w, d, data, "RParams", Family::Crack, 4) {}
void RParamsPanel::Update(bool, int) {}
ELParamsPanel::ELParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "LeParams", Family::Crack, 5) {}
CeParamsPanel::CeParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "CeParams", Family::Crack, 6) {}
PcParamsPanel::PcParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "PcParams", Family::Crack, 7) {}
TEParamsPanel::TEParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "TEParams", Family::Notch, 0) {}
void TEParamsPanel::SetNotchTemplate() {}
long TEParamsPanel::onAdvancedGeometry(FXObject*, FXSelector, void*) { return 1; }
TLParamsPanel::TLParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "TLParams", Family::Notch, 3) {}
void TLParamsPanel::SetNotchTemplate() {}
TCeParamsPanel::TCeParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "TCeParams", Family::Notch, 6) {}
void TCeParamsPanel::SetNotchTemplate() {}
SParamsPanel::SParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : ShapeParamPage(p, w, d, data, "SParams", Family::Void, 100) {}
