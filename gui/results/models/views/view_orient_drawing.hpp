#pragma once
// The drawing of the orientation view at a crack-front point, free of any toolkit: the crack as a
// thin wedge in the point's local frame (with its axes and the plane normal to the front), the
// material's unit cube and axes, and the four octahedral slip planes as rectangles with their
// normals and slip directions labelled by their integer indices ("1-1-1", "0-11").
//
// Everything stands around the origin of the view, not at the point's position. A crystal vector
// c is shown at m c, the orientation matrix m given row by row. Each drawing replaces its group
// ("crack", "cube", "plane"), never adds to it.
#include "display/display_manager.hpp"
#include "ktools/base/vec.hpp"

class CrackGrowth;

/// The eight display switches of the view, in the order of their controls' names.
struct ViewOrientSwitches {
    bool crackAxis = true;
    bool materialAxis = false;
    bool materialCube = false;
    bool normalPlane = false;
    bool slipPlanes[4] = {false, false, false, false};  ///< (111), (1-1-1), (-11-1), (-1-11)
};

/// A local point (x, y, z) of the front frame `axes` (x ahead of the front, y the crack-plane
/// normal, z along the front): x axes[0] + y axes[1] + z axes[2].
KTools::Vec3D OrientLocalPoint(const KTools::Vec3D axes[3], double x, double y, double z);

/// Group "crack" for a point with local axes `axes`: the wedge behind the front, with the crack
/// axes "Xc", "Yc", "Zc" and the plane normal to the front as the switches ask.
void DrawOrientCrack(KELView::DisplayManager& display, const KTools::Vec3D axes[3], const ViewOrientSwitches& on);

/// Group "crack" for point `location` of front `front` of crack step `step` (indices into the
/// history). A step, front or point that does not exist leaves the group empty.
void DrawOrientCrack(KELView::DisplayManager& display, const CrackGrowth& history, int step, int front,
                     int location, const ViewOrientSwitches& on);

/// Group "cube": the unit cube along the orientation's columns and, separately, the material axes
/// "a1", "a2", "a3" reaching 1.4.
void DrawOrientCube(KELView::DisplayManager& display, const double orientation[9], const ViewOrientSwitches& on);

/// The four corners R1..R4 of slip plane `plane`'s rectangle: u from the transformed normal n as
/// (0, n.z, -n.y) normalised (zero when n lies along the global x axis), w = 1.25 (u x n);
/// R1 = 1.25 u, R2 = -1.25 u, R3 = R2 + w, R4 = R1 + w.
void OrientPlaneCorners(const double orientation[9], int plane, KTools::Vec3D corners[4]);

/// Group "plane": each slip plane whose switch is on, in table order, as its rectangle (red
/// outline, filled in the plane's colour), its normal and its three slip directions, each a line
/// from the origin labelled with its indices.
void DrawOrientPlanes(KELView::DisplayManager& display, const double orientation[9], const ViewOrientSwitches& on);
