/*
 * Builds the template option controls and keeps them in step with the working copy in
 * templateOptions. The rule methods share one pattern: Pull copies the control values into the
 * working copy, a TemplateOptionsData rule changes it, and Push shows the result where the rule
 * may alter what is displayed. The host page must observe the values and call these methods, since
 * nothing here reacts to a change by itself.
 */
#include "gui/growth_plan/template_options.hpp"

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

// Defined here because destroying the unique_ptr needs the complete KELEnableGroupObs type, which
// the header only declares. The group is released first, while the frontControls value it was
// built on still exists.
TemplateOptionsMixin::~TemplateOptionsMixin() { frontGroup_.reset(); }

void TemplateOptionsMixin::BuildOptions(FXComposite* parent, FXObject* page, const TemplateParams* params,
                                        bool showFullTemplate)
{
    if (params != nullptr) templateOptions.params = *params;
    auto* rows = new FXVerticalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row1 = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row1, Tr("Template radius set as:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new KELRadioButtonObs(&radiusMode, TemplateOptionsData::ABSOLUTE_MODE, row1, Tr("absolute value"));
    new KELRadioButtonObs(&radiusMode, TemplateOptionsData::PERCENT_MODE, row1, Tr("% of crack increment"));

    auto* row2 = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row2, Tr("Template Radius:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new KELFloatFieldObs(&radius, row2, 9);
    auto* frontLabel = new FXLabel(row2, Tr("Front:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    frontList = new KELIntListBoxObs(&frontSelector, row2);
    // One entry stands in until FillFrontList knows the number of fronts.
    frontList->appendItem("1");
    frontList->setNumVisible(1);
    auto* all = new KELCheckButtonObs(&setAll, row2, Tr("Set all fronts"));
    if (showFullTemplate) {
        auto* row3 = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new KELCheckButtonObs(&displayFull, row3, Tr("Display full template"));
    }

    auto* buttons = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(buttons, Tr("Meshing parameters"), nullptr, page, kMeshParameters);
    new FXButton(buttons, Tr("Configure template"), nullptr, page, kConfigureTemplate);

    frontGroup_ = std::make_unique<KELEnableGroupObs>(frontControls);
    frontGroup_->AddWidget(frontLabel);
    frontGroup_->AddWidget(all);
    frontGroup_->AddWidget(frontList);
    setAll.Set(false);
    frontControls.Set(false);
    frontList->disable();
    templateOptions.currentFront = 0;
}

void TemplateOptionsMixin::Pull()
{
    templateOptions.mode = radiusMode.Get();
    templateOptions.radius = radius.Get();
    templateOptions.selectedFront = frontSelector.Get();
    templateOptions.setAll = setAll.Get();
}

// Setting only values that differ ends the recursion: a Set can notify the page, whose handler may
// come back here through FrontSelected.
void TemplateOptionsMixin::Push()
{
    if (radiusMode.Get() != templateOptions.mode) radiusMode.Set(templateOptions.mode);
    if (radius.Get() != templateOptions.radius) radius.Set(templateOptions.radius);
}

void TemplateOptionsMixin::FillFrontList(int count)
{
    if (frontList != nullptr) {
        frontList->clearItems();
        for (int i = 0; i < count; ++i) frontList->appendItem(FXString(KTools::String(i + 1).CStr()));
        frontList->setNumVisible(TemplateOptionsData::VisibleFrontItems(count));
        // Labels count from 1 but the selector from 0: with 3 fronts, selector 2 shows "3". A
        // selector beyond the new count is left unchanged and no item is chosen for it.
        if (frontSelector.Get() >= 0 && frontSelector.Get() < count) frontList->setCurrentItem(frontSelector.Get());
    }
    frontControls.Set(count > 1);
}

void TemplateOptionsMixin::LoadParams(const TemplateParams& params)
{
    const int count = templateOptions.Load(params);
    radiusMode.Set(templateOptions.mode);
    radius.Set(templateOptions.radius);
    frontSelector.Set(0);
    // The count returned by Load is used only when the record holds no radii. The selector is
    // already 0 here, so the refilled list shows the first front.
    FillFrontList(templateOptions.params.radii.Count() > 0 ? templateOptions.params.radii.Count() : count);
}

void TemplateOptionsMixin::StoreParams(TemplateParams& out)
{
    // Pulling first brings the values now on screen into the record.
    Pull();
    templateOptions.Store(out);
}

void TemplateOptionsMixin::FrontSelected()
{
    // At this point the radius field still shows the value of the front being left; Push replaces
    // it after SelectFront has run.
    Pull();
    templateOptions.SelectFront(frontSelector.Get());
    Push();
}

void TemplateOptionsMixin::RadiusEdited()
{
    Pull();
    templateOptions.EditRadius(radius.Get());
}

void TemplateOptionsMixin::SetAllSwitched()
{
    Pull();
    templateOptions.SetAllFronts(setAll.Get());
}

void TemplateOptionsMixin::RunMeshParameters(Msh3D::MeshParams& mesh)
{
    if (!dialogs.meshParams) return;
    Msh3D::MeshParams copy = mesh;
    if (dialogs.meshParams(copy)) mesh = copy;
}

bool TemplateOptionsMixin::RunConfigureTemplate()
{
    if (!dialogs.configureTemplate) return false;
    // Pulling first lets the dialog start from a working copy that has seen the current control
    // values. A missing dialog and a cancelled one both answer false and leave params unreplaced.
    Pull();
    TemplateParams copy = templateOptions.params;
    if (!dialogs.configureTemplate(copy)) return false;
    templateOptions.params = copy;
    return true;
}
