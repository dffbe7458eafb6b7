#pragma once
// The field descriptor tables of the crack-growth records and the readers and writers of the
// section "CRACK_GROWTH_DATA" built on them. One wrapper per record type holds its table: for
// every stored field its presence bit, its keyword in the section, its value kind (numbered per
// wrapper) and the member it addresses, in declaration order. A field line is written exactly
// when its bit is set, and read back by keyword, so fields can be added to a table without a
// version number (an older reader skips unknown lines with a warning).
//
// Each kind stands for one of the value forms the four tables share, so that one field reader
// and one field writer serve every record; a wrapper adds only the lists its record holds (and
// the line that ends it). A wrapper also holds the code-to-word tables of its record's enumerated
// fields; a reader builds the keyword lookup once per wrapper on first use. Writers print
// doubles with 8 significant digits in the "C" locale and leave the stream's state as they found
// it. Readers throw KTools::FileIterator::NumValuesExc for a line short of values and
// CrackGrowth::FormatException for a table row that is not a line of numbers.
#include <iosfwd>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/history/crack_growth.hpp"

/// One entry of a field descriptor table: the member it addresses is reached through `field`,
/// whose result has the type that `kind` names in the wrapper's kind list.
template <class Record>
struct FieldDesc {
    int bit = 0;
    KTools::String keyword;
    int kind = 0;
    void* (*field)(Record&) = nullptr;
};

/// A code of an enumerated field and its word in the section.
using CodeWord = KTools::Pair<int, KTools::String>;

class FrontPointWrapper {
public:
    enum Kind : int {
        kInt = 0,
        kDouble = 1,
        kVec3D = 2,
        kString = 3,
        kDoubleList = 4,    ///< one value per results step
        kVec3DList = 5,     ///< one vector per results step
        kFractionList = 6,
        kTable = 7,         ///< a list of value lists, one line per inner list
        kAxes = 8,
        kShortPair = 9,
        kDoublePair = 10,   ///< understood by the section code; no field has it
    };

    FrontPointWrapper();

    /// Reads one point from its first line; returns with the line after "ENDFP" current.
    void Read(FrontPoint& point, KTools::FileIterator& it);
    /// The point's field lines and "ENDFP".
    void Write(const FrontPoint& point, std::ostream& out) const;
    /// Copies into `to` every field whose bit is set in `from`, setting the bit; lists are
    /// replaced by copies. Fields whose bit is clear in `from` stay.
    void MergePoint(FrontPoint& to, const FrontPoint& from) const;

    KTools::List<FieldDesc<FrontPoint>> FrontPointDesc;

private:
    friend class CrackFrontWrapper;
    /// Write without the stream settings: the lines as the enclosing record's writer prints them.
    void WriteLines(const FrontPoint& point, std::ostream& out) const;

    KTools::Dict<KTools::String, int> byKeyword_;  ///< keyword -> table position, built on first read
};

class CrackFrontWrapper {
public:
    enum Kind : int {
        kInt = 0,
        kDouble = 1,
        kBool = 2,
        kString = 3,
        kVec3D = 4,
        kDoubleList = 5,
        kVec3DList = 6,
        kFitData = 7,
    };

    CrackFrontWrapper();

    /// Reads one front from its first line; returns with the line after "ENDCF" current.
    void Read(CrackFront& front, KTools::FileIterator& it);
    void Write(const CrackFront& front, std::ostream& out) const;

    KTools::List<FieldDesc<CrackFront>> CrackFrontDesc;
    /// Fitting-type code to word (FitFrontParams::SmoothingOpts).
    KTools::List<CodeWord> FitTypeWords;

private:
    friend class CrackStepWrapper;
    void WriteLines(const CrackFront& front, std::ostream& out) const;

    FrontPointWrapper pointWrapper_;
    KTools::Dict<KTools::String, int> byKeyword_;
};

class CrackStepWrapper {
public:
    enum Kind : int {
        kInt = 0,
        kDouble = 1,
        kString = 2,
        kInt64 = 3,
        kExtTypeWord = 4,
        kStopReasonWord = 5,
        kSifCompWords = 6,
    };

    CrackStepWrapper();

    /// Reads one step from its first line; returns with the line after the step current.
    void Read(CrackStep& step, KTools::FileIterator& it);
    void Write(const CrackStep& step, std::ostream& out) const;

    KTools::List<FieldDesc<CrackStep>> CrackStepDesc;
    KTools::List<CodeWord> ExtTypeWords;
    KTools::List<CodeWord> StopReasonWords;
    /// SIF-computation bits and their words, in the order the words are written.
    KTools::List<CodeWord> SifCompWords;

private:
    friend class CrackGrowthWrapper;
    void WriteLines(const CrackStep& step, std::ostream& out) const;

    CrackFrontWrapper frontWrapper_;
    KTools::Dict<KTools::String, int> byKeyword_;
};

class CrackGrowthWrapper {
public:
    enum Kind : int {
        kInt = 0,
        kDouble = 1,
        kVec3D = 2,
    };

    CrackGrowthWrapper();

    /// Reads the body from its first line; returns with "ENDFCGD" current or at the end of the
    /// input.
    void Read(CrackGrowth& history, KTools::FileIterator& it);
    /// The body: fields, steps, maps and "ENDFCGD", in the "C" locale with default flags.
    /// Leaves the stream's precision at 8 (locale and flags are restored).
    void Write(const CrackGrowth& history, std::ostream& out) const;

    KTools::List<FieldDesc<CrackGrowth>> CrackGrowthDesc;

private:
    void WriteLines(const CrackGrowth& history, std::ostream& out) const;

    CrackStepWrapper stepWrapper_;
    KTools::Dict<KTools::String, int> byKeyword_;
};
