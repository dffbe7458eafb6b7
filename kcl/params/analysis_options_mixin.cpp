#include "kcl/params/analysis_options_mixin.hpp"

#include <stdexcept>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "kcl/params/contact_options.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"
#include "translators/abaqus/abaqus_out_options.hpp"
#include "translators/ansys/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

using KTools::List;
using KTools::String;

namespace {

using K = KclStorageKind;

// Appends the descriptor of each visited field, its storage kind following the field's type.
struct DescriptorAdder {
    KclDirective& c;
    void operator()(const char* name, KclValueType type, int&, int def) { c.AddParameter({name, type, false, K::Int, def}); }
    void operator()(const char* name, KclValueType type, double&, double def)
    {
        c.AddParameter({name, type, false, K::Double, def});
    }
    void operator()(const char* name, KclValueType type, bool&, bool def) { c.AddParameter({name, type, false, K::Bool, def}); }
    void operator()(const char* name, KclValueType type, String&, const char* def)
    {
        // Quoted texts name files and programs: taken as written, without escapes.
        c.AddParameter({name, type, false, type == kKclSingleQuotedString ? K::VerbatimString : K::EscapedString, def});
    }
    // A list keeps its own content when it is not given (the last Clear emptied it).
    void operator()(const char* name, KclValueType type, List<String>& f) { c.AddParameter({name, type, false, K::EscapedStringList, &f}); }
    void operator()(const char* name, KclValueType type, List<int>& f) { c.AddParameter({name, type, false, K::IntList, &f}); }
    void operator()(const char* name, KclValueType type, List<double>& f) { c.AddParameter({name, type, false, K::DoubleList, &f}); }
    void operator()(const char* name, KclValueType type, List<bool>& f) { c.AddParameter({name, type, false, K::BoolList, &f}); }
    void operator()(const char* name, KclValueType type, List<List<String>>& f)
    {
        c.AddParameter({name, type, false, K::StringListList, &f});
    }
};

struct Binder {
    KclCommand& c;
    template <class T, class D>
    void operator()(const char* name, KclValueType, T& field, D) { c.Bind(name, field); }
    template <class T>
    void operator()(const char* name, KclValueType, T& field) { c.Bind(name, field); }
};

struct ListClearer {
    template <class T, class D>
    void operator()(const char*, KclValueType, T&, D) {}
    template <class T>
    void operator()(const char*, KclValueType, T& field) { field.Clear(); }
};

}  // namespace

template <class Visitor>
void AnOptParamMixin::VisitParams(Visitor& v)
{
    constexpr KclValueType S = kKclString, Q = kKclSingleQuotedString, N = kKclNumber, B = kKclBool;
    constexpr KclValueType SL = kKclStringList, NL = kKclNumberList, BL = kKclBoolList, LL = kKclStringListList;

    // General
    v("flags", SL, flags);
    v("merge_tol", N, mergeTol, -1.0);
    v("step_info", S, stepInfo, "");
    if (withFrontElemType_) v("front_elem_type", S, frontElemType, "");
    v("connection_type", S, connectionType, "MERGE");
    v("element_series_type", S, elementSeriesType, "");
    v("load_input", Q, loadInput, "");
    v("executable", Q, executable, "");
    v("command", Q, command, "");
    v("script", Q, script, "");
    v("global_model", Q, globalModel, "");
    v("merge_surf_labels", SL, mergeSurfLabels);
    v("global_surf_labels", SL, globalSurfLabels);
    v("global_is_master", B, globalIsMaster, true);
    v("crack_face_contact", B, crackFaceContact, false);
    v("del_anal_files", B, delAnalFiles, true);
    v("del_file_list", SL, delFileList);
    v("contact_masters", LL, contactMasters);
    v("contact_slaves", LL, contactSlaves);
    v("constraint_masters", LL, constraintMasters);
    v("constraint_slaves", LL, constraintSlaves);
    v("num_procs", N, numProcs, 1);
    v("python_exe", Q, pythonExe, "");
    v("python_script", Q, pythonScript, "");
    v("contour_integral_types", SL, contourIntegralTypes);
    v("template_material", Q, templateMaterial, "");
    v("connection_modify", S, connectionModify, "");
    v("offset_mat", N, offsetMat, 0);
    v("offset_csys", N, offsetCsys, 0);
    v("license", S, license, "");
    v("solver_type", S, solverType, "DEFAULT");
    v("use_mpi", B, useMpi, false);
    v("mpi_lib", N, mpiLib, 3);
    v("set_jobname", N, setJobname, 0);
    v("jobname", S, jobname, "");
    v("add_usercmd", B, addUsercmd, false);
    v("usercmd", S, usercmd, "");
    v("drop_all_constraints", B, dropAllConstraints, false);
    v("initial_strain_xyz", Q, initialStrainXyz, "");
    v("initial_strain_strain", Q, initialStrainStrain, "");
    v("initial_strain_xyz_format", S, initialStrainXyzFormat, "3E23.14");
    v("initial_strain_format", S, initialStrainFormat, "6E23.14");
    v("geomcheck_off", B, geomcheckOff, false);

    AnOptContactValues& g = locglobContact;
    AnOptContactValues& f = crackContact;
    AnOptContactLists& p = contact;

    // ABAQUS contact: global-local, crack face, per pair ("friction" serves NASTRAN too).
    v("locglob_contact_type", N, g.type, 0);
    v("locglob_contact_surf_interact", S, g.surfInteract, "");
    v("locglob_contact_surf_behavior", N, g.surfBehavior, -1);
    v("locglob_contact_friction", N, g.friction, 0.0);
    v("locglob_contact_small_sliding", B, g.smallSliding, false);
    v("locglob_contact_tied", B, g.tied, false);
    v("locglob_contact_adjust", N, g.adjust, 0.0);
    v("crack_contact_type", N, f.type, 0);
    v("crack_contact_surf_interact", S, f.surfInteract, "");
    v("crack_contact_surf_behavior", N, f.surfBehavior, -1);
    v("crack_contact_friction", N, f.friction, 0.0);
    v("crack_contact_small_sliding", B, f.smallSliding, false);
    v("crack_contact_tied", B, f.tied, false);
    v("crack_contact_adjust", N, f.adjust, 0.0);
    v("crack_contact_nlgeom", B, f.nlgeom, false);
    v("crack_contact_include_front", B, f.includeFront, false);
    v("crack_contact_include_normals", B, f.includeNormals, false);
    v("contact_type", NL, p.type);
    v("contact_surf_interact", SL, p.surfInteract);
    v("contact_surf_behavior", NL, p.surfBehavior);
    v("contact_friction", NL, p.friction);
    v("contact_small_sliding", BL, p.smallSliding);
    v("contact_tied", BL, p.tied);
    v("contact_adjust", NL, p.adjust);
    v("contact_connection", SL, p.connection);
    // ABAQUS constraints
    v("locglob_constraint_adjust", B, locglobConstraint.adjust, false);
    v("locglob_constraint_pos_tol", N, locglobConstraint.posTol, -1.0);
    v("constraint_adjust", BL, constraint.adjust);
    v("constraint_pos_tol", NL, constraint.posTol);

    // ANSYS contact
    v("locglob_contact_symmetric_pair", B, g.symmetricPair, false);
    v("locglob_contact_as_target", N, g.asTarget, 0);
    v("locglob_contact_mat_id", N, g.matId, 0);
    v("locglob_contact_mu", N, g.mu, 0.0);
    v("locglob_contact_real_id", N, g.realId, 0);
    v("locglob_contact_real_mod_3", N, g.realMod3, 0.0);
    v("locglob_contact_real_mod_4", N, g.realMod4, 0.0);
    v("locglob_contact_et170_id", N, g.et170Id, 0);
    v("locglob_contact_et174_id", N, g.et174Id, 0);
    v("locglob_contact_keyopt_2", N, g.keyopt2, 0);
    v("locglob_contact_keyopt_5", N, g.keyopt5, 0);
    v("locglob_contact_keyopt_8", N, g.keyopt8, 0);
    v("locglob_contact_keyopt_9", N, g.keyopt9, 0);
    v("locglob_contact_keyopt_10", N, g.keyopt10, 0);
    v("locglob_contact_keyopt_12", N, g.keyopt12, 0);
    v("crack_contact_symmetric_pair", B, f.symmetricPair, false);
    v("crack_contact_add_front_nodes", B, f.addFrontNodes, false);
    v("crack_contact_mat_id", N, f.matId, 0);
    v("crack_contact_mu", N, f.mu, 0.0);
    v("crack_contact_real_id", N, f.realId, 0);
    v("crack_contact_real_mod_3", N, f.realMod3, 0.0);
    v("crack_contact_real_mod_4", N, f.realMod4, 0.0);
    v("crack_contact_et170_id", N, f.et170Id, 0);
    v("crack_contact_et174_id", N, f.et174Id, 0);
    v("crack_contact_keyopt_2", N, f.keyopt2, 0);
    v("crack_contact_keyopt_5", N, f.keyopt5, 0);
    v("crack_contact_keyopt_8", N, f.keyopt8, 0);
    v("crack_contact_keyopt_9", N, f.keyopt9, 0);
    v("crack_contact_keyopt_10", N, f.keyopt10, 0);
    v("crack_contact_keyopt_12", N, f.keyopt12, 0);
    v("contact_symmetric_pair", BL, p.symmetricPair);
    v("contact_as_target", NL, p.asTarget);
    v("contact_mat_id", NL, p.matId);
    v("contact_mu", NL, p.mu);
    v("contact_real_id", NL, p.realId);
    v("contact_real_mod_3", NL, p.realMod3);
    v("contact_real_mod_4", NL, p.realMod4);
    v("contact_et170_id", NL, p.et170Id);
    v("contact_et174_id", NL, p.et174Id);
    v("contact_keyopt_2", NL, p.keyopt2);
    v("contact_keyopt_5", NL, p.keyopt5);
    v("contact_keyopt_8", NL, p.keyopt8);
    v("contact_keyopt_9", NL, p.keyopt9);
    v("contact_keyopt_10", NL, p.keyopt10);
    v("contact_keyopt_12", NL, p.keyopt12);
    // ANSYS constraints
    v("locglob_constraint_dofx", B, locglobConstraint.dofx, false);
    v("locglob_constraint_dofy", B, locglobConstraint.dofy, false);
    v("locglob_constraint_dofz", B, locglobConstraint.dofz, false);
    v("locglob_constraint_tol", N, locglobConstraint.tol, 0.0);
    v("locglob_constraint_mov_tol", N, locglobConstraint.movTol, 0.0);
    v("constraint_dofx", BL, constraint.dofx);
    v("constraint_dofy", BL, constraint.dofy);
    v("constraint_dofz", BL, constraint.dofz);
    v("constraint_tol", NL, constraint.tol);
    v("constraint_mov_tol", NL, constraint.movTol);

    // NASTRAN contact ("friction" above)
    v("locglob_contact_bctset_id", N, g.bctsetId, 0);
    v("locglob_contact_min_dist", N, g.minDist, 0.0);
    v("locglob_contact_max_dist", N, g.maxDist, 0.0);
    v("locglob_contact_offset", N, g.offset, 0.0);
    v("crack_contact_bctset_id", N, f.bctsetId, 0);
    v("crack_contact_min_dist", N, f.minDist, 0.0);
    v("crack_contact_max_dist", N, f.maxDist, 0.0);
    v("crack_contact_offset", N, f.offset, 0.0);
    v("contact_bctset_id", NL, p.bctsetId);
    v("contact_min_dist", NL, p.minDist);
    v("contact_max_dist", NL, p.maxDist);
    v("contact_offset", NL, p.offset);
    // NASTRAN constraints
    v("locglob_constraint_bgset_id", N, locglobConstraint.bgsetId, 0);
    v("locglob_constraint_search_dist", N, locglobConstraint.searchDist, 0.0);
    v("locglob_constraint_ext_factor", N, locglobConstraint.extFactor, 0.0);
    v("constraint_bgset_id", NL, constraint.bgsetId);
    v("constraint_search_dist", NL, constraint.searchDist);
    v("constraint_ext_factor", NL, constraint.extFactor);
    // Surface ids: accepted, without effect (the NASTRAN records keep their own).
    v("locglob_constraint_main_surf_id", N, locglobConstraint.mainSurfId, 0);
    v("locglob_constraint_mate_surf_id", N, locglobConstraint.mateSurfId, 0);
    v("crack_contact_main_surf_id", N, f.mainSurfId, 0);
    v("crack_contact_mate_surf_id", N, f.mateSurfId, 0);
    v("constraint_main_surf_id", NL, constraint.mainSurfId);
    v("constraint_mate_surf_id", NL, constraint.mateSurfId);
}

void AnOptParamMixin::AddParams(KclDirective& command)
{
    DescriptorAdder add{command};
    VisitParams(add);
}

void AnOptParamMixin::BindParams(KclCommand& command)
{
    Binder bind{command};
    VisitParams(bind);
}

void AnOptParamMixin::Clear()
{
    ListClearer clear;
    VisitParams(clear);
}

namespace {

void Line(std::ostream& out, const char* label, const String& value) { out << label << value.CStr() << std::endl; }
void Line(std::ostream& out, const char* label, int value) { out << label << value << std::endl; }
void Line(std::ostream& out, const char* label, double value) { out << label << value << std::endl; }
void Line(std::ostream& out, const char* label, bool value) { out << label << (value ? 1 : 0) << std::endl; }
template <class T>
void Line(std::ostream& out, const char* label, const List<T>& value)
{
    WriteListValue(out << label, value) << std::endl;
}

}  // namespace

void AnOptParamMixin::Echo(int code, std::ostream& out) const
{
    // Doubles as "%g" writes them, in the "C" locale.
    const SectionText::StreamScope scope(out, 6);
    const bool global = !globalModel.IsEmpty();
    const AnOptContactValues& g = locglobContact;
    const AnOptContactValues& f = crackContact;
    const AnOptContactLists& p = contact;
    const AnOptConstraintValues& gc = locglobConstraint;
    const AnOptConstraintLists& pc = constraint;

    Line(out, "    flags              : ", flags);
    Line(out, "    merge_tol          : ", mergeTol);
    if (global) Line(out, "    connection_type    : ", connectionType);
    if (!executable.IsEmpty()) Line(out, "    executable         : ", executable);
    Line(out, "    command            : ", command);
    if (!pythonExe.IsEmpty()) Line(out, "    python_exe      : ", pythonExe);
    if (!pythonScript.IsEmpty()) Line(out, "    python_script      : ", pythonScript);
    if (global) {
        Line(out, "    global_model       : ", globalModel);
        Line(out, "    merge_surf_labels  : ", mergeSurfLabels);
        Line(out, "    global_surf_labels : ", globalSurfLabels);
        Line(out, "    global_is_master   : ", globalIsMaster);
    }

    if (code == kAnOptAbaqus) {
        if (contourIntegralTypes.Count() > 0) Line(out, "    contour_integral_types        : ", contourIntegralTypes);
        if (connectionType == "CONTACT") {
            Line(out, "    locglob_contact_type           : ", g.type);
            Line(out, "    locglob_contact_surf_interact  : ", g.surfInteract);
            Line(out, "    locglob_contact_surf_behavior  : ", g.surfBehavior);
            Line(out, "    locglob_contact_friction       : ", g.friction);
            Line(out, "    locglob_contact_smal_sliding   : ", g.smallSliding);
            Line(out, "    locglob_contact_tied           : ", g.tied);
            Line(out, "    locglob_contact_adjust         : ", g.adjust);
        } else if (connectionType == "CONSTRAIN") {
            Line(out, "    locglob_constraint_adjust     : ", gc.adjust);
            Line(out, "    locglob_constraint_pos_tol    : ", gc.posTol);
        }
        if (crackFaceContact) {
            Line(out, "    crack_contact_type            : ", f.type);
            Line(out, "    crack_contact_surf_interact   : ", f.surfInteract);
            Line(out, "    crack_contact_surf_behavior   : ", f.surfBehavior);
            Line(out, "    crack_contact_friction        : ", f.friction);
            Line(out, "    crack_contact_smal_sliding    : ", f.smallSliding);
            Line(out, "    crack_contact_tied            : ", f.tied);
            Line(out, "    crack_contact_adjust          : ", f.adjust);
            Line(out, "    crack_contact_nlgeom          : ", f.nlgeom);
            Line(out, "    crack_contact_include_front   : ", f.includeFront);
            Line(out, "    crack_contact_include_normals : ", f.includeNormals);
        }
        if (contactMasters.Count() > 0) {
            Line(out, "    contact_masters               : ", contactMasters);
            Line(out, "    contact_slaves                : ", contactSlaves);
            Line(out, "    contact_connection            : ", p.connection);
            Line(out, "    contact_surf_interact         : ", p.surfInteract);
            Line(out, "    contact_surf_behavior         : ", p.surfBehavior);
            Line(out, "    contact_friction              : ", p.friction);
            Line(out, "    contact_smal_sliding          : ", p.smallSliding);
            Line(out, "    contact_tied                  : ", p.tied);
            Line(out, "    contact_adjust                : ", p.adjust);
        }
        if (constraintMasters.Count() > 0) {
            Line(out, "    constraint_masters            : ", constraintMasters);
            Line(out, "    constraint_slaves             : ", constraintSlaves);
            Line(out, "    constraint_adjust             : ", pc.adjust);
            Line(out, "    constraint_pos_tol            : ", pc.posTol);
        }
    } else if (code == kAnOptAnsys) {
        if (contourIntegralTypes.Count() > 0) Line(out, "    contour_integral_types        : ", contourIntegralTypes);
        if (!connectionModify.IsEmpty()) Line(out, "    connection_modify  : ", connectionModify);
        if (!license.IsEmpty()) Line(out, "    license            : ", license);
        if (useMpi) Line(out, "    mpi_lib            : ", mpiLib);
        if (setJobname > 0) {
            Line(out, "    set_jobname        : ", setJobname);
            if (!jobname.IsEmpty()) Line(out, "    jobname            : ", jobname);
        }
        if (addUsercmd) Line(out, "    usercmd            : ", usercmd);
        if (dropAllConstraints) Line(out, "    drop_all_constraints : ", 1);
        if (connectionType == "CONTACT") {
            Line(out, "    locglob_contact_symmetric_pair : ", g.symmetricPair);
            Line(out, "    locglob_contact_as_target      : ", g.asTarget);
            Line(out, "    locglob_contact_mat_id         : ", g.matId);
            Line(out, "    locglob_contact_mu             : ", g.mu);
            Line(out, "    locglob_contact_real_id        : ", g.realId);
            Line(out, "    locglob_contact_real_mod_3     : ", g.realMod3);
            Line(out, "    locglob_contact_real_mod_4     : ", g.realMod4);
            Line(out, "    locglob_contact_et170_id       : ", g.et170Id);
            Line(out, "    locglob_contact_et174_id       : ", g.et174Id);
            Line(out, "    locglob_contact_keyopt_2       : ", g.keyopt2);
            Line(out, "    locglob_contact_keyopt_5       : ", g.keyopt5);
            Line(out, "    locglob_contact_keyopt_8       : ", g.keyopt8);
            Line(out, "    locglob_contact_keyopt_9       : ", g.keyopt9);
            Line(out, "    locglob_contact_keyopt_10      : ", g.keyopt10);
            Line(out, "    locglob_contact_keyopt_12      : ", g.keyopt12);
        }
        if (connectionType == "CONSTRAIN") {
            Line(out, "    locglob_constraint_dofx     : ", gc.dofx);
            Line(out, "    locglob_constraint_dofy     : ", gc.dofy);
            Line(out, "    locglob_constraint_dofz     : ", gc.dofz);
            Line(out, "    locglob_constraint_tol      : ", gc.tol);
            Line(out, "    locglob_constraint_mov_tol  : ", gc.movTol);
        }
        if (crackFaceContact) {
            Line(out, "    crack_contact_symmetric_pair  : ", f.symmetricPair);
            Line(out, "    crack_contact_add_front_nodes : ", f.addFrontNodes);
            Line(out, "    crack_contact_mat_id          : ", f.matId);
            Line(out, "    crack_contact_mu              : ", f.mu);
            Line(out, "    crack_contact_real_id         : ", f.realId);
            Line(out, "    crack_contact_real_mod_3      : ", f.realMod3);
            Line(out, "    crack_contact_real_mod_4      : ", f.realMod4);
            Line(out, "    crack_contact_et170_id        : ", f.et170Id);
            Line(out, "    crack_contact_et174_id        : ", f.et174Id);
            Line(out, "    crack_contact_keyopt_2        : ", f.keyopt2);
            Line(out, "    crack_contact_keyopt_5        : ", f.keyopt5);
            Line(out, "    crack_contact_keyopt_8        : ", f.keyopt8);
            Line(out, "    crack_contact_keyopt_9        : ", f.keyopt9);
            Line(out, "    crack_contact_keyopt_10       : ", f.keyopt10);
            Line(out, "    crack_contact_keyopt_12       : ", f.keyopt12);
        }
        if (contactMasters.Count() > 0) {
            Line(out, "    contact_masters               : ", contactMasters);
            Line(out, "    contact_slaves                : ", contactSlaves);
            Line(out, "    contact_symmetric_pair : ", p.symmetricPair);
            Line(out, "    contact_as_target      : ", p.asTarget);
            Line(out, "    contact_mat_id         : ", p.matId);
            Line(out, "    contact_mu             : ", p.mu);
            Line(out, "    contact_real_id        : ", p.realId);
            Line(out, "    contact_real_mod_3     : ", p.realMod3);
            Line(out, "    contact_real_mod_4     : ", p.realMod4);
            Line(out, "    contact_et170_id       : ", p.et170Id);
            Line(out, "    contact_et174_id       : ", p.et174Id);
            Line(out, "    contact_keyopt_2       : ", p.keyopt2);
            Line(out, "    contact_keyopt_5       : ", p.keyopt5);
            Line(out, "    contact_keyopt_8       : ", p.keyopt8);
            Line(out, "    contact_keyopt_9       : ", p.keyopt9);
            Line(out, "    contact_keyopt_10      : ", p.keyopt10);
            Line(out, "    contact_keyopt_12      : ", p.keyopt12);
        }
        if (constraintMasters.Count() > 0) {
            Line(out, "    constraint_masters     : ", constraintMasters);
            Line(out, "    constraint_slaves      : ", constraintSlaves);
            Line(out, "    constraint_dofx        : ", pc.dofx);
            Line(out, "    constraint_dofy        : ", pc.dofy);
            Line(out, "    constraint_dofz        : ", pc.dofz);
            Line(out, "    constraint_tol         : ", pc.tol);
            Line(out, "    constraint_mov_tol     : ", pc.movTol);
        }
        if (!initialStrainXyz.IsEmpty() && !initialStrainStrain.IsEmpty()) {
            Line(out, "    initial_strain_xyz        : ", initialStrainXyz);
            Line(out, "    initial_strain_strain     : ", initialStrainStrain);
            Line(out, "    initial_strain_xyz_format : ", initialStrainXyzFormat);
            Line(out, "    initial_strain_format     : ", initialStrainFormat);
        }
    } else if (code == kAnOptNastran) {
        if (geomcheckOff) Line(out, "    geomcheck_off          : ", 1);
        if (connectionType == "CONTACT") {
            Line(out, "    locglob_contact_bctset_id     : ", g.bctsetId);
            Line(out, "    locglob_contact_friction      : ", g.friction);
            Line(out, "    locglob_contact_min_dist      : ", g.minDist);
            Line(out, "    locglob_contact_max_dist      : ", g.maxDist);
            Line(out, "    locglob_contact_offset        : ", g.offset);
        } else if (connectionType == "CONSTRAIN") {
            Line(out, "    locglob_constraint_bgset_id     : ", gc.bgsetId);
            Line(out, "    locglob_constraint_search_dist  : ", gc.searchDist);
            Line(out, "    locglob_constraint_ext_factor   : ", gc.extFactor);
        }
        if (crackFaceContact) {
            Line(out, "    crack_contact_BCTSetId       : ", f.bctsetId);
            Line(out, "    crack_contact_BCTSetFric     : ", f.friction);
            Line(out, "    crack_contact_BCTSetMinD     : ", f.minDist);
            Line(out, "    crack_contact_BCTSetMaxD     : ", f.maxDist);
            Line(out, "    crack_contact_BCOffset       : ", f.offset);
        }
        if (contactMasters.Count() > 0) {
            Line(out, "    contact_masters              : ", contactMasters);
            Line(out, "    contact_slaves               : ", contactSlaves);
            Line(out, "    contact_bctset_id            : ", p.bctsetId);
            Line(out, "    contact_friction             : ", p.friction);
            Line(out, "    contact_min_dist             : ", p.minDist);
            Line(out, "    contact_max_dist             : ", p.maxDist);
            Line(out, "    contact_offset               : ", p.offset);
        }
        if (constraintMasters.Count() > 0) {
            Line(out, "    constraint_masters           : ", constraintMasters);
            Line(out, "    constraint_slaves            : ", constraintSlaves);
            Line(out, "    constraint_bgset_id          : ", pc.bgsetId);
            Line(out, "    constraint_search_dist       : ", pc.searchDist);
            Line(out, "    constraint_ext_factor        : ", pc.extFactor);
        }
    }
}

namespace {

// Core error codes raised here (the core's exception message table).
constexpr int kUnknownConnectionType = 106;
constexpr int kUnknownSolverType = 126;

constexpr const char* kAbaqusDeleteList = "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg";
constexpr const char* kAnsysDeleteList = "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001";

struct Keyword {
    const char* word;
    int code;
};

constexpr Keyword kConnectionTypes[] = {{"MERGE", 0}, {"CONSTRAIN", 1}, {"CONTACT", 2}, {"SHELL_SOLID", 3}};
constexpr Keyword kSolverTypes[] = {{"DEFAULT", 0}, {"PCG", 1}, {"SPARSE", 2}, {"FRONT", 3}};

// The code of `text` looked up exactly (case matters); -1 when the table lacks it.
template <std::size_t N>
int Lookup(const Keyword (&table)[N], const String& text)
{
    for (const Keyword& k : table)
        if (text == k.word) return k.code;
    return -1;
}

// An option of the command: found at a position after the command's first character.
bool CommandHas(const String& command, const char* option)
{
    return std::string(command.CStr()).find(option, 1) != std::string::npos;
}

// The program part of a command: a leading double-quoted path with both quotes, or the text up
// to and including the first blank; the whole command when the closing character is missing.
String ExecutableOf(const String& command)
{
    const std::string text = command.CStr();
    if (text.empty()) return String();
    const std::size_t end = text[0] == '"' ? text.find('"', 1) : text.find(' ');
    return String(end == std::string::npos ? text.c_str() : text.substr(0, end + 1).c_str());
}

// The ANSYS product: the word after "-p " (found after the first character), else "ansys".
String AnsysProduct(const String& command)
{
    const std::string text = command.CStr();
    const std::size_t at = text.find("-p ", 1);
    if (at == std::string::npos) return "ansys";
    const std::size_t from = at + 3;
    const std::size_t to = text.find(' ', from);
    return String(text.substr(from, to == std::string::npos ? std::string::npos : to - from).c_str());
}

String Joined(const List<String>& words)
{
    String out;
    for (int i = 0; i < words.Count(); ++i) {
        if (i > 0) out += ",";
        out += KTools::TrimBlanks(words[i]);
    }
    return out;
}

List<bool> AllTrue(int count)
{
    List<bool> used;
    for (int i = 0; i < count; ++i) used.Append(true);
    return used;
}

void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The code's deletion: "del_anal_files" false keeps the scratch files; otherwise, without a
// list of the user's, the code's own list.
void ApplyDeletion(AnalysisOptions& o, bool delAnalFiles, const List<String>& delFileList, const char* defaultList)
{
    if (!delAnalFiles) o.del_anal_files = false;
    if (o.del_anal_files && delFileList.Count() == 0) o.del_file_list = defaultList;
}

// The Python program and script that pre-process the deck. A script without a program of the
// user's runs with the record's own program: an empty program would start nothing, and the run
// would go on without the script.
void ApplyPython(AnalysisOptions& o, const String& pythonExe, const String& pythonScript)
{
    if (!pythonExe.IsEmpty()) o.python_exe = pythonExe;
    o.python_script = pythonScript;
}

// The contour-integral element settings: mid-side nodes, constrained front, bricks.
void ContourIntegralElements(AnalysisOptions& o)
{
    o.quarter_point = false;
    o.constrained = true;
    o.front_elem_type = TemplateParams::COLLAPSED_BRICK;
}

}  // namespace

void AnOptParamMixin::Apply(int code, AnalysisOptions& o, KCore::KELCore& core)
{
    // Flags every code reads; a later keyword overrides an earlier one.
    if (flags.Count() == 0) {
        o.file_only = false;
        o.crack_face_tractions = false;
        o.crack_face_contact = false;
        o.quarter_point = true;
        o.front_elem_type = TemplateParams::WEDGE;
    }
    for (const String& w : flags) {
        if (w == "CFACE_CNTCT") o.crack_face_contact = true;
        else if (w == "NO_CFACE_CNTCT") o.crack_face_contact = false;
        else if (w == "CFACE_TRACT") o.crack_face_tractions = true;
        else if (w == "NO_CFACE_TRACT") o.crack_face_tractions = false;
        else if (w == "QTR_POINT") o.quarter_point = true;
        else if (w == "MID_SIDE") o.quarter_point = false;
        else if (w == "WEDGE") o.front_elem_type = TemplateParams::WEDGE;
        else if (w == "BRICK") o.front_elem_type = TemplateParams::COLLAPSED_BRICK;
        else if (w == "TET") o.front_elem_type = TemplateParams::TET;
        else if (w == "UNCONSTRAINED") o.constrained = false;
        else if (w == "FILE_ONLY") o.file_only = true;
    }
    o.merge_tol = mergeTol;
    const int connection = Lookup(kConnectionTypes, connectionType);
    if (connection < 0) throw KCore::ExceptionBase(kUnknownConnectionType, connectionType);
    o.connection_type = connection;
    // A pair list that does not fit is refused before anything reaches the core.
    CheckPairLists(*this, code);
    // A record may come from anywhere: its delete list names extensions of the job's own files
    // and nothing else, or the statement does not run.
    for (const String& entry : delFileList)
        if (!KCore::CodeWrapper::IsSafeDeleteEntry(entry))
            throw std::invalid_argument(
                String::Format("del_file_list entry (%s) refused: give plain file extensions only", entry.CStr()).CStr());

    // The wrapper builds and splits its own command line from `command`: the argument vector
    // of an earlier command must not outlive it.
    o.command = command;
    o.command_args.Clear();
    // Without a command the wrapper builds its own; every option below still holds for it.
    if (command.IsEmpty()) Warn("Analysis command is invalid");
    o.executable = ExecutableOf(command);

    o.global_model = globalModel;
    o.has_global_model = !globalModel.IsEmpty();
    o.merge_surf_labels = mergeSurfLabels;
    o.merge_surf_used = AllTrue(mergeSurfLabels.Count());
    o.global_surf_labels = globalSurfLabels;
    o.global_surf_used = AllTrue(globalSurfLabels.Count());
    if (delFileList.Count() > 0) {
        o.del_anal_files = true;
        o.del_file_list = Joined(delFileList);
    }

    // Templates in use decide the front elements and the ring count, whatever the flags said.
    const TemplateParams& t = core.GetTemplateParams();
    if (t.use_templates) {
        o.num_contours = t.temp_type == TemplateParams::NOTCH ? t.notch_num_rings : t.num_rings;
        o.front_elem_type = t.front_elem_type;
        o.quarter_point = t.use_qrtr_points;
        o.constrained = t.constrained_front;
    }

    if (code == kAnOptAbaqus) {
        if (auto* a = dynamic_cast<AbaqusOutOptions*>(&o)) ApplyAbaqus(*a, core);
    } else if (code == kAnOptAnsys) {
        if (auto* a = dynamic_cast<AnsysOutOptions*>(&o)) ApplyAnsys(*a, core);
    } else if (code == kAnOptNastran) {
        if (auto* a = dynamic_cast<NastranOutOptions*>(&o)) ApplyNastran(*a, core);
    } else if (code == kAnOptSierra) {
        if (auto* a = dynamic_cast<SierraOutOptions*>(&o)) ApplySierra(*a, core);
    }
}

void AnOptParamMixin::ApplyAbaqus(AbaqusOutOptions& o, KCore::KELCore& core)
{
    ApplyDeletion(o, delAnalFiles, delFileList, kAbaqusDeleteList);
    for (const String& w : flags) {
        if (w == "WRITE_RESTART") o.write_restart = true;
        else if (w == "DEFORM_STATE") o.deform_state = true;
        else if (w == "EQUILIBRATE") o.equilibrate = true;
        else if (w == "CONTOUR_INTEGRAL") o.contour_integral = true;
        else if (w == "ALL_FRAMES") o.output_frequency = 1;
        else if (w == "USER_FRAMES") o.output_frequency = 2;
        else if (w == "FULL_OUTPUT") o.output_nset = 0;
        else if (w == "TEMPLATE_OUTPUT") o.output_nset = 2;
    }
    o.contour_integral_types = 0;
    if (o.contour_integral) {
        ContourIntegralElements(o);
        for (const String& type : contourIntegralTypes) {
            if (type == "J") o.contour_integral_types |= 2;
            else if (type == "C") o.contour_integral_types |= 4;
            else if (type == "K") o.contour_integral_types |= 8;
            else if (type == "T") o.contour_integral_types |= 16;
        }
    }
    ApplyPython(o, pythonExe, pythonScript);
    if (o.has_global_model) {
        if (o.connection_type == 2) {
            o.global_contact = AbaqusContactFrom(locglobContact, false);
        } else if (o.connection_type == 1) {
            o.global_constraint.adjust = locglobConstraint.adjust;
            o.global_constraint.pos_tol = locglobConstraint.posTol;
        }
    }
    if (o.crack_face_contact) {
        o.crack_contact = AbaqusContactFrom(crackContact, true);
        core.SetAbaqusCrackContact(o.crack_contact);
    }
    BuildAbaqusPairs(*this, o);
    o.template_material = templateMaterial;
    if (!templateMaterial.IsEmpty()) o.template_material_flag = true;
    core.SetAbaqusOptions(o);
}

void AnOptParamMixin::ApplyAnsys(AnsysOutOptions& o, KCore::KELCore& core)
{
    o.drop_all_constraints = dropAllConstraints;
    o.license = AnsysProduct(command);
    o.num_procs = numProcs;
    o.use_mpi = useMpi;
    o.mpi_lib = mpiLib;
    o.set_jobname = setJobname;
    o.jobname = jobname;
    if (!usercmd.IsEmpty()) {
        o.add_usercmd = true;
        o.usercmd = usercmd;
    }
    if (numProcs > 1 && !CommandHas(command, "-np")) Warn("Ansys command missing: -np");
    if (useMpi && !CommandHas(command, "-mpi")) Warn("Ansys command missing: -mpi");
    if (setJobname > 0 && !CommandHas(command, "-j")) Warn("Ansys command missing: -j");
    ApplyDeletion(o, delAnalFiles, delFileList, kAnsysDeleteList);
    for (const String& w : flags) {
        if (w == "CONTOUR_INTEGRAL") o.contour_integral = true;
        else if (w == "ALL_FRAMES") o.all_frames = 1;
        else if (w == "FULL_OUTPUT") o.output_nset = 0;
        else if (w == "TEMPLATE_OUTPUT") o.output_nset = 2;
    }
    o.contour_integral_types = 0;
    if (o.contour_integral) {
        ContourIntegralElements(o);
        for (const String& type : contourIntegralTypes) {
            if (type == "J") o.contour_integral_types |= 2;
            else if (type == "M") o.contour_integral_types |= 4;
        }
    }
    ApplyPython(o, pythonExe, pythonScript);
    o.connection_modify = 0;
    if (connectionModify == "remove_midside") o.connection_modify = 1;
    else if (connectionModify == "retain_midside") o.connection_modify = 2;
    const int solver = Lookup(kSolverTypes, solverType);
    if (solver < 0) throw KCore::ExceptionBase(kUnknownSolverType, solverType);
    o.solver = solver;
    if (o.has_global_model) {
        if (o.connection_type == 2) {
            o.locglob_contact = AnsysContactFrom(locglobContact, false);
        } else if (o.connection_type == 1) {
            o.locglob_constraint_dofx = locglobConstraint.dofx;
            o.locglob_constraint_dofy = locglobConstraint.dofy;
            o.locglob_constraint_dofz = locglobConstraint.dofz;
            o.locglob_constraint_tol = locglobConstraint.tol;
            o.locglob_constraint_mov_tol = locglobConstraint.movTol;
        }
    }
    if (o.crack_face_contact) {
        o.crack_contact = AnsysContactFrom(crackContact, true);
        core.SetAnsysCrackContact(o.crack_contact);
    }
    if (!initialStrainXyz.IsEmpty() && !initialStrainStrain.IsEmpty()) {
        o.initial_strain = true;
        o.initialStrainFiles.coordFile = initialStrainXyz;
        o.initialStrainFiles.strainFile = initialStrainStrain;
        o.initialStrainFiles.coordFormat = initialStrainXyzFormat;
        o.initialStrainFiles.strainFormat = initialStrainFormat;
        core.SetAnsysInitialStrain(o.initialStrainFiles);
    }
    BuildAnsysPairs(*this, o);
    core.SetAnsysOptions(o);
}

void AnOptParamMixin::ApplyNastran(NastranOutOptions& o, KCore::KELCore& core)
{
    o.geomcheck_off = geomcheckOff;
    ApplyDeletion(o, delAnalFiles, delFileList, kNastranDefaultDeleteList);
    for (const String& w : flags) {
        if (w == "CONTOUR_INTEGRAL") o.contour_integral = true;
        else if (w == "FULL_OUTPUT") o.output_type = NastranOutOptions::kFullModel;
        else if (w == "LOCAL_OUTPUT") o.output_type = NastranOutOptions::kLocalModel;
        else if (w == "TEMPLATE_OUTPUT") o.output_type = NastranOutOptions::kTemplateOnly;
    }
    ApplyPython(o, pythonExe, pythonScript);
    if (o.has_global_model) {
        if (o.connection_type == 2) {
            o.locglob_contact = NastranContactFrom(locglobContact);
        } else if (o.connection_type == 1) {
            o.locglob_constraint_bgset_id = locglobConstraint.bgsetId;
            o.locglob_constraint_main_surf_id = 101;
            o.locglob_constraint_mate_surf_id = 102;
            o.locglob_constraint_search_dist = locglobConstraint.searchDist;
            o.locglob_constraint_ext_factor = locglobConstraint.extFactor;
        }
    }
    if (o.crack_face_contact) {
        o.crack_contact = NastranContactFrom(crackContact);
        core.SetNastranCrackContact(o.crack_contact);
    }
    BuildNastranPairs(*this, o);
    core.SetNastranOptions(o);
}

void AnOptParamMixin::ApplySierra(SierraOutOptions& o, KCore::KELCore& core)
{
    ResetSierraRunOptions(o);
    o.num_procs = numProcs;
    o.python_script = pythonScript;
    for (const String& w : flags) {
        if (w == "COMPOSITE_TETS") o.sierra_flags |= 1;
        else if (w == "NO_COMPOSITE_TETS") o.sierra_flags &= ~1;
        else if (w == "STRONG_OBJ") o.sierra_flags |= 2;
        else if (w == "CUB_DEG_3") o.sierra_flags |= 4;
        else if (w == "VOLUME_AVG_OFF") o.sierra_flags |= 8;
        else if (w == "JAC_ANALYTIC") o.sierra_flags |= 16;
        else if (w == "INITIAL_DEF_GRAD") o.sierra_flags |= 32;
        else if (w == "COHESIVE_ELEMS") o.sierra_flags |= 64;
        else if (w == "NO_COHESIVE_ELEMS") o.sierra_flags &= ~64;
        else if (w == "EXTRAPOLATE_STRESS") o.sierra_flags |= 256;
        else if (w == "NO_EXTRAPOLATE_STRESS") o.sierra_flags &= ~256;
    }
    if (o.sierra_flags & 1) o.composite_tets = true;
    core.SetSierraOptions(o);
}

std::unique_ptr<AnalysisOptions> AnOptRecordFor(int code)
{
    switch (code) {
    case kAnOptAnsys: return std::make_unique<AnsysOutOptions>();
    case kAnOptAbaqus: return std::make_unique<AbaqusOutOptions>();
    case kAnOptNastran: return std::make_unique<NastranOutOptions>();
    case kAnOptSierra: return std::make_unique<SierraOutOptions>();
    case kAnOptOxbolt: return std::make_unique<OxboltOutOptions>();
    default: return std::make_unique<AnalysisOptions>();
    }
}
