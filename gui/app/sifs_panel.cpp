/*
 * Builds the page's radio and check buttons on observable values and moves SIF options between
 * those values and a SifCompParams. The constructor binds each button to its value, SetOptions
 * loads the values and decides which buttons are enabled, and GetOptions reads the values alone,
 * so a disabled button does not affect what is returned. Until SetOptions runs, the values hold
 * their initial defaults.
 */
#include "gui/app/sifs_panel.hpp"

#include "gui/kit/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(SifsPanel, KELDialogPanel, nullptr, 0)

using namespace FX;

SifsPanel::SifsPanel(FXComposite* parent, KELDataMixin* data) : KELDialogPanel(parent, data, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    // FOX parents delete their child widgets, so the raw pointers made here need no delete.
    FXVerticalFrame* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXGroupBox* methods = new FXGroupBox(column, KTools::Translate("SIF Method"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    const char* names[3] = {"Interaction Integral / M-Integral (most accurate)", "Displacement Correlation",
                            "Virtual Crack Closure Techique (VCCT)"};
    // The index i is the value tied to the button, so the order of names must follow SifMethod: i
    // = 1 is displacement correlation.
    for (int i = 0; i < 3; ++i) methodButton[i] = new KELRadioButtonObs(&method, i, methods, KTools::Translate(names[i]));
    FXGroupBox* terms = new FXGroupBox(column, KTools::Translate("Options"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    thermalButton = new KELCheckButtonObs(&thermal, terms, KTools::Translate("Include thermal terms"));
    pressureButton = new KELCheckButtonObs(&pressure, terms, KTools::Translate("Include crack face pressure terms"));
    contactButton = new KELCheckButtonObs(&contact, terms, KTools::Translate("Include crack face contact"));
    rotationsButton = new KELCheckButtonObs(&largeRotations, terms, KTools::Translate("Large rotations"));
}

void SifsPanel::SetOptions(const SifCompParams& options, const TemplateParams* templates)
{
    int chosen = options.sif_method;
    // Enabling all three first clears what an earlier load with another template disabled.
    for (KELRadioButtonObs* button : methodButton) button->enable();
    if (templates != nullptr && templates->front_elem_type == TemplateParams::COLLAPSED_BRICK) {
        methodButton[SifCompParams::VCCT]->disable();
    } else if (templates != nullptr && templates->front_elem_type == TemplateParams::TET) {
        methodButton[SifCompParams::M_INTEGRAL]->disable();
        methodButton[SifCompParams::VCCT]->disable();
        // Options holding M_INTEGRAL thus come back from GetOptions as DISP_CORR, even if the user
        // touches nothing.
        chosen = SifCompParams::DISP_CORR;
    }
    method.Set(chosen);
    thermal.Set(options.do_therm_terms);
    pressure.Set(options.do_press_terms);
    contact.Set(options.do_crack_face_contact);
    largeRotations.Set(options.large_rotations);
    // Availability governs only the button; the value set above stays as loaded.
    if (options.have_press_data) pressureButton->enable();
    else pressureButton->disable();
    if (options.have_contact_data) contactButton->enable();
    else contactButton->disable();
}

void SifsPanel::GetOptions(SifCompParams& options) const
{
    options.sif_method = method.Get();
    options.do_therm_terms = thermal.Get();
    options.do_press_terms = pressure.Get();
    options.do_crack_face_contact = contact.Get();
    options.large_rotations = largeRotations.Get();
}
