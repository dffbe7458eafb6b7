/*
 * Presents a NASTRAN file and the files it includes as one run of cards. Four parallel lists hold
 * the stream, iterator, name and identity of each open file; Open extends them together and Pop
 * shortens them together, the last entry being the file now read. NextCard and ReadFirstCard
 * advance that file, then FollowIncludes closes finished files and opens included ones until a
 * card for the caller is current. The first Open reads no card, so ReadFirstCard has to follow it.
 */
#include "translators/nastran/nastran_file_stack.hpp"

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/results/include_file_search.hpp"

NastranFileStack::FileOpenError::FileOpenError(const KTools::String& requestedName, Reason why)
    : KTools::ExceptBase(kCode, requestedName), fileName(requestedName), reason(why)
{
}

NastranFileStack::NastranFileStack() = default;

NastranFileStack::~NastranFileStack()
{
    while (iterators.Count() > 0) Pop();
}

// The three refusals throw before any member changes, so a failed open leaves the stack as it was.
void NastranFileStack::Open(const KTools::String& name)
{
    KTools::List<KTools::String> places;
    if (names.Count() > 0) places.Append(names[-1].DirName());
    places.Append(directory);
    std::unique_ptr<std::ifstream> stream;
    const KTools::String found = IncludeFiles::FindAndOpen(name, places, stream);
    if (!stream) {
        KTools::Logger::Instance().Warning(KTools::Translate("Error reading file: %s"), name.CStr());
        throw FileOpenError(name, FileOpenError::kCannotOpen);
    }
    // Only files still on the stack are compared, so one file may be included twice in succession,
    // but not from within itself.
    const KTools::String identity = IncludeFiles::IdentityPath(found);
    switch (IncludeFiles::CheckPush(identities, identity)) {
    case IncludeFiles::PushRefusal::kAlreadyOpen:
        KTools::Logger::Instance().Warning(KTools::Translate("Include file includes itself: %s"), name.CStr());
        throw FileOpenError(name, FileOpenError::kIncludeCycle);
    case IncludeFiles::PushRefusal::kTooDeep:
        KTools::Logger::Instance().Warning(KTools::Translate("Include files nested deeper than %d: %s"),
                                           IncludeFiles::kMaxDepth, name.CStr());
        throw FileOpenError(name, FileOpenError::kTooDeep);
    case IncludeFiles::PushRefusal::kNone:
        break;
    }
    directory = found.DirName();
    // Taken before the move, which empties the pointer; the stream object itself stays where it
    // is.
    std::istream& input = *stream;
    streams.Append(std::move(stream));
    if (bulkData)
        iterators.Append(MakeBulkDataIterator(input));
    else
        iterators.Append(std::make_unique<ControlDataIterator>(input));
    names.Append(found);
    identities.Append(identity);
    NameTopIterator();
    // An included file gets its first card here, because FollowIncludes examines the current card
    // next.
    if (iterators.Count() > 1) iterators[-1]->ReadFirstCard();
}

// Needs an open file. End of stream alone is not enough, since a last line without a newline may
// still be current.
bool NastranFileStack::TopExhausted() const
{
    return streams[-1]->eof() && iterators[-1]->LineView().empty();
}

bool NastranFileStack::Finished() const { return iterators.Count() == 0 || TopExhausted(); }

void NastranFileStack::Pop()
{
    const int last = iterators.Count() - 1;
    // The iterator reads from the stream, so it goes first.
    iterators[last].reset();
    iterators.Remove(last);
    streams[last].reset();
    streams.Remove(last);
    names.Remove(last);
    identities.Remove(last);
}

namespace {

// An include name as the card gives it, without the quotes a control-section card keeps.
KTools::String Unquoted(const KTools::String& text)
{
    // Drops both kinds of quote wherever they stand: 'loads.bdf' gives loads.bdf, and a pair of
    // quotes alone gives an empty name, which opens nothing.
    std::string name;
    for (const char* p = text.CStr(); *p != '\0'; ++p)
        if (*p != '\'' && *p != '"') name.push_back(*p);
    return KTools::String(name.c_str());
}

}  // namespace

void NastranFileStack::NextCard()
{
    if (iterators.Count() == 0) return;
    iterators[-1]->NextCard();
    FollowIncludes();
}

void NastranFileStack::ReadFirstCard()
{
    if (iterators.Count() == 0) return;
    iterators[-1]->ReadFirstCard();
    FollowIncludes();
}

void NastranFileStack::FollowIncludes()
{
    for (;;) {
        while (TopExhausted()) {
            Pop();
            if (iterators.Count() == 0) return;
            // The including file still stands on its INCLUDE card; without this step the same file
            // would be opened again. The loop repeats because that card may have been the last one
            // there too.
            iterators[-1]->NextCard();
        }
        NastranFileIterator& top = *iterators[-1];
        if (!(top.Keyword() == "INCLUDE")) return;
        const KTools::List<KTools::String>& fields = top.ReadFields(-1);
        if (fields.Count() == 0) return;
        const KTools::String name = Unquoted(fields[0]);
        if (name.IsEmpty()) return;
        // Every named file is read, whatever its extension or its letter case: a skipped
        // include would leave the model without its mesh or loads.
        Open(name);
    }
}

void NastranFileStack::SwitchToBulkData()
{
    bulkData = true;
    if (iterators.Count() == 0) return;
    // Fetched first, as the assignment below destroys the old iterator. The stream keeps its
    // position, so the new iterator carries on both the text and the line count.
    const int lineNumber = iterators[-1]->LineNumber();
    iterators[-1] = MakeBulkDataIterator(*streams[-1]);
    iterators[-1]->ContinueNumbering(lineNumber);
    NameTopIterator();
}

// Has to be called for every new iterator, hence from both Open and SwitchToBulkData.
void NastranFileStack::NameTopIterator()
{
    if (innerCommentWarnings) iterators[-1]->ReportInnerCommentsAs(names[-1]);
}

void NastranFileStack::PushBackCurrentLine()
{
    if (iterators.Count() == 0) return;
    iterators[-1]->PushBackCurrent();
}

// With no file open the name is empty and the line number 0.
KTools::String NastranFileStack::FileName() const { return names.Count() > 0 ? names[-1] : KTools::String(); }

int NastranFileStack::LineNumber() const { return iterators.Count() > 0 ? iterators[-1]->CardLineNumber() : 0; }
