#pragma once
// The core reads outside meshes and stress results (the models and results of crack-face
// tractions taken from another analysis) through the analysis-code wrappers, which sit above
// it: this installs the wrappers' readers into a core.
namespace KCore {

class KELCore;

/// Sets the core's meshStressReader to read through the wrapper of the file's analysis code
/// (CodeWrapper::Create and its ReadMeshStress, one wrapper a read); a code without a wrapper
/// reads nothing and answers false. The readers' exceptions reach the core's caller.
void InstallCodeWrapperReaders(KELCore& core);

}  // namespace KCore
