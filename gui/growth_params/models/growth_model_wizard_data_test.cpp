// The growth model wizard's rules: the page graph by choices, the models each page makes, a new
// Paris model saved by the life page's file command and read back by the record reader, and
// NASGRO v4 materials from a hand-written user library (several sets, one set, a broken file).
#include "gui/growth_params/models/growth_model_wizard_data.hpp"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_ratio_model.hpp"
#include "gui/growth_params/models/life_tables/life_files.hpp"
#include "gui/growth_params/models/life_tables/obs_life_params.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/units.hpp"
#include "testsupport/log_capture.hpp"
#include "records/growth/crack_growth_rate.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;
namespace Rules = GrowthWizardRules;

// Each expected number is a position in the page's own successor list, so the same number means
// different pages: 0 is "ctemp" after "cycles" but "ttemp" after "time". One record is used
// throughout, so every check builds on the choices set before it.
TEST(GrowthWizardGraph, NextPagesFollowTheChoices)
{
    GrowthModelWizardData d;
    EXPECT_FALSE(Rules::TypesValid(d));
    d.createTime.Set(true);
    EXPECT_TRUE(Rules::TypesValid(d));
    EXPECT_EQ(Rules::TypesNext(d), 1);  // time only: straight to "time"
    // With both models asked for, the cyclic branch goes first. The time branch is then reached
    // from "cpanel", which the check after the loop covers.
    d.createCyclic.Set(true);
    EXPECT_EQ(Rules::TypesNext(d), 0);

    // "cycles": the user model ends the wizard, every other kind goes on to "ctemp".
    const struct {
        int kind;
        int next;
    } cycles[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 1}, {6, 0}};
    for (const auto& c : cycles) {
        d.cyclicKind.Set(c.kind);
        EXPECT_EQ(Rules::CyclesNext(d), c.next) << c.kind;
    }
    // createTime is still true from the top of the test and is the only thing changed between the
    // two calls, so it alone flips the answer from 0 ("time") to 1 (the end).
    EXPECT_EQ(Rules::CpanelNext(d), 0);  // a time model was asked for
    d.createTime.Set(false);
    EXPECT_EQ(Rules::CpanelNext(d), 1);

    // "time": Terachi and COMET skip "ttemp", the user model ends the wizard.
    const struct {
        int id;
        int next;
    } times[] = {{7, 0}, {8, 1}, {9, 0}, {12, 1}, {13, 2}};
    for (const auto& t : times) {
        d.timeModelId.Set(t.id);
        EXPECT_EQ(Rules::TimeNext(d), t.next) << t.id;
    }
}

// The reset depends on both the kind and the id: 6 under the paired kind becomes 0, 9 under the
// same kind stays, and 11 stays because kind 3 is not the paired one.
TEST(GrowthWizardGraph, PairedKindResetsANasgroRateId)
{
    GrowthModelWizardData d;
    d.rateModelId.Set(6);
    d.cyclicKind.Set(0);
    Rules::OnCyclicKind(d);
    EXPECT_EQ(d.rateModelId.Get(), 0);
    d.rateModelId.Set(9);
    Rules::OnCyclicKind(d);
    EXPECT_EQ(d.rateModelId.Get(), 9);  // table lookup is one of the pair's
    d.rateModelId.Set(11);
    d.cyclicKind.Set(3);
    Rules::OnCyclicKind(d);
    EXPECT_EQ(d.rateModelId.Get(), 11);  // only the paired kind resets
}

// The arguments after the record are the material source (0 keyed in, 1 library) and the page's
// flag for a chosen material. Only source 1 without a material is refused for NASGRO v4.
TEST(GrowthWizardGraph, CyclesPageValidityAndApply)
{
    GrowthModelWizardData d;
    d.cyclicKind.Set(1);
    EXPECT_TRUE(Rules::CyclesValid(d, 0, false));
    EXPECT_FALSE(Rules::CyclesValid(d, 1, false));
    EXPECT_TRUE(Rules::CyclesValid(d, 1, true));

    // The flag is passed by reference and starts out false, so the true seen after the call was
    // written by CyclesApply and not left over.
    bool chosen = false;
    Rules::CyclesApply(d, 1, chosen);
    EXPECT_EQ(d.rateModelId.Get(), 6);
    EXPECT_TRUE(d.libraryMaterialChosen);
    EXPECT_TRUE(chosen);
    const struct {
        int kind;
        int rate;
    } kinds[] = {{2, 5}, {3, 11}, {6, 4}};
    // The source stays at 1 and libraryMaterialChosen is still true from the v4 case when the loop
    // starts. The first pass therefore shows that another kind clears it, even with the library
    // source still selected.
    for (const auto& k : kinds) {
        d.cyclicKind.Set(k.kind);
        Rules::CyclesApply(d, 1, chosen);
        EXPECT_EQ(d.rateModelId.Get(), k.rate);
        EXPECT_FALSE(d.libraryMaterialChosen);
    }
    // CyclesNext ends the wizard for kind 5, so no later page could make this model; Apply has to
    // leave it in the record itself.
    d.cyclicKind.Set(5);
    Rules::CyclesApply(d, 0, chosen);
    ASSERT_TRUE(d.cyclicModel);
    EXPECT_NE(dynamic_cast<GrowthUserModel*>(d.cyclicModel.get()), nullptr);
    EXPECT_EQ(d.cyclicModel->ModelTypeId(), 13);
}

// The model class spells out three choices at once: the rate part, the stress-ratio part and the
// temperature dependence. Rate 9, ratio 3 and dependence 1 thus give a table, a table and a
// temperature model.
TEST(GrowthWizardModels, TempPageMakesTheClassOfTheChoice)
{
    GrowthModelWizardData d;
    d.cyclicKind.Set(0);
    d.rateModelId.Set(9);
    d.ratioModelId.Set(3);
    d.tempDependent.Set(1);
    Rules::TempApply(d, 0);
    EXPECT_NE(dynamic_cast<GrowthTableTableTemp*>(d.cyclicModel.get()), nullptr);

    // Each TempApply replaces the model held in the record and so destroys the one before it. That
    // is why the checks fetch the pointer again after every call instead of keeping one.
    d.rateModelId.Set(0);
    d.ratioModelId.Set(1);
    d.tempDependent.Set(0);
    Rules::TempApply(d, 0);
    EXPECT_NE(dynamic_cast<GrowthParamParamNoTemp*>(d.cyclicModel.get()), nullptr);
    EXPECT_NE(dynamic_cast<WalkerRatioModel*>(d.cyclicModel->ratioModel.get()), nullptr);

    d.ratioModelId.Set(2);
    Rules::TempApply(d, 0);
    EXPECT_NE(dynamic_cast<ClosureRatioModel*>(d.cyclicModel->ratioModel.get()), nullptr);

    // Every kind but the pair ignores the stress-ratio choice.
    d.cyclicKind.Set(2);
    // rateModelId still holds 0 and ratioModelId still holds 2 from the case before, yet the
    // result is type 5 without a ratio part. For this kind the kind decides, not the ids left in
    // the record.
    Rules::TempApply(d, 0);
    EXPECT_EQ(d.cyclicModel->ModelTypeId(), 5);
    EXPECT_NE(dynamic_cast<GrowthParamNoneNoTemp*>(d.cyclicModel.get()), nullptr);

    // "ttemp": the time models of power law and table lookup.
    d.timeModelId.Set(9);
    // The two temperature pages share tempDependent, while mode 1 takes its id from timeModelId
    // and fills timeModel. The ratio id of 2 is still set here and has no effect on the time
    // model's class.
    d.tempDependent.Set(1);
    Rules::TempApply(d, 1);
    EXPECT_NE(dynamic_cast<GrowthTableNoneTemp*>(d.timeModel.get()), nullptr);
    EXPECT_EQ(d.timeModel->isTimeRate, 1);
}

// TimeNext leads none of these three ids to "ttemp", so their models must exist once "time" has
// been applied.
TEST(GrowthWizardModels, TimePageMakesTerachiCometAndUser)
{
    GrowthModelWizardData d;
    d.timeModelId.Set(8);
    Rules::TimeApply(d);
    ASSERT_TRUE(d.timeModel);
    EXPECT_EQ(d.timeModel->ModelTypeId(), 8);
    // tempDependent keeps its default of 0 during the whole test. That Terachi has no
    // interpolation and COMET does is therefore a property of the model, not of the user's choice.
    EXPECT_EQ(d.timeModel->tempInterp, 0);
    d.timeModelId.Set(12);
    Rules::TimeApply(d);
    EXPECT_EQ(d.timeModel->ModelTypeId(), 12);
    EXPECT_NE(d.timeModel->tempInterp, 0);
    // The page's choice for the user model is 13, but the time model made from it reports type 14.
    // The two numbers must not be treated as one.
    d.timeModelId.Set(13);
    Rules::TimeApply(d);
    EXPECT_EQ(d.timeModel->ModelTypeId(), 14);
    EXPECT_NE(dynamic_cast<GrowthUserModel*>(d.timeModel.get()), nullptr);
    // Power law is left to "ttemp": the model made before stays.
    d.timeModelId.Set(7);
    Rules::TimeApply(d);
    EXPECT_EQ(d.timeModel->ModelTypeId(), 14);
}

// Fixture for the tests that work with files on disk. SetUp and TearDown run around each test, so
// every test starts with its own empty directory, and the process id in the name keeps test
// processes running side by side apart.
class GrowthWizardFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGrowthModels();
        dir = fs::temp_directory_path() / ("kel_growwiz_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The overload taking an error code reports a failed removal through ec instead of
        // throwing, so a leftover file cannot turn a passing test into a failing one.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    String Write(const char* name, const std::string& text) const
    {
        const fs::path path = dir / name;
        // The stream is a temporary that is destroyed at the end of this statement. The text is
        // thus flushed and the file closed before the path is returned and a reader opens it.
        std::ofstream(path) << text;
        return String(path.string().c_str());
    }
    fs::path dir;
};

// Gives a rate record as the text it is saved as, so two records can be compared by everything
// that Write puts out. Write takes a list, hence a copy of the record goes into a list of one and
// the caller's record is left alone.
std::string SectionText(const CrackGrowthRate& rate)
{
    CrackGrowthRate::ModelList list;
    list.Append(std::make_unique<CrackGrowthRate>(rate));
    std::ostringstream out;
    CrackGrowthRate::Write(list, out, "");
    return out.str();
}

// Follows a model through the whole chain: made by the wizard, filled in, handed to the life
// page's parameters, written, read back and evaluated.
TEST_F(GrowthWizardFiles, NewParisModelSavedReadsBackAsCTimesDKToTheM)
{
    GrowthModelWizardData d;
    d.createCyclic.Set(true);
    d.cyclicKind.Set(0);
    Rules::TempApply(d, 0);
    ASSERT_TRUE(d.cyclicModel);
    ASSERT_EQ(d.cyclicModel->ModelTypeId(), 0);
    // What the user keys in on "cpanel": C, n, no threshold, a toughness far above the range.
    GrowthRow row;
    row.Append(1e-10);
    row.Append(3.0);
    row.Append(0.0);
    row.Append(1000.0);
    d.cyclicModel->SetParams(0, 0, row);
    // The rate is asked for below with the same code 0x1232, so the expected value needs no
    // conversion factor.
    d.cyclicModel->SetUnits(0x1232);

    ObsLifeParams params;
    // The cyclic model passes from the wizard record to params here, so d.cyclicModel must not be
    // used afterwards. The null pointer says that there is no time model to take.
    LifeFiles::TakeNewModels(params, std::move(d.cyclicModel), nullptr);
    const String path(String((dir / "paris.txt").string().c_str()));
    ASSERT_TRUE(LifeFiles::WriteRateModel(path, params));

    std::ifstream in(path.CStr());
    KTools::FileIterator it(in, 0);
    CrackGrowthRate::ModelList back = CrackGrowthRate::Read(it);
    ASSERT_EQ(back.Count(), 1);
    ASSERT_TRUE(back[0]->cycleModel);
    // Twenty evenly spaced values from 5 (i = 0) to 50 (i = 19). At 5 the expected rate is 1e-10 *
    // 125 = 1.25e-8, and the tolerance is relative because the rates span three decades.
    for (int i = 0; i < 20; ++i) {
        const double dK = 5.0 + 45.0 * i / 19.0;
        const double expected = 1e-10 * dK * dK * dK;
        const double rate = back[0]->cycleModel->Rate(dK, 0.0, 0x1232, nullptr).rate;
        EXPECT_NEAR(rate, expected, 1e-12 * expected) << dK;
    }
    // The loop checks only the cyclic rate; comparing the written text also covers the rest of
    // what is saved.
    EXPECT_EQ(SectionText(*back[0]), SectionText(*params.rateModel));
}

// One record of three temperature sets in the SI units of the file, K in the file's own units.
std::string ThreeSetLibrary()
{
    // The record has no Description3 element. It shows up as the empty third part of "Forging;
    // L-T; ; set 20; detail 20", while Description0 does not appear in that text at all.
    std::string text = "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<MatIDbase>T1</MatIDbase>\n"
                       "<Description0>Ti-6Al-4V</Description0>\n<Description1>Forging</Description1>\n"
                       "<Description2>L-T</Description2>\n<Units>MPa, m, MPa*sqrt(m), degC</Units>\n";
    const char* temps[] = {"20", "150", "300"};
    const char* cs[] = {"1.25e-11", "2.5e-11", "5e-11"};
    // C doubles from one set to the next while n stays the same, so a set that lands at the wrong
    // temperature shows in its C.
    for (int j = 0; j < 3; ++j) {
        text += "<Temp_set>\n<Temp>" + std::string(temps[j]) + "</Temp>\n<MatIDfull>T1 Ti at " + temps[j] +
                "</MatIDfull>\n<Description4>set " + temps[j] + "</Description4>\n"
                "<DetailedDescription>detail " + temps[j] + "</DetailedDescription>\n"
                "<K1c>60</K1c>\n<C>" + cs[j] + "</C>\n<n>3.1</n>\n</Temp_set>\n";
    }
    return text + "</record>\n</matfile>\n";
}

TEST_F(GrowthWizardFiles, LibraryMaterialOfThreeSetsGivesThreeTemperaturesInFileOrder)
{
    GrowthModelWizardData d;
    GrowthMaterialLibrary lib;
    // Only the path is set; there is no list yet, so StartSelect does the reading itself.
    lib.libPath.Set(Write("lib.xml", ThreeSetLibrary()));
    GrowthMaterialLibrary::ReadResult failure;
    ASSERT_EQ(lib.StartSelect(failure), GrowthMaterialLibrary::SelectStart::Ready);
    ASSERT_EQ(lib.MaterialLines().Count(), 1);
    EXPECT_STREQ(lib.MaterialLines()[0].c_str(), "T1 Ti at 20, detail 20");
    lib.Choose(0, d);
    EXPECT_STREQ(d.materialName.Get().c_str(), "T1 Ti at 20");
    EXPECT_STREQ(d.materialDescription.Get().c_str(), "Forging; L-T; ; set 20; detail 20");
    EXPECT_EQ(d.materialUnits, 0x1232);  // m, MPa, C and always seconds
    EXPECT_EQ(d.rateModelId.Get(), 6);
    EXPECT_TRUE(lib.materialChosen);

    // The choice is put to independent first, so the 1 that follows can only come from
    // TempActivate finding more than one set.
    d.tempDependent.Set(0);
    Rules::TempActivate(d, 0);
    EXPECT_EQ(d.tempDependent.Get(), 1);
    Rules::TempApply(d, 0);
    ASSERT_TRUE(d.cyclicModel);
    EXPECT_NE(dynamic_cast<GrowthParamNoneTemp*>(d.cyclicModel.get()), nullptr);
    const KTools::List<double> temps = d.cyclicModel->GetTemperatures();
    ASSERT_EQ(temps.Count(), 3);
    EXPECT_EQ(temps[0], 20.0);
    EXPECT_EQ(temps[1], 150.0);
    EXPECT_EQ(temps[2], 300.0);
    const double cs[] = {1.25e-11, 2.5e-11, 5e-11};
    for (int j = 0; j < 3; ++j) {
        const GrowthRow& row = d.cyclicModel->tempParams[j].ratios[0].params;
        // Stops the test on a row that is too short before a Nasgro4 is built from it.
        ASSERT_GT(row.Count(), 9);
        // Exact comparison works because K is already in the library's own units, so the numbers
        // are not scaled on the way.
        EXPECT_EQ(Nasgro4(row).C, cs[j]) << j;
        EXPECT_EQ(Nasgro4(row).n, 3.1);
    }
    EXPECT_EQ(d.cyclicModel->units, 0x1232);
    EXPECT_STREQ(d.cyclicModel->title.c_str(), "T1 Ti at 20");
    ASSERT_EQ(d.cyclicModel->description.Count(), 1);
    EXPECT_STREQ(d.cyclicModel->description[0].c_str(), "Forging; L-T; ; set 20; detail 20");
}

TEST_F(GrowthWizardFiles, OneSetIsTemperatureIndependentWhateverTheChoice)
{
    // The record has a single Temp_set and none of the description elements. Five empty parts
    // joined by "; " leave just the four separators expected below.
    std::string text = "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<MatIDbase>A</MatIDbase>\n"
                       "<Units>ksi, in, ksi*sqrt(in), degF</Units>\n<Temp_set>\n<Temp>70</Temp>\n"
                       "<MatIDfull>A1</MatIDfull>\n<K1c>30</K1c>\n<C>1e-9</C>\n<n>3</n>\n</Temp_set>\n"
                       "</record>\n</matfile>\n";
    GrowthModelWizardData d;
    GrowthMaterialLibrary lib;
    ASSERT_TRUE(lib.Read(Write("one.xml", text)).ok);
    lib.Choose(0, d);
    // A record with no descriptions: every missing text is empty.
    EXPECT_STREQ(d.materialDescription.Get().c_str(), "; ; ; ; ");
    d.tempDependent.Set(1);
    Rules::TempActivate(d, 0);
    EXPECT_EQ(d.tempDependent.Get(), 1);  // one set: the choice is left alone ...
    Rules::TempApply(d, 0);
    // ... and not used.
    EXPECT_NE(dynamic_cast<GrowthParamNoneNoTemp*>(d.cyclicModel.get()), nullptr);
    EXPECT_EQ(d.cyclicModel->tempInterp, 0);
    EXPECT_EQ(d.cyclicModel->tempParams.Count(), 1);
    // The file's Units text names stress, length, K and temperature but no time; seconds are
    // supplied when the material is taken.
    const Units inch(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);
    EXPECT_EQ(d.cyclicModel->units, static_cast<int>(inch.code));
}

TEST_F(GrowthWizardFiles, KInOtherUnitsIsConvertedToTheLibraryUnits)
{
    // K1c = 10 ksi sqrt(in) in a MPa, m library: 10 * 6.894757 * sqrt(0.0254) MPa sqrt(m).
    std::string text = "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<MatIDbase>B</MatIDbase>\n"
                       "<Units>MPa, m, ksi*sqrt(in), degC</Units>\n<Temp_set>\n<Temp>20</Temp>\n"
                       "<K1c>10</K1c>\n<C>1e-9</C>\n<n>3</n>\n</Temp_set>\n</record>\n</matfile>\n";
    GrowthModelWizardData d;
    GrowthMaterialLibrary lib;
    ASSERT_TRUE(lib.Read(Write("conv.xml", text)).ok);
    lib.Choose(0, d);
    ASSERT_EQ(d.materialTempSets.Count(), 1);
    // About 10.988. A second conversion would give about 12.07, far outside the relative tolerance
    // of 3e-6, which only leaves room for slightly different unit factors.
    const double expected = 10.0 * 6.894757 * std::sqrt(0.0254);
    EXPECT_NEAR(d.materialTempSets[0].second.K1c, expected, 3e-6 * expected);
    // The library's own list is converted too, not just the copy in the wizard record. This is why
    // a repeated choice has to know that the conversion was already done.
    EXPECT_NEAR(lib.materials[0].tempSets[0].second.K1c, expected, 3e-6 * expected);
    // Choosing again from the same file converts nothing a second time.
    lib.Choose(0, d);
    EXPECT_NEAR(d.materialTempSets[0].second.K1c, expected, 3e-6 * expected);
    // A file read anew is converted anew.
    ASSERT_TRUE(lib.Read(Write("conv.xml", text)).ok);
    // Reading replaces the list with the raw values of the file, so K1c is back at 10 until the
    // next Choose.
    EXPECT_EQ(lib.materials[0].tempSets[0].second.K1c, 10.0);
    lib.Choose(0, d);
    EXPECT_NEAR(d.materialTempSets[0].second.K1c, expected, 3e-6 * expected);
}

TEST_F(GrowthWizardFiles, UnitsTheReaderCannotConvertAreWarnedAndKeptAsRead)
{
    // Two records in different unit systems: one conversion cannot serve both.
    std::string text = "<?xml version=\"1.0\"?>\n<matfile>\n";
    // K is in the same unit in both records, but the first would need a factor of about 1.0988 and
    // the second none.
    for (const char* units : {"MPa, m, ksi*sqrt(in), degC", "ksi, in, ksi*sqrt(in), degF"})
        text += std::string("<record>\n<MatIDbase>U</MatIDbase>\n<Units>") + units +
                "</Units>\n<Temp_set>\n<Temp>20</Temp>\n<K1c>10</K1c>\n<C>1e-9</C>\n<n>3</n>\n</Temp_set>\n</record>\n";
    text += "</matfile>\n";
    GrowthModelWizardData d;
    GrowthMaterialLibrary lib;
    ASSERT_TRUE(lib.Read(Write("mixed.xml", text)).ok);
    KelTest::LogCapture log;
    lib.Choose(0, d);
    // An impossible conversion is a warning, not a refusal: the material is still taken, with K1c
    // left at the 10 that was read and the units code of the first record.
    EXPECT_EQ(log.Warnings("Unit conversion unsupported; values unchanged"), 1);
    ASSERT_EQ(d.materialTempSets.Count(), 1);
    EXPECT_EQ(d.materialTempSets[0].second.K1c, 10.0);
    EXPECT_TRUE(lib.materialChosen);
    EXPECT_EQ(d.materialUnits, 0x1232);
}

TEST_F(GrowthWizardFiles, BrokenLibraryReportsItsLineAndKeepsTheLastList)
{
    GrowthMaterialLibrary lib;
    ASSERT_TRUE(lib.Read(Write("good.xml", ThreeSetLibrary())).ok);
    // Plain pointer kept only to compare addresses: the same address after the failed read shows
    // that the reader was not replaced.
    const XmlRead::Nas4MatReader* goodReader = lib.reader.get();
    // This is well-formed XML; what makes the read fail is the text "abc" where C needs a number.
    const std::string broken = "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<Temp_set>\n"
                               "<Temp>20</Temp>\n<C>abc</C>\n</Temp_set>\n</record>\n</matfile>\n";
    const GrowthMaterialLibrary::ReadResult r = lib.Read(Write("bad.xml", broken));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.lineText.IsEmpty());
    EXPECT_EQ(lib.reader.get(), goodReader);
    ASSERT_EQ(lib.materials.Count(), 1);
    EXPECT_EQ(lib.materials[0].tempSets.Count(), 3);

    // A file that cannot be opened is reported by its path.
    const String missing((dir / "none.xml").string().c_str());
    const GrowthMaterialLibrary::ReadResult m = lib.Read(missing);
    EXPECT_FALSE(m.ok);
    EXPECT_STREQ(m.lineText.c_str(), missing.c_str());
    EXPECT_EQ(lib.materials.Count(), 1);
}

// Each failed attempt leaves the list empty, so every StartSelect call looks at the path again. An
// empty path and "-" ask for a browse, while a real path that cannot be opened counts as a failed
// read.
TEST(GrowthWizardLibrary, SelectWithoutAPathAsksForABrowse)
{
    GrowthMaterialLibrary lib;
    GrowthMaterialLibrary::ReadResult failure;
    EXPECT_EQ(lib.StartSelect(failure), GrowthMaterialLibrary::SelectStart::NeedBrowse);
    lib.libPath.Set("-");
    EXPECT_EQ(lib.StartSelect(failure), GrowthMaterialLibrary::SelectStart::NeedBrowse);
    lib.libPath.Set("/nonexistent/kelvane/lib.xml");
    EXPECT_EQ(lib.StartSelect(failure), GrowthMaterialLibrary::SelectStart::ReadFailed);
    EXPECT_FALSE(failure.ok);
}

}  // namespace
