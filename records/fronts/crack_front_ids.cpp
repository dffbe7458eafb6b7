#include "records/fronts/crack_front_ids.hpp"

#include <climits>
#include <istream>
#include <ostream>
#include <utility>

#include "ktools/base/except.hpp"
#include "records/fronts/dict_file_order.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::List;
using KTools::String;

// Takes the next line; its first token must be the key.
void ExpectKey(FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key)) throw CrackFrontIds::FormatException();
}

// A count line "KEY: n".
int ReadCount(FileIterator& it, const char* key)
{
    ExpectKey(it, key);
    return SectionText::ParseInt(it[1]);
}

// An id line "KEY: id id ...": tokens 1 to count, further tokens ignored.
void ReadIdLine(FileIterator& it, const char* key, int count, List<int>& ids)
{
    ExpectKey(it, key);
    for (int i = 1; i <= count; ++i) ids.Append(SectionText::ParseInt(it[i]));
}

// count lines "KEY: id m id1 ... idm", each list stored under its id (a repeated id keeps the
// later list).
void ReadEntries(FileIterator& it, const char* key, int count, KTools::Dict<int, List<int>>& entries)
{
    List<KTools::Pair<int, List<int>>> read;
    for (int n = 0; n < count; ++n) {
        ExpectKey(it, key);
        const int keyId = SectionText::ParseInt(it[1]);
        const int m = SectionText::ParseInt(it[2]);
        List<int> ids;
        // A token beyond the line's end throws long before i could leave the int range.
        for (long long i = 3; i < 3LL + m; ++i) ids.Append(SectionText::ParseInt(it[static_cast<int>(i)]));
        read.Append(KTools::Pair<int, List<int>>{keyId, std::move(ids)});
    }
    FillDictInFileOrder(entries, read);
}

void WriteIds(std::ostream& out, const char* countKey, const char* listKey, const List<int>& ids)
{
    out << countKey << ' ' << ids.Count() << '\n' << listKey;
    for (const int id : ids) out << ' ' << id;
    out << '\n';
}

void WriteEntries(std::ostream& out, const char* countKey, const char* key,
                  const KTools::Dict<int, List<int>>& entries)
{
    out << countKey << ' ' << entries.Count() << '\n';
    for (auto e = entries.Begin(); e.Valid(); e.Next()) {
        out << key << ' ' << e.Key() << ' ' << e.Value().Count();
        for (const int id : e.Value()) out << ' ' << id;
        out << '\n';
    }
}

}  // namespace

int CrackFrontIds::NewFrontId()
{
    // The reader refuses a next id of INT_MAX, and no run hands out two billion ids.
    KEL_ASSERT(nextId < INT_MAX);
    newIds.Append(nextId);
    return nextId++;
}

void CrackFrontIds::NewSplitId(int parent, int& id)
{
    id = NewFrontId();
    if (List<int>* pieces = splits.Lookup(parent)) {
        pieces->Append(id);
    } else {
        splits.Insert(parent, List<int>{id});
    }
}

void CrackFrontIds::TerminateId(int id) { termIds.Append(id); }

KTools::List<int> CrackFrontIds::AllIds() const
{
    List<int> all(oldIds);
    all.AppendList(newIds);
    return all;
}

void CrackFrontIds::Read(FileIterator& it)
try {
    oldIds.Clear();
    newIds.Clear();
    termIds.Clear();
    splits.Clear();
    merges.Clear();

    // The keyword line may have been taken by the caller; the bracket line is not examined.
    it.NextLine();
    if (it[0] == "CRACKFRONTIDS") it.NextLine();

    ExpectKey(it, "VERSION:");
    if (SectionText::ParseInt(it[1]) != kVersion) throw VersionException();

    ExpectKey(it, "NEXT_ID:");
    const int next = SectionText::ParseInt(it[1]);
    // The largest int (also what a larger number clamps to) would leave no id to hand out.
    if (next == INT_MAX) throw FormatException();
    nextId = next;

    const int oldCount = ReadCount(it, "NUM_OLD_IDS:");
    ReadIdLine(it, "OLD_IDS:", oldCount, oldIds);
    const int newCount = ReadCount(it, "NUM_NEW_IDS:");
    ReadIdLine(it, "NEW_IDS:", newCount, newIds);
    const int termCount = ReadCount(it, "NUM_TERM_IDS:");
    ReadIdLine(it, "TERM_IDS:", termCount, termIds);
    const int splitCount = ReadCount(it, "NUM_SPLITS:");
    ReadEntries(it, "SPLIT:", splitCount, splits);
    const int mergeCount = ReadCount(it, "NUM_MERGE:");
    ReadEntries(it, "MERGE:", mergeCount, merges);

    ExpectKey(it, ")");
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackFrontIds::Read(std::istream& in)
{
    FileIterator it(in, 0);
    Read(it);
}

void CrackFrontIds::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    out << "CRACKFRONTIDS\n(\nVERSION: " << kVersion << "\nNEXT_ID: " << nextId << '\n';
    WriteIds(out, "NUM_OLD_IDS:", "OLD_IDS:", oldIds);
    WriteIds(out, "NUM_NEW_IDS:", "NEW_IDS:", newIds);
    WriteIds(out, "NUM_TERM_IDS:", "TERM_IDS:", termIds);
    WriteEntries(out, "NUM_SPLITS:", "SPLIT:", splits);
    WriteEntries(out, "NUM_MERGE:", "MERGE:", merges);
    out << ")\n";
}
