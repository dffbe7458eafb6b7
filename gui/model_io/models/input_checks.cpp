// The import wizard's reading and checking of a model file, without the toolkit. The order of the
// model checks matters: a model whose elements name unknown nodes is first repaired and then
// taken as it is (its materials are not looked at), and the density question comes only after
// the materials are known to be complete.
#include "gui/model_io/models/input_checks.hpp"

#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/app/code_wrapper.hpp"
#include "core/wrappers/sierra_wrapper.hpp"
#include "gui/model_io/models/mesh_import_data.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/edit/bc_candidate_sets.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/platform.hpp"

namespace {

using Kind = CheckMessage::Kind;
using KTools::String;

constexpr int kFileTypeOxbolt = 32;

const char* const kReadErrorTitle = "File Read Error";
const char* const kReadErrorText = "Error reading file (%s)";
const char* const kNoElementsText = "No elements found in file (%s)";
const char* const kReadCancelledTitle = "File Read Cancelled";
const char* const kReadCancelledText = "Reading the file was cancelled (%s)";
const char* const kSierraLibText =
    "Error loading the Sierra plugin shared library\ndlopen() returned the message\n%s\n\npossibly neither the "
    "KELVANE_PATH or LD_LIBRARY_PATH\npoint to the directory containing libKELSierra.so\nor the .so file is "
    "corrupted.\n\nAlso, make sure there are links to libexodus.so and \nlibnetcdf.so and that the versions are "
    "correct.\n";

CheckMessage Box(Kind kind, const char* title, const char* text, const String& argument = String())
{
    CheckMessage message;
    message.kind = kind;
    message.title = title;
    message.text = text;
    message.argument = argument;
    return message;
}

// Listens to the process-wide logger for the length of one read: the reader's warnings and
// errors, which name the file's cause (a dropped element, a cut card), go with the box that
// reports the failure instead of reaching the terminal only.
class ReaderNotes : public KTools::LogHandler {
public:
    ReaderNotes() : LogHandler(KTools::kLogWarning) {}
    void Handle(const KTools::LogRecord& record) override
    {
        if (record.level < KTools::kLogWarning || record.level > KTools::kLogCritical) return;
        if (kept < kMaxReaderNotes) {
            if (!text.IsEmpty()) text += "\n";
            text += Shown(record.message);
            ++kept;
        } else {
            ++left;
        }
    }
    void Close() override {}
    void Emit(const String&) override {}
    String Text() const
    {
        if (left == 0) return text;
        return text + String::Format("\n... and %d more", left);
    }

private:
    // A reader quotes the line it refused, which in a file of random bytes is binary: shown as
    // printable characters, one line, of a length a box can hold.
    static String Shown(const String& message)
    {
        constexpr std::size_t kMaxLine = 100;
        std::string line;
        for (const char* p = message.CStr(); *p != '\0' && line.size() < kMaxLine; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            line += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
        }
        if (std::strlen(message.CStr()) > kMaxLine) line += "...";
        return String(line.c_str());
    }

    String text;
    int kept = 0;
    int left = 0;
};

class ListenDuringRead {
public:
    ListenDuringRead()
    {
        auto owned = std::make_unique<ReaderNotes>();
        notes = owned.get();
        KTools::Logger::Instance().AddHandler(std::move(owned));
    }
    ~ListenDuringRead() { KTools::Logger::Instance().RemoveHandler(notes); }
    ListenDuringRead(const ListenDuringRead&) = delete;
    ListenDuringRead& operator=(const ListenDuringRead&) = delete;
    String Text() const { return notes->Text(); }

private:
    ReaderNotes* notes = nullptr;  // owned by the logger while listening
};

String Joined(const String& first, const String& second)
{
    if (first.IsEmpty()) return second;
    if (second.IsEmpty()) return first;
    return first + "\n" + second;
}

// One read through the wrapper, every failure turned into its box. `read` gets the opened
// stream (OxBOLT files are read by name only, so no stream is opened for them).
template <class ReadFn>
ModelFileRead GuardedRead(int fileType, const String& fileName, ReadFn read)
{
    ModelFileRead result;
    std::unique_ptr<KCore::CodeWrapper> wrapper = KCore::CodeWrapper::Create(fileType);
    ListenDuringRead listen;
    String caught;
    try {
        if (!wrapper) throw KTools::ExceptBase(0, String::Format("no reader for model type %d", fileType));
        std::ifstream in;
        if (fileType != kFileTypeOxbolt) in.open(fileName.CStr());
        result.model = read(*wrapper, in);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const KCore::SierraWrapper::SierraLibError& error) {
        result.raised = true;
        result.error = Box(Kind::Error, kReadErrorTitle, kSierraLibText, error.Message());
    } catch (const KTools::WorkCancelled&) {
        // The user's stop (a watching window's Cancel): no model, and the page that asked stays.
        result.raised = true;
        result.error = Box(Kind::Information, kReadCancelledTitle, kReadCancelledText, fileName);
    } catch (...) {  // any other failure of the reader, foreign ones too: an error box
        caught = KTools::CaughtText();
        result.raised = true;
        result.error = Box(Kind::Error, kReadErrorTitle, kReadErrorText, fileName);
    }
    // The reader's error first, then what it warned before it.
    result.notes = Joined(caught, listen.Text());
    if (!caught.IsEmpty()) KTools::Logger::Instance().Warning("Reading %s: %s", fileName.CStr(), caught.CStr());
    if (result.raised) {
        result.model.reset();
        result.failed = true;
    } else if (!result.model) {
        result.failed = true;
        result.error = Box(Kind::Error, kReadErrorTitle, kReadErrorText, fileName);
    }
    if (result.failed) result.error.detail = result.notes;
    return result;
}

// The readers' verdict on their mesh checks; a value of another kind is no verdict.
String CheckVerdict(const KTools::FemModel& model)
{
    String verdict;
    if (!model.modelValues.Contains("status_check_fail")) return verdict;
    try {
        KTools::FemModel::GetStringValue(model.modelValues, verdict, "status_check_fail");
    } catch (const KTools::FemModel::ValueKindError&) {
        verdict = String();
    }
    return verdict;
}

bool IsWholeModelSetName(const String& name)
{
    const String upper = name.ToUpper();
    return upper == "ALL_NODES" || upper == "NALL" || upper == "ALL";
}

}  // namespace

const std::array<MeshCheckRow, 5>& MeshCheckRows()
{
    static const std::array<MeshCheckRow, 5> rows{{
        {kCheckDoubledNodesElems, "Check for doubled nodes and elements:"},
        {kCheckDoubledElems, "Check for doubled elements (using same nodes):"},
        {kCheckAspectRatio, "Check for bad aspect ratio on element faces:"},
        {kCheckDanglingElems, "Check for dangling (isolated) elements:"},
        {kCheckSliverVoids, "Check sliver voids:"},
    }};
    return rows;
}

int WithCheckBit(int word, int index, bool on)
{
    if (index < 0 || index >= static_cast<int>(MeshCheckRows().size())) return word;
    const int bit = 1 << index;
    return on ? (word | bit) : (word & ~bit);
}

String ExpandMessage(const String& format, const String& argument)
{
    const char* text = format.CStr();
    const char* mark = std::strstr(text, "%s");
    if (mark == nullptr) return format;
    std::string out(text, static_cast<size_t>(mark - text));
    out += argument.CStr();
    out += mark + 2;
    return String(out.c_str());
}

int ReadModeFor(int importType, const String& globalFileName)
{
    if (importType == 2) return 3;
    if (importType == 1 && !globalFileName.IsEmpty()) return 3;
    return importType;
}

ModelFileRead ReadModelFile(int fileType, const String& fileName, const KTools::List<KTools::FileName>& extraFiles,
                            int readMode, int checkWord)
{
    return GuardedRead(fileType, fileName, [&](KCore::CodeWrapper& wrapper, std::istream& in) {
        return wrapper.ReadModelWithExtras(fileName, in, &extraFiles, readMode, checkWord);
    });
}

ModelFileRead ReadGlobalModelFile(int fileType, const String& fileName)
{
    return GuardedRead(fileType, fileName,
                       [&](KCore::CodeWrapper& wrapper, std::istream& in) { return wrapper.ReadModel(fileName, in); });
}

ModelCheckOutcome CheckReadModel(KTools::FemModel& model, int checkWord, const CheckAsker& ask)
{
    if (!model.AllElemNodesExist()) {
        ask(Box(Kind::Error, "Model Error", "Elements use unknown nodes."));
        model.RemoveElemsWithUnknownNodes();
        return ModelCheckOutcome::kElementsRemoved;
    }
    KTools::Dict<int, int> used;
    model.GetUsedMaterialIds(used);
    if (used.Count() == 0) {
        ask(Box(Kind::Error, "Model Error", "No material data found."));
        return ModelCheckOutcome::kFailed;
    }
    if (!model.HasElasticData()) {
        ask(Box(Kind::Error, "Model Error", "Missing elastic modulus and/or Poisson ratio"));
        return ModelCheckOutcome::kFailed;
    }
    if (used.Count() > 1 && model.DensitiesDiffer() && !model.ElasticConstantsDiffer()) {
        if (!ask(Box(Kind::Question, "Different densities in materials", "Continue with multiple materials?")))
            return ModelCheckOutcome::kFailed;
    }
    if (checkWord != 0) {
        const String verdict = CheckVerdict(model);
        if (verdict == "yes") {
            ask(Box(Kind::Error, "FE Input Check Failure",
                    "FE input failure; see terminal window and/or kel_warn_err.txt file"));
            return ModelCheckOutcome::kFailed;
        }
        if (verdict == "maybe")
            ask(Box(Kind::Warning, "FE Input Check",
                    "FE input potential errors; see terminal window or kel_warn_err.txt file."));
    }
    return ModelCheckOutcome::kPassed;
}

void CollectCandidateBcSets(const KTools::FemModel& model, KTools::Dict<int, int>& sets)
{
    sets.Clear();
    KTools::CollectBcSets(model, sets);
    KTools::CollectContactTieSets(model, sets);
    if (sets.Count() > 0) return;
    if (model.surfaces.Count() > 0) {
        sets.Insert(0, 0);
        return;
    }
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        if (!IsWholeModelSetName(it.Value().name)) {
            sets.Insert(0, 0);
            return;
        }
    }
}

bool ReadImportModel(MeshImportData& data, int checkWord, bool collect, const CheckAsker& ask)
{
    // Emptied first, so that a read that fails or stops early leaves no set ids of an earlier
    // model behind for the surface page.
    if (collect) data.candidateBcSets.Clear();
    const int readMode = ReadModeFor(data.importType.Get(), data.globalFileName);
    ModelFileRead read = ReadModelFile(data.fileType.Get(), data.modelFileName, data.extraFiles, readMode, checkWord);
    data.model = std::move(read.model);
    ModelCheckOutcome outcome = ModelCheckOutcome::kFailed;
    const String notes = read.notes;
    // A check that fails on a model the reader warned about fails because of what it warned.
    auto askWithNotes = [&ask, &notes](const CheckMessage& message) {
        if (message.kind == Kind::Question || notes.IsEmpty()) return ask(message);
        CheckMessage noted = message;
        noted.detail = notes;
        return ask(noted);
    };
    if (read.failed) {
        ask(read.error);
    } else if (data.model->elems.Count() == 0) {
        // Nothing the reader knew (random bytes, a deck cut before its elements): the file is
        // named as the cause, not the materials that could not be there.
        askWithNotes(Box(Kind::Error, kReadErrorTitle, kNoElementsText, data.modelFileName));
    } else {
        outcome = CheckReadModel(*data.model, checkWord, askWithNotes);
    }
    if (outcome == ModelCheckOutcome::kFailed) {
        data.readError = true;
        return false;
    }
    data.readError = false;  // this read's verdict replaces an earlier failed one
    if (outcome == ModelCheckOutcome::kPassed && collect) CollectCandidateBcSets(*data.model, data.candidateBcSets);
    return true;
}

bool ReadImportGlobalModel(MeshImportData& data, const CheckAsker& ask)
{
    ModelFileRead read = ReadGlobalModelFile(data.fileType.Get(), data.globalFileName);
    data.globalModel = std::move(read.model);
    if (!read.failed) return true;
    ask(read.error);
    return false;
}
