#pragma once
// TemplateOptionsMixin: the "Flaw template" option group of the growth template pages (the
// template pages of the grow-one-step and grow-and-merge wizards, the fitting-and-template
// page). It owns no window: BuildOptions puts its controls into a composite of the host page,
// which observes the values (tags below) and calls the rules on their changes. The rules and the
// working copy of the template parameters are TemplateOptionsData's.
//
// The meshing-parameter and template-configuration dialogs belong to the flaw windows, which
// stand above this library: the opener of a wizard supplies them as TemplateDialogs, and the
// group runs them through it (without them the two buttons change nothing).
#include <functional>
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/models/template_options_data.hpp"
#include "mesh_common/mesh_params.hpp"

class KELEnableGroupObs;

/// The two dialogs of the group, each run modally on a copy: true on Accept, with the copy
/// holding the user's values; false on Cancel.
struct TemplateDialogs {
    std::function<bool(Msh3D::MeshParams&)> meshParams;
    std::function<bool(TemplateParams&)> configureTemplate;
};

class TemplateOptionsMixin {
public:
    /// The tags the host registers its observers with.
    enum Tag : int { kTagFront = 10, kTagRadius = 11, kTagSetAll = 12 };
    /// The message ids of the two buttons, sent to the host page (SEL_COMMAND).
    enum Command : int { kMeshParameters = 64, kConfigureTemplate = 65 };

    TemplateOptionsMixin() = default;
    ~TemplateOptionsMixin();
    TemplateOptionsMixin(const TemplateOptionsMixin&) = delete;
    TemplateOptionsMixin& operator=(const TemplateOptionsMixin&) = delete;

    /// Copies `params` when given, then builds the controls into `parent` with `page` as the
    /// target of the two buttons; `showFullTemplate` adds "Display full template".
    void BuildOptions(FX::FXComposite* parent, FX::FXObject* page, const TemplateParams* params, bool showFullTemplate);
    /// Loads a record: mode, radius of the first front, the front list, the front controls.
    void LoadParams(const TemplateParams& params);
    /// Writes the record with the shown radius stored into the current front's entry.
    void StoreParams(TemplateParams& out);

    /// The rules of the host's observer operations (tags 10, 11, 12).
    void FrontSelected();
    void RadiusEdited();
    void SetAllSwitched();
    /// The list box refilled with "1" .. "n", at most 15 shown; front controls for n > 1.
    void FillFrontList(int count);

    /// "Meshing parameters": runs the supplied dialog on a copy of `mesh`, kept on Accept.
    void RunMeshParameters(Msh3D::MeshParams& mesh);
    /// "Configure template": runs the supplied dialog on a copy of the working parameters; on
    /// Accept the copy replaces them and true is answered (the page activates itself again).
    bool RunConfigureTemplate();

    TemplateOptionsData templateOptions;  ///< the working copy and its rules
    TemplateDialogs dialogs;
    ObsInt radiusMode;
    ObsDouble radius;
    ObsInt frontSelector;
    ObsBool frontControls;
    ObsBool displayFull;
    FX::FXListBox* frontList = nullptr;  ///< not owned
    ObsBool setAll;

private:
    void Pull();
    void Push();
    std::unique_ptr<KELEnableGroupObs> frontGroup_;
};
