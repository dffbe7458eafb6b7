/*
 * Carries out the file-writing script commands by turning a statement's bound parameters into one
 * call on the core's model front. Each constructor adds its parameters, binds them to the object's
 * own fields and then indexes them, so Execute and Echo read plain members. Execute decodes the
 * flag words first, then applies the parameter groups the command mixes in, and calls the writer
 * last, so a refused word raises before the writer is reached. The helpers at the top do the
 * decoding: FlagMask where the flags combine, FlagList where their order counts, and
 * TakeSubstepWords for the one word that is a load substep and not a flag. Commands with growth
 * parameters also stop without a file when those cannot be applied.
 */
#include "kcl/files/write_commands.hpp"

#include <memory>
#include <utility>

#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "core/params/write_file_params.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/growth/growth_commands.hpp"
#include "ktools/base/except.hpp"
#include "records/base/units.hpp"

using KCore::KELCore;
using KTools::List;
using KTools::String;

namespace {


// The message codes of a flag word outside its command's set: "Unrecognized write fatigue data
// flag (%s)", "Unrecognized write sif flag (%s)" (the write-SIF, resolved and growth-data sets
// alike) and "Unrecognized write sif history flag (%s)".
constexpr int kBadFatigueFlag = 133;
constexpr int kBadWriteSifFlag = 134;
constexpr int kBadSifHistoryFlag = 135;

// The core's value of `word` in `table`; a word outside it raises the set's message code with
// the word, so that the user reads which word of which command was refused.
long long FlagCode(const KParams::WordTable& table, const String& word, int messageCode)
{
    // Find gives null for a word the table lacks, so a legitimate code of 0 is still returned and
    // not mistaken for a missing word.
    if (const KParams::WordCode* entry = table.Find(word)) return entry->code;
    throw KTools::ExceptBase(messageCode, word);
}

// The or of the values of `words`, from 0; the first word outside `table` raises as FlagCode.
std::uint32_t FlagMask(const KParams::WordTable& table, const List<String>& words, int messageCode)
{
    // Or-ing makes order and repetition irrelevant: words with the codes 1, 4 and 4 give 5, and an
    // empty list gives 0. Each code is narrowed to 32 bits, so a table used here must keep its
    // codes within that range.
    std::uint32_t mask = 0;
    for (const String& word : words) mask |= static_cast<std::uint32_t>(FlagCode(table, word, messageCode));
    return mask;
}

// The values of `words` in their order, duplicates kept, as the core's enumeration `Flag`.
template <typename Flag>
List<Flag> FlagList(const KParams::WordTable& table, const List<String>& words, int messageCode)
{
    // A refused word raises out of the loop and the partly filled list is dropped, so a caller
    // gets either all the values or none. With the codes 4, 1 and 4 the list is 4, 1, 4, where
    // FlagMask would give 5.
    List<Flag> values;
    for (const String& word : words) values.Append(static_cast<Flag>(FlagCode(table, word, messageCode)));
    return values;
}

// The session record names the final substep (load substep -2) by the word FINAL_SUB among the
// flags, which is no bit of any flag table: it becomes the substep again here, so that a
// recorded line plays back. The other words are handed back in their order.
List<String> TakeSubstepWords(const List<String>& words, int& substep)
{
    // The caller must set substep beforehand, because it is written only when FINAL_SUB occurs.
    // With substep 3 and the words A, FINAL_SUB, B, the result is A, B and substep becomes -2;
    // without FINAL_SUB, substep stays 3. A repeated FINAL_SUB changes nothing more.
    List<String> rest;
    for (const String& word : words) {
        if (KParams::kFinalSubstepWords.Find(word) != nullptr)
            substep = -2;
        else
            rest.Append(word);
    }
    // Words unknown to any table are handed back too; refusing them is left to FlagMask, which the
    // callers run on this list.
    return rest;
}

// The flag mask of a WriteFileMixin command, FINAL_SUB taken from its words into `substep`.
std::uint32_t FileFlagMask(const WriteFileMixin& group, const KParams::WordTable& table, int& substep)
{
    // The group's own substep goes in first so that FINAL_SUB can override it: a statement giving
    // both a load substep and FINAL_SUB ends with -2. Setting it after the next line would undo
    // the word.
    substep = group.loadSubstep;
    return FlagMask(table, TakeSubstepWords(group.flags, substep), kBadWriteSifFlag);
}

// The options of a WriteFileMixin command for the mask and substep FileFlagMask gave.
ResultFileOptions FileOptions(const WriteFileMixin& group, std::uint32_t mask, int substep, bool omitStep)
{
    // The substep is stored after GetOptions, so the value FileFlagMask worked out is the one the
    // writer sees, even where the group's own loadSubstep differs, as it does after FINAL_SUB.
    ResultFileOptions o = group.GetOptions(mask, omitStep);
    o.load_substep = substep;
    return o;
}

// The options of a WriteFileMixin command whose words need no other step in between.
ResultFileOptions FileOptions(const WriteFileMixin& group, const KParams::WordTable& table, bool omitStep)
{
    // This 0 is never used as a substep: FileFlagMask overwrites it with the group's value before
    // anything reads it.
    int substep = 0;
    const std::uint32_t mask = FileFlagMask(group, table, substep);
    return FileOptions(group, mask, substep, omitStep);
}

}  // namespace

// ----- Commands with one file name -----

PCmdWriteOneFile::PCmdWriteOneFile(const char* commandName, KELCore* kelCore, std::ostream* logStream)
    : KclCommand(commandName, logStream), core(kelCore)
{
    // Naming the object as its argument base lets the shared parameter table reach the fields. The
    // add and bind calls must get the same table and row count, or declared parameters and bound
    // fields would no longer match.
    KParams::WriteOneFileArgs& args = *this;
    KclAddTableParams(*this, KParams::WriteOneFileTable(), KParams::kWriteOneFileRowCount, args);
    KclBindTableParams(*this, KParams::WriteOneFileTable(), KParams::kWriteOneFileRowCount, args);
    IndexParameters();
}

// One echo serves the three derived commands, since the header takes the name each of them passed
// to the constructor.
void PCmdWriteOneFile::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteOneFileKeyword(KParams::kWoFileName), 10, fileName);
}

void PCmdWriteQuillon::Execute()
{
    // The constructor merely stores the core pointer, but here it is dereferenced, so it must be
    // non-null and the core still alive when the command runs. The same holds for the other
    // Execute methods.
    KCore::ModelFrontOf(*core).WriteQuillon(fileName);
}

void PCmdWriteKDerivData::Execute()
{
    KCore::ModelFrontOf(*core).WriteKDerivData(fileName);
}

void PCmdWriteStdTempData::Execute()
{
    KCore::ModelFrontOf(*core).WriteStdTempData(fileName);
}

// ----- WriteInternal -----

PCmdWriteInternal::PCmdWriteInternal(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteInternal", logStream), core(kelCore)
{
    KParams::WriteInternalArgs& args = *this;
    KclAddTableParams(*this, KParams::WriteInternalTable(), KParams::kWriteInternalRowCount, args);
    KclBindTableParams(*this, KParams::WriteInternalTable(), KParams::kWriteInternalRowCount, args);
    IndexParameters();
}

void PCmdWriteInternal::Execute()
{
    // The request goes to the core as the statement gave it; no word table is consulted here, so
    // none of this file's message codes can arise from it.
    KCore::ModelFrontOf(*core).WriteInternal(request, fileName);
}

void PCmdWriteInternal::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteInternalKeyword(KParams::kWiRequest), 7, request);
    EchoLine(out, KParams::WriteInternalKeyword(KParams::kWiFileName), 9, fileName);
}

// ----- WriteCOD, WriteJInt -----

PCmdWriteCOD::PCmdWriteCOD(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteCOD", logStream), core(kelCore)
{
    // The flag words are declared from kSifTableFlagWords, while Execute looks them up in
    // kWriteSifFlagWords. A word added to the first table alone would be declared and then raise
    // message code 134 when the command runs.
    WriteFileMixin::AddParams(*this, KParams::kSifTableFlagWords);
    WriteFileMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteCOD::Execute()
{
    // The options are an argument of the call, so they are complete, or have raised, before
    // WriteCOD starts. The last argument, true, asks for the step to be omitted; WriteSif passes
    // false.
    KCore::ModelFrontOf(*core).WriteCOD(fileName, FileOptions(*this, KParams::kWriteSifFlagWords, true));
}

void PCmdWriteCOD::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
}

void PCmdWriteCOD::Reset() { WriteFileMixin::Clear(); }

PCmdWriteJInt::PCmdWriteJInt(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteJInt", logStream), core(kelCore)
{
    WriteFileMixin::AddParams(*this, KParams::kSifTableFlagWords);
    WriteFileMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteJInt::Execute()
{
    // Decodes the same flag words under the same message code as WriteCOD; a change to that table
    // affects both commands.
    KCore::ModelFrontOf(*core).WriteJInt(fileName, FileOptions(*this, KParams::kWriteSifFlagWords, true));
}

void PCmdWriteJInt::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
}

void PCmdWriteJInt::Reset() { WriteFileMixin::Clear(); }

// ----- WriteSif -----

PCmdWriteSif::PCmdWriteSif(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteSif", logStream), core(kelCore)
{
    // Two parameter groups share this one command, so their parameter names must not clash. Both
    // are added before either is bound, and indexing comes after both.
    WriteFileMixin::AddParams(*this, KParams::kSifTableFlagWords);
    SifCompParamsMixin::AddParams(*this);
    WriteFileMixin::BindParams(*this);
    SifCompParamsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteSif::Execute()
{
    // The options are built before the computation parameters are applied, so a refused flag word
    // raises before Apply is handed the core. The false keeps the step from being omitted.
    const ResultFileOptions options = FileOptions(*this, KParams::kWriteSifFlagWords, false);
    SifCompParamsMixin::Apply(*this, *core);
    // The record belongs to the computation parameter group, so it is passed on only once Apply
    // has run.
    KCore::ModelFrontOf(*core).WriteSif(fileName, options, record);
}

void PCmdWriteSif::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
    SifCompParamsMixin::Echo(out);
}

void PCmdWriteSif::Reset() { WriteFileMixin::Clear(); }

// ----- WriteResolvedSif, WriteResolvedMaxDir -----

PCmdWriteResolved::PCmdWriteResolved(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteResolvedSif", logStream), core(kelCore)
{
    WriteFileMixin::AddParams(*this, KParams::kResolvedTableFlagWords);
    SifCompParamsMixin::AddParams(*this);
    WriteFileMixin::BindParams(*this);
    SifCompParamsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteResolved::Execute()
{
    // The resolved tables have their own word set, yet a word outside it raises the same code,
    // 134, as for WriteSif. The word carried with the code is what the user has to go by.
    const ResultFileOptions options = FileOptions(*this, KParams::kWriteResolvedFlagWords, true);
    SifCompParamsMixin::Apply(*this, *core);
    KCore::ModelFrontOf(*core).WriteResolvedSif(fileName, options, record);
}

void PCmdWriteResolved::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
    SifCompParamsMixin::Echo(out);
}

void PCmdWriteResolved::Reset() { WriteFileMixin::Clear(); }

PCmdWriteResolvedMaxDir::PCmdWriteResolvedMaxDir(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteResolvedMaxDir", logStream), core(kelCore)
{
    WriteFileMixin::AddParams(*this, KParams::kResolvedTableFlagWords);
    SifCompParamsMixin::AddParams(*this);
    WriteFileMixin::BindParams(*this);
    SifCompParamsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteResolvedMaxDir::Execute()
{
    // Same word set and order of steps as WriteResolvedSif; the two differ in the writer called,
    // so a change to the decoding of one normally belongs in the other too.
    const ResultFileOptions options = FileOptions(*this, KParams::kWriteResolvedFlagWords, true);
    SifCompParamsMixin::Apply(*this, *core);
    KCore::ModelFrontOf(*core).WriteResolvedMaxDir(fileName, options, record);
}

void PCmdWriteResolvedMaxDir::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
    SifCompParamsMixin::Echo(out);
}

void PCmdWriteResolvedMaxDir::Reset() { WriteFileMixin::Clear(); }

// ----- The path tables -----

PCmdWritePathTable::PCmdWritePathTable(const char* commandName, const KParams::WordTable& flagWords, KELCore* kelCore,
                                       std::ostream* logStream)
    : KclCommand(commandName, logStream), core(kelCore)
{
    // The derived class supplies the words to declare, but its Execute names the table they are
    // decoded with. A new path command has to choose the two so that each declared word can be
    // looked up.
    WriteFileMixin::AddParams(*this, flagWords);
    SifPathParamMixin::AddParams(*this);
    WriteFileMixin::BindParams(*this);
    SifPathParamMixin::BindParams(*this);
    IndexParameters();
}

// Returns a reference to the command's own record, not a copy, so it is good only while the
// command lives, and a later call rewrites what it shows.
const SifPathParams& PCmdWritePathTable::Path()
{
    // Apply must come before the front is set, so that the statement's single front has the last
    // word over the path group's range. A frontId of 2 gives start 2 and final 2; with 0 or a
    // negative value the range stays as the group has it.
    Apply();
    if (frontId > 0) {
        record.start_front = frontId;
        record.final_front = frontId;
    }
    return record;
}

void PCmdWritePathTable::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
    SifPathParamMixin::Echo(out);
}

void PCmdWritePathTable::Reset()
{
    // Both groups are cleared because Execute draws on both: the file options come from the first,
    // the path record from the second.
    WriteFileMixin::Clear();
    SifPathParamMixin::Clear();
}

void PCmdWriteSifPath::Execute()
{
    // Kept as a separate statement so that the flag words are decoded before Path() touches the
    // record. Inside one call the order of the two arguments would not be fixed.
    const ResultFileOptions options = FileOptions(*this, KParams::kWriteSifFlagWords, true);
    KCore::ModelFrontOf(*core).WriteSifPath(fileName, options, Path());
}

void PCmdWriteResolvedSifPath::Execute()
{
    // Decodes with the resolved word set, matching the words this command's constructor declares,
    // and not with the set WriteSifPath uses.
    const ResultFileOptions options = FileOptions(*this, KParams::kWriteResolvedFlagWords, true);
    KCore::ModelFrontOf(*core).WriteResolvedSifPath(fileName, options, Path());
}

void PCmdWriteResolvedMaxDirPath::Execute()
{
    const ResultFileOptions options = FileOptions(*this, KParams::kWriteResolvedFlagWords, true);
    KCore::ModelFrontOf(*core).WriteResolvedMaxDirPath(fileName, options, Path());
}

// ----- WriteSERR -----

PCmdWriteSERR::PCmdWriteSERR(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteSERR", logStream), core(kelCore)
{
    KParams::WriteSerrArgs& args = *this;
    KclAddTableParams(*this, KParams::WriteSerrTable(), KParams::kWriteSerrRowCount, args);
    KclBindTableParams(*this, KParams::WriteSerrTable(), KParams::kWriteSerrRowCount, args);
    IndexParameters();
}

void PCmdWriteSERR::Execute()
{
    // The energy release rates are written by the core's electrostatic writer, which records
    // itself under this command's name, so that a recorded line plays back here; the crack
    // step and front it names are recorded again, as WriteSif's are.
    ResultFileOptions o;
    // This command has no WriteFileMixin, so the options are filled in field by field; a field not
    // set here keeps the default of ResultFileOptions.
    o.omit_step = false;
    o.crack_step = crackStep;
    o.front_id = frontId;
    o.load_step = loadStep;
    o.load_substep = loadSubstep;
    // load_substep has to be assigned before this line, since TakeSubstepWords may replace it: a
    // loadSubstep of 1 together with FINAL_SUB gives -2. Assigned afterwards, the 1 would come
    // back.
    o.flags = FlagMask(KParams::kWriteSifFlagWords, TakeSubstepWords(flags, o.load_substep), kBadWriteSifFlag);
    // With no display units in the statement the code stays that of Units(0), and FromString is
    // not called on an empty string.
    Units units(0);
    if (!displayUnits.IsEmpty()) units.FromString(displayUnits);
    o.display_units = units.code;
    o.format_string = formatString;
    KCore::ModelFrontOf(*core).WriteElectrostaticERR(fileName, o);
}

void PCmdWriteSERR::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteSerrKeyword(KParams::kWsFileName), 12, fileName);
    EchoLine(out, KParams::WriteSerrKeyword(KParams::kWsCrackStep), 12, crackStep);
    EchoLine(out, KParams::WriteSerrKeyword(KParams::kWsFrontId), 12, frontId);
    EchoLine(out, KParams::WriteSerrKeyword(KParams::kWsLoadStep), 12, loadStep);
    EchoLine(out, KParams::WriteSerrKeyword(KParams::kWsLoadSubstep), 12, loadSubstep);
    EchoLine(out, KParams::WriteSerrKeyword(KParams::kWsFlags), 12, flags);
}

void PCmdWriteSERR::Reset()
{
    // An emptied displayUnits is what Execute reads as no units given, so after a reset the next
    // run falls back to the code of Units(0) unless new units are bound.
    flags.Clear();
    femUnits = String();
    displayUnits = String();
}

// ----- WriteSifHistory -----

PCmdWriteSifHistory::PCmdWriteSifHistory(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteSifHistory", logStream), core(kelCore)
{
    KParams::WriteSifHistoryArgs& args = *this;
    KclAddTableParams(*this, KParams::WriteSifHistoryTable(), KParams::kWriteSifHistoryRowCount, args);
    KclBindTableParams(*this, KParams::WriteSifHistoryTable(), KParams::kWriteSifHistoryRowCount, args);
    IndexParameters();
}

void PCmdWriteSifHistory::Execute()
{
    // The codes travel as a list and not as a mask, so the writer sees the order of the words and
    // any repetition. A word outside the set raises message code 135.
    const List<KCore::WriteSifHistFlags> codes =
        FlagList<KCore::WriteSifHistFlags>(KParams::kWriteSifHistFlagWords, flags, kBadSifHistoryFlag);
    KCore::ModelFrontOf(*core).WriteSifHistory(fileName, frontId, codes, geometryName);
}

void PCmdWriteSifHistory::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteSifHistoryKeyword(KParams::kWhFileName), 17, fileName);
    EchoLine(out, KParams::WriteSifHistoryKeyword(KParams::kWhFrontId), 17, frontId);
    EchoLine(out, KParams::WriteSifHistoryKeyword(KParams::kWhFlags), 17, flags);
    EchoLine(out, KParams::WriteSifHistoryKeyword(KParams::kWhGeometryName), 17, geometryName);
}

void PCmdWriteSifHistory::Reset() { flags.Clear(); }

// ----- WriteFatigueData -----

PCmdWriteFatigueData::PCmdWriteFatigueData(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteFatigueData", logStream), core(kelCore)
{
    KParams::WriteFatigueDataArgs& args = *this;
    // Three sources of parameters are combined: the command's own table, the growth group and the
    // path group. All are added first, then bound in the same order, and the index is made when
    // the set is complete.
    KclAddTableParams(*this, KParams::WriteFatigueDataTable(), KParams::kWriteFatigueDataRowCount, args);
    GrowthParamMixin::AddParams(*this);
    SifPathParamMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::WriteFatigueDataTable(), KParams::kWriteFatigueDataRowCount, args);
    GrowthParamMixin::BindParams(*this);
    SifPathParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteFatigueData::Execute()
{
    // The words go directly to FlagMask without TakeSubstepWords, because this command hands the
    // writer no load substep. A refused word raises code 133 before the growth parameters or the
    // path are applied.
    const std::uint32_t bits = FlagMask(KParams::kWriteFatigueFlagWords, flags, kBadFatigueFlag);
    Units units(0);
    if (!displayUnits.IsEmpty()) units.FromString(displayUnits);
    // The growth parameters that cannot be built have said why; no file without them.
    if (!GrowthParamMixin::Apply(*core, log, *this)) return;
    // Reached only if the growth parameters could be applied. The mixin is named because both
    // groups have an Apply, and likewise a record, which would be ambiguous unqualified.
    SifPathParamMixin::Apply();
    // A statement that gives no growth key integrates with the core's growth parameters: its
    // own empty group has no growth model or load schedule and gave a table of zero cycles.
    const GrowthParams* growth = GivesGrowthParams(*this, *this) ? &(this->GrowthParamMixin::record) : nullptr;
    // The growth and path pointers lead into this command's own records and the units pointer to a
    // local, so they are sure to be valid only for the length of this call. A null growth stands
    // for the core's own parameters.
    KCore::ModelFrontOf(*core).WriteFatigueData(fileName, bits, step, front, point, growth,
                                                 &(this->SifPathParamMixin::record), nullptr, &units, nullptr,
                                                 formatString);
}

void PCmdWriteFatigueData::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteFatigueDataKeyword(KParams::kWdFileName), 11, fileName);
    EchoLine(out, KParams::WriteFatigueDataKeyword(KParams::kWdFlags), 11, flags);
    EchoLine(out, KParams::WriteFatigueDataKeyword(KParams::kWdStep), 11, step);
    EchoLine(out, KParams::WriteFatigueDataKeyword(KParams::kWdFront), 11, front);
    EchoLine(out, KParams::WriteFatigueDataKeyword(KParams::kWdPoint), 11, point);
    GrowthParamMixin::Echo(out);
    SifPathParamMixin::Echo(out);
}

void PCmdWriteFatigueData::Reset()
{
    flags.Clear();
    // The growth record goes back to its defaults, so values applied for one statement do not
    // linger in it when the command is used again.
    GrowthParamMixin::record.SetDefaults();
    SifPathParamMixin::Clear();
}

// ----- WriteGrowthData -----

PCmdWriteGrowthData::PCmdWriteGrowthData(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthData", logStream), core(kelCore)
{
    KParams::GrowthEventArgs& args = *this;
    KclAddTableParams(*this, KParams::GrowthEventTable(), KParams::kGrowthEventRowCount, args);
    WriteFileMixin::AddParams(*this, KParams::kGrowthTableFlagWords);
    GrowthParamMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::GrowthEventTable(), KParams::kGrowthEventRowCount, args);
    WriteFileMixin::BindParams(*this);
    GrowthParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteGrowthData::Execute()
{
    int substep = 0;
    // Decoding is split from building the options so that a refused word raises before the growth
    // parameters are applied. The substep comes out alongside the mask and must be kept for the
    // FileOptions call below.
    const std::uint32_t mask = FileFlagMask(*this, KParams::kWriteGrowthFlagWords, substep);
    // The growth parameters that cannot be built have said why; no file without them.
    if (!GrowthParamMixin::Apply(*core, log, *this)) return;
    // Takes the mask and substep already worked out; the overload that takes a word table would
    // decode the words a second time.
    const ResultFileOptions options = FileOptions(*this, mask, substep, true);
    // As for the fatigue table: a statement without growth keys takes the core's growth parameters.
    const GrowthParams* growth = GivesGrowthParams(*this, *this) ? &(this->GrowthParamMixin::record) : nullptr;
    KCore::ModelFrontOf(*core).WriteGrowthData(fileName, event, options, growth, nullptr);
}

void PCmdWriteGrowthData::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
    GrowthParamMixin::Echo(out);
}

void PCmdWriteGrowthData::Reset()
{
    // Clears the file options, flag words included, so the next mask is not or-ed from words of an
    // earlier statement.
    WriteFileMixin::Clear();
    GrowthParamMixin::record.SetDefaults();
}

// ----- WriteGrowthParams -----

PCmdWriteGrowthParams::PCmdWriteGrowthParams(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthParams", logStream), core(kelCore)
{
    KParams::WriteGrowthParamsArgs& args = *this;
    KclAddTableParams(*this, KParams::WriteGrowthParamsTable(), KParams::kWriteGrowthParamsRowCount, args);
    KclBindTableParams(*this, KParams::WriteGrowthParamsTable(), KParams::kWriteGrowthParamsRowCount, args);
    IndexParameters();
}

void PCmdWriteGrowthParams::Execute()
{
    // The values go in the order of the words, not combined: the last separator named wins.
    const List<KCore::WriteSifFlags> values =
        FlagList<KCore::WriteSifFlags>(KParams::kWriteSifFlagWords, flags, kBadWriteSifFlag);
    // The list is passed whole, duplicates included. Were the codes or-ed into one mask, two
    // separators named in a statement would merge and the writer could not tell which came last.
    KCore::ModelFrontOf(*core).WriteGrowthParams(fileName, step, frontId, values);
}

void PCmdWriteGrowthParams::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteGrowthParamsKeyword(KParams::kWgFileName), 10, fileName);
    EchoLine(out, KParams::WriteGrowthParamsKeyword(KParams::kWgStep), 10, step);
    EchoLine(out, KParams::WriteGrowthParamsKeyword(KParams::kWgFrontId), 10, frontId);
    EchoLine(out, KParams::WriteGrowthParamsKeyword(KParams::kWgFlags), 10, flags);
}

void PCmdWriteGrowthParams::Reset() { flags.Clear(); }

// ----- WriteGrowthPathData -----

PCmdWriteGrowthPathData::PCmdWriteGrowthPathData(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthPathData", logStream), core(kelCore)
{
    KParams::GrowthEventArgs& args = *this;
    // The event parameters come from the same table WriteGrowthData uses, so a change to its rows
    // alters both commands.
    KclAddTableParams(*this, KParams::GrowthEventTable(), KParams::kGrowthEventRowCount, args);
    WriteFileMixin::AddParams(*this, KParams::kGrowthTableFlagWords);
    GrowthParamMixin::AddParams(*this);
    SifPathParamMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::GrowthEventTable(), KParams::kGrowthEventRowCount, args);
    WriteFileMixin::BindParams(*this);
    GrowthParamMixin::BindParams(*this);
    SifPathParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdWriteGrowthPathData::Execute()
{
    int substep = 0;
    // As in WriteGrowthData, the words are decoded ahead of the growth parameters, and a refused
    // one raises message code 134.
    const std::uint32_t mask = FileFlagMask(*this, KParams::kWriteGrowthFlagWords, substep);
    // The growth parameters that cannot be built have said why; no file without them.
    if (!GrowthParamMixin::Apply(*core, log, *this)) return;
    const ResultFileOptions options = FileOptions(*this, mask, substep, true);
    // The path record is used just as Apply leaves it. Unlike the commands that go through Path(),
    // a frontId of 2 does not narrow the path to front 2 here; it plays no part in the record.
    SifPathParamMixin::Apply();
    const GrowthParams* growth = GivesGrowthParams(*this, *this) ? &(this->GrowthParamMixin::record) : nullptr;
    // Growth may be null, which means the core's growth parameters, while the path pointer is
    // always set, whether or not the statement gave path keys.
    KCore::ModelFrontOf(*core).WriteGrowthPathData(fileName, event, options, growth,
                                                    &(this->SifPathParamMixin::record), nullptr);
}

void PCmdWriteGrowthPathData::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    WriteFileMixin::Echo(out);
    GrowthParamMixin::Echo(out);
    SifPathParamMixin::Echo(out);
}

void PCmdWriteGrowthPathData::Reset()
{
    // The three groups are put back one by one, as no common reset covers them; a further mixin
    // added to this class needs its own line here.
    WriteFileMixin::Clear();
    GrowthParamMixin::record.SetDefaults();
    SifPathParamMixin::Clear();
}

// ----- WriteGrowthRateFile -----

PCmdWriteGrowthRateFile::PCmdWriteGrowthRateFile(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteGrowthRateFile", logStream), core(kelCore)
{
    KParams::WriteGrowthRateFileArgs& args = *this;
    KclAddTableParams(*this, KParams::WriteGrowthRateFileTable(), KParams::kWriteGrowthRateFileRowCount, args);
    KclBindTableParams(*this, KParams::WriteGrowthRateFileTable(), KParams::kWriteGrowthRateFileRowCount, args);
    IndexParameters();
}

void PCmdWriteGrowthRateFile::Execute()
{
    // There are no flag words or parameter groups to work through, so the bound file name and step
    // go to the writer unchanged and any check on the step is the core's.
    KCore::ModelFrontOf(*core).WriteGrowthRateFile(fileName, step);
}

void PCmdWriteGrowthRateFile::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteGrowthRateFileKeyword(KParams::kWrFileName), 11, fileName);
    EchoLine(out, KParams::WriteGrowthRateFileKeyword(KParams::kWrStep), 11, step);
}

