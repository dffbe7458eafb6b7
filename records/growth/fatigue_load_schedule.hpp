#pragma once
// FatigueLoadSchedule: how a cracked part is loaded over its life, a tree of load events, and its
// FATIGUE_LOAD_SCHEDULE section inside the growth parameters and in load-schedule files.
//
// The tree of load events (root, LoadEvent and its subclasses) is what the schedule editor, the
// walks and the evaluation use. It has two text forms with the same keywords: the block that Read
// and Write carry (indented lines read at runs of blanks) and the argument lines of the command
// language (WriteLines / ReadLines: unindented lines split at single blanks). A new schedule is the
// empty one (a root schedule event without children, repeated once).
//
// Walks: Iterator runs the leaf events in running order with repeats; NodeWalker visits every
// node depth first. A schedule event without children is walked as finished (an empty root gives
// an iterator that is not Valid at once), never as a child that does not exist.
#include <iosfwd>
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/base/tuples.hpp"
#include "records/base/front_point_view.hpp"
#include "records/growth/load_event.hpp"
#include "records/base/section_text.hpp"

class GrowthParams;

class FatigueLoadSchedule {
public:
    /// A malformed section (a SectionText::SectionReadError).
    class FormatError : public SectionText::SectionReadError {
    public:
        FormatError() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of a version above 2 (a SectionText::SectionReadError).
    class VersionError : public SectionText::SectionReadError {
    public:
        VersionError() : SectionReadError("section version not known to this reader") {}
    };

    /// Section version of a new schedule, and the newest one read.
    static constexpr int kVersion = 2;

    /// The empty schedule; both flags cleared.
    FatigueLoadSchedule();
    FatigueLoadSchedule(const FatigueLoadSchedule& other);
    /// Replaces the root by a copy of the source's and copies both flags.
    FatigueLoadSchedule& operator=(const FatigueLoadSchedule& other);
    virtual ~FatigueLoadSchedule();

    /// Reads one section whose keyword line is the iterator's next line; returns with its ")"
    /// line current. Throws FormatError, VersionError, LoadSpectrum::FormatError (its place
    /// logged as a warning) or KTools::FileIterator::NumValuesExc; the schedule is unchanged then.
    virtual void Read(KTools::FileIterator& it);
    /// Writes the section, every line of the frame starting with `prefix` and the events
    /// indented below it.
    virtual std::ostream& Write(std::ostream& out, const KTools::String& prefix) const;

    /// The argument-line form: "VERSION: 2" and the root event's lines.
    KTools::List<KTools::String> WriteLines() const;
    /// Reads the argument-line form into the schedule. Throws FormatError, VersionError,
    /// LoadSpectrum::FormatError or KTools::FileIterator::NumValuesExc; the schedule is
    /// unchanged then. Lines after the root's ")" are not looked at.
    void ReadLines(const KTools::List<KTools::String>& lines);

    /// New schedule with the same flags and a clone of the root.
    virtual std::unique_ptr<FatigueLoadSchedule> Clone() const;

    // The event tree.

    /// Makes the root the event's parent and appends it to the root's children.
    LoadEvent* AddEvent(std::unique_ptr<LoadEvent> event);
    void SetRepeatCount(int count) { root->repeatCount = count; }
    /// The merged used load steps of the whole tree.
    UsedStepTable UsedLoadSteps() const;

    /// (node number, event) of every event that is not a schedule, depth first; numbers count
    /// every node visited, the root being 0; dynamic-pair groups are leaves and not entered.
    KTools::List<KTools::Pair<int, const LoadEvent*>> GetLeafEvents() const;
    /// Bitwise OR of the type bits of the root and every event reached through groups.
    int EventTypes() const;
    /// Lists the events that are neither schedules nor dynamic-pair groups (children of
    /// dynamic-pair groups included), giving each its leafIndex = position in `out`. True when
    /// a dynamic-pair group was met.
    bool CollectLeafEvents(KTools::List<const LoadEvent*>& out) const;
    /// Numbers every event that is not a schedule from 0 (leafIndex); answers the count.
    int NumberEvents() const;
    bool HasDynamicPair() const;
    static bool IsComplete(const LoadEvent* node);
    static void ClearLoadSteps(LoadEvent* node);
    static bool AnyCyclic(const LoadEvent* node);
    static bool AnyHold(const LoadEvent* node);

    /// The leaf events in running order, applying schedule and event repeats.
    class Iterator {
    public:
        struct StackEntry {
            int cycles = 0;        ///< cycles done in the current pass (the leaf's cycle index)
            int childIndex = 0;    ///< the schedule's current child
            int passes = 0;        ///< completed passes of a schedule, repetitions of a leaf
            double holdElapsed = 0.0;
            LoadEvent* node = nullptr;
        };

        Iterator(const FrontPointViewPair* view, const EventTemperatures* temperatures, void* pathData,
                 LoadEvent* root, bool repeatRootForever, const GrowthParams* growthParams);

        void Start();
        bool Valid() const { return stack_.Count() > 0; }
        /// The next cycle of the current leaf, or the next leaf when its passes are done.
        void NextCycle();
        /// Leaves the current leaf for the next one in running order.
        void Next();
        LoadEvent* Current() const { return stack_[-1].node; }
        /// Evaluates the current event with the iterator's view, temperatures and parameters;
        /// the cycles done in the pass are its cycle index. Needs all three given.
        void Evaluate(LoadEvent::PointLoading& out, double t);
        const StackEntry& Top() const { return stack_[-1]; }
        void* PathData() const { return pathData_; }
        const FrontPointViewPair* View() const { return view_; }
        const EventTemperatures* Temperatures() const { return temps_; }
        const GrowthParams* Params() const { return params_; }

    private:
        /// Pushes `node` and, through schedules, their first child holding a leaf. False, with
        /// nothing pushed, when the subtree holds no leaf.
        bool Descend(LoadEvent* node);

        const FrontPointViewPair* view_;
        const EventTemperatures* temps_;
        void* pathData_;
        LoadEvent* root_;
        KTools::List<StackEntry> stack_;
        bool repeatRootForever_;
        const GrowthParams* params_;
    };

    /// Every node in depth-first pre-order. Mode 0 descends into dynamic-pair groups' children,
    /// 1 into their pairedEvents instead, 2 not into them.
    class NodeWalker {
    public:
        NodeWalker(LoadEvent* root, int mode) : root_(root), mode_(mode) {}
        void Start();
        bool Valid() const { return nodes_.Count() > 0; }
        LoadEvent* Current() const { return nodes_[-1]; }
        void Next();

    private:
        const LoadEventList* Below(LoadEvent* node) const;

        LoadEvent* root_;
        int mode_;
        KTools::List<LoadEvent*> nodes_;
        KTools::List<int> indices_;
    };

    std::unique_ptr<LoadEvent> root;  ///< never null
    bool rootDeletable = false;   ///< the schedule editor may delete the root; never stored
    bool rootDuplicable = false;  ///< the schedule editor may duplicate the root; never stored
};

/// A new schedule read with Read; empty when reading throws (the caller reports the failure).
std::unique_ptr<FatigueLoadSchedule> ReadFatigueLoadSchedule(KTools::FileIterator& it);
