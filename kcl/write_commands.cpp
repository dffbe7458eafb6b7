#include "kcl/write_commands.hpp"

#include <memory>
#include <utility>

#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "records/base/units.hpp"

using KCore::KELCore;
using KTools::List;
using KTools::String;

namespace {

using K = KclStorageKind;

void EchoHead(std::ostream& out, const String& name)
{
    const char first = name.Length() > 0 ? name.CStr()[0] : 'x';
    const bool vowel = first == 'A' || first == 'E' || first == 'I' || first == 'O' || first == 'U';
    out << (vowel ? "executing an " : "executing a ") << name.CStr() << " command\n";
}

// The session record names the final substep (load substep -2) by the word FINAL_SUB among the
// flags, which is no bit of any flag table: it becomes the substep again here, so that a
// recorded line plays back. The other words are handed back in their order.
List<String> TakeSubstepWords(const List<String>& words, int& substep)
{
    List<String> rest;
    for (const String& word : words) {
        if (word == "FINAL_SUB")
            substep = -2;
        else
            rest.Append(word);
    }
    return rest;
}

// The options of a WriteFileMixin command, FINAL_SUB taken from its words.
ResultFileOptions FileOptions(const WriteFileMixin& group, const KELCore::FlagKeyword* table, bool omitStep)
{
    int substep = group.loadSubstep;
    const std::uint32_t bits = KELCore::FlagBits(table, TakeSubstepWords(group.flags, substep));
    ResultFileOptions o = group.GetOptions(bits, omitStep);
    o.load_substep = substep;
    return o;
}

}  // namespace

// ----- Commands with one file name -----

PCmdWriteOneFile::PCmdWriteOneFile(const char* commandName, KELCore* kelCore, std::ostream* logStream)
    : KclCommand(commandName, logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    Bind("file_name", fileName);
    IndexParameters();
}

void PCmdWriteOneFile::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    file_name   : " << fileName.CStr() << '\n';
}

void PCmdWriteQuillon::Execute() { core->WriteQuillon(fileName); }

void PCmdWriteKDerivData::Execute() { core->WriteKDerivData(fileName); }

void PCmdWriteStdTempData::Execute() { core->WriteStdTempData(fileName); }

// ----- WriteInternal -----

PCmdWriteInternal::PCmdWriteInternal(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteInternal", logStream), core(kelCore)
{
    AddParameter({"request", kKclString, true, K::EscapedString, ""});
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    Bind("request", request);
    Bind("file_name", fileName);
    IndexParameters();
}

void PCmdWriteInternal::Execute() { core->WriteInternal(request, fileName); }

void PCmdWriteInternal::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    request     : " << request.CStr() << '\n';
    out << "    file_name   : " << fileName.CStr() << '\n';
}

// ----- WriteSif -----

PCmdWriteSif::PCmdWriteSif(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteSif", logStream), core(kelCore)
{
    WriteFileMixin::AddParams(*this);
    SifCompParamsMixin::AddParams(*this);
    WriteFileMixin::BindParams(*this);
    SifCompParamsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteSif::Execute()
{
    const ResultFileOptions options = FileOptions(*this, KELCore::kWriteSifFlagWords, false);
    Apply();
    core->WriteSif(fileName, options, record);
}

void PCmdWriteSif::Echo(std::ostream& out)
{
    EchoHead(out, name);
    WriteFileMixin::Echo(out);
    SifCompParamsMixin::Echo(out);
}

void PCmdWriteSif::Reset() { WriteFileMixin::Clear(); }

// ----- The path tables -----

PCmdWritePathTable::PCmdWritePathTable(const char* commandName, KELCore* kelCore, std::ostream* logStream)
    : KclCommand(commandName, logStream), core(kelCore)
{
    WriteFileMixin::AddParams(*this);
    SifPathParamMixin::AddParams(*this);
    WriteFileMixin::BindParams(*this);
    SifPathParamMixin::BindParams(*this);
    IndexParameters();
}

const SifPathParams& PCmdWritePathTable::Path()
{
    Apply();
    if (frontId > 0) {
        record.start_front = frontId;
        record.final_front = frontId;
    }
    return record;
}

void PCmdWritePathTable::Echo(std::ostream& out)
{
    EchoHead(out, name);
    WriteFileMixin::Echo(out);
    SifPathParamMixin::Echo(out);
}

void PCmdWritePathTable::Reset()
{
    WriteFileMixin::Clear();
    SifPathParamMixin::Clear();
}

void PCmdWriteSifPath::Execute()
{
    const ResultFileOptions options = FileOptions(*this, KELCore::kWriteSifFlagWords, true);
    core->WriteSifPath(fileName, options, Path());
}

void PCmdWriteResolvedSifPath::Execute()
{
    const ResultFileOptions options = FileOptions(*this, KELCore::kWriteResolvedFlagWords, true);
    core->WriteResolvedSifPath(fileName, options, Path());
}

void PCmdWriteResolvedMaxDirPath::Execute()
{
    const ResultFileOptions options = FileOptions(*this, KELCore::kWriteResolvedFlagWords, true);
    core->WriteResolvedMaxDirPath(fileName, options, Path());
}

// ----- WriteSERR -----

PCmdWriteSERR::PCmdWriteSERR(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteSERR", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"crack_step", kKclNumber, false, K::Int, -1});
    AddParameter({"front_id", kKclNumber, false, K::Int, 0});
    AddParameter({"load_step", kKclNumber, false, K::Int, 1});
    AddParameter({"load_substep", kKclNumber, false, K::Int, -1});
    AddParameter({"flags", kKclStringList, false, K::EscapedStringList, &flags});
    AddParameter({"fem_units", kKclString, false, K::EscapedString, ""});
    AddParameter({"display_units", kKclString, false, K::EscapedString, ""});
    AddParameter({"format_string", kKclString, false, K::EscapedString, ""});
    Bind("file_name", fileName);
    Bind("crack_step", crackStep);
    Bind("front_id", frontId);
    Bind("load_step", loadStep);
    Bind("load_substep", loadSubstep);
    Bind("flags", flags);
    Bind("fem_units", femUnits);
    Bind("display_units", displayUnits);
    Bind("format_string", formatString);
    IndexParameters();
}

void PCmdWriteSERR::Execute()
{
    // The energy release rates are written by the core's electrostatic writer, which records
    // itself under this command's name, so that a recorded line plays back here; the crack
    // step and front it names are recorded again, as WriteSif's are.
    ResultFileOptions o;
    o.omit_step = false;
    o.crack_step = crackStep;
    o.front_id = frontId;
    o.load_step = loadStep;
    o.load_substep = loadSubstep;
    o.flags = KELCore::FlagBits(KELCore::kWriteSifFlagWords, TakeSubstepWords(flags, o.load_substep));
    Units units(0);
    if (!displayUnits.IsEmpty()) units.FromString(displayUnits);
    o.display_units = units.code;
    o.format_string = formatString;
    core->WriteElectrostaticERR(fileName, o);
}

void PCmdWriteSERR::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    file_name   : " << fileName.CStr() << '\n';
    out << "    crack_step  : " << crackStep << '\n';
    out << "    front_id    : " << frontId << '\n';
    out << "    load_step   : " << loadStep << '\n';
    out << "    load_substep: " << loadSubstep << '\n';
    out << "    flags       : ";
    WriteListValue(out, flags) << '\n';
    out << "    format      : " << formatString.CStr() << '\n';
}

void PCmdWriteSERR::Reset()
{
    flags.Clear();
    femUnits = String();
    displayUnits = String();
}

// ----- WriteSifHistory -----

PCmdWriteSifHistory::PCmdWriteSifHistory(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteSifHistory", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"front_id", kKclNumber, false, K::Int, 0});
    AddParameter({"flags", kKclStringList, false, K::EscapedStringList, &flags});
    AddParameter({"geometry_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    Bind("file_name", fileName);
    Bind("front_id", frontId);
    Bind("flags", flags);
    Bind("geometry_name", geometryName);
    IndexParameters();
}

void PCmdWriteSifHistory::Execute()
{
    List<KELCore::WriteSifHistFlags> codes;
    for (const String& word : flags)
        codes.Append(static_cast<KELCore::WriteSifHistFlags>(KELCore::FlagValue(KELCore::kWriteSifHistFlagWords, word)));
    core->WriteSifHistory(fileName, frontId, codes, geometryName);
}

void PCmdWriteSifHistory::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    file_name   : " << fileName.CStr() << '\n';
    out << "    front_id    : " << frontId << '\n';
    out << "    flags       : ";
    WriteListValue(out, flags) << '\n';
    out << "    geometry    : " << geometryName.CStr() << '\n';
}

void PCmdWriteSifHistory::Reset() { flags.Clear(); }

// ----- WriteFatigueData -----

PCmdWriteFatigueData::PCmdWriteFatigueData(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteFatigueData", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"step", kKclNumber, false, K::Int, -1});
    AddParameter({"front", kKclNumber, false, K::Int, 0});
    AddParameter({"point", kKclNumber, false, K::Int, 0});
    AddParameter({"flags", kKclStringList, false, K::EscapedStringList, &flags});
    AddParameter({"fem_units", kKclString, false, K::EscapedString, ""});
    AddParameter({"display_units", kKclString, false, K::EscapedString, ""});
    AddParameter({"format_string", kKclString, false, K::EscapedString, ""});
    GrowthParamMixin::AddParams(*this);
    SifPathParamMixin::AddParams(*this);
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("front", front);
    Bind("point", point);
    Bind("flags", flags);
    Bind("fem_units", GrowthParamMixin::femUnits);
    Bind("display_units", displayUnits);
    Bind("format_string", formatString);
    GrowthParamMixin::BindParams(*this);
    SifPathParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteFatigueData::Execute()
{
    const std::uint32_t bits = KELCore::FlagBits(KELCore::kWriteFatigueFlagWords, flags);
    Units units(0);
    if (!displayUnits.IsEmpty()) units.FromString(displayUnits);
    GrowthParamMixin::Apply(*core, log, *this);
    SifPathParamMixin::Apply();
    core->WriteFatigueData(fileName, bits, step, front, point, &(this->GrowthParamMixin::record), &(this->SifPathParamMixin::record),
                           nullptr, &units, nullptr, formatString);
}

void PCmdWriteFatigueData::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    file_name   : " << fileName.CStr() << '\n';
    out << "    step        : " << step << '\n';
    out << "    front       : " << front << '\n';
    out << "    point       : " << point << '\n';
    out << "    flags       : ";
    WriteListValue(out, flags) << '\n';
    GrowthParamMixin::Echo(out);
    SifPathParamMixin::Echo(out);
}

void PCmdWriteFatigueData::Reset()
{
    flags.Clear();
    displayUnits = String();
    GrowthParamMixin::Clear();
    SifPathParamMixin::Clear();
}

// ----- WriteGrowthData -----

PCmdWriteGrowthData::PCmdWriteGrowthData(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthData", logStream), core(kelCore)
{
    AddParameter({"event", kKclNumber, false, K::Int, 1});
    WriteFileMixin::AddParams(*this);
    GrowthParamMixin::AddParams(*this);
    Bind("event", event);
    WriteFileMixin::BindParams(*this);
    GrowthParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteGrowthData::Execute()
{
    const ResultFileOptions options = FileOptions(*this, KELCore::kWriteGrowthFlagWords, true);
    GrowthParamMixin::Apply(*core, log, *this);
    core->WriteGrowthData(fileName, event, options, &(this->GrowthParamMixin::record), nullptr);
}

void PCmdWriteGrowthData::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    event       : " << event << '\n';
    WriteFileMixin::Echo(out);
    GrowthParamMixin::Echo(out);
}

void PCmdWriteGrowthData::Reset()
{
    WriteFileMixin::Clear();
    GrowthParamMixin::Clear();
}

// ----- WriteGrowthParams -----

PCmdWriteGrowthParams::PCmdWriteGrowthParams(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthParams", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"step", kKclNumber, false, K::Int, -1});
    AddParameter({"front_id", kKclNumber, false, K::Int, 0});
    AddParameter({"flags", kKclStringList, false, K::EscapedStringList, &flags});
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("front_id", frontId);
    Bind("flags", flags);
    IndexParameters();
}

void PCmdWriteGrowthParams::Execute()
{
    // The values go in the order of the words, not combined: the last separator named wins.
    List<KELCore::WriteSifFlags> values;
    for (const String& word : flags)
        values.Append(static_cast<KELCore::WriteSifFlags>(KELCore::FlagValue(KELCore::kWriteSifFlagWords, word)));
    core->WriteGrowthParams(fileName, step, frontId, values);
}

void PCmdWriteGrowthParams::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    file_name   : " << fileName.CStr() << '\n';
    out << "    step        : " << step << '\n';
    out << "    front_id    : " << frontId << '\n';
    out << "    flags       : ";
    WriteListValue(out, flags) << '\n';
}

void PCmdWriteGrowthParams::Reset() { flags.Clear(); }

// ----- WriteGrowthPathData -----

PCmdWriteGrowthPathData::PCmdWriteGrowthPathData(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthPathData", logStream), core(kelCore)
{
    AddParameter({"event", kKclNumber, false, K::Int, 1});
    WriteFileMixin::AddParams(*this);
    GrowthParamMixin::AddParams(*this);
    SifPathParamMixin::AddParams(*this);
    Bind("event", event);
    WriteFileMixin::BindParams(*this);
    GrowthParamMixin::BindParams(*this);
    SifPathParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteGrowthPathData::Execute()
{
    const ResultFileOptions options = FileOptions(*this, KELCore::kWriteGrowthFlagWords, true);
    GrowthParamMixin::Apply(*core, log, *this);
    SifPathParamMixin::Apply();
    core->WriteGrowthPathData(fileName, event, options, &(this->GrowthParamMixin::record), &(this->SifPathParamMixin::record),
                              nullptr);
}

void PCmdWriteGrowthPathData::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    event       : " << event << '\n';
    WriteFileMixin::Echo(out);
    GrowthParamMixin::Echo(out);
    SifPathParamMixin::Echo(out);
}

void PCmdWriteGrowthPathData::Reset()
{
    WriteFileMixin::Clear();
    GrowthParamMixin::Clear();
    SifPathParamMixin::Clear();
}

// ----- WriteGrowthRateFile -----

PCmdWriteGrowthRateFile::PCmdWriteGrowthRateFile(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthRateFile", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"step", kKclNumber, false, K::Int, -1});
    Bind("file_name", fileName);
    Bind("step", step);
    IndexParameters();
}

void PCmdWriteGrowthRateFile::Execute() { core->WriteGrowthRateFile(fileName, step); }

void PCmdWriteGrowthRateFile::Echo(std::ostream& out)
{
    EchoHead(out, name);
    out << "    file_name   : " << fileName.CStr() << '\n';
    out << "    step        : " << step << '\n';
}

// ----- The table -----

void AddWriteCommands(KclCommandTable& table, KELCore* core, std::ostream* log)
{
    const auto enter = [&table](std::unique_ptr<KclCommand> command) {
        const String key = command->name;
        table.Insert(key, std::move(command));
    };
    enter(std::make_unique<PCmdWriteQuillon>(core, log));
    enter(std::make_unique<PCmdWriteKDerivData>(core, log));
    enter(std::make_unique<PCmdWriteStdTempData>(core, log));
    enter(std::make_unique<PCmdWriteInternal>(core, log));
    enter(std::make_unique<PCmdWriteSif>(core, log));
    enter(std::make_unique<PCmdWriteSifPath>(core, log));
    enter(std::make_unique<PCmdWriteResolvedSifPath>(core, log));
    enter(std::make_unique<PCmdWriteResolvedMaxDirPath>(core, log));
    enter(std::make_unique<PCmdWriteSERR>(core, log));
    enter(std::make_unique<PCmdWriteSifHistory>(core, log));
    enter(std::make_unique<PCmdWriteFatigueData>(core, log));
    enter(std::make_unique<PCmdWriteGrowthData>(core, log));
    enter(std::make_unique<PCmdWriteGrowthParams>(core, log));
    enter(std::make_unique<PCmdWriteGrowthPathData>(core, log));
    enter(std::make_unique<PCmdWriteGrowthRateFile>(core, log));
}
