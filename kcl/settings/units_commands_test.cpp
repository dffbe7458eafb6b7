// The units commands: the packed code each statement hands the core, worked out by hand from the
// unit tables (length bits 0-3, stress 4-7, temperature 8-11, outside-life-code units 20-23),
// the words outside their tables, the echo lines in the playback log and the table entries.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "kcl/settings/settings_commands.hpp"
#include "kcl/settings/units_commands.hpp"
#include "testsupport/kcl/logged_playback.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

// A core whose three units operations write their codes to `calls`, one line a call.
class UnitsCore : public KCore::KELCore {
public:
    void SetFemUnits(int code) override { calls << "fem " << code << '\n'; }
    void SetDisplayUnits(int code) override { calls << "display " << code << '\n'; }
    void SetUnits(int code) override { calls << "units " << code << '\n'; }
    std::ostringstream calls;
};

TEST(UnitsCommands, EachStatementHandsTheCoreThePackedCode)
{
    KelTest::InTempDir dir("kel_units_commands");
    const struct {
        const char* statement;
        const char* call;
    } cases[] = {
        // MM 3 | MPA 48 | C 512 | SI 2097152
        {"SetFemUnits(model_length=MM, model_stress=MPA, temperature=C, ZIDODI_units=SI)", "fem 2097715\n"},
        // INCH 1 | KSI 32 | F 256; SetUnits runs SetFemUnits' execution
        {"SetUnits(model_length=INCH, model_stress=KSI, temperature=F)", "fem 289\n"},
        // IN is INCH again; OTHER 4 | OTHER 80 | OTHER 1024
        {"SetUnits(model_length=IN, model_stress=PSI)", "fem 17\n"},
        {"SetFemUnits(model_length=OTHER, model_stress=OTHER, temperature=OTHER)", "fem 1108\n"},
        // M 2 | PA 64 | K 768 | US 1048576
        {"SetDisplayUnits(model_length=M, model_stress=PA, temperature=K, ZIDODI_units=US)", "display 1049410\n"},
        // Every word left out is UNKNOWN, 0.
        {"SetDisplayUnits()", "display 0\n"},
        {"SetUnits()", "fem 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        UnitsCore core;
        const KelTest::LoggedPlay played = KelTest::PlayLogged(core, std::string(c.statement) + "\n");
        EXPECT_EQ(played.status, 0) << played.errors;
        EXPECT_EQ(core.calls.str(), c.call);
    }
}

// Words are matched exactly; the first word outside its table, in statement order, stops the
// statement at its parameter with the words it takes (status 3) before the command runs.
TEST(UnitsCommands, AWordOutsideItsTableStopsBeforeTheCore)
{
    KelTest::InTempDir dir("kel_units_commands");
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"SetFemUnits(model_length=FT)", "    model_length: FT\n    model_length takes one of: UNKNOWN, INCH, IN, M, MM, OTHER"},
        {"SetUnits(model_length=mm)", "    model_length: mm\n"},
        {"SetDisplayUnits(model_stress=BAR, ZIDODI_units=METRIC)", "    model_stress: BAR\n"},
        {"SetDisplayUnits(temperature=R, ZIDODI_units=METRIC)", "    temperature: R\n"},
        {"SetFemUnits(model_length=MM, ZIDODI_units=METRIC)", "    ZIDODI_units: METRIC\n    ZIDODI_units takes one of: UNKNOWN, US, SI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        UnitsCore core;
        const KelTest::LoggedPlay played = KelTest::PlayLogged(core, std::string(c.statement) + "\n");
        EXPECT_EQ(played.status, 3);
        EXPECT_EQ(core.calls.str(), "");
        EXPECT_NE(played.errors.find(c.message), std::string::npos) << played.errors;
    }
}

// The header with the registered name, the four words with labels padded to 15, the empty line
// after execution; an omitted word is UNKNOWN again at the next statement.
TEST(UnitsCommands, EchoLinesInThePlaybackLog)
{
    KelTest::InTempDir dir("kel_units_commands");
    UnitsCore core;
    const KelTest::LoggedPlay played = KelTest::PlayLogged(
        core, "SetDisplayUnits(model_length=MM, ZIDODI_units=SI)\nSetFemUnits(temperature=K)\nSetUnits()\n");
    ASSERT_EQ(played.status, 0) << played.errors;
    EXPECT_EQ(played.log,
              "executing a SetDisplayUnits command\n"
              "    model_length   : MM\n"
              "    model_stress   : UNKNOWN\n"
              "    temperature    : UNKNOWN\n"
              "    ZIDODI_units   : SI\n"
              "\n"
              "executing a SetFemUnits command\n"
              "    model_length   : UNKNOWN\n"
              "    model_stress   : UNKNOWN\n"
              "    temperature    : K\n"
              "    ZIDODI_units   : UNKNOWN\n"
              "\n"
              "executing a SetUnits command\n"
              "    model_length   : UNKNOWN\n"
              "    model_stress   : UNKNOWN\n"
              "    temperature    : UNKNOWN\n"
              "    ZIDODI_units   : UNKNOWN\n"
              "\n");
}

// The settings commands enter the three units commands, each under the name it bears, with the
// four optional words in table order; reset leaves the words as they are.
TEST(UnitsCommands, TableEntriesAndReset)
{
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    for (const char* key : {"SetDisplayUnits", "SetFemUnits", "SetUnits"}) {
        SCOPED_TRACE(key);
        std::unique_ptr<KclCommand>* entry = table.Find(key);
        ASSERT_NE(entry, nullptr);
        KclCommand& command = **entry;
        EXPECT_EQ(std::string(command.name.CStr()), key);
        std::string names;
        for (const KclParamDesc& d : command.descriptors) {
            names += std::string(d.name.CStr()) + (d.required ? "!" : "") + "=" + d.DefaultText()->CStr() + " ";
        }
        EXPECT_EQ(names, "model_length=UNKNOWN model_stress=UNKNOWN temperature=UNKNOWN ZIDODI_units=UNKNOWN ");
        auto& units = dynamic_cast<KclUnitsCommand&>(command);
        units.modelLength = "MM";
        units.zidodiUnits = "US";
        command.Reset();
        EXPECT_EQ(std::string(units.modelLength.CStr()), "MM");
        EXPECT_EQ(std::string(units.zidodiUnits.CStr()), "US");
    }
}

}  // namespace
