#pragma once
// Mission load files: one fatigue mission as load pairs (a maximum and a minimum analysis load
// step, each with a scale factor and a temperature multiplier), with residual-stress steps and
// high-cycle (HCF) steps from other files. ReadMissionFile builds a load schedule of one
// NonPropCyclic event per pair and adds an extra load step to a load-step map for every residual
// or HCF step it attaches; ReadMissionLoadPairs fills a LoadSchedule record with the pairs and
// three numbered step lists. Both read the same grammar and fail alike.
#include <exception>
#include <iosfwd>
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/growth/fatigue_load_schedule.hpp"

class LoadStepMap;

class LoadSchedule {
public:
    /// A badly formed mission load file (no data; the callers name the file).
    class FormatException : public KTools::TextError {
    public:
        FormatException() : TextError(KTools::String("malformed mission load file")) {}
    };

    struct LoadPair {
        int count = 1;
        int maxStep = 0;  ///< from 0
        int minStep = 0;
        double maxScale = 0.0;
        double minScale = 0.0;
        double maxTempMult = 0.0;
        double minTempMult = 0.0;
    };
    struct StepData {
        int fileStep = 0;
        int number = -1;
        double scale = 1.0;
        double tempMult = 1.0;
        KTools::String fileName;
        KTools::String fileName2;
    };

    void GetLoadStepNumbers(KTools::List<int>& out) const;
    void GetResidualStepNumbers(KTools::List<int>& out) const;
    void GetHCFStepNumbers(KTools::List<int>& out) const;

    KTools::List<LoadPair> pairs;
    KTools::List<StepData> loadSteps;
    KTools::List<StepData> residualSteps;
    KTools::List<StepData> hcfSteps;
};

/// The mission as a new schedule; extra load steps go to `map`. Throws
/// FatigueLoadSchedule::FormatError or KTools::FileIterator::NumValuesExc.
std::unique_ptr<FatigueLoadSchedule> ReadMissionFile(KTools::FileIterator& in, LoadStepMap& map);
/// The mission's pairs and numbered steps. Throws LoadSchedule::FormatException or
/// KTools::FileIterator::NumValuesExc; the record keeps what was read before.
void ReadMissionLoadPairs(LoadSchedule& schedule, std::istream& in);
