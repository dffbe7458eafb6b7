#include "gui/model_io/models/import_pages_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ImportPages::SuccessorOf;

/// The pages a user passes through from "start" to Finish when each page answers with the rules;
/// `atGetGlobLoc` changes the data on arrival at a page, as the page's own read would.
std::vector<std::string> Walk(MeshImportData& data, int candidatesAfterRead)
{
    std::vector<std::string> road;
    KTools::String page = ImportPages::kStart;
    for (int guard = 0; guard < 20 && page.Length() > 0; ++guard) {
        road.emplace_back(page.CStr());
        // The reads that collect candidate sets happen on leaving these pages.
        const bool collects = page == ImportPages::kExtra || page == ImportPages::kGlobLoc ||
                              page == ImportPages::kGetGlobLoc ||
                              (page == ImportPages::kMeshFile && data.importType.Get() == 0);
        if (collects) {
            data.candidateBcSets.Clear();
            if (candidatesAfterRead) data.candidateBcSets.Insert(0, 0);
        }
        page = SuccessorOf(page.CStr(), data);
    }
    return road;
}

}  // namespace

TEST(ImportPagesRules, PageTableIsThePagesInTheirOrder)
{
    struct Row {
        const char* name;
        const char* title;
        std::vector<std::string> successors;
    };
    const std::vector<Row> expected = {
        {"start", "Select Type of Import", {"mesh_file", "mesh_file", "getglobloc"}},
        {"mesh_file", "Select Input Mesh File", {"surf", "subdiv", "extra", "units", ""}},
        {"extra", "Select Extra Load Files", {"surf", "subdiv", "units"}},
        {"surf", "Select Retained BC Surfaces", {"units"}},
        {"units", "Specify the units used in FEM model", {""}},
        {"subdiv", "Define a Local Submodel", {"globloc"}},
        {"globloc", "Save the Files", {"surf", "units"}},
        {"getglobloc", "Specify the Files", {"surf", "extra", "units"}},
    };
    const auto& table = ImportPages::PageTable();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(table[i].name, expected[i].name);
        EXPECT_STREQ(table[i].title, expected[i].title);
        ASSERT_EQ(table[i].successors.Count(), static_cast<int>(expected[i].successors.size()));
        for (size_t j = 0; j < expected[i].successors.size(); ++j)
            EXPECT_EQ(std::string(table[i].successors[static_cast<int>(j)].CStr()), expected[i].successors[j]);
    }
    EXPECT_EQ(ImportPages::FindPage("no_such_page"), nullptr);
    EXPECT_EQ(ImportPages::FindPage(nullptr), nullptr);
}
