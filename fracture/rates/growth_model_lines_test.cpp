// The growth model list form's NASGRO material XML reference: a record of a file becomes a
// NASGRO v4 model whose rates follow the published equation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "fracture/rates/nasgro_xml.hpp"
#include "fracture/rates/xml_pull.hpp"
#include "ktools/base/except.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "testsupport/mutate.hpp"

namespace {

using Lines = KTools::List<KTools::String>;

/// Two records; the second has two temperature sets. No threshold or toughness term acts on the
/// rate (p = q = 0), so the rate is C·[(1 − f)/(1 − R)·ΔK]^n with Newman's closure f.
const char* const kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<matfile>
  <header><Version>4</Version></header>
  <record>
    <MatIDbase>FIRST</MatIDbase>
    <Units>MPa, m, MPa*sqrt(m), degC</Units>
    <Temp_set><Temp>20</Temp><C>1e-11</C><n>3</n><K1c>30</K1c><Yield>300</Yield></Temp_set>
  </record>
  <record>
    <MatIDbase>SECOND</MatIDbase>
    <Description0>base</Description0>
    <Description1>Ti-6Al-4V</Description1>
    <Description2>forging</Description2>
    <Units>MPa, m, MPa*sqrt(m), degC</Units>
    <Temp_set>
      <Temp>20</Temp>
      <MatIDfull>SECOND Ti-6Al-4V forging</MatIDfull>
      <Description4>lab air</Description4>
      <DetailedDescription>constant amplitude</DetailedDescription>
      <UTS>1000</UTS><Yield>900</Yield><K1e>90</K1e><K1c>80</K1c><Ak>1</Ak><Bk>1</Bk>
      <a0>3.81e-5</a0><KthRatio>0.1</KthRatio>
      <C>1e-10</C><n>3</n><p>0</p><q>0</q><DK1>2.9</DK1><Cthp>1.5</Cthp><Cthm>0.1</Cthm>
      <Alpha>2</Alpha><SmaxRatio>0.3</SmaxRatio><Alpha_th>2.5</Alpha_th><SmaxRatio_th>0.35</SmaxRatio_th>
      <DK1f>3.1</DK1f>
    </Temp_set>
    <Temp_set>
      <Temp>200</Temp>
      <UTS>900</UTS><Yield>800</Yield><K1e>85</K1e><K1c>75</K1c><Ak>1</Ak><Bk>1</Bk>
      <a0>3.81e-5</a0><KthRatio>0.1</KthRatio>
      <C>3e-10</C><n>2.8</n><p>0</p><q>0</q><DK1>2.5</DK1><Cthp>1.5</Cthp><Cthm>0.1</Cthm>
      <Alpha>2.5</Alpha><SmaxRatio>0.3</SmaxRatio><Alpha_th>2.5</Alpha_th><SmaxRatio_th>0.35</SmaxRatio_th>
      <DK1f>2.7</DK1f>
    </Temp_set>
  </record>
</matfile>
)";

/// Newman's crack-opening function for R >= 0: max(R, A0 + A1 R + A2 R² + A3 R³).
double NewmanF(double R, double alpha, double S)
{
    const double A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(std::numbers::pi * S / 2), 1 / alpha);
    const double A1 = (0.415 - 0.071 * alpha) * S;
    const double A3 = 2 * A0 + A1 - 1;
    const double A2 = 1 - A0 - A1 - A3;
    return std::max(R, A0 + A1 * R + A2 * R * R + A3 * R * R * R);
}

/// The NASGRO equation with p = q = 0.
double Published(double dK, double R, double C, double n, double alpha, double S)
{
    return C * std::pow((1 - NewmanF(R, alpha, S)) / (1 - R) * dK, n);
}

class XmlRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGrowthModels();
        path = KelTest::TempDir("xml_record") + "/materials.xml";
        KelTest::WriteFile(path, kXml);
    }
    std::string path;
};

TEST_F(XmlRecord, SecondRecordGivesTheNasgroEquationAtItsTemperatures)
{
    const Lines lines{KTools::String(("XML_FILE: " + path).c_str()), "XML_RECORD: 2"};
    const CrackGrowthRate::ModelList models = CrackGrowthRate::ReadLines(lines);
    ASSERT_EQ(models.Count(), 1);
    const auto& m = static_cast<const GrowthModelData&>(*models[0]->cycleModel);
    EXPECT_EQ(m.ModelTypeId(), 6);
    EXPECT_EQ(m.tempInterp, 1);
    ASSERT_EQ(m.tempParams.Count(), 2);
    EXPECT_EQ(m.tempParams[1].temperature, 200.0);
    EXPECT_EQ(m.title, "SECOND Ti-6Al-4V forging");
    ASSERT_EQ(m.description.Count(), 5);
    EXPECT_EQ(m.description[0], "Ti-6Al-4V");
    EXPECT_EQ(m.description[2], "");
    EXPECT_EQ(m.description[3], "lab air");
    EXPECT_EQ(m.description[4], "constant amplitude");
    EXPECT_FALSE(models[0]->timeModel);

    for (const double R : {0.0, 0.3}) {
        GrowthPointState s;
        s.flags = GrowthPointState::kTemperatureKnown;
        s.temperature = 20.0;
        const double expected20 = Published(20.0, R, 1e-10, 3.0, 2.0, 0.3);
        const GrowthRateResult r20 = m.Rate(20.0, R, m.units, &s);
        EXPECT_EQ(r20.status, 0);
        EXPECT_NEAR(r20.rate, expected20, expected20 * 1e-10) << "R " << R;
        s.temperature = 200.0;
        const double expected200 = Published(20.0, R, 3e-10, 2.8, 2.5, 0.3);
        EXPECT_NEAR(m.Rate(20.0, R, m.units, &s).rate, expected200, expected200 * 1e-10) << "R " << R;
    }
}

TEST_F(XmlRecord, RecordNumbersTemperatureModeAndFailures)
{
    const KTools::String file(("xml_file: " + path).c_str());
    auto title = [&](const Lines& lines) {
        const CrackGrowthRate::ModelList models = CrackGrowthRate::ReadLines(lines);
        return static_cast<const GrowthModelData&>(*models[0]->cycleModel).title;
    };
    EXPECT_EQ(title({file}), "SECOND Ti-6Al-4V forging");                   // no record line: the last
    EXPECT_EQ(title({file, "XML_RECORD: 0"}), "SECOND Ti-6Al-4V forging");  // 0: the last
    EXPECT_EQ(title({file, "XML_RECORD: -1"}), "");                        // one before the last
    EXPECT_EQ(title({file, "xml_record: 1"}), "");

    const CrackGrowthRate::ModelList closest =
        CrackGrowthRate::ReadLines({file, "XML_RECORD: 2", "CYCLES_TEMP_INTERP: INTERPOLATE CAPPED",
                                    "CYCLES_TEMP_INTERP: CLOSEST"});
    const auto& m = static_cast<const GrowthModelData&>(*closest[0]->cycleModel);
    EXPECT_EQ(m.tempInterp, 2);
    EXPECT_EQ(m.tempCapped, 1);

    for (const Lines& bad : {Lines{file, "XML_RECORD: 3"}, Lines{file, "XML_RECORD: -2"},
                             Lines{"XML_FILE: /no/such/materials.xml"}, Lines{"XML_FILE: /dev/zero"}}) {
        EXPECT_THROW(CrackGrowthRate::ReadLines(bad), CrackGrowthRate::FormatError);
    }
}

}  // namespace

namespace {

/// The entry in its list form, every number as the shortest text of its double.
std::string ListForm(CrackGrowthRate& entry)
{
    CrackGrowthRate::ModelList models;
    models.Append(std::make_unique<CrackGrowthRate>(entry));
    std::string text;
    for (const KTools::String& line : CrackGrowthRate::WriteLines(models)) text += std::string(line.CStr()) + "\n";
    return text;
}

// A NASGRO material record by name on the whole battery of bad inputs: the pipe, the directory
// and what is no regular file are the entry's format error; a document cut short is the XML
// readers' error, so an entry that is made is the whole file's record. Nothing else escapes,
// and no input costs more than the battery's bounds.
TEST(XmlRecordFile, BatteryEndsInTheWholeRecordOrADocumentedError)
{
    RegisterGrowthModels();
    const std::string fixture = KelTest::TestData("nasgro/materials.xml");
    const std::string text = KelTest::ReadFile(fixture);
    for (const int record : {1, 0}) {
        SCOPED_TRACE(record);
        CrackGrowthRate whole;
        CrackGrowthRate::ReadXmlRecord(whole, fixture.c_str(), record, Lines{});
        const std::string expected = ListForm(whole);
        int refused = 0;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("xml_record_battery"), "m.xml", text)) {
            SCOPED_TRACE(input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                CrackGrowthRate entry;
                try {
                    CrackGrowthRate::ReadXmlRecord(entry, input.path.c_str(), record, Lines{});
                    EXPECT_EQ(ListForm(entry), expected) << "a record read from part of its file";
                    EXPECT_TRUE(input.regularFile);
                } catch (const CrackGrowthRate::FormatError&) {
                    ++refused;
                } catch (const XmlRead::XmlParseError&) {
                    ++refused;
                } catch (const XmlPull::ParseError&) {
                    ++refused;
                } catch (const XmlPull::FileOpenError&) {
                    ++refused;
                } catch (const KTools::ExceptBase&) {
                    ++refused;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
