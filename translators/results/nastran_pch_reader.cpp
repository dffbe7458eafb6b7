#include "translators/results/nastran_pch_reader.hpp"

#include <cstdio>
#include <string_view>

#include "ktools/base/c_numbers.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/results/results_file_cut.hpp"
#include "translators/results/results_hand_over.hpp"

using KTools::ColTensor;
using KTools::FemResults;
using KTools::FileIterator;
using KTools::List;
using KTools::ResultsId;
using KTools::String;
using KTools::Vec3D;

namespace {

constexpr int kNodal = FemResults::kNodalGroup;

bool BeginsWith(const String& token, char c) { return token.CStr()[0] == c; }
bool BeginsWithDigit(const String& token) { return token.CStr()[0] >= '0' && token.CStr()[0] <= '9'; }

// Items of a displacement or eigenvector line: views of its tokens, the last one possibly split
// where a sequence number runs into an exponent. Valid until the iterator's line changes.
class Items {
public:
    // Collects the tokens of the current line and splits the last one.
    explicit Items(FileIterator& it) : iterator(it)
    {
        const int n = it.NumValues();
        for (int i = 0; i < n && count < kMax; ++i) items[count++] = std::string_view(it[i].CStr(), it[i].Length());
        tokenCount = n;
        if (count == 0) return;
        // A last token "1.234567E-0300000012" is a value with its two-digit exponent followed by
        // an eight-digit sequence number; the split keeps the value up to the exponent's second
        // digit and gives the rest (empty when nothing follows) as one more item.
        const std::string_view last = items[count - 1];
        const std::size_t letter = last.find_first_of("Ee");
        if (letter == std::string_view::npos || letter == 0 || count == kMax) return;
        std::string_view head = last;
        std::string_view tail;
        if (last.size() > letter + 3) {
            head = last.substr(0, letter + 4);
            tail = last.substr(letter + 4);
        }
        items[count - 1] = head;
        items[count++] = tail;
    }

    int Count() const { return count; }
    int Tokens() const { return tokenCount; }
    // Item i, counted from 1, as a number; a missing item is a line too short for its record.
    double Real(int i) const
    {
        if (i < 1 || i > count) throw FileIterator::NumValuesExc(iterator);
        return KTools::AtofC(items[i - 1]);
    }

private:
    static constexpr int kMax = 16;
    FileIterator& iterator;
    std::string_view items[kMax];
    int count = 0;
    int tokenCount = 0;
};

class NastranPchReader {
public:
    NastranPchReader(std::istream& in, FemResults* out, const ResultsId& wantedStep, const ResultsId& storeStep)
        : stream(in), it(in, 0), target(out), wanted(wantedStep), storeAs(storeStep),
          targetHasNodal(out != nullptr && out->nodalResults.Count() > 0)
    {
    }

    void ReadBlocks();
    void ScanSubcases();
    const List<ResultsId>& Found() const { return found; }
    // Hands the values read to the caller's container.
    void MergeIntoTarget();

private:
    enum class Block { kNone, kDisp, kTemp, kStress, kContact, kEigen, kF06Disp };

    bool AtEnd() { return stream.eof() && it.NumValues() == 0; }
    void Rewind();
    Block MatchRow();
    bool TokenIs(int i, const char* upper) { return it[i].ToUpper() == upper; }
    // Reads the header from the keyword line; false when the block is not wanted.
    bool ReadHeader();
    bool Admit();
    void SkipHeaderLines();
    // Advances; true when the block goes on (not at the end, no "$" line).
    bool NextRecordLine();
    // Whether a value exists already, in this read or in the caller's container.
    bool Present(int grid, int type) const;
    void StoreMotion(int grid, const Vec3D& translation, const Vec3D& rotation);
    // Reads one displacement-like record in the two- or three-line form.
    void ReadMotionRecord(int grid, const Items& first, bool twoLine);

    void ReadDisplacements();
    void ReadEigenvectors();
    void ReadTemperatures();
    void ReadContactPressures();
    void ReadGridStresses();
    void ReadF06Displacements();

    int Int(int i) { return KTools::AtoiC(it[i].CStr()); }
    double Real(int i) { return KTools::AtofC(it[i].CStr()); }
    static void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

    std::istream& stream;
    FileIterator it;
    FemResults* target;
    FemResults own;
    ResultsId wanted;
    ResultsId storeAs;
    List<ResultsId> found;
    int subcase = 1;
    int mode = 0;
    ResultsId step{1, 0};   // where the current block stores
    bool targetHasNodal;    // the caller's container holds node values to keep
};

void NastranPchReader::Rewind()
{
    stream.clear();
    stream.seekg(0);
    // The iterator is new with the reader, so no pushed-back line is left to drop.
    it.ReadLine();
}

NastranPchReader::Block NastranPchReader::MatchRow()
{
    const String first = it[0].ToUpper();
    if (first == "$DISPLACEMENTS") return Block::kDisp;
    if (first == "$TEMPERATURES") return Block::kTemp;
    if (first == "$GRID") {
        if (TokenIs(1, "POINT") && TokenIs(2, "STRESSES")) return Block::kStress;
        return Block::kNone;
    }
    if (first == "$CONTACT") return TokenIs(1, "PRESSURE") ? Block::kContact : Block::kNone;
    if (first == "$EIGENVECTOR") return Block::kEigen;
    if (first == "D" && TokenIs(1, "I") && TokenIs(2, "S") && TokenIs(3, "P")) return Block::kF06Disp;
    return Block::kNone;
}

void NastranPchReader::ReadBlocks()
{
    Rewind();
    while (!AtEnd()) {
        switch (MatchRow()) {
        case Block::kDisp: ReadDisplacements(); break;
        case Block::kTemp: ReadTemperatures(); break;
        case Block::kStress: ReadGridStresses(); break;
        case Block::kContact: ReadContactPressures(); break;
        case Block::kEigen: ReadEigenvectors(); break;
        case Block::kF06Disp: ReadF06Displacements(); break;
        case Block::kNone: break;
        }
        // The line that ended a block is passed over: punch blocks open with title lines ahead
        // of their keyword line, so no keyword line is lost.
        it.NextLine();
    }
}

void NastranPchReader::ScanSubcases()
{
    Rewind();
    while (!AtEnd()) {
        if (it[0].ToUpper() == "$SUBCASE") {
            const int id = it.NumValues() > 1 ? Int(3) : 1;
            const ResultsId s{id, 0};
            bool known = false;
            for (int i = 0; i < found.Count(); ++i) known = known || found[i] == s;
            if (!known) found.Append(s);
            subcase = id;
            mode = 0;
        }
        it.ReadLine();
    }
}

bool NastranPchReader::Admit()
{
    const ResultsId own{subcase, mode};
    if (wanted.first != -1 && !(own == wanted)) return false;
    step = storeAs.first != -1 ? storeAs : own;
    return true;
}

bool NastranPchReader::ReadHeader()
{
    mode = 0;
    for (;;) {
        it.NextLine();
        if (it[0] == "$SUBCASE" && it.NumValues() > 3) {
            subcase = Int(3);
            it.NextLine();
            break;
        }
        if (AtEnd() || !BeginsWith(it[0], '$')) break;
    }
    return Admit();
}

void NastranPchReader::SkipHeaderLines()
{
    while (!AtEnd() && it.NumValues() > 0 && BeginsWith(it[0], '$')) {
        if (it[0] == "$TIME") std::fputs("$TIME not saved in results yet\n", stdout);
        it.NextLine();
    }
}

bool NastranPchReader::NextRecordLine()
{
    it.NextLine();
    return !AtEnd() && !BeginsWith(it[0], '$');
}

bool NastranPchReader::Present(int grid, int type) const
{
    return own.HasResult(grid, kNodal, type, step) || (targetHasNodal && target->HasResult(grid, kNodal, type, step));
}

void NastranPchReader::StoreMotion(int grid, const Vec3D& translation, const Vec3D& rotation)
{
    if (!Present(grid, FemResults::kDisplacement)) own.AddVector(grid, kNodal, FemResults::kDisplacement, translation, step);
    if (rotation.Length() > 0.0 && !Present(grid, FemResults::kRotation))
        own.AddVector(grid, kNodal, FemResults::kRotation, rotation, step);
}

void NastranPchReader::ReadMotionRecord(int grid, const Items& first, bool twoLine)
{
    Vec3D t;
    Vec3D r;
    if (twoLine) {
        t = Vec3D(first.Real(3), first.Real(4), first.Real(5));
        it.NextLine();
        const Items second(it);
        r = Vec3D(second.Real(2), second.Real(3), second.Real(4));
    } else {
        t.x = first.Real(3);
        t.y = first.Real(4);
        it.NextLine();
        const Items second(it);
        t.z = second.Real(2);
        r.x = second.Real(3);
        it.NextLine();
        const Items third(it);
        r.y = third.Real(2);
        r.z = third.Real(3);
    }
    StoreMotion(grid, t, r);
}

void NastranPchReader::ReadDisplacements()
{
    if (!ReadHeader()) return;
    SkipHeaderLines();
    if (AtEnd()) return;
    const int firstLength = it.Line().Length();
    do {
        const int grid = Int(0);
        const Items items(it);
        const bool twoLine = items.Count() == 6 || (items.Count() == 5 && firstLength <= 72);
        if (!twoLine && items.Count() != 5) {
            Warn("Error reading displacements");
            return;
        }
        ReadMotionRecord(grid, items, twoLine);
    } while (NextRecordLine());
    own.AddResultType(FemResults::kDisplacement, kNodal);
}

void NastranPchReader::ReadEigenvectors()
{
    mode = 0;
    for (;;) {
        it.NextLine();
        if (AtEnd() || !BeginsWith(it[0], '$')) break;
        if (it[0] == "$SUBCASE") {
            subcase = Int(3);
        } else if (it[0] == "$EIGENVALUE") {
            if (it[3] == "MODE") mode = Int(5);
        }
    }
    if (!Admit()) return;
    SkipHeaderLines();
    if (AtEnd()) return;
    const int firstLength = it.Line().Length();
    do {
        const int grid = Int(0);
        const Items items(it);
        const bool twoLine = items.Count() == 6 || (items.Count() == 5 && firstLength <= 72);
        if (!twoLine && items.Tokens() != 5) {
            Warn("Error reading eigenvector data");
            return;
        }
        ReadMotionRecord(grid, items, twoLine);
    } while (NextRecordLine());
    own.AddResultType(FemResults::kDisplacement, kNodal);
}

void NastranPchReader::ReadTemperatures()
{
    if (!ReadHeader()) return;
    SkipHeaderLines();
    while (!AtEnd() && !BeginsWith(it[0], '$')) {
        const int grid = Int(0);
        const double value = Real(2);
        it.NextLine();
        if (!Present(grid, FemResults::kTemperature)) own.AddScalar(grid, kNodal, FemResults::kTemperature, value, step);
        if (!NextRecordLine()) break;
    }
    own.AddResultType(FemResults::kTemperature, kNodal);
}

void NastranPchReader::ReadContactPressures()
{
    if (!(it[1] == "PRESSURE")) return;
    if (!ReadHeader()) return;
    SkipHeaderLines();
    while (!AtEnd() && !BeginsWith(it[0], '$')) {
        if (it.NumValues() < 2 || !(it[1] == "G")) {
            Warn("Error reading contact pressure");
            return;
        }
        const int grid = Int(0);
        const double value = Real(2);
        it.NextLine();
        if (!Present(grid, FemResults::kContactPressure))
            own.AddScalar(grid, kNodal, FemResults::kContactPressure, value, step);
        if (!NextRecordLine()) break;
    }
    own.AddResultType(FemResults::kContactPressure, kNodal);
}

void NastranPchReader::ReadGridStresses()
{
    if (!ReadHeader()) return;
    SkipHeaderLines();
    if (AtEnd()) {
        own.AddResultType(FemResults::kStress, kNodal);
        return;
    }
    const int firstLength = it.Line().Length();
    const int tokens = it.NumValues();
    int perLine = 0;
    if (tokens == 5 || (tokens == 4 && firstLength <= 72))
        perLine = 3;
    else if (tokens == 4)
        perLine = 2;
    if (perLine == 0) {
        Warn("Error reading stress");
        return;
    }
    do {
        const int grid = Int(0);
        double v[21] = {};
        int next = 1;
        for (;;) {
            for (int j = 0; j < perLine && next <= 20; ++j, ++next) v[next] = Real(1 + j);
            if (next > 20) break;
            it.NextLine();
        }
        if (!Present(grid, FemResults::kStress)) {
            ColTensor tensor;
            const double components[6] = {v[1], v[9], v[15], v[2], v[10], v[16]};
            for (int i = 0; i < 6; ++i) tensor[i] = components[i];
            own.AddTensor(grid, kNodal, FemResults::kStress, tensor, step);
            own.AddScalar(grid, kNodal, FemResults::kPrincipalStress1, v[3], step);
            own.AddScalar(grid, kNodal, FemResults::kPrincipalStress2, v[11], step);
            own.AddScalar(grid, kNodal, FemResults::kPrincipalStress3, v[17], step);
            own.AddVector(grid, kNodal, FemResults::kPrincipalDir1, Vec3D(v[4], v[5], v[6]), step);
            own.AddVector(grid, kNodal, FemResults::kPrincipalDir2, Vec3D(v[12], v[13], v[14]), step);
            own.AddVector(grid, kNodal, FemResults::kPrincipalDir3, Vec3D(v[18], v[19], v[20]), step);
            own.AddScalar(grid, kNodal, FemResults::kMisesStress, v[8], step);
        }
    } while (NextRecordLine());
    own.AddResultType(FemResults::kStress, kNodal);
}

void NastranPchReader::ReadF06Displacements()
{
    it.NextLine();
    it.NextLine();
    if (it[0].ToUpper() == "SYS") it.NextLine();
    step = ResultsId{subcase, mode};
    for (;;) {
        const bool record = it.NumValues() >= 6 && BeginsWithDigit(it[0]) && it[1].ToUpper() == "G";
        if (!record) break;
        const int grid = Int(0);
        if (!Present(grid, FemResults::kDisplacement))
            own.AddVector(grid, kNodal, FemResults::kDisplacement, Vec3D(Real(2), Real(3), Real(4)), step);
        own.AddResultType(FemResults::kDisplacement, kNodal);
        it.NextLine();
        if (Int(0) < 1) break;
    }
    own.AddResultType(FemResults::kDisplacement, kNodal);
}

void NastranPchReader::MergeIntoTarget()
{
    if (target != nullptr) HandOverResults(own, *target);
}

}  // namespace

bool ReadNastranPchResultsStep(std::istream& stream, FemResults& results, const ResultsId& wanted,
                               const ResultsId& storeAs)
{
    RefuseTextCutInLastLine(stream, KTools::String());
    NastranPchReader reader(stream, &results, wanted, storeAs);
    reader.ReadBlocks();
    reader.MergeIntoTarget();
    return true;
}

bool ReadNastranPchResults(std::istream& stream, FemResults& results)
{
    return ReadNastranPchResultsStep(stream, results, ResultsId{-1, -1}, ResultsId{-1, -1});
}

bool ScanNastranPchResults(std::istream& stream, List<ResultsId>& steps)
{
    RefuseTextCutInLastLine(stream, KTools::String());
    NastranPchReader reader(stream, nullptr, ResultsId{-1, -1}, ResultsId{-1, -1});
    reader.ScanSubcases();
    steps = reader.Found();
    return true;
}

void AddNodeTemperatures(const ResultsId& step, const List<KTools::Pair<int, double>>& temperatures,
                         FemResults& results)
{
    for (int i = 0; i < temperatures.Count(); ++i) {
        const int grid = temperatures[i].first;
        if (!results.HasResult(grid, kNodal, FemResults::kTemperature, step))
            results.AddScalar(grid, kNodal, FemResults::kTemperature, temperatures[i].second, step);
    }
    results.AddResultType(FemResults::kTemperature, kNodal);
}
