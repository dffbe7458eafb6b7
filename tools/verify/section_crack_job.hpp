#pragma once
// The semi-elliptical surface crack of the jobs on the demo block's 20 x 20 section (the block
// itself and bars of it): a = 1.5, c = 2.5 on the face y = +10, its plane z = 0, and the pieces of
// the bars' ABAQUS decks, held and loaded through couplings, that those jobs share. Model units
// (mm, N, MPa).
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"
#include "tools/verify/program_job.hpp"

namespace KelVerify {

constexpr double kSectionCrackDepth = 1.5;       ///< a
constexpr double kSectionCrackHalfLength = 2.5;  ///< c
constexpr double kSectionSide = 20.0;            ///< the section's side, centred on the z axis
constexpr double kSectionFace = 10.0;            ///< the cracked face y = +10

/// The case of that crack in `deck` (ABAQUS) on the program's road: templates of radius 0.25 and
/// aspect 1, two solver threads, K_I checked against Newman and Raju's surface crack in the section
/// (t = 20, b = 10) under the remote tension 100 MPa.
JobCase SectionSurfaceCrackJob(const std::string& deck, const std::string& outputDir, const std::string& jobName);

/// The parametric angle of a front point p of that crack: x = c cos(phi), depth = a sin(phi),
/// folded into [0, pi / 2] (0 where the front meets the face, pi / 2 at the deepest point).
double SectionCrackAngle(const KTools::Vec3D& p);

/// The front point deepest below the face; the front must not be empty.
const ProgramFrontValue& DeepestFrontPoint(const std::vector<ProgramFrontValue>& front);

/// The bar of the section, z in [-length / 2, length / 2], in 4 x 4 x `cellsAlong` twenty-node
/// bricks: the tension box's deck (KelTest::TensionBoxDeckHex20, 100 MPa on the top face TOP,
/// rollers on the bottom face BOTTOM).
std::string SectionBarDeck(double length, int cellsAlong);

/// `deck` with everything from its first *BOUNDARY to its end (the box's supports and its step)
/// replaced by `modelCards` and then `steps`. Throws std::invalid_argument when the deck has no
/// *BOUNDARY.
std::string WithSupportsAndSteps(const std::string& deck, const std::string& modelCards, const std::string& steps);

/// The cards of the element surface `name` over the faces of the deck's elements whose four
/// corners lie on the plane z = `z` (twenty-node bricks, faces labelled S1 to S6 as ABAQUS
/// numbers them): one *ELSET <name>_S<k> per face label k, then the *SURFACE. Throws
/// std::invalid_argument when no face lies there.
std::string FacesOnPlaneZ(const std::string& deck, double z, const std::string& name);

/// The ids of the deck's nodes on the plane z = `z`, ascending.
std::vector<int> NodesOnPlaneZ(const std::string& deck, double z);

/// The comma-separated fields of a deck line, blanks, tabs and carriage returns trimmed, empty
/// fields left out.
std::vector<std::string> DeckFields(const std::string& line);

/// The node set `name` of `ids`, eight to a line.
std::string NodeSetCard(const std::string& name, const std::vector<int>& ids);

}  // namespace KelVerify
