#pragma once
// Rainflow counting: the abstract counter Rainflow with its one counting routine Count, the ASTM
// E1049 count of an open history, and the two spectrum counters that reduce a spectrum event or a
// multi-spectra event at one crack-front point to a new spectrum event of counted cycles.
//
// Count and the open count stand on one plain counting loop: the points that are not reversals
// are dropped and each survivor paired on a stack as the filter meets it. Count pairs as a
// repeating history does, except that the end of the sequence closes whatever the ranges are;
// the spectrum counters therefore start their closed sequence at its first smallest point, so
// that the largest cycle is never split at the seam.
//
// CountValues keeps a pass of its own for histories without NaN (one with NaN goes through the
// plain loop): it marks the survivors one bit per point from the signs of consecutive
// differences, without a branch, then pairs the marked points with their values beside the
// stack. Through the plain loop a ten-million-point random history takes 1.7 to 2.3 times as
// long: on a noisy history whether a point survives is a coin toss, and a branch on it
// mispredicts at about every other point.
//
// The counters are short-lived: built on the stack for one front point, used once, destroyed.
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "records/base/front_point_view.hpp"
#include "records/growth/load_event.hpp"

class GrowthParams;

/// (minimum event, maximum event) pointer pairs that pairing hands back to its caller.
using EventPairList = KTools::List<KTools::Pair<LoadEvent*, LoadEvent*>>;
/// Rows of numbers recorded for the pairing plot files.
using PairRows = KTools::List<KTools::List<double>>;

class Rainflow {
public:
    /// One counted cycle: the two point indices and the range between them.
    struct CyclePair {
        int first = -1;
        int second = -1;
        double range = -1.0;
    };
    /// A range and its tie-break, used when two primary ranges are both exactly zero.
    struct RangeValue {
        double primary = 0.0;
        double secondary = 0.0;
    };
    /// One cycle of the open count: a full cycle (count 1) or a half cycle (count 0.5).
    struct OpenCycle {
        int first = -1;
        int second = -1;
        double range = 0.0;
        double mean = 0.0;
        double count = 0.0;
    };

    Rainflow() = default;
    Rainflow(const Rainflow&) = default;
    Rainflow& operator=(const Rainflow&) = default;

    // Virtual operations, in their fixed order.
    virtual int NumPoints() const = 0;
    /// Range between points i and j, and its tie-break.
    virtual RangeValue Range(int i, int j) const = 0;
    /// True when point cur is a strict peak or a strict valley between prev and next.
    virtual bool IsReversal(int prev, int cur, int next) const = 0;
    virtual ~Rainflow() = default;

    /// Counts the sequence given by the first three operations: drops non-reversals (never the
    /// first or last point), then pairs a range not larger than the range after it; at the end
    /// of the sequence the last pair is emitted whatever the next range; one or two points are
    /// left over. Pairs come in extraction order with the range as Range returned it.
    KTools::List<CyclePair> Count() const;

    /// Count over an array of values with the range |v[j] - v[i]|.
    static KTools::List<CyclePair> CountValues(const double* values, int n);

    /// The ASTM E1049 count of an open history (three-point rule with the starting point):
    /// full cycles in extraction order, then the residue as half cycles in sequence order.
    static KTools::List<OpenCycle> CountOpen(const double* values, int n);
};

/// Base of the spectrum counters: a closed sequence of equivalent-K values at one front point.
class RainflowSpectrumBase : public Rainflow {
public:
    /// One point of the sequence: the equivalent K, one raw value per input spectrum or load
    /// case, and one (load step, substep) per input spectrum or load case ((-1, -1) for none).
    struct SeqPoint {
        double value = 0.0;
        KTools::List<double> contributions;
        KTools::List<KTools::UPair<int>> stepIds;
    };

    RainflowSpectrumBase(const RainflowSpectrumBase&) = delete;
    RainflowSpectrumBase& operator=(const RainflowSpectrumBase&) = delete;

    int NumPoints() const override { return pointCount; }
    RangeValue Range(int i, int j) const override;
    bool IsReversal(int prev, int cur, int next) const override;
    ~RainflowSpectrumBase() override = default;
    /// The load-step lists the output event carries.
    virtual KTools::List<LoadStepList> LoadCases() const = 0;

    /// Counts (from the sequence's first smallest point), orients each pair as (peak, valley),
    /// orders them, and builds the new spectrum event; appends (event, event) to `pairs`. With
    /// `record` set, appends the point values to `inputRows` and the (peak, valley) values to
    /// `pairRows`.
    std::unique_ptr<LoadEvent> ToSpectrumEvent(EventPairList& pairs, bool record, PairRows& inputRows,
                                               PairRows& pairRows);

    /// The counted pairs as (peak, valley) in the pair order, indices into the sequence.
    KTools::List<CyclePair> OrientedPairs() const;

    double blendFraction = 0.0;
    int pairOrder = 0;  ///< 1: ascending peak index; else extraction order
    const LoadEvent* source = nullptr;
    int pointCount = 0;
    std::unique_ptr<SeqPoint[]> points;

protected:
    RainflowSpectrumBase() = default;
    void Allocate(int count);
    /// K of a case list at the view, blended by the blend fraction.
    double CaseK(LoadStepList& cases, const FrontPointViewPair& view, const GrowthParams& gp) const;
};

/// Counts the superposed spectra of a SpectrumEvent.
class RainflowSpectrum : public RainflowSpectrumBase {
public:
    /// Builds the closed sequence at the point; resets and advances the spectra's cursors.
    RainflowSpectrum(SpectrumEvent& event, const FrontPointViewPair& view, const GrowthParams& gp);
    KTools::List<LoadStepList> LoadCases() const override;
};

/// Counts the factor table of a MultiSpectraEvent.
class RainflowMultiSpectra : public RainflowSpectrumBase {
public:
    RainflowMultiSpectra(MultiSpectraEvent& event, const FrontPointViewPair& view, const GrowthParams& gp);
    KTools::List<LoadStepList> LoadCases() const override;
};
