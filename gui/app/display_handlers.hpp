#pragma once
// The four interfaces through which the panels of a 3-D view switch display groups and look up
// node coordinates; the application object implements all four for the main view.
#include "ktools/base/vec.hpp"

/// Shows the display group "mesh" and hides "solid", or the reverse.
class MeshOnOffHandler {
public:
    virtual ~MeshOnOffHandler() = default;
    virtual void SetMeshOn(bool on, bool redraw) = 0;
};

/// Looks a node of the current model up: true and its global coordinates when it exists.
class NodeCoordHandler {
public:
    virtual ~NodeCoordHandler() = default;
    virtual bool GetNodeCoord(int nodeId, KTools::Vec3D& point) = 0;
};

/// Shows or hides the display group "fronts".
class CrackFrontOnOffHandler {
public:
    virtual ~CrackFrontOnOffHandler() = default;
    virtual void SetFrontsOn(bool on, bool redraw) = 0;
};

/// Shows or hides the display group "template".
class TemplateOnOffHandler {
public:
    virtual ~TemplateOnOffHandler() = default;
    virtual void SetTemplateOn(bool on, bool redraw) = 0;
};
