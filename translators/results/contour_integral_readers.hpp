#pragma once
// Readers of the crack-front contour integrals that the analysis codes print: the J-integral
// table of an ABAQUS printed output file (.dat) and the contour-integral listing of an ANSYS
// output file (.out). Each returns one row per crack-front node with that node's value for every
// contour, in contour order. The caller's lists are replaced only when a reader finishes, so an
// exception leaves them as they were. Nothing is logged. Single-threaded; the state is local.
#include <istream>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"

/// Reads the J tables of the stream (from its beginning): `labels` gets each row's label (the
/// full name when a label table follows), `rows` the J value of each contour. Answers true;
/// a row line lacking a token raises KTools::FileIterator::NumValuesExc, a stream whose last
/// line has no line end (cut short) ResultsFileCut.
bool ReadAbaqusContourIntegrals(std::istream& stream, KTools::List<KTools::String>& labels,
                                KTools::List<KTools::List<double>>& rows);

/// Reads the CRACKID sections of the stream (from its beginning): `nodes` gets the crack-front
/// node ids, `rows` the values of each node's contour lines. Answers true; a CRACKID line with
/// fewer than three tokens raises KTools::FileIterator::NumValuesExc, a stream whose last line
/// has no line end (cut short) ResultsFileCut.
bool ReadAnsysCintResults(std::istream& stream, KTools::List<int>& nodes, KTools::List<KTools::List<double>>& rows);

/// The reading state of one ABAQUS read.
class AbaqusContourIntegralReader {
public:
    explicit AbaqusContourIntegralReader(std::istream& stream);
    void Run();

    const KTools::List<KTools::String>& JLabels() const { return jLabels; }
    const KTools::List<KTools::List<double>>& JRows() const { return jRows; }
    const KTools::List<KTools::String>& KLabels() const { return kLabels; }

private:
    using Handler = void (AbaqusContourIntegralReader::*)();

    void ReadJTable();
    void ReadTTable();
    void ReadKTable();
    void ReadLabelTable();
    /// Title, the two header lines and the contour numbers; false when they do not match.
    /// `continuations` gets the number of continuation lines of the contour numbers; the first
    /// row is current afterwards.
    bool ReadTableHead(int& continuations);
    void ReadScalarTable(KTools::List<KTools::String>& labels, KTools::List<KTools::List<double>>& rows);

    std::istream& stream;
    KTools::FileIterator iterator;
    KTools::Dict<KTools::String, Handler> handlers;
    KTools::String kind;
    KTools::List<KTools::String> jLabels;
    KTools::List<KTools::List<double>> jRows;
    KTools::List<KTools::String> kLabels;
    KTools::List<KTools::List<KTools::Vec3D>> kRows;
    KTools::List<KTools::String> tLabels;
    KTools::List<KTools::List<double>> tRows;
};

/// The reading state of one ANSYS read.
class AnsysCintReader {
public:
    explicit AnsysCintReader(std::istream& stream);
    void Run();

    const KTools::List<int>& Nodes() const { return nodes; }
    const KTools::List<KTools::List<double>>& Rows() const { return rows; }

private:
    using Handler = void (AnsysCintReader::*)();

    void ReadCrack();

    std::istream& stream;
    KTools::FileIterator iterator;
    KTools::Dict<KTools::String, Handler> handlers;
    KTools::List<int> nodes;
    KTools::List<KTools::List<double>> rows;
};
