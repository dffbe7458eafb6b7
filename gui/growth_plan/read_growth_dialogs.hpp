#pragma once
// The interface through which the read crack growth wizard's "Display" page opens its two
// parameter dialogs; the opener implements it with panels of a library above gui/growth_plan.
#include <fx.h>

#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"

/// The two parameter dialogs of the "Display" page ("Meshing parameters" and "Advanced
/// options"), whose panels live in a library above this one: the opener supplies them. Each
/// edits `params` in place and answers true on Accept; on Cancel the caller drops the copy.
class ReadGrowthParamDialogs {
public:
    virtual ~ReadGrowthParamDialogs() = default;
    virtual bool EditMeshParams(FX::FXWindow* owner, Msh3D::MeshParams& params) = 0;
    virtual bool EditTemplateParams(FX::FXWindow* owner, TemplateParams& params) = 0;
};
