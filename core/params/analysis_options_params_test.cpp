// Which analysis codes take which analysis option, and the unit of each number, as the command's
// documentation gives them per code: every keyword of the table in exactly one group below.
#include "core/params/analysis_options_params.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using KParams::AnOptTable;
using KParams::kAnOptRowCount;

constexpr int kAnsys = 2;
constexpr int kAbaqus = 4;
constexpr int kNastran = 8;
constexpr int kSierra = 16;
constexpr int kOxbolt = 32;
constexpr int kOther = 64;  // a model type without a code of its own
const std::vector<int> kCodes = {kAnsys, kAbaqus, kNastran, kSierra, kOxbolt, kOther};

struct Group {
    std::set<int> codes;  // the codes that read or echo the options
    std::vector<std::string> keywords;
};

std::vector<std::string> WithPrefixes(const std::vector<std::string>& prefixes, const std::vector<std::string>& suffixes)
{
    std::vector<std::string> keywords;
    for (const std::string& p : prefixes)
        for (const std::string& s : suffixes) keywords.push_back(p + s);
    return keywords;
}

std::vector<Group> DocumentedGroups()
{
    const std::set<int> every(kCodes.begin(), kCodes.end());
    const std::vector<std::string> all3 = {"locglob_contact_", "crack_contact_", "contact_"};
    std::vector<Group> groups = {
        // The common steps and common echo lines, for every code.
        {every,
         {"flags", "merge_tol", "connection_type", "executable", "command", "global_model", "merge_surf_labels",
          "global_surf_labels", "global_is_master", "del_file_list", "python_exe", "python_script"}},
        // Accepted without effect.
        {{},
         {"step_info", "front_elem_type", "element_series_type", "load_input", "script", "offset_mat", "offset_csys",
          "locglob_constraint_main_surf_id", "locglob_constraint_mate_surf_id", "crack_contact_main_surf_id",
          "crack_contact_mate_surf_id", "constraint_main_surf_id", "constraint_mate_surf_id"}},
        // The codes with deletion, crack-face contact and pairs of their own.
        {{kAbaqus, kAnsys, kNastran},
         {"del_anal_files", "crack_face_contact", "contact_masters", "contact_slaves", "constraint_masters",
          "constraint_slaves"}},
        {{kAnsys, kSierra}, {"num_procs"}},
        {{kAbaqus, kAnsys}, {"contour_integral_types"}},
        {{kAbaqus},
         {"template_material", "contact_connection", "locglob_constraint_adjust", "locglob_constraint_pos_tol",
          "constraint_adjust", "constraint_pos_tol", "crack_contact_nlgeom", "crack_contact_include_front",
          "crack_contact_include_normals"}},
        // One friction field serves the ABAQUS and the NASTRAN records alike.
        {{kAbaqus, kNastran}, WithPrefixes(all3, {"friction"})},
        {{kAnsys},
         {"connection_modify", "license", "solver_type", "use_mpi", "mpi_lib", "set_jobname", "jobname",
          "add_usercmd", "usercmd", "drop_all_constraints", "initial_strain_xyz", "initial_strain_strain",
          "initial_strain_xyz_format", "initial_strain_format", "locglob_contact_as_target", "contact_as_target",
          "crack_contact_add_front_nodes", "locglob_constraint_dofx", "locglob_constraint_dofy",
          "locglob_constraint_dofz", "locglob_constraint_tol", "locglob_constraint_mov_tol", "constraint_dofx",
          "constraint_dofy", "constraint_dofz", "constraint_tol", "constraint_mov_tol"}},
        {{kNastran},
         {"geomcheck_off", "locglob_constraint_bgset_id", "locglob_constraint_search_dist",
          "locglob_constraint_ext_factor", "constraint_bgset_id", "constraint_search_dist", "constraint_ext_factor"}},
    };
    groups.push_back({{kAbaqus}, WithPrefixes(all3, {"type", "surf_interact", "surf_behavior", "small_sliding", "tied",
                                                    "adjust"})});
    groups.push_back({{kAnsys}, WithPrefixes(all3, {"symmetric_pair", "mat_id", "mu", "real_id", "real_mod_3",
                                                   "real_mod_4", "et170_id", "et174_id", "keyopt_2", "keyopt_5",
                                                   "keyopt_8", "keyopt_9", "keyopt_10", "keyopt_12"})});
    groups.push_back({{kNastran}, WithPrefixes(all3, {"bctset_id", "min_dist", "max_dist", "offset"})});
    return groups;
}

TEST(AnalysisOptionCodes, EachOptionIsTakenByTheCodesItsDocumentationNames)
{
    std::map<std::string, std::set<int>> expected;
    for (const Group& group : DocumentedGroups())
        for (const std::string& keyword : group.keywords)
            EXPECT_TRUE(expected.emplace(keyword, group.codes).second) << keyword << " in two groups";
    EXPECT_EQ(static_cast<int>(expected.size()), kAnOptRowCount) << "every keyword in one group";
    for (int i = 0; i < kAnOptRowCount; ++i) {
        const KParams::AnOptParam& row = AnOptTable()[i];
        SCOPED_TRACE(row.keyword);
        const auto found = expected.find(row.keyword);
        ASSERT_NE(found, expected.end()) << "a keyword the documentation does not place";
        for (const int code : kCodes)
            EXPECT_EQ(KParams::AnOptTakes(row, code), found->second.count(code) == 1) << "code " << code;
    }
}

TEST(AnalysisOptionCodes, LengthsAreTheTolerancesDistancesAndOffsets)
{
    // Positions and distances in the model: the merge and position tolerances, the constraint
    // tolerances, the contact adjustment, search distances and surface offsets. The friction
    // coefficients, real constants, ids and the extension factor are plain numbers.
    std::set<std::string> lengths = {"merge_tol",
                                     "locglob_constraint_pos_tol",
                                     "constraint_pos_tol",
                                     "locglob_constraint_tol",
                                     "locglob_constraint_mov_tol",
                                     "constraint_tol",
                                     "constraint_mov_tol",
                                     "locglob_constraint_search_dist",
                                     "constraint_search_dist"};
    for (const std::string& keyword :
         WithPrefixes({"locglob_contact_", "crack_contact_", "contact_"}, {"adjust", "min_dist", "max_dist", "offset"}))
        lengths.insert(keyword);
    int found = 0;
    for (int i = 0; i < kAnOptRowCount; ++i) {
        const KParams::AnOptParam& row = AnOptTable()[i];
        SCOPED_TRACE(row.keyword);
        const bool length = lengths.count(row.keyword) == 1;
        found += length ? 1 : 0;
        EXPECT_EQ(row.unit, length ? KParams::UnitKind::Length : KParams::UnitKind::None);
        if (length) {
            const KParams::ParamType type = KParams::FieldType(row.field);
            EXPECT_TRUE(type == KParams::ParamType::Real || type == KParams::ParamType::RealList);
        }
    }
    EXPECT_EQ(found, static_cast<int>(lengths.size())) << "every length is a keyword of the table";
}

// The shared run options a session record writes, in the order records already written hold
// them; a place given twice or skipped would reorder or drop an argument of every record.
TEST(AnalysisOptionRecord, TheSharedOptionsAreWrittenInTheOrderOfWrittenRecords)
{
    const std::vector<std::string> written = {"flags", "merge_tol", "global_is_master", "connection_type",
                                              "python_exe", "python_script", "command", "global_model",
                                              "merge_surf_labels", "global_surf_labels"};
    std::vector<std::string> rows;
    for (const KParams::AnOptRow row : KParams::AnOptRecordedRows()) rows.push_back(KParams::AnOptKeyword(row));
    EXPECT_EQ(rows, written);
    std::map<int, int> places;
    for (int i = 0; i < kAnOptRowCount; ++i)
        if (AnOptTable()[i].recorded != 0) ++places[AnOptTable()[i].recorded];
    EXPECT_EQ(places.size(), written.size());
    for (const auto& [place, rowsThere] : places) EXPECT_EQ(rowsThere, 1) << "place " << place;
}

}  // namespace
