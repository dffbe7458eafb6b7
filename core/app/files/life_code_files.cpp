// The two text files an outside fatigue-life code takes the crack growth history from: the K
// file (the SIFs of every front point for every crack step and load step, with the cumulative
// integrated cycles) and the flaw file (the count of saved steps). Both are written through the
// atomic writer, so a reader never sees a half-written file and a failed write leaves the old
// one whole.
#include <cerrno>
#include <fstream>
#include <iostream>
#include <locale>
#include <string>

#include "core/app/kel_core.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/atomic_file.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {
namespace {

using KTools::String;

// The headings of the three load-step types, 1 to 3.
constexpr const char* kTypeHeadings[4] = {nullptr, "LOADSTEPS", "RESIDUAL", "HCF"};

// The name after the last '/' or '\'.
String BaseName(const String& path)
{
    // Both separators are cut on every platform, so a path recorded on Windows as "C:\runs\a.fdb"
    // gives "a.fdb" on Linux too. Without a separator the whole path comes back; a path that ends
    // in one gives an empty name.
    const std::string p = path.CStr();
    const std::size_t cut = p.find_last_of("/\\");
    return String(cut == std::string::npos ? p.c_str() : p.c_str() + cut + 1);
}

// The first point of the first front of the first step speaks for the whole history. Any empty
// level on the way gives 0 instead of an index out of range.
int KCount(const CrackGrowth& growth)
{
    if (growth.steps.Count() == 0 || growth.steps[0].fronts.Count() == 0) return 0;
    const CrackFront& front = growth.steps[0].fronts[0];
    return front.points.Count() == 0 ? 0 : front.points[0].Ks.Count();
}

// One entry per analysis load step from position 0 (load step 1): its type, 0 for untyped.
// Load steps of the mission are numbered from 1; its residual and HCF steps carry positions
// counted from 0 in the list of analysis steps.
KTools::List<int> BuildTypeList(const CrackGrowth& growth, const LoadSchedule* schedule)
{
    KTools::List<int> types;
    const int count = KCount(growth);
    // With no more than one K value the schedule is not asked: load step 1 is simply an ordinary
    // one.
    if (count <= 1) {
        types.Append(1);
        return types;
    }
    for (int i = 0; i < count; ++i) types.Append(0);
    // Type 0 matches none of the three passes in WriteLifeCodeKFile, so several load steps without
    // a schedule produce header lines but no blocks.
    if (!schedule) return types;
    KTools::List<int> numbers;
    // Turns the numbers of one kind into positions and drops those out of range. With four load
    // steps, load step 2 (offset 1) marks position 1, and residual step 2 (offset 0) marks
    // position 2, which is analysis load step 3. A later call overwrites an earlier one, so HCF
    // wins a clash.
    auto assign = [&](int type, int offset) {
        for (const int n : numbers) {
            const int position = n - offset;
            if (position >= 0 && position < count) types[position] = type;
        }
    };
    schedule->GetLoadStepNumbers(numbers);
    assign(1, 1);
    schedule->GetResidualStepNumbers(numbers);
    assign(2, 0);
    schedule->GetHCFStepNumbers(numbers);
    assign(3, 0);
    return types;
}

// The 0.0 returned for a missing value looks like a real zero; only `present` tells them apart.
double Stored(const KTools::List<double>& values, int index, bool& present)
{
    present = index >= 0 && index < values.Count() && values[index] != kNoValue;
    return present ? values[index] : 0.0;
}

}  // namespace

// Writes the block of one type for one crack step. The heading waits for the first matching load
// step, so a type without any leaves no trace. The type must be 1 to 3, since heading 0 is null.
void KELCore::WriteLifeCodeKBlocks(std::ostream& out, int step, double scale, int type, const KTools::List<int>& types)
{
    CrackStep& crackStep = crackGrowth->steps[step];
    LoadStepMap& map = crackGrowth->GetLoadStepMap(step);
    bool headed = false;
    for (int position = 0; position < types.Count(); ++position) {
        if (types[position] != type) continue;
        if (!headed) out << kTypeHeadings[type] << '\n';
        headed = true;
        const int loadStep = position + 1;
        out << loadStep << '\n';
        // The file shows the analysis load step number, but the value lists are indexed through
        // this crack step's own map. The index may fall outside a point's lists, hence the range
        // checks below.
        const int index = map.GetStepIndex(loadStep);
        for (const CrackFront& front : crackStep.fronts) {
            for (const FrontPoint& point : front.points) {
                // A point without a usable K still gets its line, with the default vector, so the
                // lines per load step agree with the point count in the header.
                KTools::Vec3D k;
                if ((point.mask & FrontPoint::kKs) != 0 && index >= 0 && index < point.Ks.Count() &&
                    point.Ks[index].x != kNoValue)
                    k = point.Ks[index];
                out << point.Coord.x << ' ' << point.Coord.y << ' ' << point.Coord.z << ' ' << k.x * scale << ' '
                    << k.y * scale << ' ' << k.z * scale;
                bool present = false;
                const double temperature = Stored(point.Temp, index, present);
                // Zero is a valid temperature, so a missing one is written as NULL.
                if ((point.mask & FrontPoint::kTemp) != 0 && present)
                    out << ' ' << temperature << '\n';
                else
                    out << " NULL\n";
            }
        }
    }
}

void KELCore::WriteLifeCodeKFile(std::ostream& out)
{
    if (!crackGrowth) return;
    const KTools::List<int> types = BuildTypeList(*crackGrowth, loadSchedule.get());
    int loadSteps = 0;
    // The header counts ordinary load steps only: two of them plus one residual and one HCF step
    // give 2.
    for (const int t : types) loadSteps += t == 1 ? 1 : 0;
    // Brings K based on psi to ksi, so 10 becomes 0.01; in other units K goes out as stored.
    const double scale = femUnits.StressField() == Units::Stress::PSI ? 0.001 : 1.0;

    // Each step stores its own cycles while the file wants the running sum: 0, 1000 and 500 are
    // written as 0, 1000 and 1500. A step not yet integrated shows NULL and adds nothing.
    std::int64_t cycles = 0;
    for (int i = 0; i < crackGrowth->steps.Count(); ++i) {
        const CrackStep& s = crackGrowth->steps[i];
        const bool integrated = (s.mask & CrackStep::kCycles) != 0;
        if (integrated) cycles += s.Cycles;
        int points = 0;
        for (const CrackFront& front : s.fronts) points += front.points.Count();
        out << i + 1 << ' ';
        if (integrated)
            out << static_cast<double>(cycles);
        else
            out << "NULL";
        out << ' ' << points << ' ' << loadSteps << '\n';
        for (int type = 1; type <= 3; ++type) WriteLifeCodeKBlocks(out, i, scale, type, types);
    }
}

void KELCore::WriteLifeCodeFlawFile(std::ostream& out)
{
    out << historySummary.Count() << '\n';
    for (int i = 0; i < historySummary.Count(); ++i) {
        // The geometry of each step would come from its database file; the file must be there.
        const String name = BaseName(historySummary[i].file_name);
        const String path = workingDirectory.IsEmpty() ? name : String::Format("%s/%s", workingDirectory.CStr(), name.CStr());
        std::ifstream in(path.CStr());
        // The exception leaves WriteLifeCodeFiles before its Commit, so lines already written for
        // earlier steps never reach the old flaw file.
        if (!in) throw BadFilename(path, errno);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("FLAWSURF", 0) == 0) break;
        std::cerr << "zidodi flaw geometry file not updated\n";
        out << i + 1 << '\n';
    }
}

// Fills in the cycles that WriteLifeCodeKFile sums. Without a history, growth parameters or a
// growth model it returns quietly, and steps not yet integrated stay NULL in the file.
void KELCore::IntegrateForLifeCode()
{
    if (!crackGrowth || !growthParams) return;
    if (!growthParams->current_growth_model && growthParams->growth_models.Count() == 0) return;
    bool pending = false;
    // One step without cycles is enough to integrate the whole history again, which also
    // overwrites counts already stored.
    for (const CrackStep& s : crackGrowth->steps) pending = pending || (s.mask & CrackStep::kCycles) == 0;
    if (!pending) return;
    // Created only when unset, and kept in the growth parameters after this call.
    if (!growthParams->load_step_map)
        growthParams->load_step_map = std::make_unique<LoadStepMap>(crackGrowth->GetLoadStepMap(0));
    const KTools::FemModel empty;
    KTools::MaterialTable materials(model ? *model : empty);
    StepIntegrationInput input{crackGrowth.get(), growthParams.get(), &materials, 0.0};
    KTools::List<IntegrationData> records;
    RunStepIntegration(input, 0, 0.075, 0.925, records, nullptr);
    KTools::List<CrackStep>& steps = crackGrowth->steps;
    if (steps.Count() == 0) return;
    steps[0].mask |= CrackStep::kCycles;
    steps[0].Cycles = 0;
    // Record j - 1 covers the growth from step j - 1 to step j, so three steps use two records,
    // and the first step starts at 0. If fewer records come back, the remaining steps keep what
    // they had.
    for (int j = 1; j < steps.Count() && j - 1 < records.Count(); ++j) {
        steps[j].mask |= CrackStep::kCycles;
        steps[j].Cycles = records[j - 1].stepCycles;
    }
}

// An empty name skips that file. Both names are checked before either file is opened, so a refused
// K name also stops the flaw file. The two commits are separate: a K failure does not undo a flaw
// file already replaced.
void KELCore::WriteLifeCodeFiles(const String& kFile, const String& flawFile)
{
    RefuseWritingOverTheModel(kFile);
    RefuseWritingOverTheCase(kFile);
    RefuseWritingOverTheModel(flawFile);
    RefuseWritingOverTheCase(flawFile);
    if (!flawFile.IsEmpty()) {
        KTools::AtomicFile file(flawFile.CStr());
        if (!file.Good()) throw BadFilename(flawFile, file.Error());
        // Keeps '.' as the decimal point and digits ungrouped, whatever the global locale is.
        file.Stream().imbue(std::locale::classic());
        WriteLifeCodeFlawFile(file.Stream());
        if (!file.Commit()) throw BadFilename(flawFile, file.Error());
    }
    if (!kFile.IsEmpty()) {
        KTools::AtomicFile file(kFile.CStr());
        if (!file.Good()) throw BadFilename(kFile, file.Error());
        file.Stream().imbue(std::locale::classic());
        // Must come before the writing, which reads the cycles from the steps. It changes the
        // history in memory, not just the file.
        IntegrateForLifeCode();
        WriteLifeCodeKFile(file.Stream());
        if (!file.Commit()) throw BadFilename(kFile, file.Error());
    }
}

}  // namespace KCore
