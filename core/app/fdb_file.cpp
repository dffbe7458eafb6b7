// The analysis database file (.fdb): the header block, the order and conditions of the sections
// as a whole file is written, the sections the core writes itself (the mark after the header
// that the file ends with its fingerprints, NO_CRACK_REGIONS, the two submodel id maps and the
// fingerprints of the mesh, the results and the file's own text that end it), the atomic save,
// and the whole-file reader that hands each section to the reader of the record that owns it.
// Section bodies belong to their owners.
#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <istream>
#include <ostream>
#include <streambuf>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/fdb_read.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/int_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/model_type.hpp"
#include "records/base/section_text.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "translators/abaqus/abaqus_cfc_params.hpp"
#include "translators/ansys/ansys_fdb_sections.hpp"
#include "translators/nastran/nastran_fdb_sections.hpp"

namespace KCore {

using KTools::FileIterator;
using KTools::List;
using KTools::String;

namespace {

constexpr int kHeaderVersion = 5;
constexpr int kMeshOfAnotherSaveCode = 211;  // "The database and the mesh file are not of one save (%s)"
constexpr int kIdMapEntriesPerLine = 6;
constexpr int kNoCrackRegionsVersion = 1;
// Every double of a saved file reads back as the same double: a resumed run starts from the
// values the saving run had, not from six-digit roundings of them.
constexpr int kSectionDigits = 17;
// Analysis-code type codes of the metadata whose crack-face contact sections the file holds.
constexpr int kAnsys = 2;
constexpr int kAbaqus = 4;
constexpr int kNastran = 8;

// Retained-mesh option bits of RETAIN_MESH_FLAGS:, token 1 first.
constexpr int kRetainMeshBits[7] = {0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000};

bool BeginsWith(const String& text, const char* prefix)
{
    const String p(prefix);
    return text.Length() >= p.Length() && text.Substring(0, p.Length()) == p;
}

// The first token of the current line; "" for the empty line at the end of the input.
String FirstToken(FileIterator& it) { return it.NumValues() > 0 ? String(it[0]) : String(); }

[[noreturn]] void ThrowFormat(const String& detail) { throw ExceptionBase(KELCore::kFdbFormatError, detail); }

// Every byte of the token is printable text.
bool IsText(const String& token)
{
    for (int i = 0; i < token.Length(); ++i) {
        const auto c = static_cast<unsigned char>(token.CharAt(i));
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

// A token the reader did not expect, named as it stands; a file of bytes that are not text (a
// file that is no database at all) is named by its place instead of by raw bytes that would
// garble the message, the terminal and the record.
[[noreturn]] void ThrowToken(const FileIterator& it, const String& token)
{
    if (IsText(token)) ThrowFormat(token);
    ThrowFormat(it.Where() + ": bytes that are not text, so this is no database (a database begins with KELMETA)");
}

// The header or a map ended before its ")": a section left open names where the file stopped.
[[noreturn]] void ThrowCutShort(const FileIterator& it, const char* what)
{
    ThrowFormat(it.Where() + ": " + what + " ends before its \")\"");
}

bool AtCutEnd(FileIterator& it) { return it.AtEndOfInput() && it.NumValues() == 0; }

// Where the stream stands, whatever its state flags say (-1 for a stream that cannot tell).
std::streamoff StreamOffset(std::istream& in)
{
    return static_cast<std::streamoff>(in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
}

// "file, line n" of the line that ends at byte `end`, counted as the line reader counts (LF,
// CR LF and a lone CR each end a line). The sections' own readers read the stream with line
// readers of theirs, so the count of the loop's reader is not the file's line.
String WhereLineEnds(std::istream& in, std::streamoff end, const String& fileName)
{
    std::streambuf* buf = in.rdbuf();
    int line = 0;
    bool open = false;  // a line begun and not yet ended
    if (end >= 0 && buf->pubseekoff(0, std::ios::beg, std::ios::in) == std::streampos(0)) {
        for (std::streamoff i = 0; i < end; ++i) {
            const int c = buf->sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            if (c == '\n' || c == '\r') {
                ++line;
                open = false;
                if (c == '\r' && i + 1 < end && buf->sgetc() == '\n') {
                    buf->sbumpc();
                    ++i;
                }
            } else {
                open = true;
            }
        }
        buf->pubseekoff(end, std::ios::beg, std::ios::in);
    }
    if (open) ++line;
    return String::Format("%s, line %d", fileName.CStr(), line);
}

// Moves to the next line; the end of the input inside the block is an error naming the place.
void NextInside(FileIterator& it, const char* what)
{
    it.NextLine();
    if (AtCutEnd(it)) ThrowCutShort(it, what);
}

void WriteNoCrackRegions(std::ostream& out, const List<int>& regions)
{
    out << "NO_CRACK_REGIONS\n(\nVERSION: " << kNoCrackRegionsVersion << "\nNUM_REGIONS: " << regions.Count()
        << "\n   ";
    for (const int id : regions) out << ' ' << id;
    out << "\n)\n";
}

class NoCrackRegionsFormat : public SectionText::SectionReadError {
public:
    NoCrackRegionsFormat() : SectionReadError("unexpected or missing text in the section") {}
};
class NoCrackRegionsVersion : public SectionText::SectionReadError {
public:
    NoCrackRegionsVersion() : SectionReadError("section version not known to this reader") {}
};

// Reads NO_CRACK_REGIONS from the line after its keyword line (or from the keyword line).
void ReadNoCrackRegions(std::istream& in, const String& fileName, List<int>& regions)
{
    FileIterator it(in, 0);
    it.SetFileName(fileName);
    try {
        it.NextLine();
        if (FirstToken(it) == "NO_CRACK_REGIONS") it.NextLine();
        it.NextLine();
        if (FirstToken(it) != "VERSION:") throw NoCrackRegionsFormat();
        if (SectionText::ParseInt(it[1]) != kNoCrackRegionsVersion) throw NoCrackRegionsVersion();
        it.NextLine();
        if (FirstToken(it) != "NUM_REGIONS:") throw NoCrackRegionsFormat();
        const int n = SectionText::ParseInt(it[1]);
        it.NextLine();
        regions.Clear();
        for (int i = 0; i < n; ++i) regions.Append(SectionText::ParseInt(it[i]));
        it.NextLine();
        if (it.Line() != ")") throw NoCrackRegionsFormat();
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);
        throw;
    }
}

// The fingerprint sections that end a database: MESH_FINGERPRINT and RESULTS_FINGERPRINT, the
// size and hash of the mesh and of the results file saved with it, so that it opens only beside
// those, then DATABASE_FINGERPRINT, those of its own text before that section, so that a database
// changed after its save is not read as the save. Each is VERSION, BYTES and FNV1A64 lines.
constexpr int kFingerprintVersion = 1;
// The section right after the header of a database that ends with its fingerprint sections: a
// file that holds it and lacks them was cut short, not saved by an earlier version (whose files
// lack both, their header the same). "(", a VERSION line and ")".
constexpr const char* kSaveMarkKey = "FINGERPRINTED_SAVE";
constexpr int kSaveMarkVersion = 1;
constexpr const char* kMeshPrintKey = "MESH_FINGERPRINT";
constexpr const char* kResultsPrintKey = "RESULTS_FINGERPRINT";
constexpr const char* kDatabasePrintKey = "DATABASE_FINGERPRINT";

void WriteFingerprintSection(std::ostream& out, const char* keyword, const KTools::FileFingerprint& print)
{
    out << keyword << "\n(\nVERSION: " << kFingerprintVersion << "\nBYTES: " << print.bytes
        << "\nFNV1A64: " << print.HashText() << "\n)\n";
}

void WriteSaveMark(std::ostream& out) { out << kSaveMarkKey << "\n(\nVERSION: " << kSaveMarkVersion << "\n)\n"; }

// Reads the save's mark from the line after its keyword line.
void ReadSaveMark(std::istream& in, const String& fileName)
{
    FileIterator it(in, 0);
    it.SetFileName(fileName);
    try {
        it.NextLine();  // "("
        it.NextLine();
        if (FirstToken(it) != "VERSION:" || it.NumValues() < 2) throw NoCrackRegionsFormat();
        if (SectionText::ParseInt(it[1]) != kSaveMarkVersion) throw NoCrackRegionsVersion();
        it.NextLine();
        if (it.Line() != ")") throw NoCrackRegionsFormat();
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);
        throw;
    }
    if (AtCutEnd(it)) ThrowCutShort(it, kSaveMarkKey);
}

// Reads a fingerprint section from the line after its keyword line.
KTools::FileFingerprint ReadFingerprintSection(std::istream& in, const String& fileName, const char* keyword)
{
    FileIterator it(in, 0);
    it.SetFileName(fileName);
    KTools::FileFingerprint print;
    try {
        it.NextLine();  // "("
        it.NextLine();
        if (FirstToken(it) != "VERSION:" || it.NumValues() < 2) throw NoCrackRegionsFormat();
        if (SectionText::ParseInt(it[1]) != kFingerprintVersion) throw NoCrackRegionsVersion();
        it.NextLine();
        if (FirstToken(it) != "BYTES:" || it.NumValues() < 2) throw NoCrackRegionsFormat();
        const std::string bytes = it[1].CStr();
        const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), print.bytes);
        if (error != std::errc() || end != bytes.data() + bytes.size()) throw NoCrackRegionsFormat();
        it.NextLine();
        if (FirstToken(it) != "FNV1A64:" || it.NumValues() < 2) throw NoCrackRegionsFormat();
        const std::optional<std::uint64_t> hash = KTools::FileFingerprint::ParseHash(it[1].CStr());
        if (!hash) throw NoCrackRegionsFormat();
        print.hash = *hash;
        it.NextLine();
        if (it.Line() != ")") throw NoCrackRegionsFormat();
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);
        throw;
    }
    if (AtCutEnd(it)) ThrowCutShort(it, keyword);
    return print;
}

// The fingerprint of `text` with every line end taken as LF, as the line reader takes CR LF and a
// lone CR: a database whose line ends were converted on the way is still the text saved.
KTools::FileFingerprint TextFingerprint(std::string_view text)
{
    KTools::FingerprintBuilder sum;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') continue;
        sum.Add(text.data() + start, i - start);
        sum.Add("\n", 1);
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    sum.Add(text.data() + start, text.size() - start);
    return sum.Result();
}

// Where the first line that holds `keyword` alone (blanks aside) begins in `text`; npos for none.
std::size_t KeywordLineStart(const std::string& text, const char* keyword)
{
    const std::string_view key(keyword);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line == key) return start;
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    }
    return std::string::npos;
}

// Passes over a section line by line through its ")" line (or to the end of the input).
void SkipSection(FileIterator& it)
{
    do {
        it.NextLine();
    } while (!it.AtEndOfInput() && FirstToken(it) != ")");
}

// SIERRA_ELEM_MAP: two lines after the keyword passed over, then integer lines up to ")". Read
// and dropped.
void SkipSierraElemMap(FileIterator& it)
{
    it.NextLine();
    it.NextLine();
    for (NextInside(it, "SIERRA_ELEM_MAP"); FirstToken(it) != ")"; NextInside(it, "SIERRA_ELEM_MAP"))
        for (int i = 0; i < it.NumValues(); ++i) (void)SectionText::ParseInt(it[i]);
}

// The mesher's parameter records throw plain classes that carry no text.
[[noreturn]] void ReadFailed(const String& keyword, const String& fileName)
{
    KTools::Logger::Instance().Error("%s%s", KTools::Translate("Error reading "), keyword.CStr());
    throw FileReadError(fileName);
}

// What a section reader's failure says of the section: the line that did not read, where the
// error carries it; for the errors whose text is only a class's placeholder
// ("std::exception", "Unknown exception"), that the section does not read.
String SectionFailureText(const std::exception& e)
{
    if (const auto* row = dynamic_cast<const CrackGrowth::FormatException*>(&e))
        return String::Format("a line is not a row of numbers: %s", row->Line().CStr());
    const std::string text = e.what();
    if (text.empty() || text == "std::exception" || text == "Unknown exception")
        return String("the section does not read as its keyword's");
    return String(text.c_str());
}

// Runs one section reader; any failure is logged as "Error reading <keyword>", with what the
// reader said, and ends the read with the file's FileReadError.
template <class Read>
void ReadGuarded(const String& keyword, const String& fileName, std::istream& in, Read&& read)
{
    try {
        read();
    } catch (const Msh3D::MeshParams::FormatException&) {
        // The mesh and template records' errors carry no text: the keyword alone is said.
        ReadFailed(keyword, fileName);
    } catch (const Msh3D::MeshParams::VersionException&) {
        ReadFailed(keyword, fileName);
    } catch (const TemplateParams::FormatException&) {
        ReadFailed(keyword, fileName);
    } catch (const TemplateParams::VersionException&) {
        ReadFailed(keyword, fileName);
    } catch (const ExceptionBase& e) {
        KTools::Logger::Instance().Error("%s%s: %s", KTools::Translate("Error reading "), keyword.CStr(),
                                         e.message.CStr());
        throw FileReadError(fileName);
    } catch (const FileIterator::NumValuesExc& e) {
        // The reader's own count of lines is not the file's (ReadFdbSections): the line is the
        // one the stream stands at the end of.
        const std::streamoff end = StreamOffset(in);
        in.clear();
        const String where = end >= 0 ? WhereLineEnds(in, end, fileName) : fileName;
        KTools::Logger::Instance().Error("%s%s: %s: too few values on the line: %s", KTools::Translate("Error reading "),
                                         keyword.CStr(), where.CStr(), e.Line().CStr());
        throw FileReadError(fileName);
    } catch (const std::exception& e) {
        KTools::Logger::Instance().Error("%s%s: %s", KTools::Translate("Error reading "), keyword.CStr(),
                                         SectionFailureText(e).CStr());
        throw FileReadError(fileName);
    }
}

}  // namespace

// ----- Writing -----

void KELCore::WriteFdbHeader(std::ostream& out)
{
    out << "KEL_V" << databaseVersion.CStr() << "\n(\nVERSION: " << kHeaderVersion << '\n';
    out << "ORIG_MODEL_NAME: " << origModelName.CStr() << '\n';
    out << "ORIG_MODEL_TYPE: " << ModelTypeName(modelType).CStr() << '\n';
    if (extraModelFiles.Count() > 0) {
        out << "EXTRA_MODEL_FILES: " << extraModelFiles.Count() << '\n';
        for (const String& file : extraModelFiles) out << file.CStr() << '\n';
    }
    if ((modelState & kRetainLastFront) != 0) out << "RETAIN_LAST_FRONT: 1\n";
    if ((modelState & kAutoCutSurfNotRetained) != 0) out << "AUTO_CUT_SURF_NOT_RETAINED: \n";
    if (defaultStepSize) out << "DEF_STEP_SIZE: " << *defaultStepSize << '\n';
    out << ")\n";
}

void KELCore::WriteIdMap(std::ostream& out, const KTools::Dict<int, int>& map, const String& keyword)
{
    if (map.Count() == 0) return;
    out << keyword.CStr() << "\n(\n";
    // Ascending keys, not the table's order: the table's order depends on the order of insertion,
    // so a map read back would be written in another order.
    List<int> keys;
    for (auto entry = map.Begin(); entry.Valid(); entry.Next()) keys.Append(entry.Key());
    std::sort(keys.begin(), keys.end());
    int written = 0;
    for (const int key : keys) {
        if (written > 0 && written % kIdMapEntriesPerLine == 0) out << '\n';
        out << ' ' << key << ' ' << *map.Lookup(key);
        ++written;
    }
    out << "\n)\n";
}

void KELCore::WriteFdbSections(std::ostream& out, const String& fdbName, const AnalysisMeta& given)
{
    // A copy: `given` may be the core's own metadata, which is replaced below.
    const AnalysisMeta meta = given;
    const SectionText::StreamScope scope(out, kSectionDigits);
    // A section that sets its own precision and leaves it set does not pass it on.
    const auto next = [&out] { out.precision(kSectionDigits); };

    const int step = crackGrowth ? crackGrowth->steps.Count() - 1 : 0;
    historySummary.AddStep(step, fdbName, HistoryItem::No_Extension, 0.0);

    WriteFdbHeader(out);
    WriteSaveMark(out);
    next();
    historySummary.Write(out);
    next();
    meta.Write(out);
    analysisMeta = std::make_unique<AnalysisMeta>(meta);

    if (flawGeometry) {
        next();
        flawGeometry->Write(out);
        if (noCrackRegions.Count() > 0) std::fputs("Need to save Trimmed Flaw!!!\n", stderr);
        if (crackFrontIds) {
            next();
            crackFrontIds->Write(out);
        }
        TemplateNodes templates;
        if (model) GetTemplateFrontData(*model, templates.fronts);
        if (templates.fronts.Count() > 0) {
            next();
            templates.Write(out);
            TemplateNodeCoords coords;
            coords.Build(templates, *model);
            next();
            coords.Write(out);
        }
        if (sifCompParams) {
            next();
            sifCompParams->Write(out);
        }
        if (growthParams) {
            next();
            growthParams->Write(out, String());
        }
        if (growthVariables) {
            next();
            growthVariables->Write(out);
        }
    }

    CrackFaceNodes faceNodes;
    if (model) faceNodes.FillFromModel(*model);
    next();
    faceNodes.Write(out);

    if (crackTractions && crackTractions->tractions.Count() > 0) {
        next();
        crackTractions->Write(out);
    }
    const bool contact = model && model->modelValues.Contains(String("crack_face_contact"));
    next();
    if (contact && meta.analType == kAnsys && ansysCfcParams) WriteAnsysCfcParams(*ansysCfcParams, out);
    if (contact && meta.analType == kAbaqus && abaqusCfcParams) WriteAbaqusCfcParams(*abaqusCfcParams, out);
    if (contact && meta.analType == kNastran && nastranCfcParams)
        WriteNastranCfcParams(*nastranCfcParams, out);
    if (meta.analType == kAnsys && ansysOptions && ansysOptions->initial_strain && ansysInitialStrain) {
        next();
        WriteAnsysInitialStrain(*ansysInitialStrain, out);
    }
    next();
    edgeExtractParams.Write(out);
    next();
    meshParams.Write(out);
    if (noCrackRegions.Count() > 0) WriteNoCrackRegions(out, noCrackRegions);
    if (crackGrowth && crackGrowth->steps.Count() > 0) {
        next();
        crackGrowth->Write(out);
    }
    if (sifHistParams) {
        next();
        sifHistParams->Write(out);
    }
    if (sifPathData) {
        next();
        sifPathData->Write(out);
    }
    next();
    if (femUnits.code != 0) femUnits.Write(out, "FEM_UNITS");
    if (displayUnits.code != 0) displayUnits.Write(out, "DISPLAY_UNITS");
    if (nodeMap) WriteIdMap(out, *nodeMap, "SUBMODEL_NODE_MAP");
    if (elementMap) WriteIdMap(out, *elementMap, "SUBMODEL_ELEM_MAP");
    if (retainedNodes.Count() > 0) {
        std::sort(retainedNodes.begin(), retainedNodes.end());
        IntList::Write(retainedNodes, "RETAINED_NODES", out);
    }
    next();
    if (viewManager) viewManager->WriteViews(out);
    out.flush();
}

void KELCore::WriteFdbFile(const String& fdbName, const AnalysisMeta& meta)
{
    RefuseWritingOverTheModel(fdbName);
    RefuseWritingOverTheCase(fdbName, CaseFile::kDatabase);
    KTools::AtomicFile file(fdbName.CStr());
    if (!file.Good()) throw BadFilename(fdbName, file.Error());
    // The sections replace the core's metadata with a copy of `meta`, which may be the core's own:
    // the names are taken first. The results are vouched for only as the core read them.
    const String meshFile = meta.meshFile;
    const std::optional<KTools::FileFingerprint> results = ResultsReadPrint(meta.rsltFile);
    std::ostringstream body;
    WriteFdbSections(body, fdbName, meta);
    std::optional<KTools::FileFingerprint> mesh;
    if (meshFile.Length() > 0) mesh = KTools::FingerprintOfFile(meshFile.CStr());
    WriteDatabaseEnd(file.Stream(), body.str(), mesh, results);
    if (!file.Commit()) throw BadFilename(fdbName, file.Error());
    caseDatabase = fdbName;
}

void KELCore::WriteDatabaseEnd(std::ostream& out, const std::string& body,
                               const std::optional<KTools::FileFingerprint>& mesh,
                               const std::optional<KTools::FileFingerprint>& results)
{
    std::ostringstream text;
    text << body;
    if (mesh) WriteFingerprintSection(text, kMeshPrintKey, *mesh);
    if (results) WriteFingerprintSection(text, kResultsPrintKey, *results);
    const std::string sealed = text.str();
    out << sealed;
    WriteFingerprintSection(out, kDatabasePrintKey, TextFingerprint(sealed));
    out.flush();
}

std::optional<KTools::FileFingerprint> KELCore::ResultsReadPrint(const String& file) const
{
    if (!resultsSource || file.IsEmpty() || resultsSource->file != file) return std::nullopt;
    return resultsSource->print;
}

std::optional<KELCore::SavedPrints> KELCore::ReadSavedPrints(const String& fdbName)
{
    std::ifstream in(fdbName.CStr(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    SavedPrints prints;
    // The sections stand last; their keyword lines are found without reading the sections before.
    const auto section = [&](const char* keyword) -> std::optional<KTools::FileFingerprint> {
        const std::size_t at = KeywordLineStart(text, keyword);
        if (at == std::string::npos) return std::nullopt;
        std::istringstream rest(text.substr(at));
        std::string keywordLine;
        std::getline(rest, keywordLine);
        try {
            return ReadFingerprintSection(rest, fdbName, keyword);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    prints.mesh = section(kMeshPrintKey);
    prints.results = section(kResultsPrintKey);
    const std::optional<KTools::FileFingerprint> own = section(kDatabasePrintKey);
    prints.sealed = own.has_value();
    prints.whole = own && *own == TextFingerprint(std::string_view(text).substr(0, KeywordLineStart(text, kDatabasePrintKey)));
    return prints;
}

void CheckDatabaseSeal(const std::string& text, const String& fileName)
{
    const std::size_t at = KeywordLineStart(text, kDatabasePrintKey);
    if (at == std::string::npos) return;  // a database of an older save: it carries no fingerprint of its own
    std::istringstream rest(text.substr(at));
    std::string keywordLine;
    std::getline(rest, keywordLine);
    KTools::FileFingerprint saved;
    try {
        saved = ReadFingerprintSection(rest, fileName, kDatabasePrintKey);
    } catch (const std::exception&) {
        return;  // a section that does not read is refused by the section loop, naming its line
    }
    const KTools::FileFingerprint found = TextFingerprint(std::string_view(text).substr(0, at));
    if (found == saved) return;
    throw ExceptionBase(kMeshOfAnotherSaveCode,
                        String::Format("%s was changed after its save: its text before %s holds %llu bytes, hash "
                                       "%s; the save wrote %llu bytes, hash %s",
                                       fileName.CStr(), kDatabasePrintKey,
                                       static_cast<unsigned long long>(found.bytes), found.HashText().c_str(),
                                       static_cast<unsigned long long>(saved.bytes), saved.HashText().c_str()));
}

// ----- Reading -----

void KELCore::ReadFdbHeader(std::istream& in, const String& startMeshFile, const List<String>& extraFiles,
                            String& version, bool& symmetry, String& symmetrySurface, bool& surfaceSet,
                            const String& fileName)
{
    auto& log = KTools::Logger::Instance();
    FileIterator it(in, 0);
    it.SetFileName(fileName);
    it.Rewind();
    it.NextLine();
    const String magic = FirstToken(it);
    if (BeginsWith(magic, "KEL_V")) {
        version = magic.Substring(5, magic.Length());
        if (SectionText::ParseReal(version) > SectionText::ParseReal(databaseVersion))
            log.Warning(KTools::Translate("Attempting to read version %s file with %s"), version.CStr(),
                        databaseVersion.CStr());
    } else if (magic != "KELMETA") {
        ThrowToken(it, magic);
    }

    NextInside(it, "the header");  // "(", not tested
    NextInside(it, "the header");
    if (FirstToken(it) != "VERSION:") ThrowToken(it, FirstToken(it));
    const String versionToken = it[1];
    const int headerVersion = SectionText::ParseInt(versionToken);
    if (headerVersion < 1 || headerVersion > kHeaderVersion) throw ExceptionBase(kFdbVersionError, versionToken);

    NextInside(it, "the header");
    if (FirstToken(it) != "ORIG_MODEL_NAME:") ThrowToken(it, FirstToken(it));
    origModelName = startMeshFile;
    recordedModelName = SectionText::RestOfLine(it.Line());

    NextInside(it, "the header");
    if (FirstToken(it) != "ORIG_MODEL_TYPE:") ThrowToken(it, FirstToken(it));
    // A core of no known analysis code writes the key without a name; that reads back as 0,
    // so a file this core saved always opens again.
    modelType = it.NumValues() > 1 ? ModelTypeFromName(it[1]) : 0;
    origModelType = modelType;
    extraModelFiles = extraFiles;

    if (headerVersion == 2) {
        NextInside(it, "the header");
        if (FirstToken(it) != "EXTRA_MODEL_NAME:") it.PushBackLine();
    } else if (headerVersion >= 3) {
        NextInside(it, "the header");
        if (FirstToken(it) != "EXTRA_MODEL_FILES:") {
            it.PushBackLine();
        } else {
            const int n = SectionText::ParseInt(it[1]);
            for (int i = 0; i < n; ++i) NextInside(it, "the header");
        }
    }

    int retainBits = 0;
    for (;;) {
        NextInside(it, "the header");
        const String key = FirstToken(it);
        if (key == ")") break;
        if (key == "MATERIAL_FILTER:" || key == "CS_FILTER:" || key == "BC_FILTER:" || key == "GROUP_FILTER:" ||
            key == "CONSTRAINT_FILTER:" || key == "RESIDSURF_FILTER:" || key == "TRIMMED_FRONTS:") {
            const int n = SectionText::ParseInt(it[1]);
            for (int i = 0; i < n; ++i) NextInside(it, "the header");
        } else if (key == "RETAIN_MESH_FLAGS:") {
            for (int i = 1; i <= 7 && i < it.NumValues(); ++i)
                if (it[i] == "1") retainBits |= kRetainMeshBits[i - 1];
        } else if (key == "IGNORE_MAT_BDRY:" || key == "INVERT_RETAIN_MESH:") {
            NextInside(it, "the header");
        } else if (key == "RETAIN_LAST_FRONT:") {
            if (it[1] == "1") modelState |= kRetainLastFront;
        } else if (key == "AUTO_CUT_SURF_NOT_RETAINED:") {
            modelState |= kAutoCutSurfNotRetained;
        } else if (key == "SYMMETRY_CRACK:") {
            if (it.NumValues() >= 3) {
                symmetry = true;
                symmetrySurface = it[1];
                surfaceSet = it[2] == "SURF_SET";
            }
        } else if (key == "DEF_STEP_SIZE:") {
            defaultStepSize = it.NumValues() > 1 ? SectionText::ParseReal(it[1]) : defaultStepSize.value_or(0.0);
        } else {
            if (IsText(key)) log.Error(KTools::Translate("Unhandled fdb entry: %s"), key.CStr());
            ThrowToken(it, key);
        }
        if (FirstToken(it) == ")") break;
    }
    if (headerVersion < kHeaderVersion && retainBits != 0) legacyRetainFlags = retainBits;
}

void KELCore::ReadIdMap(FileIterator& it, KTools::Dict<int, int>& map)
{
    map.Clear();
    NextInside(it, "an id map");
    NextInside(it, "an id map");
    while (FirstToken(it) != ")") {
        const int n = it.NumValues();
        if (n % 2 != 0) throw FileIterator::NumValuesExc(it);
        for (int i = 0; i < n; i += 2) map.Insert(SectionText::ParseInt(it[i]), SectionText::ParseInt(it[i + 1]));
        NextInside(it, "an id map");
    }
}

void KELCore::ReadFdbSections(std::istream& in, const String& fileName, const String& origMeshFile,
                              const List<String>& extraFiles, FdbReadRecords& records)
{
    auto& log = KTools::Logger::Instance();
    currentStepNumber = 0;
    ResetState();
    modelState = 0;

    FileIterator it(in, 0);
    it.SetFileName(fileName);

    // An S-mode reader takes the stream after the keyword line and reads with a line reader of
    // its own; a P-mode one continues with this one, the keyword line pushed back. A reader that
    // comes back at the end of the input took a section cut short for a whole one: the file is
    // refused, naming where it stopped.
    const auto own = [&](const String& keyword, auto&& read) {
        FileIterator local(in, 0);
        local.SetFileName(fileName);
        read(local);
        if (AtCutEnd(local)) ThrowCutShort(local, keyword.CStr());
    };
    // The same for a reader that goes on with this line reader.
    const auto closed = [&](const String& keyword) {
        if (AtCutEnd(it)) ThrowCutShort(it, keyword.CStr());
    };

    // Every section ends past the keyword line of the one before: a reader that gave its
    // keyword line back, or a stream moved back, would meet the same section again for ever.
    std::streamoff lastKeyEnd = -1;
    for (it.NextLine(); !it.AtEndOfInput() || it.NumValues() > 0; it.NextLine()) {
        if (it.NumValues() == 0) continue;
        const String key = it[0];
        const std::streamoff keyEnd = StreamOffset(in);
        // Text after the database's own fingerprint is no part of the save.
        if (records.sealed)
            ThrowFormat(WhereLineEnds(in, keyEnd, fileName) + ": " + key + " after " + kDatabasePrintKey +
                        ", the end of the saved database");
        if (keyEnd >= 0 && keyEnd <= lastKeyEnd)
            ThrowFormat(WhereLineEnds(in, keyEnd, fileName) + ": " + key + " read again: the section before it ended "
                        "at its own start");
        lastKeyEnd = keyEnd;
        if (BeginsWith(key, "KEL_V") || key == "KELMETA") {
            // The header is read from the first line; a second one in the body is no section.
            if (records.headerSeen)
                ThrowFormat(WhereLineEnds(in, keyEnd, fileName) + ": a second database header (" + key + ")");
            ReadGuarded("KELMETA", fileName, in, [&] {
                ReadFdbHeader(in, origMeshFile, extraFiles, records.version, records.symmetry,
                              records.symmetrySurface, records.surfaceSet, fileName);
            });
            records.headerSeen = true;
        } else if (key == "HISTORY_SUMMARY") {
            ReadGuarded(key, fileName, in, [&] { historySummary.Read(in); });
        } else if (key == "STATICMETA") {
            analysisMeta = std::make_unique<AnalysisMeta>();
            ReadGuarded(key, fileName, in, [&] { own(key, [&](FileIterator& local) { analysisMeta->Read(local); }); });
        } else if (key == "FLAWSURF") {
            ReadGuarded(key, fileName, in, [&] { flawGeometry.reset(FlawGeometry::ReadFlawSurf(in)); });
            if (!flawGeometry) {
                log.Error("%s%s", KTools::Translate("Error reading "), key.CStr());
                throw FileReadError(fileName);
            }
            if (flawGeometry->patches.Count() > 0) modelState |= kStateFlawPatches;
            if (flawGeometry->fronts.Count() > 0) modelState |= kStateFlawFronts;
            if (records.symmetry) {
                flawGeometry->symmetric = true;
                flawGeometry->symmetry_set = records.symmetrySurface;
                flawGeometry->symmetry_set_is_surface = records.surfaceSet ? 1 : 0;
            }
            templateParams = std::make_unique<TemplateParams>(flawGeometry->template_params);
        } else if (key == "CRACKFRONTIDS") {
            crackFrontIds = std::make_unique<CrackFrontIds>();
            ReadGuarded(key, fileName, in, [&] { crackFrontIds->Read(in); });
        } else if (key == "TEMPLATENODES") {
            // Checked against the cracked mesh when that is read.
            ReadGuarded(key, fileName, in, [&] { own(key, [&](FileIterator& local) { records.templates.Read(local); }); });
            records.templatesRead = true;
        } else if (key == "TEMPLATENODECOORDS") {
            ReadGuarded(key, fileName, in, [&] { records.coords.Read(in); });
        } else if (key == "CRACKFACENODES") {
            ReadGuarded(key, fileName, in, [&] { records.faceNodes.Read(in); });
            records.faceNodesRead = true;
        } else if (key == "CRACK_TRACT_LIST") {
            if (!crackTractions) crackTractions = std::make_unique<CrackTractionList>();
            ReadGuarded(key, fileName, in, [&] { crackTractions->Read(in); });
        } else if (key == "ABAQUS_CFC_PARAMS") {
            abaqusCfcParams = std::make_unique<AbaqusContactOpts>();
            own(key, [&](FileIterator& local) { ReadAbaqusCfcParams(*abaqusCfcParams, local); });
            records.contactSeen = true;
        } else if (key == "ANSYS_CFC_PARAMS") {
            ansysCfcParams = std::make_unique<AnsysContactOpts>();
            own(key, [&](FileIterator& local) { ReadAnsysCfcParams(*ansysCfcParams, local); });
            records.contactSeen = true;
        } else if (key == "NASTRAN_CFC_PARAMS") {
            nastranCfcParams = std::make_unique<NastranContactOpts>();
            own(key, [&](FileIterator& local) { ReadNastranCfcParams(*nastranCfcParams, local); });
            records.contactSeen = true;
        } else if (key == "ANSYS_INITIAL_STRAIN") {
            if (!ansysInitialStrain) ansysInitialStrain = std::make_unique<AnsysInitialStrainFiles>();
            own(key, [&](FileIterator& local) { ReadAnsysInitialStrain(*ansysInitialStrain, local); });
        } else if (key == "SIF_COMP_PARAMS") {
            sifCompParams = std::make_unique<SifCompParams>();
            ReadGuarded(key, fileName, in, [&] { own(key, [&](FileIterator& local) { sifCompParams->Read(local); }); });
            modelState |= kStateSifParams;
        } else if (key == "GROWTH_CRITERION") {
            if (!sifCompParams) sifCompParams = std::make_unique<SifCompParams>();
            log.Warning("%s", KTools::Translate("Skip old_growth_crit Load"));
            SkipSection(it);
        } else if (key == "GROWTH_PARAMS") {
            growthParams = std::make_unique<GrowthParams>();
            it.PushBackLine();
            ReadGuarded(key, fileName, in, [&] { growthParams->Read(it); });
            closed(key);
            if (!loadStepMap && growthParams->load_step_map)
                loadStepMap = std::make_unique<LoadStepMap>(*growthParams->load_step_map);
            modelState |= kStateGrowthParams;
        } else if (key == "GROWTH_VARIABLES") {
            growthVariables = std::make_unique<GrowthVariables>();
            it.PushBackLine();
            ReadGuarded(key, fileName, in, [&] { growthVariables->Read(it); });
            closed(key);
        } else if (key == "TEMPLATE_PARAMS") {
            if (!templateParams) {
                templateParams = std::make_unique<TemplateParams>();
                ReadGuarded(key, fileName, in,
                            [&] { own(key, [&](FileIterator& local) { templateParams->Read(local); }); });
            } else {
                TemplateParams dropped;
                own(key, [&](FileIterator& local) { dropped.Read(local); });
            }
        } else if (key == "FATIGUEMETA" || key == "GROWTHMETA" || key == "MATERIALMETA" || key == "MATERIAL_DATA" ||
                   key == "FLAWSURFMESH") {
            SkipSection(it);
        } else if (key == "EDGE_EXTRACT_PARAMS") {
            ReadGuarded(key, fileName, in, [&] { edgeExtractParams.Read(in); });
        } else if (key == "MESH_PARAMS") {
            ReadGuarded(key, fileName, in, [&] { meshParams.Read(in); });
        } else if (key == "NO_CRACK_REGIONS") {
            ReadGuarded(key, fileName, in, [&] { ReadNoCrackRegions(in, fileName, noCrackRegions); });
        } else if (key == "CRACK_GROWTH_DATA") {
            crackGrowth = std::make_unique<CrackGrowth>();
            // The history's own errors pass unchanged, but from a line reader that knows the
            // file, so that they name it and the line.
            own(key, [&](FileIterator& local) {
                local.NextLine();  // the "(" after the keyword line
                crackGrowth->Read(local);
                local.NextLine();  // the ")" after "ENDFCGD"
            });
            currentStep = crackGrowth->steps.Count() - 1;
            currentStepNumber = crackGrowth->steps.Count() >= 2 ? crackGrowth->GetUserIndex(-1) : 0;
        } else if (key == "SIF_HIST_PARAMS") {
            sifHistParams = std::make_unique<SifHistParams>();
            ReadGuarded(key, fileName, in, [&] { sifHistParams->Read(in); });
        } else if (key == "SIF_PATH_DATA") {
            sifPathData = std::make_unique<SifPath>();
            ReadGuarded(key, fileName, in, [&] { sifPathData->Read(in); });
        } else if (key == "SAVED_VIEWS") {
            it.PushBackLine();
            ReadGuarded(key, fileName, in, [&] { viewManager->ReadViews(it); });
            closed(key);
        } else if (key == "UNITS" || key == "FEM_UNITS") {
            it.PushBackLine();
            ReadGuarded(key, fileName, in, [&] { femUnits.Read(it); });
            closed(key);
        } else if (key == "DISPLAY_UNITS") {
            it.PushBackLine();
            ReadGuarded(key, fileName, in, [&] { displayUnits.Read(it); });
            closed(key);
        } else if (key == "SUBMODEL_NODE_MAP") {
            nodeMap = std::make_unique<KTools::Dict<int, int>>();
            ReadGuarded(key, fileName, in, [&] { ReadIdMap(it, *nodeMap); });
        } else if (key == "SUBMODEL_ELEM_MAP") {
            elementMap = std::make_unique<KTools::Dict<int, int>>();
            ReadGuarded(key, fileName, in, [&] { ReadIdMap(it, *elementMap); });
        } else if (key == "SIERRA_ELEM_MAP") {
            SkipSierraElemMap(it);
        } else if (key == kSaveMarkKey) {
            ReadGuarded(key, fileName, in, [&] { ReadSaveMark(in, fileName); });
            records.marked = true;
        } else if (key == kMeshPrintKey) {
            ReadGuarded(key, fileName, in,
                        [&] { records.meshFingerprint = ReadFingerprintSection(in, fileName, kMeshPrintKey); });
        } else if (key == kResultsPrintKey) {
            ReadGuarded(key, fileName, in,
                        [&] { records.resultsFingerprint = ReadFingerprintSection(in, fileName, kResultsPrintKey); });
        } else if (key == kDatabasePrintKey) {
            // Checked against the text before it by CheckDatabaseSeal; here only read whole.
            ReadGuarded(key, fileName, in, [&] { (void)ReadFingerprintSection(in, fileName, kDatabasePrintKey); });
            records.sealed = true;
        } else if (key == "RETAINED_NODES") {
            it.PushBackLine();
            ReadGuarded(key, fileName, in, [&] { IntList::Read(retainedNodes, it); });
            closed(key);
        } else if (IsText(key)) {
            // Named by the file and the line: a file that is no database at all ("hello") is
            // then told apart from a word inside one.
            ThrowFormat(WhereLineEnds(in, keyEnd, fileName) + ": " + key +
                        " begins no section of a database (a database begins with KELMETA)");
        } else {
            ThrowToken(it, key);
        }
    }
    if (!records.headerSeen) {
        ResetState();
        throw ExceptionBase(kFdbEmpty, String());
    }
    // A database that says it ends with its fingerprints and does not was cut short: read as an
    // older save it would open beside any mesh and results, and without what followed the cut.
    if (records.marked && !records.sealed) {
        in.clear();
        const std::streamoff end = static_cast<std::streamoff>(in.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in));
        ThrowFormat(WhereLineEnds(in, end, fileName) + ": the database ends before " + kDatabasePrintKey +
                    ", which its " + kSaveMarkKey + " says ends it: the file was cut short");
    }
}

// ----- Template front data of a model -----

void KELCore::GetTemplateFrontData(const KTools::FemModel& femModel, List<TemplateNodes::FrontData>& fronts)
{
    fronts.Clear();
    const String prefix(KTools::FemModel::kFrontTempNodesPrefix);
    struct Numbered {
        int number;
        const KTools::FemModel::IdSet* set;
    };
    std::vector<Numbered> sets;
    for (auto set = femModel.nodeSets.Begin(); set.Valid(); set.Next()) {
        const String& name = set.Value().name;
        if (name.Length() < prefix.Length() || name.Substring(0, prefix.Length()) != prefix) continue;
        sets.push_back({std::atoi(name.CStr() + prefix.Length()), &set.Value()});
    }
    std::stable_sort(sets.begin(), sets.end(), [](const Numbered& a, const Numbered& b) { return a.number < b.number; });

    // An incomplete template (no partner front set, no nodes, a layout value missing) is left
    // out: it cannot be walked.
    constexpr const char* kLayoutNames[] = {"linear", "num_layers", "num_rings", "num_circ", "closed", "stride"};
    for (const Numbered& entry : sets) {
        const KTools::FemModel::IdSet* frontSet =
            femModel.FindNodeSet(String::Format("%s%d", KTools::FemModel::kFrontNodesPrefix, entry.number));
        if (frontSet == nullptr) continue;
        TemplateNodes::FrontData front;
        entry.set->GetNodeIds(front.nodes, true);
        frontSet->GetNodeIds(front.frontNodes, true);
        if (front.nodes.Count() == 0 || front.frontNodes.Count() == 0) continue;
        const KTools::FemModel::ValueDict* values = entry.set->values.get();
        if (values == nullptr) continue;
        bool complete = true;
        for (const char* name : kLayoutNames) complete = complete && values->Contains(String(name));
        if (!complete) continue;
        // A value the layout does not need reads as absent: false, or the stride computed.
        const auto value = [values](const char* name, int absent) {
            return values->Contains(String(name)) ? KTools::FemModel::GetIntValue(*values, String(name)) : absent;
        };
        front.frontId = entry.number;
        front.linear = value("linear", 0);
        front.layers = value("num_layers", 0);
        front.startElemId = value("start_elem_id", -1);
        front.rings = value("num_rings", 0);
        front.circ = value("num_circ", 0);
        front.closed = value("closed", 0) != 0;
        front.symmetric = value("symmetric", 0) != 0;
        front.stride = value("stride", 1);
        front.tets = value("tets", 0) != 0;
        // The node counts of a corner and a mid-side slice of a structured template.
        const int cornerStride = front.rings * (3 * front.circ - 1) + 1;
        const int midStride = front.rings * front.circ + 1;
        if (values->Contains(String("corner_stride"))) {
            front.cornerStride = value("corner_stride", cornerStride);
            front.midStride = value("mid_stride", midStride);
        } else {
            front.cornerStride = cornerStride;
            front.midStride = midStride;
        }
        if (values->Contains(String("notch"))) {
            front.notch = 1;
            // A notch template's ring starts are part of its layout.
            const int* ringStarts = nullptr;
            int ringCount = 0;
            if (entry.set->values.FindIntList("ring_starts", ringStarts, ringCount))
                for (int i = 0; i < ringCount; ++i) front.ringStarts.Append(ringStarts[i]);
        }
        fronts.Append(std::move(front));
    }
}

}  // namespace KCore
