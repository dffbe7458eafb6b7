#pragma once
// The readers of crack data files: crack fronts computed outside the current history, added to
// it one crack step per file. The kind of a file follows its extension, compared without regard
// to case:
//
//     cgp    a column table of front-point growth data (one front)
//     sif    a column table of front-point stress intensity factors (one front)
//     osif   a "STEP_CRACK_DATA" block (every front of one step)
//
// A column table is a header line of column names and one data row per front point:
//
//     npos  Crd-x Crd-y Crd-z  Angle  Extension
//     0     0     1     0      180    0.01
//
// Angles of growth-data tables are in degrees and are stored in radians; angles of SIF tables
// are stored as written. The word "NO_DBL" reads as the no-value marker, which no conversion
// touches.
//
// The readers are reached as members of the SIF history calculator (SifHistCalc derives from
// CrackDataFiles), under the names SifHistCalc::ReadFrontDataFile and so on.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/history/crack_growth.hpp"
#include "records/base/section_text.hpp"

class CrackDataFiles {
public:
    /// A "STEP_CRACK_DATA" block with a wrong key, a point line with a wrong number of tokens
    /// or without its closing line (a SectionText::SectionReadError).
    class FCGFormatException : public SectionText::SectionReadError {
    public:
        FCGFormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A "STEP_CRACK_DATA" block of a version above 2 (a SectionText::SectionReadError).
    class FCGVersionException : public SectionText::SectionReadError {
    public:
        FCGVersionException() : SectionReadError("section version not known to this reader") {}
    };

    /// The kind of a column of a column table: where the column's values go.
    enum FileDataTypes : int {
        kFileNPos = 0,
        kFileAngle = 2,
        kFileExtension = 3,
        kFileUnusedGrowth = 4,  ///< "DK_eff_equiv", "R_eff": keeps its place, stores nothing
        kFileCrdX = 5,
        kFileCrdY = 6,
        kFileCrdZ = 7,
        kFileE1X = 8,  ///< e1 (the local X axis) to e3 (Z): codes 8 to 16, x, y, z each
        kFileE3Z = 16,
        kFileKI = 17,
        kFileKII = 18,
        kFileKIII = 19,
        kFileJ = 20,
        kFileT = 21,
        kFileOther = 22,
    };

    /// Newest version of "STEP_CRACK_DATA" understood.
    static constexpr int kStepDataVersion = 2;

    /// Reads one crack data file and appends it to `growth` as one new crack step named after
    /// the file's base name. False, with a warning and nothing added, when the file cannot be
    /// opened, its extension is none of the three kinds, or a "STEP_CRACK_DATA" block fails.
    static bool ReadFrontDataFile(const KTools::String& fileName, CrackGrowth& growth);

    /// Reads a growth-data column table into `front` (its points and mask are replaced). Rows
    /// short of values or holding words where numbers belong are read as far as they go and
    /// reported by one warning per table. Always true.
    static bool ReadGrowthColumns(std::istream& in, CrackFront& front);
    /// The same for a SIF column table: every row gives its point one K vector, 0 for the
    /// components without a column.
    static bool ReadSifColumns(std::istream& in, CrackFront& front);

    /// Empties `fronts` and reads one "STEP_CRACK_DATA" block into it, from its keyword line.
    /// Returns with the block's ")" line current. Throws FCGFormatException,
    /// FCGVersionException, KTools::FileIterator::NumValuesExc and the exceptions of
    /// CrackFrontIds (a nested identifier block).
    static void ReadStepFronts(KTools::FileIterator& it, KTools::List<CrackFront>& fronts);

    /// The kind of the column `name` for the growth-data reader (`growthData`) or the SIF
    /// reader. Names are compared exactly.
    static FileDataTypes ColumnKind(const KTools::String& name, bool growthData);

protected:
    ~CrackDataFiles() = default;
};
