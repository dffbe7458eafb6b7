// A misspelt word of the word tables of the symmetry set's kind, a traction's interpolation
// scale and an ABAQUS contact pair's connection, on the batch road: a word a table takes
// another word for runs with that one and is warned of at its parameter with the words it takes;
// a word a table refuses stops the statement before the core is asked, the box naming the
// parameter, the word and the words it takes.
#include <gtest/gtest.h>

#include <string>

#include "core/app/kel_core.hpp"
#include "testsupport/kcl/quiet_errors.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

struct Played {
    int status = 0;
    std::string errors;      ///< standard error: the boxes
    int warnings = 0;        ///< the logger's warnings that end in the text asked for
    int misspellings = 0;    ///< the logger's warnings of a word outside its parameter's words
    std::string log;
};

// Plays `statement` on a core without a model; the warnings ending in `warning` are counted.
Played Play(const std::string& statement, const std::string& warning = std::string())
{
    KCore::KELCore core;
    Played played;
    KelTest::LogCapture capture;
    {
        const KelTest::QuietErrors quiet;
        played.status = KelTest::PlayOnTestTable(core, statement + "\n");
        played.errors = quiet.text.str();
    }
    played.log = capture.Text();
    played.warnings = capture.Warnings(warning);
    played.misspellings = capture.WarningsContaining(" is not one of its words ");
    return played;
}

}  // namespace

TEST(MisspeltWords, AWordTakenAsAnotherIsWarnedAtItsParameterWithTheWordsItTakes)
{
    KelTest::InTempDir here("kel_kcl_misspelt_taken");
    const struct {
        const char* statement;
        const char* warning;
    } cases[] = {
        {"InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[ELLIPSE], flaw_params=[[1,1]], symmetry_flag=TRUE, "
         "symmetry_surf_name=SYM, symmetry_surf_type=SURF_SETT)",
         "symmetry_surf_type: SURF_SETT is not one of its words (NODE_SET, SURF_SET); NODE_SET is taken instead"},
        {"InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[ELLIPSE], flaw_params=[[1,1]], symmetry_flag=TRUE, "
         "symmetry_surf_name=SYM, symmetry_surf_type=surf_set)",
         "symmetry_surf_type: surf_set is not one of its words (NODE_SET, SURF_SET); NODE_SET is taken instead"},
        {"RunAnalysis(model_type=ABAQUS, file_name='cracked.inp', contact_masters=[[A]], contact_slaves=[[B]], "
         "contact_connection=[SINGEL])",
         "contact_connection: SINGEL is not one of its words (SINGLE, PAIRED); PAIRED is taken instead"},
        {"RunAnalysis(model_type=ABAQUS, file_name='cracked.inp', contact_masters=[[A],[C]], "
         "contact_slaves=[[B],[D]], contact_connection=[SINGLE,single])",
         "contact_connection: single is not one of its words (SINGLE, PAIRED); PAIRED is taken instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const Played played = Play(c.statement, c.warning);
        // One warning for the one misspelt word; the statement was not refused at it.
        EXPECT_EQ(played.warnings, 1) << played.log;
        EXPECT_EQ(played.misspellings, 1) << played.log;
        EXPECT_EQ(played.errors.find("takes one of"), std::string::npos) << played.errors;
    }
}

TEST(MisspeltWords, AWordATableRefusesStopsTheStatementAtItsParameter)
{
    KelTest::InTempDir here("kel_kcl_misspelt_refused");
    const struct {
        const char* statement;
        const char* box;
    } cases[] = {
        {"CrackTract1DRad(index=0, axis=0, offset=[0,0,0], dist=[[0,10],[1,5]], scale=[LINEAR,LOGARITHMC], "
         "load_case=1)",
         "Parameter Error: \n    scale: LOGARITHMC\n    scale takes one of: LINEAR, LOGARITHMIC\n"},
        {"CrackTractSurface(index=0, dist=[[0,10],[1,5]], scale=[linear,LINEAR], load_case=1)",
         "Parameter Error: \n    scale: linear\n    scale takes one of: LINEAR, LOGARITHMIC\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const Played played = Play(c.statement);
        EXPECT_EQ(played.status, 3);
        EXPECT_NE(played.errors.find(c.box), std::string::npos) << played.errors;
        EXPECT_EQ(played.misspellings, 0) << played.log;
    }
}
