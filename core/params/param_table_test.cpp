// The parameter tables hold together: one row per keyword, second spellings that point at a
// first spelling of the same type, word tables that give each word one code back, and a
// session-record rule only on rows that say what the recorder reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/params/analysis_options_params.hpp"
#include "core/params/cft_temp_params.hpp"
#include "core/params/crack_growth_params.hpp"
#include "core/params/flaw_commands_params.hpp"
#include "core/params/flaw_insert_params.hpp"
#include "core/params/fretting_params.hpp"
#include "core/params/front_fit_params.hpp"
#include "core/params/growth_commands_params.hpp"
#include "core/params/growth_plan_params.hpp"
#include "core/params/model_io_params.hpp"
#include "core/params/settings_params.hpp"
#include "core/params/sif_comp_params.hpp"
#include "core/params/sif_path_params.hpp"
#include "core/params/traction_params.hpp"
#include "core/params/units_params.hpp"
#include "core/params/write_file_params.hpp"

namespace {

using KParams::FieldType;
using KParams::ParamType;
using KTools::String;

// Accepts ASCII letters, digits and underscores, compared as ranges so that the locale plays no
// part. A leading digit passes; a blank, a hyphen or a dot does not.
bool PlainName(const std::string& word)
{
    // Without this line an empty word would pass, as the loop below would find nothing to refuse.
    if (word.empty()) return false;
    for (const char c : word)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Checks that each word leads back to its own code. Two words with the same code are not refused;
// two equal words are. The table must have at least one entry, as the case check below reads the
// first.
void ExpectWordTable(const KParams::WordTable& words)
{
    std::set<std::string> seen;
    for (int i = 0; i < words.Count(); ++i) {
        const std::string word = words[i].word;
        EXPECT_FALSE(word.empty());
        // insert gives false in second when the word is already in the set. Find stops at the
        // first match, so with {1, "A"} and {2, "A"} the word A would give 1 and the second entry
        // could not be reached by its word.
        EXPECT_TRUE(seen.insert(word).second) << word;
        // An ASSERT, because the next line reads through the pointer. It leaves this helper only;
        // the calling loop goes on with its next row.
        ASSERT_NE(words.Find(word.c_str()), nullptr) << word;
        EXPECT_EQ(words.Find(word.c_str())->code, words[i].code) << word;
    }
    // A word outside the table must give null, which is how a caller tells an unknown word from
    // one whose code is 0.
    EXPECT_EQ(words.Find("NO_SUCH_WORD"), nullptr);
    // The first word in the other case (the ANSYS connection words are lower case).
    const String first(words[0].word);
    // Turns LINEAR into linear, and a word already in lower case into upper case, so the lookup
    // differs from the entry in case alone. The first word needs a letter for this: one of digits
    // alone would stay the same, be found, and fail the check.
    const String otherCase = first.ToLower() == first ? first.ToUpper() : first.ToLower();
    EXPECT_EQ(words.Find(otherCase), nullptr) << "words match exactly";
}

// A template, since the row types differ from table to table. The requires tests ask whether a row
// type has a member, and if constexpr drops the block where it has not, so one helper serves
// TableParam, CommandParam and the rows that know second spellings.
template <class Row>
void ExpectRows(const Row* rows, int count)
{
    std::set<std::string> keywords;
    for (int i = 0; i < count; ++i) {
        const Row& row = rows[i];
        // Adds the keyword to the message of any failure in this pass, including those from
        // ExpectWordTable, which does not know the row it was called for.
        SCOPED_TRACE(row.keyword);
        EXPECT_TRUE(PlainName(row.keyword));
        // Keywords are compared within one table; the set is new for each call, so two tables may
        // share a keyword, as many do with file_name.
        EXPECT_TRUE(keywords.insert(row.keyword).second) << "keyword twice";
        if constexpr (requires { row.plainRow; }) {
            // plainRow is the index of the row with the first spelling; a negative value marks a
            // row that is itself a first spelling.
            if (row.plainRow >= 0) {
                // Ends the check of this table before an index past its end is used below; the
                // rows after this one then go unchecked.
                ASSERT_LT(row.plainRow, count);
                // Allows one step only: if row 5 points at row 2, row 2 must hold -1. This also
                // catches a row that points at itself, as row 5 would then find 5 instead of -1.
                EXPECT_EQ(rows[row.plainRow].plainRow, -1) << "a second spelling of a second spelling";
                // Compares the kinds of the two fields, not the fields themselves: two spellings
                // that write different int fields would pass, an int and a double would not.
                EXPECT_EQ(FieldType(row.field), FieldType(rows[row.plainRow].field));
            }
        }
        if constexpr (requires { row.words; }) {
            // Null means that any word is taken, so there is no table to check.
            if (row.words != nullptr) {
                // Words go with a word or a list of words (option flags), nothing else.
                EXPECT_TRUE(FieldType(row.field) == ParamType::Word || FieldType(row.field) == ParamType::WordList);
                // A table used by several rows is checked once for each of them;
                // kAnalysisFlagWords, for one, comes by from both save commands.
                ExpectWordTable(*row.words);
            }
        }
    }
}

// The list is kept by hand: a new table is covered once it has a line here. Each table must go
// with its own count, since a smaller one would leave rows unchecked and a larger one would read
// past the array.
TEST(ParamTables, TablesHoldTogether)
{
    ExpectRows(KParams::TemplateTable(), KParams::kTemplateRowCount);
    ExpectRows(KParams::PlacementTable(), KParams::kPlacementRowCount);
    ExpectRows(KParams::GrowthPlanTable(), KParams::kGrowthPlanRowCount);
    ExpectRows(KParams::GrowthStepTable(), KParams::kGrowthStepRowCount);
    ExpectRows(KParams::SifPathTable(), KParams::kSifPathRowCount);
    ExpectRows(KParams::SifHistTable(), KParams::kSifHistRowCount);
    ExpectRows(KParams::SifCompTable(), KParams::kSifCompRowCount);
    ExpectRows(KParams::AnOptTable(), KParams::kAnOptRowCount);
    ExpectRows(KParams::GrowthParamTable(), KParams::kGrowthParamRowCount);
    ExpectRows(KParams::FitFrontTable(), KParams::kFitFrontRowCount);
    ExpectRows(KParams::CftTempTable(), KParams::kCftTempRowCount);
    ExpectRows(KParams::UnitsTable(), KParams::kUnitsRowCount);
    ExpectRows(KParams::TrimRegionsTable(), KParams::kTrimRegionsRowCount);
    ExpectRows(KParams::EdgeParamsTable(), KParams::kEdgeParamsRowCount);
    ExpectRows(KParams::MeshingParamsTable(), KParams::kMeshingParamsRowCount);
    ExpectRows(KParams::UserExtensionsTable(), KParams::kUserExtensionsRowCount);
    ExpectRows(KParams::WorkingDirectoryTable(), KParams::kWorkingDirectoryRowCount);
    ExpectRows(KParams::GrowthParamsFileTable(), KParams::kGrowthParamsFileRowCount);
    ExpectRows(KParams::WriteFileTable(), KParams::kWriteFileRowCount);
    ExpectRows(KParams::WriteOneFileTable(), KParams::kWriteOneFileRowCount);
    ExpectRows(KParams::WriteInternalTable(), KParams::kWriteInternalRowCount);
    ExpectRows(KParams::WriteSerrTable(), KParams::kWriteSerrRowCount);
    ExpectRows(KParams::WriteSifHistoryTable(), KParams::kWriteSifHistoryRowCount);
    ExpectRows(KParams::WriteFatigueDataTable(), KParams::kWriteFatigueDataRowCount);
    ExpectRows(KParams::GrowthEventTable(), KParams::kGrowthEventRowCount);
    ExpectRows(KParams::WriteGrowthParamsTable(), KParams::kWriteGrowthParamsRowCount);
    ExpectRows(KParams::WriteGrowthRateFileTable(), KParams::kWriteGrowthRateFileRowCount);
    // The word tables of the model commands have no lines of their own; they are reached through
    // the rows that point at them, such as kModelDumpWords through the flags of TestDumpTable.
    ExpectRows(KParams::FileNameTable(), KParams::kFileNameRowCount);
    ExpectRows(KParams::OpenFdbModelTable(), KParams::kOpenFdbModelRowCount);
    ExpectRows(KParams::OpenMeshModelTable(), KParams::kOpenMeshModelRowCount);
    ExpectRows(KParams::RunAnalysisTable(), KParams::kRunAnalysisRowCount);
    ExpectRows(KParams::SaveFdbModelTable(), KParams::kSaveFdbModelRowCount);
    ExpectRows(KParams::SaveMeshModelTable(), KParams::kSaveMeshModelRowCount);
    ExpectRows(KParams::SubmodelerTable(), KParams::kSubmodelerRowCount);
    // Not the same as SifHistTable above: this table holds the files and flags of the command, and
    // the two have separate row counts.
    ExpectRows(KParams::SifHistoryTable(), KParams::kSifHistoryRowCount);
    ExpectRows(KParams::TestDumpTable(), KParams::kTestDumpRowCount);
    ExpectRows(KParams::MemModelTable(), KParams::kMemModelRowCount);
    ExpectRows(KParams::TractPolyTable(), KParams::kTractPolyRowCount);
    ExpectRows(KParams::TractRad1Table(), KParams::kTractRad1RowCount);
    ExpectRows(KParams::TractRad2Table(), KParams::kTractRad2RowCount);
    ExpectRows(KParams::TractConstTable(), KParams::kTractConstRowCount);
    ExpectRows(KParams::TractDeleteTable(), KParams::kTractDeleteRowCount);
    ExpectRows(KParams::TractExternalTable(), KParams::kTractExternalRowCount);
    ExpectRows(KParams::TractSurfaceTable(), KParams::kTractSurfaceRowCount);
    ExpectRows(KParams::FlawFileTable(), KParams::kFlawFileRowCount);
    ExpectRows(KParams::FlawFilesTable(), KParams::kFlawFilesRowCount);
    ExpectRows(KParams::MultParamFlawTable(), KParams::kMultParamFlawRowCount);
    ExpectRows(KParams::ParamFlawTable(), KParams::kParamFlawRowCount);
    ExpectRows(KParams::BoundaryFlawTable(), KParams::kBoundaryFlawRowCount);
    ExpectRows(KParams::MeshFlawTable(), KParams::kMeshFlawRowCount);
    ExpectRows(KParams::IntegrateStepTable(), KParams::kIntegrateStepRowCount);
    ExpectRows(KParams::ComputeCodTable(), KParams::kComputeCodRowCount);
    ExpectRows(KParams::FretModelTable(), KParams::kFretModelRowCount);
    ExpectRows(KParams::FretCyclesTable(), KParams::kFretCyclesRowCount);
    ExpectRows(KParams::FretDataTable(), KParams::kFretDataRowCount);
    ExpectRows(KParams::IncludeTable(), KParams::kIncludeRowCount);
    ExpectRows(KParams::AutoGrowthTable(), KParams::kAutoGrowthRowCount);
    ExpectRows(KParams::GrowthStatusTable(), KParams::kGrowthStatusRowCount);
    ExpectRows(KParams::GrowthDumpTable(), KParams::kGrowthDumpRowCount);
    ExpectRows(KParams::GrowCrackTable(), KParams::kGrowCrackRowCount);
    ExpectRows(KParams::GrowFromFileTable(), KParams::kGrowFromFileRowCount);
    ExpectRows(KParams::GrowMergeTable(), KParams::kGrowMergeRowCount);
    ExpectRows(KParams::FatigueLifeTable(), KParams::kFatigueLifeRowCount);
}

// Only a text names a file or a program, and it has no word table.
template <class Row>
void ExpectQuotedTexts(const Row* rows, int count)
{
    for (int i = 0; i < count; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.keyword);
        // Covers both file forms, QuotedFile and BareFile. The type must then be a single text; a
        // list of texts fails as well.
        if (row.text != KParams::TextForm::Word) {
            EXPECT_EQ(FieldType(row.field), ParamType::Word);
            if constexpr (requires { row.words; }) {
                EXPECT_EQ(row.words, nullptr);
            }
        }
    }
}

// Holds for these three tables and not for every table: extra_files in OpenFdbModelTable is a
// quoted list, has the type WordList and would fail the check. Look at a table's list rows before
// adding it here.
TEST(ParamTables, QuotedRowsAreTexts)
{
    ExpectQuotedTexts(KParams::AnOptTable(), KParams::kAnOptRowCount);
    ExpectQuotedTexts(KParams::GrowthParamTable(), KParams::kGrowthParamRowCount);
    ExpectQuotedTexts(KParams::CftTempTable(), KParams::kCftTempRowCount);
}

// The growth parameters take the constant step names from the growth step table, which a command
// with both groups binds last.
TEST(ParamTables, GrowthParametersShareTheConstantStepNames)
{
    const KParams::GrowthParamParam* rows = KParams::GrowthParamTable();
    const KParams::GrowthStepParam* steps = KParams::GrowthStepTable();
    // Both sides are char pointers, so this compares addresses and not letters. It asks that the
    // two tables hold the very same string; a second literal with equal text could fail.
    EXPECT_EQ(rows[KParams::kGpConstMedianStep].keyword, steps[KParams::kConstMedianStep].keyword);
    EXPECT_EQ(rows[KParams::kGpConstCyclesStep].keyword, steps[KParams::kConstCyclesStep].keyword);
}

// A row the session record writes when it changes reads a value of the core's record.
template <class Args, class Rec>
void ExpectRecordedRows(const KParams::TableParam<Args, Rec>* rows, int count)
{
    using Rule = KParams::Recording;
    // The parameter type limits this helper to TableParam rows, whose rule is KParams::Recording;
    // both template arguments are deduced from the table passed.
    for (int i = 0; i < count; ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.keyword);
        // Changed compares the record's value with the default's, so it needs something to read.
        // Always is left out on purpose of the rule: a row without a value is then written as
        // true.
        if (row.recorded == Rule::Changed) {
            // monostate is the empty choice of ValueOf, so holding it means that the row has no
            // reader.
            EXPECT_FALSE(std::holds_alternative<std::monostate>(row.value));
        }
    }
}

TEST(ParamTables, RecordedRowsReadAValue)
{
    ExpectRecordedRows(KParams::GrowthPlanTable(), KParams::kGrowthPlanRowCount);
    ExpectRecordedRows(KParams::GrowthStepTable(), KParams::kGrowthStepRowCount);
    ExpectRecordedRows(KParams::SifPathTable(), KParams::kSifPathRowCount);
    ExpectRecordedRows(KParams::SifHistTable(), KParams::kSifHistRowCount);
    ExpectRecordedRows(KParams::SifCompTable(), KParams::kSifCompRowCount);
    ExpectRecordedRows(KParams::TrimRegionsTable(), KParams::kTrimRegionsRowCount);
}

// The template rows have a recording enum of their own, so they need their own loop. The rule is
// also stricter: whatever is not Never must have a value.
TEST(ParamTables, TemplateRecordingReadsAValue)
{
    using Rec = KParams::TemplateRecording;
    for (int i = 0; i < KParams::kTemplateRowCount; ++i) {
        const KParams::TemplateParam& row = KParams::TemplateTable()[i];
        SCOPED_TRACE(row.keyword);
        // Rows that are not recorded may lack a value, and nothing more is asked of them, even
        // when they are second spellings.
        if (row.recorded == Rec::Never) continue;
        EXPECT_FALSE(std::holds_alternative<std::monostate>(row.value));
        // A recorded second spelling stands for its first: the first is then not recorded.
        if (row.plainRow >= 0) {
            // If both were recorded, one session record could write the same parameter under two
            // keywords.
            EXPECT_EQ(KParams::TemplateTable()[row.plainRow].recorded, Rec::Never);
        }
    }
}

}  // namespace
