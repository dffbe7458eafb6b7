/*
 * Checks the material reader on good fixtures, on small documents built in the tests, and on
 * damaged files. The NasgroXml fixture writes a document to disk because the reader takes a path,
 * and its tests look at values, unit conversion and the kind of exception. The last test turns
 * tokens and records into text, so that a damaged file can be compared as a whole with the intact
 * one.
 */
#include "fracture/rates/nasgro_xml.hpp"

#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ktools/base/except.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using XmlRead::Nas4MatReader;

// The K unit factor ksi*sqrt(in) to MPa*sqrt(m) of the unit tables.
constexpr double kKsiRootInch = 1.098841;

class NasgroXml : public ::testing::Test {
protected:
    // The counter gives each document its own file name, so several written in one test do not
    // overwrite each other.
    std::string Write(const std::string& text)
    {
        const std::string path = dir_ + "/m" + std::to_string(count_++) + ".xml";
        KelTest::WriteFile(path, text);
        return path;
    }
    // Wraps setBody in the smallest complete document: one record with one set at temperature 20.
    // The Temp element is already there, so a test that needs it missing writes its own text.
    std::string Material(const std::string& units, const std::string& setBody)
    {
        return "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<Units>" + units + "</Units>\n<Temp_set>\n<Temp>20</Temp>\n" +
               setBody + "</Temp_set>\n</record>\n</matfile>\n";
    }
    const std::string dir_ = KelTest::TempDir("nasgro_xml");
    int count_ = 0;
};

TEST_F(NasgroXml, ReadsRecordsAndConvertsKUnits)
{
    Nas4MatReader reader(KelTest::TestData("nasgro/materials.xml").c_str());
    const KTools::List<XmlRead::Nas4Mat> records = reader.ReadAll();
    ASSERT_EQ(records.Count(), 2);
    EXPECT_STREQ(records[0].matIdBase.c_str(), "M2EA11AB1");
    ASSERT_EQ(records[0].descriptions.Count(), 2);
    EXPECT_STREQ(records[0].descriptions[1].c_str(), "Plate");
    const Nasgro4& set = records[0].tempSets[0].second;
    EXPECT_EQ(records[0].tempSets[0].first, 20.0);
    EXPECT_STREQ(set.texts[0].c_str(), "M2EA11AB1 Al 2024-T3 plate");
    // The reader assigns both options itself, so these hold whatever numbers the file has.
    EXPECT_EQ(set.kcOption, 1);
    EXPECT_EQ(set.cthOption, 2);
    // The effective toughness is K1c here, 34, and not K1e, which is 40 in the same set.
    EXPECT_EQ(set.effectiveKc, 34.0);
    EXPECT_EQ(set.Fthp, -1.0);

    // Second record: the exponent form, a known element inside an unknown one, an empty UTS.
    const auto& second = records[1].tempSets;
    ASSERT_EQ(second.Count(), 2);
    EXPECT_EQ(second[0].second.UTS, 1500.0);
    EXPECT_EQ(second[0].second.Cth, 0.7);
    // An empty element is accepted and reads as 0, where letters would be refused.
    EXPECT_EQ(second[1].second.UTS, 0.0);
    EXPECT_EQ(second[1].first, 200.0);

    ASSERT_TRUE(reader.ConvertSifUnits());
    EXPECT_STREQ(reader.StressWord().c_str(), "MPA");
    EXPECT_STREQ(reader.LengthWord().c_str(), "M");
    EXPECT_STREQ(reader.TemperatureLetter().c_str(), "C");
    // Taken from the reader because the list returned by ReadAll is a copy and still has the
    // file's values. K1e goes from 40 to 40 · 1.098841 = 43.95364.
    const Nasgro4& converted = reader.Records()[0].tempSets[0].second;
    EXPECT_NEAR(converted.K1e, 40.0 * kKsiRootInch, 1e-12);
    EXPECT_NEAR(converted.K1c, 34.0 * kKsiRootInch, 1e-12);
    EXPECT_NEAR(converted.DK1, 2.9 * kKsiRootInch, 1e-12);
    EXPECT_NEAR(converted.DK1f, 3.1 * kKsiRootInch, 1e-12);
    // C scales with the inverse n-th power of the K factor, which keeps C·ΔK^n the same for a
    // converted ΔK. It is tested as a ratio to 1 because C is near 1e-8, where an absolute
    // tolerance of 1e-12 would be loose.
    EXPECT_NEAR(converted.C / (1.707e-8 / std::pow(kKsiRootInch, 3.353)), 1.0, 1e-12);
    // The last set of the last record shows that conversion does not stop at the first one.
    EXPECT_NEAR(reader.Records()[1].tempSets[1].second.K1c, 50.0 * kKsiRootInch, 1e-12);
}

TEST_F(NasgroXml, UnitsThatStayOrCannotBeConverted)
{
    const auto convert = [&](const std::string& text) {
        Nas4MatReader reader(Write(text).c_str());
        reader.ReadAll();
        return reader.ConvertSifUnits();
    };
    // The K unit already matches the stress and length words, so nothing is converted and the
    // result is true.
    EXPECT_TRUE(convert(Material("MPa, m, MPa*sqrt(m), degC", "<K1c>30</K1c>\n")));
    // Without a star and parentheses no units can be taken from the text, which also counts as
    // success.
    EXPECT_TRUE(convert(Material("MPa, m, MPa sqrt m, degC", "")));
    // UNKNOWN is a word the length table accepts but cannot convert, so the result is false; FT in
    // the next check is not in the table and throws.
    EXPECT_FALSE(convert(Material("MPa, m, ksi*sqrt(unknown), degC", "")));
    EXPECT_THROW(convert(Material("MPa, m, ksi*sqrt(ft), degC", "")), KTools::ExceptBase);
    // Records in other units than the first cannot all be converted by its text.
    const std::string two = "<?xml version=\"1.0\"?>\n<matfile>\n<record><Units>MPa, m, ksi*sqrt(in), degC</Units>"
                            "</record>\n<record><Units>ksi, in, ksi*sqrt(in), degF</Units></record>\n</matfile>\n";
    // Both records name the same K unit; the differing unit text alone is enough for a refusal.
    EXPECT_FALSE(convert(two));
}

TEST_F(NasgroXml, StructureErrors)
{
    const auto read = [&](const std::string& text) {
        Nas4MatReader reader(Write(text).c_str());
        reader.ReadAll();
    };
    EXPECT_THROW(read("<?xml version=\"1.0\"?>\n<materials></materials>\n"), XmlRead::XmlParseError);
    // The token after the UTS start tag is another start tag, where only text or the end tag is
    // allowed.
    EXPECT_THROW(read(Material("MPa, m, ksi*sqrt(in), degC", "<UTS><v>1</v></UTS>\n")), XmlRead::XmlParseError);
    EXPECT_THROW(read(Material("MPa, m, ksi*sqrt(in), degC", "<UTS>high</UTS>\n")), XmlRead::XmlParseError);
    // The set is well-formed but has no Temp, which is noticed only at its end tag.
    EXPECT_THROW(read("<?xml version=\"1.0\"?>\n<matfile><record><Temp_set><UTS>4</UTS></Temp_set></record></matfile>\n"),
                 XmlRead::XmlParseError);
    // The text ends inside the record, so the error is the pull parser's and not the record
    // reader's.
    EXPECT_THROW(read("<?xml version=\"1.0\"?>\n<matfile><record>\n"), XmlPull::ParseError);
    // The constructor opens the file, so this fails before anything is read.
    EXPECT_THROW(Nas4MatReader((dir_ + "/none.xml").c_str()), XmlPull::FileOpenError);
    {
        KelTest::LogCapture log;
        read(Material("MPa, m, ksi*sqrt(in), degC", "<MatIDprodform>plate</MatIDprodform>\n"));
        EXPECT_EQ(log.Warnings("XML MatIDprodform not supported yet"), 1);
    }

    // Mutated files end in the documented errors.
    const std::string text = KelTest::ReadFile(KelTest::TestData("nasgro/materials.xml"));
    // A mutation may still read and convert without error; only an exception of another kind fails
    // the test.
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 150)) {
        try {
            Nas4MatReader reader(Write(m.text).c_str());
            reader.ReadAll();
            reader.ConvertSifUnits();
        } catch (const XmlRead::XmlParseError&) {
        } catch (const XmlPull::ParseError&) {
        } catch (const KTools::ExceptBase&) {
        } catch (...) {
            ADD_FAILURE() << "undocumented exception after " << m.what;
        }
    }
}

}  // namespace

namespace {

// A temperature set with n < 0 read, and the rate asked of the model ended the process
// (Nasgro4::InvalidParameters): the set is refused, its file and line (where the set begins) in the log.
TEST(NasgroXmlFile, NegativeExponentIsRefusedWithItsPlace)
{
    const std::string path = KelTest::TestData("nasgro/negative_n.xml");
    KelTest::LogCapture log;
    Nas4MatReader reader(path.c_str());
    EXPECT_THROW(reader.ReadAll(), XmlRead::XmlParseError);
    // The error is logged before the throw, so its text is there once the exception has been
    // caught. The path has to appear as it was given to the reader.
    EXPECT_NE(log.Text().find(path + ", line 6"), std::string::npos) << log.Text();
}

}  // namespace

namespace {

/// The records as text: every field the reader fills, numbers to the last bit.
std::string Summary(const KTools::List<XmlRead::Nas4Mat>& records)
{
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart, so equal text means equal
    // numbers.
    out.precision(17);
    for (const XmlRead::Nas4Mat& record : records) {
        out << "record " << record.matIdBase.CStr() << " | " << record.unitsText.CStr() << "\n";
        for (const KTools::String& d : record.descriptions) out << "  description " << d.CStr() << "\n";
        for (const auto& set : record.tempSets) {
            out << "  set " << set.first << ":";
            for (const double v : set.second.ToParamRow()) out << " " << v;
            for (const KTools::String& t : set.second.texts) out << " | " << t.CStr();
            out << "\n";
        }
    }
    return out.str();
}

/// The tokens of a whole document as text, through to its end.
std::string Tokens(const std::string& path)
{
    XmlPull pull(path.c_str());
    std::ostringstream out;
    // The end-of-document token is written too, so the text is complete only if the parser got
    // that far; a malformed document leaves by exception instead.
    do {
        pull.Next();
        out << pull.Kind() << " " << pull.Name().CStr() << " [" << pull.Text().CStr() << "]";
        for (const auto& a : pull.Attributes()) out << " " << a.first.CStr() << "=" << a.second.CStr();
        out << "\n";
    } while (pull.Kind() != XmlPull::kEndDocument);
    return out.str();
}

// The material XML by name, through the pull reader alone and through the record reader, on
// the whole battery of bad inputs (the pipe and the directory are refused before libxml2 opens
// them). A document cut short is not well-formed, so what reads is the whole fixture's
// document; all else is the opener's or the parser's error, quickly and in little memory.
TEST(NasgroXmlFile, BatteryEndsInTheWholeFileOrTheReadersErrors)
{
    for (const char* fixture : {"nasgro/materials.xml", "xml/material.xml"}) {
        SCOPED_TRACE(fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        const std::string tokens = Tokens(KelTest::TestData(fixture));
        // The other fixture goes through the pull reader alone, so it has no records to compare.
        const bool materialFile = std::string(fixture) == "nasgro/materials.xml";
        std::string records;
        if (materialFile) {
            Nas4MatReader reader(KelTest::TestData(fixture).c_str());
            records = Summary(reader.ReadAll());
        }
        KelTest::LogCapture log;
        int refused = 0;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("nasgro_xml_battery"), "m.xml", text)) {
            SCOPED_TRACE(input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                try {
                    EXPECT_EQ(Tokens(input.path), tokens) << "a document read from part of its text";
                    // Reached only when the input was read to its end without an exception, which
                    // must not happen for a pipe or a directory.
                    EXPECT_TRUE(input.regularFile);
                } catch (const XmlPull::FileOpenError&) {
                    ++refused;
                } catch (const XmlPull::ParseError&) {
                    ++refused;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped the pull reader: " << e.what();
                }
                // Leaves the measured lambda, not the test, so the cost checks below still run.
                if (!materialFile) return;
                // Opens the same input afresh, so the record reader is tried even when the pull
                // reader has refused it. XmlParseError is allowed here because only this reader
                // throws it.
                try {
                    Nas4MatReader reader(input.path.c_str());
                    EXPECT_EQ(Summary(reader.ReadAll()), records) << "records read from part of the file";
                } catch (const XmlPull::FileOpenError&) {
                } catch (const XmlPull::ParseError&) {
                } catch (const XmlRead::XmlParseError&) {
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped the record reader: " << e.what();
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
        // Guards against a battery that damages nothing: if every input read as the whole
        // document, the checks above would pass without testing a refusal.
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
