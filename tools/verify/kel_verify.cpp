// Runs the cases with closed forms and writes the verification table.
//
//   kel_verify [--only=TEXT[,TEXT...]] [table.md] [ABAQUS analysis code] [block deck] [work folder] [kelvane]
//
// Defaults: docs/verification.md, build/verify/standins/abaqus, testdata/demo/block_hex20.inp,
// build/verify/penny_job, build/verify/gui/app/kelvane (paths from the folder it is started in).
// The work folder takes the penny job's files; the other jobs, their uncracked plate decks
// included, go into folders of their own inside it. The grown cracks are grown by the program
// `kelvane` in batch. Exits 1 when a row is out of its band or could not run (the table still
// shows every row), 2 when the table cannot be written. With --only, only the cases whose name
// holds one of the texts run (the table then holds their rows alone), so that a change to some
// rows can be measured without the hour the whole table takes.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "core/wrappers/code_wrappers.hpp"
#include "ktools/base/help_word.hpp"
#include "tools/verify/verification.hpp"

int main(int argc, char** argv)
{
    if (argc == 2 && KTools::IsHelpWord(argv[1])) {
        std::fputs("usage: kel_verify [--only=TEXT[,TEXT...]] [table.md] [ABAQUS analysis code] [block deck] "
                   "[work folder] [kelvane]\n",
                   stdout);
        return 0;
    }
    std::vector<std::string> only, args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--only=", 0) != 0) {
            args.push_back(arg);
            continue;
        }
        std::stringstream texts(arg.substr(7));
        for (std::string text; std::getline(texts, text, ',');)
            if (!text.empty()) only.push_back(text);
        if (only.empty()) {
            std::fprintf(stderr, "kel_verify: --only names no case\n");
            return 2;
        }
    }
    const auto given = [&](size_t i, const char* fallback) { return args.size() > i ? args[i] : std::string(fallback); };
    const std::string table = given(0, "docs/verification.md");
    const std::string code = given(1, "build/verify/standins/abaqus");
    const std::string deck = given(2, "testdata/demo/block_hex20.inp");
    const std::string work = given(3, "build/verify/penny_job");
    const std::string kelvane = given(4, "build/verify/gui/app/kelvane");
    // The core reaches the analysis codes through the wrappers.
    KCore::InstallCodeWrappers();

    struct Case {
        const char* name;
        std::function<std::vector<KelVerify::Row>()> run;
    };
    const Case cases[] = {
        {"(a) penny crack under tension", KelVerify::PennyTension},
        {"(a) penny crack under tension, half model", KelVerify::PennyHalfModel},
        {"(b) penny crack inclined at 45 deg", KelVerify::PennyInclined},
        {"(c) through centre crack", KelVerify::CentreCrack},
        {"(d) ASTM E1049 rainflow example", KelVerify::RainflowExample},
        {"(e) Paris life", KelVerify::ParisLife},
        {"penny crack through the whole job", [&] { return KelVerify::PennyChain(deck, code, work); }},
        {"(f) surface crack through the whole job",
         [&] { return KelVerify::SurfaceCrackChain(code, work + "/surface_crack"); }},
        {"(g) corner crack through the whole job",
         [&] { return KelVerify::CornerCrackChain(code, work + "/corner_crack"); }},
        {"(h) through centre crack through the whole job",
         [&] { return KelVerify::ThroughCrackChain(code, work + "/through_crack"); }},
        {"(i) half penny through the whole job",
         [&] { return KelVerify::HalfPennyChain(deck, code, work + "/half_penny"); }},
        {"(j) penny crack by crop, insert and merge",
         [&] { return KelVerify::CropMergePennyChain(code, work + "/crop_merge"); }},
        {"(k) penny crack at 45 deg to the load through the whole job",
         [&] { return KelVerify::InclinedPennyChain(code, work + "/inclined_penny"); }},
        {"(l) embedded elliptical crack through the whole job",
         [&] { return KelVerify::EmbeddedEllipseChain(code, work + "/embedded_ellipse"); }},
        {"(m) tilted surface crack through the whole job",
         [&] { return KelVerify::TiltedSurfaceCrackChain(code, work + "/tilted_crack"); }},
        {"(n) surface crack grown four Paris steps",
         [&] { return KelVerify::GrownSurfaceCrackRows(kelvane, code, work + "/grown_surface_crack"); }},
        {"(o) embedded penny grown four Paris steps",
         [&] { return KelVerify::GrownPennyRows(kelvane, code, work + "/grown_penny"); }},
        {"(p) penny and plane-strain through crack at the default template shape",
         [&] { return KelVerify::DefaultShapeChain(code, work + "/default_shape"); }},
    };
    std::vector<KelVerify::Row> rows;
    bool failed = false;
    const auto selected = [&](const std::string& name) {
        if (only.empty()) return true;
        for (const std::string& text : only)
            if (name.find(text) != std::string::npos) return true;
        return false;
    };
    int ran = 0;
    for (const Case& c : cases) {
        if (!selected(c.name)) continue;
        ++ran;
        std::printf("kel_verify: %s ...\n", c.name);
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        for (const KelVerify::Row& r : c.run()) {
            const char* verdict = !r.Ran() ? r.notRun.c_str() : (r.Passed() ? "pass" : "FAIL");
            std::printf("  %-45s %s\n", r.quantity.c_str(), verdict);
            failed = failed || !r.Ran() || !r.Passed();
            rows.push_back(r);
        }
        std::printf("  (%.1f s)\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (ran == 0) {
        std::fprintf(stderr, "kel_verify: no case's name holds a text of --only\n");
        return 2;
    }
    std::ofstream out(table, std::ios::binary);
    out << KelVerify::Markdown(rows);
    out.close();
    if (!out) {
        std::fprintf(stderr, "kel_verify: cannot write %s\n", table.c_str());
        return 2;
    }
    std::printf("kel_verify: wrote %s\n", table.c_str());
    return failed ? 1 : 0;
}
