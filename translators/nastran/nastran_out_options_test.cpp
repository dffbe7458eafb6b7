// Defaults of the NASTRAN record, typed from the documented tables: the ids of the crack
// contact, the global-local contact and the global-local glue differ by use, and the record
// has one Python program and script only (those of the shared part).
#include "translators/nastran/nastran_out_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One field of a record: flags, counts and numbers all compare as doubles.
struct Row {
    template <typename A, typename E>
    Row(const char* f, A a, E e) : field(f), actual(static_cast<double>(a)), expected(static_cast<double>(e))
    {
    }
    const char* field;
    double actual;
    double expected;
};

void ExpectRows(const std::vector<Row>& rows)
{
    for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.field;
}

void ExpectContact(const NastranContactOpts& c, int setId, const char* which)
{
    SCOPED_TRACE(which);
    ExpectRows({{"bctset_id", double(c.contact_set_id), double(setId)},
                {"main_surf_id", double(c.main_surf_id), 1},
                {"mate_surf_id", double(c.mate_surf_id), 2},
                {"friction", c.friction, 0.0},
                {"min_dist", c.min_dist, 0.0},
                {"max_dist", c.max_dist, 0.01},
                {"offset", c.offset, 0.0}});
}

TEST(NastranOutOptionsRecord, Defaults)
{
    const NastranOutOptions o;
    EXPECT_EQ(std::string(o.version.CStr()), "NX");
    ExpectRows({{"output_set", double(o.output_type), 0},
                {"rbe3_midsides", o.keep_midside, 1},
                {"geomcheck_off", o.geomcheck_off, 0},
                {"locglob_constraint bgset_id", double(o.locglob_constraint_bgset_id), 701},
                {"locglob_constraint main_surf_id", double(o.locglob_constraint_main_surf_id), 101},
                {"locglob_constraint mate_surf_id", double(o.locglob_constraint_mate_surf_id), 102},
                {"locglob_constraint search_dist", o.locglob_constraint_search_dist, 1.0},
                {"locglob_constraint ext_factor", o.locglob_constraint_ext_factor, 0.01},
                {"connection_types", double(o.contact_kinds.Count()), 0},
                {"contact records", double(o.contact_options.Count()), 0},
                {"constraint records", double(o.constraint_options.Count()), 0}});
    ExpectContact(o.crack_contact, 601, "crack_contact");
    ExpectContact(o.locglob_contact, 602, "locglob_contact");
    ExpectContact(NastranContactOpts(), 1, "connection contact");
    const NastranConstraintOpts glue;
    ExpectRows({{"bgset_id", double(glue.set_id), 1},
                {"main_surf_id", double(glue.main_surf_id), 101},
                {"mate_surf_id", double(glue.mate_surf_id), 102},
                {"search_dist", glue.search_dist, 1.0},
                {"ext_factor", glue.ext_factor, 0.01}});
}

// What a script or the settings put in the shared Python fields is what the NASTRAN run reads
// through its own record, and a clone keeps it.
TEST(NastranOutOptionsRecord, PythonStepIsTheSharedOne)
{
    NastranOutOptions o;
    AnalysisOptions& shared = o;
    shared.python_exe = "/opt/py/bin/python3";
    shared.python_script = "pre.py";
    shared.model_name = "run_STEP_001";
    EXPECT_EQ(std::string(o.python_exe.CStr()), "/opt/py/bin/python3");
    EXPECT_EQ(std::string(o.python_script.CStr()), "pre.py");
    EXPECT_EQ(std::string(o.model_name.CStr()), "run_STEP_001");
    const std::unique_ptr<AnalysisOptions> clone = o.Clone();
    EXPECT_EQ(std::string(clone->python_script.CStr()), "pre.py");
    EXPECT_EQ(std::string(static_cast<const NastranOutOptions&>(*clone).model_name.CStr()), "run_STEP_001");
}

}  // namespace
