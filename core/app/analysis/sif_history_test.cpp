// The SIF history path over the quarter-circle history (closed-form fronts and factors), the
// submodel cut of a small brick row through a stand-in wrapper that writes element ids, and the
// crack-front templates collected from a model's node sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/analysis/submodel_crop_source.hpp"
#include "coupling/crop_model.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "records/base/file_read_error.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/records/sif_path_testing.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// Copies in list order, so comparisons made with it check the order of the ids as well as their
// values.
std::vector<int> Ids(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Runs `f` and turns a thrown core exception into its code, or gives 0 when nothing was thrown.
// Exceptions not derived from KCore::ExceptionBase pass through to the caller. `detail` is written
// only when a core exception is caught, so a string used for several calls keeps the earlier
// message if a later call succeeds.
int CodeOf(const std::function<void()>& f, String* detail = nullptr)
{
    try {
        f();
    } catch (const KCore::ExceptionBase& e) {
        if (detail != nullptr) *detail = e.Message();
        return e.Code();
    }
    return 0;
}

// The core takes ownership of the stream; the pointer returned is only borrowed and must not be
// deleted or used once the core has let the stream go. With the recorder's directory set to `dir`,
// files in that folder appear in the recorded text by name alone.
std::ostringstream* Record(KELCore& core, const std::string& dir)
{
    auto* out = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.SetDirectory(dir.c_str());
    core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
    return out;
}

// ----- SifHistory -----

struct HistoryFixture {
    std::string dir = KelTest::TempDir("sif_history");
    KELCore core;
    SifPathTesting::QuarterCircles q;
    HistoryFixture()
    {
        // Set before the history is built from `q`. The expectations read the same `q` later, so
        // changing it after this constructor would make them disagree with the stored history.
        q.steps = 4;
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>(SifPathTesting::QuarterCircleHistory(q));
    }
    ~HistoryFixture() { fs::remove_all(dir); }
    String Path(const char* name) const { return (dir + "/" + name).c_str(); }
};

// CONST_N at mid-front: one entry per step at phi = pi/4 on the circle of that step, KI of the
// first results step exact there (linear in phi between the two points around it).
void ExpectMidFrontPath(const SifPath& path, const SifPathTesting::QuarterCircles& q, double relTol = 1e-12)
{
    // A failed ASSERT here leaves only this helper; the calling test goes on with its own checks.
    ASSERT_EQ(path.entries.Count(), q.steps);
    for (int k = 0; k < q.steps; ++k) {
        SCOPED_TRACE(k);
        const double a = q.Radius(k);
        // The mid-front point lies at 45 degrees, where x and y are both a * cos(pi/4), which is a
        // * sqrt(0.5).
        const double s = a * std::sqrt(0.5);
        EXPECT_NEAR(path.entries[k].coord.x, s, relTol * s);
        EXPECT_NEAR(path.entries[k].coord.y, s, relTol * s);
        ASSERT_GE(path.entries[k].ks.Count(), 1);
        // The factor rises by a tenth of the angle: at phi = pi/4 that is pi/40, so KI is about
        // 1.0785 * c * sqrt(a). Since it is linear in phi, interpolating between two front points
        // brings no error of its own and the tight tolerance can hold.
        const double kI = q.c * std::sqrt(a) * (1.0 + std::numbers::pi / 40.0);
        EXPECT_NEAR(path.entries[k].ks[0].x, kI, relTol * kI);
    }
}

// Without SIF files, SifHistory replaces the start in its copy of the parameters by what the
// history's mask says. The stored parameters show the choice of type, and the path's total length
// shows that the matching start value was used too.
TEST(SifHistory, TheStartComesFromTheHistoryWhateverTheParametersSay)
{
    struct Case {
        const char* name;
        int historyMask;
        int expectedType;
    };
    // The second case sets both bits of the mask: SifHistory asks for the point first, so the
    // point wins over the length. With neither bit set the start becomes NONE, even though the
    // parameters passed in name a point.
    const Case cases[] = {
        {"start length", CrackGrowth::kStartLen, SifHistParams::LENGTH},
        {"start point", CrackGrowth::kStartPoint | CrackGrowth::kStartLen, SifHistParams::POINT},
        {"no start", 0, SifHistParams::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFixture f;
        KelTest::GrowthOf(f.core).crackGrowth->mask = c.historyMask;
        KelTest::GrowthOf(f.core).crackGrowth->StartLen = 1.25;
        // The origin is the centre of the circles, so the distance from here to the first front's
        // middle is the first radius. That is the offset expected below for the point case.
        KelTest::GrowthOf(f.core).crackGrowth->StartPoint = KTools::Vec3D(0, 0, 0);
        SifHistParams params;
        // A decoy start. Were it kept, the length and no-start cases would show the wrong type,
        // and the point case, whose type is the same, would show the wrong total length.
        params.start_type = SifHistParams::POINT;
        params.start_point = KTools::Vec3D(9, 9, 9);
        f.core.SifHistory({}, params, "", {}, nullptr);
        ASSERT_TRUE(f.core.StoredSifHistParams());
        EXPECT_EQ(f.core.StoredSifHistParams()->start_type, c.expectedType);
        ASSERT_TRUE(f.core.StoredSifPath());
        ExpectMidFrontPath(*f.core.StoredSifPath(), f.q);
        // The path runs out along the 45-degree ray: its length is the start offset plus the
        // growth of the radius.
        const double growth = f.q.Radius(f.q.steps - 1) - f.q.Radius(0);
        // A start length counts in full as the offset, a start point counts by its distance to the
        // first front, and no start adds nothing.
        const double offset = c.expectedType == SifHistParams::LENGTH ? 1.25
                              : c.expectedType == SifHistParams::POINT ? f.q.Radius(0)
                                                                       : 0.0;
        EXPECT_NEAR(f.core.StoredSifPath()->TotalLength(), offset + growth, 1e-12);
    }
}

TEST(SifHistory, AHistoryOfOneStepLeavesNoPath)
{
    HistoryFixture f;
    f.core.SifHistory({}, SifHistParams(), "", {}, nullptr);
    // A path must be stored first: only then does its absence after the second call show that an
    // empty result replaces the old path instead of leaving it in place.
    ASSERT_TRUE(f.core.StoredSifPath());
    while (KelTest::GrowthOf(f.core).crackGrowth->steps.Count() > 1) KelTest::GrowthOf(f.core).crackGrowth->steps.Remove(KelTest::GrowthOf(f.core).crackGrowth->steps.Count() - 1);
    f.core.SifHistory({}, SifHistParams(), "", {}, nullptr);
    EXPECT_FALSE(f.core.StoredSifPath());
    // The parameters are stored even when the calculation gives no path, because SifHistory moves
    // both members in after Compute returns.
    EXPECT_TRUE(f.core.StoredSifHistParams());
}

TEST(SifHistory, AGrowthDataFileReplacesTheHistoryOnlyWhenItReadsWhole)
{
    HistoryFixture f;
    // The file holds the history; the core's own has a single step until the file is read.
    {
        // The inner block closes the stream, so the whole history is on disk before SifHistory
        // opens the file.
        std::ofstream out(f.Path("growth.txt").CStr(), std::ios::binary);
        f.core.CrackHistory()->WriteBody(out);
    }
    while (KelTest::GrowthOf(f.core).crackGrowth->steps.Count() > 1) KelTest::GrowthOf(f.core).crackGrowth->steps.Remove(KelTest::GrowthOf(f.core).crackGrowth->steps.Count() - 1);
    f.core.SifHistory({}, SifHistParams(), f.Path("growth.txt"), {}, nullptr);
    // The core's history was cut to one step just before, so a count of four can only come from
    // the file.
    ASSERT_EQ(f.core.CrackHistory()->steps.Count(), f.q.steps);
    ASSERT_TRUE(f.core.StoredSifPath());
    ExpectMidFrontPath(*f.core.StoredSifPath(), f.q, 1e-7);  // the file keeps eight digits

    // Cut off inside a point's table.
    KelTest::WriteFile(f.dir + "/bad.txt", "StepData: 1\nFrtData: 1\nFrtPts: 1\nEPJs: 2\n 1 2\n");
    // SifHistory reads into a separate CrackGrowth and moves it into the core only after a whole
    // read. The unchanged address and step count below show that a failed read never touched the
    // core's history.
    const CrackGrowth* before = f.core.CrackHistory();
    String detail;
    EXPECT_EQ(CodeOf([&] { f.core.SifHistory({}, SifHistParams(), f.Path("bad.txt"), {}, nullptr); }, &detail),
              KCore::FileReadError::kCode);
    EXPECT_EQ(std::string(detail.CStr()), f.dir + "/bad.txt");
    EXPECT_EQ(f.core.CrackHistory(), before);
    EXPECT_EQ(f.core.CrackHistory()->steps.Count(), f.q.steps);
    // A file that cannot be opened is BadFilename, while one that opens but does not parse is
    // FileReadError. Both carry the file's name as the message.
    EXPECT_EQ(CodeOf([&] { f.core.SifHistory({}, SifHistParams(), f.Path("absent.txt"), {}, nullptr); }, &detail),
              KCore::BadFilename::kCode);
    EXPECT_EQ(std::string(detail.CStr()), f.dir + "/absent.txt");
}

// With SIF files given, the growth data file and the history's start are left aside: the fronts
// are appended to the history the core holds, and the start type and length are used as passed.
// One step kept plus two files makes three steps.
TEST(SifHistory, SifFilesAreAppendedAsStepsAndTheParametersUsedAsGiven)
{
    HistoryFixture f;
    while (KelTest::GrowthOf(f.core).crackGrowth->steps.Count() > 1) KelTest::GrowthOf(f.core).crackGrowth->steps.Remove(KelTest::GrowthOf(f.core).crackGrowth->steps.Count() - 1);
    // Two further fronts on the 45-degree ray's circles a = 3 and 4, three points each.
    for (const int a : {3, 4}) {
        std::ostringstream text;
        text << "npos Crd-x Crd-y Crd-z KI\n";
        for (int i = 0; i < 3; ++i) {
            // The angles are 0, pi/4 and pi/2, so the middle point sits on the 45-degree ray and
            // the path should pass through it. For a = 4 that gives x = 4 * sqrt(0.5), about
            // 2.828.
            const double phi = std::numbers::pi / 4.0 * i;
            // Seventeen significant digits carry a double through text unchanged, which the 1e-9
            // tolerance below relies on.
            text.precision(17);
            // KI is the same along the whole front, ten times the radius, so the front with a = 4
            // must give 40 wherever the path crosses it.
            text << 0.5 * i << ' ' << a * std::cos(phi) << ' ' << a * std::sin(phi) << " 0 " << 10.0 * a << '\n';
        }
        KelTest::WriteFile(f.dir + "/f" + std::to_string(a) + ".sif", text.str());
    }
    SifHistParams params;
    params.start_type = SifHistParams::LENGTH;
    params.start_length = 0.5;
    f.core.SifHistory({}, params, "", {f.Path("f3.sif"), f.Path("f4.sif")}, nullptr);
    ASSERT_EQ(f.core.CrackHistory()->steps.Count(), 3);
    EXPECT_EQ(f.core.StoredSifHistParams()->start_type, SifHistParams::LENGTH);
    EXPECT_EQ(f.core.StoredSifHistParams()->start_length, 0.5);
    ASSERT_TRUE(f.core.StoredSifPath());
    ASSERT_EQ(f.core.StoredSifPath()->entries.Count(), 3);
    EXPECT_NEAR(f.core.StoredSifPath()->entries[2].coord.x, 4.0 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(f.core.StoredSifPath()->entries[2].ks[0].x, 40.0, 1e-9);

    String detail;
    // An absent SIF file is FileReadError, unlike an absent growth data file: the front reader
    // reports failure by returning false, and SifHistory makes that one error of it.
    EXPECT_EQ(CodeOf([&] { f.core.SifHistory({}, params, "", {f.Path("absent.sif")}, nullptr); }, &detail),
              KCore::FileReadError::kCode);
    EXPECT_EQ(std::string(detail.CStr()), f.dir + "/absent.sif");
}

// The command is recorded before the interactive flag is looked at, so the call that throws and
// the call that returns early both appear in the text.
TEST(SifHistory, InteractiveNeedsItsCallerAndIsRecordedFirst)
{
    HistoryFixture f;
    std::ostringstream* out = Record(f.core, f.dir);
    EXPECT_EQ(CodeOf([&] { f.core.SifHistory({KELCore::kSifHistInteractive}, SifHistParams(), "", {}, nullptr); }),
              200);
    EXPECT_FALSE(f.core.StoredSifPath());
    // SifHistory only compares this pointer with null, so the address of any object will do.
    int context = 0;
    // No g.txt exists in the folder. The call still succeeds because the interactive return comes
    // before the growth file is opened.
    f.core.SifHistory({KELCore::kSifHistPlane, KELCore::kSifHistInteractive}, SifHistParams(), f.Path("g.txt"),
                      {}, &context);
    EXPECT_FALSE(f.core.StoredSifPath());
    EXPECT_EQ(out->str(), "\nSifHistory(\n    flags=[INTERACTIVE])\n"
                          "\nSifHistory(\n    flags=[PLANE,INTERACTIVE],\n    growth_data_file='g.txt')\n");
}

// ----- Submodeler -----

// Four unit bricks in a row along x, groups "LEFT" (the two over x = 0..2) and "RIGHT" (the
// two over x = 2..4).
std::unique_ptr<FemModel> BrickRow()
{
    auto model = std::make_unique<FemModel>();
    KelTest::BlockMesher(*model).AddBlock(KTools::Vec3D(0, 0, 0), KTools::Vec3D(4, 1, 1), 4, 1, 1, FemModel::kBrick8);
    List<int> left;
    List<int> right;
    for (auto it = model->elems.Begin(); it.Valid(); it.Next()) {
        double x = 0.0;
        // Averages x over the brick's eight nodes. The brick over 1..2 gives (4 * 1 + 4 * 2) / 8 =
        // 1.5 and goes left; the one over 2..3 gives 2.5 and goes right.
        for (const int id : it.Value().nodes) x += model->FindNode(id)->position.x / 8.0;
        (x < 2.0 ? left : right).Append(it.Key());
    }
    model->GetOrAddElemSet("LEFT")->AddIds(left, true);
    model->GetOrAddElemSet("RIGHT")->AddIds(right, true);
    return model;
}

// Writes the element ids of a model, ascending, with the write kind; reads such a file back as
// a row of the bricks listed.
struct SubmodelCalls {
    std::vector<std::string> writes;  // "<file>: kind <k> elems <ids>"
    int sourceReads = 0;
};
// The wrappers are created inside the core through the factory, so a test has no handle on them
// and they report here instead. SubFixture clears it; a test that cuts twice with one fixture has
// to clear it between the cuts if it wants the second cut's writes alone.
SubmodelCalls g_sub;

class IdWrapper : public KelTest::NullCodeWrapper {
public:
    explicit IdWrapper(int type) : NullCodeWrapper(type) {}
    void WriteModel(const String& file, std::ostream& out, FemModel* model, int, KELCore*, int kind) override
    {
        std::vector<int> ids;
        for (auto it = model->elems.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
        std::sort(ids.begin(), ids.end());
        std::ostringstream line;
        line << file.CStr() << ": kind " << kind << " elems";
        for (const int id : ids) line << ' ' << id;
        // The name noted is the one handed to the wrapper, not the path of the opened file, which
        // lets the tests check how the core shortens names.
        g_sub.writes.push_back(line.str());
        for (const int id : ids) out << id << '\n';
    }
    FemModelPtr ReadModelWithExtras(const String&, std::istream& in, const List<KTools::FileName>*, int mode,
                                    int) override
    {
        auto row = BrickRow();
        // The source read ignores the stream's text and returns the full row, so a source file
        // only has to exist. Any other mode takes the element ids from the stream, as WriteModel
        // put them there.
        if (mode == 1) {
            ++g_sub.sourceReads;
            return row;
        }
        std::vector<int> keep;
        for (int id; in >> id;) keep.push_back(id);
        List<int> drop;
        // The ids to drop are gathered first and removed afterwards, so the element map is not
        // changed while it is being iterated.
        for (auto it = row->elems.Begin(); it.Valid(); it.Next())
            if (std::find(keep.begin(), keep.end(), it.Key()) == keep.end()) drop.Append(it.Key());
        for (const int id : drop) row->RemoveElem(id);
        return row;
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeIdWrapper(int type)
{
    // A null wrapper is how an unsupported model type is reported; Submodeler turns it into
    // exception 141.
    if (type != KCore::kModelAbaqus) return nullptr;
    return std::make_unique<IdWrapper>(type);
}

struct SubFixture {
    std::string dir = KelTest::TempDir("submodeler");
    KELCore core;
    SubFixture()
    {
        KCore::CodeWrapper::SetFactory(&MakeIdWrapper);
        g_sub = SubmodelCalls();
        // The text does not matter, but Submodeler opens the source file itself before it calls
        // the wrapper, so the file has to be there.
        KelTest::WriteFile(dir + "/row.inp", "row\n");
        // The decks are named relative to it (the current directory is another).
        KelTest::SetWorkingDirectoryName(core, (dir + "/").c_str());
    }
    ~SubFixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        fs::remove_all(dir);
    }
    String Path(const char* name) const { return (dir + "/" + name).c_str(); }
    // The limits count only together with the matching range flag: xMin and xMax without
    // kSubXRange select nothing, and the y and z limits are passed as zeros. Both output names are
    // passed on each cut, whichever of them the flags let it write.
    void Cut(const List<KELCore::SubmodelerFlags>& flags, const List<String>& groups = {}, double xMin = 0.0,
             double xMax = 0.0, const String& elemFile = "", KCore::SubmodelCropSource* source = nullptr)
    {
        core.Submodeler(flags, KCore::kModelAbaqus, Path("row.inp"), elemFile, Path("sub.inp"), Path("glob.inp"), {},
                        groups, xMin, xMax, 0.0, 0.0, 0.0, 0.0, source, nullptr);
    }
};

TEST(Submodeler, WritesTheGlobalRemainderAndTheSubmodelAndContinuesWithTheSubmodel)
{
    SubFixture f;
    // An earlier state bit is set so that the later check for the mesh bit alone proves the state
    // was reset.
    KelTest::SetModelState(f.core, KELCore::kStateFlawPatches);
    // x from 0 to 2.5: the bricks over 0..1 and 1..2 lie inside; the one over 2..3 reaches out.
    f.Cut({KELCore::kSubXRange}, {}, -0.5, 2.5);
    // The global remainder is written before the submodel, and the kinds 2 and 0 tell the wrapper
    // which of the two it is writing.
    EXPECT_EQ(g_sub.writes, (std::vector<std::string>{"glob.inp: kind 2 elems 3 4", "sub.inp: kind 0 elems 1 2"}));
    ASSERT_TRUE(f.core.CurrentModel());
    EXPECT_EQ(f.core.CurrentModel()->elems.Count(), 2);
    EXPECT_TRUE(f.core.CurrentModel()->elems.Contains(1));
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
    EXPECT_EQ(f.core.ModelType(), KCore::kModelAbaqus);
    // The model name loses its extension, while the original model name keeps it.
    EXPECT_EQ(std::string(f.core.ModelName().CStr()), "sub");
    EXPECT_EQ(std::string(f.core.OrigModelName().CStr()), "sub.inp");
    EXPECT_TRUE(fs::exists(f.dir + "/sub.inp"));
    EXPECT_TRUE(fs::exists(f.dir + "/glob.inp"));
    // The decks carry names without a folder, but the files are opened by full path, so nothing
    // may turn up in the current directory.
    EXPECT_FALSE(fs::exists("sub.inp"));
    ASSERT_TRUE(f.core.OrigModel());
    EXPECT_EQ(f.core.OrigModel()->elems.Count(), 2);
    EXPECT_TRUE(f.core.OrigModelQueries());
    EXPECT_TRUE(f.core.StoredFrontIds());
}

TEST(Submodeler, NamesOutsideTheWorkingDirectoryStayWhole)
{
    SubFixture f;
    // The outputs' folder is no longer the working directory, so the name reaches the wrapper
    // whole, folder included.
    KelTest::SetWorkingDirectoryName(f.core, "/somewhere/else");
    f.Cut({KELCore::kSubGlobalOnly}, {"LEFT"});
    EXPECT_EQ(g_sub.writes, (std::vector<std::string>{f.dir + "/glob.inp: kind 2 elems 3 4"}));
}

TEST(Submodeler, OneFileWrittenKeepsTheSourceModel)
{
    struct Case {
        const char* name;
        List<KELCore::SubmodelerFlags> flags;
        std::vector<std::string> writes;
        int currentElems;  // 4: the source model, 2: the submodel read back
    };
    // The two "only" flags together cancel out: both files are written, as with neither flag, and
    // the core goes on with the submodel. With one of them the source stays, hence four elements.
    const Case cases[] = {
        {"global only", {KELCore::kSubGlobalOnly}, {"glob.inp: kind 2 elems 3 4"}, 4},
        {"submodel only", {KELCore::kSubSubmodelOnly}, {"sub.inp: kind 0 elems 1 2"}, 4},
        {"both flags", {KELCore::kSubGlobalOnly, KELCore::kSubSubmodelOnly},
         {"glob.inp: kind 2 elems 3 4", "sub.inp: kind 0 elems 1 2"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubFixture f;
        f.Cut(c.flags, {"LEFT"});
        EXPECT_EQ(g_sub.writes, c.writes);
        ASSERT_TRUE(f.core.CurrentModel());
        EXPECT_EQ(f.core.CurrentModel()->elems.Count(), c.currentElems);
        // The global file is written first when it is written at all, so looking at the start of
        // the first entry tells whether it should exist.
        EXPECT_EQ(fs::exists(f.dir + "/glob.inp"), c.writes.front().rfind("glob", 0) == 0);
    }
}

TEST(Submodeler, GroupsCreateTheElementFileThatTheNextCutSelectsFrom)
{
    SubFixture f;
    const String elemFile = f.Path("elems.txt");
    // The element file does not exist yet, so the group selects bricks 3 and 4 and Submodeler
    // saves that selection under this name.
    f.Cut({}, {"RIGHT"}, 0.0, 0.0, elemFile);
    EXPECT_EQ(g_sub.writes, (std::vector<std::string>{"glob.inp: kind 2 elems 1 2", "sub.inp: kind 0 elems 3 4"}));
    ASSERT_TRUE(fs::exists(elemFile.CStr()));
    // The file now selects: a cut with other groups keeps the file's elements.
    g_sub = SubmodelCalls();
    // The source is read again, so all four bricks are back although the core held only 3 and 4.
    // The file yields a selection that is not empty, and LEFT is therefore never consulted.
    f.Cut({}, {"LEFT"}, 0.0, 0.0, elemFile);
    EXPECT_EQ(g_sub.writes, (std::vector<std::string>{"glob.inp: kind 2 elems 1 2", "sub.inp: kind 0 elems 3 4"}));
}

TEST(Submodeler, NoSelectionWarnsAndWritesNothing)
{
    struct Case {
        const char* name;
        List<String> groups;
        double xMin, xMax;
        List<KELCore::SubmodelerFlags> flags;
    };
    // Three ways to end with no elements. With no criterion the crop model would still keep every
    // element, so Submodeler tracks that case apart; the range and the group each select nothing.
    // All three return before an output file is opened.
    const Case cases[] = {
        {"no criterion", {}, 0.0, 0.0, {}},
        {"range beside the model", {}, 10.0, 20.0, {KELCore::kSubXRange}},
        {"unknown group", {"NONE"}, 0.0, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubFixture f;
        KelTest::LogCapture log;
        f.Cut(c.flags, c.groups, c.xMin, c.xMax);
        EXPECT_EQ(log.Count("No elems in local selection"), 1) << log.Text();
        EXPECT_TRUE(g_sub.writes.empty());
        EXPECT_FALSE(fs::exists(f.dir + "/sub.inp"));
        EXPECT_FALSE(fs::exists(f.dir + "/glob.inp"));
    }
}

// A crop source that keeps the first element only, noting what it was asked.
struct FirstElemSource : KCore::SubmodelCropSource {
    KELCore* core = nullptr;
    int mode = -1;
    std::string keyword;
    void Prepare(int m, const String& word) override
    {
        mode = m;
        keyword = word.CStr();
    }
    std::unique_ptr<CropModel> TakeCropModel() override
    {
        // Needs `core` to be set and its model to be loaded; Submodeler reads the source before it
        // asks for the crop model. The core holds its model throughout, unlike the other
        // selections, which move it into the crop model and back.
        auto crop = std::make_unique<CropModel>(core->CurrentModel());
        // The group holds bricks 1 and 2, which are the submodel's elements expected below.
        crop->SelectByElemGroups({"LEFT"});
        return crop;
    }
};

TEST(Submodeler, InteractiveTakesTheCropSourcesSelectionOrRefusesWithoutOne)
{
    SubFixture f;
    std::ostringstream* out = Record(f.core, f.dir);
    String detail;
    // Refused for want of a crop source, but only after the command was recorded; the check of the
    // recording at the end relies on that.
    EXPECT_EQ(CodeOf([&] { f.Cut({KELCore::kSubInteractive}); }), 200);
    EXPECT_EQ(g_sub.sourceReads, 0);  // refused before the source model is read
    EXPECT_FALSE(f.core.CurrentModel());

    FirstElemSource source;
    source.core = &f.core;
    // Of several output flags the last one in the list gives the word passed to Prepare, so ZIDODI
    // replaces ANSYS. The wrapper still follows the model type, which stays Abaqus.
    f.Cut({KELCore::kSubInteractive, KELCore::kSubAnsys, KELCore::kSubZidodi}, {}, 0.0, 0.0, "", &source);
    EXPECT_EQ(source.mode, 0);
    EXPECT_EQ(source.keyword, "ZIDODI");  // the last output keyword
    EXPECT_EQ(g_sub.writes, (std::vector<std::string>{"glob.inp: kind 2 elems 3 4", "sub.inp: kind 0 elems 1 2"}));
    // Searching from position 0 only makes this a test of the prefix: the recording must begin
    // with the refused first call.
    EXPECT_EQ(out->str().rfind("\nSubmodeler(\n    flags=[INTERACTIVE],\n    model_type=ABAQUS,\n", 0), 0u);
}

TEST(Submodeler, RecordsTheRangesWithoutTheirFlagValues)
{
    SubFixture f;
    std::ostringstream* out = Record(f.core, f.dir);
    f.core.Submodeler({KELCore::kSubXRange}, KCore::kModelAbaqus, f.Path("row.inp"), "", f.Path("sub.inp"),
                      f.Path("glob.inp"), {}, {}, 0.0, 10.0, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr);
    // The recording is made before anything is selected, so it lists the element file and the
    // groups although the ranges take precedence over both. The empty submodel name is left out,
    // and the range flags show up only as their limits.
    f.core.Submodeler({KELCore::kSubGlobalOnly, KELCore::kSubYRange, KELCore::kSubZRange}, KCore::kModelAbaqus,
                      f.Path("row.inp"), f.Path("e.txt"), "", f.Path("glob.inp"), {f.Path("extra.inp")},
                      {"LEFT", "RIGHT"}, 0.0, 0.0, -1.0, 2.0, 0.0, 0.5, nullptr, nullptr);
    EXPECT_EQ(out->str(),
              "\nSubmodeler(\n    model_type=ABAQUS,\n    orig_file_name='row.inp',\n"
              "    submodel_file_name='sub.inp',\n    global_file_name='glob.inp',\n    x_range=[0,10])\n"
              "\nSubmodeler(\n    flags=[GLOBAL_ONLY],\n    model_type=ABAQUS,\n    orig_file_name='row.inp',\n"
              "    global_file_name='glob.inp',\n    elem_file_name='e.txt',\n    extra_files=['extra.inp'],\n"
              "    elem_groups=[LEFT,RIGHT],\n    y_range=[-1,2],\n    z_range=[0,0.5])\n");
}

TEST(Submodeler, RefusesWhatItCannotReadOrWrite)
{
    struct Case {
        const char* name;
        int type;
        const char* orig;
        const char* elemFile;
        const char* submodel;
        int code;
        const char* detail;
        bool elemFileIsFolder = false;  // a folder stands under the element file's name
        List<String> groups = {};
    };
    // Each row fails at a different step: creating the wrapper, opening the source, reading the
    // element file, opening the output. The folder rows show that a name that exists is opened
    // before the groups are considered, so giving groups does not avoid the error.
    const Case cases[] = {
        {"code without wrapper", KCore::kModelNastran, "row.inp", "", "sub.inp", 141, "row.inp"},
        {"source missing", KCore::kModelAbaqus, "absent.inp", "", "sub.inp", 101, "absent.inp"},
        {"element file missing, no groups", KCore::kModelAbaqus, "row.inp", "absent.txt", "sub.inp", 101,
         "absent.txt"},
        {"submodel unwritable", KCore::kModelAbaqus, "row.inp", "", "none/sub.inp", 101, "none/sub.inp"},
        // A folder opened as a stream and failed on its first read, past the documented error.
        {"element file a folder", KCore::kModelAbaqus, "row.inp", "list", "sub.inp", 101, "list", true},
        {"element file a folder, with groups", KCore::kModelAbaqus, "row.inp", "list", "sub.inp", 101, "list", true,
         {"LEFT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubFixture f;
        // Ranges take precedence over the element file, so the range flag is given only in rows
        // without one; otherwise the file would never be looked at.
        const bool ranged = std::string(c.elemFile).empty();
        String detail;
        const String elemFile = std::string(c.elemFile).empty() ? String() : f.Path(c.elemFile);
        if (c.elemFileIsFolder) fs::create_directory(elemFile.CStr());
        int code = 0;
        // An exception that is not the core's passes through CodeOf and would end the test; caught
        // here, it is noted as a failure and the remaining rows still run.
        try {
            code = CodeOf(
                [&] {
                    f.core.Submodeler(ranged ? List<KELCore::SubmodelerFlags>{KELCore::kSubXRange}
                                             : List<KELCore::SubmodelerFlags>{},
                                      c.type, f.Path(c.orig), elemFile, f.Path(c.submodel), f.Path("glob.inp"), {},
                                      c.groups, -1.0, 2.5, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr);
                },
                &detail);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a core error: " << e.what();
        }
        EXPECT_EQ(code, c.code);
        // The unwritable submodel is named in full as well: its folder is dir/none, not the
        // working directory, so the name is not shortened.
        EXPECT_EQ(std::string(detail.CStr()), f.dir + "/" + c.detail);
        // The submodel's output is opened before the global one, so a submodel that cannot be
        // written leaves no global file behind.
        EXPECT_FALSE(fs::exists(f.dir + "/glob.inp"));
        if (c.elemFileIsFolder) {
            EXPECT_TRUE(g_sub.writes.empty());
            EXPECT_TRUE(fs::is_directory(elemFile.CStr()));
        }
    }
}

// A cut that stops short of the submodel's reading leaves the source model read as the core's,
// whole and with the node-to-element map of an opened model.
TEST(Submodeler, ACutThatStopsLeavesTheSourceAsAnOpenedModel)
{
    struct Case {
        const char* name;
        List<KELCore::SubmodelerFlags> flags;
        const char* elemList;   // the element file's text; null: no file
        const char* submodel;   // the submodel's file
        int code;               // of the error thrown; 0: none
    };
    // These rows leave Submodeler by different ways. The bad line throws while the crop model owns
    // the source, which must be taken back from it; the unwritable file throws after the source
    // has returned; an empty selection returns early; and a global-only cut knows from the start
    // that the source stays.
    const Case cases[] = {
        {"a bad element file line", {}, "1\nx\n", "sub.inp", 140},
        {"the submodel unwritable", {KELCore::kSubXRange}, nullptr, "none/sub.inp", 101},
        {"nothing selected", {}, nullptr, "sub.inp", 0},
        {"the global model only", {KELCore::kSubGlobalOnly, KELCore::kSubXRange}, nullptr, "sub.inp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubFixture f;
        KelTest::LogCapture log;
        String elemFile;
        if (c.elemList != nullptr) {
            elemFile = f.Path("elems.txt");
            KelTest::WriteFile(elemFile.CStr(), c.elemList);
        }
        int code = 0;
        try {
            f.core.Submodeler(c.flags, KCore::kModelAbaqus, f.Path("row.inp"), elemFile, f.Path(c.submodel),
                              f.Path("glob.inp"), {}, {}, -1.0, 2.5, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr);
        } catch (const KTools::ExceptBase& e) {
            code = e.Code();
        }
        EXPECT_EQ(code, c.code);
        ASSERT_TRUE(f.core.CurrentModel());
        EXPECT_EQ(f.core.CurrentModel()->elems.Count(), 4);
        // every node of every brick knows it
        for (auto it = f.core.CurrentModel()->elems.Begin(); it.Valid(); it.Next())
            for (const int node : it.Value().nodes) {
                // Submodeler puts off building this map until it knows the source will stay the
                // core's model, so each of the four ways out has to have built it. The nodes
                // checked include the mid-side ones added when the model was completed to
                // quadratic.
                const std::span<const int> holders = f.core.CurrentModel()->nodeElemMap.Lookup(node);
                EXPECT_NE(std::find(holders.begin(), holders.end(), it.Key()), holders.end()) << "node " << node;
            }
    }
}

TEST(Submodeler, AModelHandedOverIsTakenOverAndNotRead)
{
    SubFixture f;
    // Ownership passes through the raw pointer: Submodeler takes the model and sets the caller's
    // pointer to null, so the test must not delete it.
    FemModel* given = BrickRow().release();
    // The source name points to no file, so opening it would throw. The range 1.5 to 4.5 holds
    // bricks 3 and 4, while brick 2 over 1..2 reaches out and stays in the global remainder with
    // brick 1.
    f.core.Submodeler({KELCore::kSubGlobalOnly, KELCore::kSubXRange}, KCore::kModelAbaqus, f.Path("absent.inp"), "",
                      f.Path("sub.inp"), f.Path("glob.inp"), {}, {}, 1.5, 4.5, 0.0, 0.0, 0.0, 0.0, nullptr, &given);
    EXPECT_EQ(given, nullptr);
    EXPECT_EQ(g_sub.sourceReads, 0);
    EXPECT_EQ(g_sub.writes, (std::vector<std::string>{"glob.inp: kind 2 elems 1 2"}));
    ASSERT_TRUE(f.core.CurrentModel());
    EXPECT_EQ(f.core.CurrentModel()->elems.Count(), 4);
}

// ----- GetTemplateFrontData -----

// A template set "front_temp_nodes_<suffix>" of nodes `first`.. with the layout values given
// (name, value), and its partner "front_nodes_<number>" of `frontNodes` nodes.
void AddTemplate(FemModel& model, const std::string& suffix, int number, int first, int frontNodes,
                 const std::vector<std::pair<const char*, int>>& values, const List<int>& ringStarts = {})
{
    KTools::FemModel::IdSet* set = model.GetOrAddNodeSet(String("front_temp_nodes_") + suffix.c_str());
    set->AddIds(List<int>{first, first + 1, first + 2}, true);
    FemModel::ValueDict& dict = set->values.Ensure();
    for (const auto& [name, value] : values) FemModel::SetIntValue(dict, name, value);
    if (ringStarts.Count() > 0) FemModel::SetIntListValue(dict, "ring_starts", ringStarts);
    // Named from `number`, not from `suffix`: the template "07" gets the partner "front_nodes_7",
    // so the two match only if the suffix is read as a number.
    KTools::FemModel::IdSet* front = model.GetOrAddNodeSet(String::Format("front_nodes_%d", number));
    List<int> ids;
    // The front takes the first `frontNodes` ids of the template's run. With 0 the partner set
    // still exists but stays empty, which is a different case from having no partner.
    for (int i = 0; i < frontNodes; ++i) ids.Append(first + i);
    front->AddIds(ids, true);
}

// The stride comes last on purpose for the tests: one of them drops it with pop_back to get an
// incomplete layout, so entries added later belong before it.
const std::vector<std::pair<const char*, int>> kLayout = {{"linear", 0}, {"num_layers", 5}, {"num_rings", 3},
                                                          {"num_circ", 8}, {"closed", 1},     {"stride", 1}};

TEST(GetTemplateFrontData, FrontsInNumberOrderAndIncompleteTemplatesSkipped)
{
    FemModel model;
    for (int id = 1; id <= 100; ++id) model.AddNode(id, KTools::Vec3D(id, 0, 0), 0);
    // Added out of order, and with "10" next to "2": sorted as text, 10 would come before 2, so
    // the expected order 1, 2, 7, 10 shows that fronts are sorted by number.
    AddTemplate(model, "10", 10, 30, 2, kLayout);
    AddTemplate(model, "2", 2, 20, 2, kLayout);
    AddTemplate(model, "1", 1, 10, 2, kLayout);
    AddTemplate(model, "4", 4, 40, 0, kLayout);  // its front set is empty
    auto partial = kLayout;
    partial.pop_back();                          // no stride
    AddTemplate(model, "5", 5, 50, 2, partial);
    model.GetOrAddNodeSet("front_temp_nodes_6")->AddIds(List<int>{60}, true);  // no partner, no values
    AddTemplate(model, "07", 7, 70, 2, kLayout);  // the number read from "07"

    KELCore core;
    List<TemplateNodes::FrontData> fronts;
    fronts.AppendDefault();  // emptied first
    core.GetTemplateFrontData(model, fronts);
    std::vector<int> numbers;
    for (const TemplateNodes::FrontData& f : fronts) numbers.push_back(f.frontId);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 7, 10}));
    ASSERT_EQ(fronts.Count(), 4);
    EXPECT_EQ(Ids(fronts[3].nodes), (std::vector<int>{30, 31, 32}));
    EXPECT_EQ(Ids(fronts[3].frontNodes), (std::vector<int>{30, 31}));
    EXPECT_EQ(Ids(fronts[2].nodes), (std::vector<int>{70, 71, 72}));
}

TEST(GetTemplateFrontData, StridesNotchAndAbsentValues)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> extra;
        List<int> ringStarts;
        int corner, mid, notch;
        bool tets, symmetric;
    };
    const Case cases[] = {
        // 3 rings of 8 divisions: 3 (3 * 8 - 1) + 1 corner-slice nodes, 3 * 8 + 1 mid-slice nodes.
        {"computed strides", {}, {}, 70, 25, 0, false, false},
        {"given strides", {{"corner_stride", 41}, {"mid_stride", 17}}, {}, 41, 17, 0, false, false},
        {"given corner stride only", {{"corner_stride", 41}}, {}, 41, 25, 0, false, false},
        {"notch", {{"notch", 1}, {"tets", 1}, {"symmetric", 1}}, {0, 4, 9}, 70, 25, 1, true, true},
    };
    // Each optional value is looked up by itself: with only the corner stride given as 41, the mid
    // stride is still computed as 3 * 8 + 1 = 25. Absent notch, tets and symmetric values read as
    // 0 and false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        for (int id = 1; id <= 10; ++id) model.AddNode(id, KTools::Vec3D(id, 0, 0), 0);
        auto values = kLayout;
        values.insert(values.end(), c.extra.begin(), c.extra.end());
        // Number 0 must come through as an ordinary front and not be taken for an absent number.
        AddTemplate(model, "0", 0, 1, 3, values, c.ringStarts);
        KELCore core;
        List<TemplateNodes::FrontData> fronts;
        core.GetTemplateFrontData(model, fronts);
        ASSERT_EQ(fronts.Count(), 1);
        const TemplateNodes::FrontData& f = fronts[0];
        EXPECT_EQ(f.frontId, 0);
        EXPECT_EQ(f.layers, 5);
        EXPECT_EQ(f.rings, 3);
        EXPECT_EQ(f.circ, 8);
        EXPECT_TRUE(f.closed);
        EXPECT_EQ(f.stride, 1);
        EXPECT_EQ(f.cornerStride, c.corner);
        EXPECT_EQ(f.midStride, c.mid);
        EXPECT_EQ(f.notch, c.notch);
        EXPECT_EQ(f.tets, c.tets);
        EXPECT_EQ(f.symmetric, c.symmetric);
        EXPECT_EQ(Ids(f.ringStarts), Ids(c.ringStarts));
    }
}

}  // namespace
