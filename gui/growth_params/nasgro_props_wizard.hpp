#pragma once
// The NASGRO v3 material wizard: the user picks a material of the NASGRO material table by its
// class, group, alloy and product form (pages "NasgroP1" to "NasgroP4", after the unit page
// "NasgroP0" when the units are not known), and the last page "NasgroP5" shows the material's
// crack-growth record as a version 3 parameter set in metric (MPa, mm) or US customary (ksi, in)
// units. The level pages publish their choice in the wizard's data dictionary: code, line index
// and name under "first"/"fcnt"/"fname", "second"/"scnt"/"sname", "third"/"tcnt"/"tname" and
// "fourth"/"ucnt"/"uname". A level without lines says "no materials listed" and has no Next.
#include <fx.h>

#include "gui/base/obs_nasgro_params.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/nasgro_material_table.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELRadioList;
class Nasgro3Entry;
class NasgroPropsWizard;

/// "NasgroP0": the unit choice.
class NasgroP0Panel : public KELWizardPanel {
    FXDECLARE(NasgroP0Panel)
protected:
    NasgroP0Panel() = default;

public:
    NasgroP0Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

/// What the four level pages share: a radio list of the level's names, the selected index, and
/// the code, line index and name the page publishes.
class NasgroLevelPanel : public KELWizardPanel {
    FXDECLARE(NasgroLevelPanel)
protected:
    NasgroLevelPanel() = default;

public:
    /// `keys` are the dictionary names of the code, the line index and the name.
    NasgroLevelPanel(FX::FXComposite* parent, NasgroPropsWizard* wizard, const char* codeKey, const char* lineKey,
                     const char* nameKey);

    /// Next only while something is listed.
    bool IsValid() override { return items.Count() > 0; }
    /// The chosen line is lineIndex + selected + 1; code and name are cut from it and lineIndex
    /// becomes it. With nothing listed the page refuses to be left.
    void Apply() override;

    /// Shows `level`'s items with the first selected.
    void ShowItems(const NasgroLevelItems& level);

    NasgroPropsWizard* wizard = nullptr;
    KELRadioList* list = nullptr;
    FX::FXLabel* emptyLabel = nullptr;
    ObsInt selected;
    KTools::List<KTools::String> items;
    KTools::String code;
    int lineIndex = 0;
    KTools::String name;
};

/// "NasgroP1": the material classes; its choice survives a way back.
class NasgroP1Panel : public NasgroLevelPanel {
    FXDECLARE(NasgroP1Panel)
protected:
    NasgroP1Panel() = default;

public:
    NasgroP1Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

/// "NasgroP2" to "NasgroP4": the children of the level before, listed afresh on every Activate.
class NasgroP2Panel : public NasgroLevelPanel {
    FXDECLARE(NasgroP2Panel)
protected:
    NasgroP2Panel() = default;

public:
    NasgroP2Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
    void Activate() override;

protected:
    NasgroP2Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard, const char* codeKey, const char* lineKey,
                  const char* nameKey, const char* parentCodeKey, const char* parentLineKey, int prefix,
                  int itemStart);

private:
    const char* parentCodeKey_ = "first";
    const char* parentLineKey_ = "fcnt";
    int prefix_ = 1;
    int itemStart_ = 3;
};

class NasgroP3Panel : public NasgroP2Panel {
    FXDECLARE(NasgroP3Panel)
protected:
    NasgroP3Panel() = default;

public:
    NasgroP3Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

class NasgroP4Panel : public NasgroP2Panel {
    FXDECLARE(NasgroP4Panel)
protected:
    NasgroP4Panel() = default;

public:
    NasgroP4Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

/// "NasgroP5": the chosen material's names and its parameter set.
class NasgroP5Panel : public KELWizardPanel {
    FXDECLARE(NasgroP5Panel)
protected:
    NasgroP5Panel() = default;

public:
    NasgroP5Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard, int entryHeight);
    /// Fills the labels, the description and the set from the record of "fourth"; without a
    /// record everything keeps what it holds.
    void Activate() override;
    long onCmdIgnore(FX::FXObject*, FX::FXSelector, void*) { return 1; }

    NasgroPropsWizard* wizard = nullptr;
    FX::FXLabel* labels[4] = {nullptr, nullptr, nullptr, nullptr};
    Nasgro3Entry* entry = nullptr;
};

class NasgroPropsWizard : public KELWizard {
    FXDECLARE(NasgroPropsWizard)
protected:
    NasgroPropsWizard() = default;

public:
    /// `unitChoice` 0 metric, 1 US customary, -1 asked on the first page; `entryHeight` is the
    /// default height of the last page's parameter entry. The material table is the built-in
    /// one extended from the installation directory.
    NasgroPropsWizard(FX::FXWindow* owner, const FX::FXString& title, int unitChoice, int entryHeight);
    /// The same on a given table.
    NasgroPropsWizard(FX::FXWindow* owner, const FX::FXString& title, int unitChoice, int entryHeight,
                      const NasgroMaterialTable& table);
    ~NasgroPropsWizard() override;

    /// The parameter set as a record.
    void GetParams(Nasgro3& out) const;

    ObsInt unitChoice;
    ObsNasgro3Params params;
    KTools::String description;
    NasgroMaterialTable table;
    NasgroP0Panel* page0 = nullptr;
    NasgroP1Panel* page1 = nullptr;
    NasgroP2Panel* page2 = nullptr;
    NasgroP3Panel* page3 = nullptr;
    NasgroP4Panel* page4 = nullptr;
    NasgroP5Panel* page5 = nullptr;

private:
    void Build(int unitChoice, int entryHeight);
};
