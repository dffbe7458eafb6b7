#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/base/units.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/python_csv.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::String;
using KTools::Vec3D;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kPoints = 4;
constexpr int kSteps = 3;

// Known factors of point i of crack step s, each exact in a few decimal digits, so that the six
// significant digits of the file carry them whole.
double KI(int s, int i) { return 100.0 * (s + 1) + 2.5 * i; }
double KII(int s, int i) { return -10.25 * (s + 1) + i; }
double KIII(int s, int i) { return 0.5 * (s + 1) + 0.125 * i; }
// Known energy release rates (stored as the points' J).
double G(int s, int i) { return 0.015625 * (s + 1) * (i + 1); }
double NPos(int i) { return static_cast<double>(i) / (kPoints - 1); }

LoadStepMap OneLoadStep()
{
    LoadStepMap map;
    map.AddSubStep(1, 1);
    return map;
}

// The writers of the result tables that take a load step, a crack step and a front.
struct Writer {
    const char* name;
    std::function<void(KELCore&, const ResultFileOptions&)> call;
};

std::vector<Writer> TableWriters()
{
    return {
        {"WriteSif", [](KELCore& c, const ResultFileOptions& o) { c.WriteSif("out.txt", o, SifCompParams()); }},
        {"WriteCOD", [](KELCore& c, const ResultFileOptions& o) { c.WriteCOD("out.txt", o); }},
        {"WriteJInt", [](KELCore& c, const ResultFileOptions& o) { c.WriteJInt("out.txt", o); }},
        {"WriteElectrostaticERR", [](KELCore& c, const ResultFileOptions& o) { c.WriteElectrostaticERR("out.txt", o); }},
        {"WriteResolvedSif",
         [](KELCore& c, const ResultFileOptions& o) { c.WriteResolvedSif("out.txt", o, SifCompParams()); }},
        {"WriteResolvedMaxDir",
         [](KELCore& c, const ResultFileOptions& o) { c.WriteResolvedMaxDir("out.txt", o, SifCompParams()); }},
    };
}

// A core in millimetres and MPa whose history has `steps` crack steps of one front of kPoints
// points with K and J for load step 1.
std::unique_ptr<KELCore> CoreWithHistory(int steps = kSteps, const LoadStepMap& map = OneLoadStep())
{
    auto core = std::make_unique<KELCore>();
    KelTest::SetFemUnits(*core, Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC));
    KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& history = *KelTest::GrowthOf(*core).crackGrowth;
    for (int s = 0; s < steps; ++s) {
        history.EnsureFront(s, 0);
        for (int i = 0; i < kPoints; ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kCoord;
            p.NPos = NPos(i);
            p.Coord = Vec3D(i, 0.0, s);
            p.Ks.Append(Vec3D(KI(s, i), KII(s, i), KIII(s, i)));
            p.Js.Append(G(s, i));
            history.steps[s].fronts[0].points.Append(p);
        }
    }
    history.SetLoadStepMap(0, map);
    return core;
}

ResultFileOptions Options(std::uint32_t flags)
{
    ResultFileOptions o;
    o.crack_step = 0;
    o.load_step = 1;
    o.flags = flags;
    return o;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

double Number(const std::string& field)
{
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    EXPECT_TRUE(end != field.c_str() && *end == '\0') << "not a number: '" << field << "'";
    return v;
}

Rows PythonRows(const std::string& path, char delimiter)
{
    bool ok = false;
    Rows rows = KelTest::ReadCsvWithPython(path, delimiter, path + ".rows", ok);
    EXPECT_TRUE(ok) << KelTest::PythonPath() << " did not read " << path;
    return rows;
}

TEST(ResultWriters, PythonCsvReadsEveryCrackStepsLabelsUnitsAndFactors)
{
    KelTest::InTempDir here("kel_result_writers");
    auto core = CoreWithHistory();
    const std::uint32_t flags = KELCore::kSifComma | KELCore::kSifUnits | KELCore::kSifKI | KELCore::kSifKII |
                                KELCore::kSifKIII | KELCore::kSifAllSteps;
    SifCompParams sif;
    core->WriteSif("k.csv", Options(flags), sif);

    const Rows rows = PythonRows("k.csv", ',');
    // Per step: the step line, the name line, the unit line, one row per point, an empty line.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSteps * (kPoints + 4)));
    std::size_t r = 0;
    for (int s = 0; s < kSteps; ++s) {
        EXPECT_EQ(rows[r++], (std::vector<std::string>{"Crack Step: " + std::to_string(s)}));
        EXPECT_EQ(rows[r++], (std::vector<std::string>{"NCoord", "KI", "KII", "KIII"}));
        EXPECT_EQ(rows[r++], (std::vector<std::string>{"(normalized)", "(MPa*sqrt(mm))", "(MPa*sqrt(mm))",
                                                       "(MPa*sqrt(mm))"}));
        for (int i = 0; i < kPoints; ++i, ++r) {
            ASSERT_EQ(rows[r].size(), 4u) << "step " << s << " point " << i;
            EXPECT_NEAR(Number(rows[r][0]), NPos(i), 5e-6);
            EXPECT_DOUBLE_EQ(Number(rows[r][1]), KI(s, i));
            EXPECT_DOUBLE_EQ(Number(rows[r][2]), KII(s, i));
            EXPECT_DOUBLE_EQ(Number(rows[r][3]), KIII(s, i));
        }
        EXPECT_TRUE(rows[r++].empty()) << "an empty line ends step " << s;
    }
}

TEST(ResultWriters, SeparatorBitsChooseTheDelimiter)
{
    KelTest::InTempDir here("kel_result_writers");
    struct Case {
        std::uint32_t separator;
        char delimiter;  // 0: fixed-width columns, neither delimiter
    } cases[] = {
        {KELCore::kSifTab | KELCore::kSifComma, '\t'},
        {KELCore::kSifTab, '\t'},
        {KELCore::kSifComma, ','},
        {KELCore::kSifSpace, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        auto core = CoreWithHistory(1);
        core->WriteSif("k.txt", Options(c.separator | KELCore::kSifKI), SifCompParams());
        const std::string text = ReadFile("k.txt");
        EXPECT_EQ(text.find(c.delimiter == '\t' ? ',' : '\t'), std::string::npos) << "flags " << c.separator;
        if (c.delimiter == 0) {
            EXPECT_EQ(text.find(','), std::string::npos) << "flags " << c.separator;
            continue;
        }
        const Rows rows = PythonRows("k.txt", c.delimiter);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(1 + kPoints)) << "flags " << c.separator;
        EXPECT_EQ(rows[0], (std::vector<std::string>{"NCoord", "KI"}));
        for (int i = 0; i < kPoints; ++i) EXPECT_DOUBLE_EQ(Number(rows[1 + i][1]), KI(0, i));
    }
}

// AXES are unit vectors: shown in other display units they stay as they are, labelled as unit
// vectors, while CRD beside them is converted (a model in mm shown in inches: 1 in = 25.4 mm).
TEST(ResultWriters, SifAxesAreUnitVectorsInEveryDisplayUnit)
{
    KelTest::InTempDir here("kel_result_writers");
    const Vec3D axes[3] = {Vec3D(0.0, 0.6, 0.8), Vec3D(1.0, 0.0, 0.0), Vec3D(0.0, 0.8, -0.6)};
    struct Case {
        Units display;
        const char* lengthLabel;
        double mmPerDisplayUnit;
    };
    const Case cases[] = {
        {Units(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC), "(in)", 25.4},
        {Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC), "(m)", 1000.0},
        {Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC), "(mm)", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthLabel);
        auto core = CoreWithHistory(1);
        for (FrontPoint& p : KelTest::GrowthOf(*core).crackGrowth->steps[0].fronts[0].points) {
            p.mask |= FrontPoint::kAxes;
            for (int a = 0; a < 3; ++a) p.Axes[a] = axes[a];
        }
        ResultFileOptions options =
            Options(KELCore::kSifComma | KELCore::kSifUnits | KELCore::kSifCrd | KELCore::kSifAxes);
        options.display_units = c.display.code;
        core->WriteSif("k.csv", options, SifCompParams());

        const Rows rows = PythonRows("k.csv", ',');
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(2 + kPoints));
        const std::string l = c.lengthLabel, u = "(unit vector)";
        EXPECT_EQ(rows[0], (std::vector<std::string>{"NCoord", "X", "Y", "Z", "e1-x", "e1-y", "e1-z", "e2-x", "e2-y",
                                                     "e2-z", "e3-x", "e3-y", "e3-z"}));
        EXPECT_EQ(rows[1], (std::vector<std::string>{"(normalized)", l, l, l, u, u, u, u, u, u, u, u, u}));
        for (int i = 0; i < kPoints; ++i) {
            const std::vector<std::string>& row = rows[2 + static_cast<std::size_t>(i)];
            ASSERT_EQ(row.size(), 13u) << "point " << i;
            // The point's coordinates (i, 0, 0) mm, in the display unit.
            EXPECT_NEAR(Number(row[1]), i / c.mmPerDisplayUnit, 5e-6 * i / c.mmPerDisplayUnit) << "point " << i;
            EXPECT_EQ(Number(row[2]), 0.0);
            EXPECT_EQ(Number(row[3]), 0.0);
            for (int a = 0; a < 3; ++a) {
                EXPECT_DOUBLE_EQ(Number(row[4 + 3 * a]), axes[a].x) << "point " << i << " axis " << a;
                EXPECT_DOUBLE_EQ(Number(row[5 + 3 * a]), axes[a].y) << "point " << i << " axis " << a;
                EXPECT_DOUBLE_EQ(Number(row[6 + 3 * a]), axes[a].z) << "point " << i << " axis " << a;
            }
        }
    }
}

// A WriteSif that asks for no column writes the front coordinate alone, as asked, and says so:
// a forgotten `flags` is never a table without K without a word.
TEST(ResultWriters, ASifTableWithoutColumnsIsWrittenAndSaid)
{
    KelTest::InTempDir here("kel_result_writers");
    const struct {
        std::uint32_t flags;
        int warnings;
        std::vector<std::string> header;
    } cases[] = {
        {0, 1, {"NCoord"}},
        {KELCore::kSifComma, 1, {"NCoord"}},
        {KELCore::kSifComma | KELCore::kSifNcrd, 0, {"NCoord"}},
        {KELCore::kSifComma | KELCore::kSifKI, 0, {"NCoord", "KI"}},
        {KELCore::kSifComma | KELCore::kSifJ, 0, {"NCoord", "J"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto core = CoreWithHistory(1);
        KelTest::LogCapture log;
        core->WriteSif("k.txt", Options(c.flags), SifCompParams());
        EXPECT_EQ(log.WarningsContaining("no column was asked for"), c.warnings);
        if ((c.flags & KELCore::kSifComma) == 0) continue;
        const Rows rows = PythonRows("k.txt", ',');
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], c.header);
    }
}

// A column asked for that the crack step cannot fill is refused naming it, and the old file
// stays: K asked of a step that holds only J, T or TEMP of a step that holds neither, TEMP of a
// sum over load steps (temperatures do not add up). With every ALL_STEPS step able to fill the
// columns the table is written. The history holds K and J at every point, no T, no TEMP.
TEST(ResultWriters, AColumnTheTableCannotFillIsRefusedNamingIt)
{
    KelTest::InTempDir here("kel_result_writers");
    using K = KELCore;
    const struct {
        const char* name;
        std::uint32_t flags;
        bool stripK;
        bool withTemp;
        const char* column;  // null: written
    } cases[] = {
        {"KI of a J-only step", K::kSifKI, true, false, "column KI "},
        {"KIII of a J-only step", K::kSifJ | K::kSifKIII, true, false, "column KIII "},
        {"T never computed", K::kSifKI | K::kSifT, false, false, "column T "},
        {"TEMP never computed", K::kSifKI | K::kSifTemp, false, false, "column TEMP "},
        {"TEMP summed", K::kSifKI | K::kSifTemp | K::kSifSumSteps, false, true, "column TEMP "},
        {"KI and J, every step", K::kSifKI | K::kSifJ | K::kSifAllSteps, false, false, nullptr},
        {"KI and TEMP of one load step", K::kSifKI | K::kSifTemp, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = CoreWithHistory();
        for (CrackStep& step : KelTest::GrowthOf(*core).crackGrowth->steps)
            for (FrontPoint& p : step.fronts[0].points) {
                if (c.stripK) {
                    p.Ks.Clear();
                    p.mask &= ~FrontPoint::kKs;
                }
                if (c.withTemp) {
                    p.Temp.Append(20.0);
                    p.mask |= FrontPoint::kTemp;
                }
            }
        WriteFile("k.txt", "the old table\n");
        std::string message;
        int code = 0;
        try {
            core->WriteSif("k.txt", Options(c.flags | K::kSifComma), SifCompParams());
        } catch (const KTools::ExceptBase& e) {
            code = e.code;
            message = e.Message().CStr();
        }
        if (c.column == nullptr) {
            EXPECT_EQ(code, 0) << message;
            EXPECT_NE(ReadFile("k.txt"), "the old table\n");
            continue;
        }
        EXPECT_EQ(code, 221) << message;
        EXPECT_NE(message.find(c.column), std::string::npos) << message;
        EXPECT_NE(message.find("crack step 0"), std::string::npos) << message;
        EXPECT_EQ(ReadFile("k.txt"), "the old table\n");
    }
}

TEST(ResultWriters, ElectrostaticEnergyReleaseRatesAreWrittenAndRecordedAsWriteSERR)
{
    KelTest::InTempDir here("kel_result_writers");
    auto core = CoreWithHistory();
    std::ostringstream record;
    core->StartSessionRecord(std::make_unique<std::ostream>(record.rdbuf()), "");
    ResultFileOptions o = Options(KELCore::kSifComma);
    o.crack_step = 2;
    core->WriteElectrostaticERR("err.csv", o);
    core->StopSessionRecord();

    const Rows rows = PythonRows("err.csv", ',');
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(1 + kPoints));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"NCoord", "ERR"}));
    for (int i = 0; i < kPoints; ++i) EXPECT_DOUBLE_EQ(Number(rows[1 + i][1]), G(2, i));
    EXPECT_NE(record.str().find("WriteSERR("), std::string::npos) << record.str();
    EXPECT_EQ(record.str().find("WriteElectrostaticERR"), std::string::npos) << record.str();
    EXPECT_NE(record.str().find("crack_step=2"), std::string::npos) << record.str();
    EXPECT_NE(record.str().find("flags=[COMMA]"), std::string::npos) << record.str();
}

TEST(ResultWriters, MissingDataRaisesItsCodeAndLeavesTheFileAlone)
{
    KelTest::InTempDir here("kel_result_writers");
    struct Case {
        const char* name;
        int code;
        std::function<void(KELCore&)> call;
    };
    const ResultFileOptions o = Options(KELCore::kSifKI);
    const Case cases[] = {
        {"WriteCOD", 193, [&](KELCore& c) { c.WriteCOD("out.txt", o); }},
        {"WriteElectrostaticERR", 196, [&](KELCore& c) { c.WriteElectrostaticERR("out.txt", o); }},
        {"WriteJInt", 194, [&](KELCore& c) { c.WriteJInt("out.txt", o); }},
        {"WriteSif", 192, [&](KELCore& c) { c.WriteSif("out.txt", o, SifCompParams()); }},
        {"WriteResolvedSif", 192, [&](KELCore& c) { c.WriteResolvedSif("out.txt", o, SifCompParams()); }},
        {"WriteResolvedMaxDir", 192, [&](KELCore& c) { c.WriteResolvedMaxDir("out.txt", o, SifCompParams()); }},
        {"WriteResolvedSifPath", 192, [&](KELCore& c) { c.WriteResolvedSifPath("out.txt", o, SifPathParams()); }},
        {"WriteGrowthData", 192, [&](KELCore& c) { c.WriteGrowthData("out.txt", 0, o, nullptr, nullptr); }},
        {"WriteFatigueData", 192,
         [&](KELCore& c) { c.WriteFatigueData("out.txt", 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, ""); }},
    };
    for (const Case& c : cases) {
        KELCore core;
        WriteFile("out.txt", "old\n");
        try {
            c.call(core);
            ADD_FAILURE() << c.name << " wrote without data";
        } catch (const KTools::ExceptBase& e) {
            EXPECT_EQ(e.code, c.code) << c.name;
        }
        EXPECT_EQ(ReadFile("out.txt"), "old\n") << c.name;
    }
}

// A load step the model does not have is an error naming the keyword, the value and the load
// steps there are, for every front table, and the file stays as it was; the load steps of the
// map and the one after the last (the sum over all) are written.
TEST(ResultWriters, ALoadStepTheModelDoesNotHaveIsAnError)
{
    KelTest::InTempDir here("kel_result_load_step");
    LoadStepMap two;
    two.AddSubStep(1, 1);
    two.AddSubStep(2, 1);
    const std::vector<Writer> writers = TableWriters();
    struct Case {
        const LoadStepMap* map;
        int loadStep;
        std::uint32_t flags;
        const char* message;  // nullptr: written
    };
    const LoadStepMap one = OneLoadStep();
    const Case cases[] = {
        {&one, 1, 0, nullptr},
        {&one, 2, 0, nullptr},
        {&two, 2, 0, nullptr},
        {&two, 3, 0, nullptr},
        {&one, 5, 0, "No such load step (load_step = 5; the model has one load step)"},
        {&one, 3, KELCore::kSifAllSteps, "No such load step (load_step = 3; the model has one load step)"},
        {&two, 4, 0, "No such load step (load_step = 4; the model has 2 load steps)"},
        {&two, 0, 0, "No such load step (load_step = 0; the model has 2 load steps)"},
        {&two, -1, KELCore::kSifSumSteps, "No such load step (load_step = -1; the model has 2 load steps)"},
    };
    for (const Case& c : cases) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.name) + " load_step " + std::to_string(c.loadStep));
            const std::unique_ptr<KELCore> core = CoreWithHistory(kSteps, *c.map);
            ResultFileOptions o = Options(KELCore::kSifKI | KELCore::kSifJ | KELCore::kSifCod | c.flags);
            o.load_step = c.loadStep;
            WriteFile("out.txt", "old\n");
            if (c.message == nullptr) {
                // Written, or refused for another reason (the resolved tables lack their data).
                try {
                    w.call(*core, o);
                } catch (const KCore::LoadStepOutOfRange&) {
                    ADD_FAILURE() << "a load step the model has was refused";
                } catch (const KTools::ExceptBase&) {
                }
                continue;
            }
            try {
                w.call(*core, o);
                ADD_FAILURE() << "written";
            } catch (const KCore::LoadStepOutOfRange& e) {
                EXPECT_EQ(e.code, 214);
                EXPECT_EQ(std::string(e.keyword.CStr()), "load_step");
                EXPECT_EQ(e.loadStep, c.loadStep);
                EXPECT_EQ(e.loadStepCount, c.map->NumLoadSteps());
                EXPECT_EQ(std::string(ExceptionMessageOf(e).CStr()), c.message);
            }
            EXPECT_EQ(ReadFile("out.txt"), "old\n");
        }
    }
}

// A numbered substep its load step does not have is an error naming the keyword, the value and the
// substeps there are (none, for results without numbered substeps), for every front table, and
// the file stays as it was; the substeps of the load step, the final and all-substep codes and a
// substep of the sum over the load steps are written.
TEST(ResultWriters, ALoadSubstepTheLoadStepDoesNotHaveIsAnError)
{
    KelTest::InTempDir here("kel_result_substep");
    LoadStepMap three;  // load step 1 in substeps 1 to 3, load step 2 in one
    for (int sub = 1; sub <= 3; ++sub) three.AddSubStep(1, sub);
    three.AddSubStep(2, 1);
    LoadStepMap unnumbered;
    unnumbered.AddSubStep(1, -1);
    struct Case {
        const LoadStepMap* map;
        int loadStep;
        int substep;
        const char* message;  // nullptr: written
    };
    const Case cases[] = {
        {&three, 1, 3, nullptr},
        {&three, 1, -2, nullptr},
        {&three, 1, -3, nullptr},
        {&three, 3, 7, nullptr},  // the sum over the load steps takes each one's last
        {&unnumbered, 1, -2, nullptr},
        {&unnumbered, 1, 2, "No such load substep (load_substep = 2; load step 1 has no numbered substeps)"},
        {&three, 1, 4, "No such load substep (load_substep = 4; load step 1 has substeps 1 to 3)"},
        {&three, 2, 2, "No such load substep (load_substep = 2; load step 2 has one substep, 1)"},
    };
    for (const Case& c : cases) {
        for (const Writer& w : TableWriters()) {
            SCOPED_TRACE(std::string(w.name) + " load_step " + std::to_string(c.loadStep) + " load_substep " +
                         std::to_string(c.substep));
            const std::unique_ptr<KELCore> core = CoreWithHistory(kSteps, *c.map);
            ResultFileOptions o = Options(KELCore::kSifKI | KELCore::kSifJ | KELCore::kSifCod);
            o.load_step = c.loadStep;
            o.load_substep = c.substep;
            WriteFile("out.txt", "old\n");
            std::string said;
            int code = 0;
            try {
                w.call(*core, o);
            } catch (const KTools::ExceptBase& e) {
                code = e.code;
                said = ExceptionMessageOf(e).CStr();
            }
            if (c.message == nullptr) {
                // Written, or refused for another reason (the resolved tables lack their data).
                EXPECT_NE(code, 223) << said;
                continue;
            }
            EXPECT_EQ(code, 223);
            EXPECT_EQ(said, c.message);
            EXPECT_EQ(ReadFile("out.txt"), "old\n");
        }
    }
}

// A crack step or front the history does not have is an error naming the keyword, the value and
// what there is, for every writer that takes them, and the file stays as it was: the history's
// steps and fronts, counted from the first or from the last, are written. With ALL_STEPS the
// step plays no part; the front must be one some step has. A table handed in is the caller's.
TEST(ResultWriters, ACrackStepOrFrontTheHistoryDoesNotHaveIsAnError)
{
    KelTest::InTempDir here("kel_result_crack_step");
    std::vector<Writer> writers = TableWriters();
    writers.push_back(
        {"WriteGrowthData",
         [](KELCore& c, const ResultFileOptions& o) {
             GrowthParams growth;
             c.WriteGrowthData("out.txt", 0, o, &growth, nullptr);
         }});
    struct Case {
        int crackStep;
        int front;
        std::uint32_t flags;
        const char* message;  // nullptr: written
    };
    const Case cases[] = {
        {0, 0, 0, nullptr},
        {2, 0, 0, nullptr},
        {-1, 0, 0, nullptr},
        {-3, -1, 0, nullptr},
        {3, 0, 0, "No such crack step (crack_step = 3; the history has 3 crack steps: 0 to 2 (or -3 to -1 counted "
                  "from the last))"},
        {-4, 0, 0, "No such crack step (crack_step = -4; the history has 3 crack steps: 0 to 2 (or -3 to -1 counted "
                   "from the last))"},
        {1, 1, 0, "No such crack front (front_id = 1; crack step 1 has one front: only 0 (or -1))"},
        {-1, -2, 0, "No such crack front (front_id = -2; crack step 2 has one front: only 0 (or -1))"},
        {7, 0, KELCore::kSifAllSteps, nullptr},
        {0, 2, KELCore::kSifAllSteps, "No such crack front (front_id = 2; no crack step has it, the most a step has "
                                      "is one front: only 0 (or -1))"},
    };
    for (const Case& c : cases) {
        for (const Writer& w : writers) {
            // ALL_STEPS is a bit of the SIF tables' flags only.
            const bool allStepsWriter = std::string(w.name) == "WriteSif" || std::string(w.name) == "WriteCOD" ||
                                        std::string(w.name) == "WriteJInt" ||
                                        std::string(w.name) == "WriteElectrostaticERR";
            if (c.flags != 0 && !allStepsWriter) continue;
            SCOPED_TRACE(std::string(w.name) + " crack_step " + std::to_string(c.crackStep) + " front_id " +
                         std::to_string(c.front));
            const std::unique_ptr<KELCore> core = CoreWithHistory();
            ResultFileOptions o = Options(KELCore::kSifKI | c.flags);
            o.crack_step = c.crackStep;
            o.front_id = c.front;
            WriteFile("out.txt", "old\n");
            int code = 0;
            std::string message;
            try {
                w.call(*core, o);
            } catch (const KTools::ExceptBase& e) {
                code = e.code;
                message = ExceptionMessageOf(e).CStr();
            }
            if (c.message == nullptr) {
                // Written, or refused for another reason (the resolved tables lack their data).
                EXPECT_NE(code, 215) << message;
                EXPECT_NE(code, 216) << message;
                continue;
            }
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(ReadFile("out.txt"), "old\n");
        }
    }
    // A table handed in is written whatever the options name.
    const std::unique_ptr<KELCore> core = CoreWithHistory();
    ResultFileOptions o = Options(KELCore::kSifKI);
    std::unique_ptr<FileOutputTable> table = core->GetSifTable(0, 0, 1, -2, KELCore::kSifKI, Units(), Units());
    o.table = table.get();
    o.crack_step = 9;
    core->WriteSif("out.txt", o, SifCompParams());
    EXPECT_NE(ReadFile("out.txt"), "old\n");
}

TEST(ResultWriters, SifWithoutValuesIsNotRecordedButCodWithoutStepsIs)
{
    KELCore core;
    std::ostringstream record;
    core.StartSessionRecord(std::make_unique<std::ostream>(record.rdbuf()), "");
    EXPECT_THROW(core.WriteSif("k.txt", Options(KELCore::kSifKI), SifCompParams()), KCore::ExceptionBase);
    EXPECT_EQ(record.str(), "");
    EXPECT_THROW(core.WriteCOD("c.txt", Options(KELCore::kSifCod)), KCore::ExceptionBase);
    EXPECT_NE(record.str().find("WriteCOD("), std::string::npos) << record.str();
    core.StopSessionRecord();
}

// A table that fails while it is built used to find its file already truncated; now the old
// file stays whole.
TEST(ResultWriters, AFailingTableKeepsTheOldFile)
{
    KelTest::InTempDir here("kel_result_writers");
    auto core = CoreWithHistory(1);
    WriteFile("path.txt", "the old path table\n");
    // A path through one crack step has one entry: the path table refuses with 192.
    try {
        core->WriteSifPath("path.txt", Options(KELCore::kSifKI), SifPathParams());
        ADD_FAILURE() << "a path table of one crack step's entries was written";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.code, 192);
    }
    EXPECT_EQ(ReadFile("path.txt"), "the old path table\n");
    // Resolved factors need the model's material; without a model the table refuses with 144.
    WriteFile("res.txt", "the old resolved table\n");
    try {
        core->WriteResolvedSif("res.txt", Options(KELCore::kResMax), SifCompParams());
        ADD_FAILURE() << "resolved factors were written without a model";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.code, 144);
    }
    EXPECT_EQ(ReadFile("res.txt"), "the old resolved table\n");
}

TEST(ResultWriters, AFileThatCannotBeWrittenRaisesBadFilename)
{
    auto core = CoreWithHistory();
    try {
        core->WriteSif("/no/such/folder/k.txt", Options(KELCore::kSifKI), SifCompParams());
        ADD_FAILURE() << "no failure";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(e.code, 101);
        EXPECT_EQ(e.message, "/no/such/folder/k.txt");
    }
}

TEST(ResultWriters, HandedInTableIsWrittenOnceWhileWriteSifBuildsEveryStep)
{
    KelTest::InTempDir here("kel_result_writers");
    auto core = CoreWithHistory();
    FileOutputTable given;
    given.SetColumnLabel(0, "Given");
    given.SetCell(0, 0, String("cell"));
    ResultFileOptions o = Options(KELCore::kSifComma | KELCore::kSifKI | KELCore::kSifCod | KELCore::kSifAllSteps);
    o.table = &given;
    o.format_string = "3";
    core->WriteCOD("cod.csv", o);
    EXPECT_EQ(ReadFile("cod.csv"), "Given\ncell\n");
    core->WriteSif("sif.csv", o, SifCompParams());
    const Rows rows = PythonRows("sif.csv", ',');
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSteps * (kPoints + 3)));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Crack Step: 0"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"NCoord", "KI"}));
    // The format string "3" (three significant digits) applies to the tables built here.
    EXPECT_EQ(rows[2][1], "100");
    EXPECT_EQ(rows[4][1], "105");
    o.flags &= ~KELCore::kSifAllSteps;
    core->WriteSif("one.csv", o, SifCompParams());
    EXPECT_EQ(ReadFile("one.csv"), "Given\ncell\n");
}

TEST(ResultWriters, ResolvedSectionsComeInTheirOrderEachWithAnEmptyLine)
{
    KelTest::InTempDir here("kel_result_writers");
    // A map without load steps gives tables without rows, so no model is needed.
    auto core = CoreWithHistory(1, LoadStepMap());
    core->WriteResolvedSif("res.txt", Options(KELCore::kResRev | KELCore::kResMax), SifCompParams());
    EXPECT_EQ(ReadFile("res.txt"),
              "Maximum resolved K for forward and reverse slip direction\n\n"
              "Resolved K for reverse slip direction\n\n");
    core->WriteResolvedSif("none.txt", Options(KELCore::kResCrd), SifCompParams());
    EXPECT_EQ(ReadFile("none.txt"), "");
}

// A SIF method other than the stored one is computed on a copy: before, the stored parameters
// stayed those of the recomputation while the history came back, so a later WriteSif labelled
// the old values with the new method.
TEST(ResultWriters, MethodRecomputationRestoresHistoryParametersAndState)
{
    KelTest::InTempDir here("kel_result_writers");
    auto core = CoreWithHistory();
    KelTest::AnalysisOf(*core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(*core).sifCompParams->sif_method = SifCompParams::M_INTEGRAL;
    const CrackGrowth before = *core->CrackHistory();
    SifCompParams other;
    other.sif_method = SifCompParams::DISP_CORR;

    // Without a model the recomputation cannot run: its error is raised, nothing is written and
    // nothing of the core changes.
    KelTest::SetModelState(*core, KELCore::kStateSifParams);
    try {
        core->WriteSif("k.txt", Options(KELCore::kSifKI), other);
        ADD_FAILURE() << "written without a model to recompute on";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.code, 151);
    }
    EXPECT_FALSE(std::ifstream("k.txt").good());

    // A model without crack-front templates: the computation runs (and only warns), changing
    // the copy's steps and the stored parameters, all of which come back.
    KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>();
    KelTest::ModelsOf(*core).results = std::make_unique<KTools::FemResults>();
    KelTest::SetModelState(*core, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    core->WriteSif("k.txt", Options(KELCore::kSifKI | KELCore::kSifComma), other);
    EXPECT_EQ(core->StoredSifParams()->sif_method, SifCompParams::M_INTEGRAL);
    EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
    ASSERT_EQ(core->CrackHistory()->steps.Count(), before.steps.Count());
    for (int s = 0; s < kSteps; ++s)
        for (int i = 0; i < kPoints; ++i)
            EXPECT_EQ(core->CrackHistory()->Point(s, 0, i).Ks[0].x, KI(s, i));
    EXPECT_EQ(core->CrackHistory()->steps[0].SifCompFlags, before.steps[0].SifCompFlags);
    const Rows rows = PythonRows("k.txt", ',');
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(1 + kPoints));
    EXPECT_DOUBLE_EQ(Number(rows[1][1]), KI(0, 0));
}

// A write that computes again says so before the values it writes, naming every parameter it
// differs in from the last computation; a write that takes the stored values says nothing.
TEST(ResultWriters, RecomputationIsWarnedOfNamingTheParametersThatDiffer)
{
    struct Case {
        const char* name;
        int storedMethod;
        bool storedTherm;
        int givenMethod;
        bool givenTherm;
        const char* warning;  ///< null: none
    };
    const Case cases[] = {
        {"method only", SifCompParams::DISP_CORR, false, SifCompParams::M_INTEGRAL, false,
         "WriteSif (k.txt): the values are computed again with sif_method=M_INTEGRAL, not those of the last "
         "ComputeSif (sif_method=DISP_CORR); give WriteSif the same parameters to write those"},
        {"method and thermal terms", SifCompParams::M_INTEGRAL, true, SifCompParams::VCCT, false,
         "WriteSif (k.txt): the values are computed again with sif_method=VCCT, do_therm_terms=false, not those "
         "of the last ComputeSif (sif_method=M_INTEGRAL, do_therm_terms=true); give WriteSif the same "
         "parameters to write those"},
        {"same method", SifCompParams::DISP_CORR, true, SifCompParams::DISP_CORR, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_result_writers");
        auto core = CoreWithHistory();
        KelTest::AnalysisOf(*core).sifCompParams = std::make_unique<SifCompParams>();
        KelTest::AnalysisOf(*core).sifCompParams->sif_method = c.storedMethod;
        KelTest::AnalysisOf(*core).sifCompParams->do_therm_terms = c.storedTherm;
        KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(*core).results = std::make_unique<KTools::FemResults>();
        KelTest::SetModelState(*core, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
        SifCompParams given;
        given.sif_method = c.givenMethod;
        given.do_therm_terms = c.givenTherm;
        KelTest::LogCapture log;
        core->WriteSif("k.txt", Options(KELCore::kSifKI), given);
        if (c.warning != nullptr) {
            EXPECT_EQ(log.Warnings(c.warning), 1);
        } else {
            EXPECT_EQ(log.WarningsContaining("computed again"), 0);
        }
        EXPECT_TRUE(std::ifstream("k.txt").good());
    }
}

std::vector<std::string> Std(const KTools::List<String>& words)
{
    std::vector<std::string> out;
    for (const String& w : words) out.emplace_back(w.CStr());
    return out;
}

TEST(ResultWriters, FlagKeywordsTranslateBothWays)
{
    EXPECT_EQ(Std(KELCore::FlagWords(KELCore::kWriteSifFlagWords, KELCore::kSifTab | KELCore::kSifKI | KELCore::kSifA)),
              (std::vector<std::string>{"TAB", "KI", "A"}));
    EXPECT_EQ(KELCore::FlagBits(KELCore::kWriteResolvedFlagWords, {"KRSS", "UNITS"}),
              KELCore::kResKrss | KELCore::kResUnits);
    EXPECT_EQ(Std(KELCore::FlagWords(KELCore::kWriteGrowthFlagWords, KELCore::kGrowthAxes)),
              (std::vector<std::string>{"AXES"}));
    EXPECT_EQ(Std(KELCore::FlagWords(KELCore::kWriteFatigueFlagWords, KELCore::kFatArea | KELCore::kFatComma)),
              (std::vector<std::string>{"COMMA", "AREA"}));
    EXPECT_EQ(KELCore::FlagValue(KELCore::kWriteSifHistFlagWords, "AXES"), 13);
    EXPECT_EQ(KELCore::FlagValue(KELCore::kWriteSifHistFlagWords, "ONE_DOF"), 16);
    try {
        KELCore::FlagBits(KELCore::kWriteSifFlagWords, {"KI", "KRSS"});
        ADD_FAILURE() << "KRSS is no word of the SIF flags";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.message, "KRSS");
    }
}

}  // namespace
