#include "translators/ansys/reader/ansys_file_stack.hpp"

#include <memory>
#include <sstream>
#include <string>

#include "ktools/io/file_iterator_csv.hpp"
#include "ktools/io/logger.hpp"

AnsysFileStack::FileOpenError::FileOpenError(const KTools::String& requestedName, Reason why,
                                             const KTools::String& failureSubject)
    : fileName(requestedName), reason(why), subject(failureSubject.IsEmpty() ? requestedName : failureSubject)
{
    message = Text();
}

KTools::String AnsysFileStack::FileOpenError::Text() const
{
    if (reason == kCannotOpen) return KTools::String::Format("Cannot open file: %s", fileName.CStr());
    return IncludeFiles::FailureText(reason, subject, false);
}

void AnsysFileStack::OpenOne(const KTools::String& path)
{
    // An /INPUT name is looked for by its file name beside the file opened last.
    std::unique_ptr<std::ifstream> stream;
    const KTools::String name =
        IncludeFiles::FindAndOpen(path, KTools::List<KTools::String>{Directory()}, IncludeFiles::Beside::kFileNameOnly, stream);
    const std::optional<IncludeFiles::Failure> failure =
        Push(std::move(stream), name, [](std::istream& input) { return std::make_unique<AnsysFileIterator>(input); });
    if (failure) {
        // One warning per failure; an include's names the /INPUT line that asked for it.
        FileOpenError error(path, *failure, FailureSubject(*failure, path));
        const KTools::String message = IncludeFiles::FailureText(*failure, error.subject, true);
        if (Depth() > 0) {
            error.includingFile = FileName();
            error.lineNumber = LineNumber();
            error.message = KTools::String::Format("%s, line %d: %s", error.includingFile.CStr(), error.lineNumber,
                                                   error.Text().CStr());
            KTools::Logger::Instance().Warning("%s, line %d: %s", error.includingFile.CStr(), error.lineNumber,
                                               message.CStr());
        } else {
            KTools::Logger::Instance().Warning("%s", message.CStr());
        }
        throw error;
    }
    AnsysFileIterator& top = Top();
    top.SetFileName(name);
    TopStream().clear();
    TopStream().seekg(0);
    top.ReadLine();
}

void AnsysFileStack::Open(const KTools::String& path)
{
    const int before = Depth();
    OpenOne(path);
    try {
        FollowIncludes(before + 1);
    } catch (...) {  // whatever ends the includes: undone, then passed on
        // Undo the opening, so that the stack is as it was, and let the failure go on.
        while (Depth() > before) Pop();
        throw;
    }
}

bool AnsysFileStack::TopExhausted() const
{
    return TopStream().eof() && Top().LineText()[0] == '\0';
}

bool AnsysFileStack::AtEnd() const { return Depth() == 0 || TopExhausted(); }

bool AnsysFileStack::IncludeName(KTools::String& name)
{
    AnsysFileIterator& top = Top();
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
        while (TopExhausted() && Depth() > floor) {
            Pop();
            if (Depth() == 0) return;
            Top().NextLine();
        }
        if (TopExhausted()) return;
        KTools::String includeName;
        if (!IncludeName(includeName)) return;
        OpenOne(includeName);
    }
}

void AnsysFileStack::NextLine()
{
    if (Depth() == 0) return;
    Top().NextLine();
    FollowIncludes(0);
}

void AnsysFileStack::NextBlockLine(const char* blockName, int startLine)
{
    if (Depth() == 0) return;
    Top().NextLine();
    if (TopExhausted()) Fail(KTools::String::Format("%s from line %d ends before its closing record", blockName, startLine));
    // A record that the end of the file cuts off before its line end may have lost digits.
    if (TopStream().eof())
        Fail(KTools::String::Format("%s from line %d is cut off at the end of the file", blockName, startLine));
}

void AnsysFileStack::Fail(const KTools::String& reason)
{
    FormatError error(FileName(), LineNumber(), reason);
    KTools::Logger::Instance().Warning("%s", error.Text().CStr());
    throw error;
}

int AnsysFileStack::LineNumber() const { return Depth() > 0 ? Top().LineNumber() : 0; }

AnsysFileIterator& AnsysFileStack::Current()
{
    return TopOrEnd([](AnsysFileIterator& end) { end.ReadLine(); });
}
