/*
 * Names a run's job file; steps from 0 up are numbered.
 */
#include "gui/analysis_setup/models/code_opts_data.hpp"

#include "core/app/code_wrapper.hpp"

KTools::String JobFileName(const KTools::String& base_name, int step)
{
    return step < 0 ? base_name : KCore::NumberFileName(base_name, step, "STEP");
}
