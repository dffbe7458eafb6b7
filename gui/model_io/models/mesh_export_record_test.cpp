/*
 * Tests the export record's path from the proposed start values to the save flags. Small observers
 * log what the observed values report while a record is loaded into the wizard's data. The data is
 * then changed directly and read back into a second record.
 */
#include "gui/model_io/models/mesh_export_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every value an observer is told, as the page's controls would see them.
struct IntSeen : IntObserver {
    // Appends instead of keeping the last value, so a comparison with a one-element vector also
    // fails when a value is reported twice.
    void Update(int value, int) override { values.push_back(value); }
    std::vector<int> values;
};
struct BoolSeen : BoolObserver {
    void Update(bool value, int) override { values.push_back(value); }
    std::vector<bool> values;
};

}  // namespace

TEST(MeshExportRecord, StartRecordProposesTheBaseNameWithExportAndMergesOnlyWithAGlobalModel)
{
    // The model names cover a folder, a missing extension and a second dot: "plate.v2.bdf" loses
    // only ".bdf". The last column serves for both flags, since merge starts out equal to
    // hasGlobal.
    const struct {
        int code;
        const char* model;
        const char* global;
        const char* name;
        bool hasGlobal;
    } cases[] = {
        {4, "bracket.inp", "", "bracket_EXPORT", false},
        {2, "/runs/wing.fdb", "/g/global.cdb", "wing_EXPORT", true},
        {8, "plate.v2.bdf", "", "plate.v2_EXPORT", false},
        {16, "noext", "g.i", "noext_EXPORT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const MeshExportRecord record = MeshExport::StartRecord(c.code, c.model, c.global);
        EXPECT_EQ(record.fileType, c.code);
        EXPECT_EQ(std::string(record.fileName.CStr()), c.name);
        EXPECT_EQ(record.hasGlobal, c.hasGlobal);
        EXPECT_EQ(record.mergeGlobalLocal, c.hasGlobal);
    }
}

TEST(MeshExportRecord, SaveFlagsHoldNoMergeExactlyWhenMergeIsOff)
{
    MeshExportRecord record;
    record.mergeGlobalLocal = false;
    const auto off = MeshExport::SaveFlags(record);
    // An ASSERT, because off[0] below must not be read from an empty list.
    ASSERT_EQ(off.Count(), 1);
    EXPECT_EQ(off[0], KCore::kNoMerge);
    EXPECT_EQ(static_cast<int>(off[0]), 18);  // the core's stored code of "NO_MERGE"
    record.mergeGlobalLocal = true;
    EXPECT_EQ(MeshExport::SaveFlags(record).Count(), 0);
}

TEST(MeshExportRecord, StartValuesGoThroughTheObservedValuesAndResultLeavesHasGlobalAlone)
{
    MeshExportData data;
    EXPECT_EQ(data.fileType.Get(), 4);
    EXPECT_FALSE(data.hasGlobal.Get());
    EXPECT_FALSE(data.mergeGlobalLocal.Get());
    EXPECT_TRUE(data.fileName.IsEmpty());

    // The observers are attached before the record is loaded, so they see the load itself. The
    // expected single values also require that AddObserver reports nothing on its own.
    IntSeen type;
    BoolSeen global, merge;
    data.fileType.AddObserver(&type);
    data.hasGlobal.AddObserver(&global);
    data.mergeGlobalLocal.AddObserver(&merge);
    MeshExportRecord start;
    // Every start value differs from the defaults checked above, so a field that SetStartValues
    // left out would show.
    start.fileType = 32;
    start.fileName = "part_EXPORT";
    start.hasGlobal = true;
    start.mergeGlobalLocal = true;
    MeshExport::SetStartValues(data, start);
    EXPECT_EQ(type.values, std::vector<int>{32});
    EXPECT_EQ(global.values, std::vector<bool>{true});
    EXPECT_EQ(merge.values, std::vector<bool>{true});
    EXPECT_EQ(std::string(data.fileName.CStr()), "part_EXPORT");

    // These edits take the place of the user's choices on the page. The file name now has a folder
    // and an extension, and GetResult has to pass it on unchanged.
    data.fileType.Set(2);
    data.fileName = "/out/part.cdb";
    data.mergeGlobalLocal.Set(false);
    MeshExportRecord result;
    result.hasGlobal = true;
    MeshExport::GetResult(data, result);
    EXPECT_EQ(result.fileType, 2);
    EXPECT_EQ(std::string(result.fileName.CStr()), "/out/part.cdb");
    EXPECT_FALSE(result.mergeGlobalLocal);
    EXPECT_TRUE(result.hasGlobal);
}
