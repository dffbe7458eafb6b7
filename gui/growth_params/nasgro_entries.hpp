#pragma once
// The editors of the NASGRO equation's constants: Nasgro3Entry on a version 3 parameter set (form
// layout with a label field, or row layout with the "Material properties database" button) and
// Nasgro4Entry on a version 4 set (threshold columns that follow the fanning option, "Suppress
// closure", and the "NASGRO Data" file through "Browse" and "Write"). Every field is bound to one
// value of the set: the set is the only store. Nasgro3ScrollEntry and Nasgro4ScrollEntry hold an
// entry in a scroll area of a given default height.
//
// The entry's own registrations on the set are undone when the entry goes, so the set and the
// entry may be destroyed in either order.
#include <fx.h>

#include "gui/base/obs_nasgro_params.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/nasgro_entry_rules.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "ktools/base/list.hpp"

class KELEnableGroupObs;
class KELFloatFieldObs;
class KELForm;

/// One numeric field of an entry with the value it shows.
struct NasgroEntryField {
    KELFloatFieldObs* field = nullptr;
    ObsDouble* value = nullptr;
};

class Nasgro3Entry : public FX::FXVerticalFrame, public IntObserver, public DoubleObserver, public StringObserver {
    FXDECLARE(Nasgro3Entry)
protected:
    Nasgro3Entry() = default;

public:
    enum { ID_DATABASE = 54, ID_LAST };
    /// The option bit of the row layout (with the database button).
    static constexpr FX::FXuint kRowLayout = 0x100000;

    /// `units` (may be null) is the growth model's units code, which the database button reads
    /// and sets; `description` (may be null) receives a chosen material's description.
    Nasgro3Entry(ObsNasgro3Params* params, ObsUnits* units, FX::FXLabel* description, FX::FXComposite* parent,
                 FX::FXuint opts = 0);
    ~Nasgro3Entry() override;

    void enable() override;
    void disable() override;

    void Update(int, int) override {}
    void Update(double, int) override {}
    void Update(const KTools::String&, int) override {}

    /// Marks or unmarks every numeric field by its range.
    void UpdateFieldChecks();
    /// The default height of the first numeric field (a scroll entry's line step).
    int FirstFieldHeight() const { return firstFieldHeight; }

    long onCmdMaterialDatabase(FX::FXObject*, FX::FXSelector, void*);

    ObsNasgro3Params* params = nullptr;
    ObsUnits* units = nullptr;
    FX::FXLabel* description = nullptr;
    KELForm* form = nullptr;
    KELEnableGroupObs* thicknessGroup = nullptr;  ///< owned
    KTools::List<NasgroEntryField> fields;
    int firstFieldHeight = 0;

private:
    void AddField(FX::FXComposite* parent, ObsDouble ObsNasgro3Params::*member, int row);
    ObsRegistrations regs_;
};

class Nasgro4Entry : public FX::FXVerticalFrame,
                     public IntObserver,
                     public DoubleObserver,
                     public BoolObserver,
                     public StringObserver {
    FXDECLARE(Nasgro4Entry)
protected:
    Nasgro4Entry() = default;

public:
    enum { ID_BROWSE = 54, ID_WRITE = 55, ID_LAST };

    Nasgro4Entry(ObsNasgro4Params* params, FX::FXComposite* parent, FX::FXuint opts = 0);
    ~Nasgro4Entry() override;

    /// Enabling or disabling a version 4 entry leaves its widgets as they are.
    void enable() override {}
    void disable() override {}

    /// Tag 1: the fanning option changed.
    void Update(int value, int tag) override;
    /// Tags 3, 4, 5: a threshold column was edited.
    void Update(double value, int tag) override;
    /// Tag 2: "Suppress closure" was set.
    void Update(bool value, int tag) override;
    void Update(const KTools::String&, int) override {}

    /// Marks every field by its range, then enables "Write" only while the set is valid.
    void UpdateFieldChecks();

    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);
    long onCmdWrite(FX::FXObject*, FX::FXSelector, void*);

    /// Called by the closure check button around the user's own click.
    void SetUserToggle(bool on) { userToggle_ = on; }

    ObsNasgro4Params* params = nullptr;
    ObsDouble columns[3];  ///< the threshold columns' display values
    FX::FXLabel* columnLabels[3] = {nullptr, nullptr, nullptr};
    FX::FXButton* writeButton = nullptr;
    KELEnableGroupObs* thicknessGroup = nullptr;  ///< owned
    NasgroClosureSwitch closure;
    KTools::List<NasgroEntryField> fields;

private:
    KELFloatFieldObs* AddField(FX::FXComposite* parent, ObsDouble* value, int columns, const NasgroMark* mark);
    void ShowColumns();
    ObsRegistrations regs_;
    bool userToggle_ = false;
    bool showingColumns_ = false;
};

/// A scroll area holding one entry, with a default height of its own.
class Nasgro3ScrollEntry : public FX::FXScrollArea {
    FXDECLARE(Nasgro3ScrollEntry)
protected:
    Nasgro3ScrollEntry() = default;

public:
    Nasgro3ScrollEntry(FX::FXComposite* parent, int defaultHeight, FX::FXuint opts = FX::LAYOUT_FILL_Y);

    /// Builds the entry inside (form layout, no units code, no description) and takes its first
    /// field's height as the vertical line step.
    Nasgro3Entry* MakeEntry(ObsNasgro3Params* params);

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    void enable() override;
    void disable() override;
    void layout() override;
    void moveContents(FX::FXint x, FX::FXint y) override;
    FX::FXint getContentWidth() override;
    FX::FXint getContentHeight() override;

    FX::FXWindow* Content() const;

    int defaultHeight = 1;
};

class Nasgro4ScrollEntry : public Nasgro3ScrollEntry {
    FXDECLARE(Nasgro4ScrollEntry)
protected:
    Nasgro4ScrollEntry() = default;

public:
    Nasgro4ScrollEntry(FX::FXComposite* parent, int defaultHeight, FX::FXuint opts = FX::LAYOUT_FILL_Y)
        : Nasgro3ScrollEntry(parent, defaultHeight, opts)
    {
    }
};
