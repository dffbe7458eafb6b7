#pragma once
// "Center on node" of the two surface viewers: the view moves, unturned, onto the first shown
// label of the node id. Labels exist only while node ids are drawn; without one the user is
// told so in a "Node Error" box and the view stays as it was.
#include <fx.h>

#include "gui/results/models/mesh_displayer.hpp"
#include "records/views/view_camera_set.hpp"

/// Answers true when the camera moved; false after the error box (or without a controller).
bool CentreViewOnNode(const MeshDisplayer& shown, KELView::ViewController* controller, int nodeId,
                      FX::FXWindow* owner);
