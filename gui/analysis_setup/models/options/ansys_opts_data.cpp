/*
 * Carries the ANSYS options between the core's record and the observed model, and builds the ANSYS
 * command line from the model. Load holds `loading` up from its first line to its last, and Store
 * and BuildCommand do nothing in that time, so an observer that reacts to a partly loaded model
 * writes nothing back. Shared options, labels and extra connections go through the CodeOpts
 * helpers; the rest is copied here. BuildCommand stores into a new record and has
 * BuildAnsysCommandLine work on that, so text and arguments come from the values Store would
 * write.
 */
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"

#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "translators/ansys/ansys_run.hpp"

void InitialStrainFiles::Reset()
{
    initial_strain_xyz.Set("");
    initial_strain_strain.Set("");
    initial_strain_xyz_format.Set("3E23.14");
    initial_strain_format.Set("6E23.14");
}

AnsysOptsData::AnsysOptsData() = default;

void AnsysOptsData::Load(const AnsysOutOptions& record)
{
    loading = true;

    // The sequence of setters from here on is the sequence in which observers hear of the load,
    // and a test compares it name by name. Moving a line is therefore a visible change.
    output_frequency.Set(record.all_frames);
    output_nset.Set(record.output_nset);
    drop_all_constraints.Set(record.drop_all_constraints);

    // These are plain members, so assigning them tells no observer.
    contour_integral_types = record.contour_integral_types;
    total_mem = record.total_mem;
    db_mem = record.db_mem;
    num_procs = record.num_procs;
    use_mpi = record.use_mpi;
    mpi_lib = record.mpi_lib;
    set_jobname = record.set_jobname;
    jobname = record.jobname;
    add_usercmd = record.add_usercmd;
    usercmd = record.usercmd;

    // The three callbacks let LoadShared set ANSYS fields in the middle of its own sequence:
    // `license` follows `executable`, `connection_modify` follows `global_model`, and
    // `initial_strain` follows `crack_face_contact`.
    CodeOpts::LoadShared(*this, record,
                         {[&] { license.Set(record.license); }, [&] { connection_modify.Set(record.connection_modify); },
                          [&] { initial_strain.Set(record.initial_strain); }});
    solver_type = record.solver;
    include_path.Set(record.include_path);

    // An empty record command means "derive it": the model keeps the text it has.
    if (!record.command.IsEmpty()) command = record.command;

    CodeOpts::LoadLabels(*this, record);

    locglob_contact.LoadFromOpts(record.locglob_contact);
    crack_contact.LoadFromOpts(record.crack_contact);
    // The core keeps this constraint as separate fields rather than as an AnsysConstraintOpts, so
    // LoadFromOpts does not apply and the five setters are called here in the same order.
    locglob_constraint.dofx.Set(record.locglob_constraint_dofx);
    locglob_constraint.dofy.Set(record.locglob_constraint_dofy);
    locglob_constraint.dofz.Set(record.locglob_constraint_dofz);
    locglob_constraint.tol.Set(record.locglob_constraint_tol);
    locglob_constraint.mov_tol.Set(record.locglob_constraint_mov_tol);

    initial_strain_files.initial_strain_xyz.Set(record.initialStrainFiles.coordFile);
    initial_strain_files.initial_strain_strain.Set(record.initialStrainFiles.strainFile);
    initial_strain_files.initial_strain_xyz_format.Set(record.initialStrainFiles.coordFormat);
    initial_strain_files.initial_strain_format.Set(record.initialStrainFiles.strainFormat);

    CodeOpts::LoadExtraConnections(*this, record.contact_kinds, record.contact_masters, record.contact_slaves, record.contact_options,
                                   record.constraint_options);

    loading = false;
}

void AnsysOptsData::Store(AnsysOutOptions& record) const
{
    if (loading) return;
    CodeOpts::StoreShared(*this, record);

    record.all_frames = output_frequency.Get();
    record.output_nset = output_nset.Get();
    record.drop_all_constraints = drop_all_constraints.Get();
    record.contour_integral_types = contour_integral_types;
    record.license = license.Get();
    record.connection_modify = connection_modify.Get();
    record.initial_strain = initial_strain.Get();
    record.solver = solver_type;
    record.total_mem = total_mem;
    record.db_mem = db_mem;
    record.num_procs = num_procs;
    record.use_mpi = use_mpi;
    record.mpi_lib = mpi_lib;
    record.set_jobname = set_jobname;
    record.jobname = jobname;
    record.add_usercmd = add_usercmd;
    record.usercmd = usercmd;

    locglob_contact.StoreToOpts(record.locglob_contact);
    crack_contact.StoreToOpts(record.crack_contact);
    record.locglob_constraint_dofx = locglob_constraint.dofx.Get();
    record.locglob_constraint_dofy = locglob_constraint.dofy.Get();
    record.locglob_constraint_dofz = locglob_constraint.dofz.Get();
    record.locglob_constraint_tol = locglob_constraint.tol.Get();
    record.locglob_constraint_mov_tol = locglob_constraint.mov_tol.Get();

    record.initialStrainFiles.coordFile = initial_strain_files.initial_strain_xyz.Get();
    record.initialStrainFiles.strainFile = initial_strain_files.initial_strain_strain.Get();
    record.initialStrainFiles.coordFormat = initial_strain_files.initial_strain_xyz_format.Get();
    record.initialStrainFiles.strainFormat = initial_strain_files.initial_strain_format.Get();

    CodeOpts::StoreExtraConnections(*this, record.contact_kinds, record.contact_masters, record.contact_slaves, record.contact_options,
                                    record.constraint_options);
}

KTools::String AnsysOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String AnsysOptsData::BuildCommand(const KTools::String& base_name, int step,
                                           KTools::List<KTools::String>& args) const
{
    // Cleared before the loading check, so that a list the caller reuses does not keep old
    // arguments beside an empty text.
    args.Clear();
    if (loading) return KTools::String();
    // For base "part" and step 7 the job is "part_STEP_007"; with a global model connected and
    // named it becomes "part_STEP_007_full.cdb".
    KTools::String job = JobFileName(base_name, step);
    // A local model connected to a global one runs the merged deck.
    if (connect_to_global.Get() && !global_model.Get().IsEmpty()) job = job.StripExtension() + "_full.cdb";
    // A fresh record: its include-path flag is off (Store leaves it), so the input and output
    // files are named without their folder.
    AnsysOutOptions fresh;
    // Store does not write `command`, so the model's own command text has no influence on the line
    // built here.
    Store(fresh);
    BuildAnsysCommandLine(job, fresh);
    args = fresh.command_args;
    return fresh.command;
}
