#include "translators/results/dtp_file_stack.hpp"

#include <cctype>
#include <memory>

#include "translators/results/results_file_cut.hpp"

void DtpLineIterator::NextCountedLine()
{
    if (pushedBack_.Count() > 0) {
        // The pushed-back line is the line last read: its number stands.
        NextLine();
        return;
    }
    for (;;) {
        ReadRawLine();
        ++lineNumber;
        tokensCurrent_ = false;
        // A line with a token has a byte other than a separator before its first stop byte
        // (NUL, LF, CR or 255), as SplitLine sees it.
        for (const char* p = line_; *p != '\0' && *p != '\n' && *p != '\r' && static_cast<unsigned char>(*p) != 255; ++p)
            if (*p != ' ' && *p != '\t') return;
        if (stream_.eof()) {
            line_[0] = '\0';
            return;
        }
    }
}

void DtpFileStack::OpenOne(const KTools::String& name)
{
    std::unique_ptr<std::ifstream> stream;
    // An include is looked for beside the file that includes it, then beside the file opened
    // last (which an ended include leaves behind).
    KTools::List<KTools::String> places;
    if (Depth() > 0) places.Append(FileName().DirName());
    places.Append(Directory());
    const KTools::String found = IncludeFiles::FindAndOpen(name, places, IncludeFiles::Beside::kNameThenFileName, stream);
    // Every file of the stack, includes too, is checked before its first line counts.
    if (stream) RefuseTextCutInLastLine(*stream, found);
    PushOrThrow<FileOpenError>(name, std::move(stream), found,
                               [](std::istream& input) { return std::make_unique<DtpLineIterator>(input); });
    Top().NextCountedLine();
}

void DtpFileStack::Open(const KTools::String& name)
{
    OpenOne(name);
    FollowIncludes();
}

bool DtpFileStack::TopExhausted() const
{
    return TopStream().eof() && Top().Line().IsEmpty();
}

bool DtpFileStack::AtEnd() const { return Depth() == 0 || TopExhausted(); }

void DtpFileStack::FollowIncludes()
{
    for (;;) {
        while (Depth() > 0 && TopExhausted()) {
            Pop();
            if (Depth() == 0) return;
            Top().NextCountedLine();
        }
        if (Depth() == 0) return;
        // Looked at through views of the line: most lines are values, and splitting each into
        // the token list only to find that it is no include would cost more than reading it.
        std::string_view words[2];
        if (TokenViews(words, 2) < 2 || words[0].size() < 7) return;
        bool include = true;
        for (int i = 0; i < 7 && include; ++i)
            include = std::toupper(static_cast<unsigned char>(words[0][i])) == "INCLUDE"[i];
        if (!include) return;
        // The include's first line is current; it may itself be an include, or the include may
        // hold no line at all, and the file that named it may end with it.
        OpenOne(KTools::String(words[1].data(), words[1].size()));
    }
}

void DtpFileStack::NextLine()
{
    if (Depth() == 0) return;
    Top().NextCountedLine();
    FollowIncludes();
}

const KTools::String& DtpFileStack::Token(int i) { return Top()[i]; }

int DtpFileStack::LineNumber() const { return Depth() > 0 ? Top().lineNumber : 0; }

KTools::String DtpFileStack::LineText() const
{
    return Depth() > 0 ? Top().Line() : KTools::String();
}

int DtpFileStack::TokenViews(std::string_view* out, int max) const
{
    if (Depth() == 0) return 0;
    const auto separator = [](char c) { return c == ' ' || c == '\t'; };
    const auto stop = [](char c) { return c == '\0' || c == '\n' || c == '\r' || static_cast<unsigned char>(c) == 255; };
    const char* p = Top().Text();
    int count = 0;
    for (;;) {
        while (separator(*p)) ++p;
        if (stop(*p)) return count;
        const char* start = p;
        while (!separator(*p) && !stop(*p)) ++p;
        if (count == max) return max + 1;
        out[count++] = std::string_view(start, static_cast<std::size_t>(p - start));
    }
}
