/*
 * Runs the CRACK_GROWTH_RATE section reader and writer in a program without a model factory, so
 * entries are carried as kept text lines rather than as models. Nearly every test feeds the
 * fixture, or an edited copy of it, through ReadText and compares what WriteText gives back or
 * which error comes out. The fixture holds three entries, the second of them the single-crystal
 * law, and several tests rely on that order. The last two tests cover the script-parameter form
 * and a run of mutated sections.
 */
#include "records/growth/crack_growth_rate.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testsupport/mutate.hpp"

namespace {

using ModelList = CrackGrowthRate::ModelList;

// The stream and the iterator end with this call, so the returned entries have to own their lines.
// Reader errors pass straight to the caller.
ModelList ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    return CrackGrowthRate::Read(it);
}

std::string WriteText(const ModelList& models, const char* prefix)
{
    std::ostringstream out;
    CrackGrowthRate::Write(models, out, prefix);
    return out.str();
}

// The fixture holds the section as it stands inside a growth-parameter file: indented by four.
std::string Fixture() { return KelTest::ReadFile(KelTest::TestData("records/crack_growth_rate.txt")); }

// Replaces every occurrence of `from` by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, not at its start. The version test replaces
    // "VERSION: 2" by itself, and a search resumed at the same position would find it again
    // without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(CrackGrowthRateSection, KeepsEveryModelLineAndWritesThemBack)
{
    const std::string text = Fixture();
    const ModelList models = ReadText(text);
    ASSERT_EQ(models.Count(), 3);
    EXPECT_EQ(WriteText(models, "    "), text);

    // Under another prefix the section moves as a whole (the free-text description lines, which
    // are written without indent, stay where they are) and comes back unchanged.
    const std::string moved = WriteText(models, "");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with these lines.
    EXPECT_EQ(moved.rfind("CRACK_GROWTH_RATE\n(\n    VERSION: 2\n    NUM_MODELS: 3\n    CYCLES_RATE_TYPE: PARIS\n", 0), 0u);
    EXPECT_NE(moved.find("\nCoupon data of 2019\n"), std::string::npos);
    EXPECT_EQ(WriteText(ReadText(moved), "    "), text);
}

TEST(CrackGrowthRateSection, EntriesAnswerWhetherTheyNeedCrystallographicSifs)
{
    const ModelList models = ReadText(Fixture());
    ASSERT_EQ(models.Count(), 3);
    // A description line that happens to name the single-crystal law does not count.
    EXPECT_FALSE(models[0]->UsesSlipPlanes());
    // The second entry holds no model here, so the answer has to come from what was noted while
    // its lines were kept.
    EXPECT_TRUE(models[1]->UsesSlipPlanes());
    EXPECT_FALSE(models[2]->UsesSlipPlanes());
    EXPECT_FALSE(CrackGrowthRate().UsesSlipPlanes());
}

TEST(CrackGrowthRateSection, NewEntriesAndCopies)
{
    ModelList models;
    models.Append(std::make_unique<CrackGrowthRate>());
    models.Append(nullptr);  // written as an entry without models, so that the count holds
    // Entry lines stand four blanks deeper than the section prefix, so the prefix of two gives
    // six. The null element produces the same two NONE lines as the entry without models.
    EXPECT_EQ(WriteText(models, "  "),
              "  CRACK_GROWTH_RATE\n  (\n      VERSION: 2\n      NUM_MODELS: 2\n"
              "      CYCLES_RATE_TYPE: NONE\n      TIME_RATE_TYPE: NONE\n"
              "      CYCLES_RATE_TYPE: NONE\n      TIME_RATE_TYPE: NONE\n  )\n");
    EXPECT_EQ(WriteText(ModelList(), ""), "CRACK_GROWTH_RATE\n(\n    VERSION: 2\n    NUM_MODELS: 0\n)\n");
    EXPECT_EQ(ReadText(WriteText(ModelList(), "")).Count(), 0);

    const ModelList read = ReadText(Fixture());
    // The flag is not part of the text and a new entry has it true, so only false shows that a
    // copy really took it over.
    read[1]->thresholdOn = false;
    ModelList copies;
    copies.Append(std::make_unique<CrackGrowthRate>(*read[1]));
    // The first copy goes through the copy constructor; this one starts empty and is then
    // assigned, so both ways of copying are covered.
    copies.Append(std::make_unique<CrackGrowthRate>());
    *copies[1] = *read[1];
    for (const auto& copy : copies) {
        EXPECT_FALSE(copy->thresholdOn);
        EXPECT_TRUE(copy->UsesSlipPlanes());
    }
    // Both copies write the second entry's lines of the fixture.
    const std::string fixture = Fixture();
    const std::size_t begin = fixture.find("        CYCLES_RATE_TYPE: SX_ACC_PARIS");
    // The second entry's text runs from its own header to the header of the third, which is the
    // first one with a cycle rate of NONE.
    const std::string entry = fixture.substr(begin, fixture.find("        CYCLES_RATE_TYPE: NONE") - begin);
    // NUM_MODELS is 2 here although the lines came from a section announcing 3: the count follows
    // the list being written.
    EXPECT_EQ(WriteText(copies, "    "),
              "    CRACK_GROWTH_RATE\n    (\n        VERSION: 2\n        NUM_MODELS: 2\n" + entry + entry + "    )\n");
}

TEST(CrackGrowthRateSection, VersionsUpToThreeReadAlike)
{
    // Only versions above 3 are refused, so 0 reads as well. Case "2" leaves the fixture as it is.
    for (const char* version : {"1", "2", "3", "0"}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(ReadText(Replaced(Fixture(), "VERSION: 2", std::string("VERSION: ") + version)).Count(), 3);
    }
}

// Each case breaks the good section in one place or replaces it altogether, and names the error
// type that must come out.
TEST(CrackGrowthRateSection, MalformedSectionsFail)
{
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 FormatError, 1 VersionException
    };
    const std::string good = Fixture();
    // The count decides what is expected after each entry. With 4 announced, the closing line
    // stands where a fourth entry should begin; with 2 announced, the third entry stands where the
    // closing line should be. Both are format errors.
    const Case cases[] = {
        {"version 4", Replaced(good, "VERSION: 2", "VERSION: 4"), 1},
        {"version without value", Replaced(good, "VERSION: 2", "VERSION:"), 0},
        {"no count", Replaced(good, "NUM_MODELS: 3", "MODELS: 3"), 0},
        {"more models announced than given", Replaced(good, "NUM_MODELS: 3", "NUM_MODELS: 4"), 0},
        {"fewer models announced than given", Replaced(good, "NUM_MODELS: 3", "NUM_MODELS: 2"), 0},
        {"an entry without its time line", Replaced(good, "        TIME_RATE_TYPE: POWER_LAW\n", ""), 0},
        {"a rate line without its word", Replaced(good, "CYCLES_RATE_TYPE: PARIS", "CYCLES_RATE_TYPE:"), 0},
        {"no closing line", good.substr(0, good.rfind("    )")), 0},
        {"a description running past the end", Replaced(good, "TIME_DESCRIPTION: 1", "TIME_DESCRIPTION: 90"), 0},
        {"a material data file", "TITLE: 7075-T6\nUNITS: US\n", 0},
        {"empty input", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The value -1 stands for no error. No case expects it, so a section that reads without
        // complaint fails the comparison below.
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const CrackGrowthRate::FormatError&) {
            kind = 0;
        } catch (const CrackGrowthRate::VersionException&) {
            kind = 1;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

// The list form differs from the section here: a section keeps the lines of models it cannot make,
// while this form refuses them with FormatError.
TEST(CrackGrowthRateSection, TextOfTheScriptParameterNeedsTheModelLibraryForItsModels)
{
    // Without the growth-rate library no model can be built: entries without models read, a
    // model or an XML reference does not.
    KTools::List<KTools::String> lines;
    lines.Append("VERSION: 2");
    lines.Append("NUM_MODELS: 0");
    EXPECT_EQ(CrackGrowthRate::ReadLines(lines).Count(), 0);
    const KTools::List<KTools::String> written = CrackGrowthRate::WriteLines(CrackGrowthRate::ModelList());
    ASSERT_EQ(written.Count(), 2);
    EXPECT_EQ(written[0], "VERSION: 2");
    EXPECT_EQ(written[1], "NUM_MODELS: 0");
    // The same list is edited in place from here on: first one entry with neither model, then the
    // start of a PARIS entry in its place.
    lines[1] = "NUM_MODELS: 1";
    lines.Append("CYCLES_RATE_TYPE: NONE");
    lines.Append("TIME_RATE_TYPE: NONE");
    const ModelList empty = CrackGrowthRate::ReadLines(lines);
    ASSERT_EQ(empty.Count(), 1);
    EXPECT_FALSE(empty[0]->cycleModel);
    lines[2] = "CYCLES_RATE_TYPE: PARIS";
    lines[3] = "CYCLES_RATIO_TYPE: NONE";
    lines.Append("CYCLES_TEMP_INTERP: TEMP_NONE");
    EXPECT_THROW(CrackGrowthRate::ReadLines(lines), CrackGrowthRate::FormatError);
    KTools::List<KTools::String> xml;
    xml.Append("XML_FILE: materials.xml");
    EXPECT_THROW(CrackGrowthRate::ReadLines(xml), CrackGrowthRate::FormatError);
}

TEST(CrackGrowthRateSection, MutatedSectionsFailCleanlyOrWriteBackExactly)
{
    // The lines after the section belong to the enclosing parameters, so mutations can also fall
    // behind the section's end.
    const std::string text = Fixture() + "    LOAD_SCHED_LABEL: next key\n)\n";
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 16130)) {
        SCOPED_TRACE(m.what);
        try {
            const ModelList models = ReadText(m.text);
            ++read;
            const std::string again = WriteText(models, "    ");
            // The rewritten text is compared with itself after another read, not with the mutated
            // input, whose layout need not be what the writer produces.
            EXPECT_EQ(WriteText(ReadText(again), "    "), again);
        } catch (const CrackGrowthRate::FormatError&) {
            ++failed;
        } catch (const CrackGrowthRate::VersionException&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        }
    }
    // Both outcomes must occur; otherwise the loop would have exercised only one side of the
    // reader.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
