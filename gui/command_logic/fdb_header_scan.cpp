// The header scan of the open command: a handful of keyword lines read with the line reader,
// everything else passed over.
#include "gui/command_logic/fdb_header_scan.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/platform.hpp"

namespace KelOpen {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the first token of the current line begins with `prefix`.
bool StartsWith(KTools::FileIterator& it, const char* prefix)
{
    if (it.NumValues() == 0) return false;
    const KTools::String& first = it[0];
    return first.Find(prefix) == 0;
}

// The next line; false once the input is used up (the current line is then the last one read).
bool Advance(KTools::FileIterator& it)
{
    if (it.AtEndOfInput()) return false;
    it.ReadLine();
    return true;
}

// A line as written with its outer blanks and tabs removed, cut where the tokenizer stops
// reading (a NUL ends the String already; byte 255 is cut here).
KTools::String RawText(const KTools::String& line, int start)
{
    int end = line.Length();
    for (int i = start; i < end; ++i) {
        if (static_cast<unsigned char>(line.CharAt(i)) == 0xFF) {
            end = i;
            break;
        }
    }
    while (start < end && IsBlank(line.CharAt(start))) ++start;
    while (end > start && IsBlank(line.CharAt(end - 1))) --end;
    return line.Substring(start, end);
}

}  // namespace

void FindKeywordLine(KTools::FileIterator& it, const KTools::String& keyword)
{
    for (;;) {
        if (it.NumValues() > 0 && it[0] == keyword) return;
        if (!Advance(it)) return;
    }
}

KTools::String RestOfLine(KTools::FileIterator& it)
{
    if (it.NumValues() < 2) return KTools::String();
    const KTools::String line = it.Line();
    const int length = line.Length();
    int i = 0;
    while (i < length && IsBlank(line.CharAt(i))) ++i;
    while (i < length && !IsBlank(line.CharAt(i))) ++i;  // the first token
    return RawText(line, i);
}

void ReadStaticMetaFiles(KTools::FileIterator& it, KTools::String& mesh, KTools::String& results,
                         KTools::String& global)
{
    for (;;) {
        if (StartsWith(it, "MESH_FILE:")) {
            mesh = RestOfLine(it);
        } else if (StartsWith(it, "RSLT_FILE:")) {
            results = RestOfLine(it);
        } else if (StartsWith(it, "GLOBAL_FILE:")) {
            global = RestOfLine(it);
            if (!mesh.IsEmpty() && !results.IsEmpty()) return;
        } else if (KTools::TrimBlanks(it.Line()) == ")") {
            return;
        }
        if (!Advance(it)) return;
    }
}

void ReadExtraModelFiles(KTools::FileIterator& it, KTools::List<KTools::String>& files)
{
    files.Clear();
    it.Rewind();
    it.ReadLine();
    for (;;) {
        if (it.NumValues() > 0 && it[0] == "EXTRA_MODEL_FILES:") {
            files.Clear();
            const long long count = it.NumValues() > 1 ? KTools::AtoiC(it[1].CStr()) : 0;
            for (long long i = 0; i < count; ++i) {
                if (!Advance(it) || it.NumValues() == 0) return;
                files.Append(RawText(it.Line(), 0));
            }
        }
        if (!Advance(it)) return;
    }
}

double HeaderVersion(KTools::FileIterator& it, bool* found)
{
    if (found != nullptr) *found = true;
    const KTools::String first = it[0];
    if (!(first == "KELMETA")) return KTools::AtofC(first.Substring(5, -1).CStr());
    for (;;) {
        if (StartsWith(it, "VERSION:") && it.NumValues() >= 2) return KTools::AtofC(it[1].CStr());
        if (!Advance(it)) break;
    }
    if (found != nullptr) *found = false;
    return 0.0;
}

bool ScanFdbHeader(const KTools::String& path, FdbHeader& header)
{
    header = FdbHeader();
    {
        std::ifstream in(path.CStr(), std::ios::binary);
        KTools::FileIterator it(in, 0);
        it.SetFileName(path);
        try {
            it.Rewind();
            it.ReadLine();
            if (it.NumValues() == 0) return false;
            bool versionFound = true;
            header.version = HeaderVersion(it, &versionFound);
            if (!versionFound) {
                // A KELMETA file without a version line: the entries are still looked for.
                it.Rewind();
                it.ReadLine();
            }
            FindKeywordLine(it, "ORIG_MODEL_NAME:");
            header.origModel = RestOfLine(it);
            FindKeywordLine(it, "STATICMETA");
            ReadStaticMetaFiles(it, header.meshFile, header.resultsFile, header.globalFile);
        } catch (const KTools::FileIterator::LineTooLongExc&) {
            // A line beyond the reader's limit ends the scan; what was read so far counts.
        }
    }
    std::ifstream in(path.CStr(), std::ios::binary);
    KTools::FileIterator it(in, 0);
    it.SetFileName(path);
    try {
        ReadExtraModelFiles(it, header.extraFiles);
    } catch (const KTools::FileIterator::LineTooLongExc&) {
    }
    return true;
}

KTools::String DropFullSuffix(KTools::String& meshFile)
{
    const KTools::String lower = meshFile.ToLower();
    for (const char* suffix : {"_full.cdb", "_full.inp", "_full.bdf"}) {
        const int at = lower.Find(suffix);
        if (at > 0) {
            meshFile = meshFile.Substring(0, at) + meshFile.Substring(at + 5, -1);
            return suffix;
        }
    }
    return KTools::String();
}

KTools::String ModelCodeName(const KTools::String& extension)
{
    const KTools::String lower = extension.ToLower();
    if (lower == "inp") return "ABAQUS";
    if (lower == "cdb") return "ANSYS";
    if (lower == "bdf") return "NASTRAN";
    return "Unknown";
}

bool OpensForReading(const KTools::String& path)
{
    if (path.IsEmpty()) return false;
    std::error_code error;
    if (std::filesystem::is_directory(path.CStr(), error)) return false;
    std::ifstream in(path.CStr(), std::ios::binary);
    return in.is_open();
}

bool LocateWithoutAsking(KTools::String& name, KTools::String& directory, bool& found)
{
    if (name.IsEmpty()) return true;
    if (OpensForReading(name)) {
        found = true;
        return true;
    }
    const KTools::String moved = KTools::JoinPath(directory.CStr(), name.FileName().CStr()).c_str();
    if (!OpensForReading(moved)) return false;
    found = true;
    name = moved;
    directory = moved.DirName();
    return true;
}

namespace {

namespace fs = std::filesystem;

// The same folder written another way: "a/./b", "a//b/", or through a link to it. A name that
// does not exist is compared by its spelling only.
bool SameFolder(const KTools::String& a, const KTools::String& b)
{
    const fs::path first = fs::path(a.CStr()).lexically_normal();
    const fs::path second = fs::path(b.CStr()).lexically_normal();
    if (first.empty() || second.empty()) return false;
    if (first == second || first / "" == second / "") return true;
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

}  // namespace

WorkDirStep WorkingDirectoryStep(bool workingDirSet, const KTools::String& current, const KTools::String& fileDir)
{
    if (!workingDirSet) return WorkDirStep::Set;
    if (current == fileDir) return WorkDirStep::Keep;
    if (current == fileDir + "\\" || current == fileDir + "/") return WorkDirStep::Set;
    // Asking to change the working folder to itself would be a question without a choice.
    if (SameFolder(current, fileDir)) return WorkDirStep::Keep;
    return WorkDirStep::Ask;
}

}  // namespace KelOpen
