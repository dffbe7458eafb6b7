#pragma once
// LoadStepMap: maps an analysis code's (load step, substep) pairs onto one consecutive numbering
// of results steps (0, 1, 2, ...), by which every per-step fracture result list is indexed. It
// also keeps per load step a few flag bits, an optional label and, for crack-face tractions from
// an external stress field, the description of that field (LoadStepCFTInfo).
//
// Load steps count from 1. The map is a value type; it owns all its tables. Queries that need
// the index tables rebuild them lazily (hence the mutable cache), so even const queries must not
// run concurrently on one map.
//
// The crack-data script module reads maps in place: the field order and widths below are frozen
// and pinned by the static_asserts at the end of this header. Change nothing in the data members
// of LoadStepMap, LoadStepMap::StepDesc, LoadStepMap::StepKey or LoadStepCFTInfo.
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

/// One crack-face traction taken from an external stress distribution.
struct LoadStepCFTInfo {
    int loadStep = -1;          ///< the load step it belongs to; -1 after reading
    int externalStep = 0;       ///< load step of the external results holding the stresses
    int externalSubStep = 0;    ///< substep of those results
    int modelType = 0;          ///< analysis-code type code of the external model
    KTools::String meshFile;    ///< the external model's mesh file
    KTools::String stressFile;  ///< the external model's results file
    bool modal = false;         ///< the external results are a modal analysis
    int secondSubStep = -1;     ///< a second substep of the external results; -1 = none

    bool operator==(const LoadStepCFTInfo&) const = default;
};

struct LoadStepMapLayout;

class LoadStepMap {
public:
    /// Consecutive index to (load step, substep); slots the list creates are preset to (-1, -1).
    struct StepDesc {
        std::int32_t loadStep = -1;
        std::int32_t subStep = -1;

        bool operator==(const StepDesc&) const = default;
    };

    /// Key of the index table. Its hash code 10000 n + sub gives, after the table's multiplier
    /// 1103515245, the bucket code n x 1381466576 + sub x 1103515245 that the stored tables
    /// were laid out with.
    struct StepKey {
        std::int32_t loadStep = 0;
        std::int32_t subStep = 0;

        std::int32_t HashCode() const noexcept
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(loadStep) * 10000u +
                                             static_cast<std::uint32_t>(subStep));
        }
        bool operator==(const StepKey&) const = default;
    };

    /// Load-step flag bits.
    enum Flag : int {
        kTractionFlag = 0x1,   ///< the load step carries crack-face tractions
        kExternalFlag = 0x2,   ///< its tractions come from an external stress distribution
        kEmptyFlag = 0x4,      ///< empty; the next added traction load step may take it over
        kFillerFlag = 0x8,     ///< created to fill the numbering up to a requested load step
        kModalFlag = 0x10,     ///< the external traction comes from a modal analysis
    };

    /// Throws KCore::LoadStepOutOfRange naming `keyword` unless `loadStep` is one of the
    /// map's load steps (1 to NumLoadSteps()) or, with `sumAllowed`, the one after the last,
    /// by which the result tables select the sum over all load steps. A caller asks this
    /// before it reads results of a load step that a user named.
    void CheckLoadStep(const KTools::String& keyword, int loadStep, bool sumAllowed) const;

    /// A malformed section or compact text (a SectionText::SectionReadError).
    class FormatError : public SectionText::SectionReadError {
    public:
        FormatError() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section or compact text of a version newer than 1 (a SectionText::SectionReadError).
    class VersionError : public SectionText::SectionReadError {
    public:
        VersionError() : SectionReadError("section version not known to this reader") {}
    };

    /// Section version written and the newest read.
    static constexpr int kVersion = 1;

    /// A new map: no load steps, dirty.
    LoadStepMap() = default;
    LoadStepMap(const LoadStepMap&) = default;
    LoadStepMap& operator=(const LoadStepMap&) = default;
    /// Takes the source's tables over and leaves the source a new map.
    LoadStepMap(LoadStepMap&& other) noexcept;
    LoadStepMap& operator=(LoadStepMap&& other) noexcept;
    ~LoadStepMap() = default;

    // Building the map. Load steps count from 1; where noted, n <= 0 counts from the end
    // (0 = the last load step).

    /// Appends load steps with range (-1, -1) and flags 0x8 until there are n.
    void EnsureLoadSteps(int n);
    /// Stores (or replaces) the label of load step n.
    void SetLabel(int n, const KTools::String& label);
    /// The display name of load step n is its label: the same as SetLabel.
    void SetStepName(int n, const KTools::String& name) { SetLabel(n, name); }
    /// EnsureLoadSteps(n), then widens load step n's range to take in sub: (-1, -1) becomes
    /// (sub, sub); a sub above the last substep raises it; a lower one changes nothing.
    void AddSubStep(int n, int sub);
    /// Sets flag 0x1 of an existing load step n.
    void MarkTraction(int n);
    /// Sets flag 0x4 of load step n when 1 <= n <= NumLoadSteps(); else nothing.
    void MarkEmpty(int n);
    /// Takes over an empty last load step or appends one, with range (-1, -1) and flags 0x1;
    /// returns its number.
    int AddTractionStep();
    /// As AddTractionStep with flags 0x3 (plus 0x10 when modal), and stores the external
    /// traction under the load step's number; returns that number.
    int AddExtraStep(int modelType, const KTools::String& meshFile, const KTools::String& stressFile,
                     int externalStep, int externalSubStep, bool modal, int secondSubStep);
    /// For an existing load step n: flags 0x1 | 0x2 (| 0x10 when modal) and the external traction.
    void SetExtraStep(int n, int modelType, const KTools::String& meshFile,
                      const KTools::String& stressFile, int externalStep, int externalSubStep,
                      bool modal, int secondSubStep);
    /// Removes an existing load step n with its label and external traction; later load steps
    /// move down one number, while their labels and external tractions keep their keys.
    void RemoveLoadStep(int n);

    // Queries.

    int NumLoadSteps() const { return subRanges_.Count(); }
    /// last - first + 1 of load step n (1 for (-1, -1)); n must be an existing load step.
    int NumSubSteps(int n) const;
    /// The range of load step n; (0, 0) when n exceeds the number of load steps.
    void GetSubRange(int n, int& first, int& last) const;
    /// n exists and its last substep is above 0.
    bool HasSubSteps(int n) const;
    bool IsTractionStep(int n) const;
    bool IsEmptyStep(int n) const;
    /// The label of load step n, empty when it has none.
    KTools::String GetLabel(int n) const;
    /// Number of consecutive results steps.
    int NumSteps() const;
    /// Index of the last substep of load step n. A load step beyond the map logs a warning and
    /// falls back to load step 1's last substep (0 for an empty map).
    int GetStepIndex(int n) const;
    /// Index of (n, sub); sub -1 is the last substep; a substep the results lack falls back to
    /// the load step's last one; 0 when nothing matches.
    int GetStepIndex(int n, int sub) const;
    /// Indices of the first and last substep of load step n.
    void GetIndexRange(int n, int& first, int& last) const;
    /// (load step, substep) of a consecutive index (negative counts from the end); (-1, -1)
    /// when the index is out of range.
    void GetLoadSubStep(int index, int& n, int& sub) const;
    /// (load step, substep) of every consecutive index, in index order.
    KTools::List<KTools::UPair<int>> GetStepList() const;
    /// The external tractions of the traction load steps, in load-step order, each with its
    /// load-step field filled in.
    KTools::List<LoadStepCFTInfo> GetExtraSteps() const;

    // The section "LOAD_STEP_MAP" and the compact text form.

    /// Reads a section whose keyword line is the iterator's next line, replacing the contents;
    /// returns with the ")" line current. Throws FormatError, VersionError or
    /// KTools::FileIterator::NumValuesExc; the map then holds what was read up to the error.
    void Read(KTools::FileIterator& it);
    /// Writes the section, every line prefixed with indent. The stream's format state is left
    /// as it was.
    void Write(std::ostream& out, const KTools::String& indent) const;
    /// The compact text form, one string per line.
    KTools::List<KTools::String> ToStrings() const;
    /// Parses the compact text form, replacing the contents. Throws FormatError or VersionError.
    void FromStrings(const KTools::List<KTools::String>& lines);

private:
    friend struct LoadStepMapLayout;

    /// List position of load step n (n <= 0 counts from the end), or -1 when there is none.
    int Position(int n) const;
    /// Empties every table and marks the map dirty.
    void Clear();
    /// Rebuilds the index table and step list when dirty.
    void Rebuild() const;
    /// Index of (n, sub) in the index table, or null.
    const int* IndexOf(int n, int sub) const;
    /// The fallback of GetStepIndex for a load step beyond the map, with its warning.
    int BeyondMapIndex(int n) const;
    /// Takes over an empty last load step or appends one, with the given flags; its number.
    int TakeOrAppendStep(int flags);
    void StoreExtra(int n, int modelType, const KTools::String& meshFile,
                    const KTools::String& stressFile, int externalStep, int externalSubStep,
                    bool modal, int secondSubStep);

    // Frozen layout: read in place by the crack-data module.
    mutable bool dirty_ = true;                            ///< index tables must be rebuilt
    mutable std::int32_t stepCount_ = 0;                   ///< consecutive results steps
    mutable KTools::Dict<StepKey, int> indexTable_;        ///< (n, sub) -> consecutive index
    mutable KTools::List<StepDesc> stepList_;              ///< consecutive index -> (n, sub)
    KTools::List<KTools::UPair<int>> subRanges_;           ///< per load step {first, last}
    KTools::List<int> stepFlags_;                          ///< per load step flag bits
    KTools::Dict<int, KTools::String> labels_;             ///< load step -> label
    KTools::Dict<int, LoadStepCFTInfo> extraSteps_;        ///< load step -> external traction
};

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
/// Byte offsets of the fields of LoadStepMap, for code that reads a map in place.
struct LoadStepMapLayout {
    static constexpr std::size_t kDirtyOffset = offsetof(LoadStepMap, dirty_);
    static constexpr std::size_t kStepCountOffset = offsetof(LoadStepMap, stepCount_);
    static constexpr std::size_t kIndexTableOffset = offsetof(LoadStepMap, indexTable_);
    static constexpr std::size_t kStepListOffset = offsetof(LoadStepMap, stepList_);
    static constexpr std::size_t kSubRangesOffset = offsetof(LoadStepMap, subRanges_);
    static constexpr std::size_t kStepFlagsOffset = offsetof(LoadStepMap, stepFlags_);
    static constexpr std::size_t kLabelsOffset = offsetof(LoadStepMap, labels_);
    static constexpr std::size_t kExtraStepsOffset = offsetof(LoadStepMap, extraSteps_);
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The in-place readers rely on this layout on the 64-bit platform.
static_assert(sizeof(void*) == 8 && sizeof(int) == 4, "LoadStepMap layout assumes LP64");
static_assert(sizeof(KTools::String) == 32);
static_assert(sizeof(KTools::Dict<int, int>) == 88);
static_assert(sizeof(LoadStepMap::StepDesc) == 8 && offsetof(LoadStepMap::StepDesc, subStep) == 4);
static_assert(sizeof(LoadStepMap::StepKey) == 8 && offsetof(LoadStepMap::StepKey, subStep) == 4);
static_assert(sizeof(KTools::List<LoadStepMap::StepDesc>) == 72);
static_assert(sizeof(KTools::List<KTools::UPair<int>>) == 72);
static_assert(sizeof(KTools::List<int>) == 48);

static_assert(offsetof(LoadStepCFTInfo, loadStep) == 0);
static_assert(offsetof(LoadStepCFTInfo, externalStep) == 4);
static_assert(offsetof(LoadStepCFTInfo, externalSubStep) == 8);
static_assert(offsetof(LoadStepCFTInfo, modelType) == 12);
static_assert(offsetof(LoadStepCFTInfo, meshFile) == 16);
static_assert(offsetof(LoadStepCFTInfo, stressFile) == 48);
static_assert(offsetof(LoadStepCFTInfo, modal) == 80);
static_assert(offsetof(LoadStepCFTInfo, secondSubStep) == 84);
static_assert(sizeof(LoadStepCFTInfo) == 88);

static_assert(LoadStepMapLayout::kDirtyOffset == 0);
static_assert(LoadStepMapLayout::kStepCountOffset == 4);
static_assert(LoadStepMapLayout::kIndexTableOffset == 8);
static_assert(LoadStepMapLayout::kStepListOffset == 96);
static_assert(LoadStepMapLayout::kSubRangesOffset == 168);
static_assert(LoadStepMapLayout::kStepFlagsOffset == 240);
static_assert(LoadStepMapLayout::kLabelsOffset == 288);
static_assert(LoadStepMapLayout::kExtraStepsOffset == 376);
static_assert(sizeof(LoadStepMap) == 464);
