// The main job on a small real case: cracks an uncracked block with a centred penny, solves it
// through the ABAQUS wrapper and prints the stress intensity factors along the front against the
// closed form. Exits non-zero naming the stage that failed.
//
//   kel_penny_demo [deck] [output folder] [settings file]
//
// The settings file names the analysis code ("executable" of the kel_abaqus section).
#include <chrono>
#include <cmath>
#include <cstdio>

#include "ktools/io/settings.hpp"
#include "tools/penny_chain.hpp"

int main(int argc, char** argv)
{
    KelDemo::PennyRun run;
    run.job.deck = argc > 1 ? argv[1] : "testdata/demo/block_hex20.inp";
    run.job.outputDir = argc > 2 ? argv[2] : "build/release/demo";
    const std::string settingsPath = argc > 3 ? argv[3] : "tools/demo/penny_settings.ini";
    if (!KTools::Settings::Instance().ReadFile(settingsPath.c_str())) {
        std::fprintf(stderr, "kel_penny_demo: stage \"settings\" failed: cannot read %s\n", settingsPath.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    run.progress = [start](const std::string& line) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("[%7.2f s] %s\n", s, line.c_str());
        std::fflush(stdout);
    };
    try {
        KelDemo::RunPennyChain(run);
    } catch (const KelDemo::StageError& e) {
        for (const std::string& line : KelDemo::TimingLines(run.timings)) std::printf("%s\n", line.c_str());
        for (const std::string& f : run.written) std::printf("wrote %s\n", f.c_str());
        std::fprintf(stderr, "kel_penny_demo: stage \"%s\" failed: %s\n", e.stage.c_str(), e.what());
        return 1;
    }
    const double exact = KelDemo::PennyClosedForm(run.job.stress, run.job.radius);
    std::printf("%9s %9s %9s %10s %10s %10s %8s %8s\n", "x", "y", "z", "KI M-int", "KI DC", "closed", "err M %",
                "err DC %");
    for (const KelDemo::FrontValue& f : run.front)
        std::printf("%9.4f %9.4f %9.4f %10.3f %10.3f %10.3f %8.2f %8.2f\n", f.position.x, f.position.y, f.position.z,
                    f.kiM, f.kiDc, exact, 100.0 * (f.kiM - exact) / exact, 100.0 * (f.kiDc - exact) / exact);
    std::printf("\nwall time by stage (the solve stage includes reading the results back)\n");
    for (const std::string& line : KelDemo::TimingLines(run.timings)) std::printf("%s\n", line.c_str());
    for (const std::string& f : run.written) std::printf("wrote %s\n", f.c_str());
    return 0;
}
