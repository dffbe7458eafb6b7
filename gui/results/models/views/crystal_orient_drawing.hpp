#pragma once
// The crystal orientation view's drawing, free of any toolkit: a cube along the crystal axes of a
// single-crystal material and the four octahedral slip planes {111} of a face-centred cubic
// crystal, each a disc with its three slip directions <110> labelled by their Miller indices; and
// the rules of the drawing's size (the "Larger", "Smaller" and "Fine adjust" commands).
//
// The orientation is a 3 x 3 matrix, row by row, whose columns are the crystal axes a1, a2, a3 in
// model coordinates. A zero matrix (a material without an orientation) collapses the drawing
// onto the anchor; nothing here replaces it.
#include "display/display_manager.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

/// One slip plane of the table: its check label, the normal and the three slip directions in
/// crystal axes, and the polygon colour in bytes.
struct CrystalSlipPlane {
    const char* label;
    KTools::Vec3D normal;
    KTools::Vec3D directions[3];
    int rgba[4];
};

/// The planes (111), (1 -1 -1), (-1 1 -1), (-1 -1 1); `k` from 0 to 3.
const CrystalSlipPlane& CrystalPlane(int k);

/// The Miller-index label of a direction of components -1, 0, 1: "$", " \overline 1", " 0" or
/// " 1" per component, then " $".
KTools::String CrystalDirectionLabel(const KTools::Vec3D& direction);

/// m (3 x 3, row by row) times v.
KTools::Vec3D CrystalTimes(const double m[9], const KTools::Vec3D& v);

/// The model axis a disc's first in-plane vector is made from: with n = (x, y, z), when x <= y
/// the z axis if z < x, else the x axis; when x > y the z axis if z <= y, else the y axis.
KTools::Vec3D CrystalPickAxis(const KTools::Vec3D& n);

/// The cube of edge `size` with a corner at `anchor` along the orientation's columns, into the
/// current group: its twelve edges (the three through the anchor run on to 1.4 `size`) and its six
/// faces in a light grey.
void AddCrystalCubeFrame(KELView::DisplayManager& display, const double orientation[9], const KTools::Vec3D& anchor,
                         double size);

/// The three crystal axes from `anchor` to 1.4 `size` along the orientation's columns, into the
/// current group, labelled "a1", "a2", "a3" at their tips.
void AddCrystalAxes(KELView::DisplayManager& display, const double orientation[9], const KTools::Vec3D& anchor,
                    double size);

/// Group "cube": the cube of edge `size` with a corner at `anchor` along the orientation's
/// columns, its three edges through the anchor drawn as axes reaching 1.4 `size`, labelled "a1",
/// "a2", "a3". The group is replaced, not added to.
void DrawCrystalCube(KELView::DisplayManager& display, const double orientation[9], const KTools::Vec3D& anchor,
                     double size);

/// One plane (index `k`) in the current group: a disc of radius `radius` about `anchor` with
/// normal `normal` (model coordinates) in the plane's colour, and its three directions from the
/// anchor, each labelled at its tip.
void DrawCrystalPlane(KELView::DisplayManager& display, const double orientation[9], int k,
                      const KTools::Vec3D& normal, const KTools::Vec3D& anchor, double radius);

/// Group "plane": the planes whose `shown` entry is set, in table order. The group is replaced.
void DrawCrystalPlanes(KELView::DisplayManager& display, const double orientation[9], const bool shown[4],
                       const KTools::Vec3D& anchor, double radius);

/// The drawing's size and the range of the "Fine adjust" slider.
struct CrystalSize {
    double minimum = 0.0;
    double maximum = 0.0;
    double size = 0.0;

    /// Fixed at the first paint from the display's bounding radius R: 0.1 R, R and 0.5 R. An
    /// empty display (R = 0) counts as R = 1, so the size commands still change something.
    static CrystalSize FromRadius(double radius);
    /// The range times 10, the size keeping its place in it.
    void Larger();
    /// The range divided by 10, the size keeping its place in it.
    void Smaller();
    /// Slider position a (1 to 100): size = (1 - a/100) minimum + (a/100) maximum.
    void FineAdjust(int position);

private:
    void Scale(double factor, bool divide);
};
