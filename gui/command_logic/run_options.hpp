#pragma once
// The run options the analysis commands start their set-up wizard from: one record per analysis
// code, a copy of what the core stored after an earlier accepted analysis or, failing that, the
// record's defaults with the user's preferences from the settings, then brought in line with the
// current model (global model, crack-front templates, crack-face tractions and contact, ANSYS
// initial strains, modal and contour-integral features). The settings keys are read by the codes'
// own loaders; this file only decides which records take what. Nothing in the core changes.
#include <memory>

#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class FemModel;
}

namespace KelLogic {

/// The global model name the analysis records carry: the core's analysis metadata's global
/// file, reduced to its file name when its directory is exactly the core's working directory;
/// empty without one.
KTools::String RunGlobalModelName(const KCore::KELCore& core);

/// Gives each of the five owners a new record (the record held before is deleted): a copy of
/// the core's stored options for the code, else a default record with the global model name,
/// the code's settings read over the defaults and, while templates are in use, the crack-front
/// template fields (not for OxBOLT). Then, for every record, copied or new: crack-face
/// tractions (the load-step map or the core says so), crack-face contact (not SIERRA; the core's
/// kept contact definitions for ANSYS, ABAQUS and NASTRAN), the ANSYS initial-strain files, and
/// the "modal_analysis" and "contour_integral*" features of `model`. The core's template
/// parameters and load-step map are made on first request; nothing else in the core changes.
void LoadRunOptions(std::unique_ptr<AnsysOutOptions>& ansys, std::unique_ptr<AbaqusOutOptions>& abaqus,
                    std::unique_ptr<NastranOutOptions>& nastran, std::unique_ptr<SierraOutOptions>& sierra,
                    std::unique_ptr<OxboltOutOptions>& oxbolt, KCore::KELCore& core,
                    const KTools::Settings& settings, const KTools::FemModel& model);

}  // namespace KelLogic
