#pragma once
// The rules of the crack-face traction pages, free of any toolkit: strict reading of the numbers
// typed or read into table cells, each page's validity as a function of its entries, the choice
// of the page after a distribution page, the file patterns of the external and temperature
// pages, and the text file of the 2-D radial table. The FOX pages only show what these decide.
#include <istream>
#include <optional>
#include <ostream>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_table.hpp"

namespace TractionPages {

// ---- Cells -------------------------------------------------------------------------------

/// What a cell's text holds: nothing (blanks only), a finite number and nothing else, or text that
/// is no number ("1,5e3", "12..5", "O.5", "inf" are all bad: a bad cell is never read as 0 or as
/// its leading digits).
enum class CellState { kEmpty, kNumber, kBad };

/// The state of `text`; leading and trailing blanks and tabs are allowed, one leading sign too.
/// Numbers are read in the "C" form whatever the process locale.
CellState CellStateOf(const KTools::String& text);
/// The number of `text` when its state is kNumber, else nothing.
std::optional<double> ParseCell(const KTools::String& text);

// ---- Next page after a distribution page -----------------------------------------------

/// An int entry of the wizard's dictionary as the pages see it: absent (or of another kind) or a
/// plain or observed int with its value.
using IntEntry = std::optional<int>;

/// Index in the successor list ("Temp", then the end) after a distribution page: 0 (the
/// temperature page) only when "has_temp" is a non-zero int and "load_step" is negative (a new
/// load step); 1 (finish) otherwise. An absent "load_step" counts as 0.
int TemperatureRuleNextPage(const IntEntry& hasTemp, const IntEntry& loadStep);

// ---- Polynomial page ----------------------------------------------------------------------

/// What the polynomial page shows and answers for its entries.
struct PolynomialPageCheck {
    bool showForceWarning = true;      ///< b is all zero
    bool showVariationWarning = true;  ///< c is all zero
    bool showTableWarning = true;      ///< a coefficient cell of rows 0..order is empty or no number
    bool valid = false;                ///< b and c non-zero, order >= 0, every cell a number
};

/// The check of the page: `cells` are the texts of the table's rows (rows beyond `order` are not
/// looked at; missing rows count as empty).
PolynomialPageCheck CheckPolynomialPage(const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir, int order,
                                        const KTools::List<KTools::String>& cells);

/// The coefficients a0..a_order read from `cells`; nothing when any of them is empty or no number
/// (the page then keeps Next disabled and never hands a guessed value on).
std::optional<KTools::List<double>> ReadCoefficients(const KTools::List<KTools::String>& cells, int order);

/// The row texts after a change of order: the first min(old rows, order + 1) texts kept, the
/// other rows empty; no rows for a negative order.
KTools::List<KTools::String> CoefficientTextsAfterOrderChange(const KTools::List<KTools::String>& oldTexts, int order);

/// The row texts that show `coefficients` on a table of order + 1 rows: the first
/// min(count, order + 1) values in "%g" form, the other rows empty.
KTools::List<KTools::String> CoefficientTextsOf(const KTools::List<double>& coefficients, int order);

// ---- Radial 1-D page -----------------------------------------------------------------------

/// Whether the offset component `component` (0 x, 1 y, 2 z) can be typed with axis `axis`: every
/// component but the one along the axis.
bool OffsetComponentEnabled(int axis, int component);

// ---- External (mesh) page and temperature page --------------------------------------------

/// One type of file offered by a chooser.
struct FilePattern {
    KTools::String extension;    ///< without the dot
    KTools::String description;  ///< the chooser's name of the type
};
using FilePatterns = KTools::List<FilePattern>;

/// The analysis codes the external page offers as radio buttons: the bits of `codeMask` among
/// 2, 4, 8, 16, 32, in that order.
KTools::List<int> OfferedAnalysisCodes(int codeMask);
/// "ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"; empty for any other code.
KTools::String AnalysisCodeLabel(int code);

/// The mesh Browse of the external page for `code` (the OxBOLT mesh as "hd5" and "h5").
FilePatterns ExternalMeshPatterns(int code);
/// The results Browse of the external page for `code`, always ending with "dtp" "Kelvane dtp".
FilePatterns ExternalResultsPatterns(int code);
/// The Browse of the temperature page for the model's `code`.
FilePatterns TemperatureFilePatterns(int code);

/// The external page's IsValid: both file names given.
bool MeshPageValid(const KTools::String& meshFile, const KTools::String& stressFile);

/// The temperature source "Same (dtp) file as external stresses: " is offered only for a traction
/// from outside results (kind 6).
bool SameResultsSourceEnabled(const IntEntry& tractType);
/// "file_temp" as the temperature page hands it on: kept only with source 4 (an outside mesh file).
KTools::String TemperatureFileAfterApply(int source, const KTools::String& file);

// ---- The 2-D radial table and its text file ----------------------------------------------

/// The table as the 2-D page shows it: rows are radial distances, columns axial coordinates, and
/// every cell keeps the text it was given, so that a cell that is no number can be shown and marked
/// instead of being read as 0.
struct RadialTableText {
    KTools::List<double> radial;                        ///< row values
    KTools::List<double> axial;                         ///< column values
    KTools::List<KTools::List<KTools::String>> cells;  ///< [row][column]

    int RowCount() const { return radial.Count(); }
    int ColumnCount() const { return axial.Count(); }
    /// The cells that are empty or no number, as (row, column).
    KTools::List<KTools::UPair<int>> BadCells() const;
    /// At least one row and one column, and every cell a number.
    bool Complete() const;
};

/// The file cannot be taken as a table: an axis value that is no number, no axial coordinate, or
/// a row without one traction per axial coordinate. `line` is 1-based; `text` the line read.
class TableFileError : public KTools::ExceptBase {
public:
    TableFileError(int line, const KTools::String& text, const KTools::String& reason);
    int Line() const { return line_; }
    const KTools::String& Text() const { return text_; }
    const KTools::String& Reason() const { return reason_; }

private:
    int line_;
    KTools::String text_;
    KTools::String reason_;
};

/// Reads the table file: lines without an item are skipped; comma form when the first item of the
/// first remaining line holds a comma (its empty cells skipped), else items separated by blanks
/// or tabs; that line gives the axial coordinates, every further line a radial distance and one
/// traction per axial coordinate. Traction cells keep their text (bad ones are marked later by the
/// page); LF, CRLF and CR line ends. Throws TableFileError.
RadialTableText ReadRadialTable(std::istream& in);

/// Writes the table file: the separator and each axial coordinate, then per row the radial
/// distance and the separator and each traction, every line ending with LF; numbers in the
/// stream's default form (six significant digits) in the "C" locale.
void WriteRadialTable(std::ostream& out, const KTools::InterpTable& table, char separator);

/// The table shown: axes as given, each value in "%g" form (a cell the table lacks shows "nan",
/// which counts as bad).
RadialTableText RadialTableTextOf(const KTools::InterpTable& table);

/// The page's copy from the shown table: first axis the radial distances, second the axial
/// coordinates, both linear, cell (i, j) under (i, j); nothing unless the table is Complete.
std::optional<KTools::InterpTable> RadialTableFromText(const RadialTableText& text);

}  // namespace TractionPages
