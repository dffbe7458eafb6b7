// The crack-face contact section of the analysis database file: written and read back, its
// defaults, a wrong version and repeated keys.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/nastran/nastran_fdb_sections.hpp"

namespace {

// `atKeyword`: the database reader has made the keyword line current; otherwise it stands just
// before it.
NastranContactOpts Read(const std::string& text, bool atKeyword = false)
{
    std::istringstream stream(text);
    KTools::FileIterator it(stream, 0);
    if (atKeyword) it.NextLine();
    NastranContactOpts record;   // the section's defaults
    ReadNastranCfcParams(record, it);
    return record;
}

void ExpectRecord(const NastranContactOpts& r, int id, int main, int mate, double fric, double minD, double maxD,
                  double offset)
{
    EXPECT_EQ(r.contact_set_id, id);
    EXPECT_EQ(r.main_surf_id, main);
    EXPECT_EQ(r.mate_surf_id, mate);
    EXPECT_EQ(r.friction, fric);
    EXPECT_EQ(r.min_dist, minD);
    EXPECT_EQ(r.max_dist, maxD);
    EXPECT_EQ(r.offset, offset);
}

TEST(NastranCfcParams, WrittenSectionReadsBack)
{
    NastranContactOpts record;
    record.contact_set_id = 601;
    record.main_surf_id = 8;
    record.mate_surf_id = 9;
    record.friction = 0.15;
    record.min_dist = 1.0 / 3.0;
    record.max_dist = 0.5;
    record.offset = 0.01;
    std::ostringstream out;
    out.precision(15);   // as the database writer has it after the flaw-surface section
    WriteNastranCfcParams(record, out);
    EXPECT_NE(out.str().find("NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetId: 601\nBSurfMainId: 8\nBSurfMateId: 9\n"
                             "BCTSetFric: 0.15\nBCTSetMinD: 0.333333333333333\nBCTSetMaxD: 0.5\nBCOffset: 0.01\n)\n"),
              std::string::npos)
        << out.str();
    // Read from the keyword line or from the line before it.
    ExpectRecord(Read(out.str()), 601, 8, 9, 0.15, 0.333333333333333, 0.5, 0.01);
    ExpectRecord(Read(out.str(), true), 601, 8, 9, 0.15, 0.333333333333333, 0.5, 0.01);

    // The defaults at the stream's default precision.
    std::ostringstream defaults;
    WriteNastranCfcParams(NastranContactOpts(), defaults);
    EXPECT_NE(defaults.str().find("BCTSetId: 1\nBSurfMainId: 1\nBSurfMateId: 2\nBCTSetFric: 0\nBCTSetMinD: 0\n"
                                  "BCTSetMaxD: 0.01\nBCOffset: 0\n"),
              std::string::npos);
    ExpectRecord(Read(defaults.str()), 1, 1, 2, 0.0, 0.0, 0.01, 0.0);
}

TEST(NastranCfcParams, DefaultsVersionsAndRepeatedKeys)
{
    ExpectRecord(Read("NASTRAN_CFC_PARAMS\n(\nVERSION: 1\n)\n"), 1, 1, 2, 0.0, 0.0, 0.01, 0.0);
    {
        KelTest::LogCapture log;
        ExpectRecord(Read("NASTRAN_CFC_PARAMS\n(\nVERSION: 2\nBCTSetId: 44\n)\n"), 1, 1, 2, 0.0, 0.0, 0.01, 0.0);
        EXPECT_EQ(log.Warnings("Error in NASTRAN_CFC_PARAMS"), 1);
    }
    ExpectRecord(Read("NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetFric: 0.15\nBCTSetId: 7\nBCTSetFric: 0.2\n)\n"), 7, 1, 2, 0.2,
                 0.0, 0.01, 0.0);
    {
        // An unknown key ends the reading; what was read stays.
        KelTest::LogCapture log;
        ExpectRecord(Read("NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetId: 7\nColour: red\nBCTSetFric: 0.2\n)\n"), 7, 1, 2,
                     0.0, 0.0, 0.01, 0.0);
        EXPECT_EQ(log.Warnings("Error in NASTRAN_CFC_PARAMS"), 1);
    }
    // A key without its value is the documented exception.
    EXPECT_THROW(Read("NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCOffset:\n)\n"), KTools::FileIterator::NumValuesExc);
}

TEST(NastranCfcParams, MutatedSectionsEndInWarningsOrTheDocumentedException)
{
    std::ostringstream out;
    WriteNastranCfcParams(NastranContactOpts(), out);
    for (const KelTest::Mutation& mutation : KelTest::Mutations(out.str(), 80, 7)) {
        SCOPED_TRACE(mutation.what);
        try {
            Read(mutation.text);
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
}

}  // namespace
