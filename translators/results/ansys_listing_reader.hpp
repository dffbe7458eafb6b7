#pragma once
// The reader of printed ANSYS results listings (nodal displacement, stress, strain, temperature
// and contact tables, element-by-element stress tables and surface-load records) into a
// KTools::FemResults. Everything is stored under one results id; tensors are stored in the
// tables' column order xx, yy, zz, xy, yz, xz. Within one file the first table that gives a
// node a value of a result type fixes it; a node listed by several elements of one stress or
// strain table gets the mean of their records. The reader fills a container of its own and
// merges it into the caller's only when the whole listing has been read, so an exception leaves
// the caller's container as it was. Single-threaded; one reading state a call.
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_iterator_cs.hpp"

/// Nodal mode, results id (1, 0). Returns true; a table header without its column labels or a
/// short "SFE" record throws KTools::FileIterator::NumValuesExc, a listing whose last line has
/// no line end (cut short) ResultsFileCut naming the file and line (target unchanged). Warnings
/// begin with "<fileName>, line <n>" (only "line <n>" without a file name); the reader opens
/// nothing by the name.
bool ReadAnsysListResults(std::istream& stream, KTools::FemResults& target);
bool ReadAnsysListResults(std::istream& stream, KTools::FemResults& target, const KTools::String& fileName);
/// Element mode (each element's stress table becomes a tensor list of type 53), results id (1, 0).
bool ReadAnsysOutResults(std::istream& stream, KTools::FemResults& target);
bool ReadAnsysOutResults(std::istream& stream, KTools::FemResults& target, const KTools::String& fileName);
/// Nodal mode under the caller's results id.
bool ReadAnsysListStepResults(std::istream& stream, KTools::FemResults& target, const KTools::ResultsId& resultsId,
                              const KTools::String& fileName = KTools::String());

/// Separates numbers printed without a blank between them: a minus sign at position 2 or later
/// that follows a digit starts a new number. Counts the text up to its first NUL, LF or CR;
/// when exactly 4 or 7 words result (more than 7 count as 7, the first 7 taken) appends them to
/// `pieces` and returns the count, else returns 0 and appends nothing. A text of more than 1026
/// characters, one whose split form exceeds 1025, or a word of more than 79 characters warns
/// "SplitIfExponential: string too long" and returns 0.
int SplitIfExponential(const std::string& text, KTools::List<KTools::String>& pieces);

/// The line iterator of a listing: FileIteratorCS with access to the current line's text.
class AnsysListingIterator : public KTools::FileIteratorCS {
public:
    explicit AnsysListingIterator(std::istream& stream) : KTools::FileIteratorCS(stream) {}
    /// The current line's text up to its end, valid until the line changes.
    const char* LineText() const { return line_; }
};

/// Per-file maps from node number to the values read so far.
struct AnsysNodeMaps {
    std::unordered_map<int, KTools::Vec3D> displacements;
    std::unordered_map<int, KTools::ColTensor> firstStress;
    std::unordered_map<int, std::vector<KTools::ColTensor>> stressRecords;
    std::unordered_map<int, KTools::ColTensor> firstStrain;
    std::unordered_map<int, std::vector<KTools::ColTensor>> strainRecords;
    std::unordered_map<int, double> temperatures;
};

/// What every table reader is given.
struct AnsysTableContext {
    AnsysListingIterator& it;
    std::istream& stream;
    AnsysNodeMaps& maps;
    KTools::FemResults& results;
    KTools::ResultsId resultsId;
};

// The table readers: each starts with the table header current and returns with the line that
// ended the table current (an element-mode stress table pushes that line back).
void ReadDisplacementTable(AnsysTableContext& c);
void ReadStressTable(AnsysTableContext& c, bool elementMode, int element);
void ReadStrainTable(AnsysTableContext& c);
void ReadTemperatureTable(AnsysTableContext& c);
void ReadSig1Table(AnsysTableContext& c);
void ReadE1Table(AnsysTableContext& c);
void ReadContactTable(AnsysTableContext& c);

/// The reading state of one listing read.
class AnsysListingReader {
public:
    AnsysListingReader(std::istream& stream, AnsysListingIterator& it, KTools::FemResults& target,
                       const KTools::ResultsId& resultsId);
    AnsysListingReader(const AnsysListingReader&) = delete;
    AnsysListingReader& operator=(const AnsysListingReader&) = delete;

    /// Reads the stream from its start in the given mode.
    void Run(bool elementMode);
    /// Merges what was read into the target.
    void MergeIntoTarget();

    void ReadCoordSysNote();
    void ReadElementBlock();
    void ReadNodeTable();
    void ReadFacePressure();

private:
    using Handler = void (AnsysListingReader::*)();
    bool AtEnd();
    AnsysTableContext Context() { return AnsysTableContext{it_, stream_, maps_, own_, resultsId_}; }

    std::istream& stream_;
    AnsysListingIterator& it_;
    KTools::FemResults own_;
    KTools::FemResults* target_;
    KTools::ResultsId resultsId_;
    bool elementMode_ = false;
    int currentElement_ = 0;  ///< 0 before the first element header: no current element
    KTools::Dict<KTools::String, Handler> keywords_;
    AnsysNodeMaps maps_;
};
