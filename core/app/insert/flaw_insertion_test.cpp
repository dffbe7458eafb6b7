/*
 * Checks how the insertion guards turn what an entry throws into core error codes, messages and
 * log warnings, and how the status adapter maps stages to counts. The error tests hand a guard a
 * lambda that throws one failure, and CodeOf folds the outcomes (normal return, cancel, core
 * error) into one number to compare. Message texts come from a table that constructing a KELCore
 * fills, so a test that reads messages builds one first; tests of codes and log text alone do not.
 * The progress tests drive the adapter with a recording handler, then through a real crack region
 * whose handler cancels.
 */
#include "core/app/insert/flaw_insertion.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using Region = Msh3D::CrackRegion3D;

// The code a guard gives what `raise` throws; 0 when it raised no core error, -1 when it
// answered false (a cancel).
int CodeOf(bool (*guard)(const std::function<void()>&), const std::function<void()>& raise)
{
    try {
        return guard(raise) ? 0 : -1;
    } catch (const KCore::ExceptionBase& e) {
        // The guards throw with an empty detail; a mesher's own text travels in the separate
        // reason field, so this holds for failures that carry a text too.
        EXPECT_TRUE(e.message.IsEmpty());
        return e.code;
    }
}

TEST(FlawInsertionErrors, BuiltInEntriesGiveEachClassItsCode)
{
    // The code doubles as the outcome: positive for a core error, -1 for a cancel, 0 for a normal
    // return. The last two have no message to compare.
    struct Case {
        std::function<void()> raise;
        int code;
        const char* message;
    };
    // The thrown int is no std::exception and matches no named class, so only the guard's catch
    // (...) can turn it into 165. WatertightMeshError reaches the same code through a clause of
    // its own.
    const Case cases[] = {
        {[] { throw Region::Max3DElementsError(); }, 170, "Maximum number of allowed elements exceeded"},
        {[] { throw Region::Max3DRestartError(); }, 171, "Maximum number of volume meshing restarts exceeded"},
        {[] { throw Region::PyramidError(); }, 172,
         "Error adding pyramid element; try reducing Volume Octree Refinement Factor"},
        {[] { throw Region::InsertInRetained(); }, 166, "Cannot insert a flaw into a retained mesh"},
        {[] { throw Region::InvalidFlawError(); }, 167, "Invalid flaw description"},
        {[] { throw Region::SurfMeshError(); }, 168, "An error occurred during surface meshing"},
        {[] { throw Region::VolumeMeshError(); }, 169, "An error occurred during volume meshing"},
        {[] { throw Region::TemplateSurfaceError(); }, 185,
         "An error occurred conforming the template to a surface; try a smaller template radius"},
        {[] { throw Region::FlawNotInsideError(); }, 186,
         "The flaw does not appear to be inside or intersect the input mesh"},
        {[] { throw Region::WatertightMeshError(3); }, 165, "An error occurred while inserting or growing a flaw"},
        {[] { throw Region::WatertightLeakError(); }, 165, "An error occurred while inserting or growing a flaw"},
        {[] { throw Region::DuplicateNodeError(); }, 165, "An error occurred while inserting or growing a flaw"},
        {[] { throw 7; }, 165, "An error occurred while inserting or growing a flaw"},
        {[] { throw KCore::KELCore::CancelException(); }, -1, ""},
        {[] {}, 0, ""},
    };
    const KCore::KELCore core;  // fills the message table
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        const int code = CodeOf(&KCore::GuardBuiltInInsertion, c.raise);
        EXPECT_EQ(code, c.code);
        if (code > 0) {
            // Looked up by code alone, so a reason the guard attached does not show:
            // WatertightMeshError(3) gives just the table's sentence for 165 here.
            EXPECT_STREQ(KCore::ExceptionMessage(code, KTools::String()).CStr(), c.message);
        }
    }
}

// A mesher failure that says where it stopped and what would let it go reaches the user after
// its stage's message; one made without a text of its own adds nothing to the message.
TEST(FlawInsertionErrors, AMesherFailuresPlaceAndWayOnFollowItsStagesMessage)
{
    struct Case {
        std::function<void()> raise;
        std::string message;
    };
    // The guard compares what() with that of a default-constructed error of the same class and
    // sets no reason when they are equal, hence the bare cases without a colon. For
    // WatertightMeshError(3) it reads the number after the first '(' of the mesher's text, which
    // must come out as face 3.
    const Case cases[] = {
        {[] { throw Region::SurfMeshError(KTools::String("mesh face 4 (9 boundary nodes): stuck, near (1, 2, 3)")); },
         "An error occurred during surface meshing: mesh face 4 (9 boundary nodes): stuck, near (1, 2, 3)"},
        {[] { throw Region::Max3DRestartError(KTools::String("none of 4 attempts; ways on: finer")); },
         "Maximum number of volume meshing restarts exceeded: none of 4 attempts; ways on: finer"},
        {[] { throw Region::Max3DElementsError(KTools::String("made 11 elements, more than 10")); },
         "Maximum number of allowed elements exceeded: made 11 elements, more than 10"},
        {[] { throw Region::VolumeMeshError(KTools::String("volume meshing: x; ways on: y")); },
         "An error occurred during volume meshing: volume meshing: x; ways on: y"},
        {[] { throw Region::SurfMeshError(); }, "An error occurred during surface meshing"},
        {[] { throw Region::VolumeMeshError(); }, "An error occurred during volume meshing"},
        {[] { throw Region::Max3DRestartError(); }, "Maximum number of volume meshing restarts exceeded"},
        {[] { throw Region::Max3DElementsError(); }, "Maximum number of allowed elements exceeded"},
        {[] { throw Region::WatertightMeshError(3); },
         (std::string("An error occurred while inserting or growing a flaw: the surface meshes round the flaw do not "
                      "close (at face 3 of the region meshed anew)") +
          Region::kCoarseWaysOn)},
    };
    const KCore::KELCore core;  // fills the message table
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            // The answer is ignored because every case must throw; a guard that returns, with true
            // or false, runs into the failure below.
            KCore::GuardBuiltInInsertion(c.raise);
            ADD_FAILURE() << "no error";
        } catch (const KCore::ExceptionBase& e) {
            // Takes the whole error and not just its code, since the text after the table's
            // sentence is held in e.reason.
            EXPECT_EQ(std::string(ExceptionMessageOf(e).CStr()), c.message);
        }
    }
}

// The outside guard has no clause for most mesher classes: InvalidFlawError and
// Max3DElementsError, 167 and 170 from the built-in guard, must both become 165 here.
TEST(FlawInsertionErrors, OutsideMesherEntriesAndTheMerge)
{
    const KCore::KELCore core;  // fills the message table
    auto outside = [](const std::function<void()>& raise) { return CodeOf(&KCore::GuardOutsideInsertion, raise); };
    EXPECT_EQ(outside([] { throw Region::PyramidError(); }), 172);
    EXPECT_EQ(outside([] { throw Region::InvalidFlawError(); }), 165);
    EXPECT_EQ(outside([] { throw Region::Max3DElementsError(); }), 165);
    EXPECT_EQ(outside([] { throw KCore::KELCore::CancelException(); }), -1);
    EXPECT_EQ(outside([] {}), 0);
    try {
        // This guard returns nothing, so it does not fit CodeOf and its error is caught by hand.
        // The "x" goes to the log and must not show in the message.
        KCore::GuardVolumeMeshMerge([] { throw std::logic_error("x"); });
        ADD_FAILURE() << "no error";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 174);
        EXPECT_STREQ(KCore::ExceptionMessage(e).CStr(), "An error occurred while inserting the Volume Mesh");
    }
    EXPECT_NO_THROW(KCore::GuardVolumeMeshMerge([] {}));
}

TEST(FlawInsertionErrors, MessagesWithDetailAndUnknownCodes)
{
    const KCore::KELCore core;  // fills the message table
    // The %s within the file name must come out unchanged: the detail is inserted as text and not
    // read as a format.
    EXPECT_STREQ(KCore::ExceptionMessage(101, "a%sb.fdb").CStr(), "Cannot open file (a%sb.fdb)");
    EXPECT_STREQ(KCore::ExceptionMessage(141, "x.odb").CStr(), "Unsupported model type (x.odb)");
    EXPECT_STREQ(KCore::ExceptionMessage(142, "r.xyz").CStr(), "Unsupported results type (r.xyz)");
    // The analysis codes' failures: the detail (the program) has no place in the text.
    EXPECT_STREQ(KCore::ExceptionMessage(201, "/opt/ansys").CStr(), "Error running ANSYS");
    EXPECT_STREQ(KCore::ExceptionMessage(202, "/opt/abaqus").CStr(), "Error running ABAQUS");
    EXPECT_STREQ(KCore::ExceptionMessage(203, "/opt/nastran").CStr(), "Error running NASTRAN");
    // A code without a text in the table falls back to a sentence that names both the code and the
    // detail.
    EXPECT_STREQ(KCore::ExceptionMessage(9999, "x").CStr(), "Unknown exception code (9999) with detail (x)");
}

// Keeps the calls in order, so a dropped, repeated or swapped report shows in one comparison.
struct Recorder : KCore::KELCoreStatusHandler {
    std::vector<std::pair<int, int>> calls;
    void Stage(int stage, int count) override { calls.emplace_back(stage, count); }
};

TEST(FlawInsertionProgress, StagesAndCounts)
{
    Recorder r;
    // Nine stages go in and eight calls come out, as 8 is above the adapter's limit of 7. With
    // count 4, stages 1, 2 and 6 pass on 4, stage 5 gives 4 + 1 = 5 and the others give 0.
    for (int stage = 0; stage <= 8; ++stage) KCore::InsertStatusAdapter(stage, 4, &r);
    KCore::InsertStatusAdapter(1, 4, nullptr);  // no handler: ignored
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 4}, {2, 4}, {3, 0}, {4, 0},
                                                       {5, 5}, {6, 4}, {7, 0}};
    EXPECT_EQ(r.calls, expected);
}

// The crack region passes a cancel from its callback through; the guard turns it into false.
TEST(FlawInsertionProgress, CancelThroughTheCrackRegion)
{
    // Cancels at the first report, whatever its stage.
    struct Cancelling : KCore::KELCoreStatusHandler {
        void Stage(int, int) override { throw KCore::KELCore::CancelException(); }
    } handler;
    Region region;
    region.SetStatusCallback(&KCore::InsertStatusAdapter, 1000, &handler);
    // Relies on InsertNotch reporting a stage before the default flaw can fail in another way:
    // such a failure would leave the guard as an ExceptionBase, and a run without a report would
    // answer true.
    EXPECT_FALSE(KCore::GuardBuiltInInsertion([&] { region.InsertNotch(Msh3D::Flaw()); }));
}

}  // namespace

namespace {

// A failure no named class covers becomes the generic code, with what was caught in the log;
// running out of memory passes every guard unchanged.
TEST(FlawInsertionErrors, GenericCodesLogTheCauseAndOutOfMemoryPasses)
{
    using Guard = bool (*)(const std::function<void()>&);
    // Gives the void guard the signature CodeOf takes; the lambda captures nothing, which lets it
    // convert to a plain function pointer.
    const Guard volumeMerge = [](const std::function<void()>& entry) {
        KCore::GuardVolumeMeshMerge(entry);
        return true;
    };
    struct Case {
        Guard guard;
        int code;
    };
    const Case kCases[] = {
        {&KCore::GuardBuiltInInsertion, 165},
        {&KCore::GuardOutsideInsertion, 165},
        {volumeMerge, 174},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        {
            KelTest::LogCapture log;
            EXPECT_EQ(CodeOf(c.guard, [] { throw std::runtime_error("node 12 has no position"); }), c.code);
            // Exactly one warning: the guard logs the cause once, just before the generic code
            // replaces it.
            EXPECT_EQ(log.Warnings("node 12 has no position"), 1);
        }
        // The guards rethrow bad_alloc in a clause ahead of catch (...); without that clause it
        // would come out as the generic code.
        EXPECT_THROW(c.guard([] { throw std::bad_alloc(); }), std::bad_alloc);
    }
}

// The solid model's topology failures carry no text: the log says what broke in words and the
// ways on (seen: num_circ=2 on a surface crack left only "unknown exception").
TEST(FlawInsertionErrors, TopologyFailuresAreSaidInWordsWithTheWaysOn)
{
    using Solid = Msh3D::SolidModel;
    // UnexpectedText rethrows the failure being handled to find its class, so these words come
    // from its handlers and not from what().
    const std::vector<std::pair<std::function<void()>, const char*>> kCases = {
        {[] { throw Solid::TopoOrientError(); }, "the faces round an edge do not close into one cycle"},
        {[] { throw Solid::TopoFaceError(); }, "a face repeats the outline of another face"},
        {[] { throw Solid::TopoFaceRegionError(); }, "the faces do not bound the regions they name"},
        {[] { throw Solid::TopoUpdateError(); }, "a face was split at a corner it does not have"},
    };
    for (const auto& [raise, words] : kCases) {
        SCOPED_TRACE(words);
        KelTest::LogCapture log;
        EXPECT_EQ(CodeOf(&KCore::GuardBuiltInInsertion, raise), 165);
        EXPECT_EQ(log.WarningsContaining(words), 1);
        // The advice is one ending shared by the four texts, so a single word of it is enough to
        // show that it was added.
        EXPECT_EQ(log.WarningsContaining("num_circ"), 1);
        // Would catch a topology class that slipped past its own handler into the catch-all, where
        // CaughtText supplies the words.
        EXPECT_EQ(log.WarningsContaining("unknown exception"), 0);
    }
}

}  // namespace
