#include "translators/ansys/ansys_file_stack.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "ktools/io/file_iterator_csv.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"

namespace {

// The read buffer of a deck stream, a base so that it outlives the stream that reads into it.
struct DeckStreamBuffer {
    // Decks run to hundreds of megabytes: a larger buffer than the library's few kilobytes takes
    // them in with far fewer system calls.
    static constexpr std::size_t kSize = 256 * 1024;
    std::unique_ptr<char[]> bytes{new char[kSize]};
};

// A file stream reading through its own large buffer.
class DeckStream : private DeckStreamBuffer, public std::ifstream {
public:
    explicit DeckStream(const char* name)
    {
        rdbuf()->pubsetbuf(bytes.get(), static_cast<std::streamsize>(kSize));  // before open to take effect
        open(name, std::ios::in | std::ios::binary);
    }
};

// Opens `name` for reading when it is a regular file; null otherwise. Directories, devices and
// pipes are no decks: reading them would give nothing or never end.
std::unique_ptr<std::ifstream> TryOpen(const KTools::String& name)
{
    if (name.IsEmpty() || !KTools::FileExists(name.CStr())) return nullptr;
    std::unique_ptr<std::ifstream> stream = std::make_unique<DeckStream>(name.CStr());
    if (!stream->is_open()) return nullptr;
    return stream;
}

// The path that identifies an open file whatever name reached it: canonical when it can be
// made, else absolute, else the name itself.
KTools::String IdentityPath(const KTools::String& name)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(name.CStr(), error);
    if (error) path = std::filesystem::absolute(name.CStr(), error);
    if (error) return name;
    return KTools::String(path.string().c_str());
}

}  // namespace

AnsysFileStack::FileOpenError::FileOpenError(const KTools::String& requestedName, Reason why)
    : fileName(requestedName), reason(why)
{
}

KTools::String AnsysFileStack::FileOpenError::Text() const
{
    switch (reason) {
    case kIncludeCycle:
        return KTools::String::Format("Include file includes itself: %s", fileName.CStr());
    case kTooDeep:
        return KTools::String::Format("Include files nested deeper than %d: %s", kMaxDepth, fileName.CStr());
    case kCannotOpen:
        break;
    }
    return KTools::String::Format("Cannot open file: %s", fileName.CStr());
}

AnsysFileStack::FormatError::FormatError(const KTools::String& file, int line, const KTools::String& why)
    : KTools::ExceptBase(kCode, KTools::String::Format("%s, line %d: %s", file.CStr(), line, why.CStr())),
      fileName(file),
      lineNumber(line),
      reason(why)
{
}

KTools::String AnsysFileStack::FormatError::Text() const
{
    return Message();
}

AnsysFileStack::AnsysFileStack() = default;

AnsysFileStack::~AnsysFileStack()
{
    // Each iterator goes before the stream it reads, the newest file first.
    while (iterators.Count() > 0) Pop();
}

KTools::String AnsysFileStack::FindOpenableName(const KTools::String& path, std::unique_ptr<std::ifstream>& stream) const
{
    // The name as given.
    stream = TryOpen(path);
    if (stream) return path;
    // The file name in the directory of the file opened last: includes name files beside the
    // deck, while the reading process may run anywhere.
    const KTools::String fileName = path.FileName();
    if (!directory.IsEmpty()) {
        const KTools::String joined(KTools::JoinPath(directory.CStr(), fileName.CStr()).c_str());
        stream = TryOpen(joined);
        if (stream) return joined;
    }
    // Windows separators written into the deck.
    KTools::String swapped = path;
    swapped.Replace('\\', '/');
    stream = TryOpen(swapped);
    if (stream) return swapped;
    // Decks written on systems whose file names ignore letter case.
    const KTools::String wanted = fileName.ToLower();
    if (wanted.IsEmpty()) return KTools::String();
    const KTools::String ownDirectory = swapped.DirName();
    const KTools::String places[2] = {ownDirectory, directory};
    for (const KTools::String& place : places) {
        const std::string listed = place.IsEmpty() ? std::string(".") : std::string(place.CStr());
        for (const std::string& entry : KTools::FindFiles(listed, "*")) {
            if (!(KTools::String(entry.c_str()).ToLower() == wanted)) continue;
            const KTools::String candidate(KTools::JoinPath(place.CStr(), entry).c_str());
            stream = TryOpen(candidate);
            if (!stream) continue;
            KTools::Logger::Instance().Warning(KTools::Translate("File %s not found; reading %s, whose name differs only in letter case"),
                                               path.CStr(), candidate.CStr());
            return candidate;
        }
    }
    return KTools::String();
}

void AnsysFileStack::OpenOne(const KTools::String& path)
{
    // One warning per failure; an include's names the /INPUT line that asked for it.
    auto fail = [this, &path](FileOpenError::Reason reason, const KTools::String& message) {
        FileOpenError error(path, reason);
        if (iterators.Count() > 0) {
            error.includingFile = FileName();
            error.lineNumber = LineNumber();
            KTools::Logger::Instance().Warning("%s, line %d: %s", error.includingFile.CStr(), error.lineNumber,
                                               message.CStr());
        } else {
            KTools::Logger::Instance().Warning("%s", message.CStr());
        }
        throw error;
    };
    std::unique_ptr<std::ifstream> stream;
    const KTools::String name = FindOpenableName(path, stream);
    if (!stream) fail(FileOpenError::kCannotOpen, KTools::String::Format(KTools::Translate("Error reading file: %s"), path.CStr()));
    // An include that is already open further down would repeat until the files run out.
    const KTools::String identity = IdentityPath(name);
    for (const KTools::String& open : canonicalPaths) {
        if (open == identity)
            fail(FileOpenError::kIncludeCycle,
                 KTools::String::Format(KTools::Translate("Include file includes itself: %s"), path.CStr()));
    }
    if (iterators.Count() >= kMaxDepth)
        fail(FileOpenError::kTooDeep,
             KTools::String::Format(KTools::Translate("Include files nested deeper than %d: %s"), kMaxDepth, path.CStr()));
    directory = name.DirName();
    std::istream& input = *stream;
    streams.Append(std::move(stream));
    iterators.Append(std::make_unique<AnsysFileIterator>(input));
    iterators[-1]->SetFileName(name);
    canonicalPaths.Append(identity);
    input.clear();
    input.seekg(0);
    iterators[-1]->ReadLine();
}

void AnsysFileStack::Open(const KTools::String& path)
{
    const int before = iterators.Count();
    OpenOne(path);
    try {
        FollowIncludes(before + 1);
    } catch (...) {
        // Undo the opening, so that the stack is as it was, and let the failure go on.
        while (iterators.Count() > before) Pop();
        throw;
    }
}

bool AnsysFileStack::TopExhausted() const
{
    const AnsysFileIterator& top = *iterators[-1];
    return streams[-1]->eof() && top.LineText()[0] == '\0';
}

bool AnsysFileStack::AtEnd() const { return iterators.Count() == 0 || TopExhausted(); }

void AnsysFileStack::Pop()
{
    const int last = iterators.Count() - 1;
    // List::Remove keeps the slot's object, so the file is closed here, not at destruction.
    iterators[last].reset();
    iterators.Remove(last);
    streams[last].reset();
    streams.Remove(last);
    canonicalPaths.Remove(last);
}

bool AnsysFileStack::IncludeName(KTools::String& name)
{
    AnsysFileIterator& top = *iterators[-1];
    // Looked at without splitting the line: most lines start with no slash.
    const char* first = nullptr;
    int length = 0;
    if (!top.PeekToken(0, first, length) || first[0] != '/') return false;
    if (top.NumValues() < 2) return false;
    const KTools::String& command = top[0];
    // Up to five letters after the slash: /INPUT and longer forms such as /INPUTX match, the
    // abbreviation /INP does not.
    if (!(command.Substring(1, 6).ToUpper() == "INPUT")) return false;
    // The name and extension are the command's first two comma fields, read by position: an
    // empty extension field (/INPUT,model.cdb,,dir) must not make the directory field the
    // extension. A line without commas names them by its blank-separated tokens.
    KTools::List<KTools::String> fields;
    KTools::FileIteratorCsv::SplitCsvText(top.LineText(), fields);
    if (fields.Count() >= 2) {
        if (fields[1].IsEmpty()) return false;
        name = fields[1];
        if (fields.Count() >= 3 && !fields[2].IsEmpty()) {
            name += ".";
            name += fields[2];
        }
        return true;
    }
    name = top[1];
    if (top.NumValues() >= 3) {
        name += ".";
        name += top[2];
    }
    return true;
}

void AnsysFileStack::FollowIncludes(int floor)
{
    for (;;) {
        // An include without any further line with a token is left for the line after its
        // /INPUT line, so the rest of the including file is still read.
        while (TopExhausted() && iterators.Count() > floor) {
            Pop();
            if (iterators.Count() == 0) return;
            iterators[-1]->NextLine();
        }
        if (TopExhausted()) return;
        KTools::String includeName;
        if (!IncludeName(includeName)) return;
        OpenOne(includeName);
    }
}

void AnsysFileStack::NextLine()
{
    if (iterators.Count() == 0) return;
    iterators[-1]->NextLine();
    FollowIncludes(0);
}

void AnsysFileStack::NextBlockLine(const char* blockName, int startLine)
{
    if (iterators.Count() == 0) return;
    iterators[-1]->NextLine();
    if (TopExhausted()) Fail(KTools::String::Format("%s from line %d ends before its closing record", blockName, startLine));
    // A record that the end of the file cuts off before its line end may have lost digits.
    if (streams[-1]->eof())
        Fail(KTools::String::Format("%s from line %d is cut off at the end of the file", blockName, startLine));
}

void AnsysFileStack::Fail(const KTools::String& reason)
{
    FormatError error(FileName(), LineNumber(), reason);
    KTools::Logger::Instance().Warning("%s", error.Text().CStr());
    throw error;
}

KTools::String AnsysFileStack::FileName() const
{
    return iterators.Count() > 0 ? iterators[-1]->FileName() : KTools::String();
}

int AnsysFileStack::LineNumber() const { return iterators.Count() > 0 ? iterators[-1]->LineNumber() : 0; }

int AnsysFileStack::NumValues()
{
    if (iterators.Count() == 0) return 0;
    return iterators[-1]->NumValues();
}

void AnsysFileStack::PushBackLine()
{
    if (iterators.Count() == 0) return;
    iterators[-1]->PushBackLine();
}

AnsysFileIterator& AnsysFileStack::Current()
{
    if (iterators.Count() > 0) return *iterators[-1];
    if (!endIterator) {
        endStream = std::make_unique<std::istringstream>(std::string());
        endIterator = std::make_unique<AnsysFileIterator>(*endStream);
        endIterator->ReadLine();
    }
    return *endIterator;
}
