/*
 * Plays script statements such as WriteSif(...) through the playback engine and checks what
 * reaches the core's writer methods. Most tests run on SpyCore, which overrides the writers and
 * appends one record per call, so a test plays some text, checks the number of calls and then
 * reads them by index in statement order. Play builds its own command table and returns a status,
 * while PlayLogged takes the caller's table and keeps the log, so the echo and the state left in
 * the commands can be examined afterwards. Some tests use a real KELCore in a temporary folder and
 * compare the files it writes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/files/write_commands.hpp"
#include "ktools/base/except.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/base/units.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::List;
using KTools::String;

// A core that notes what its writers are called with instead of writing.
class SpyCore : public KELCore {
public:
    // One record shape serves all the overridden writers, so a field that a writer does not take
    // keeps its initial value. The front and step fields start at -99 because -1 and 0 are values
    // the commands really pass: an omitted step arrives as -1 and an omitted front_id as 0.
    struct Call {
        std::string name;
        std::string file;
        ResultFileOptions options;
        int sifMethod = -1;
        int startFront = -99;
        int finalFront = -99;
        int frontId = -99;
        // Flag codes as they arrive in a list, kept in order and without merging. Writers that
        // take a combined mask leave this empty and fill options.flags or bits instead.
        std::vector<int> codes;
        std::string text;
        int step = -99;
        int front = -99;
        int point = -99;
        int event = -99;
        unsigned bits = 0;
        // Stays -1 both for a writer without growth parameters and for one that was handed a null
        // pointer. Otherwise it holds the unit code converted to int, so tests cast the expected
        // code the same way.
        int growthFemUnits = -1;
        // Zero covers two cases that the tests do not tell apart: a null Units pointer, and units
        // whose code is 0.
        std::uint32_t units = 0;
        // True when the history pointer arrived as null, meaning the command passed no crack
        // history along. It starts false, so a true value also shows that one of the fatigue or
        // growth writers ran.
        bool ownHistory = false;
    };
    std::vector<Call> calls;

    // Appends a record with the name and file filled in and returns a reference to it for the
    // caller to complete. The reference is good until the next Note, because push_back may move
    // the vector's elements. The file text is copied into a std::string, so the record does not
    // depend on the lifetime of the argument.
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
        // calls.back() is still the record Note has just added, since nothing is appended between
        // the two statements.
        calls.back().sifMethod = s.sif_method;
    }
    // This writer receives no SIF computation parameters, so sifMethod stays at -1 in its record.
    void WriteCOD(const String& f, const ResultFileOptions& o) override { Note("WriteCOD", f).options = o; }
    void WriteJInt(const String& f, const ResultFileOptions& o) override { Note("WriteJInt", f).options = o; }
    void WriteResolvedSif(const String& f, const ResultFileOptions& o, const SifCompParams& s) override
    {
        Note("WriteResolvedSif", f).options = o;
        calls.back().sifMethod = s.sif_method;
    }
    void WriteResolvedMaxDir(const String& f, const ResultFileOptions& o, const SifCompParams& s) override
    {
        Note("WriteResolvedMaxDir", f).options = o;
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
        // The front goes into frontId, the field for a plain front number. The startFront and
        // finalFront fields are kept for the writers that take a path.
        c.frontId = front;
        // The enum values convert implicitly to int, which lets one vector hold codes from this
        // set and from WriteSifFlags.
        for (WriteSifHistFlags v : flags) c.codes.push_back(v);
        c.text = g.CStr();
    }
    void WriteFatigueData(const String& f, unsigned flags, int step, int front, int point, const GrowthParams* g,
                          const SifPathParams* p, const CrackGrowth* h, const Units* u, FileOutputTable*,
                          const String& format) override
    {
        Call& c = Note("WriteFatigueData", f);
        c.bits = flags;
        c.step = step;
        c.front = front;
        c.point = point;
        c.growthFemUnits = g != nullptr ? g->fem_units : -1;
        // Just the start of the path is noted here; finalFront keeps its -99 for this writer.
        c.startFront = p != nullptr ? p->start_front : -99;
        c.ownHistory = h == nullptr;
        c.units = u != nullptr ? u->code : 0;
        // The format text shares the text field with the geometry name and the internal request,
        // so its meaning depends on the name of the call.
        c.text = format.CStr();
    }
    // Takes no path argument, so both path fronts remain at -99 in this record, unlike the record
    // of WriteGrowthPathData below.
    void WriteGrowthData(const String& f, int event, const ResultFileOptions& o, const GrowthParams* g,
                         const CrackGrowth* h) override
    {
        Call& c = Note("WriteGrowthData", f);
        c.event = event;
        c.options = o;
        c.growthFemUnits = g != nullptr ? g->fem_units : -1;
        c.ownHistory = h == nullptr;
    }
    void WriteGrowthPathData(const String& f, int event, const ResultFileOptions& o, const GrowthParams* g,
                             const SifPathParams* p, const CrackGrowth* h) override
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
        // These flags arrive as a list of separate codes, although the values are single bits such
        // as 16 and 32. They are stored one by one, so the order of the words can be checked.
        for (WriteSifFlags v : flags) c.codes.push_back(v);
    }
    void WriteGrowthRateFile(const String& f, int step) override { Note("WriteGrowthRateFile", f).step = step; }
    void WriteQuillon(const String& f) override { Note("WriteQuillon", f); }
    // The request comes first and the file second, the reverse of the other writers' habit of
    // leading with the file. The request is kept in text.
    void WriteInternal(const String& request, const String& f) override
    {
        Note("WriteInternal", f).text = request.CStr();
    }
    void WriteKDerivData(const String& f) override { Note("WriteKDerivData", f); }
    void WriteStdTempData(const String& f) override { Note("WriteStdTempData", f); }

private:
    // Shared by the three SIF path writers. It notes the fronts as the command finally passes
    // them, so the effect of a front_id that replaces the path's ends is visible here.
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
    // A default-constructed ofstream has no file open, so whatever the engine echoes into it is
    // dropped without throwing. Tests that need the echo use PlayLogged.
    std::ofstream closedLog;
    KclPlayback engine(&table, &closedLog, &core);
    std::istringstream in(text);
    // Has to be in place before Run starts and stay alive throughout it, because a fatal script
    // error is expected to come out as KclPlaybackStopped, which the catch below turns into a
    // status.
    const KclFatalHandlerScope stopHere(&KclStopPlayback);
    try {
        // A false result becomes -1, so a run that ends unsuccessfully without an exception is
        // still distinct from 0. Exceptions of other types pass through to the test.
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
        // The bits of the flag words or-ed together. For example TAB with KRSS and SSMAX is 2 + 8
        // + 1024 = 1034, COMMA with J is 4 + 128 = 132, and the three words of the
        // WriteResolvedMaxDir row give 4 + 8192 + 524288 = 532484. No words give 0.
        std::uint32_t bits;
        // The expected omit_step setting in the options: false in the WriteSif and WriteSERR rows,
        // true in the others.
        bool omitStep;
    } cases[] = {
        {"WriteSif(file_name='k.txt', flags=[TAB,KI])", "WriteSif", 18u, false},
        // TAB 2 + KI 16 + KII 32 + KIII 64; only WriteSif hands its crack step and front to the
        // record.
        {"WriteSif(file_name='k.txt', flags=[TAB,KI,KII,KIII])", "WriteSif", 114u, false},
        {"WriteCOD(file_name='k.txt', flags=[TAB,KI,KII,KIII])", "WriteCOD", 114u, true},
        {"WriteJInt(file_name='k.txt', flags=[COMMA,J])", "WriteJInt", 132u, true},
        {"WriteResolvedSif(file_name='k.txt', flags=[TAB,KRSS,SSMAX])", "WriteResolvedSif", 1034u, true},
        {"WriteResolvedMaxDir(file_name='k.txt', flags=[COMMA,MAX,M_ALPHA_SP])", "WriteResolvedMaxDir",
         532484u, true},
        {"WriteCOD(file_name='k.txt')", "WriteCOD", 0u, true},
        {"WriteSifPath(file_name='k.txt', flags=[TAB,KI])", "WriteSifPath", 18u, true},
        {"WriteResolvedSifPath(file_name='k.txt', flags=[KRSS])", "WriteResolvedSifPath", 8u, true},
        {"WriteResolvedMaxDirPath(file_name='k.txt', flags=[MAX,UNITS])", "WriteResolvedMaxDirPath",
         KELCore::kResMax | KELCore::kResUnits, true},
        {"WriteSERR(file_name='k.txt', flags=[COMMA,ALL_STEPS])", "WriteElectrostaticERR",
         KELCore::kSifComma | KELCore::kSifAllSteps, false},
    };
    for (const Case& c : cases) {
        // A new core for each row makes the count of one below refer to that statement alone.
        SpyCore core;
        ASSERT_EQ(Play(core, c.statement), 0) << c.statement;
        // Must be a fatal assertion, because the next line takes calls[0], which does not exist
        // when the command failed to reach the core.
        ASSERT_EQ(core.calls.size(), 1u) << c.statement;
        const SpyCore::Call& call = core.calls[0];
        EXPECT_EQ(call.name, c.call) << c.statement;
        EXPECT_EQ(call.file, "k.txt") << c.statement;
        EXPECT_EQ(call.options.flags, c.bits) << c.statement;
        EXPECT_EQ(call.options.omit_step, c.omitStep) << c.statement;
        // None of the rows names a load step or crack step, so this and the next check pin the
        // defaults of 1 and -1.
        EXPECT_EQ(call.options.load_step, 1) << c.statement;
        EXPECT_EQ(call.options.crack_step, -1) << c.statement;
        EXPECT_EQ(call.options.table, nullptr) << c.statement;
    }
}

// Three statements run in one playback, so their records are calls 0, 1 and 2. The first sets
// nearly every option, the second shows the same options on WriteSERR, and the third shows a flag
// word that changes an option instead of a bit.
TEST(WriteCommands, OptionValuesAndTheSifMethodReachTheCore)
{
    SpyCore core;
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    // The units travel as text: mm is printed into the statement and the command must parse it
    // back, so comparing with mm.code further down checks the round trip. Double quotes delimit
    // that text and the format, while the file name uses single ones.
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
    // The statement also gives load_substep=4, and the FINAL_SUB word overrides it with -2. What
    // is left in the mask is KI alone.
    EXPECT_EQ(core.calls[2].options.flags, static_cast<std::uint32_t>(KELCore::kSifKI));
    const ResultFileOptions& o = core.calls[0].options;
    EXPECT_EQ(o.crack_step, 2);
    EXPECT_EQ(o.front_id, 4);
    EXPECT_EQ(o.load_step, 3);
    EXPECT_EQ(o.load_substep, -2);
    // Checks that the script word DISP_CORR becomes the matching SifCompParams value and travels
    // in that separate argument, not in the options.
    EXPECT_EQ(core.calls[0].sifMethod, SifCompParams::DISP_CORR);
    EXPECT_EQ(o.display_units, mm.code);
    EXPECT_EQ(o.format_string, "8|1F6.3");
    const ResultFileOptions& e = core.calls[1].options;
    EXPECT_EQ(e.crack_step, 1);
    EXPECT_EQ(e.front_id, 2);
    EXPECT_EQ(e.load_step, 2);
    EXPECT_EQ(e.load_substep, 3);
    // This statement gives no display_units, and that arrives as code 0. It also shows that the
    // units given to WriteSif before it do not leak into another command.
    EXPECT_EQ(e.display_units, 0u);
}

// For the SIF path writers a front_id above zero replaces both ends of the path. With front_id=3
// and a path of 1 to 5 the core gets 3 to 3, and the same happens when just one end is given. A
// front_id of 0, also the value when the key is left out, keeps the path's own ends.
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
    // In this set the codes are consecutive numbers, not bits: COMMA is 2 and KII is 5, whereas
    // the SIF mask uses 4 and 32 for the same words. They therefore have to stay a list and cannot
    // be or-ed together.
    EXPECT_EQ(core.calls[0].codes, (std::vector<int>{2, 5, 12, 13, 16}));
    EXPECT_EQ(core.calls[0].frontId, 2);
    EXPECT_EQ(core.calls[0].text, "g.flaw");
    // The reset empties the flag list between executions.
    EXPECT_TRUE(core.calls[1].codes.empty());
    // The first statement gave front 2 and a geometry name, yet the second sees 0 and an empty
    // text. Keys that a statement leaves out return to their defaults, even though the reset
    // itself keeps the geometry name, as the reset test further down shows.
    EXPECT_EQ(core.calls[1].frontId, 0);
    EXPECT_EQ(core.calls[1].text, "");
}

// A word outside the command's set fails with the set's message code and the word, before the
// core is called: 133 "Unrecognized write fatigue data flag (%s)", 134 "Unrecognized write sif
// flag (%s)" (the write-SIF, resolved and growth-data sets), 135 "Unrecognized write sif
// history flag (%s)".
TEST(WriteCommands, AWordOutsideTheCommandsTableFailsBeforeAnythingIsWritten)
{
    // The rows cover words that are valid for a sibling command, such as KRSS in WriteSif, and the
    // lower-case ki, which shows that words are matched with regard to case.
    struct Case {
        const char* command;
        const char* word;
        int code;
    } cases[] = {
        {"WriteSif", "KRSS", 134},          {"WriteSifPath", "KRSS", 134},       {"WriteSERR", "KMAX", 134},
        {"WriteResolvedSifPath", "KI", 134}, {"WriteSifHistory", "KI", 135},      {"WriteSif", "ki", 134},
        {"WriteGrowthData", "KI", 134},      {"WriteGrowthPathData", "CYCLES", 134},
        {"WriteFatigueData", "KI", 133},     {"WriteGrowthParams", "KRSS", 134},
        {"WriteCOD", "KRSS", 134},           {"WriteJInt", "MAX", 134},
        {"WriteResolvedSif", "KI", 134},     {"WriteResolvedMaxDir", "J", 134},
        {"WriteResolvedMaxDirPath", "KMAX", 134},
    };
    for (const Case& c : cases) {
        SpyCore core;
        // The commands are taken from a table and executed directly. Playback would refuse a bad
        // word while reading the parameter, so the check inside Execute could not be reached
        // through Play.
        KclCommandTable table;
        KelTest::EnterProgramCommands(table, core, nullptr);
        // Find yields a pointer to the table's smart pointer, hence the two dereferences. The
        // table keeps ownership, so the reference is usable as long as table lives.
        KclCommand& command = **table.Find(c.command);
        List<String> words;
        words.Append(c.word);
        // The commands share no single base that holds both the file name and the flags, so the
        // chain finds the type that does. The file name is filled in every branch so that the flag
        // word is the one thing wrong with the command.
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
            // Reached when Execute accepts the word. ADD_FAILURE does not leave the test, so the
            // remaining rows still run.
            ADD_FAILURE() << c.command << " took " << c.word;
        } catch (const KTools::ExceptBase& e) {
            EXPECT_EQ(e.code, c.code) << c.command;
            // The exception's message is the bare word. The readable sentence is put together
            // later from the code and this word, which the refused-flag test checks separately.
            EXPECT_EQ(e.message, c.word) << c.command;
        }
        // The words must be resolved before the writer is called, so a refused command leaves no
        // trace in the core.
        EXPECT_TRUE(core.calls.empty()) << c.command;
    }
}

TEST(WriteCommands, GrowthAndFatigueStatementsBecomeTheCoresArguments)
{
    SpyCore core;
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const std::string units = mm.ToString().CStr();
    // Six statements in one playback give calls 0 to 5 below. The last two differ in whether step
    // is given, to tell an explicit zero from an omitted key.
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
    // One bit for each of the three words: 2 + 8 + 2048.
    EXPECT_EQ(f.bits, 2058u);
    EXPECT_EQ(f.step, 2);
    EXPECT_EQ(f.front, 1);
    EXPECT_EQ(f.point, 3);
    EXPECT_EQ(f.growthFemUnits, static_cast<int>(mm.code)) << "fem_units lands in the growth parameters";
    EXPECT_EQ(f.units, mm.code);
    EXPECT_EQ(f.startFront, 2);
    // No statement here supplies a crack history, so the pointer is expected to be null.
    EXPECT_TRUE(f.ownHistory);
    EXPECT_EQ(f.text, "4");
    const SpyCore::Call& g = core.calls[1];
    EXPECT_EQ(g.name, "WriteGrowthData");
    // WriteGrowthData names nothing but its file, so this and the following checks pin its
    // defaults: event 1, crack step -1, front 0, load step 1 and substep -1.
    EXPECT_EQ(g.event, 1);
    EXPECT_EQ(g.options.crack_step, -1);
    EXPECT_EQ(g.options.front_id, 0);
    EXPECT_EQ(g.options.load_step, 1);
    EXPECT_EQ(g.options.load_substep, -1);
    EXPECT_TRUE(g.options.omit_step);
    EXPECT_TRUE(g.ownHistory);
    const SpyCore::Call& p = core.calls[2];
    // KII was written before KI, so 32 comes before 16. A sorted or merged result would fail here.
    EXPECT_EQ(p.codes, (std::vector<int>{32, 16}));
    EXPECT_EQ(p.step, 1);
    EXPECT_EQ(p.front, 2);
    const SpyCore::Call& gp = core.calls[3];
    // The event goes to the writer as a separate argument and not as part of the options.
    EXPECT_EQ(gp.event, 3);
    EXPECT_EQ(gp.options.flags, static_cast<std::uint32_t>(KELCore::kGrowthComma | KELCore::kGrowthKmax));
    EXPECT_EQ(gp.startFront, 1) << "front_id leaves the growth path alone";
    // With front_id=2 given, a SIF path command would have turned this path into 2 to 2; the
    // growth path command keeps 1 to 4.
    EXPECT_EQ(gp.finalFront, 4);
    EXPECT_EQ(core.calls[4].step, 0);
    // Without the step key the core gets -1, while step=0 above arrives as 0, a step in its own
    // right.
    EXPECT_EQ(core.calls[5].step, -1);
}

TEST(WriteCommands, OneFileCommandsAndTheirRequiredName)
{
    SpyCore core;
    ASSERT_EQ(Play(core, "WriteQuillon(file_name='q.dat')\nWriteKDerivData(file_name='k.dat')\n"
                         "WriteStdTempData(file_name='t.dat')\n"
                         "WriteInternal(request=\"material matrices 20\", file_name='m.txt')"),
              0);
    ASSERT_EQ(core.calls.size(), 4u);
    EXPECT_EQ(core.calls[0].name, "WriteQuillon");
    EXPECT_EQ(core.calls[1].name, "WriteKDerivData");
    EXPECT_EQ(core.calls[2].name, "WriteStdTempData");
    EXPECT_EQ(core.calls[2].file, "t.dat");
    EXPECT_EQ(core.calls[3].name, "WriteInternal");
    // The request contains spaces and must arrive as one piece, with nothing split off or trimmed.
    EXPECT_EQ(core.calls[3].text, "material matrices 20");
    EXPECT_EQ(core.calls[3].file, "m.txt");
    // The first four statements lack file_name. The last one has it but lacks request, which
    // WriteInternal needs as well.
    for (const char* statement : {"WriteQuillon()", "WriteSif(flags=[KI])", "WriteSERR()", "WriteSifHistory()",
                                  "WriteInternal(file_name='m.txt')"}) {
        // A separate core, because the first one already holds four calls and could not show that
        // nothing was written.
        SpyCore other;
        EXPECT_NE(Play(other, statement), 0) << statement;
        EXPECT_TRUE(other.calls.empty()) << statement;
    }
}

// The whole road on a real core: a recorded WriteSERR plays back through the electrostatic
// writer, and the replay records the same line again.
TEST(WriteCommands, ARecordedWriteSERRPlaysBackToTheSameRecord)
{
    // The writers below use bare file names, so the folder has to be switched before the first of
    // them runs.
    KelTest::InTempDir here("kel_write_commands");
    // Builds the same crack history in both cores, so a difference between the two files or
    // records can only come from the playback.
    auto history = [](KELCore& core) {
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        // Creates the step and front that the loop indexes with steps[0].fronts[0], so it must
        // come before the loop.
        KelTest::GrowthOf(core).crackGrowth->EnsureFront(0, 0);
        for (int i = 0; i < 3; ++i) {
            FrontPoint p;
            // The mask marks which of the point's fields hold data, here the position and the J
            // values. The three points get positions 0, 0.5 and 1 with J values 0.25, 0.5 and
            // 0.75.
            p.mask = FrontPoint::kNPos | FrontPoint::kJs;
            p.NPos = 0.5 * i;
            p.Js.Append(0.25 * (i + 1));
            KelTest::GrowthOf(core).crackGrowth->steps[0].fronts[0].points.Append(p);
        }
        LoadStepMap map;
        // One substep in the map matches the single J value stored in each point. Load step 1 is
        // the one the options ask for below.
        map.AddSubStep(1, 1);
        KelTest::GrowthOf(core).crackGrowth->SetLoadStepMap(0, map);
    };
    KELCore first;
    history(first);
    std::ostringstream firstRecord;
    // The core takes ownership of the ostream, but that object merely borrows the buffer of
    // firstRecord, and an ostream does not delete its buffer. The text thus stays readable after
    // recording stops, provided firstRecord outlives the recording.
    first.StartSessionRecord(std::make_unique<std::ostream>(firstRecord.rdbuf()), "");
    ResultFileOptions o;
    o.crack_step = 0;
    o.load_step = 1;
    // Asks for the final substep. This is the value the record writes as the word FINAL_SUB, so
    // the replay also has to turn that word back into -2.
    o.load_substep = -2;
    o.flags = KELCore::kSifComma;
    first.WriteElectrostaticERR("err.csv", o);
    first.StopSessionRecord();
    // The lambda's stream is closed when it returns, so the file is no longer open when it is
    // removed below.
    const std::string written = [] {
        std::ifstream in("err.csv");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    ASSERT_NE(written.find("NCoord,ERR"), std::string::npos) << written;
    // With the first file gone, the one compared at the end must have been written by the
    // playback.
    std::remove("err.csv");

    KELCore second;
    history(second);
    std::ostringstream secondRecord;
    // Recording is switched on before the playback, so the replayed command writes its own line
    // for the comparison.
    second.StartSessionRecord(std::make_unique<std::ostream>(secondRecord.rdbuf()), "");
    ASSERT_EQ(Play(second, firstRecord.str()), 0) << firstRecord.str();
    second.StopSessionRecord();
    EXPECT_EQ(secondRecord.str(), firstRecord.str());
    std::ifstream again("err.csv");
    std::stringstream text;
    text << again.rdbuf();
    // Compares the whole text, so the number formatting and the separators have to match as well
    // as the values.
    EXPECT_EQ(text.str(), written);
}


// A playback of `text` on `table` with the playback log open in the current folder; the log as
// written, or the status when the playback stopped.
struct LoggedRun {
    // Uses the same values as Play: 0 for a run to the end, -1 when Run returns false, otherwise
    // the status carried by the exception.
    int status = 0;
    std::string log;
};

// The table belongs to the caller, so its command objects survive the run and their fields can be
// examined afterwards.
LoggedRun PlayLogged(KelTest::CommandTable& table, KELCore& core, const std::string& text)
{
    LoggedRun run;
    {
        // Opening without append truncates the log, so a repeated run in the same folder sees its
        // own echo alone. The inner block matters: leaving it destroys the engine first and then
        // closes logFile, which flushes the text before it is read below.
        std::ofstream logFile("playback.log");
        KclPlayback engine(&table, &logFile, &core);
        std::istringstream in(text);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            run.status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            run.status = stopped.status;
        }
    }
    std::ifstream in("playback.log");
    std::stringstream all;
    all << in.rdbuf();
    run.log = all.str();
    return run;
}

// The result-file group's lines for a statement that gives only file_name and flags.
std::string ResultFileLines(const char* file, const char* flags)
{
    // Labels are padded to the 12 characters of load_substep. The caller passes the flags as they
    // are echoed, for example [TAB,KI], or [] for none. The format line ends in a space, since its
    // value is empty.
    return std::string("    file_name   : ") + file + "\n    crack_step  : -1\n    front_id    : 0\n"
           "    load_step   : 1\n    load_substep: -1\n    flags       : " + flags + "\n    format      : \n";
}

// The lines a group writes with every value at its default.
template <typename Group>
std::string DefaultGroupLines()
{
    // The group prints its own defaults, so the expected text follows the group's code. The echo
    // test therefore checks that a command includes the group and where it puts it, not the
    // wording inside.
    Group group;
    std::ostringstream out;
    group.Echo(out);
    return out.str();
}

// Each statement's echo in the playback log: the header, the command's own lines at its label
// width, its groups in their order, and the empty line after the execution.
TEST(WriteCommands, EachCommandEchoesItsLinesAndGroupsInOrder)
{
    const std::string sifGroup = DefaultGroupLines<SifCompParamsMixin>();
    const std::string pathGroup = DefaultGroupLines<SifPathParamMixin>();
    const std::string growthGroup = DefaultGroupLines<GrowthParamMixin>();
    // Both members are std::string because the expected echo is put together from literals and the
    // group texts above. Some given keys are missing from the echo on purpose: format_string for
    // WriteSERR and event for the two growth writers.
    struct Case {
        std::string statement;
        std::string echo;
    } cases[] = {
        {"WriteQuillon(file_name='q.dat')", "executing a WriteQuillon command\n    file_name : q.dat\n"},
        {"WriteKDerivData(file_name='k.dat')", "executing a WriteKDerivData command\n    file_name : k.dat\n"},
        {"WriteStdTempData(file_name='t.dat')", "executing a WriteStdTempData command\n    file_name : t.dat\n"},
        {"WriteInternal(request=\"material matrices 20\", file_name='m.txt')",
         "executing a WriteInternal command\n    request: material matrices 20\n    file_name: m.txt\n"},
        {"WriteGrowthRateFile(file_name='r.txt', step=2)",
         "executing a WriteGrowthRateFile command\n    file_name  : r.txt\n    step       : 2\n"},
        {"WriteGrowthParams(file_name='p.txt', step=1, front_id=2, flags=[COMMA,J])",
         "executing a WriteGrowthParams command\n    file_name : p.txt\n    step      : 1\n"
         "    front_id  : 2\n    flags     : [COMMA,J]\n"},
        {"WriteSifHistory(file_name='h.txt', front_id=3, flags=[TAB,KII], geometry_name='g.flaw')",
         "executing a WriteSifHistory command\n    file_name        : h.txt\n    front_id         : 3\n"
         "    flags            : [TAB,KII]\n    geometry_name    : g.flaw\n"},
        {"WriteSERR(file_name='e.txt', crack_step=1, flags=[COMMA], format_string=\"8\")",
         "executing a WriteSERR command\n    file_name   : e.txt\n    crack_step  : 1\n    front_id    : 0\n"
         "    load_step   : 1\n    load_substep: -1\n    flags       : [COMMA]\n"},
        {"WriteFatigueData(file_name='f.txt', step=2, flags=[TAB,CYCLES])",
         "executing a WriteFatigueData command\n    file_name  : f.txt\n    flags      : [TAB,CYCLES]\n"
         "    step       : 2\n    front      : 0\n    point      : 0\n" + growthGroup + pathGroup},
        {"WriteCOD(file_name='c.txt', flags=[TAB,KI])",
         "executing a WriteCOD command\n" + ResultFileLines("c.txt", "[TAB,KI]")},
        {"WriteJInt(file_name='j.txt')", "executing a WriteJInt command\n" + ResultFileLines("j.txt", "[]")},
        {"WriteSif(file_name='k.txt', flags=[KI])",
         "executing a WriteSif command\n" + ResultFileLines("k.txt", "[KI]") + sifGroup},
        {"WriteResolvedSif(file_name='r.txt', flags=[KRSS])",
         "executing a WriteResolvedSif command\n" + ResultFileLines("r.txt", "[KRSS]") + sifGroup},
        {"WriteResolvedMaxDir(file_name='r.txt')",
         "executing a WriteResolvedMaxDir command\n" + ResultFileLines("r.txt", "[]") + sifGroup},
        {"WriteSifPath(file_name='p.txt')",
         "executing a WriteSifPath command\n" + ResultFileLines("p.txt", "[]") + pathGroup},
        {"WriteResolvedSifPath(file_name='p.txt')",
         "executing a WriteResolvedSifPath command\n" + ResultFileLines("p.txt", "[]") + pathGroup},
        {"WriteResolvedMaxDirPath(file_name='p.txt')",
         "executing a WriteResolvedMaxDirPath command\n" + ResultFileLines("p.txt", "[]") + pathGroup},
        {"WriteGrowthData(file_name='g.txt', event=2)",
         "executing a WriteGrowthData command\n" + ResultFileLines("g.txt", "[]") + growthGroup},
        {"WriteGrowthPathData(file_name='g.txt', event=2)",
         "executing a WriteGrowthPathData command\n" + ResultFileLines("g.txt", "[]") + growthGroup + pathGroup},
    };
    KelTest::InTempDir here("kel_write_echo");
    for (const Case& c : cases) {
        SpyCore core;
        // A new table for each row means no command carries values over from an earlier statement
        // into the echo.
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        const LoggedRun run = PlayLogged(table, core, c.statement);
        ASSERT_EQ(run.status, 0) << c.statement;
        // The added newline is the empty line that follows an execution. Comparing the complete
        // log also catches extra or misplaced lines.
        EXPECT_EQ(run.log, c.echo + "\n") << c.statement;
    }
}

// What each command's reset empties, and what it leaves for the next statement of the command.
TEST(WriteCommands, EachCommandsResetEmptiesWhatItsRowNames)
{
    KelTest::InTempDir here("kel_write_reset");
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    // Wrapped in double quotes here so that it can be pasted into the statements as a ready script
    // string.
    const std::string units = std::string("\"") + mm.ToString().CStr() + "\"";
    // The expected reset values come from default-constructed records, so the test keeps following
    // the defaults if those change.
    const SifPathParams defaultPath;
    const GrowthParams defaultGrowth;

    // The result-file group: the option words and both unit texts emptied; the file name and
    // the format stay.
    for (const char* command : {"WriteCOD", "WriteJInt", "WriteResolvedSif", "WriteResolvedMaxDir", "WriteSif",
                                "WriteSifPath", "WriteResolvedSifPath", "WriteResolvedMaxDirPath",
                                "WriteGrowthData", "WriteGrowthPathData"}) {
        SpyCore core;
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        const std::string statement = std::string(command) + "(file_name='o.txt', flags=[TAB], fem_units=" + units +
                                      ", display_units=" + units + ", format_string=\"4\", start_front=3)";
        // start_front belongs to the path group, so the key is meant for just the commands whose
        // name contains Path.
        const bool path = std::string(command).find("Path") != std::string::npos;
        ASSERT_EQ(PlayLogged(table, core, path ? statement : statement.substr(0, statement.size() - 15) + ")").status,
                  0)
            << statement;
        ASSERT_EQ(core.calls.size(), 1u) << command;
        // The table holds one object per command and reuses it, so after the run its fields show
        // exactly what the reset left behind.
        KclCommand& entry = **table.Find(command);
        // A cast to a reference throws std::bad_cast if the command lacks the group, so a change
        // of base class shows up as a failure here.
        auto& group = dynamic_cast<WriteFileMixin&>(entry);
        EXPECT_EQ(group.flags.Count(), 0) << command;
        EXPECT_TRUE(group.displayUnits.IsEmpty()) << command;
        EXPECT_EQ(group.fileName, "o.txt") << command;
        EXPECT_EQ(group.formatString, "4") << command;
        if (auto* p = dynamic_cast<SifPathParamMixin*>(&entry)) {
            // The core must have seen 3 although the record is back at its default afterwards,
            // which proves that the reset comes after the writer call.
            EXPECT_EQ(core.calls[0].startFront, 3) << command;
            EXPECT_EQ(p->record.start_front, defaultPath.start_front) << command;
        }
        if (auto* g = dynamic_cast<GrowthParamMixin*>(&entry)) {
            EXPECT_EQ(core.calls[0].growthFemUnits, static_cast<int>(mm.code)) << command;
            EXPECT_EQ(g->record.fem_units, defaultGrowth.fem_units) << command << ": the record to its defaults";
            // For the growth commands fem_units belongs to the growth group. Its parsed record is
            // reset while the text stays, in contrast to the other commands, whose unit text in
            // the file group is emptied in the else branch.
            EXPECT_EQ(g->femUnits, mm.ToString()) << command << ": the group's texts stay";
        } else {
            EXPECT_TRUE(group.femUnits.IsEmpty()) << command;
        }
    }

    // The commands outside the result-file group get one statement each in a single playback. Each
    // has its own object in the table, so their leftover state can be examined separately
    // afterwards.
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    ASSERT_EQ(PlayLogged(table, core,
                         "WriteFatigueData(file_name='f.txt', flags=[TAB], fem_units=" + units + ", display_units=" +
                             units + ", format_string=\"4\", start_front=3)\n"
                             "WriteSERR(file_name='e.txt', flags=[TAB], fem_units=" + units + ", display_units=" +
                             units + ", format_string=\"4\")\n"
                             "WriteGrowthParams(file_name='p.txt', step=2, flags=[TAB])\n"
                             "WriteSifHistory(file_name='h.txt', front_id=2, flags=[TAB], geometry_name='g')\n"
                             "WriteQuillon(file_name='q.dat')\nWriteGrowthRateFile(file_name='r.txt', step=3)\n"
                             "WriteInternal(request=\"none\", file_name='m.txt')\n"
                             "WriteKDerivData(file_name='k.dat')\nWriteStdTempData(file_name='t.dat')")
                  .status,
              0);
    ASSERT_EQ(core.calls.size(), 9u);

    auto& fatigue = dynamic_cast<PCmdWriteFatigueData&>(**table.Find("WriteFatigueData"));
    EXPECT_EQ(core.calls[0].units, mm.code);
    EXPECT_EQ(fatigue.flags.Count(), 0);
    // Both mixins have a member called record, so the name must be qualified to be unambiguous.
    EXPECT_EQ(fatigue.GrowthParamMixin::record.fem_units, defaultGrowth.fem_units);
    EXPECT_EQ(fatigue.SifPathParamMixin::record.start_front, defaultPath.start_front);
    EXPECT_EQ(fatigue.displayUnits, mm.ToString()) << "the row names no units";
    EXPECT_EQ(fatigue.formatString, "4");

    auto& serr = dynamic_cast<PCmdWriteSERR&>(**table.Find("WriteSERR"));
    EXPECT_EQ(serr.flags.Count(), 0);
    // WriteSERR keeps its own copies of these fields and is not handled through WriteFileMixin
    // above, yet its reset follows the same rule: flags and unit texts emptied, format kept.
    EXPECT_TRUE(serr.femUnits.IsEmpty());
    EXPECT_TRUE(serr.displayUnits.IsEmpty());
    EXPECT_EQ(serr.formatString, "4");

    auto& params = dynamic_cast<PCmdWriteGrowthParams&>(**table.Find("WriteGrowthParams"));
    EXPECT_EQ(params.flags.Count(), 0);
    // The reset empties the flag list but leaves the step as the statement gave it.
    EXPECT_EQ(params.step, 2);
    auto& history = dynamic_cast<PCmdWriteSifHistory&>(**table.Find("WriteSifHistory"));
    EXPECT_EQ(history.flags.Count(), 0);
    EXPECT_EQ(history.geometryName, "g");

    // Nothing for the others.
    EXPECT_EQ(dynamic_cast<PCmdWriteQuillon&>(**table.Find("WriteQuillon")).fileName, "q.dat");
    auto& rate = dynamic_cast<PCmdWriteGrowthRateFile&>(**table.Find("WriteGrowthRateFile"));
    EXPECT_EQ(rate.fileName, "r.txt");
    EXPECT_EQ(rate.step, 3);
    auto& internal = dynamic_cast<PCmdWriteInternal&>(**table.Find("WriteInternal"));
    EXPECT_EQ(internal.request, "none");
    EXPECT_EQ(internal.fileName, "m.txt");
    EXPECT_EQ(dynamic_cast<PCmdWriteKDerivData&>(**table.Find("WriteKDerivData")).fileName, "k.dat");
    EXPECT_EQ(dynamic_cast<PCmdWriteStdTempData&>(**table.Find("WriteStdTempData")).fileName, "t.dat");
}

TEST(WriteCommands, FlagListsKeepTheCodesOfTheirWordsInOrder)
{
    SpyCore core;
    ASSERT_EQ(Play(core, "WriteSifHistory(file_name='h.txt', flags=[TAB,KII])\n"
                         "WriteGrowthParams(file_name='p.txt', flags=[COMMA,J])\n"
                         "WriteFatigueData(file_name='f.txt')"),
              0);
    ASSERT_EQ(core.calls.size(), 3u);
    EXPECT_EQ(core.calls[0].codes, (std::vector<int>{1, 5}));
    // The growth parameter codes are bit values, yet they arrive as two entries, 4 and 128, and
    // not as the sum 132 that a mask writer would get.
    EXPECT_EQ(core.calls[1].codes, (std::vector<int>{4, 128}));
    EXPECT_EQ(core.calls[2].units, 0u) << "no display units";
    EXPECT_EQ(core.calls[2].bits, 0u);
}

TEST(WriteCommands, ARefusedFlagStopsThePlaybackWithTheSetsMessage)
{
    struct Case {
        const char* statement;
        // Used for looking up the message below. It is not the status of the playback, which is 3
        // in all four rows.
        int code;
        const char* word;
        const char* message;
    } cases[] = {
        {"WriteResolvedSif(file_name='r.txt', flags=[KI])", 134, "KI", "Unrecognized write sif flag (KI)"},
        {"WriteSERR(file_name='e.txt', flags=[KRSS])", 134, "KRSS", "Unrecognized write sif flag (KRSS)"},
        {"WriteFatigueData(file_name='f.txt', flags=[KI])", 133, "KI", "Unrecognized write fatigue data flag (KI)"},
        {"WriteSifHistory(file_name='h.txt', flags=[J])", 135, "J", "Unrecognized write sif history flag (J)"},
    };
    for (const Case& c : cases) {
        SpyCore core;
        // A word of another table's set is refused at its parameter, before the command runs.
        EXPECT_EQ(Play(core, c.statement), 3) << c.statement;
        // The refusal must stop the statement before its writer is reached.
        EXPECT_TRUE(core.calls.empty()) << c.statement;
        // The text the user reads for the code the command raises when called with such a word.
        String message;
        // Play gives back just a status, so the sentence is asked for directly from the message
        // table: code 134 with KI must give "Unrecognized write sif flag (KI)".
        GetExceptionMessages().Format(message, c.code, c.word);
        EXPECT_EQ(message, c.message) << c.statement;
    }
}

// A session record made by the core plays back: the recorded names find their commands.
TEST(WriteCommands, RecordedWritersFindTheirCommands)
{
    KELCore recording;
    // The pointer refers to a stream the test does not own, so the text is copied out further down
    // while recording is still on.
    const std::ostringstream* record = KelTest::RecordCommands(recording);
    ResultFileOptions o;
    o.omit_step = true;
    o.flags = KELCore::kResTab | KELCore::kResKrss;
    SifCompParams sif;
    sif.sif_method = SifCompParams::DISP_CORR;
    // The writer fails, but its command must still be in the record: the replay below expects
    // three calls, two of them from these throwing writers.
    EXPECT_THROW(recording.WriteResolvedSif("r.txt", o, sif), KTools::ExceptBase);  // no SIFs to write
    EXPECT_THROW(recording.WriteResolvedMaxDir("m.txt", o, sif), KTools::ExceptBase);
    recording.WriteGrowthRateFile("g.txt", 2);  // no growth parameters: a warning, no file
    const std::string text = record->str();
    recording.StopSessionRecord();

    SpyCore core;
    // This table serves the type checks alone, since Play builds another one for the run. The
    // casts make sure that each recorded name leads to the intended command class and not merely
    // to some entry.
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    EXPECT_NE(dynamic_cast<PCmdWriteResolved*>(table.Find("WriteResolvedSif")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdWriteResolvedMaxDir*>(table.Find("WriteResolvedMaxDir")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdWriteGrowthRateFile*>(table.Find("WriteGrowthRateFile")->get()), nullptr);
    ASSERT_EQ(Play(core, text), 0) << text;
    ASSERT_EQ(core.calls.size(), 3u) << text;
    EXPECT_EQ(core.calls[0].name, "WriteResolvedSif");
    EXPECT_EQ(core.calls[0].file, "r.txt");
    EXPECT_EQ(core.calls[0].options.flags, 10u);  // TAB 2 + KRSS 8
    // The method given to the real core has to pass through the recorded text and come back as the
    // same value.
    EXPECT_EQ(core.calls[0].sifMethod, SifCompParams::DISP_CORR);
    EXPECT_EQ(core.calls[1].name, "WriteResolvedMaxDir");
    EXPECT_EQ(core.calls[2].name, "WriteGrowthRateFile");
    EXPECT_EQ(core.calls[2].file, "g.txt");
    EXPECT_EQ(core.calls[2].step, 2);
}

}  // namespace

// The fault mended: a WriteFatigueData statement that gives no growth key handed the core its
// own empty growth parameters (no growth model, no load schedule), and the table showed zero
// cycles for every step. Without growth keys the core's parameters integrate; with them the
// statement's. Straight fronts 0.1 apart at K_I = 20 under da/dN = C K^3: 0.1 / (C 20^3)
// cycles a step, 1250 with the core's C = 1e-8 and 625 with the statement's C = 2e-8.
TEST(WriteCommands, AFatigueTableWithoutGrowthKeysIntegratesWithTheCoresParameters)
{
    KelTest::InTempDir here{"kel_fatigue_table"};
    KELCore core;
    // Three straight fronts at 1.0, 1.1 and 1.2 with five points each give two growth steps of 0.1
    // at a constant K of 20.
    KelTest::GrowthOf(core).crackGrowth = KelTest::StraightFrontHistory({1.0, 1.1, 1.2}, 5, 20.0);
    // SetGrowthParams has to come first, because the first table relies on the parameters it
    // leaves in the core. The second table brings its own set with twice the growth constant, so
    // the two results cannot be confused.
    ASSERT_EQ(Play(core, "SetGrowthParams(load_model=CONST_GIVEN_R, fcg_model_flags=[PARIS], "
                         "fcg_model_props=[1e-8, 3, 0, 1e6])\n"
                         "WriteFatigueData(file_name='core.csv', flags=[COMMA, CYCLES, STEPS])\n"
                         "WriteFatigueData(file_name='own.csv', flags=[COMMA, CYCLES, STEPS], "
                         "load_model=CONST_GIVEN_R, fcg_model_flags=[PARIS], fcg_model_props=[2e-8, 3, 0, 1e6])"),
              0);
    // The step cycles of the table's rows 1 and 2 (row 0 is the start).
    const auto stepCycles = [](const char* file) {
        std::ifstream in(file);
        std::string line;
        std::vector<double> cycles;
        while (std::getline(in, line)) {
            std::stringstream row(line);
            std::string step, value;
            // Lines with fewer than two comma-separated cells, such as titles or blank lines, hold
            // no step and are skipped.
            if (!std::getline(row, step, ',') || !std::getline(row, value, ',')) continue;
            // A data row starts with a whole step number, possibly padded with spaces. A heading
            // contains other characters and is dropped here, before stod could throw on its text.
            if (step.find_first_not_of(" 0123456789") != std::string::npos || step.empty()) continue;
            cycles.push_back(std::stod(value));
        }
        return cycles;
    };
    const std::vector<double> fromCore = stepCycles("core.csv");
    const std::vector<double> fromStatement = stepCycles("own.csv");
    const auto text = [](const char* file) {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    // Fatal, because the loop below reads index 2. The file's text is added to the message so that
    // a wrong row count can be understood from the failure output.
    ASSERT_EQ(fromCore.size(), 3u) << text("core.csv");
    ASSERT_EQ(fromStatement.size(), 3u) << text("own.csv");
    for (int k = 1; k <= 2; ++k) {
        // 20 cubed is 8000, so a step takes 0.1 / 0.00008 = 1250 cycles here and 625 in the next
        // line. The tolerance of 2 cycles is far below that gap, so a table computed with the
        // other constant fails.
        EXPECT_NEAR(fromCore[k], 0.1 / (1e-8 * 8000.0), 2.0) << "step " << k;
        EXPECT_NEAR(fromStatement[k], 0.1 / (2e-8 * 8000.0), 2.0) << "step " << k;
    }
}

// The growth tables follow the fatigue table's rule: a statement without growth keys takes the
// core's growth parameters, whose constant-amplitude schedule at R = 0 gives dK = K = 20 at every
// point; the statement's own empty group would have no schedule at all.
TEST(WriteCommands, GrowthTablesWithoutGrowthKeysUseTheCoresParameters)
{
    KelTest::InTempDir here{"kel_growth_table"};
    KELCore core;
    KelTest::GrowthOf(core).crackGrowth = KelTest::StraightFrontHistory({1.0, 1.1, 1.2}, 5, 20.0);
    ASSERT_EQ(Play(core, "SetGrowthParams(load_model=CONST_GIVEN_R, fcg_model_flags=[PARIS], "
                         "fcg_model_props=[1e-8, 3, 0, 1e6])\n"
                         "WriteGrowthData(file_name='front.csv', flags=[COMMA, DK])\n"
                         "WriteGrowthPathData(file_name='path.csv', flags=[COMMA, DK])"),
              0);
    // Rows of "position, DK_equiv, DK_I, DK_II, DK_III": five points along the front, three
    // steps along the path.
    for (const auto& [file, points] : {std::pair{"front.csv", 5}, std::pair{"path.csv", 3}}) {
        // Adds the file name to failures inside the loop, as both tables go through the same
        // checks.
        SCOPED_TRACE(file);
        std::ifstream in(file);
        ASSERT_TRUE(in) << "no table written";
        std::string line, all;
        int rows = 0;
        while (std::getline(in, line)) {
            all += line + "\n";
            // Accepts a line made up solely of characters found in numbers, including e and the
            // signs for exponents. A heading with any other letter is skipped, so stod below gets
            // numeric cells.
            if (line.empty() || line.find_first_not_of(" ,.0123456789eE+-") != std::string::npos) continue;
            std::stringstream row(line);
            std::string cell;
            std::vector<double> values;
            while (std::getline(row, cell, ',')) values.push_back(std::stod(cell));
            // Guards the indexing below. The position comes first, then the equivalent value and
            // the three modes.
            ASSERT_EQ(values.size(), 5u) << line;
            EXPECT_NEAR(values[1], 20.0, 1e-9) << line;
            EXPECT_NEAR(values[2], 20.0, 1e-9) << line;
            ++rows;
        }
        // Needed as well as the value checks: a file holding nothing but headings would otherwise
        // pass, since the loop would have no row to test.
        EXPECT_EQ(rows, points) << all;
    }
}
