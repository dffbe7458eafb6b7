#pragma once
// What the family fronts of the core object name in their operations: the value types they pass
// and return, whole, and every other record they take by reference or pointer, only declared. A
// caller that builds or reads one of those records includes its own header.
#include <functional>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/base/units.hpp"
#include "records/fronts/template_nodes.hpp"
#include "records/history/fit_front_params.hpp"

struct AbaqusContactOpts;
class AbaqusOutOptions;
class AnalysisMeta;
class AnalysisOptions;
struct AnsysContactOpts;
struct AnsysInitialStrainFiles;
class AnsysOutOptions;
struct CftTemperature;
class CrackGrowth;
class CrackTractionList;
class EdgeExtractParams;
class ExternalCrackTraction;
class FileOutputTable;
class FlawFront;
class FlawGeometry;
struct FlawInsertOptions;
struct IntegrationData;
class FlawOrient;
class GeomRecon;
class GrowthParams;
class GrowthPlan;
class GrowthVariables;
class HistorySummary;
class LoadSchedule;
class LoadStepMap;
struct NastranContactOpts;
class NastranOutOptions;
class OxboltOutOptions;
class ResidElemTract;
struct ResultFileOptions;
class SierraOutOptions;
class SifCompParams;
class SifHistParams;
class SifPathParams;
class TemplateParams;

namespace KParams {
struct TrimRegionsArgs;
}

namespace FractureParams {
class FrontLayerIterator;
}

namespace Fretting {
class FretModelData;
}

namespace Msh3D {
class MeshParams;
}

namespace KTools {
class FemModel;
class FemResults;
class InterpFunc;
class InterpTable;
class SearchTreeSpline;
}

namespace KCore {
class CodeWrapper;
class KELCore;
class KELCoreViewMngrWrapper;
class Recorder;

/// Takes the code and lines of an error status the core writes (SettingsFront::WatchErrorStatus).
using ErrorStatusWatch = std::function<void(int code, const KTools::List<KTools::String>& messages)>;
}
