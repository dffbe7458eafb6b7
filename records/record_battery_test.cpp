// Every record section and crack data file on the whole battery of bad inputs: each fixture cut
// at 20 byte offsets and after its last 10 line ends, the empty file, binary bytes, 50 MB of
// zeros, a directory and a FIFO. A section has its closing line (or a count that says how much
// must follow), so an input that reads must give the record of the whole fixture; a cut that
// lost part of it must end in the section's read error (or, for the growth history, which
// stops at the end of its input by design, in its warning). Nothing else may leave the reader,
// and no input may cost more than the battery's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "ktools/io/file_iterator.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/fronts/crack_data_files.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "records/fronts/edge_extract_params.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/fronts/history_summary.hpp"
#include "records/base/int_list.hpp"
#include "records/growth/load_event.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/section_text.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "records/fronts/template_nodes.hpp"
#include "records/base/units.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FileIterator;

/// Reads one record from the stream and gives it written back; the section's own read errors
/// pass out, and the runner tells them from anything else.
using ReadBack = std::function<std::string(std::istream&)>;

/// A reader taking a line iterator, written back by `write`.
template <class Record>
ReadBack ByIterator(std::function<void(const Record&, std::ostream&)> write)
{
    return [write](std::istream& in) {
        FileIterator it(in, 0);
        Record record;
        record.Read(it);
        std::ostringstream out;
        write(record, out);
        return out.str();
    };
}

/// A reader taking the stream itself.
template <class Record>
ReadBack ByStream(std::function<void(const Record&, std::ostream&)> write)
{
    return [write](std::istream& in) {
        auto record = std::make_unique<Record>();
        record->Read(in);
        std::ostringstream out;
        write(*record, out);
        return out.str();
    };
}

template <class Record>
void Plain(const Record& record, std::ostream& out)
{
    record.Write(out);
}

struct Section {
    const char* fixture;  ///< under testdata/
    ReadBack read;
    /// The warning with which a reader that stops quietly at the end of its input (keeping
    /// what it read, by its design) tells an input cut short; null for a reader that throws.
    const char* cutWarning = nullptr;
};

/// Raised by a row's reader for an error that reader documents besides the common ones.
struct DocumentedError {};

/// `read`, with `Error` as one more of its documented errors.
template <class Error>
ReadBack AlsoRefusing(ReadBack read)
{
    return [read](std::istream& in) {
        try {
            return read(in);
        } catch (const Error&) {
            throw DocumentedError();
        }
    };
}

/// One read of the battery: the record written back, or nothing when the reader refused the
/// input with one of the errors the record readers document.
std::optional<std::string> ReadDocumented(const ReadBack& read, std::istream& in)
{
    try {
        return read(in);
    } catch (const SectionText::SectionReadError&) {
    } catch (const FileIterator::NumValuesExc&) {
    } catch (const FileIterator::LineTooLongExc&) {
    } catch (const CrackGrowth::FormatException&) {
    } catch (const DocumentedError&) {
    }
    return std::nullopt;
}

std::vector<Section> Sections()
{
    std::vector<Section> table = {
        {"records/staticmeta.txt", ByIterator<AnalysisMeta>(Plain<AnalysisMeta>)},
        {"records/crack_face_nodes_v1.txt", ByIterator<CrackFaceNodes>(Plain<CrackFaceNodes>)},
        {"records/crack_face_nodes_v1_pairs_only.txt", ByIterator<CrackFaceNodes>(Plain<CrackFaceNodes>)},
        {"records/crack_face_nodes_v2.txt", ByIterator<CrackFaceNodes>(Plain<CrackFaceNodes>)},
        {"records/crack_face_nodes_v3.txt", ByIterator<CrackFaceNodes>(Plain<CrackFaceNodes>)},
        {"records/crack_front_ids.txt", ByIterator<CrackFrontIds>(Plain<CrackFrontIds>)},
        {"records/crack_growth.fcg",
         ByIterator<CrackGrowth>([](const CrackGrowth& h, std::ostream& out) { h.WriteBody(out); }),
         "Unexpected end of crack growth data before ENDFCGD"},
        {"records/crack_growth_sect_id_one_value.fcg",
         ByIterator<CrackGrowth>([](const CrackGrowth& h, std::ostream& out) { h.WriteBody(out); }),
         "Unexpected end of crack growth data before ENDFCGD"},
        {"records/crack_tract_list_v1.txt", ByStream<CrackTractionList>(Plain<CrackTractionList>)},
        {"records/crack_tract_list_v2.txt", ByStream<CrackTractionList>(Plain<CrackTractionList>)},
        {"records/crack_tract_list_v3.txt", ByStream<CrackTractionList>(Plain<CrackTractionList>)},
        {"records/crack_tract_list_v4.txt", ByStream<CrackTractionList>(Plain<CrackTractionList>)},
        {"records/edge_extract_params.txt", ByStream<EdgeExtractParams>(Plain<EdgeExtractParams>)},
        // A spectrum's own error passes out of the schedule unchanged.
        {"records/fatigue_load_schedule.txt",
         AlsoRefusing<LoadSpectrum::FormatError>(ByIterator<FatigueLoadSchedule>(
             [](const FatigueLoadSchedule& s, std::ostream& out) { s.Write(out, ""); }))},
        {"records/growth_params_quasi_static.txt",
         ByIterator<GrowthParams>([](const GrowthParams& p, std::ostream& out) { p.Write(out, ""); })},
        {"records/growth_params_v2.txt",
         ByIterator<GrowthParams>([](const GrowthParams& p, std::ostream& out) { p.Write(out, ""); })},
        {"records/growth_params_v3.txt",
         ByIterator<GrowthParams>([](const GrowthParams& p, std::ostream& out) { p.Write(out, ""); })},
        {"records/growth_params_v4.txt",
         ByIterator<GrowthParams>([](const GrowthParams& p, std::ostream& out) { p.Write(out, ""); })},
        {"records/growth_variables.txt", ByIterator<GrowthVariables>(Plain<GrowthVariables>)},
        {"records/history_summary.txt", ByStream<HistorySummary>(Plain<HistorySummary>)},
        {"records/load_step_list.txt",
         ByIterator<LoadStepList>([](const LoadStepList& l, std::ostream& out) { l.Write(out, ""); })},
        {"records/load_step_list_empty_temp_file.txt",
         ByIterator<LoadStepList>([](const LoadStepList& l, std::ostream& out) { l.Write(out, ""); })},
        {"records/load_step_map.txt",
         ByIterator<LoadStepMap>([](const LoadStepMap& m, std::ostream& out) { m.Write(out, ""); })},
        {"records/sif_comp_params.txt", ByIterator<SifCompParams>(Plain<SifCompParams>)},
        {"records/sif_hist_params_old_layout.txt", ByStream<SifHistParams>(Plain<SifHistParams>)},
        {"records/sif_path_data_v2.txt", ByStream<SifPath>(Plain<SifPath>)},
        {"records/template_nodes_v1.txt", ByIterator<TemplateNodes>(Plain<TemplateNodes>)},
        {"records/template_nodes_v2.txt", ByIterator<TemplateNodes>(Plain<TemplateNodes>)},
        {"records/template_node_coords.txt", ByStream<TemplateNodeCoords>(Plain<TemplateNodeCoords>)},
        {"records/fem_units.txt",
         ByIterator<Units>([](const Units& u, std::ostream& out) { u.Write(out, "FEM_UNITS"); })},
    };
    table.push_back({"records/retained_nodes.txt", [](std::istream& in) {
                         FileIterator it(in, 0);
                         KTools::List<int> list;
                         IntList::Read(list, it);
                         std::ostringstream out;
                         IntList::Write(list, "RETAINED_NODES", out);
                         return out.str();
                     }});
    table.push_back({"records/crack_growth_rate.txt", [](std::istream& in) {
                         FileIterator it(in, 0);
                         const CrackGrowthRate::ModelList models = CrackGrowthRate::Read(it);
                         std::ostringstream out;
                         CrackGrowthRate::Write(models, out, "");
                         return out.str();
                     }});
    table.push_back({"records/crack_data_step.osif", [](std::istream& in) {
                         FileIterator it(in, 0);
                         KTools::List<CrackFront> fronts;
                         CrackDataFiles::ReadStepFronts(it, fronts);
                         CrackGrowth history;
                         history.steps.AppendDefault();
                         for (CrackFront& front : fronts) history.steps[0].fronts.Append(std::move(front));
                         std::ostringstream out;
                         history.WriteBody(out);
                         return out.str();
                     }});
    return table;
}

// The stream readers: the FIFO is refused by whoever opens a file by name (a stream on it cannot
// even be made without a writer), so the stream sees every other input, the directory included.
TEST(RecordBattery, EverySectionEndsInItsWholeRecordOrItsReadError)
{
    KelTest::LogCapture log;  // the readers' warnings about damaged lines stay out of the output
    for (const Section& section : Sections()) {
        SCOPED_TRACE(section.fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(section.fixture));
        std::istringstream wholeIn(text);
        const std::optional<std::string> whole = ReadDocumented(section.read, wholeIn);
        ASSERT_TRUE(whole.has_value()) << "the fixture itself does not read";
        // One folder, emptied for each fixture: no more than one set of inputs (50 MB of zeros
        // among them) lies on the disk at a time.
        const std::string dir = KelTest::TempDir("record_battery");
        int refused = 0;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir, "record.txt", text)) {
            if (input.what == "a FIFO without a writer") continue;
            SCOPED_TRACE(input.what);
            log.TakeWarningsContaining("");  // what earlier inputs logged is theirs
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                std::ifstream in(input.path, std::ios::binary);
                try {
                    const std::optional<std::string> read = ReadDocumented(section.read, in);
                    const bool warned = section.cutWarning != nullptr && log.TakeWarningsContaining(section.cutWarning) > 0;
                    if (!read || warned) {
                        ++refused;
                        return;
                    }
                    // What reads is the whole record: a cut only took what follows the section.
                    EXPECT_EQ(*read, *whole) << "a record read from part of its section";
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped: " << typeid(e).name() << ": " << e.what();
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
        EXPECT_GT(refused, 0);
    }
}

/// Number of lines of `text` that hold a token.
int LinesWithTokens(const std::string& text)
{
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) ++count;
    return count;
}

// The crack data files by name, every kind: the pipe and the directory are refused by the
// opener; a column table has no closing line, so a cut table gives the rows it still holds
// (a row cut short is read as far as it goes); the block of a step must be whole.
TEST(RecordBattery, CrackDataFilesByNameEndInAStepOrFalse)
{
    KelTest::LogCapture log;
    for (const char* fixture : {"records/crack_data_growth.cgp", "records/crack_data_sif.sif", "records/crack_data_step.osif"}) {
        SCOPED_TRACE(fixture);
        const std::string path = KelTest::TestData(fixture);
        const std::string text = KelTest::ReadFile(path);
        const std::string name = std::string("data") + std::strrchr(fixture, '.');
        CrackGrowth whole;
        ASSERT_TRUE(CrackDataFiles::ReadFrontDataFile(path.c_str(), whole));
        ASSERT_EQ(whole.steps.Count(), 1);
        const bool table = name != "data.osif";
        const std::string dir = KelTest::TempDir("crack_data_battery");
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir, name, text)) {
            SCOPED_TRACE(input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                CrackGrowth growth;
                try {
                    const bool read = CrackDataFiles::ReadFrontDataFile(input.path.c_str(), growth);
                    if (!input.regularFile) {
                        EXPECT_FALSE(read);
                    }
                    if (!read) {
                        EXPECT_EQ(growth.steps.Count(), 0);
                        return;
                    }
                    ASSERT_EQ(growth.steps.Count(), 1);
                    const std::string held = KelTest::ReadFile(input.path);
                    if (!table) {
                        // The step is named after its file: compare it under the whole one's name.
                        growth.steps[0].Name = whole.steps[0].Name;
                        std::ostringstream read, expected;
                        growth.WriteBody(read);
                        whole.WriteBody(expected);
                        EXPECT_EQ(read.str(), expected.str()) << "a step read from part of its block";
                        return;
                    }
                    ASSERT_EQ(growth.steps[0].fronts.Count(), 1);
                    // A cut table: one row per line after the header line, never more than the
                    // whole table's. (Any other text reads as a table of rows as far as they go.)
                    const bool cut = text.compare(0, held.size(), held) == 0;
                    if (cut) {
                        EXPECT_EQ(growth.steps[0].fronts[0].points.Count(), std::max(LinesWithTokens(held) - 1, 0));
                        EXPECT_LE(growth.steps[0].fronts[0].points.Count(), whole.steps[0].fronts[0].points.Count());
                    }
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped: " << typeid(e).name() << ": " << e.what();
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
    }
}

}  // namespace
