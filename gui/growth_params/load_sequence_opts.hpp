#pragma once
// The load-interaction (retardation) page of the subcritical growth page's "Set/Edit
// parameters" dialog: one of two Willenborg-type models with its parameter, and the yield stress
// the overload plastic zone needs, constant or over temperature. The opener fills the members
// (SetValues), runs the dialog and reads them back (Values) after Accept.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/life_tables/load_sequence_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"

class KELEnableGroupObs;

class LoadSequenceOpts : public KELDialogPanel {
    FXDECLARE(LoadSequenceOpts)
protected:
    LoadSequenceOpts() = default;

public:
    enum { ID_EDIT_TABLE = 54, ID_LAST };

    explicit LoadSequenceOpts(FX::FXComposite* parent, KELDataMixin* data = nullptr);

    void SetValues(const LoadSequenceValues& values);
    LoadSequenceValues Values() const;

    /// Temperature dependent: the table holds a point; constant: sigma_ys above 0.
    bool IsValid() override;

    /// The "Yield stress" dialog over the table; Accept replaces the table by its rows.
    long onCmdEditTable(FX::FXObject*, FX::FXSelector, void*);

    ObsInt modelChoice{0};
    ObsDouble shutoffRatio{0.0};
    ObsDouble phi0{0.0};
    ObsInt yieldKind{0};
    ObsDouble constantYield{0.0};
    KTools::List<KTools::UPair<double>> table;
    KELEnableGroupObs* shutoffGroup = nullptr;
    KELEnableGroupObs* phi0Group = nullptr;
    KELEnableGroupObs* constantGroup = nullptr;
    KELEnableGroupObs* tableGroup = nullptr;
    FX::FXButton* editButton = nullptr;
    FX::FXTextField* constantField = nullptr;
};
