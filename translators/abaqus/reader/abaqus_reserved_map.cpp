/*
 * Recognises ABAQUS keywords and parameter words that are shortened or spaced differently, and
 * gives back the full word. Add enters a word in a table as written, in a table without blanks and
 * in a letter tree, where it sits at the first letter that sets it apart from the others. Lookups
 * try the whole word first and then walk the tree through Find. Resolve throws on an ambiguous
 * beginning and returns unknown text unchanged, while Name reports the outcome to its caller. The
 * tree knows capitals, '*' and '-' only, so text must be in upper case.
 */
#include "translators/abaqus/reader/abaqus_reserved_map.hpp"

#include <string>

// Order matters for words equal but for blanks: "*END STEP" comes before "*ENDSTEP", so the short
// form "*ENDS" gives "*END STEP".
const char* const ReservedMap::kWords[ReservedMap::kWordCount] = {
    "*AMPLITUDE", "*ASSEMBLY", "*BEAM SECTION", "*BEAM GENERAL SECTION", "*BOUNDARY", "*CLEARANCE", "*CLOAD",
    "*CONCRETE DAMAGED PLASTICITY", "*CONCRETE COMPRESSION HARDENING", "*CONCRETE TENSION STIFFENING",
    "*CONCRETE COMPRESSION DAMAGE", "*CONCRETE TENSION DAMAGE", "*CONDUCTIVITY", "*CONNECTOR SECTION",
    "*CONNECTOR BEHAVIOR", "*CONTACT PROPERTY ASSIGNMENT", "*CONTACT INCLUSIONS", "*CONTACT CONTROLS",
    "*CONTACT PAIR", "*CONTACT OUTPUT", "*CONTACT", "*CONTOUR INTEGRAL", "*CONTROLS", "*COUPLED THERMAL-ELECTRICAL",
    "*COUPLING", "*CYCLIC HARDENING", "*CYCLIC SYMMETRY MODEL", "*CYCLIC", "*DAMAGE EVOLUTION", "*DAMAGE INITIATION",
    "*DAMAGE STABILIZATION", "*DEFORMATION PLASTICITY", "*DENSITY", "*DEPVAR", "*DISTRIBUTING COUPLING",
    "*DISTRIBUTION", "*DLOAD", "*DSECURRENT", "*DSLOAD", "*DYNAMIC", "*EL FILE", "*EL PRINT", "*ELASTIC",
    "*ELECTRICAL CONDUCTIVITY", "*ELEMENT", "*ELEMENT OUTPUT", "*ELSET", "*END ASSEMBLY", "*END INSTANCE",
    "*END LOAD CASE", "*END PART", "*END STEP", "*ENDSTEP", "*END", "*EQUATION", "*EXPANSION", "*FIELD",
    "*FILE FORMAT", "*FREQUENCY", "*FRICTION", "*GAP CONDUCTANCE", "*GLOBAL DAMPING", "*HEADING", "*HYPERELASTIC",
    "*HYPOELASTIC", "*INCLUDE", "*INITIAL CONDITIONS", "*INITIAL CONDITION", "*INITIAL COND", "*INSTANCE",
    "*KINEMATIC COUPLING", "*LOAD CASE", "*MASS", "*MATERIAL", "*MODAL DYNAMIC", "*MODAL OUTPUT", "*MODEL CHANGE",
    "*MPC", "*NCOPY", "*NMAP", "*NODE", "*NODE FILE", "*NODE PRINT", "*NORMAL", "*NSET", "*ORIENTATION", "*OUTPUT",
    "*PART", "*PLASTIC", "*POROUS BULK MODULI", "*POROUS ELASTIC", "*POROUS FAILURE CRITERIA",
    "*POROUS METAL PLASTICITY", "*PRE-TENSION SECTION", "*PREPRINT", "*RESTART", "*RIGID BODY", "*ROTARY INERTIA",
    "*SELECT EIGENMODES", "*SHEAR FAILURE", "*SHELL TO SOLID COUPLING", "*SOLID SECTION", "*SPECIFIC HEAT",
    "*SPRING", "*STATIC", "*STEADY STATE DYNAMICS", "*STEP", "*SUBMODEL", "*SURFACE BEHAVIOR",
    "*SURFACE INTERACTION", "*SURFACE PROPERTY ASSIGNMENT", "*SURFACE", "*SYSTEM", "*TEMPERATURE", "*TIE",
    "*TIME POINTS", "*TRANSFORM", "*USER MATERIAL", "ABSOLUTE EXTERIOR TOLERANCE", "ADJUST", "AMPLITUDE", "BINC",
    "BSTEP", "CHANGE NUMBER", "CONSTRAINT NAME", "CONVERT SDI", "CONTROLS", "COORDINATES", "CYCLIC SYMMETRY",
    "CYLINDRICAL", "DEFINITION", "DISPLACEMENT", "ELEMENT", "ELSET", "EXTERIOR TOLERANCE", "FILE", "FOLLOWER",
    "GENERATE", "INC", "INPUT", "INSTANCE", "INTERPOLATE", "ITERATIVE", "MASTER", "MATERIAL", "MIDSIDE", "MOD",
    "NAME", "NEW SET", "NEW", "NLGEOM", "NO", "NODE", "NSET", "OLD SET", "OP", "ORIENTATION", "PART",
    "PERTURBATION", "PIN SET", "POSITION TOLERANCE", "POISSON", "RAMP", "REF NODE", "SECTION", "SECTION CONTROLS",
    "SHIFT", "SLAVE", "SOLVER", "SPHERICAL", "SPRING", "STEP", "STRESS", "SUBMODEL", "SURFACE", "SYSTEM", "TAPER",
    "TEMPERATURE", "TIME", "TYPE", "UNSORTED", "USER", "VALUE", "VARIABLE", "VARIABLES", "YES", "Z RECTANGULAR",
};

namespace {
constexpr int kSlots = 29;
// Slots 0 to 27 come from SlotOf. No character leads to slot 28; it holds a word that ends where
// longer ones go on, so Find does not return that word and calls such text ambiguous.
constexpr int kEndSlot = 28;
}  // namespace

// A slot holds a child node, a word, or nothing; never both (a word moves down when a child
// is made in its slot).
struct ReservedMap::Node {
    std::array<std::unique_ptr<Node>, kSlots> child;
    std::array<std::unique_ptr<std::string>, kSlots> word;  // the word as added, blanks kept
};

ReservedMap::ReservedMap() = default;
// Defined here because destroying a unique_ptr to Node needs the complete type, which exists only
// in this file.
ReservedMap::~ReservedMap() = default;

std::unique_ptr<ReservedMap> ReservedMap::MakeReaderMap()
{
    auto map = std::make_unique<ReservedMap>();
    for (const char* word : kWords) map->Add(word);
    return map;
}

int ReservedMap::SlotOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c == '*') return 26;
    if (c == '-') return 27;
    return -1;
}

// Drops the space character only; a tab stays, and since it has no slot, it makes Find answer
// kNone.
std::string ReservedMap::Compact(const KTools::String& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.Length()));
    for (const char* p = text.CStr(); *p != '\0'; ++p)
        if (*p != ' ') out.push_back(*p);
    return out;
}

void ReservedMap::Add(const KTools::String& word)
{
    // Both tables are filled before the tree is tried, because several returns below leave the
    // tree unchanged.
    exact_.Insert(word, 0);
    const std::string key = Compact(word);
    if (!compactWords_.Contains(KTools::String(key.c_str()))) compactWords_.Insert(KTools::String(key.c_str()), word);
    for (char c : key)
        if (SlotOf(c) < 0) return;  // not a word of the tree's alphabet: exact lookups only
    if (!root_) root_ = std::make_unique<Node>();
    Node* node = root_.get();
    size_t i = 0;
    int slot = kEndSlot;
    for (;; ++i) {
        if (i == key.size()) return;  // a prefix of words already held: found exactly only
        slot = SlotOf(key[i]);
        if (!node->child[slot]) break;
        node = node->child[slot].get();
    }
    if (!node->word[slot]) {
        node->word[slot] = std::make_unique<std::string>(word.CStr());
        return;
    }
    // Two words equal but for their blanks are one word to the tree: the first one stays, so
    // that every prefix of it names it alone.
    const std::string otherKey = Compact(KTools::String(node->word[slot]->c_str()));
    if (otherKey == key) return;
    std::unique_ptr<std::string> other = std::move(node->word[slot]);
    // The slot's word has to move down until the two keys differ. With "STEP" held at S, adding
    // "STRESS" makes nodes for S and T, then puts "STEP" under E and "STRESS" under R. After that
    // "ST" is ambiguous and "STR" gives "STRESS".
    node->child[slot] = std::make_unique<Node>();
    node = node->child[slot].get();
    size_t j = i + 1;
    while (j < key.size() && j < otherKey.size() && key[j] == otherKey[j]) {
        const int s = SlotOf(key[j]);
        node->child[s] = std::make_unique<Node>();
        node = node->child[s].get();
        ++j;
    }
    // At most one key can have ended here, since equal keys returned above, so the two slots
    // differ and neither word overwrites the other.
    const int newSlot = j < key.size() ? SlotOf(key[j]) : kEndSlot;
    const int otherSlot = j < otherKey.size() ? SlotOf(otherKey[j]) : kEndSlot;
    node->word[otherSlot] = std::move(other);
    node->word[newSlot] = std::make_unique<std::string>(word.CStr());
}

// `word` is written only when the answer is kWord. Empty text is ambiguous, as it begins any word.
ReservedMap::Match ReservedMap::Find(const KTools::String& text, KTools::String& word) const
{
    const std::string key = Compact(text);
    if (key.empty()) return Match::kAmbiguous;
    if (!root_) return Match::kNone;
    const Node* node = root_.get();
    for (size_t i = 0; i < key.size(); ++i) {
        const int slot = SlotOf(key[i]);
        if (slot < 0) return Match::kNone;
        if (node->word[slot]) {
            const std::string candidate = Compact(KTools::String(node->word[slot]->c_str()));
            // The rest of the text must go on along the word and not run past its end.
            if (candidate.size() < key.size() || candidate.compare(0, key.size(), key) != 0) return Match::kNone;
            word = KTools::String(node->word[slot]->c_str());
            return Match::kWord;
        }
        if (!node->child[slot]) return Match::kNone;
        node = node->child[slot].get();
    }
    // The text ended inside the tree: it begins several words.
    return Match::kAmbiguous;
}

KTools::String ReservedMap::Resolve(const KTools::String& text) const
{
    if (text.IsEmpty()) throw Ambiguous(text);
    // Must come before Find: "*CONTACT" is a word but also begins "*CONTACT PAIR", and the tree
    // alone would call it ambiguous.
    if (IsWord(text)) return text;
    KTools::String word;
    switch (Find(text, word)) {
    case Match::kWord:
        return word;
    case Match::kAmbiguous:
        throw Ambiguous(text);
    case Match::kNone:
        break;
    }
    return text;
}

ReservedMap::Match ReservedMap::Name(const KTools::String& text, KTools::String& word) const
{
    if (IsWord(text)) {
        word = text;
        return Match::kWord;
    }
    // Catches a whole word written without its blanks that also begins longer ones: "*INITIALCOND"
    // gives "*INITIAL COND", where Find would stop inside "*INITIAL CONDITION" and report it as
    // ambiguous.
    if (const KTools::String* whole = compactWords_.Lookup(KTools::String(Compact(text).c_str()))) {
        word = *whole;
        return Match::kWord;
    }
    return Find(text, word);
}
