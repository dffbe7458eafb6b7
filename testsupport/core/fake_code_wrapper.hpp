#pragma once
// A stand-in analysis-code wrapper for tests of what runs through the CodeWrapper interface:
// every operation answers nothing (false, null), so a test overrides only what it exercises.
// Header-only.
#include <iosfwd>

#include "core/app/code_wrapper.hpp"

class AnalysisOptions;

namespace KelTest {

using KCore::KELCore;
using KCore::Recorder;

class NullCodeWrapper : public KCore::CodeWrapper {
public:
    explicit NullCodeWrapper(int type = 0) : CodeWrapper(type) {}
    FemResultsPtr RunAnalysis(const KTools::String&, const KTools::String&, AnalysisOptions*, bool, int, const KTools::String&, const KTools::String&,
                              KTools::FemModel*, int*, KELCore*, int) override
    {
        return nullptr;
    }
    FemModelPtr ConnectGlobalLocal(KTools::FemModel*, FemModelPtr, AnalysisOptions*, KELCore*) override { return nullptr; }
    bool ReadMeshStress(const KTools::String&, const KTools::String&, FemModelPtr&, FemResultsPtr&) override { return false; }
    bool ReadMeshStrain(const KTools::String&, const KTools::String&, FemModelPtr&, FemResultsPtr&) override { return false; }
    bool ReadMeshResults(const KTools::String&, const KTools::String&, FemModelPtr&, FemResultsPtr&) override { return false; }
    FemModelPtr ReadModelWithExtras(const KTools::String&, std::istream&, const KTools::List<KTools::FileName>*, int,
                                    int) override
    {
        return nullptr;
    }
    FemModelPtr ReadModel(const KTools::String&, std::istream&) override { return nullptr; }
    FemModelPtr ReadModelMeshOnly(const KTools::String&, std::istream&) override { return nullptr; }
    FemResultsPtr ReadModalResponse(const KTools::String&, const KTools::String&, KTools::FemModel*, int*, KELCore*, bool) override
    {
        return nullptr;
    }
    FemResultsPtr ReadResponse(const KTools::String&, KTools::FemModel*, int*, KELCore*, bool) override { return nullptr; }
    void ReadCIData(const KTools::String&, KTools::FemModel*, KELCore*, KTools::List<KTools::Vec3D>&,
                    KTools::List<KTools::List<double>>&, bool) override
    {
    }
    void RecordOptions(AnalysisOptions*, Recorder*) override {}
    bool ExecuteSolver(const KTools::String&, const KTools::String&, const KTools::String&, bool, bool, KTools::String, bool, bool) override
    {
        return false;
    }
    void WriteModel(const KTools::String&, std::ostream&, KTools::FemModel*, int, KELCore*, int) override {}
};

}  // namespace KelTest
