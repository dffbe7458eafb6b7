#pragma once
// Test-only: ABAQUS decks of uncracked boxes (plates and bars) under remote tension, the inputs
// of the crack-insertion acceptance tests. The box [lo, hi] is held by rollers on its bottom face
// z = lo.z (U3 = 0 at every node there) and three pinned dofs against rigid motion (U1 and U2 at
// the corner lo, U2 at the corner (hi.x, lo.y, lo.z)), and pulled by the pressure -sigma on its
// top face z = hi.z. Its exact solution is the uniform stress sigma_zz = sigma:
//   u_x = -nu sigma (x - lo.x) / E,  u_y = -nu sigma (y - lo.y) / E,  u_z = sigma (z - lo.z) / E.
// The deck holds *NODE (NSET=NALL), *ELEMENT (ELSET=EALL), the node set BOTTOM, one element set
// TOP_S<k> per face label k of the elements with a face on the top, the element surface TOP over
// those faces, the material BOXMAT, its solid section, the boundary and one static step with the
// pressure; no output requests. Model units; numbers written in the "C" form.
#include <stdexcept>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"

namespace KelTest {

/// The box, its isotropic linear elastic material and the remote tension along +z.
struct TensionBox {
    KTools::Vec3D lo;
    KTools::Vec3D hi;
    double youngs = 210000.0;
    double poisson = 0.3;
    double sigma = 100.0;
    /// Tension sigma on all six faces instead (the uniform stress sigma in every direction): the
    /// surface TOP then covers every outer face, there are no rollers, and the box is held by six
    /// pinned dofs (U1 to U3 at lo, U2 and U3 at (hi.x, lo.y, lo.z), U3 at (lo.x, hi.y, lo.z)).
    bool allRound = false;
    /// Rollers on the two faces y = lo.y and y = hi.y as well (U2 = 0 at every node there, node
    /// set SIDES): the box is then in plane strain across y, its exact solution the uniform stress
    /// sigma_zz = sigma, sigma_yy = nu sigma with u_y = 0. Not with `allRound`.
    bool planeStrainY = false;
    /// A crease across the top face y = hi.y (twenty-node bricks only): with `creaseDegrees`
    /// above 0 that face falls at that angle beyond the line x = creaseX, the box's depth in y
    /// shrinking linearly with x there (y = lo.y + (y0 - lo.y) (1 - (x - creaseX) tan(angle) /
    /// (hi.y - lo.y))), so that the top face is two planes meeting along the crease at the angle.
    /// The map is bilinear in each brick that creaseX, a line of the brick grid, does not cut, so
    /// the bricks keep straight edges and their mid-side nodes stay midway; the rest of the box
    /// and its loads are as without the crease, and, the body still prismatic along z with its
    /// ends pulled, the exact stress is still the uniform sigma_zz = sigma. Not with
    /// `planeStrainY`; the top face must keep a positive depth up to hi.x.
    double creaseX = 0.0;
    double creaseDegrees = 0.0;
    /// Held between walls and heated instead of pulled: with `expansion` above 0 the top face
    /// z = hi.z is held by rollers as well (U3 = 0, node set TOP_WALL), no pressure is applied
    /// (sigma is not read), the material expands by `expansion` per degree, every node starts at
    /// `initialTemp` (*INITIAL CONDITIONS, TYPE=TEMPERATURE) and there is one static step per
    /// entry of `stepTemps`, each bringing every node to that temperature (*TEMPERATURE). The sides
    /// free, the exact solution of step k is the uniform stress
    /// sigma_zz = -E expansion (stepTemps[k] - initialTemp). Not with `allRound` or `planeStrainY`.
    double expansion = 0.0;
    double initialTemp = 0.0;
    std::vector<double> stepTemps = {};
    /// With the box between walls: the initial temperature rises along x by this much per unit
    /// length from `initialTemp` at x = lo.x, given node by node, and step k brings every node to
    /// its own initial temperature plus (stepTemps[k] - initialTemp), the same change everywhere:
    /// the exact solution is that of the uniform start. Only with `expansion`.
    double initialGradientX = 0.0;
};

/// gmsh did not mesh the box: it could not be started (exit status -1), ended with a non-zero
/// status, or wrote no 10-node tetrahedra. The log file holds gmsh's own output.
class TensionBoxMeshError : public std::runtime_error {
public:
    TensionBoxMeshError(const std::string& message, int exitStatus, const std::string& logFile)
        : std::runtime_error(message), exitStatus_(exitStatus), logFile_(logFile)
    {
    }
    int ExitStatus() const { return exitStatus_; }
    const std::string& LogFile() const { return logFile_; }

private:
    int exitStatus_;
    std::string logFile_;
};

/// The deck of the box in nx x ny x nz equal twenty-node bricks (C3D20) made by BlockMesher:
/// node and element ids from 1 in the mesher's order. Throws std::invalid_argument for an empty
/// box or a cell count below 1.
std::string TensionBoxDeckHex20(const TensionBox& box, int nx, int ny, int nz);

/// The deck of the box in ten-node tetrahedra (C3D10) made by gmsh (searched on the PATH) at
/// element size `meshSize`: "tension_box.geo", "tension_box.msh" and "tension_box_gmsh.log" are
/// written into `workDir` (made when missing). gmsh runs on one thread with fixed algorithms, so
/// the same box and size give the same deck. Node ids are gmsh's, element ids run from 1.
/// Throws std::invalid_argument for an empty box or a size that is not positive and finite, and
/// TensionBoxMeshError when gmsh fails.
std::string TensionBoxDeckTet10(const TensionBox& box, double meshSize, const std::string& workDir);

}  // namespace KelTest
