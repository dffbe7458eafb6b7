#include "testsupport/kcl/test_commands.hpp"

#include <fstream>
#include <stdexcept>

#include "core/app/kel_core.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"
#include "testsupport/core/core_state.hpp"

namespace KelTest {

namespace {

KTools::List<KTools::String> Lines(const char* first, const KTools::String& second)
{
    KTools::List<KTools::String> lines;
    lines.Append(first);
    lines.Append(second);
    return lines;
}

// A command with one text parameter `file_name` and an action on it.
template <class Action>
class FileCommand : public KclCommand {
public:
    FileCommand(const char* commandName, bool required, std::ostream* log, Action action)
        : KclCommand(commandName, log), action_(action)
    {
        AddParameter(KclParamDesc("file_name", kKclSingleQuotedString, required, KclStorageKind::VerbatimString, ""));
        Bind("file_name", fileName);
        IndexParameters();
    }
    void Execute() override { action_(*this); }
    void Echo(std::ostream& out) override { out << name.CStr() << "(file_name='" << fileName.CStr() << "')\n"; }
    void Reset() override { fileName = ""; }

    KTools::String fileName;

private:
    Action action_;
};

template <class Action>
std::unique_ptr<KclCommand> MakeFileCommand(const char* name, bool required, std::ostream* log, Action action)
{
    return std::make_unique<FileCommand<Action>>(name, required, log, action);
}

// A command with one int parameter and an action on it.
template <class Action>
class IntCommand : public KclCommand {
public:
    IntCommand(const char* commandName, const char* param, std::ostream* log, Action action)
        : KclCommand(commandName, log), param_(param), action_(action)
    {
        AddParameter(KclParamDesc(param, kKclNumber, false, KclStorageKind::Int, 0));
        Bind(param, value);
        IndexParameters();
    }
    void Execute() override { action_(*this); }
    void Echo(std::ostream& out) override { out << name.CStr() << "(" << param_ << "=" << value << ")\n"; }
    void Reset() override { value = 0; }

    int value = 0;

private:
    const char* param_;
    Action action_;
};

template <class Action>
std::unique_ptr<KclCommand> MakeIntCommand(const char* name, const char* param, std::ostream* log, Action action)
{
    return std::make_unique<IntCommand<Action>>(name, param, log, action);
}

void Enter(CommandTable& table, std::unique_ptr<KclCommand> command)
{
    const KTools::String name = command->name;
    table.Insert(name, std::move(command));
}

}  // namespace

TestTypedCommand::TestTypedCommand(std::ostream* log) : KclCommand("TestTyped", log)
{
    AddParameter(KclParamDesc("count", kKclNumber, true, KclStorageKind::Int, 0));
    AddParameter(KclParamDesc("scale", kKclNumber, false, KclStorageKind::Double, 1.0));
    AddParameter(KclParamDesc("flag", kKclBool, false, KclStorageKind::Bool, false));
    AddParameter(KclParamDesc("label", kKclString, false, KclStorageKind::EscapedString, ""));
    AddParameter(KclParamDesc("point", kKclNumberList, false, KclStorageKind::Vec3D, KTools::Vec3D()));
    AddParameter(KclParamDesc("values", kKclNumberList, false, KclStorageKind::DoubleList, &values));
    Bind("count", count);
    Bind("scale", scale);
    Bind("flag", flag);
    Bind("label", label);
    Bind("point", point);
    Bind("values", values);
    IndexParameters();
}

void TestTypedCommand::Execute()
{
    seen.runs += 1;
    seen.count = count;
    seen.scale = scale;
    seen.flag = flag;
    seen.label = label;
    seen.point = point;
    seen.values = values;
    if (count < 0) throw KCore::BadFilename(label);
}

void TestTypedCommand::Echo(std::ostream& out)
{
    out << "TestTyped(count=" << count << ", scale=" << scale << ", flag=" << (flag ? "true" : "false")
        << ", label=\"" << label.CStr() << "\", point=[" << point.x << "," << point.y << "," << point.z << "], values=";
    WriteListValue(out, values) << ")\n";
}

void TestTypedCommand::Reset()
{
    count = 0;
    scale = 1.0;
    flag = false;
    label = "";
    point = KTools::Vec3D();
    values.Clear();
}

void EnterProgramCommands(CommandTable& table, KCore::KELCore& core, std::ostream* log)
{
    BuildCommandTable(&core, log, table, 0, nullptr);
}

CommandTable TestCommandTable(KCore::KELCore& core, std::ostream* log)
{
    KCore::KELCore* kel = &core;
    CommandTable table;
    BuildCommandTable(kel, log, table, 0, nullptr);
    Enter(table, MakeFileCommand("SetStatusFile", true, log, [kel](auto& c) { kel->SetStatusFile(c.fileName); }));
    Enter(table, MakeFileCommand("TestFail", true, log, [](auto& c) -> void { throw KCore::BadFilename(c.fileName); }));
    Enter(table, MakeIntCommand("TestOk", "stop_reasons", log, [kel](auto& c) {
              KelTest::GrowthOf(*kel).growthStopReasons = c.value;
              if (c.log != nullptr) *c.log << "TestOk ran\n";
          }));
    Enter(table, MakeIntCommand("TestSifFailed", "code", log, [kel](auto& c) {
              kel->NoteFailedComputation("ComputeSif", c.value, KTools::String());
          }));
    Enter(table, MakeIntCommand("TestExit", "status", log, [kel](auto& c) {
              const KTools::List<KTools::String> lines = Lines("Parameter Error: ", "    exit test");
              KclCommand::PrintErrorBox(lines, c.log);
              ExitWithStatus(*kel, c.value, lines);
          }));
    Enter(table, MakeIntCommand("TestForeign", "unused", log, [](auto&) -> void {
              throw std::runtime_error("a failure of no Kelvane kind");
          }));
    Enter(table, MakeIntCommand("TestFormat", "unused", log, [](auto&) -> void {
              throw SectionText::SectionReadError("malformed section");
          }));
    Enter(table, std::make_unique<TestTypedCommand>(log));
    return table;
}

std::ostringstream* RecordCommands(KCore::KELCore& core)
{
    auto* record = new std::ostringstream;
    core.StartSessionRecord(std::unique_ptr<std::ostream>(record), "");
    return record;
}

int PlayOnTestTable(KCore::KELCore& core, const std::string& text)
{
    CommandTable table = TestCommandTable(core, nullptr);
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

}  // namespace KelTest
