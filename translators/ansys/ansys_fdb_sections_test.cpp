// The ANSYS option sections of the analysis database file: exact round trips, the reading
// rules and the warnings.
#include "translators/ansys/ansys_fdb_sections.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;

using WarningLog = KelTest::LogCapture;

// The stream of the database file as its writer leaves it by these sections.
std::ostringstream DatabaseStream()
{
    std::ostringstream out;
    out.precision(15);
    return out;
}

std::string Written(const AnsysContactOpts& options)
{
    std::ostringstream out = DatabaseStream();
    WriteAnsysCfcParams(options, out);
    return out.str();
}

std::string Written(const AnsysInitialStrainFiles& files)
{
    std::ostringstream out = DatabaseStream();
    WriteAnsysInitialStrain(files, out);
    return out.str();
}

AnsysContactOpts ReadCfc(const std::string& text, AnsysContactOpts options = AnsysContactOpts())
{
    std::istringstream in(text);
    FileIterator it(in, 0);
    ReadAnsysCfcParams(options, it);
    return options;
}

AnsysInitialStrainFiles ReadStrain(const std::string& text, AnsysInitialStrainFiles files = AnsysInitialStrainFiles())
{
    std::istringstream in(text);
    FileIterator it(in, 0);
    ReadAnsysInitialStrain(files, it);
    return files;
}

const char* kDefaultCfc =
    "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nSymmetricPair: TRUE\nAsTarget: 0\nAddFrontNodes: FALSE\nMatId: 811\nMu: 0\n"
    "RealId: 811\nRealMod_3: 1\nRealMod_4: 0.01\nEt170Id: 811\nEt174Id: 812\nKeyOpt_2: 0\nKeyOpt_5: 4\n"
    "KeyOpt_8: 0\nKeyOpt_9: 0\nKeyOpt_10: 0\nKeyOpt_12: 0\n)\n";

TEST(AnsysFdbSections, CfcLayoutOfDefaults) { EXPECT_EQ(Written(AnsysContactOpts()), kDefaultCfc); }

TEST(AnsysFdbSections, InitialStrainLayout)
{
    AnsysInitialStrainFiles files;
    EXPECT_EQ(Written(files),
              "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: \nstrain_file: \nxyz_format: 3E23.14\n"
              "strain_format: 6E23.14\n)\n");
    files.coordFile = "C:\\data\\coords.txt";
    files.strainFile = "/runs/a/strains.dat";
    EXPECT_EQ(Written(files),
              "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: coords.txt\nstrain_file: strains.dat\n"
              "xyz_format: 3E23.14\nstrain_format: 6E23.14\n)\n");
}

TEST(AnsysFdbSections, RealsFollowStreamPrecision)
{
    AnsysContactOpts options;
    options.Mu = 0.1234567890123456;
    std::ostringstream six;
    WriteAnsysCfcParams(options, six);
    EXPECT_NE(six.str().find("Mu: 0.123457\n"), std::string::npos);
    EXPECT_NE(Written(options).find("Mu: 0.123456789012346\n"), std::string::npos);
    // A locale with a decimal comma on the stream does not change the written numbers.
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::ostringstream comma = DatabaseStream();
    comma.imbue(std::locale(std::locale::classic(), new CommaPunct));
    WriteAnsysCfcParams(options, comma);
    EXPECT_NE(comma.str().find("Mu: 0.123456789012346\n"), std::string::npos);
}

TEST(AnsysFdbSections, FixedPointsOfBothSections)
{
    const std::string fixture = KelTest::ReadFile(KelTest::TestData("ansys/fdb_sections.txt"));
    std::istringstream in(fixture);
    FileIterator it(in, 0);
    AnsysContactOpts options;
    AnsysInitialStrainFiles files;
    WarningLog log;
    ReadAnsysCfcParams(options, it);
    ReadAnsysInitialStrain(files, it);
    EXPECT_EQ(log.LinesEndingIn("WARNING", "Error in ANSYS_CFC_PARAMS") + log.LinesEndingIn("WARNING", "Error in ANSYS_INITIAL_STRAIN"), 0);
    EXPECT_EQ(Written(options) + Written(files), fixture);
    EXPECT_FALSE(options.SymmetricPair);
    EXPECT_EQ(options.AsTarget, 1);
    EXPECT_TRUE(options.AddFrontNodes);
    EXPECT_EQ(options.MatId, 901);
    EXPECT_EQ(options.Mu, 0.15);
    EXPECT_EQ(options.RealId, 902);
    EXPECT_EQ(options.RealMod_3, 2.5);
    EXPECT_EQ(options.RealMod_4, 0.001);
    EXPECT_EQ(options.Et170Id, 903);
    EXPECT_EQ(options.Et174Id, 904);
    EXPECT_EQ(options.KeyOpt_2, 1);
    EXPECT_EQ(options.KeyOpt_5, 3);
    EXPECT_EQ(options.KeyOpt_8, 2);
    EXPECT_EQ(options.KeyOpt_9, 1);
    EXPECT_EQ(options.KeyOpt_10, 2);
    EXPECT_EQ(options.KeyOpt_12, 5);
    EXPECT_EQ(files.coordFile, "coords.txt");
    EXPECT_EQ(files.strainFile, "strains.dat");
    EXPECT_EQ(files.coordFormat, "3E20.10");
    EXPECT_EQ(files.strainFormat, "6E20.10");

    // Defaults and awkward reals: write, read, write byte-identical.
    AnsysContactOpts awkward;
    awkward.Mu = 1.0 / 3.0;
    awkward.RealMod_3 = -2.5e-300;
    awkward.RealMod_4 = 1e22;
    awkward.KeyOpt_12 = -7;
    for (const AnsysContactOpts& c : {AnsysContactOpts(), awkward}) {
        const std::string first = Written(c);
        EXPECT_EQ(Written(ReadCfc(first)), first);
    }
    AnsysInitialStrainFiles defaults;
    EXPECT_EQ(Written(ReadStrain(Written(defaults))), Written(defaults));
}

TEST(AnsysFdbSections, CfcReadRules)
{
    AnsysContactOpts defaults;
    struct Case {
        const char* name;
        std::string text;
        bool symmetric;
        int matId;
        double mu;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"after the keyword line", "(\nVERSION: 1\nSymmetricPair: FALSE\nMatId: 5\n)\n", false, 5, 0.0, 0},
        {"true in lower case", "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nSymmetricPair: true\n)\n", true, 811, 0.0, 0},
        {"yes reads as false", "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nSymmetricPair: yes\n)\n", false, 811, 0.0, 0},
        {"other order, keys missing", "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMu: 0.5\nMatId: 7\n)\n", true, 7, 0.5, 0},
        {"version 2", "ANSYS_CFC_PARAMS\n(\nVERSION: 2\nMatId: 7\n)\n", true, 811, 0.0, 1},
        {"no version line", "ANSYS_CFC_PARAMS\n(\nMatId: 7\n)\n", true, 811, 0.0, 1},
        {"lower-case key stops", "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMu: 0.25\nmatid: 7\nMatId: 9\n)\n", true, 811, 0.25, 1},
        {"no closing line", "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMatId: 3\n", true, 3, 0.0, 1},
        {"empty input", "", true, 811, 0.0, 1},
        {"blank lines and tabs", "ANSYS_CFC_PARAMS\n\n(\n\tVERSION:\t1\n\nMatId:   12 extra\n)\n", true, 12, 0.0, 0},
        {"huge integer clamps", "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMatId: 99999999999999\n)\n", true, 2147483647, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningLog log;
        const AnsysContactOpts read = ReadCfc(c.text);
        EXPECT_EQ(read.SymmetricPair, c.symmetric);
        EXPECT_EQ(read.MatId, c.matId);
        EXPECT_EQ(read.Mu, c.mu);
        EXPECT_EQ(read.Et174Id, defaults.Et174Id);
        EXPECT_EQ(log.LinesEndingIn("WARNING", "Error in ANSYS_CFC_PARAMS"), c.warnings);
    }
}

TEST(AnsysFdbSections, UnknownKeyLeavesTheRestOfTheSection)
{
    std::istringstream in("ANSYS_CFC_PARAMS\n(\nVERSION: 1\nmatid: 7\nMatId: 9\n)\nNEXT\n");
    FileIterator it(in, 0);
    AnsysContactOpts options;
    WarningLog log;
    ReadAnsysCfcParams(options, it);
    EXPECT_EQ(log.LinesEndingIn("WARNING", "Error in ANSYS_CFC_PARAMS"), 1);
    EXPECT_EQ(options.MatId, 811);
    it.NextLine();
    EXPECT_EQ(it[0], "MatId:");
}

TEST(AnsysFdbSections, CfcKeyWithoutValueRaisesNumValues)
{
    for (const char* key : {"MatId:", "Mu:", "SymmetricPair:", "KeyOpt_12:"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(ReadCfc(std::string("ANSYS_CFC_PARAMS\n(\nVERSION: 1\n") + key + "\n)\n"), FileIterator::NumValuesExc);
    }
    EXPECT_THROW(ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION:\n)\n"), FileIterator::NumValuesExc);
    EXPECT_THROW(ReadStrain("ANSYS_INITIAL_STRAIN\n(\nVERSION:\n)\n"), FileIterator::NumValuesExc);
}

TEST(AnsysFdbSections, InitialStrainReadRules)
{
    struct Case {
        const char* name;
        std::string text;
        std::string coordFile;
        std::string strainFormat;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"file name with a blank", "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: my coords.txt\n)\n", "my", "6E23.14", 0},
        {"key without value passed over", "(\nVERSION: 1\nxyz_file:\nstrain_format: 6F10.3\n)\n", "old.txt", "6F10.3", 0},
        {"version 2", "ANSYS_INITIAL_STRAIN\n(\nVERSION: 2\nxyz_file: a\n)\n", "old.txt", "6E23.14", 1},
        {"unknown key", "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nXYZ_FILE: a\nxyz_file: b\n)\n", "old.txt", "6E23.14", 1},
        {"no closing line", "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: c\n", "c", "6E23.14", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsysInitialStrainFiles start;
        start.coordFile = "old.txt";
        WarningLog log;
        const AnsysInitialStrainFiles read = ReadStrain(c.text, start);
        EXPECT_EQ(read.coordFile, c.coordFile.c_str());
        EXPECT_EQ(read.strainFormat, c.strainFormat.c_str());
        EXPECT_EQ(log.LinesEndingIn("WARNING", "Error in ANSYS_INITIAL_STRAIN"), c.warnings);
    }
}

TEST(AnsysFdbSections, Mutations)
{
    const std::string fixture = KelTest::ReadFile(KelTest::TestData("ansys/fdb_sections.txt"));
    WarningLog log;
    for (const KelTest::Mutation& m : KelTest::Mutations(fixture, 1000)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        FileIterator it(in, 0);
        AnsysContactOpts options;
        AnsysInitialStrainFiles files;
        try {
            ReadAnsysCfcParams(options, it);
        } catch (const FileIterator::NumValuesExc&) {
            // a key line without its value: the documented error
        }
        try {
            ReadAnsysInitialStrain(files, it);
        } catch (const FileIterator::NumValuesExc&) {
            // a version line without its number: the documented error
        }
        // Whatever was read writes a complete section again.
        const std::string again = Written(options);
        EXPECT_EQ(again.rfind("ANSYS_CFC_PARAMS\n(\nVERSION: 1\n", 0), 0u);
        EXPECT_EQ(again.substr(again.size() - 2), ")\n");
        EXPECT_EQ(Written(files).rfind("ANSYS_INITIAL_STRAIN\n", 0), 0u);
    }
}

}  // namespace

namespace {

// Each section of the fixture on the whole battery of bad inputs through a stream, as the
// database file hands them over (its opener refuses the FIFO): an input either reads the whole
// section without a word, giving the fixture's record, or logs the section's warning (a version
// line without its number, and a key line without value in the contact section, raise the
// iterator's error instead); nothing else
// leaves the reader, and no input costs more than the battery's bounds.
TEST(AnsysFdbSections, BatteryEndsInTheWholeSectionOrItsWarning)
{
    const std::string fixture = KelTest::ReadFile(KelTest::TestData("ansys/fdb_sections.txt"));
    const size_t split = fixture.find("ANSYS_INITIAL_STRAIN");
    ASSERT_NE(split, std::string::npos);
    struct Kind {
        const char* name;
        std::string text;
        std::string (*read)(std::istream&);
    };
    const Kind kinds[] = {
        {"ANSYS_CFC_PARAMS", fixture.substr(0, split),
         [](std::istream& in) {
             FileIterator it(in, 0);
             AnsysContactOpts options;
             ReadAnsysCfcParams(options, it);
             return Written(options);
         }},
        {"ANSYS_INITIAL_STRAIN", fixture.substr(split),
         [](std::istream& in) {
             FileIterator it(in, 0);
             AnsysInitialStrainFiles files;
             ReadAnsysInitialStrain(files, it);
             return Written(files);
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::istringstream wholeIn(kind.text);
        const std::string whole = kind.read(wholeIn);
        EXPECT_EQ(whole, kind.text);  // the fixture is as the writer lays it out
        const std::string warning = std::string("Error in ") + kind.name;
        int warned = 0;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("fdb_battery"), "a.fdb", kind.text)) {
            if (input.what == "a FIFO without a writer") continue;
            SCOPED_TRACE(input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                WarningLog log;
                std::ifstream in(input.path, std::ios::binary);
                try {
                    const std::string read = kind.read(in);
                    if (log.Warnings(warning) == 1) {
                        ++warned;
                        return;
                    }
                    EXPECT_EQ(read, whole) << "a section read from part of its text without a warning";
                } catch (const FileIterator::NumValuesExc& e) {
                    // A version line without its number, in both sections; a key line without
                    // value only in the contact section (the other passes over it).
                    if (std::string(kind.name) != "ANSYS_CFC_PARAMS") {
                        EXPECT_EQ(std::string(e.line.CStr()), "VERSION:");
                    }
                } catch (const FileIterator::LineTooLongExc&) {
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
        EXPECT_GT(warned, 0);
    }
}

}  // namespace
