#include "translators/results/contour_integral_readers.hpp"

#include "ktools/base/c_numbers.hpp"
#include "translators/results/results_file_cut.hpp"

using KTools::FileIterator;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

String Upper(FileIterator& it, int i) { return it[i].ToUpper(); }

int Int(FileIterator& it, int i) { return KTools::AtoiC(it[i].CStr()); }

double Real(FileIterator& it, int i) { return KTools::AtofC(it[i].CStr()); }

bool AtEnd(std::istream& stream, FileIterator& it) { return stream.eof() && it.NumValues() == 0; }

// Appends the values of tokens `first` onward of the current line.
void AppendValues(FileIterator& it, int first, List<double>& values)
{
    for (int i = first; i < it.NumValues(); ++i) values.Append(Real(it, i));
}

// Rewinds the stream and sends every line whose upper-cased first token is a key of `handlers`
// to its handler; a line a handler pushed back is examined again before the next is read.
template <class Reader>
void RunLineHandlers(std::istream& stream, FileIterator& it, const KTools::Dict<String, void (Reader::*)()>& handlers,
                     Reader& reader)
{
    stream.clear();
    stream.seekg(0);
    it.ReadLine();
    while (!AtEnd(stream, it)) {
        if (const auto* handler = handlers.Lookup(Upper(it, 0))) (reader.*(*handler))();
        it.NextLine();
    }
}

}  // namespace

// ----- ABAQUS -----

AbaqusContourIntegralReader::AbaqusContourIntegralReader(std::istream& in) : stream(in), iterator(in, 0)
{
    handlers.Insert(String("J"), &AbaqusContourIntegralReader::ReadJTable);
    handlers.Insert(String("K"), &AbaqusContourIntegralReader::ReadKTable);
    handlers.Insert(String("T"), &AbaqusContourIntegralReader::ReadTTable);
    handlers.Insert(String("LABELS"), &AbaqusContourIntegralReader::ReadLabelTable);
}

void AbaqusContourIntegralReader::Run() { RunLineHandlers(stream, iterator, handlers, *this); }

bool AbaqusContourIntegralReader::ReadTableHead(int& continuations)
{
    FileIterator& it = iterator;
    it.NextLine();
    if (it.NumValues() < 3 || Upper(it, 0) != String("CRACK") || Upper(it, 1) != String("CRACKFRONT")) return false;
    it.NextLine();
    if (it.NumValues() < 3 || Upper(it, 0) != String("NUMBER") || Upper(it, 1) != String("NODE") ||
        Upper(it, 2) != String("SET"))
        return false;
    it.NextLine();
    if (it.NumValues() == 0) return false;
    int lastContour = Int(it, -1);
    continuations = 0;
    for (;;) {
        it.NextLine();
        if (it.NumValues() == 0 || static_cast<long long>(Int(it, 0)) != lastContour + 1LL) break;
        lastContour = Int(it, -1);
        ++continuations;
    }
    return true;
}

void AbaqusContourIntegralReader::ReadScalarTable(List<String>& labels, List<List<double>>& rows)
{
    FileIterator& it = iterator;
    int continuations = 0;
    if (!ReadTableHead(continuations)) return;
    const int crack = Int(it, 0);
    while (!AtEnd(stream, it)) {
        if (Int(it, 0) != crack) break;
        const String label = it[1];
        List<double> values;
        AppendValues(it, 2, values);
        for (int c = 0; c < continuations; ++c) {
            it.NextLine();
            AppendValues(it, 0, values);
        }
        labels.Append(label);
        rows.Append(std::move(values));
        it.NextLine();
    }
    it.PushBackLine();
}

void AbaqusContourIntegralReader::ReadJTable()
{
    kind = String("J");
    ReadScalarTable(jLabels, jRows);
}

void AbaqusContourIntegralReader::ReadTTable()
{
    kind = String("T");
    ReadScalarTable(tLabels, tRows);
}

void AbaqusContourIntegralReader::ReadKTable()
{
    FileIterator& it = iterator;
    kind = String("K");
    int continuations = 0;
    if (!ReadTableHead(continuations)) return;
    const int crack = Int(it, 0);
    // Reads the values of a line whose first token is `tag`; false when it is another line.
    auto tagged = [&it](const char* tag, List<double>& values) {
        if (Upper(it, 0) != String(tag)) return false;
        AppendValues(it, 1, values);
        return true;
    };
    while (!AtEnd(stream, it)) {
        if (Int(it, 0) != crack) break;
        const String label = it[1];
        if (Upper(it, 2) != String("K1:")) break;
        kLabels.Append(label);
        List<double> k1, k2, k3;
        AppendValues(it, 3, k1);
        it.NextLine();
        if (!tagged("K2:", k2)) break;
        it.NextLine();
        if (!tagged("K3:", k3)) break;
        it.NextLine();
        it.NextLine();
        bool whole = true;
        for (int c = 0; c < continuations && whole; ++c) {
            it.NextLine();
            whole = tagged("K1:", k1);
            if (whole) {
                it.NextLine();
                whole = tagged("K2:", k2);
            }
            if (whole) {
                it.NextLine();
                whole = tagged("K3:", k3);
            }
            if (whole) {
                it.NextLine();
                it.NextLine();
            }
        }
        if (!whole || k1.Count() != k2.Count() || k1.Count() != k3.Count()) break;
        List<Vec3D> row;
        for (int i = 0; i < k1.Count(); ++i) row.Append(Vec3D(k1[i], k2[i], k3[i]));
        kRows.Append(std::move(row));
        it.NextLine();
    }
    it.PushBackLine();
}

void AbaqusContourIntegralReader::ReadLabelTable()
{
    FileIterator& it = iterator;
    List<String>* labels = nullptr;
    if (kind == String("J")) labels = &jLabels;
    else if (kind == String("K")) labels = &kLabels;
    else if (kind == String("T")) labels = &tLabels;
    if (labels == nullptr || labels->Count() == 0) return;
    if (it.NumValues() < 2 || Upper(it, 1) != String("REFERENCED")) return;
    KTools::Dict<String, int> index;
    for (int i = 0; i < labels->Count(); ++i) index.Insert((*labels)[i], i);
    it.NextLine();
    for (int n = 0; n < labels->Count() && it.NumValues() == 2 && !AtEnd(stream, it); ++n) {
        if (const int* row = index.Lookup(it[0])) (*labels)[*row] = it[1];
        it.NextLine();
    }
    it.PushBackLine();
}

bool ReadAbaqusContourIntegrals(std::istream& stream, List<String>& labels, List<List<double>>& rows)
{
    RefuseTextCutInLastLine(stream, String());
    AbaqusContourIntegralReader reader(stream);
    reader.Run();
    labels = reader.JLabels();
    rows = reader.JRows();
    return true;
}

// ----- ANSYS -----

AnsysCintReader::AnsysCintReader(std::istream& in) : stream(in), iterator(in, 0)
{
    handlers.Insert(String("CRACKID"), &AnsysCintReader::ReadCrack);
}

void AnsysCintReader::Run() { RunLineHandlers(stream, iterator, handlers, *this); }

void AnsysCintReader::ReadCrack()
{
    FileIterator& it = iterator;
    (void)it[2];   // a CRACKID line names its crack
    it.NextLine();
    if (it.NumValues() < 3 || Upper(it, 0) != String("CRACK") || Upper(it, 1) != String("FRONT") ||
        Upper(it, 2) != String("NODE"))
        return;
    while (!AtEnd(stream, it)) {
        if (it.NumValues() != 5 || Upper(it, 0) != String("CRACK")) break;
        nodes.Append(Int(it, 4));
        List<double> row;
        it.NextLine();
        AppendValues(it, 3, row);
        it.NextLine();
        while (Upper(it, 0) == String("CONTOUR")) {
            AppendValues(it, 3, row);
            it.NextLine();
        }
        rows.Append(std::move(row));
    }
    it.PushBackLine();
}

bool ReadAnsysCintResults(std::istream& stream, List<int>& nodes, List<List<double>>& rows)
{
    RefuseTextCutInLastLine(stream, String());
    AnsysCintReader reader(stream);
    reader.Run();
    nodes = reader.Nodes();
    rows = reader.Rows();
    return true;
}
