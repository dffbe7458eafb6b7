#include "gui/growth_models/life_panel.hpp"

#include "gui/growth_models/units_panels.hpp"
#include "gui/kit/kel_icons.hpp"
#include "gui/kit/kel_titled_boxes.hpp"
#include "records/history/crack_growth.hpp"

FXIMPLEMENT(LifePanel, KELWizardPanel, nullptr, 0)

LifePanel::LifePanel() = default;

LifePanel::LifePanel(FX::FXComposite* parent, int codes, int codeType, CrackGrowth* growth, const LoadStepMap*,
                     int option, bool kRss)
    : KELWizardPanel(parent), enabledCodes(codes), modelCodeType(codeType), crackGrowth(growth),
      modelLoadStepMap(std::make_unique<LoadStepMap>()), loadStepOption(option), kRssAllowed(kRss)
{
}

LifePanel::~LifePanel() = default;

void LifePanel::create() { KELWizardPanel::create(); }

void LifePanel::SetGrowthParams(const GrowthParams& gp)
{
    params.SetFrom(gp);
    ownParams = gp;
    ownParams.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    Refresh();
}

void LifePanel::GetGrowthParams(GrowthParams& out) const
{
    out = ownParams;
    params.CopyTo(out);
}

void LifePanel::Refresh() {}

KTools::String LifePanel::RateModelSummary() const { return KTools::String(); }

bool LifePanel::IsValid() { return false; }

void LifePanel::Update(bool, int) {}

void LifePanel::Update(int, int, int) {}
