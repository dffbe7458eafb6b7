#pragma once
// The analysis-code wrappers of this build made known to the core, which reaches them only
// through the CodeWrapper interface: every program that runs, reads or writes an analysis code's
// files installs them once at its start.
namespace KCore {

/// Makes CodeWrapper::Create answer the wrapper of each code of this build (2 ANSYS, 4 ABAQUS,
/// 8 NASTRAN, 16 SIERRA, 32 OxBOLT). Installing twice changes nothing.
void InstallCodeWrappers();

}  // namespace KCore
