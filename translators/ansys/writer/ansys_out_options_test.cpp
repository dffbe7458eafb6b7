// Defaults of the shared analysis options and of the ANSYS record, typed from the documented
// tables, and copies that own their lists: a clone holds every connection past the six inline
// list slots and shares nothing with its source.
#include "translators/ansys/writer/ansys_out_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktools/io/settings.hpp"

namespace {

using KTools::String;

// One field of a record: flags, counts and numbers all compare as doubles.
struct NumberRow {
    // Casting here lets bools, counts and doubles sit side by side in one braced list. Without
    // this constructor, brace initialisation would reject a non-constant int or bool as a
    // narrowing conversion to double.
    template <typename A, typename E>
    NumberRow(const char* f, A a, E e) : field(f), actual(static_cast<double>(a)), expected(static_cast<double>(e))
    {
    }
    // Borrowed, not copied: the rows pass string literals, which outlive any row.
    const char* field;
    double actual;
    double expected;
};

// The strings are owned copies, so EXPECT_EQ compares characters rather than pointers and prints
// both texts on a mismatch.
struct TextRow {
    const char* field;
    std::string actual;
    std::string expected;
};

// Either list may be empty. Rows are checked with EXPECT rather than ASSERT, so one run reports
// every default that differs, each under its field name.
void ExpectRows(const std::vector<NumberRow>& numbers, const std::vector<TextRow>& texts)
{
    // The comparison is exact, with no tolerance. That works for values such as 0.0001 because the
    // same decimal rounds to the same double on both sides; a default held as a float would not
    // match.
    for (const NumberRow& r : numbers) EXPECT_EQ(r.actual, r.expected) << r.field;
    for (const TextRow& r : texts) EXPECT_EQ(r.actual, r.expected) << r.field;
}

// CStr() has to give a non-null pointer even for an empty String, since building a std::string
// from null is undefined.
std::string Text(const String& s) { return s.CStr(); }

void ExpectContactDefaults(const AnsysContactOpts& c, const char* which)
{
    // The trace lasts until the function returns. Two records go through this check with identical
    // field names, so only this text tells their failures apart.
    SCOPED_TRACE(which);
    // ANSYS numbers materials, real constants and element types separately, so 811 can serve as
    // mat_id, real_id and et170_id together. Types 170 and 174 share one numbering and need
    // different ids, hence 812. The last three rows are labelled by position: they are
    // NumSubsteps, MaxSubsteps and MinSubsteps, and the defaults keep 1 <= 4 <= 10.
    ExpectRows({{"symmetric_pair", c.SymmetricPair, 1},
                {"as_target", double(c.AsTarget), 0},
                {"add_front_nodes", c.AddFrontNodes, 0},
                {"mat_id", double(c.MatId), 811},
                {"mu", c.Mu, 0.0},
                {"real_id", double(c.RealId), 811},
                {"real_mod_3", c.RealMod_3, 1.0},
                {"real_mod_4", c.RealMod_4, 0.01},
                {"et170_id", double(c.Et170Id), 811},
                {"et174_id", double(c.Et174Id), 812},
                {"keyopt_2", double(c.KeyOpt_2), 0},
                {"keyopt_5", double(c.KeyOpt_5), 4},
                {"keyopt_8", double(c.KeyOpt_8), 0},
                {"keyopt_9", double(c.KeyOpt_9), 0},
                {"keyopt_10", double(c.KeyOpt_10), 0},
                {"keyopt_12", double(c.KeyOpt_12), 0},
                {"first trailing int", double(c.NumSubsteps), 4},
                {"second trailing int", double(c.MaxSubsteps), 10},
                {"third trailing int", double(c.MinSubsteps), 1}},
               {});
}

TEST(AnalysisOptionsRecord, SharedDefaults)
{
    // A const object without an initialiser compiles only if the record has a user-provided
    // default constructor or its members bring their own defaults.
    const AnalysisOptions o;
    // A row's label is not always the member's name: midside_mode is elem_order, front_elem_shape
    // is front_elem_type, write_files_only is file_only and written_base_name is model_name. Lists
    // are compared by their count, so 0 means empty.
    ExpectRows({{"midside_mode", double(o.elem_order), 2},
                {"front_elem_shape", double(o.front_elem_type), 0},
                {"quarter_point", o.quarter_point, 1},
                {"constrained", o.constrained, 1},
                {"crack_face_traction", o.crack_face_tractions, 0},
                {"crack_face_contact", o.crack_face_contact, 0},
                {"aux_flag", o.aux_flag, 1},
                {"include_path", o.include_path, 0},
                {"del_anal_files", o.del_anal_files, 1},
                {"write_files_only", o.file_only, 0},
                {"merge_tol", o.merge_tol, 0.0001},
                {"connection_type", double(o.connection_type), 0},
                {"global_is_master", o.global_is_master, 1},
                {"global_surf_labels", double(o.global_surf_labels.Count()), 0},
                {"merge_surf_labels", double(o.merge_surf_labels.Count()), 0},
                {"global_surf_used", double(o.global_surf_used.Count()), 0},
                {"merge_surf_used", double(o.merge_surf_used.Count()), 0},
                {"contour_integral", o.contour_integral, 0},
                {"num_contours", double(o.num_contours), 4},
                {"ansys_flaw_flag", o.ansys_flaw_flag, 0},
                {"has_initial_strain", o.initial_strain, 0},
                {"composite_tets", o.composite_tets, 0}},
               {{"del_file_list", Text(o.del_file_list), ""},
                {"executable", Text(o.executable), ""},
                // Linux installs name the interpreter "python3"; a bare "python" is often absent.
                {"python_exe", Text(o.python_exe), "python3"},
                {"python_script", Text(o.python_script), ""},
                {"command", Text(o.command), ""},
                {"global_model", Text(o.global_model), ""},
                {"written_base_name", Text(o.model_name), ""}});
}

TEST(AnsysOutOptionsRecord, Defaults)
{
    const AnsysOutOptions o;
    // The connection_* count rows and the two "records" rows cover five lists that describe
    // connections by a common index, so they must all start empty together. The two formats are
    // Fortran edit descriptors: 3E23.14 is three reals of 23 columns with 14 decimals, 69 columns
    // a line, and 6E23.14 is six of them, 138 columns.
    ExpectRows({{"all_frames", double(o.all_frames), 0},
                {"output_set", double(o.output_nset), 1},
                {"drop_all_constraints", o.drop_all_constraints, 0},
                {"solver_type", double(o.solver), 0},
                {"total_mem", double(o.total_mem), 0},
                {"db_mem", double(o.db_mem), 0},
                {"num_procs", double(o.num_procs), 1},
                {"use_mpi", o.use_mpi, 0},
                {"mpi_lib", double(o.mpi_lib), 0},
                {"set_jobname", double(o.set_jobname), 0},
                {"add_usercmd", o.add_usercmd, 0},
                {"connection_modify", double(o.connection_modify), 0},
                {"locglob_constraint dofx", o.locglob_constraint_dofx, 0},
                {"locglob_constraint dofy", o.locglob_constraint_dofy, 0},
                {"locglob_constraint dofz", o.locglob_constraint_dofz, 0},
                {"locglob_constraint tol", o.locglob_constraint_tol, 0.25},
                {"locglob_constraint mov_tol", o.locglob_constraint_mov_tol, 0.0},
                {"connection_types", double(o.contact_kinds.Count()), 0},
                {"connection_masters", double(o.contact_masters.Count()), 0},
                {"connection_slaves", double(o.contact_slaves.Count()), 0},
                {"contact records", double(o.contact_options.Count()), 0},
                {"constraint records", double(o.constraint_options.Count()), 0},
                {"contour_integral_types", double(o.contour_integral_types), 0}},
               {{"license", Text(o.license), "ansys"},
                {"jobname", Text(o.jobname), ""},
                {"usercmd", Text(o.usercmd), ""},
                {"initial_strain_xyz", Text(o.initialStrainFiles.coordFile), ""},
                {"initial_strain_strain", Text(o.initialStrainFiles.strainFile), ""},
                {"initial_strain_xyz_format", Text(o.initialStrainFiles.coordFormat), "3E23.14"},
                {"initial_strain_format", Text(o.initialStrainFiles.strainFormat), "6E23.14"}});
    ExpectContactDefaults(o.crack_contact, "crack_contact");
    ExpectContactDefaults(o.locglob_contact, "locglob_contact");
    // Built on its own because constraint_options starts empty and offers no element to inspect.
    // Its tolerances, 0.25 and 0.0, match the locglob_constraint defaults above.
    const AnsysConstraintOpts c;
    ExpectRows({{"dofx", c.DofX, 0}, {"dofy", c.DofY, 0}, {"dofz", c.DofZ, 0}, {"tol", c.Tolerance, 0.25},
                {"mov_tol", c.MovingTolerance, 0.0}},
               {});
}

// The settings key "output_frequency" is the frequency the script flag "ALL_FRAMES" sets: one
// field, read by the deck's output requests, the results macro and the session record alike.
TEST(AnsysOutOptionsRecord, OutputFrequencySettingIsAllFrames)
{
    struct Case {
        const char* value;  // nullptr: key absent
        int start;
        int expected;
    };
    // The first two cases start from the opposite value, so a reader that ignored the key would
    // fail them. The last two leave the key out and start from 0 and from 1, which shows that
    // reading keeps the earlier value instead of resetting it to a default.
    for (const Case& c : {Case{"1", 0, 1}, Case{"0", 1, 0}, Case{nullptr, 0, 0}, Case{nullptr, 1, 1}}) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        KTools::Settings settings;
        // Written in all four cases, so the section exists even when output_frequency does not:
        // what is tested is a missing key, not a missing section.
        settings.WriteString(kAnsysSettingsSection, "num_procs", "2");
        if (c.value) settings.WriteString(kAnsysSettingsSection, "output_frequency", c.value);
        AnsysOutOptions o;
        o.all_frames = c.start;
        ReadAnsysSettings(settings, o);
        EXPECT_EQ(o.all_frames, c.expected);
    }
}

// Seven connections: one more than the lists hold inline, so the copy must move to the heap.
TEST(AnsysOutOptionsRecord, CloneOwnsEveryConnection)
{
    AnsysOutOptions o;
    o.global_model = "global.cdb";
    o.merge_surf_labels.Append("LOCAL_SURF");
    // Each pass appends one entry to each of the five connection lists, so index i means the same
    // connection in all of them. Even i are contacts, odd i constraints.
    for (int i = 0; i < 7; ++i) {
        o.contact_kinds.Append(i % 2 ? AnalysisOptions::kConstraint : AnalysisOptions::kContactSingle);
        KTools::List<String> masters;
        masters.Append(String::Format("M%d", i));
        o.contact_masters.Append(masters);
        KTools::List<String> slaves;
        // Connection i gets i + 1 slaves. The last one holds S6_0 to S6_6, seven names, so an
        // inner list also outgrows its inline slots.
        for (int k = 0; k <= i; ++k) slaves.Append(String::Format("S%d_%d", i, k));
        o.contact_slaves.Append(slaves);
        AnsysContactOpts contact;
        contact.Mu = 0.1 * i;
        // 100 + i, like 1.5 + i below, differs from the record's default (1 and 0.25), so a clone
        // filled with default records cannot pass.
        contact.MinSubsteps = 100 + i;
        o.contact_options.Append(contact);
        AnsysConstraintOpts constraint;
        constraint.Tolerance = 1.5 + i;
        o.constraint_options.Append(constraint);
    }
    std::unique_ptr<AnalysisOptions> clone = o.Clone();
    // The clone comes back as a pointer to the base; the cast gives null if Clone() built only the
    // base part. The unique_ptr keeps ownership, so copy is valid only while clone lives.
    auto* copy = dynamic_cast<AnsysOutOptions*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // ASSERT stops the test here, before the loop indexes into lists that are too short.
    ASSERT_EQ(copy->contact_kinds.Count(), 7);
    ASSERT_EQ(copy->contact_slaves.Count(), 7);
    ASSERT_EQ(copy->contact_options.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy->contact_kinds[i], i % 2 ? AnalysisOptions::kConstraint : AnalysisOptions::kContactSingle);
        EXPECT_EQ(Text(copy->contact_masters[i][0]), "M" + std::to_string(i));
        // Guards the [i][i] access below, which reads the last slave: for i = 6 that is S6_6.
        ASSERT_EQ(copy->contact_slaves[i].Count(), i + 1);
        EXPECT_EQ(Text(copy->contact_slaves[i][i]), "S" + std::to_string(i) + "_" + std::to_string(i));
        EXPECT_EQ(copy->contact_options[i].Mu, 0.1 * i);
        EXPECT_EQ(copy->contact_options[i].MinSubsteps, 100 + i);
        EXPECT_EQ(copy->constraint_options[i].Tolerance, 1.5 + i);
    }
    // Changes go in at different depths: a string in a nested list, a number in a list of records,
    // a label in a plain list and a single string. Index 6 is the seventh entry, beyond the inline
    // slots. Storage shared with the source would make the checks on o below see the new values.
    copy->contact_slaves[6][6] = "CHANGED";
    copy->contact_options[6].Mu = 9.0;
    copy->merge_surf_labels[0] = "OTHER";
    copy->global_model = "other.cdb";
    EXPECT_EQ(Text(o.contact_slaves[6][6]), "S6_6");
    // Written as 0.1 * 6 to repeat the arithmetic that filled the field; in doubles the product is
    // not equal to the literal 0.6.
    EXPECT_EQ(o.contact_options[6].Mu, 0.1 * 6);
    EXPECT_EQ(Text(o.merge_surf_labels[0]), "LOCAL_SURF");
    EXPECT_EQ(Text(o.global_model), "global.cdb");
}

}  // namespace
