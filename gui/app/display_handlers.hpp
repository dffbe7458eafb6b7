#pragma once
// The four interfaces through which the panels of a 3-D view switch display groups and look up
// node coordinates; the application object implements all four for the main view. The three
// switches are the toolkit-free ones the view state controller calls.
#include "gui/overlay_handlers.hpp"
#include "ktools/base/vec.hpp"

/// Looks a node of the current model up: true and its global coordinates when it exists.
class NodeCoordHandler {
public:
    virtual ~NodeCoordHandler() = default;
    virtual bool GetNodeCoord(int nodeId, KTools::Vec3D& point) = 0;
};
