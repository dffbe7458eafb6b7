// Every reader's failure is a std::exception, so a caller that reads outside files can catch
// them all in one clause; the file-level ones of the translators are utility-library errors
// too, with code 140 ("Error reading file") and the file as detail. One bad input per reader;
// each row also checks the exception is the reader's own documented type.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "fracture/rates/xml_pull.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "records/fronts/std_template_data.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing. Each
// instantiation has the same signature, so the table can hold the expected type of a row as a
// plain function pointer; an exception derived from E counts as E.
template <class E>
bool Is(const std::exception& e)
{
    return dynamic_cast<const E*>(&e) != nullptr;
}

// Parses a schedule from text in memory. Nothing is caught here, so the reader's exception reaches
// the clause of the test that called it.
void ReadSchedule(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    FatigueLoadSchedule schedule;
    schedule.Read(it);
}

TEST(ReaderFailures, OneClauseCatchesEveryReadersFailure)
{
    const std::string dir = KelTest::TempDir("reader_failures");
    const std::string missing = dir + "/missing.inp";
    // This deck opens without trouble; the failure comes one level down, from the file its only
    // line includes.
    KelTest::WriteFile(dir + "/include.bdf", "INCLUDE 'nowhere.bdf'\n");
    struct Case {
        const char* what;
        std::function<void()> read;
        bool (*documented)(const std::exception&);
        int code;  // the ExceptBase code, or 0 when the failure is no ExceptBase
    };
    // The lambdas capture the folder names by reference, which holds because they are run before
    // the test returns. Rows with code 140 are the translators' file-level failures, those with 0
    // come from readers whose exceptions are no ExceptBase.
    const Case kCases[] = {
        {"ABAQUS deck that cannot be opened",
         [&] {
             FemModel model;
             ReadAbaqusModel(model, missing.c_str(), kAbaqusReadOrdinary, 0, false);
         },
         Is<AbaqusFileStack::FileOpenError>, 140},
        {"ANSYS deck with a block cut short",
         [] {
             // The deck itself exists, so this row gets past the opening and fails on the content,
             // which is why it expects FormatError and not an open error.
             FemModel model;
             ReadAnsysModel(model, KelTest::TestData("ansys/broken/nblock_cut.inp").c_str(), kAnsysReadOrdinary, 0,
                            false);
         },
         Is<AnsysFileStack::FormatError>, 140},
        {"NASTRAN deck including a missing file",
         [&] {
             FemModel model;
             std::istringstream unused;
             ReadNastranModel(unused, model, (dir + "/include.bdf").c_str(), 0, 0);
         },
         Is<NastranFileStack::FileOpenError>, 140},
        {"fatigue schedule with a wrong version line",
         [] { ReadSchedule("FATIGUE_LOAD_SCHEDULE\n(\nNOT_A_VERSION: 2\n"); },
         Is<FatigueLoadSchedule::FormatError>, 0},
        {"fatigue schedule whose spectrum lacks its keyword",
         [] {
             // The text is valid down to the line where the spectrum's keyword belongs, so the
             // exception is the one of the nested LoadSpectrum, not of the schedule around it.
             ReadSchedule("FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\n"
                          "SPECTRUM (\nNUM_SPECTRA: 1\nNO_LOAD_STEPS:\nNOT_A_SPECTRUM\n(\n");
         },
         Is<LoadSpectrum::FormatError>, 0},
        {"spectrum asked for a cycle none of its ranges holds",
         [] {
             // Cycle 2 lies within numCycles = 3, but the only range counts a single cycle. The
             // search runs out of ranges and has to throw rather than return without having set
             // smax and smin.
             LoadSpectrum spectrum;
             spectrum.hasRepeats = true;
             LoadSpectrum::SpectrumItem range;
             range.count = 1;
             spectrum.ranges.Append(range);
             spectrum.numCycles = 3;
             double smax = 0, smin = 0;
             int a, b, c, d;
             spectrum.GetCycle(2, smax, smin, a, b, c, d);
         },
         Is<LoadSpectrum::CycleError>, 0},
        {"template record with a short corner set",
         [] {
             // The corner set stops at 19 ids. Here the failure is expected from writing a record,
             // not from reading one.
             StdTemplateData data;
             KTools::List<int> ids;
             for (int i = 1; i <= 19; ++i) ids.Append(i);
             data.cornerSets.Append({ids, KTools::List<int>()});
             data.sideSets.Append({ids});
             data.closed.Append(false);
             std::ostringstream out;
             data.Write(out);
         },
         Is<StdTemplateData::SizeError>, 0},
        {"flaw section under another keyword",
         [] {
             std::istringstream in("NOT_A_FLAWSURF\n(\n");
             // The unique_ptr takes the returned geometry, so that it is freed should the reader
             // accept the section after all.
             std::unique_ptr<FlawGeometry>(FlawGeometry::ReadFlawSurf(in));
         },
         Is<FlawGeometry::FormatException>, 0},
        {"mission load file without its header",
         [] {
             std::istringstream in("NOT_A_MISSION\n");
             LoadSchedule schedule;
             ReadMissionLoadPairs(schedule, in);
         },
         Is<LoadSchedule::FormatException>, 0},
        {"NASGRO material file that cannot be opened", [&] { XmlPull xml(missing.c_str()); },
         Is<XmlPull::FileOpenError>, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row, which ends with the row.
        KelTest::LogCapture log;
        try {
            c.read();
            // Reached only when the read returned. ADD_FAILURE records and goes on, so the
            // remaining rows still run.
            ADD_FAILURE() << "read without failing";
        } catch (const std::exception& e) {
            EXPECT_TRUE(c.documented(e)) << typeid(e).name();
            const auto* base = dynamic_cast<const KTools::ExceptBase*>(&e);
            // A failure that is no ExceptBase counts as code 0, so the one comparison also checks
            // that rows with 0 really are outside that base: an ExceptBase with code 140 would
            // fail there.
            EXPECT_EQ(base != nullptr ? base->Code() : 0, c.code);
        }
    }
}

// The one failure that stays outside the common base: the open failure of an ANSYS deck has no
// base class, and callers catch it by its own type.
TEST(ReaderFailures, AnsysOpenFailureKeepsItsOwnType)
{
    KelTest::LogCapture log;
    FemModel model;
    // The file is never written, so the deck fails at its opening.
    const std::string missing = KelTest::TempDir("reader_failures_ansys") + "/missing.cdb";
    // EXPECT_THROW matches by the named type and needs no common base. As a row of the table
    // above, this exception would slip past the std::exception clause.
    EXPECT_THROW(ReadAnsysModel(model, missing.c_str(), kAnsysReadOrdinary, 0, false), AnsysFileStack::FileOpenError);
}

}  // namespace
