// The keyword tables of the ANSYS model reader: which handler each deck command selects in the
// main pass and in the pre-scan, and the reduced tables of global-model and mesh-only reads.
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

// One row of a keyword table: a deck command and the handler it selects. The rows are static
// source data; Fill copies them into the KeywordTable members of a reader, so a new command needs
// a row here and no change to the code that builds the tables.
struct Entry {
    // Must be a non-null string, since Fill reads its first character. Each spelling has a row of
    // its own: SOLVE and SOLV are two rows with the same handler, as are FINISH and FINI.
    const char* keyword;
    // Called with the reader as its argument. Member functions get this shape through the Member
    // template, which fixes the member at compile time; free functions such as ReadSf and
    // PrescanSfe already have it and are entered directly.
    KeywordHandler handler;
};

// A member handler as a KeywordHandler.
template <void (AnsysModelReader::*Handler)()>
void Member(AnsysModelReader& reader)
{
    (reader.*Handler)();
}

// The main table: 101 keywords.
const Entry kMainEntries[] = {
    {"/COM", Member<&AnsysModelReader::OnCom>},
    // Nodes and coordinate systems
    {"N", Member<&AnsysModelReader::OnNode>},
    {"NBLOCK", Member<&AnsysModelReader::OnNblock>},
    {"LOCAL", Member<&AnsysModelReader::OnLocal>},
    {"/NOLIST", Member<&AnsysModelReader::OnNolist>},
    // Element types and elements
    {"ET", Member<&AnsysModelReader::OnEt>},
    {"ETBLOCK", Member<&AnsysModelReader::OnEtblock>},
    {"KEYOP", Member<&AnsysModelReader::OnKeyop>},
    {"TYPE", Member<&AnsysModelReader::OnType>},
    {"EN", Member<&AnsysModelReader::OnEn>},
    {"EBLOCK", Member<&AnsysModelReader::OnEblock>},
    {"SE", Member<&AnsysModelReader::OnSe>},
    {"SLOAD", Member<&AnsysModelReader::OnSection>},
    {"SECTYPE", Member<&AnsysModelReader::OnSection>},
    {"SECDATA", Member<&AnsysModelReader::OnSection>},
    {"SECMODIF", Member<&AnsysModelReader::OnSection>},
    // Components
    {"CM", Member<&AnsysModelReader::OnCm>},
    {"CMBLOCK", Member<&AnsysModelReader::OnCmblock>},
    {"CMSEL", Member<&AnsysModelReader::OnCmsel>},
    // Selection and the active coordinate system selections by location are taken in
    {"NSEL", Member<&AnsysModelReader::OnNsel>},
    {"ESEL", Member<&AnsysModelReader::OnEsel>},
    {"NSLE", Member<&AnsysModelReader::OnNsle>},
    {"ESLN", Member<&AnsysModelReader::OnEsln>},
    {"ALLSEL", Member<&AnsysModelReader::OnAllsel>},
    {"SELTOL", Member<&AnsysModelReader::OnSeltol>},
    {"CSYS", Member<&AnsysModelReader::OnCsys>},
    {"CLOCAL", Member<&AnsysModelReader::OnCsys>},
    {"CS", Member<&AnsysModelReader::OnCsys>},
    {"CSKP", Member<&AnsysModelReader::OnCsys>},
    {"CSWPLA", Member<&AnsysModelReader::OnCsys>},
    // Materials
    {"MPTEMP", Member<&AnsysModelReader::OnMptemp>},
    {"MPDATA", Member<&AnsysModelReader::OnMpdata>},
    {"MP", Member<&AnsysModelReader::OnMp>},
    {"TB", Member<&AnsysModelReader::OnTb>},
    {"TREF", Member<&AnsysModelReader::OnTref>},
    // Temperatures and element temperatures
    {"BF", Member<&AnsysModelReader::OnBf>},
    {"BFE", Member<&AnsysModelReader::OnBfe>},
    {"BFBLOCK", Member<&AnsysModelReader::OnBfblock>},
    {"BFEBLOCK", Member<&AnsysModelReader::OnBfeblock>},
    {"BFUNIF", Member<&AnsysModelReader::OnBfunif>},
    {"TUNIF", Member<&AnsysModelReader::OnTunif>},
    // Displacements and forces
    {"D", Member<&AnsysModelReader::OnD>},
    {"DBLOCK", Member<&AnsysModelReader::OnD>},
    {"F", Member<&AnsysModelReader::OnF>},
    {"FBLOCK", Member<&AnsysModelReader::OnF>},
    // Couplings, constraint equations, inertia loads and load-step deletes
    {"CP", Member<&AnsysModelReader::OnCp>},
    {"CE", Member<&AnsysModelReader::OnCe>},
    {"CERIG", Member<&AnsysModelReader::OnCe>},
    {"CECMOD", Member<&AnsysModelReader::OnCe>},
    {"ACEL", Member<&AnsysModelReader::OnInertia>},
    {"OMEGA", Member<&AnsysModelReader::OnInertia>},
    {"DOMEGA", Member<&AnsysModelReader::OnInertia>},
    {"CGLOC", Member<&AnsysModelReader::OnInertia>},
    {"CGOMEGA", Member<&AnsysModelReader::OnInertia>},
    {"DCGOMG", Member<&AnsysModelReader::OnInertia>},
    {"CMOM", Member<&AnsysModelReader::OnInertia>},
    {"CMOMEGA", Member<&AnsysModelReader::OnInertia>},
    {"CMDO", Member<&AnsysModelReader::OnInertia>},
    {"CMDOMEGA", Member<&AnsysModelReader::OnInertia>},
    {"CMRO", Member<&AnsysModelReader::OnInertia>},
    {"DDEL", Member<&AnsysModelReader::OnDdele>},
    {"DDELE", Member<&AnsysModelReader::OnDdele>},
    {"FDEL", Member<&AnsysModelReader::OnFdele>},
    {"FDELE", Member<&AnsysModelReader::OnFdele>},
    {"SFEDEL", Member<&AnsysModelReader::OnSfedele>},
    {"SFEDELE", Member<&AnsysModelReader::OnSfedele>},
    {"BFDEL", Member<&AnsysModelReader::OnBfdele>},
    {"BFDELE", Member<&AnsysModelReader::OnBfdele>},
    {"BFEDELE", Member<&AnsysModelReader::OnBfdele>},
    // Surface pressures
    {"SF", ReadSf},
    {"SFE", ReadSfe},
    {"SFEBLOCK", ReadSfe},
    {"SFCONTROL", ReadSfControl},
    // Parameters and tables
    {"*SET", Member<&AnsysModelReader::OnSet>},
    {"*DIM", Member<&AnsysModelReader::OnDim>},
    {"*IF", Member<&AnsysModelReader::OnIf>},
    {"TIME", Member<&AnsysModelReader::OnTime>},
    // Analysis type and load-step control
    {"ANTYPE", Member<&AnsysModelReader::OnAntype>},
    {"_LSNUM", Member<&AnsysModelReader::OnLsnum>},
    {"_LSNUM=", Member<&AnsysModelReader::OnLsnum>},
    {"LSWRITE", Member<&AnsysModelReader::OnLswrite>},
    {"LSCLEAR", Member<&AnsysModelReader::OnLsclear>},
    {"NLDIAG", Member<&AnsysModelReader::OnNldiag>},
    {"NSUBST", Member<&AnsysModelReader::OnNsubst>},
    {"NSUBS", Member<&AnsysModelReader::OnNsubst>},
    {"SOLVE", Member<&AnsysModelReader::OnSolve>},
    {"SOLV", Member<&AnsysModelReader::OnSolve>},
    {"LSSOLVE", Member<&AnsysModelReader::OnIgnoredCommand>},
    {"CDWRITE", Member<&AnsysModelReader::OnIgnoredCommand>},
    {"/PREP7", Member<&AnsysModelReader::OnPrep7>},
    {"/SOLU", Member<&AnsysModelReader::OnSolu>},
    {"/SOLUTION", Member<&AnsysModelReader::OnSolu>},
    {"/POST1", Member<&AnsysModelReader::OnPost1>},
    {"FINISH", Member<&AnsysModelReader::OnFinish>},
    {"FINI", Member<&AnsysModelReader::OnFinish>},
    {"/AUX15", Member<&AnsysModelReader::OnAux15>},
    {":NEUTRAL", Member<&AnsysModelReader::OnNeutral>},
    {"/TITLE", Member<&AnsysModelReader::OnTitle>},
    // Consumed without effect and not passed through
    {"SFGRAD", Member<&AnsysModelReader::OnNoAction>},
    {"EXTOPT", Member<&AnsysModelReader::OnNoAction>},
    {"CINT", Member<&AnsysModelReader::OnNoAction>},
};

// The pre-scan table: 19 keywords, handlers of their own that read the pre-scan stack.
const Entry kPrescanEntries[] = {
    {"BF", Member<&AnsysModelReader::OnPrescanBf>},
    {"BFBLOCK", Member<&AnsysModelReader::OnPrescanBfblock>},
    {"D", Member<&AnsysModelReader::OnPrescanD>},
    {"DBLOCK", Member<&AnsysModelReader::OnPrescanD>},
    {"F", Member<&AnsysModelReader::OnPrescanF>},
    {"FBLOCK", Member<&AnsysModelReader::OnPrescanF>},
    {"ACEL", Member<&AnsysModelReader::OnPrescanInertia>},
    {"OMEGA", Member<&AnsysModelReader::OnPrescanInertia>},
    {"DOMEGA", Member<&AnsysModelReader::OnPrescanInertia>},
    {"CGLOC", Member<&AnsysModelReader::OnPrescanInertia>},
    {"CGOMEGA", Member<&AnsysModelReader::OnPrescanInertia>},
    {"DCGOMG", Member<&AnsysModelReader::OnPrescanInertia>},
    {"SFE", PrescanSfe},
    {"SFEBLOCK", PrescanSfeBlock},
    {"*DIM", Member<&AnsysModelReader::OnPrescanDim>},
    {"DELTIM", Member<&AnsysModelReader::OnPrescanDeltim>},
    {"TIME", Member<&AnsysModelReader::OnPrescanTime>},
    {"ANTYPE", Member<&AnsysModelReader::OnPrescanAntype>},
    {":CDWRITE", Member<&AnsysModelReader::OnPrescanCdwrite>},
};


// The keywords of a global-model read (47): mesh, materials, loads and load steps; everything
// else of the deck is passed through, /POST1 included.
const char* const kGlobalModelKeywords[] = {
    "BFUNIF", "_LSNUM",  "_LSNUM=", "LSWRITE", "ANTYPE", "/PREP7",  "/SOLU",   "/SOLUTION", "ET",     "ETBLOCK",
    "N",      "NBLOCK",  "EN",      "EBLOCK",  "SE",     "CMBLOCK", "MPTEMP",  "MPDATA",    "MP",     "TB",
    "LOCAL",  "D",       "DBLOCK",  "F",       "FBLOCK", "SFE",     "SFEBLOCK", "SLOAD",    "BFBLOCK", "BF",
    "BFE",    "TREF",    "TIME",    "ACEL",    "OMEGA",  "DOMEGA",  "CGLOC",   "CGOMEGA",   "DCGOMG", "CMOM",
    "CMOMEGA", "CMDO",   "CMDOMEGA", "CMRO",   "SECTYPE", "SECDATA", "SECMODIF",
};

// The keywords of a mesh-only read (8).
const char* const kMeshOnlyKeywords[] = {"/COM", "N", "NBLOCK", "ET", "ETBLOCK", "EN", "EBLOCK", "CMBLOCK"};

// Adds rows to whatever the table already holds, without clearing it; BuildKeywordTables empties
// both tables beforehand. The count has to come from the caller because the array arrives here as
// a bare pointer. A count of zero leaves the table as it was.
void Fill(KeywordTable& table, const Entry* entries, int count)
{
    for (int i = 0; i < count; ++i) {
        // The check looks at the first character alone. A keyword that begins like a number would
        // sit in the table without ever being reached by those lookups, so it is caught here, when
        // the tables are built, rather than showing up as a command that is silently not handled.
        // Openings such as '/', '*', ':' and '_' are all in use.
        KEL_ASSERT(!StartsAsNumber(entries[i].keyword[0]));  // line lookups pass such tokens over
        table.Insert(KTools::String(entries[i].keyword), entries[i].handler);
    }
}

// Takes the array by reference so that the compiler deduces N from its type; for kMeshOnlyKeywords
// that gives 8. A pointer does not match the parameter and fails to compile, so a wrong length
// cannot slip in that way. Counts passed to Fill and KeepMainKeywords therefore follow the arrays
// when rows are added or removed.
template <class T, int N>
constexpr int CountOf(const T (&)[N])
{
    return N;
}

}  // namespace

// Gives the reader the full main table and the pre-scan table. It has to run before
// KeepMainKeywords, which picks from the filled main table; running it afterwards would bring back
// every main keyword and undo the reduction.
void AnsysModelReader::BuildKeywordTables()
{
    // Both tables are emptied first, so a repeated call ends with the same contents as a single
    // one instead of inserting the keywords a second time.
    mainTable.Clear();
    prescanTable.Clear();
    // The passes need separate tables because they share keywords but not handlers: TIME selects
    // OnTime in the main pass and OnPrescanTime in the pre-scan. SFE and SFEBLOCK share ReadSfe
    // here, yet have a handler each in the pre-scan.
    Fill(mainTable, kMainEntries, CountOf(kMainEntries));
    Fill(prescanTable, kPrescanEntries, CountOf(kPrescanEntries));
}

// Reduces mainTable to the listed keywords, each with the handler it already had, so the reduced
// reads cannot drift from the handlers of the full one. The pre-scan table is left alone. Calls
// narrow further and never widen: a keyword dropped by one call can't be kept by a later one. An
// empty list leaves an empty main table.
void AnsysModelReader::KeepMainKeywords(const char* const* keywords, int count)
{
    // Collected in a separate table because the lookups below still need the complete mainTable.
    KeywordTable kept;
    for (int i = 0; i < count; ++i) {
        const KeywordHandler* handler = mainTable.Lookup(keywords[i]);
        // Each listed keyword must have a row in kMainEntries. A misspelt name, or a row removed
        // there but still listed for a reduced read, stops here before the null pointer is
        // dereferenced.
        KEL_ASSERT(handler != nullptr);
        // The handler is read through the looked-up pointer now, while mainTable still holds its
        // old entries. Only the listed spelling is entered, which is why the global-model list
        // names both /SOLU and /SOLUTION.
        kept.Insert(KTools::String(keywords[i]), *handler);
    }
    // Replaces the whole table at once, after the last lookup. With the mesh-only list, N and
    // EBLOCK remain while D and MP no longer have an entry.
    mainTable = std::move(kept);
}

// Builds an ordinary reader and then cuts its main table down, so the kind of read is decided by
// table contents and not by a subclass or a flag. The caller owns the result.
std::unique_ptr<AnsysModelReader> AnsysModelReader::MakeGlobalModelReader(AnsysFileStack& inputStack,
                                                                          KTools::FemModel& targetModel)
{
    auto reader = std::make_unique<AnsysModelReader>(inputStack, targetModel, 0, false);
    // Relies on the constructed reader already having its full main table. /COM is not in this
    // list, although the mesh-only list keeps it.
    reader->KeepMainKeywords(kGlobalModelKeywords, CountOf(kGlobalModelKeywords));
    return reader;
}

// Differs from MakeGlobalModelReader only in the keyword list; the constructor arguments are the
// same, so a change to them in one probably concerns the other.
std::unique_ptr<AnsysModelReader> AnsysModelReader::MakeMeshOnlyReader(AnsysFileStack& inputStack,
                                                                       KTools::FemModel& targetModel)
{
    auto reader = std::make_unique<AnsysModelReader>(inputStack, targetModel, 0, false);
    // Done before the reader is returned, so no caller gets one that still dispatches loads or
    // materials.
    reader->KeepMainKeywords(kMeshOnlyKeywords, CountOf(kMeshOnlyKeywords));
    return reader;
}
