/*
 * Checks the text form of a Nasgro4 set by writing it to a string and reading it back. Sample
 * supplies a filled set, while Written and ReadText wrap the streams, so most tests compare either
 * exact text or exact doubles. The tests also cover missing keys, options without a name,
 * malformed blocks and the choice between six digits and longer number text.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fracture/rates/nasgro.hpp"
#include "ktools/io/file_iterator.hpp"
#include "testsupport/mutate.hpp"

namespace {

// Gives the options and the flag values other than their defaults, so a line lost in writing or
// reading shows up in the comparison.
Nasgro4 Sample()
{
    Nasgro4 set;
    set.UTS = 0.1 + 0.2;  // 0.30000000000000004: six digits would lose it
    set.YS = 1.0 / 3.0;
    set.K1e = 40.5;
    set.K1c = 60.0;
    set.Ak = 1.0;
    set.Bk = 0.5;
    set.a0 = 3.81e-5;
    set.KthRatio = 0.7;
    // Ten significant digits, so this value too needs the longer text.
    set.C = 1.234567891e-10;
    set.n = 3.0;
    set.p = 0.25;
    set.q = 1.0;
    set.DK1 = 2.9;
    set.Cth = 1.5;
    set.alpha = 2.0;
    set.ratio = 0.3;
    set.thickness = 0.125;
    set.kcOption = 2;
    set.cthOption = 1;
    set.Cthm = 0.1;
    set.alphath = 2.5;
    set.ratioth = 0.35;
    set.fanOption = 1;
    set.Fthp = 1.25;
    set.Fthm = 0.2;
    set.DK1f = 3.1;
    set.C2 = 1.0;
    set.suppressClosure = true;
    set.texts[3] = "Al 2024 T3 plate";
    return set;
}

std::string Written(const Nasgro4& set)
{
    std::ostringstream out;
    set.Write(out);
    return out.str();
}

// Reads into a default set, so fields without a key show the defaults of the class or of ReadBody.
// Tests that need other starting values call Read themselves.
Nasgro4 ReadText(const std::string& text)
{
    std::istringstream in(text);
    Nasgro4 set;
    set.Read(in);
    return set;
}

TEST(Nasgro4ParamsBlock, WritesReadsAndWritesTheSameText)
{
    const Nasgro4 set = Sample();
    const std::string text = Written(set);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this prefix.
    EXPECT_EQ(text.rfind("NASGRO4_PARAMS\n{\nVERSION: 2\nLabel:         Al 2024 T3 plate\nUTS:           ", 0), 0u)
        << text;
    EXPECT_NE(text.find("Kc_opt:        USE_KIc_THICK\n"), std::string::npos);
    EXPECT_NE(text.find("ThreshFanOption:      Fth\n"), std::string::npos);
    EXPECT_NE(text.find("SuppressClosure:  YES\nNasgroEnd\n}\n"), std::string::npos);
    const Nasgro4 back = ReadText(text);
    // Exact equality is intended: the written text must restore the same double, not one close to
    // it.
    EXPECT_EQ(back.UTS, set.UTS);
    EXPECT_EQ(back.YS, set.YS);
    EXPECT_EQ(back.C, set.C);
    EXPECT_EQ(back.Fthm, set.Fthm);
    EXPECT_EQ(back.kcOption, 2);
    EXPECT_EQ(back.cthOption, 1);
    EXPECT_EQ(back.fanOption, 1);
    EXPECT_TRUE(back.suppressClosure);
    EXPECT_STREQ(back.texts[3].c_str(), "Al 2024 T3 plate");
    // Writing the result again covers the fields that are not compared one by one above.
    EXPECT_EQ(Written(back), text);

    // A label of several words is written unchanged and reads back with single blanks.
    Nasgro4 spaced = set;
    spaced.texts[3] = "Al  2024\tT3";
    const std::string spacedText = Written(spaced);
    EXPECT_NE(spacedText.find("Label:         Al  2024\tT3\n"), std::string::npos);
    EXPECT_STREQ(ReadText(spacedText).texts[3].c_str(), "Al 2024 T3");
}

TEST(Nasgro4ParamsBlock, OptionsLabelsAndClosureEdges)
{
    Nasgro4 set = Sample();
    set.texts[3] = "";
    // One past the last named option, so WriteBody leaves the line out.
    set.kcOption = 3;
    const std::string text = Written(set);
    EXPECT_EQ(text.find("Label:"), std::string::npos);
    EXPECT_EQ(text.find("Kc_opt:"), std::string::npos);
    std::istringstream in(text);
    Nasgro4 keeps;
    // Differs from both the default 0 and the written set's 3, so a 1 afterwards proves that Read
    // left the field alone.
    keeps.kcOption = 1;
    keeps.Read(in);
    EXPECT_EQ(keeps.kcOption, 1);
    EXPECT_TRUE(keeps.texts[3].IsEmpty());

    // An older version number passes, because Read rejects only those above 2.
    const std::string head = "NASGRO4_PARAMS\n{\nVERSION: 1\n";
    EXPECT_TRUE(ReadText(head + "SuppressClosure: yes\nNasgroEnd\n}\n").suppressClosure);
    // Only the whole word counts; an abbreviation leaves the flag false and raises no error.
    EXPECT_FALSE(ReadText(head + "SuppressClosure: Y\nNasgroEnd\n}\n").suppressClosure);
    // Keys missing: alphath, Fthp and DK1f take alpha, Cth and DK1 as the set held them.
    std::istringstream partial(head + "UTS: 70\nNasgroEnd\n}\n");
    Nasgro4 held;
    // Set before Read, because ReadBody copies these three values before it looks at the first
    // line.
    held.alpha = 1.9;
    held.Cth = 1.1;
    held.DK1 = 2.2;
    held.Read(partial);
    EXPECT_EQ(held.alphath, 1.9);
    EXPECT_EQ(held.Fthp, 1.1);
    EXPECT_EQ(held.DK1f, 2.2);
    EXPECT_EQ(held.Cthm, 0.1);
    EXPECT_EQ(held.C2, 1.0);
    // The keyword already consumed: the first line stands for the brace.
    EXPECT_EQ(ReadText("{\nVERSION: 2\nUTS: 5\nNasgroEnd\n}\n").UTS, 5.0);
}

TEST(Nasgro4ParamsBlock, MalformedBlocksThrowTheirErrors)
{
    EXPECT_THROW(ReadText("NASGRO4_PARAMS\n{\nVERSION: 3\nNasgroEnd\n}\n"), Nasgro4::VersionException);
    // The key is there but its value is not, so the error comes from the iterator's access to the
    // second token.
    EXPECT_THROW(ReadText("NASGRO4_PARAMS\n{\nVERSION:\nNasgroEnd\n}\n"), KTools::FileIterator::NumValuesExc);
    EXPECT_THROW(ReadText("NASGRO4_PARAMS\n{\nVERS: 2\n"), Nasgro4::FormatException);
    // The unknown key ends the body and is pushed back; Read then finds "Colour:" where the
    // closing brace should be.
    EXPECT_THROW(ReadText("NASGRO4_PARAMS\n{\nVERSION: 2\nUTS: 5\nColour: red\nNasgroEnd\n}\n"),
                 Nasgro4::FormatException);
    // A key line with one token fails inside ReadBody, before any lookup.
    EXPECT_THROW(ReadText("NASGRO4_PARAMS\n{\nVERSION: 2\nUTS:\n}\n"), Nasgro4::FormatException);
    // The body ends properly, but the input stops before the brace, which raises the iterator's
    // error instead of FormatException.
    EXPECT_THROW(ReadText("NASGRO4_PARAMS\n{\nVERSION: 2\nUTS: 5\nNasgroEnd\n"), KTools::FileIterator::NumValuesExc);

    // Mutated blocks end in the documented errors or read.
    const std::string text = Written(Sample());
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 200)) {
        try {
            // The values read do not matter here; a mutation may still form a readable block, so
            // returning normally is accepted as well.
            ReadText(m.text);
        } catch (const Nasgro4::FormatException&) {
        } catch (const Nasgro4::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (...) {
            ADD_FAILURE() << "undocumented exception after " << m.what;
        }
    }
}

}  // namespace

namespace {

// Values of at most six significant digits are written in general notation (fixed form for
// decimal exponents from -4 to 5, trailing zeros dropped); longer ones in the shortest text that
// reads back exactly.
TEST(Nasgro4ParamsBlock, SixDigitValuesInGeneralNotation)
{
    Nasgro4 set = Sample();
    // Decimal exponent 5 is the last one written in fixed form with six digits; 1.5e6 below has
    // exponent 6 and switches to the scientific form.
    set.UTS = 100000.0;
    // Exponent -4 is the lower end of the fixed form.
    set.YS = 0.0001;
    set.K1e = 1.5e6;
    set.K1c = 123456.0;
    // Seven digits: six would give 1.23457e+06, which reads back as 1234570, so the longer text is
    // used.
    set.a0 = 1234567.0;
    const std::string text = Written(set);
    EXPECT_NE(text.find("UTS:           100000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Yield:         0.0001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("K1e:           1.5e+06\n"), std::string::npos) << text;
    EXPECT_NE(text.find("K1c:           123456\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a0:            1234567\n"), std::string::npos) << text;
    EXPECT_NE(text.find("C:             1.234567891e-10\n"), std::string::npos) << text;
    const Nasgro4 back = ReadText(text);
    EXPECT_EQ(back.UTS, 100000.0);
    EXPECT_EQ(back.YS, 0.0001);
    EXPECT_EQ(back.a0, 1234567.0);
    EXPECT_EQ(back.C, set.C);
}

}  // namespace
