#pragma once
// The reader of ASCII ABAQUS results files (.fil): nodal displacements and temperatures,
// stresses, strains, element loads and contact results, each filed under the results step in
// which the file wrote it, (step, increment) or, for modal results, (step, mode).
//
// The file is a stream of records: every '*' begins one, line ends carry no meaning, and a
// record is a row of items (I: integer of a given width, D: 22-character double, A: 8-character
// word). Item 0 is the record length, item 1 the record key. Malformed content never stops a
// read: messages go to standard output and reading goes on with the next record. A file that
// ends inside its last record (fewer whole items than the record's length declares) was cut
// short: every entry, the scan too, throws ResultsFileCut naming the record, and the caller's
// container is left as it was. Values are gathered in a container of the reader's own and
// merged into the caller's at the end.
//
// The records are cut from the stream here, not by the line reader, so the iterator asks the
// cancel poll itself, once every so many records: a cancelled read throws KTools::WorkCancelled
// before the merge and leaves the caller's container as it was.
//
// Reads are not made from several threads at once: the notice about element temperatures is
// printed once per process.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/platform.hpp"

/// Reads every results step of the stream (from its beginning) and merges it into `results`.
/// Answers true.
bool ReadAbaqusFilResults(std::istream& stream, KTools::FemResults& results);

/// Stores only the data records of results step `wanted`, each under `storeAs`, and merges them
/// into `results`; a wanted step of -1 takes every step, a store-as step of -1 keeps the file's
/// ids. Answers true.
bool ReadAbaqusFilResultsStep(std::istream& stream, KTools::FemResults& results, const KTools::ResultsId& wanted,
                              const KTools::ResultsId& storeAs);

/// Replaces `steps` by the results steps of the stream in the order met; stores no value.
/// Answers true.
bool ScanAbaqusFilResults(std::istream& stream, KTools::List<KTools::ResultsId>& steps);

/// One item of a record: its kind (0 integer, 1 double, 2 text; -1 absent) and the first
/// blank-delimited word of its characters, pointing into the record text.
struct AbaqusFilItem {
    static constexpr int kAbsent = -1;
    static constexpr int kInteger = 0;
    static constexpr int kDouble = 1;
    static constexpr int kText = 2;

    int kind = kAbsent;
    std::string_view text;
};

/// Cuts the stream into records and a record into items. The record text is held whole, so a
/// record of any length is read; items never reach past it.
class AbaqusFilIterator : public KTools::FileIterator {
public:
    explicit AbaqusFilIterator(std::istream& stream);

    /// Moves the stream back to its beginning, clears its state and reads the first record.
    void FirstRecord();
    /// Reads the next record from the current position. Asks the cancel poll at the first
    /// record and every so many records after it (KTools::CancelCounter).
    void NextRecord();
    /// True when the stream can give nothing more.
    bool AtEnd() const;

    /// The current record's text: line ends dropped, tabs as blanks, no '*'.
    const std::string& Record() const { return record_; }

    /// Splits the record text into at most `count` items; splitting stops at the end of the
    /// text or at a marker other than I, D and A, so `items` may come back shorter.
    void SplitItems(int count, std::vector<AbaqusFilItem>& items) const;

    /// The item that starts at `position` of the record text; `position` moves past it. An
    /// absent item (end of text or unknown marker) leaves `position` unchanged.
    AbaqusFilItem ItemAt(std::size_t& position) const;

    /// How many of the record's first `declared` items its text holds whole (fewer than
    /// `declared` when the text ends inside or before one). A marker other than I, D and A, or a
    /// negative integer width, met before the text ends answers `declared`: such a record is
    /// malformed, not cut.
    int WholeItems(int declared) const;

private:
    std::string record_;
    KTools::CancelCounter cancelCheck_;
};

/// The reading context of one call: the iterator, the handler table, the results step state and
/// the container the values are gathered in.
class AbaqusFilReader {
public:
    /// Scan form.
    explicit AbaqusFilReader(AbaqusFilIterator& iterator);
    /// Read form.
    AbaqusFilReader(AbaqusFilIterator& iterator, KTools::FemResults& target);
    /// Step form.
    AbaqusFilReader(AbaqusFilIterator& iterator, KTools::FemResults& target, const KTools::ResultsId& wanted,
                    const KTools::ResultsId& storeAs);
    AbaqusFilReader(const AbaqusFilReader&) = delete;
    AbaqusFilReader& operator=(const AbaqusFilReader&) = delete;

    /// Sends every record to its handler, then merges the gathered values into the target.
    void ReadAll();
    /// Reads only the step records and replaces `steps` by the results ids found.
    void ScanAll(KTools::List<KTools::ResultsId>& steps);

    /// The results ids found, in the order met.
    const KTools::List<KTools::ResultsId>& Found() const { return found; }

private:
    using Handler = void (AbaqusFilReader::*)();

    void RegisterHandlers();
    void Loop(const KTools::Dict<int, Handler>& table);
    /// Throws ResultsFileCut when the current record, the file's last, holds fewer whole items
    /// than its length item (`length`, whole or not) declares, or when that item itself is cut.
    void RefuseCutRecord(const AbaqusFilItem& length, int key) const;

    /// Item i of the current record (an absent item beyond the record).
    const AbaqusFilItem& Item(int i) const;
    int ItemInt(int i) const;
    double ItemDouble(int i) const;
    int ItemCount() const { return static_cast<int>(items.size()); }
    /// The data-record filter: false when a wanted step is set and the current step differs.
    bool Admitted() const;
    /// The results id values are stored under.
    KTools::ResultsId Key() const;
    /// Collects the doubles of items `first` onward into `values` (at most `most` kept); false,
    /// after printing `message`, at the first item of another kind. Text items are passed over
    /// when `skipText` is set.
    bool Doubles(int first, int most, const char* message, double* values, bool skipText = false) const;
    void StoreTensor(KTools::FemResults::ResultsType type, const char* message, bool skipText);
    /// Collects up to three contact values; false when nothing is to be stored.
    bool ContactValues(const char* message, double values[3]) const;
    void CheckIntegers(int first, int most, const char* message) const;

    void OnElementHeader();
    void OnNothing();
    void OnElementLoads();
    void OnStress();
    void OnTotalStrain();
    void OnPlasticStrain();
    void OnDisplacement();
    void OnTemperature();
    void OnContactNode();
    void OnContactStress();
    void OnContactDisplacement();
    void OnElementDefinition();
    void OnNodeDefinition();
    void OnOutputRequest();
    void OnNodeSet();
    void OnNodeSetContinuation();
    void OnLabelCrossReference();
    void OnModal();
    void OnJIntegral();
    void OnIncrementStart();

    AbaqusFilIterator& iterator;
    KTools::FemResults own;
    KTools::FemResults* target = nullptr;
    KTools::ResultsId wanted{-1, -1};
    KTools::ResultsId storeAs{-1, -1};
    KTools::Dict<int, Handler> handlers;
    KTools::Dict<int, Handler> scanHandlers;
    int recordLength = 0;
    int recordNumber = 0;  ///< of the current record, from 1
    std::vector<AbaqusFilItem> items;
    KTools::List<KTools::ResultsId> found;
    KTools::ResultsId last{1, 0};
    KTools::ResultsId current{0, -1};
    /// The node or element the next element and contact records belong to; kept per read, and
    /// unset (no value stored) until a header names one.
    int entity = 0;
    bool entityValid = false;
    int outputRequestKind = 1;
};
