#pragma once
// SifPath: one point of a growing crack followed through the successive fronts of a crack
// growth history, with the fracture values interpolated at that point of every front. Stored as
// the database section "SIF_PATH_DATA"; tabulated by the result tables along a path.
//
// A computed path has one owner at a time, which holds it through an owning pointer; it is
// moved, never copied whole. The views of its entries point at the entries' own value lists and
// at the LoadStepMaps of the history the path was sampled from, which must outlive them (an
// entry read from the section has no map behind its views).
//
// Per-results-step values that are not there hold kNoValue in memory (as in the history); the
// section writes them as -1e26.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/front_point_view.hpp"
#include "records/base/section_text.hpp"

class CrackGrowth;
class LoadStepMap;

/// The section "SIF_PATH_DATA" has the wrong structure.
class SPFormatException : public SectionText::SectionReadError {
public:
    SPFormatException() : SectionReadError("unexpected or missing text in the section") {}
};
/// The section "SIF_PATH_DATA" has a version above the newest this reader knows.
class SPVersionException : public SectionText::SectionReadError {
public:
    SPVersionException() : SectionReadError("section version not known to this reader") {}
};

class SifPath {
public:
    /// Bits of `valueFlags`: which values the entries carry.
    enum ValueFlag : int {
        kNPosFlag = 0x1,
        kCoordFlag = 0x2,
        kAxesFlag = 0x4,
        kKIFlag = 0x8,
        kKIIFlag = 0x10,
        kKIIIFlag = 0x20,
        kKFlags = kKIFlag | kKIIFlag | kKIIIFlag,
        kTempFlag = 0x40,
        kJFlag = 0x80,
        kTFlag = 0x100,
    };

    /// The newest version of the section.
    static constexpr int kVersion = 3;
    /// The value that marks a missing K, J, T or temperature in the section.
    static constexpr double kMissingInSection = -1e26;

    /// A per-results-step value list seen together with the load-step map that indexes it.
    struct ListView {
        const KTools::List<double>* values = nullptr;
        const LoadStepMap* loadStepMap = nullptr;
    };

    /// One path point. Copying (construction or assignment, moves included) copies the values
    /// and rebinds every bound view to the copy's own lists, keeping the source's map.
    struct SifEntry {
        double nPos = 0.0;   ///< normalised position along its front
        KTools::Vec3D coord;  ///< Cartesian point
        KTools::Vec3D axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};  ///< local X, Y, Z
        FrontPointView kView;  ///< `ks` with the map of the entry's step
        ListView jView;        ///< `js` with the map of the entry's step
        ListView tView;        ///< `ts` with the map of the entry's step
        ListView tempView;     ///< `temps` with the map of the entry's step
        KTools::List<KTools::Vec3D> ks;  ///< KI, KII, KIII per results step
        KTools::List<double> js;          ///< J per results step
        KTools::List<double> ts;          ///< T-stress per results step
        KTools::List<double> temps;       ///< temperature per results step
        int front = 0;  ///< index of the crack front the entry lies on

        SifEntry() = default;
        SifEntry(const SifEntry& source);
        SifEntry& operator=(const SifEntry& source);
        SifEntry(SifEntry&& source) noexcept;
        SifEntry& operator=(SifEntry&& source) noexcept;
        ~SifEntry() = default;

    private:
        void CopyFrom(const SifEntry& source);
        void RebindViews();
    };

    /// An empty path with the given value flags and no start data.
    explicit SifPath(int flags = 0) : valueFlags(flags) {}
    /// Takes over the source's entries (its views stay on the same maps); copies its start data
    /// and flags, which the source keeps. The source is left without entries.
    SifPath(SifPath&& source) noexcept;
    SifPath(const SifPath&) = delete;
    SifPath& operator=(const SifPath&) = delete;
    SifPath& operator=(SifPath&&) = delete;
    ~SifPath() = default;

    /// Reverses the order of the entries in place.
    void Reverse();

    // --- The section "SIF_PATH_DATA" --------------------------------------------------------

    /// Writes the whole section, keyword line included. Doubles with 15 significant digits; the
    /// stream is left at precision 15 for what follows, its other format state as it was.
    void Write(std::ostream& out) const;
    /// Reads one section through a line iterator of its own (see the iterator form).
    void Read(std::istream& in);
    /// Reads one section from in front of, or just after, its keyword line; returns with the
    /// closing "}" current. Throws SPFormatException (also for input that ends inside the
    /// section), SPVersionException or KTools::FileIterator::NumValuesExc; entries read before
    /// the failure stay in the path.
    void Read(KTools::FileIterator& it);

    // --- Lengths along the path and the history form ----------------------------------------

    /// Length from the crack start along the path to its last entry.
    double TotalLength() const;
    /// Empties `out` and appends the length from the crack start to every entry in order.
    void CumulativeLengths(KTools::List<double>& out) const;
    /// A history of one step per entry, each of one front of one point; start data not carried.
    CrackGrowth ToCrackGrowth() const;

    KTools::List<SifEntry> entries;  ///< the path points in path order
    bool hasStartPoint = false;       ///< `startPoint` is valid
    KTools::Vec3D startPoint;         ///< start point of the crack
    bool hasStartLength = false;      ///< `startLength` is valid
    double startLength = 0.0;         ///< crack length before the first entry
    int valueFlags = 0;               ///< ValueFlag bits

private:
    /// The length before the first entry: the start length, else the distance from the start
    /// point to the first entry, else 0.
    double StartOffset() const;
};
