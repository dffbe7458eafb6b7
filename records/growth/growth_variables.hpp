#pragma once
// GrowthVariables: the step variables of crack growth: how far or how long one growth step goes
// (distance, cycles, time or passes), the scale of user-given extensions, the cycle and time
// window of the growth and per-front extension multipliers. Stored as the GROWTH_VARIABLES
// section of the analysis database file. A plain value that owns its list.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class GrowthVariables {
public:
    /// A malformed section (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of a version above 2 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    /// Section version written, and the newest one read.
    static constexpr int kVersion = 2;

    GrowthVariables() = default;
    GrowthVariables(const GrowthVariables&) = default;
    GrowthVariables& operator=(const GrowthVariables&) = default;
    ~GrowthVariables() = default;

    /// Every field to its default; the multipliers emptied.
    void SetDefaults();

    /// Writes the section; reals use the stream's precision in force. Only values that differ
    /// from "not given" are written.
    void Write(std::ostream& out) const;
    /// Replaces the contents by a section whose keyword line is the iterator's next line;
    /// returns with its ")" line current. Throws FormatException, VersionException or
    /// KTools::FileIterator::NumValuesExc; the record then holds the defaults and the keys read
    /// before the failing line.
    void Read(KTools::FileIterator& it);

    double dist_step = 0.0;       ///< crack extension per step (distance)
    double scale_node = 0.5;      ///< scale-node fraction that goes with dist_step (0.5: median)
    double cycles_step = 0.0;     ///< cycles per step
    double time_step = 0.0;       ///< time per step
    double passes_step = 0.0;     ///< passes per step
    double user_ext_scale = 1.0;  ///< scale of user-given extensions
    double start_cycle = 0.0;     ///< cycle count at the start of growth
    double start_time = 0.0;      ///< time at the start of growth
    double end_cycle = -1.0;      ///< last cycle count; -1 means none
    double end_time = -1.0;       ///< last time; -1 means none
    KTools::List<double> front_mult;  ///< extension multiplier per crack front, in front order
};
