#pragma once
// The outside volume meshers of a flaw insertion: the core writes the surface mesh and composes
// the argument vector; the analysis code's wrapper runs it (no shell) as it runs a solve.
namespace KCore {

class KELCore;

/// Gives `core` its outside volume mesher: ABAQUS (code 4) runs through the ABAQUS wrapper,
/// ANSYS (code 2) through the ANSYS wrapper, each as a volume-mesher run of the surface mesh;
/// another code answers false.
void InstallOutsideMesher(KELCore& core);

}  // namespace KCore
