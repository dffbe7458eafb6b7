// Defaults of the ABAQUS record and its contact and tie records, typed from the documented
// tables, and a clone with seven extra connections (past the six inline list slots) that holds
// every one and shares nothing with its source.
#include "translators/abaqus/writer/abaqus_out_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KTools::String;

// One field of a record: flags, counts and numbers all compare as doubles.
struct Row {
    // The argument types are deduced, so one braced list can mix bool, int and double without a
    // narrowing error. True becomes 1.0 and false 0.0, so an ask_delete of true matches an
    // expected 1.
    template <typename A, typename E>
    Row(const char* f, A a, E e) : field(f), actual(static_cast<double>(a)), expected(static_cast<double>(e))
    {
    }
    // Label shown on failure; it is kept as a bare pointer, so the text must outlive the row, as
    // string literals do.
    const char* field;
    double actual;
    double expected;
};

// Gives EXPECT_EQ a std::string, so that it compares characters; two const char* values would be
// compared as addresses.
std::string Text(const String& s) { return s.CStr(); }

void ExpectRows(const std::vector<Row>& rows)
{
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every wrong default. Exact
    // equality holds for values such as 0.1 because both sides come from the same literal.
    for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.field;
}

void ExpectContactDefaults(const AbaqusContactOpts& c, const char* which)
{
    // Both contact records are checked with the same field labels, so the trace is what tells them
    // apart in a failure.
    SCOPED_TRACE(which);
    ExpectRows({{"type", double(c.type), 1},
                {"surf_behavior", double(c.surf_behavior), 1},
                {"friction", c.friction, 0.0},
                {"small_sliding", c.small_sliding, 0},
                {"tied", c.tied, 0},
                {"adjust", c.adjust, 0.1},
                {"nlgeom", c.nlgeom, 0},
                {"include_front", c.include_front, 0},
                {"include_normals", c.include_normals, 0}});
    EXPECT_EQ(Text(c.surf_interact), "");
}

TEST(AbaqusOutOptionsRecord, Defaults)
{
    const AbaqusOutOptions o;
    ExpectRows({{"all_frames", double(o.output_frequency), 0},
                {"output_set", double(o.output_nset), 1},
                {"abaqus_flag_a", o.abaqus_flag_a, 0},
                {"abaqus_flag_b", o.abaqus_flag_b, 0},
                {"write_template_section", o.template_material_flag, 0},
                {"num_procs", double(o.num_procs), 1},
                {"ask_delete", o.ask_delete, 1},
                {"locglob_constraint_adjust", o.global_constraint.adjust, 0},
                {"locglob_constraint_pos_tol", o.global_constraint.pos_tol, 0.001},
                {"add_restart", o.write_restart, 0},
                {"map_deformed_state", o.deform_state, 0},
                {"add_equilibrate_step", o.equilibrate, 0},
                {"connection_types", double(o.pair_kinds.Count()), 0},
                {"connection_masters", double(o.pair_masters.Count()), 0},
                {"connection_slaves", double(o.pair_slaves.Count()), 0},
                {"contact records", double(o.pair_contacts.Count()), 0},
                {"constraint records", double(o.pair_constraints.Count()), 0},
                {"contour_integral_types", double(o.contour_integral_types), 0},
                // the shared part keeps its own defaults under the ABAQUS record
                {"num_contours", double(o.num_contours), 4}});
    // A fresh record names no launcher: it comes from the settings or from a script's command.
    EXPECT_EQ(Text(o.executable), "");
    EXPECT_EQ(Text(o.template_material), "");
    EXPECT_EQ(Text(o.restart_from), "");
    EXPECT_EQ(Text(o.map_global_model), "");
    EXPECT_EQ(Text(o.map_global_results), "");
    ExpectContactDefaults(o.crack_contact, "crack_contact");
    ExpectContactDefaults(o.global_contact, "locglob_contact");
    // A tie record built on its own checks the type's defaults apart from the global_constraint
    // member tested above.
    const AbaqusConstraintOpts tie;
    ExpectRows({{"adjust", tie.adjust, 0}, {"pos_tol", tie.pos_tol, 0.001}});
}

TEST(AbaqusOutOptionsRecord, CloneHoldsSevenConnectionsByValue)
{
    AbaqusOutOptions o;
    o.abaqus_flag_a = true;
    o.abaqus_flag_b = true;
    o.restart_from = "job_0";
    o.map_global_results = "global.odb";
    for (int i = 0; i < 7; ++i) {
        // Only index 3 is a constraint, so a shifted or reordered list shows up as a mismatch.
        o.pair_kinds.Append(i == 3 ? AnalysisOptions::kConstraint : AnalysisOptions::kContactPaired);
        KTools::List<String> masters;
        masters.Append(String::Format("MASTER_%d", i));
        masters.Append(String::Format("MASTER_%d_B", i));
        o.pair_masters.Append(masters);
        KTools::List<String> slaves;
        // Seven names per pair take the inner lists past the inline slots too, while the master
        // lists stay within them with two.
        for (int k = 0; k < 7; ++k) slaves.Append(String::Format("SLAVE_%d_%d", i, k));
        o.pair_slaves.Append(slaves);
        AbaqusContactOpts contact;
        contact.surf_interact = String::Format("INTERACT_%d", i);
        // Runs from 0.05 to 0.35, so no entry equals the default 0.0 and a record that was reset
        // instead of copied is noticed.
        contact.friction = 0.05 * (i + 1);
        contact.tied = i % 2 == 0;
        o.pair_contacts.Append(contact);
        AbaqusConstraintOpts tie;
        // Runs from 0.002 to 0.014, again missing the default, here 0.001.
        tie.pos_tol = 0.002 * (i + 1);
        tie.adjust = i == 3;
        o.pair_constraints.Append(tie);
    }

    std::unique_ptr<AnalysisOptions> clone = o.Clone();
    // The cast gives null if Clone built only the base type; the ASSERT below then stops the test
    // before the pointer is used. The pointer is borrowed from `clone`, which keeps ownership.
    auto* copy = dynamic_cast<AbaqusOutOptions*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->abaqus_flag_a);
    EXPECT_TRUE(copy->abaqus_flag_b);
    EXPECT_EQ(Text(copy->restart_from), "job_0");
    EXPECT_EQ(Text(copy->map_global_results), "global.odb");
    // The counts are ASSERTs because the loop below indexes all five lists up to 6.
    ASSERT_EQ(copy->pair_kinds.Count(), 7);
    ASSERT_EQ(copy->pair_masters.Count(), 7);
    ASSERT_EQ(copy->pair_slaves.Count(), 7);
    ASSERT_EQ(copy->pair_contacts.Count(), 7);
    ASSERT_EQ(copy->pair_constraints.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_EQ(copy->pair_kinds[i], i == 3 ? AnalysisOptions::kConstraint : AnalysisOptions::kContactPaired);
        ASSERT_EQ(copy->pair_masters[i].Count(), 2);
        EXPECT_EQ(Text(copy->pair_masters[i][1]), "MASTER_" + n + "_B");
        ASSERT_EQ(copy->pair_slaves[i].Count(), 7);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(Text(copy->pair_slaves[i][k]), "SLAVE_" + n + "_" + std::to_string(k));
        EXPECT_EQ(Text(copy->pair_contacts[i].surf_interact), "INTERACT_" + n);
        // The same expression as in the filling loop rounds the same way, so exact comparison is
        // sound.
        EXPECT_EQ(copy->pair_contacts[i].friction, 0.05 * (i + 1));
        EXPECT_EQ(copy->pair_contacts[i].tied, i % 2 == 0);
        EXPECT_EQ(copy->pair_constraints[i].pos_tol, 0.002 * (i + 1));
        EXPECT_EQ(copy->pair_constraints[i].adjust, i == 3);
    }

    // Changing the clone, down to the inner lists, leaves the source as it was.
    copy->pair_slaves[6][6] = "CHANGED";
    // Growing the clone's list to eight entries must leave the source's count at seven, which is
    // checked below.
    copy->pair_slaves[6].Append("EXTRA");
    // The first entry of a short list covers the inline slots, as the edit at [6][6] covers
    // storage beyond them.
    copy->pair_masters[0][0] = "CHANGED";
    copy->pair_contacts[6].surf_interact = "CHANGED";
    copy->pair_kinds[6] = AnalysisOptions::kContactSingle;
    copy->restart_from = "job_1";
    // Destroying the clone before the source is read also covers lifetime: storage shared by the
    // two would be released by now. `copy` dangles from here on, so the checks below use only `o`.
    clone.reset();
    EXPECT_EQ(Text(o.pair_slaves[6][6]), "SLAVE_6_6");
    EXPECT_EQ(o.pair_slaves[6].Count(), 7);
    EXPECT_EQ(Text(o.pair_masters[0][0]), "MASTER_0");
    EXPECT_EQ(Text(o.pair_contacts[6].surf_interact), "INTERACT_6");
    // Index 6 was filled as kContactPaired, since only index 3 differs, and the clone's change to
    // kContactSingle must not reach it.
    EXPECT_EQ(o.pair_kinds[6], AnalysisOptions::kContactPaired);
    EXPECT_EQ(Text(o.restart_from), "job_0");
}

}  // namespace
