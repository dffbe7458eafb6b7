/*
 * Reads the element and node tables of an ABAQUS report into nodal displacements, temperatures,
 * stresses and contact pressures. Read() walks the lines, and a line whose first word is ELEMENT
 * or NODE goes to a table method, which works out the columns from the header and then consumes
 * the rows. The rows fill dictionaries keyed by node number that all tables share. Store() runs
 * once after the last line, averages where needed and merges the outcome into the caller's
 * results.
 */
#include "translators/results/abaqus_rpt_reader.hpp"

#include "ktools/base/c_numbers.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/results/results_file_cut.hpp"

using KTools::ColTensor;
using KTools::FemResults;
using KTools::FileIterator;
using KTools::List;
using KTools::ResultsId;
using KTools::String;

namespace {

constexpr int kNodal = FemResults::kNodalGroup;

String Upper(FileIterator& it, int i) { return it[i].ToUpper(); }

bool StartsWithDigit(const String& token) { return token.CStr()[0] >= '0' && token.CStr()[0] <= '9'; }

double Number(FileIterator& it, int i) { return KTools::AtofC(it[i].CStr()); }

// The stress tensor of a row whose S11 column is `c`: S11, S22, S33, S12, S23, S13.
ColTensor RowTensor(FileIterator& it, int c)
{
    ColTensor t;
    // The report has S13 before S23 while the tensor holds S23 at index 4, hence the swapped last
    // pair: c = 2 reads columns 2, 3, 4, 5, 7, 6. The caller must have checked that column c + 5
    // exists.
    const int column[6] = {c, c + 1, c + 2, c + 3, c + 5, c + 4};
    for (int i = 0; i < 6; ++i) t[i] = Number(it, column[i]);
    return t;
}

// Holds references to the stream and the target, so both must outlive it. The dictionaries and
// flags are not reset, so one object serves one Read().
class RptReader {
public:
    RptReader(std::istream& in, FemResults& out, int step) : stream(in), it(in, 0), target(out), key{step, 0} {}

    bool Read();

private:
    // Both tests are needed: a last line without a newline can set eof while its words still wait
    // to be handled, and a blank line in mid-file has no words but is not the end.
    bool AtEnd() { return stream.eof() && it.NumValues() == 0; }
    // The line after a header: false (the table is skipped) unless it starts with LABEL or @LOC.
    bool SecondHeader();
    int StressColumnOfElementHeader();
    bool ElementTable();
    bool NodeTable();
    // Moves to the next line; false when it is no row (too short, not a digit, or the end).
    bool NextRow();
    void Store();

    std::istream& stream;
    FileIterator it;
    FemResults& target;
    ResultsId key;
    // These flags are set by table headers and stay set for the rest of the file; Store() uses
    // them to decide which result types to write.
    bool stressSeen = false;
    bool dispSeen = false;
    bool tempSeen = false;
    bool pressureSeen = false;
    // The first tensor met for a node, from either kind of table. The lists in `tensors` come from
    // element tables alone, and where a list exists Store() takes its mean instead.
    KTools::Dict<int, ColTensor> firstTensor;
    KTools::Dict<int, List<ColTensor>> tensors;
    KTools::Dict<int, double> firstPressure;
    KTools::Dict<int, List<double>> pressures;
    KTools::Dict<int, double> temperature;
    KTools::Dict<int, KTools::Vec3D> displacement;
    List<int> tensorOrder;     // nodes in the order first met, so storing follows the file
    List<int> pressureOrder;
    List<int> tempOrder;
    List<int> dispOrder;
};

bool RptReader::SecondHeader()
{
    it.NextLine();
    if (AtEnd()) return false;
    const String first = Upper(it, 0);
    if (first != String("LABEL") && first != String("@LOC")) return false;
    // Stepping onto the separator here lets the first NextRow() land on the first data row.
    it.NextLine();   // the separator
    return true;
}

bool RptReader::NextRow()
{
    it.NextLine();
    // The count is tested before the first word is looked at, so a blank line ends the table here.
    if (it.NumValues() < 2) return false;
    return StartsWithDigit(it[0]);
}

int RptReader::StressColumnOfElementHeader()
{
    // `position` counts header words and `column` counts values in a data row; they differ because
    // LABEL is a word of its own. With "Element Label Node Label S.Mises S.S11" the scan starts at
    // word 4, column 2; S.Mises moves the column to 3, and S.S11 returns 3.
    int position = 1;
    int column = 1;
    if (it.NumValues() > 3 && Upper(it, 2) == String("NODE") && Upper(it, 3) == String("LABEL")) {
        position = 4;
        column = 2;
    } else if (it.NumValues() > 1 && Upper(it, 1) == String("LABEL")) {
        position = 2;
    }
    for (; position < it.NumValues(); ++position) {
        const String label = Upper(it, position);
        if (label == String("S.S11")) return column;
        if (label == String("S.MISES") || label == String("S.TRESCA") || label == String("S.PRESSURE")) {
            ++column;
        } else if (label == String("S.MAX.") || label == String("S.MID.") || label == String("S.MIN.") ||
                   label == String("S.THIRD")) {
            ++column;
            // These labels are two words long but fill one data column, so the second word is
            // stepped over.
            ++position;
        }
    }
    return column;
}

bool RptReader::ElementTable()
{
    // The header words must be examined before SecondHeader(), which moves the iterator off this
    // line.
    bool hasS11 = false;
    for (int i = 1; i < it.NumValues(); ++i)
        if (Upper(it, i) == String("S.S11")) hasS11 = true;
    if (hasS11) stressSeen = true;
    int s11 = -1;
    if (stressSeen) s11 = StressColumnOfElementHeader();
    if (it[3] == String("CPRESS")) pressureSeen = true;
    if (!SecondHeader()) return true;
    if (!stressSeen && !pressureSeen) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Report data not handled"));
        // False makes Read() return before Store(), so values gathered from earlier tables are
        // dropped too and the target stays as it was.
        return false;
    }
    while (NextRow()) {
        if (stressSeen) {
            // Six components are needed from s11 on: s11 = 2 takes at least 8 values. A shorter
            // row is passed over without ending the table.
            if (it.NumValues() < s11 + 6) continue;
            const int node = KTools::AtoiC(it[1].CStr());
            const ColTensor t = RowTensor(it, s11);
            // A node shared by several elements has a row for each of them; all are kept for the
            // mean, and the node enters the order list at its first row.
            if (List<ColTensor>* list = tensors.Lookup(node)) {
                list->Append(t);
            } else {
                firstTensor.Insert(node, t);
                List<ColTensor> start;
                start.Append(t);
                tensors.Insert(node, std::move(start));
                tensorOrder.Append(node);
            }
        } else {
            const int node = KTools::AtoiC(it[2].CStr());
            const double p = Number(it, 3);
            if (List<double>* list = pressures.Lookup(node)) {
                list->Append(p);
            } else {
                firstPressure.Insert(node, p);
                List<double> start;
                start.Append(p);
                pressures.Insert(node, std::move(start));
                pressureOrder.Append(node);
            }
        }
    }
    return true;
}

bool RptReader::NodeTable()
{
    int nodeColumn = 0;
    int tempColumn = -1;
    // A column of -1 means this table lacks the quantity, even if an earlier table set its flag.
    int dispColumn = -1;
    int stressColumn = -1;
    // Number of header words so far that have no data column of their own. In "Node Label S.Max.
    // Prin S.S11" LABEL and PRIN each add one, so S.S11 at word 4 is column 2 of the rows.
    int offset = 0;
    const int count = it.NumValues();
    for (int i = 0; i < count; ++i) {
        const String label = Upper(it, i);
        if (label == String("NODE")) {
            nodeColumn = i;
            if (Upper(it, i + 1) == String("LABEL")) offset = 1;
        } else if (label == String("NT11")) {
            tempColumn = i - offset;
            tempSeen = true;
        } else if (label == String("U.U1")) {
            dispColumn = i - offset;
            dispSeen = true;
        } else if (label == String("S.S11")) {
            stressColumn = i - offset;
            stressSeen = true;
        } else if (label == String("S.MAX.") || label == String("S.MID.") || label == String("S.MIN.") ||
                   label == String("S.THIRD")) {
            const String next = Upper(it, i + 1);
            if ((label == String("S.THIRD") && next == String("INV")) ||
                (label != String("S.THIRD") && next == String("PRIN")) ||
                (label == String("S.MAX.") && next == String("PRIN(A)")))
                ++offset;
        }
    }
    if (!SecondHeader()) return true;
    if (!stressSeen && !dispSeen && !tempSeen) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Report data not handled"));
        return false;
    }
    while (NextRow()) {
        const int n = it.NumValues();
        if (nodeColumn >= n) continue;
        const int node = KTools::AtoiC(it[nodeColumn].CStr());
        // The first value met for a node wins; repeated rows are ignored here, not averaged as in
        // element tables.
        if (tempColumn >= 0 && tempColumn < n && !temperature.Contains(node)) {
            temperature.Insert(node, Number(it, tempColumn));
            tempOrder.Append(node);
        }
        // All three components must be present: dispColumn = 1 needs at least 4 values in the row.
        if (dispColumn >= 0 && dispColumn + 2 < n && !displacement.Contains(node)) {
            displacement.Insert(node,
                                KTools::Vec3D(Number(it, dispColumn), Number(it, dispColumn + 1), Number(it, dispColumn + 2)));
            dispOrder.Append(node);
        }
        // A tensor already gathered for the node, from an element table as well, is left in place.
        if (stressColumn >= 0 && stressColumn + 5 < n && !firstTensor.Contains(node)) {
            firstTensor.Insert(node, RowTensor(it, stressColumn));
            tensorOrder.Append(node);
        }
    }
    return true;
}

void RptReader::Store()
{
    // Results are built apart and reach the target in the single Merge() at the end. The lookups
    // below can be dereferenced because a node joins an order list together with its dictionary
    // entry.
    FemResults own;
    if (dispSeen) {
        for (int i = 0; i < dispOrder.Count(); ++i)
            own.AddVector(dispOrder[i], kNodal, FemResults::kDisplacement, *displacement.Lookup(dispOrder[i]), key);
        // Registers the type even when the table had a header but no usable rows.
        own.AddResultType(FemResults::kDisplacement, kNodal);
    }
    if (tempSeen) {
        for (int i = 0; i < tempOrder.Count(); ++i)
            own.AddScalar(tempOrder[i], kNodal, FemResults::kTemperature, *temperature.Lookup(tempOrder[i]), key);
        own.AddResultType(FemResults::kTemperature, kNodal);
    }
    if (stressSeen) {
        for (int i = 0; i < tensorOrder.Count(); ++i) {
            const int node = tensorOrder[i];
            ColTensor t = *firstTensor.Lookup(node);
            if (const List<ColTensor>* list = tensors.Lookup(node)) {
                ColTensor sum;
                for (int j = 0; j < list->Count(); ++j)
                    for (int c = 0; c < 6; ++c) sum[c] += (*list)[j][c];
                for (int c = 0; c < 6; ++c) t[c] = sum[c] / list->Count();
            }
            // A stress the target already holds for this node and key is not replaced.
            if (!target.HasResult(node, kNodal, FemResults::kStress, key))
                own.AddTensor(node, kNodal, FemResults::kStress, t, key);
        }
        own.AddResultType(FemResults::kStress, kNodal);
    }
    if (pressureSeen) {
        for (int i = 0; i < pressureOrder.Count(); ++i) {
            const int node = pressureOrder[i];
            double p = *firstPressure.Lookup(node);
            if (const List<double>* list = pressures.Lookup(node)) {
                double sum = 0.0;
                for (int j = 0; j < list->Count(); ++j) sum += (*list)[j];
                p = sum / list->Count();
            }
            own.AddScalar(node, kNodal, FemResults::kContactPressure, p, key);
            // The status depends on the mean, not on single rows: pressures 4 and 0 give 2 and a
            // status entry, while a mean of zero stores the pressure alone.
            if (p > 0.0) own.AddScalar(node, kNodal, FemResults::kContactStatus, 2.0, key);
        }
        own.AddResultType(FemResults::kContactPressure, kNodal);
    }
    target.Merge(own);
}

bool RptReader::Read()
{
    // The flags are cleared first because seekg() does nothing on a stream whose fail bit is set.
    stream.clear();
    stream.seekg(0);
    it.ReadLine();
    while (!AtEnd()) {
        const String first = Upper(it, 0);
        if (first == String("ELEMENT")) {
            if (!ElementTable()) return false;
        } else if (first == String("NODE")) {
            if (!NodeTable()) return false;
        }
        // Also moves off the line at which a table method stopped.
        it.NextLine();
    }
    Store();
    return true;
}

}  // namespace

bool ReadAbaqusRptResults(std::istream& stream, FemResults& results, int step)
{
    // Runs before the reader is built, so a file refused here leaves `results` untouched.
    RefuseTextCutInLastLine(stream, KTools::String());
    RptReader reader(stream, results, step);
    return reader.Read();
}
