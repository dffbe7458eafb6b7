#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "kcl/kcl_playback.hpp"
#include "kcl/kcl_support.hpp"
#include "kcl/write_commands.hpp"
#include "ktools/base/except.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/base/units.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::List;
using KTools::String;

// A core that notes what its writers are called with instead of writing.
class SpyCore : public KELCore {
public:
    struct Call {
        std::string name;
        std::string file;
        ResultFileOptions options;
        int sifMethod = -1;
        int startFront = -99;
        int finalFront = -99;
        int frontId = -99;
        std::vector<int> codes;
        std::string text;
        int step = -99;
        int front = -99;
        int point = -99;
        int event = -99;
        unsigned bits = 0;
        int growthFemUnits = -1;
        std::uint32_t units = 0;
        bool ownHistory = false;
    };
    std::vector<Call> calls;

    Call& Note(const char* name, const String& file)
    {
        Call call;
        call.name = name;
        call.file = file.CStr();
        calls.push_back(call);
        return calls.back();
    }
    void WriteSif(const String& f, const ResultFileOptions& o, const SifCompParams& s) override
    {
        Note("WriteSif", f).options = o;
        calls.back().sifMethod = s.sif_method;
    }
    void WriteSifPath(const String& f, const ResultFileOptions& o, const SifPathParams& p) override { Path("WriteSifPath", f, o, p); }
    void WriteResolvedSifPath(const String& f, const ResultFileOptions& o, const SifPathParams& p) override
    {
        Path("WriteResolvedSifPath", f, o, p);
    }
    void WriteResolvedMaxDirPath(const String& f, const ResultFileOptions& o, const SifPathParams& p) override
    {
        Path("WriteResolvedMaxDirPath", f, o, p);
    }
    void WriteElectrostaticERR(const String& f, const ResultFileOptions& o) override { Note("WriteElectrostaticERR", f).options = o; }
    void WriteSifHistory(const String& f, int front, const List<WriteSifHistFlags>& flags, const String& g) override
    {
        Call& c = Note("WriteSifHistory", f);
        c.frontId = front;
        for (WriteSifHistFlags v : flags) c.codes.push_back(v);
        c.text = g.CStr();
    }
    void WriteFatigueData(const String& f, unsigned flags, int step, int front, int point, const GrowthParams* g,
                          const SifPathParams* p, CrackGrowth* h, const Units* u, FileOutputTable*,
                          const String& format) override
    {
        Call& c = Note("WriteFatigueData", f);
        c.bits = flags;
        c.step = step;
        c.front = front;
        c.point = point;
        c.growthFemUnits = g != nullptr ? g->fem_units : -1;
        c.startFront = p != nullptr ? p->start_front : -99;
        c.ownHistory = h == nullptr;
        c.units = u != nullptr ? u->code : 0;
        c.text = format.CStr();
    }
    void WriteGrowthData(const String& f, int event, const ResultFileOptions& o, const GrowthParams* g,
                         CrackGrowth* h) override
    {
        Call& c = Note("WriteGrowthData", f);
        c.event = event;
        c.options = o;
        c.growthFemUnits = g != nullptr ? g->fem_units : -1;
        c.ownHistory = h == nullptr;
    }
    void WriteGrowthPathData(const String& f, int event, const ResultFileOptions& o, const GrowthParams* g,
                             const SifPathParams* p, CrackGrowth* h) override
    {
        Call& c = Note("WriteGrowthPathData", f);
        c.event = event;
        c.options = o;
        c.growthFemUnits = g != nullptr ? g->fem_units : -1;
        c.startFront = p != nullptr ? p->start_front : -99;
        c.finalFront = p != nullptr ? p->final_front : -99;
        c.ownHistory = h == nullptr;
    }
    void WriteGrowthParams(const String& f, int step, int front, const List<WriteSifFlags>& flags) override
    {
        Call& c = Note("WriteGrowthParams", f);
        c.step = step;
        c.front = front;
        for (WriteSifFlags v : flags) c.codes.push_back(v);
    }
    void WriteGrowthRateFile(const String& f, int step) override { Note("WriteGrowthRateFile", f).step = step; }
    void WriteQuillon(const String& f) override { Note("WriteQuillon", f); }
    void WriteKDerivData(const String& f) override { Note("WriteKDerivData", f); }
    void WriteStdTempData(const String& f) override { Note("WriteStdTempData", f); }

private:
    void Path(const char* name, const String& f, const ResultFileOptions& o, const SifPathParams& p)
    {
        Call& c = Note(name, f);
        c.options = o;
        c.startFront = p.start_front;
        c.finalFront = p.final_front;
    }
};

// Plays `text` through the test table on `core`; the status it stopped with, 0 when it ran to
// its end.
int Play(KELCore& core, const std::string& text)
{
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    std::ofstream closedLog;
    KclPlayback engine(&table, &closedLog, &core);
    std::istringstream in(text);
    const KclFatalHandlerScope stopHere(&KclStopPlayback);
    try {
        return engine.Run(in, "record.kcl") ? 0 : -1;
    } catch (const KclPlaybackStopped& stopped) {
        return stopped.status;
    }
}

TEST(WriteCommands, StatementsBecomeTheCoresArguments)
{
    struct Case {
        const char* statement;
        const char* call;
        std::uint32_t bits;
        bool omitStep;
    } cases[] = {
        {"WriteSif(file_name='k.txt', flags=[TAB,KI])", "WriteSif", 18u, false},
        {"WriteSifPath(file_name='k.txt', flags=[TAB,KI])", "WriteSifPath", 18u, true},
        {"WriteResolvedSifPath(file_name='k.txt', flags=[KRSS])", "WriteResolvedSifPath", 8u, true},
        {"WriteResolvedMaxDirPath(file_name='k.txt', flags=[MAX,UNITS])", "WriteResolvedMaxDirPath",
         KELCore::kResMax | KELCore::kResUnits, true},
        {"WriteSERR(file_name='k.txt', flags=[COMMA,ALL_STEPS])", "WriteElectrostaticERR",
         KELCore::kSifComma | KELCore::kSifAllSteps, false},
    };
    for (const Case& c : cases) {
        SpyCore core;
        ASSERT_EQ(Play(core, c.statement), 0) << c.statement;
        ASSERT_EQ(core.calls.size(), 1u) << c.statement;
        const SpyCore::Call& call = core.calls[0];
        EXPECT_EQ(call.name, c.call) << c.statement;
        EXPECT_EQ(call.file, "k.txt") << c.statement;
        EXPECT_EQ(call.options.flags, c.bits) << c.statement;
        EXPECT_EQ(call.options.omit_step, c.omitStep) << c.statement;
        EXPECT_EQ(call.options.load_step, 1) << c.statement;
        EXPECT_EQ(call.options.crack_step, -1) << c.statement;
        EXPECT_EQ(call.options.table, nullptr) << c.statement;
    }
}

TEST(WriteCommands, OptionValuesAndTheSifMethodReachTheCore)
{
    SpyCore core;
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    ASSERT_EQ(Play(core, "WriteSif(file_name='k.txt', crack_step=2, front_id=4, load_step=3, load_substep=-2, "
                         "sif_method=DISP_CORR, display_units=\"" +
                             std::string(mm.ToString().CStr()) +
                             "\", format_string=\"8|1F6.3\")\n"
                             "WriteSERR(file_name='e.txt', crack_step=1, front_id=2, load_step=2, load_substep=3)\n"
                             "WriteSifPath(file_name='p.txt', load_substep=4, flags=[KI,FINAL_SUB])"),
              0);
    ASSERT_EQ(core.calls.size(), 3u);
    // The record's word for the final substep is the substep again, no flag bit.
    EXPECT_EQ(core.calls[2].options.load_substep, -2);
    EXPECT_EQ(core.calls[2].options.flags, static_cast<std::uint32_t>(KELCore::kSifKI));
    const ResultFileOptions& o = core.calls[0].options;
    EXPECT_EQ(o.crack_step, 2);
    EXPECT_EQ(o.front_id, 4);
    EXPECT_EQ(o.load_step, 3);
    EXPECT_EQ(o.load_substep, -2);
    EXPECT_EQ(core.calls[0].sifMethod, SifCompParams::DISP_CORR);
    EXPECT_EQ(o.display_units, mm.code);
    EXPECT_EQ(o.format_string, "8|1F6.3");
    const ResultFileOptions& e = core.calls[1].options;
    EXPECT_EQ(e.crack_step, 1);
    EXPECT_EQ(e.front_id, 2);
    EXPECT_EQ(e.load_step, 2);
    EXPECT_EQ(e.load_substep, 3);
    EXPECT_EQ(e.display_units, 0u);
}

TEST(WriteCommands, APositiveFrontIdMakesThePathRunFromThatFrontToThatFront)
{
    struct Case {
        const char* statement;
        int start;
        int final;
    } cases[] = {
        {"WriteSifPath(file_name='p.txt', front_id=3, start_front=1, final_front=5)", 3, 3},
        {"WriteSifPath(file_name='p.txt', front_id=0, start_front=1, final_front=5)", 1, 5},
        {"WriteResolvedSifPath(file_name='p.txt', front_id=2, final_front=5)", 2, 2},
        {"WriteResolvedMaxDirPath(file_name='p.txt', start_front=4, final_front=6)", 4, 6},
    };
    for (const Case& c : cases) {
        SpyCore core;
        ASSERT_EQ(Play(core, c.statement), 0) << c.statement;
        ASSERT_EQ(core.calls.size(), 1u) << c.statement;
        EXPECT_EQ(core.calls[0].startFront, c.start) << c.statement;
        EXPECT_EQ(core.calls[0].finalFront, c.final) << c.statement;
    }
}

TEST(WriteCommands, SifHistoryPassesTheCodesInTheWordsOrder)
{
    SpyCore core;
    ASSERT_EQ(Play(core, "WriteSifHistory(file_name='h.txt', front_id=2, flags=[COMMA,KII,COORD,AXES,ONE_DOF], "
                         "geometry_name='g.flaw')\n"
                         "WriteSifHistory(file_name='h2.txt')"),
              0);
    ASSERT_EQ(core.calls.size(), 2u);
    EXPECT_EQ(core.calls[0].codes, (std::vector<int>{2, 5, 12, 13, 16}));
    EXPECT_EQ(core.calls[0].frontId, 2);
    EXPECT_EQ(core.calls[0].text, "g.flaw");
    // The reset empties the flag list between executions.
    EXPECT_TRUE(core.calls[1].codes.empty());
    EXPECT_EQ(core.calls[1].frontId, 0);
    EXPECT_EQ(core.calls[1].text, "");
}

// A word outside the command's table fails with the word as the message, before the core is
// called.
TEST(WriteCommands, AWordOutsideTheCommandsTableFailsBeforeAnythingIsWritten)
{
    struct Case {
        const char* command;
        const char* word;
    } cases[] = {
        {"WriteSif", "KRSS"}, {"WriteSifPath", "KRSS"}, {"WriteSERR", "KMAX"},
        {"WriteResolvedSifPath", "KI"}, {"WriteSifHistory", "KI"}, {"WriteSif", "ki"},
        {"WriteGrowthData", "KI"}, {"WriteGrowthPathData", "CYCLES"}, {"WriteFatigueData", "KI"},
        {"WriteGrowthParams", "KRSS"},
    };
    for (const Case& c : cases) {
        SpyCore core;
        KclCommandTable table;
        AddWriteCommands(table, &core, nullptr);
        KclCommand& command = **table.Find(c.command);
        List<String> words;
        words.Append(c.word);
        if (auto* w = dynamic_cast<WriteFileMixin*>(&command)) {
            w->fileName = "out.txt";
            w->flags = words;
        } else if (auto* s = dynamic_cast<PCmdWriteSERR*>(&command)) {
            s->fileName = "out.txt";
            s->flags = words;
        } else if (auto* h = dynamic_cast<PCmdWriteSifHistory*>(&command)) {
            h->fileName = "out.txt";
            h->flags = words;
        } else if (auto* f = dynamic_cast<PCmdWriteFatigueData*>(&command)) {
            f->fileName = "out.txt";
            f->flags = words;
        } else if (auto* g = dynamic_cast<PCmdWriteGrowthParams*>(&command)) {
            g->fileName = "out.txt";
            g->flags = words;
        }
        try {
            command.Execute();
            ADD_FAILURE() << c.command << " took " << c.word;
        } catch (const KTools::ExceptBase& e) {
            EXPECT_EQ(e.message, c.word) << c.command;
        }
        EXPECT_TRUE(core.calls.empty()) << c.command;
    }
}

TEST(WriteCommands, GrowthAndFatigueStatementsBecomeTheCoresArguments)
{
    SpyCore core;
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const std::string units = mm.ToString().CStr();
    ASSERT_EQ(Play(core, "WriteFatigueData(file_name='f.txt', step=2, front=1, point=3, flags=[TAB,CYCLES,KMAX], "
                         "fem_units=\"" + units + "\", display_units=\"" + units +
                             "\", format_string=\"4\", start_front=2)\n"
                             "WriteGrowthData(file_name='g.txt')\n"
                             "WriteGrowthParams(file_name='p.txt', step=1, front_id=2, flags=[KII,KI])\n"
                             "WriteGrowthPathData(file_name='gp.txt', event=3, front_id=2, start_front=1, "
                             "final_front=4, flags=[COMMA,KMAX])\n"
                             "WriteGrowthRateFile(file_name='r.txt', step=0)\n"
                             "WriteGrowthRateFile(file_name='r2.txt')"),
              0);
    ASSERT_EQ(core.calls.size(), 6u);
    const SpyCore::Call& f = core.calls[0];
    EXPECT_EQ(f.name, "WriteFatigueData");
    EXPECT_EQ(f.bits, 2058u);
    EXPECT_EQ(f.step, 2);
    EXPECT_EQ(f.front, 1);
    EXPECT_EQ(f.point, 3);
    EXPECT_EQ(f.growthFemUnits, static_cast<int>(mm.code)) << "fem_units lands in the growth parameters";
    EXPECT_EQ(f.units, mm.code);
    EXPECT_EQ(f.startFront, 2);
    EXPECT_TRUE(f.ownHistory);
    EXPECT_EQ(f.text, "4");
    const SpyCore::Call& g = core.calls[1];
    EXPECT_EQ(g.name, "WriteGrowthData");
    EXPECT_EQ(g.event, 1);
    EXPECT_EQ(g.options.crack_step, -1);
    EXPECT_EQ(g.options.front_id, 0);
    EXPECT_EQ(g.options.load_step, 1);
    EXPECT_EQ(g.options.load_substep, -1);
    EXPECT_TRUE(g.options.omit_step);
    EXPECT_TRUE(g.ownHistory);
    const SpyCore::Call& p = core.calls[2];
    EXPECT_EQ(p.codes, (std::vector<int>{32, 16}));
    EXPECT_EQ(p.step, 1);
    EXPECT_EQ(p.front, 2);
    const SpyCore::Call& gp = core.calls[3];
    EXPECT_EQ(gp.event, 3);
    EXPECT_EQ(gp.options.flags, static_cast<std::uint32_t>(KELCore::kGrowthComma | KELCore::kGrowthKmax));
    EXPECT_EQ(gp.startFront, 1) << "front_id leaves the growth path alone";
    EXPECT_EQ(gp.finalFront, 4);
    EXPECT_EQ(core.calls[4].step, 0);
    EXPECT_EQ(core.calls[5].step, -1);
}

TEST(WriteCommands, OneFileCommandsAndTheirRequiredName)
{
    SpyCore core;
    ASSERT_EQ(Play(core, "WriteQuillon(file_name='q.dat')\nWriteKDerivData(file_name='k.dat')\n"
                         "WriteStdTempData(file_name='t.dat')"),
              0);
    ASSERT_EQ(core.calls.size(), 3u);
    EXPECT_EQ(core.calls[0].name, "WriteQuillon");
    EXPECT_EQ(core.calls[1].name, "WriteKDerivData");
    EXPECT_EQ(core.calls[2].name, "WriteStdTempData");
    EXPECT_EQ(core.calls[2].file, "t.dat");
    for (const char* statement : {"WriteQuillon()", "WriteSif(flags=[KI])", "WriteSERR()", "WriteSifHistory()",
                                  "WriteInternal(file_name='m.txt')"}) {
        SpyCore other;
        EXPECT_NE(Play(other, statement), 0) << statement;
        EXPECT_TRUE(other.calls.empty()) << statement;
    }
}

// The whole road on a real core: a recorded WriteSERR plays back through the electrostatic
// writer, and the replay records the same line again.
TEST(WriteCommands, ARecordedWriteSERRPlaysBackToTheSameRecord)
{
    KelTest::InTempDir here("kel_write_commands");
    auto history = [](KELCore& core) {
        core.crackGrowth = std::make_unique<CrackGrowth>();
        core.crackGrowth->EnsureFront(0, 0);
        for (int i = 0; i < 3; ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kNPos | FrontPoint::kJs;
            p.NPos = 0.5 * i;
            p.Js.Append(0.25 * (i + 1));
            core.crackGrowth->steps[0].fronts[0].points.Append(p);
        }
        LoadStepMap map;
        map.AddSubStep(1, 1);
        core.crackGrowth->SetLoadStepMap(0, map);
    };
    KELCore first;
    history(first);
    std::ostringstream firstRecord;
    first.recorder.commandStream = &firstRecord;
    first.recordingOn = true;
    ResultFileOptions o;
    o.crack_step = 0;
    o.load_step = 1;
    o.load_substep = -2;
    o.flags = KELCore::kSifComma;
    first.WriteElectrostaticERR("err.csv", o);
    first.recordingOn = false;
    first.recorder.commandStream = nullptr;
    const std::string written = [] {
        std::ifstream in("err.csv");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    ASSERT_NE(written.find("NCoord,ERR"), std::string::npos) << written;
    std::remove("err.csv");

    KELCore second;
    history(second);
    std::ostringstream secondRecord;
    second.recorder.commandStream = &secondRecord;
    second.recordingOn = true;
    ASSERT_EQ(Play(second, firstRecord.str()), 0) << firstRecord.str();
    second.recordingOn = false;
    second.recorder.commandStream = nullptr;
    EXPECT_EQ(secondRecord.str(), firstRecord.str());
    std::ifstream again("err.csv");
    std::stringstream text;
    text << again.rdbuf();
    EXPECT_EQ(text.str(), written);
}

}  // namespace
