#pragma once
// The test-only way into the core's private state: a test sets up the state a case starts from
// without running the commands that lead to it. Product code changes that state only through
// the core's commands and the operations named with them.
#include <cstdint>

#include "core/app/kel_core.hpp"
#include "ktools/base/string.hpp"

namespace KCore {

struct KELCoreTestAccess {
    static void SetModelState(KELCore& core, std::int32_t state) { core.modelState = state; }
    static void SetWorkingDirectory(KELCore& core, const KTools::String& directory)
    {
        core.workingDirectory = directory;
    }
    static void SetUnits(KELCore& core, const Units& fem, const Units& display)
    {
        core.femUnits = fem;
        core.displayUnits = display;
    }
    static Msh3D::MeshParams& MeshParams(KELCore& core) { return core.meshParams; }
    static void SetOrigModelName(KELCore& core, const KTools::String& name) { core.origModelName = name; }
    static void SetModelType(KELCore& core, int type) { core.modelType = type; }
    static KTools::Dict<KTools::String, KTools::String>& StringAttributes(KELCore& core)
    {
        return core.stringAttributes;
    }
    static ModelResultsState& Models(KELCore& core) { return core; }
    static FlawInsertState& Flaws(KELCore& core) { return core; }
    static AnalysisState& Analysis(KELCore& core) { return core; }
    static GrowthState& Growth(KELCore& core) { return core; }
    static SettingsState& Settings(KELCore& core) { return core; }
};

}  // namespace KCore

namespace KelTest {

/// Makes `state` (KCore::KELCore::ModelStateBit bits) the core's model state word.
inline void SetModelState(KCore::KELCore& core, std::int32_t state)
{
    KCore::KELCoreTestAccess::SetModelState(core, state);
}

/// Makes `directory` the core's working directory name, leaving the process's own directory and
/// the recorder as they are.
inline void SetWorkingDirectoryName(KCore::KELCore& core, const KTools::String& directory)
{
    KCore::KELCoreTestAccess::SetWorkingDirectory(core, directory);
}

/// Makes `units` the core's FE units, without recording (the display units kept).
inline void SetFemUnits(KCore::KELCore& core, const Units& units)
{
    KCore::KELCoreTestAccess::SetUnits(core, units, core.DisplayUnits());
}

/// Makes `units` the core's display units, without recording (the FE units kept).
inline void SetDisplayUnits(KCore::KELCore& core, const Units& units)
{
    KCore::KELCoreTestAccess::SetUnits(core, core.FemUnits(), units);
}

/// The core's meshing parameters, for a test to change in place without the recording command.
inline Msh3D::MeshParams& MeshingParametersOf(KCore::KELCore& core)
{
    return KCore::KELCoreTestAccess::MeshParams(core);
}

/// Makes `name` the file name of the core's uncracked model, without reading it.
inline void SetOrigModelName(KCore::KELCore& core, const KTools::String& name)
{
    KCore::KELCoreTestAccess::SetOrigModelName(core, name);
}

/// Makes `type` (an analysis-code type code) the type of the core's current model.
inline void SetModelType(KCore::KELCore& core, int type) { KCore::KELCoreTestAccess::SetModelType(core, type); }

/// The core's named texts, for a test to fill without opening a mesh file.
inline KTools::Dict<KTools::String, KTools::String>& StringAttributesOf(KCore::KELCore& core)
{
    return KCore::KELCoreTestAccess::StringAttributes(core);
}

/// The holders of the core's state, for a test to set up the state a case starts from (a model,
/// results, a history, parameters) without the commands that lead to it.
inline KCore::ModelResultsState& ModelsOf(KCore::KELCore& core) { return KCore::KELCoreTestAccess::Models(core); }
inline KCore::FlawInsertState& FlawsOf(KCore::KELCore& core) { return KCore::KELCoreTestAccess::Flaws(core); }
inline KCore::AnalysisState& AnalysisOf(KCore::KELCore& core) { return KCore::KELCoreTestAccess::Analysis(core); }
inline KCore::GrowthState& GrowthOf(KCore::KELCore& core) { return KCore::KELCoreTestAccess::Growth(core); }
inline KCore::SettingsState& SettingsOf(KCore::KELCore& core) { return KCore::KELCoreTestAccess::Settings(core); }

}  // namespace KelTest
