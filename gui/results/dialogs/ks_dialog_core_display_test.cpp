// The single-step SIF dialog over the real core's tables and writer on an in-memory history of
// two crack steps of two fronts of five points at x = 0, 0.25, .., 1, with two load steps:
// K_I = 10 + 5x, K_II = 1, K_III = 0 in load step 1, K_I = 1 + x, K_II = 2, K_III = 0 in load
// step 2; T = 3 and J = 4 on crack step 1 only. The plots, the table page and the written file
// are checked against these values, the session record against a hand-written line.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/results/dialogs/ks_dialog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Flags = KCore::KELCore::WriteSifFlags;

constexpr int kPoints = 5;

double X(int i) { return 0.25 * i; }

// The real core's SIF table and writer, the other operations recorded as the fake does.
class RealSifCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units fem, Units display) override
    {
        return KCore::KELCore::GetSifTable(crackStep, front, loadStep, substep, flags, fem, display);
    }
    void WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif) override
    {
        KCore::KELCore::WriteSif(fileName, options, sif);
    }
};

CrackStep Step(bool tAndJ)
{
    CrackStep step;
    for (int f = 0; f < 2; ++f) {
        CrackFront front;
        for (int i = 0; i < kPoints; ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord;
            p.NPos = X(i);
            p.Coord = KTools::Vec3D(X(i), 2.0 * f, 0.0);
            p.Ks.Append(KTools::Vec3D(10.0 + 5.0 * X(i), 1.0, 0.0));
            p.Ks.Append(KTools::Vec3D(1.0 + X(i), 2.0, 0.0));
            if (tAndJ) {
                p.mask |= FrontPoint::kTs | FrontPoint::kJs;
                p.Ts.Append(3.0);
                p.Ts.Append(3.0);
                p.Js.Append(4.0);
                p.Js.Append(4.0);
            }
            front.points.Append(p);
        }
        step.fronts.Append(front);
    }
    return step;
}

// The whitespace-separated fields of each line of `path`.
std::vector<std::vector<std::string>> ReadFields(const std::string& path)
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string w;
        while (words >> w) fields.push_back(w);
        if (!fields.empty()) lines.push_back(fields);
    }
    return lines;
}

class KsDialogRealCore : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        KelTest::GrowthOf(core).crackGrowth->steps.Append(Step(false));
        KelTest::GrowthOf(core).crackGrowth->steps.Append(Step(true));
        LoadStepMap map;
        map.AddSubStep(1, 0);
        map.AddSubStep(2, 0);
        KelTest::GrowthOf(core).crackGrowth->SetLoadStepMap(0, map);
        dialog = new KsDialog(window, nullptr, KELView::Camera(), KelTest::GrowthOf(core).crackGrowth.get(), &sif, &units,
                              displayUnset ? &unsetDisplay : &units, nullptr, nullptr, &core);
        window->resize(760, 520);
        Show();
    }

    const PlotPoints& KICurve()
    {
        const PlotParams& plot = dialog->Plots().Plots()[0];
        static const PlotPoints none;
        return plot.curves.Count() == 1 ? plot.curves[0] : none;
    }

    RealSifCore core;
    SifCompParams sif;
    Units units;
    bool displayUnset = false;  // the display units as the settings hold them when never set
    Units unsetDisplay;
    KsDialog* dialog = nullptr;
};

TEST_F(KsDialogRealCore, PlotsTheValuesPutInAndTheirSum)
{
    EXPECT_EQ(dialog->ChosenCrackStep(), 1);
    ASSERT_EQ(dialog->loadStepChoice.Get(), 2);  // "sum"
    ASSERT_EQ(KICurve().Count(), kPoints);
    for (int i = 0; i < kPoints; ++i) {
        EXPECT_EQ(KICurve()[i].first, X(i));
        EXPECT_EQ(KICurve()[i].second, 11.0 + 6.0 * X(i));  // (10 + 5x) + (1 + x)
    }
    dialog->loadStepChoice.Set(0);
    ASSERT_EQ(KICurve().Count(), kPoints);
    for (int i = 0; i < kPoints; ++i) {
        EXPECT_EQ(KICurve()[i].first, X(i));
        EXPECT_EQ(KICurve()[i].second, 10.0 + 5.0 * X(i));
    }
}

TEST_F(KsDialogRealCore, TableAndFileHoldTheValuesPutInAndTheRecordItsLine)
{
    dialog->loadStepChoice.Set(0);
    dialog->TabBook()->setCurrent(6, TRUE);
    RunIdle();
    FX::FXTable* grid = static_cast<FrontTableItem*>(dialog->Items()[6].get())->Grid();
    std::vector<std::string> labels;
    for (int c = 0; c < grid->getNumColumns(); ++c) labels.push_back(grid->getColumnText(c).text());
    // Each heading is the column's name, then its unit label.
    const auto column = [&](const char* name) {
        for (int c = 0; c < static_cast<int>(labels.size()); ++c)
            if (labels[c].substr(0, labels[c].find(' ')) == name) return c;
        return -1;
    };
    const int ki = column("KI"), kii = column("KII"), kiii = column("KIII");
    ASSERT_GE(ki, 0);
    ASSERT_GE(kii, 0);
    ASSERT_GE(kiii, 0);
    ASSERT_EQ(grid->getNumRows(), kPoints);
    for (int r = 0; r < kPoints; ++r) {
        EXPECT_EQ(std::stod(grid->getItemText(r, ki).text()), 10.0 + 5.0 * X(r));
        EXPECT_EQ(std::stod(grid->getItemText(r, kii).text()), 1.0);
        EXPECT_EQ(std::stod(grid->getItemText(r, kiii).text()), 0.0);
    }

    std::ostringstream record;
    core.StartSessionRecord(std::make_unique<std::ostream>(record.rdbuf()), "");
    KelTest::ScriptedPrompter prompter;
    const std::string path = (fs::path(home) / "k.txt").string();
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    core.StopSessionRecord();
    EXPECT_TRUE(prompter.asked.size() <= 1u);

    // Spaces; KI, KII, KIII and the front coordinates, as the export page starts: a name line,
    // then one line per point.
    const auto lines = ReadFields(path);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPoints + 1));
    const std::vector<std::string>& names = lines[0];
    const auto at = [&](const char* name) {
        for (int c = 0; c < static_cast<int>(names.size()); ++c)
            if (names[c] == name) return c;
        return -1;
    };
    ASSERT_GE(at("KI"), 0);
    ASSERT_GE(at("X"), 0);
    for (int r = 0; r < kPoints; ++r) {
        const auto& f = lines[r + 1];
        ASSERT_EQ(f.size(), names.size());
        EXPECT_EQ(std::stod(f[at("KI")]), 10.0 + 5.0 * X(r));
        EXPECT_EQ(std::stod(f[at("KII")]), 1.0);
        EXPECT_EQ(std::stod(f[at("KIII")]), 0.0);
        EXPECT_EQ(std::stod(f[at("X")]), X(r));
        EXPECT_EQ(std::stod(f[at("Y")]), 0.0);
    }
    // Crack step 1 of two, front 0 (not recorded), load step 1; the flags of the page.
    const std::string expected = "\nWriteSif(\n    file_name='" + path +
                                 "',\n    crack_step=1,\n    load_step=1,\n    flags=[SPACE,KI,KII,KIII,CRD])\n";
    EXPECT_EQ(record.str(), expected);
}

TEST_F(KsDialogRealCore, StepZeroTabulatesOnlyTheFactorsAndTheCoordinates)
{
    dialog->crackStepChoice.Set(1);  // crack step 0: no T, no J
    ASSERT_EQ(dialog->ChosenCrackStep(), 0);
    dialog->TabBook()->setCurrent(6, TRUE);
    RunIdle();
    FX::FXTable* grid = static_cast<FrontTableItem*>(dialog->Items()[6].get())->Grid();
    std::vector<std::string> labels;
    for (int c = 0; c < grid->getNumColumns(); ++c) labels.push_back(grid->getColumnText(c).text());
    // Model units not stated: the columns carry the generic unit labels of the written files.
    const std::vector<std::string> expected = {"NCoord (normalized)", "KI (F/L^2*sqrt(L))", "KII (F/L^2*sqrt(L))",
                                               "KIII (F/L^2*sqrt(L))", "X (L)", "Y (L)", "Z (L)"};
    EXPECT_EQ(labels, expected);
}

// The same dialog over a model in metres and MPa.
class KsDialogRealCoreInMetres : public KsDialogRealCore {
protected:
    KsDialogRealCoreInMetres()
    {
        units = Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    }
};

// A model in metres and MPa: each SIF column's heading carries MPa*sqrt(m) and each coordinate
// m, the labels the written SIF files give them; the normalized position has no unit.
TEST_F(KsDialogRealCoreInMetres, TableHeadingsCarryTheModelUnits)
{
    dialog->crackStepChoice.Set(1);  // crack step 0: the factors and the coordinates
    dialog->TabBook()->setCurrent(6, TRUE);
    RunIdle();
    FX::FXTable* grid = static_cast<FrontTableItem*>(dialog->Items()[6].get())->Grid();
    std::vector<std::string> labels;
    for (int c = 0; c < grid->getNumColumns(); ++c) labels.push_back(grid->getColumnText(c).text());
    const std::vector<std::string> expected = {"NCoord (normalized)", "KI (MPa*sqrt(m))", "KII (MPa*sqrt(m))",
                                               "KIII (MPa*sqrt(m))", "X (m)", "Y (m)", "Z (m)"};
    EXPECT_EQ(labels, expected);
    // Each column is wide enough for its heading.
    const int letter = grid->getFont()->getTextWidth("0", 1);
    for (int c = 0; c < grid->getNumColumns(); ++c)
        EXPECT_GE(grid->getColumnWidth(c), letter * static_cast<int>(labels[c].size())) << labels[c];
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "sif_table_units.png");
}

// A model in mm and MPa whose display units were never set (code 0, as the settings hold them
// then): the tables are written in the model's own units, and the headings say so as the plot
// beside them does, instead of the placeholders of a model without units.
class KsDialogRealCoreInMillimetres : public KsDialogRealCore {
protected:
    KsDialogRealCoreInMillimetres()
    {
        units = Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
        displayUnset = true;
    }
};

TEST_F(KsDialogRealCoreInMillimetres, HeadingsCarryTheModelUnitsWithoutDisplayUnits)
{
    dialog->crackStepChoice.Set(1);  // crack step 0: the factors and the coordinates
    dialog->TabBook()->setCurrent(6, TRUE);
    RunIdle();
    FX::FXTable* grid = static_cast<FrontTableItem*>(dialog->Items()[6].get())->Grid();
    std::vector<std::string> labels;
    for (int c = 0; c < grid->getNumColumns(); ++c) labels.push_back(grid->getColumnText(c).text());
    const std::vector<std::string> expected = {"NCoord (normalized)", "KI (MPa*sqrt(mm))", "KII (MPa*sqrt(mm))",
                                               "KIII (MPa*sqrt(mm))", "X (mm)", "Y (mm)", "Z (mm)"};
    EXPECT_EQ(labels, expected);
    // The K_I plot of the same dialog names the same units.
    const std::string yTitle = dialog->Plots().Plots()[0].plot->Settings().yTitle.CStr();
    EXPECT_NE(yTitle.find("MPa \\sqrt{mm}"), std::string::npos) << yTitle;
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "sif_table_model_units_mm.png");
}

}  // namespace
