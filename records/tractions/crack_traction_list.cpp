/*
 * Saves the tractions as one keyed text section and restores them from it, leaving each block's
 * lines to the traction itself. Write and Read hold to one order: version, next identifier, count,
 * blocks, closing bracket. Read empties the list first and appends a traction once its block has
 * been read whole, so a failure keeps the complete ones before it. Section read errors get their
 * position added on the way out.
 */
#include "records/tractions/crack_traction_list.hpp"

#include <istream>
#include <ostream>

#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

using KTools::String;

namespace {

constexpr int kOldestVersion = 1;

// A traction of a kind code with the defaults a reader starts from; null for no kind.
std::unique_ptr<CrackTraction> NewTraction(int kind)
{
    switch (kind) {
    case CrackTraction::kConstant: return std::make_unique<ConstantCrackTraction>();
    case CrackTraction::kRadial1D: return std::make_unique<Radial1DCrackTraction>();
    case CrackTraction::kRadial2D: return std::make_unique<Radial2DCrackTraction>();
    case CrackTraction::kPolynomial1D: return std::make_unique<Polynomial1DCrackTraction>();
    case CrackTraction::kSurfaceTreat: return std::make_unique<SurfTreatCrackTraction>();
    case CrackTraction::kExternal: return std::make_unique<ExternalCrackTraction>();
    default: return nullptr;
    }
}

// Destroys the tractions now: a cleared list keeps its slots (and what they hold) for reuse.
void DestroyAll(KTools::List<std::unique_ptr<CrackTraction>>& tractions)
{
    for (std::unique_ptr<CrackTraction>& traction : tractions) traction.reset();
    tractions.Clear();
}

void TakeListKey(KTools::FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key)) throw CrackTractionList::FormatException();
}

}  // namespace

void CrackTractionList::Clear()
{
    DestroyAll(tractions);
    next_id = 1;
}

void CrackTractionList::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    out << "CRACK_TRACT_LIST\n(\n";
    out << "VERSION: " << kVersion << '\n';
    out << "NEXT_ID: " << next_id << '\n';
    out << "NUM_CRACK_TRACT: " << tractions.Count() << '\n';
    for (const std::unique_ptr<CrackTraction>& traction : tractions) traction->WriteHeader(out);
    out << ")\n";
}

void CrackTractionList::Read(std::istream& in)
{
    DestroyAll(tractions);
    KTools::FileIterator it(in, 0);
    try {

        it.NextLine();
        if (it[0] == "CRACK_TRACT_LIST") it.NextLine();  // the bracket line, not looked at

        TakeListKey(it, "VERSION:");
        const int version = SectionText::ParseInt(it[1]);
        // Checked before any block, because ReadHeader takes its rules from the version: a
        // CRACK_TRACT_SETID: line is accepted at 3 and fails at 2.
        if (version < kOldestVersion || version > kVersion) throw VersionException();
        TakeListKey(it, "NEXT_ID:");
        next_id = SectionText::ParseInt(it[1]);
        TakeListKey(it, "NUM_CRACK_TRACT:");
        const int count = SectionText::ParseInt(it[1]);

        for (int i = 0; i < count; ++i) {
            TakeListKey(it, "CRACK_TRACT_TYPE:");
            const String word = it[1];
            // NONE still uses up one of the count: 2 with one NONE block gives a list of 1.
            if (word == "NONE") continue;  // a block of this one line, no traction
            std::unique_ptr<CrackTraction> traction = NewTraction(CrackTraction::KindFromKeyword(word));
            if (!traction) throw FormatException();
            // ReadHeader starts at the type line and checks the kind itself, so the line read here
            // to choose the class goes back first.
            it.PushBackLine();
            traction->ReadHeader(it, version);
            tractions.Append(std::move(traction));
        }

        it.NextLine();
        // A block beyond the count ends up here and fails, since its first token is the type key;
        // ") x" fails on its two tokens.
        if (it.NumValues() != 1 || !(it[0] == ")")) throw FormatException();
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);  // the place where the read stopped, for the message
        throw;
    }
}
