// Loading of the ANSYS run options from the settings section "kel_ansys".
#include "translators/ansys/writer/ansys_out_options.hpp"

void ReadAnsysSettings(const KTools::Settings& settings, AnsysOutOptions& options)
{
    const KTools::String section(kAnsysSettingsSection);
    // Each helper passes the field as its own fallback, so a missing key writes back the value
    // already there. Loading can therefore follow other changes to the options without resetting
    // them.
    auto text = [&](const char* key, KTools::String& field) { field = settings.ReadString(section, key, field); };
    auto integer = [&](const char* key, int& field) { field = settings.ReadInt(section, key, field); };
    auto flag = [&](const char* key, bool& field) { field = settings.ReadBool(section, key, field); };

    text("executable", options.executable);
    text("license", options.license);
    // Read into a local first, so that a value out of range never reaches the field: with 9 in the
    // settings, a solver of 0 stays 0.
    const int solver = settings.ReadInt(section, "solver", options.solver);
    if (solver >= 0 && solver <= 3) options.solver = solver;
    integer("total_mem", options.total_mem);
    integer("db_mem", options.db_mem);
    integer("num_procs", options.num_procs);
    flag("include_path", options.include_path);
    flag("delete_files", options.del_anal_files);
    text("delete_file_list", options.del_file_list);
    // Some keys differ from their field's name, as here, so renaming a field must not change its
    // key.
    integer("output_frequency", options.all_frames);
    integer("output_nset", options.output_nset);
    flag("use_mpi", options.use_mpi);
    integer("mpi_lib", options.mpi_lib);
    integer("set_jobname", options.set_jobname);
    text("jobname", options.jobname);
    flag("add_usercmd", options.add_usercmd);
    text("usercmd", options.usercmd);
}
