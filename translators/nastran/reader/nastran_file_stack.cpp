/*
 * Cards advance in two steps: NextCard and ReadFirstCard move the top iterator, then
 * FollowIncludes pops ended files and calls Open for INCLUDE cards until an ordinary card is
 * current. The bulkData flag decides which iterator Open creates, and SwitchToBulkData sets it
 * while exchanging the top one.
 */
#include "translators/nastran/reader/nastran_file_stack.hpp"

#include "ktools/io/logger.hpp"

void NastranFileStack::Open(const KTools::String& name)
{
    KTools::List<KTools::String> places;
    if (Depth() > 0) places.Append(FileName().DirName());
    places.Append(Directory());
    std::unique_ptr<std::ifstream> stream;
    const KTools::String found = IncludeFiles::FindAndOpen(name, places, IncludeFiles::Beside::kNameThenFileName, stream);
    PushOrThrow<FileOpenError>(name, std::move(stream), found, [this](std::istream& input) -> std::unique_ptr<NastranFileIterator> {
        return bulkData ? MakeBulkDataIterator(input) : std::make_unique<ControlDataIterator>(input);
    });
    NameTopIterator();
    // The bottom file waits for ReadFirstCard, so a caller can still switch it to bulk data before
    // a card is split into fields.
    if (Depth() > 1) Top().ReadFirstCard();
}

bool NastranFileStack::TopExhausted() const
{
    // Both tests are needed: the stream can hit its end while the last line is still the current
    // card.
    return TopStream().eof() && Top().LineView().empty();
}

bool NastranFileStack::Finished() const { return Depth() == 0 || TopExhausted(); }

namespace {

// An include name as the card gives it, without the quotes a control-section card keeps.
KTools::String Unquoted(const KTools::String& text)
{
    // Quotes go wherever they stand; a name of quotes alone becomes empty, and FollowIncludes
    // opens nothing for it.
    std::string name;
    for (const char* p = text.CStr(); *p != '\0'; ++p)
        if (*p != '\'' && *p != '"') name.push_back(*p);
    return KTools::String(name.c_str());
}

}  // namespace

void NastranFileStack::NextCard()
{
    if (Depth() == 0) return;
    Top().NextCard();
    FollowIncludes();
}

void NastranFileStack::ReadFirstCard()
{
    if (Depth() == 0) return;
    Top().ReadFirstCard();
    FollowIncludes();
}

void NastranFileStack::FollowIncludes()
{
    for (;;) {
        while (TopExhausted()) {
            Pop();
            if (Depth() == 0) return;
            // The including file still has its INCLUDE card current; without this step the same
            // file would be opened again.
            Top().NextCard();
        }
        NastranFileIterator& top = Top();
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
    if (Depth() == 0) return;
    // Saved before the old iterator is replaced, so line numbers in messages run on across the
    // switch.
    const int lineNumber = Top().LineNumber();
    iterators[-1] = MakeBulkDataIterator(*streams[-1]);
    Top().ContinueNumbering(lineNumber);
    NameTopIterator();
}

void NastranFileStack::NameTopIterator()
{
    if (innerCommentWarnings) Top().ReportInnerCommentsAs(FileName());
}

void NastranFileStack::PushBackCurrentLine()
{
    if (Depth() == 0) return;
    Top().PushBackCurrent();
}

int NastranFileStack::LineNumber() const { return Depth() > 0 ? Top().CardLineNumber() : 0; }

void NastranFileStack::Fail(const KTools::String& reason)
{
    FormatError error(FileName(), LineNumber(), reason);
    KTools::Logger::Instance().Warning("%s", error.Text().CStr());
    throw error;
}
