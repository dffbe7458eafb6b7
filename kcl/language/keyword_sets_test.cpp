#include "kcl/language/keyword_sets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/base/except.hpp"

namespace {

using KTools::List;
using KTools::String;

// The user's message of a refused word, as the playback engine writes it: through the core's
// message table, which a core fills when it is made.
std::string MessageOf(const KTools::ExceptBase& error)
{
    const KCore::KELCore core;
    String text;
    GetExceptionMessages().Format(text, error.Code(), error.Message());
    return text.CStr();
}

// Every word of every set with its code, in the order of the tables; the codes are the core's
// enumerations, typed in from the tables rather than read from the code under test.
TEST(KeywordSets, EveryWordGivesItsCode)
{
    const struct {
        const KclKeywordSet* set;
        std::vector<std::pair<const char*, int>> words;
    } sets[] = {
        {&kKclModelTypes,
         {{"UNKNOWN", 0}, {"FDB", 1}, {"ANSYS", 2}, {"ABAQUS", 4}, {"NASTRAN", 8}, {"OXBOLT", 32}, {"SIERRA", 16}}},
        {&kKclAnalysisFlags,
         {{"LINEAR", 0},       {"QUADRATIC", 1},     {"CFACE_CONTACT", 2},     {"NO_CFACE_CONTACT", 3},
          {"CFACE_TRACT", 4},  {"NO_CFACE_TRACT", 5}, {"QTR_POINT", 6},        {"MID_SIDE", 7},
          {"WEDGE", 8},        {"BRICK", 9},         {"TET", 10},              {"UNCONSTRAINED", 11},
          {"FILE_ONLY", 12},   {"DATA_CHECK_ONLY", 13}, {"CONTOUR_INTEGRAL", 17}, {"WRITE_RESTART", 15},
          {"DEFORM_STATE", 14}, {"EQUILIBRATE", 16}, {"NO_MERGE", 18}}},
        {&kKclIncludeFlags, {{"INTERACTIVE", 0}, {"NATIVE", 1}, {"ABAQUS", 2}, {"ANSYS", 3}, {"ZIDODI", 4}}},
        {&kKclSubmodelerFlags,
         {{"INTERACTIVE", 0}, {"NATIVE", 1}, {"ABAQUS", 2}, {"ANSYS", 3}, {"ZIDODI", 6}, {"GLOBAL_ONLY", 4},
          {"SUBMODEL_ONLY", 5}}},
        {&kKclModelDumpFlags,
         {{"NODES", 1}, {"ELEMS", 2}, {"MATS", 4}, {"BCS", 8}, {"GROUPS", 16}, {"SURFS", 32}, {"SECTIONS", 64},
          {"TIES", 128}, {"CRDSYS", 256}, {"CPDOF", 512}, {"CONEQN", 1024}}},
    };
    for (const auto& s : sets) {
        ASSERT_EQ(s.set->count, static_cast<int>(s.words.size()));
        for (int i = 0; i < s.set->count; ++i) {
            EXPECT_STREQ(s.set->words[i].word, s.words[i].first);
            EXPECT_EQ(KclKeywordCode(*s.set, s.words[i].first), s.words[i].second) << s.words[i].first;
        }
    }
}

// A word outside a set, in another case or with a blank, is refused with the set's code and the
// word, and the user reads the set's message.
TEST(KeywordSets, AWordOutsideASetIsRefusedWithItsMessage)
{
    const struct {
        const KclKeywordSet* set;
        const char* word;
        int code;
        const char* message;
    } cases[] = {
        {&kKclModelTypes, "abaqus", 104, "Unrecognized file type (abaqus)"},
        {&kKclModelTypes, "ABAQUS ", 104, "Unrecognized file type (ABAQUS )"},
        {&kKclModelTypes, "", 104, "Unrecognized file type ()"},
        {&kKclAnalysisFlags, "Linear", 105, "Unrecognized analysis flag (Linear)"},
        {&kKclIncludeFlags, "GLOBAL_ONLY", 115, "Unrecognized include file flag (GLOBAL_ONLY)"},
        {&kKclSubmodelerFlags, "native", 128, "Unrecognized Submodeler option (native)"},
        {&kKclModelDumpFlags, "NODE", -1, "Unknown exception code (-1) with detail (NODE)"},
    };
    for (const auto& c : cases) {
        try {
            KclKeywordCode(*c.set, c.word);
            ADD_FAILURE() << c.word << " was taken";
        } catch (const KTools::ExceptBase& error) {
            EXPECT_EQ(error.Code(), c.code) << c.word;
            EXPECT_EQ(std::string(error.Message().CStr()), c.word);
            EXPECT_EQ(MessageOf(error), c.message);
        }
    }
}

TEST(KeywordSets, ListsKeepTheirOrderAndMasksOrTheirCodes)
{
    EXPECT_EQ(KclKeywordMask(kKclModelDumpFlags, {"NODES", "CONEQN"}), 1025u);
    EXPECT_EQ(KclKeywordMask(kKclModelDumpFlags, {"NODES", "NODES", "TIES"}), 129u);
    EXPECT_EQ(KclKeywordMask(kKclModelDumpFlags, {}), 0u);
    const List<int> codes = KclKeywordCodes(kKclAnalysisFlags, {"TET", "LINEAR", "TET", "NO_MERGE"});
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.end()), (std::vector<int>{10, 0, 10, 18}));
    // The first word outside the set is the one named.
    try {
        KclKeywordMask(kKclModelDumpFlags, {"NODES", "elems", "MESH"});
        ADD_FAILURE() << "a list with words outside the set was taken";
    } catch (const KTools::ExceptBase& error) {
        EXPECT_EQ(error.Code(), -1);
        EXPECT_EQ(std::string(error.Message().CStr()), "elems");
    }
}

}  // namespace
