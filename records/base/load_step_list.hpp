#pragma once
// LoadStepList: a set of analysis load steps whose results are combined, each entry with its
// sub-step selector, a load multiplier and optionally an external temperature distribution.
// Load events keep such lists for their loads; the growth parameters keep one as the
// quasi-static loads. The list has a text form (lines for script parameters and files) and
// sums the SIFs, tables and temperatures of the listed results steps.
//
// A value type. The step index (results step, item) is built through a LoadStepMap on the first
// lookup and kept until the list is copied or read again, so it belongs to the map first used.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/front_point_view.hpp"
#include "records/base/section_text.hpp"

class LoadStepMap;

class LoadStepList {
public:
    /// Sub-step selectors besides sub-step numbers (0 or more).
    static constexpr int NONE = -1;   ///< the load step's last sub-step
    static constexpr int FINAL = -2;  ///< the load step's last sub-step
    static constexpr int ALL = -3;    ///< every sub-step of the load step
    static constexpr int MAX = -4;    ///< the sub-step of the largest load (the map's last)

    /// Average temperature when no listed step has one; also a step's "no temperature" mark.
    static constexpr double kNoTemperature = -1000.0;

    /// A malformed list or item (a SectionText::SectionReadError).
    class FormatError : public SectionText::SectionReadError {
    public:
        FormatError() : SectionReadError("unexpected or missing text in the section") {}
    };

    /// One entry: a load step and sub-step of the FE results with its multipliers and an
    /// optional external temperature distribution.
    struct LoadStepItem {
        int load_step = -1;  ///< analysis load-step id, 1 = first
        int sub_step = NONE;
        double load_mult = 1.0;
        double temp_mult = 1.0;
        double temp_offset = 0.0;
        int ext_code = 0;                 ///< analysis-code type of the external temperatures
        KTools::String ext_mesh_file;     ///< mesh file of the external temperatures
        KTools::String ext_temp_file;     ///< temperature file of the external temperatures
        int ext_load_step = 0;
        int ext_sub_step = -1;
        int ext_extra = 0;  ///< flag word of the load events; not in the text forms, 0 after reading
        /// 1: the choice after "FINAL" in this step's sub-step picker is MAX rather than ALL. A
        /// picker setting only: not in the text forms, not compared, 0 after reading.
        int use_max = 0;

        LoadStepItem() = default;
        LoadStepItem(int loadStep, int subStep, double loadMult, double tempMult, double tempOffset);

        /// The short form "%d %s %g %g %g" without external file, else the long form with the
        /// code name, both file names (quoted when blank, empty or holding a blank) and the two
        /// external step numbers.
        KTools::String ToString() const;
        /// The item from tokens[index] on. Throws FormatError for fewer than five tokens or
        /// exactly nine.
        void FromTokens(const KTools::List<KTools::String>& tokens, int index);
        /// The item from token `index` of the iterator's current line on. Throws FormatError
        /// for fewer than five tokens and KTools::FileIterator::NumValuesExc for exactly nine
        /// (except the older form whose empty temperature file left two blanks in a row).
        void Read(KTools::FileIterator& it, int index);
    };

    LoadStepList() = default;
    /// A list of one copy of `item`, with an empty step index.
    explicit LoadStepList(const LoadStepItem& item);
    /// Copies the items; the step index of the copy is empty.
    LoadStepList(const LoadStepList& other);
    LoadStepList& operator=(const LoadStepList& other);
    ~LoadStepList() = default;

    /// The same items in the same order, compared by their stored values: load step, sub-step
    /// selector, the three multipliers and offsets (IEEE equality), both external file names
    /// (byte for byte) and the external load step and sub-step. The analysis code, the flag
    /// word and the step index take no part.
    bool operator==(const LoadStepList& other) const;

    /// Appends an item of these values; its external fields keep their defaults (code 0, no
    /// files, external load step 0, sub-step -1). The step index is emptied.
    void AddStep(int loadStep, int subStep, double loadMult, double tempMult, double tempOffset, int useMax);

    // Text forms.

    /// "NO_LOAD_STEPS:", or "ONE_STEP: " and the item, or "NUM_STEPS: n" and one line per item.
    KTools::List<KTools::String> ToLines() const;
    /// Each line of ToLines() as prefix, line, newline.
    void Write(std::ostream& out, const KTools::String& prefix) const;
    /// Reads the list from lines[position] on (negative counts from the end); on return
    /// position is the index of the last line used. Throws FormatError.
    void FromLines(int& position, const KTools::List<KTools::String>& lines);
    /// Reads the list from the iterator's next line on; the last line used stays current.
    /// Throws FormatError or KTools::FileIterator::NumValuesExc.
    void Read(KTools::FileIterator& it);

    static KTools::String SubStepText(int selector);
    static int SubStepFromText(const KTools::String& text);
    /// "ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OXBOLT", or "UNKNOWN" for any other code.
    static KTools::String CodeName(int code);
    /// The code of one of those names; 0 for any other text.
    static int CodeFromName(const KTools::String& text);

    // Lookups; each builds the step index through the map first when it is empty.

    /// Rebuilds the step index: (results step, item index) pairs in item order.
    void BuildStepIndex(const LoadStepMap& map);
    /// Sum over the index of load_mult x the point's (KI, KII, KIII) of the results step.
    KTools::Vec3D SumSifs(const FrontPointView& view);
    /// The same over two growth states interpolated at x (the first view's map).
    KTools::Vec3D SumSifsAt(double x, const FrontPointViewPair& pair);
    /// The same over the rows of the views' first / second work tables.
    KTools::Vec4D SumFirstTableAt(double x, const FrontPointViewPair& pair);
    KTools::Vec4D SumSecondTableAt(double x, const FrontPointViewPair& pair);
    /// The first view's four extra values, interpolated toward the second's when the pair
    /// interpolates. Does not use the list.
    static KTools::Vec4D ViewExtraAt(double x, const FrontPointViewPair& pair);
    /// Average of T x temp_mult + temp_offset over the listed results steps that have a
    /// temperature (per-step temperatures `temps`, indexed through `map`); kNoTemperature when
    /// none has.
    double AverageTemperature(const KTools::List<double>& temps, const LoadStepMap& map);

    KTools::List<LoadStepItem> items;
    KTools::List<KTools::UPair<int>> step_index;  ///< (results step, item index), built lazily

private:
    void EnsureStepIndex(const LoadStepMap* map);
    /// Resets temperature multipliers and offsets of the items read, with one warning each.
    void ResetTemperatures();
};
