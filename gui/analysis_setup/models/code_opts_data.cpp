#include "gui/analysis_setup/models/code_opts_data.hpp"

#include "core/app/code_wrapper.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

KTools::String JobFileName(const KTools::String& base_name, int step)
{
    return step < 0 ? base_name : KCore::NumberFileName(base_name, step, "STEP");
}

namespace {

// The code's builder writes the command and its words into a copy of the record.
template <class Record, class Builder>
KTools::String Built(const Record& record, const KTools::String& base_name, int step, KTools::List<KTools::String>& args,
                     Builder build)
{
    args.Clear();
    Record copy = record;
    copy.command = KTools::String();
    copy.command_args.Clear();
    build(copy, JobFileName(base_name, step));
    args = copy.command_args;
    return copy.command;
}

}  // namespace

KTools::String SierraOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    if (loading) return KTools::String();
    return Built(record, base_name, step, args, [](SierraOutOptions& copy, const KTools::String& job) {
        BuildSierraCommand(copy.global_model, job, copy);
    });
}

KTools::String OxboltOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    if (loading) return KTools::String();
    return Built(record, base_name, step, args, [](OxboltOutOptions& copy, const KTools::String& job) {
        BuildOxboltCommand(copy.global_model, job, copy);
    });
}

#define KEL_PLAIN_BUILD(Model)                                                                   \
    KTools::String Model::BuildCommand(const KTools::String& base_name, int step) const         \
    {                                                                                            \
        KTools::List<KTools::String> args;                                                       \
        return BuildCommand(base_name, step, args);                                              \
    }
KEL_PLAIN_BUILD(SierraOptsData)
KEL_PLAIN_BUILD(OxboltOptsData)
#undef KEL_PLAIN_BUILD
