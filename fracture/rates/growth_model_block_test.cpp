// The CRACK_GROWTH_RATE section with real models: every data class written, read and written
// again, the header keywords, the line-list body form, and damaged sections.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "fracture/rates/user_api.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/growth_params.hpp"
#include "records/base/units.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;
using ModelList = CrackGrowthRate::ModelList;

// Unit code for mm, MPa, °C and seconds. Model() gives it to the models, the tests pass it on as
// the caller's units, and the header line "LEN: MM STR: MPA TEMP: C TIME: SEC PASSES: PASSES" has
// to read back as this same number.
int Mm() { return static_cast<int>(Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code); }

// Parses a whole section from text held in memory. The model classes are registered on each call,
// before the reader starts, so RegisterGrowthModels has to stand being called many times in one
// process. The stream lives only inside this function; the returned list must not depend on it.
ModelList ReadText(const std::string& text)
{
    RegisterGrowthModels();
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    return CrackGrowthRate::Read(it);
}

std::string WriteText(const ModelList& models, const char* prefix = "    ")
{
    std::ostringstream out;
    CrackGrowthRate::Write(models, out, prefix);
    return out.str();
}

// Makes a model with the header data the round-trip tests compare: units, a title and two
// description lines. As used below, ratio is 0 none, 1 Walker, 2 closure, 3 table by R; temp is 0
// none, 1 interpolate, 2 closest, 3 next highest; kind is 0 for a cycle rate and 1 for a time
// rate.
std::unique_ptr<GrowthModelData> Model(int kind, int type, int ratio, int temp, bool ratioCapped = false,
                                       bool tempCapped = false)
{
    auto m = MakeGrowthModel(kind, type, ratio, temp, ratioCapped, tempCapped);
    m->SetUnits(Mm());
    m->title = "model";
    m->description = {"first line", "second line"};
    return m;
}

// Seven rows rising in both columns. The scale multiplies the rates alone, so 3.0 turns the first
// row into {5, 3e-7}. Entries built with different scales give different rates, which exposes a
// reader that puts a table under the wrong temperature or stress ratio.
GrowthTable Pairs(double scale) { return {{5.0, 1e-7 * scale}, {10.0, 1e-6 * scale}, {20.0, 2e-5 * scale}, {40.0, 3e-4 * scale}, {60.0, 1e-3 * scale}, {80.0, 1e-2 * scale}, {100.0, 0.1 * scale}}; }

/// One model of every data class (the thirteenth the user model), each with the header forms
/// its class writes.
KTools::List<std::unique_ptr<GrowthModelData>> EveryClass()
{
    // The order of this list is relied on elsewhere: the tests take index 2 as the Walker model
    // and index 12 as the user model, and stop their loops at 12 or 13. A new class inserted in
    // the middle shifts those indices and the list of expected rate forms.
    KTools::List<std::unique_ptr<GrowthModelData>> all;
    auto m = Model(0, 0, 0, 0);  // GrowthParamNoneNoTemp
    // C has nine significant digits on purpose. The section form keeps eight and writes
    // 1.2345679e-10, a relative change of about 8e-9, which is why the first model is compared
    // with a tolerance of 1e-8 while the others must match exactly.
    m->SetParams(0, 0, {1.23456789e-10, 3.2, 4.0, 600.0});
    all.Append(std::move(m));

    m = Model(0, 0, 0, 1, false, true);  // GrowthParamNoneTemp, INTERPOLATE CAPPED
    m->SetTemperatures({20.0, 300.0});
    m->SetParams(0, 0, {1e-10, 3.2, 4.0, 600.0});
    m->SetParams(1, 0, {3e-10, 3.1, 3.5, 550.0});
    all.Append(std::move(m));

    m = Model(0, 0, 1, 0);  // GrowthParamParamNoTemp, WALKER
    m->SetParams(0, 0, {1e-10, 3.2, 4.0, 600.0});
    m->tempParams[0].ratioParams = {0.5, 0.2};
    all.Append(std::move(m));

    m = Model(0, 1, 2, 1);  // GrowthParamParamTemp, bilinear with CLOSURE
    m->SetTemperatures({20.0, 300.0});
    m->SetParams(0, 0, {1e-10, 4.0, 1e-8, 2.0, 2.0, 800.0});
    m->SetParams(1, 0, {2e-10, 4.0, 2e-8, 2.0, 2.0, 700.0});
    m->tempParams[0].ratioParams = {2.0, 0.3};
    m->tempParams[1].ratioParams = {1.5, 0.4};
    all.Append(std::move(m));

    m = Model(0, 3, 3, 0, true);  // GrowthParamTableNoTemp, SINH, TABLE CAPPED
    m->SetRatios(0, {0.0, 0.5});
    m->SetParams(0, 0, {0.5, 2.0, -1.0, -7.0, 2.0, 600.0});
    m->SetParams(0, 1, {0.5, 2.0, -0.9, -7.0, 2.0, 600.0});
    all.Append(std::move(m));

    m = Model(0, 0, 3, 1);  // GrowthParamTableTemp
    m->SetTemperatures({20.0, 300.0});
    for (int t = 0; t < 2; ++t) {
        m->SetRatios(t, {0.0, 0.5});
        // C doubles with the temperature and again with the stress ratio, and DKth drops from 4 to
        // 3 at R 0.5. Temperature 0 with R 0.5 and temperature 1 with R 0 therefore share C =
        // 2e-10 but still differ in DKth, so no two of the four parameter rows are alike.
        m->SetParams(t, 0, {1e-10 * (t + 1), 3.0, 4.0, 600.0});
        m->SetParams(t, 1, {2e-10 * (t + 1), 3.0, 3.0, 600.0});
    }
    all.Append(std::move(m));

    m = Model(0, 9, 0, 0);  // GrowthTableNoneNoTemp
    m->SetParams(0, 0, {600.0});
    m->SetTable(0, 0, Pairs(1.0));
    all.Append(std::move(m));

    m = Model(0, 9, 0, 2);  // GrowthTableNoneTemp, CLOSEST
    m->SetTemperatures({20.0, 300.0});
    m->SetParams(0, 0, {600.0});
    m->SetTable(0, 0, Pairs(1.0));
    m->SetParams(1, 0, {500.0});
    m->SetTable(1, 0, {});  // an empty table writes its blank row and reads back empty
    all.Append(std::move(m));

    m = Model(0, 9, 1, 0);  // GrowthTableParamNoTemp, WALKER
    m->SetParams(0, 0, {600.0});
    m->SetTable(0, 0, Pairs(2.0));
    m->tempParams[0].ratioParams = {0.5, 0.2};
    all.Append(std::move(m));

    m = Model(0, 9, 2, 3);  // GrowthTableParamTemp, CLOSURE, NEXT_HIGHEST
    m->SetTemperatures({20.0, 300.0});
    for (int t = 0; t < 2; ++t) {
        m->SetParams(t, 0, {600.0});
        m->SetTable(t, 0, Pairs(t + 1.0));
        m->tempParams[t].ratioParams = {2.0, 0.3};
    }
    all.Append(std::move(m));

    m = Model(0, 9, 3, 0);  // GrowthTableTableNoTemp
    m->SetRatios(0, {0.0, 0.5});
    m->SetParams(0, 0, {600.0});
    m->SetTable(0, 0, Pairs(1.0));
    m->SetParams(0, 1, {500.0});
    m->SetTable(0, 1, Pairs(3.0));
    all.Append(std::move(m));

    m = Model(0, 9, 3, 1, true, true);  // GrowthTableTableTemp, TABLE CAPPED, INTERPOLATE CAPPED
    m->SetTemperatures({20.0, 300.0});
    for (int t = 0; t < 2; ++t) {
        m->SetRatios(t, {0.0, 0.5});
        m->SetParams(t, 0, {600.0});
        m->SetTable(t, 0, Pairs(1.0 + t));
        m->SetParams(t, 1, {500.0});
        m->SetTable(t, 1, Pairs(3.0 + t));
    }
    all.Append(std::move(m));

    m = Model(0, 13, 0, 0);  // GrowthUserModel; a hook file whose path holds blanks
    // The cast holds because type 13 makes a GrowthUserModel. The file does not have to exist,
    // since the model is written and read here but not evaluated. The blank in its path shows
    // whether the writer puts the name in quotes.
    static_cast<GrowthUserModel&>(*m).fileName = "/work area/my hooks.py";
    all.Append(std::move(m));
    return all;
}

/// Entries of every class; the first also has a time model, one entry has neither.
ModelList EveryClassEntries()
{
    ModelList entries;
    // The temporary list lives until the loop ends, and the models are moved out of it one by one.
    // The result has 14 entries: 0 to 12 with a cycle model in the order of EveryClass, and 13
    // empty.
    for (auto& model : EveryClass()) {
        auto entry = std::make_unique<CrackGrowthRate>();
        entry->cycleModel = std::move(model);
        entries.Append(std::move(entry));
    }
    auto time = Model(1, 7, 0, 0);
    time->SetParams(0, 0, {1e-9, 2.0, 5.0, 500.0});
    entries[0]->timeModel = std::move(time);
    entries.Append(std::make_unique<CrackGrowthRate>());
    return entries;
}

// The entry must hold a cycle model, and one that is a GrowthModelData. Entry 13 of
// EveryClassEntries has none, so the loops over that list stop before it.
const GrowthModelData& Data(const CrackGrowthRate& entry) { return static_cast<const GrowthModelData&>(*entry.cycleModel); }

TEST(GrowthModelBlock, EveryClassWritesReadsAndWritesIdentically)
{
    const ModelList entries = EveryClassEntries();
    const std::string first = WriteText(entries);
    const ModelList read = ReadText(first);
    ASSERT_EQ(read.Count(), entries.Count());
    // Comparing text rather than numbers also checks keywords, order and spacing. It works despite
    // the eight-digit rounding because the first write has already rounded: a number read from
    // that text prints the same way again.
    EXPECT_EQ(WriteText(read), first);
    // Written without indentation, read, and written with four blanks, the text is the first one
    // again, so the prefix carries no meaning for the reader.
    EXPECT_EQ(WriteText(ReadText(WriteText(read, "")), "    "), first);

    // Expected RateForm by index: 1 for the six models given by parameters, 2 for the six given by
    // tables, 3 for the user model.
    const int classes[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const GrowthModelData& a = Data(*entries[i]);
        const GrowthModelData& b = Data(*read[i]);
        // On references to a polymorphic class typeid gives the class of the object itself, so
        // this fails if the reader picks another data class that happens to give the same rates.
        EXPECT_EQ(typeid(a), typeid(b));
        EXPECT_EQ(b.RateForm(), classes[i]);
        EXPECT_EQ(b.tempParams.Count(), a.tempParams.Count());
        EXPECT_EQ(b.description.Count(), 2);
        EXPECT_EQ(b.units, Mm());
        if (i == 12) continue;  // the user model has no data to evaluate here
        // With entries at 20 and 300 these temperatures lie below, between and above them. The
        // stress ratios 0 and 0.5 hit the R entries and 0.25 falls between, so lookup,
        // interpolation and the capped ends are all compared.
        for (double T : {10.0, 100.0, 400.0}) {
            for (double R : {0.0, 0.25, 0.5}) {
                GrowthPointState s;
                s.flags = GrowthPointState::kTemperatureKnown;
                s.temperature = T;
                const GrowthRateResult ra = a.Rate(30.0, R, Mm(), &s);
                const GrowthRateResult rb = b.Rate(30.0, R, Mm(), &s);
                EXPECT_EQ(ra.status, rb.status);
                // The first model's C was written with 8 digits; the others are exact.
                EXPECT_TRUE(Near(rb.rate, ra.rate, i == 0 ? 1e-8 : 0.0));
            }
        }
    }
    EXPECT_EQ(static_cast<const GrowthUserModel&>(Data(*read[12])).fileName, "/work area/my hooks.py");
    EXPECT_NE(first.find("FILE: \"/work area/my hooks.py\""), std::string::npos);
    EXPECT_TRUE(read[0]->timeModel);
    EXPECT_FALSE(read[13]->cycleModel);
    EXPECT_FALSE(read[13]->timeModel);
}

TEST(GrowthModelBlock, ParameterLinesOfPlainBodiesCarryEightDigitsAndTheStreamKeepsItsOwn)
{
    const ModelList entries = EveryClassEntries();
    std::ostringstream out;
    // Six digits are set so that the eight on the parameter line can only come from the writer
    // itself. The check after the write sees that the caller's precision is back; otherwise
    // whatever the caller prints next would change its digits.
    out.precision(6);
    CrackGrowthRate::Write(entries, out, "");
    const std::string text = out.str();
    EXPECT_NE(text.find("    C: 1.2345679e-10 n: 3.2 DKth: 4 Kc: 600 \n"), std::string::npos);
    EXPECT_EQ(out.precision(), 6);
    // The ratio line right after the 8-digit line of the Walker model is back at 6 digits.
    KTools::List<KTools::String> lines;
    Data(*entries[2]).WriteBodyLines(lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], "C: 1e-10 n: 3.2 DKth: 4 Kc: 600 ");
    // The Walker model of the common list has short numbers that look the same at any precision.
    // This one needs long ones in both lines: 0.123456789 comes out as 0.123457 at the stream's
    // six digits and in full in the list form.
    auto precise = Model(0, 0, 1, 0);
    precise->SetParams(0, 0, {1.23456789e-10, 3.2, 4.0, 600.0});
    precise->tempParams[0].ratioParams = {0.123456789, 0.2};
    std::ostringstream body;
    precise->WriteBody(body, "  ");
    EXPECT_EQ(body.str(), "  C: 1.2345679e-10 n: 3.2 DKth: 4 Kc: 600 \n  m_pos: 0.123457 m_neg: 0.2 \n");
    // The list form writes each number as the shortest text of the same double.
    lines.Clear();
    precise->WriteBodyLines(lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], "C: 1.23456789e-10 n: 3.2 DKth: 4 Kc: 600 ");
    EXPECT_EQ(lines[1], "m_pos: 0.123456789 m_neg: 0.2 ");
}

TEST(GrowthModelBlock, LineListBodiesOfEveryClass)
{
    for (auto& model : EveryClass()) {
        SCOPED_TRACE(model->rateTypeName.CStr());
        KTools::List<KTools::String> lines;
        lines.Append("header");
        model->WriteBodyLines(lines);
        // The body lines do not name the equation, the ratio model or the temperature rule, so the
        // receiving model has to be made with the same ids and capped flags before it can read
        // them.
        auto back = MakeGrowthModel(model->isTimeRate, model->ModelTypeId(), model->ratioId, model->tempInterp,
                                    model->ratioCapped == 1, model->tempCapped == 1);
        int index = 0;
        back->ReadBodyLines(index, lines);
        EXPECT_EQ(index, lines.Count() - 1);
        KTools::List<KTools::String> again;
        again.Append("header");
        back->WriteBodyLines(again);
        EXPECT_EQ(again.Count(), lines.Count());
        // The user model keeps the hook file it was made with; the name on its line is not read.
        if (model->RateForm() != 3) {
            for (int i = 0; i < lines.Count() && i < again.Count(); ++i) {
                EXPECT_EQ(std::string(again[i].CStr()), std::string(lines[i].CStr()));
            }
        }

        // Cut short or with an empty line where a body line is due: FormatError, never a read
        // past the end of the list.
        if (lines.Count() > 2) {
            KTools::List<KTools::String> cut;
            // Drops the last body line. A list of two lines, the header and a one-line body, is
            // left out here; those models are covered by the empty line below.
            for (int i = 0; i < lines.Count() - 1; ++i) cut.Append(lines[i]);
            auto partial = MakeGrowthModel(model->isTimeRate, model->ModelTypeId(), model->ratioId, model->tempInterp,
                                           false, false);
            int at = 0;
            EXPECT_THROW(partial->ReadBodyLines(at, cut), GrowthModelData::FormatError);
        }
        KTools::List<KTools::String> blank;
        blank.Append("header");
        blank.Append("");
        auto empty = MakeGrowthModel(model->isTimeRate, model->ModelTypeId(), model->ratioId, model->tempInterp, false, false);
        int at = 0;
        EXPECT_THROW(empty->ReadBodyLines(at, blank), GrowthModelData::FormatError);
    }
}

// Wraps the lines of one cycle model into a complete section without a time model. The entry text
// must end with a newline, because the TIME_RATE_TYPE line is put directly behind it. Cases that
// need another time type or a damaged end write out their own section.
std::string Section(const std::string& entry)
{
    return "CRACK_GROWTH_RATE\n(\n    VERSION: 2\n    NUM_MODELS: 1\n" + entry + "    TIME_RATE_TYPE: NONE\n)\n";
}

// The header of a Paris model followed by the given body. The title argument replaces the whole
// line, key included, so that a test can also change the key.
std::string Paris(const std::string& ratio, const std::string& temp, const std::string& body,
                  const std::string& title = "    CYCLES_TITLE: t\n")
{
    return "    CYCLES_RATE_TYPE: PARIS\n    CYCLES_RATIO_TYPE: " + ratio + "\n    CYCLES_TEMP_INTERP: " + temp + "\n" +
           title + "    CYCLES_DESCRIPTION: 0\n    CYCLES_PROP_UNITS: LEN: MM STR: MPA TEMP: C TIME: SEC PASSES: PASSES\n" +
           body;
}

TEST(GrowthModelBlock, HeaderKeywordsAndTheirEdges)
{
    const std::string row = "    C: 1e-10 n: 3 DKth: 4 Kc: 60\n";
    const std::string walker = row + "    m_pos: 0.5 m_neg: 0.2\n";
    // CAPPED counts only after TABLE (ratio) and INTERPOLATE (temperature), in capitals.
    auto capped = [&](const std::string& ratio, const std::string& temp, const std::string& body) {
        const ModelList m = ReadText(Section(Paris(ratio, temp, body)));
        return std::make_pair(Data(*m[0]).ratioCapped, Data(*m[0]).tempCapped);
    };
    EXPECT_EQ(capped("WALKER CAPPED", "TEMP_NONE", walker), std::make_pair(0, 0));
    EXPECT_EQ(capped("TABLE CAPPED", "TEMP_NONE", "    NUM_R: 1\n    R: 0 C: 1e-10 n: 3 DKth: 4 Kc: 60\n"),
              std::make_pair(1, 0));
    EXPECT_EQ(capped("TABLE capped", "TEMP_NONE", "    NUM_R: 0\n"), std::make_pair(0, 0));
    EXPECT_EQ(capped("NONE", "CLOSEST CAPPED", "    NUM_TEMPS: 1\n    TEMP: 20\n" + row), std::make_pair(0, 0));
    EXPECT_EQ(capped("NONE", "INTERPOLATE CAPPED", "    NUM_TEMPS: 0\n"), std::make_pair(0, 1));

    // The key prefix is not examined; names in front of values are not either.
    EXPECT_EQ(ReadText(Section(Paris("NONE", "TEMP_NONE", "    X: 1e-10 Y: 3 Z: 4 W: 60 extra\n",
                                     "    ABCDEFGTITLE: a  spaced   title\n")))
                  .Count(),
              1);
    const ModelList titled = ReadText(Section(Paris("NONE", "TEMP_NONE", row, "    CYCLES_TITLE: a  spaced   title\n")));
    // The title is put together again from its words, so a run of blanks comes back as one. A
    // title with double blanks therefore does not survive a write and a read unchanged.
    EXPECT_EQ(Data(*titled[0]).title, "a spaced title");

    // Closure short form: alpha only, the flow ratio 0.6.
    const ModelList closure = ReadText(Section(Paris("CLOSURE", "TEMP_NONE", row + "    alpha: 2\n")));
    EXPECT_EQ(Data(*closure[0]).tempParams[0].ratioParams[1], 0.6);

    // Texts that the section reader itself must refuse. They end in CrackGrowthRate::FormatError,
    // unlike errors inside a model's own lines, which raise GrowthModelData::FormatError and are
    // checked after the loop.
    struct Bad {
        const char* what;
        std::string text;
    };
    const Bad bad[] = {
        {"time PARIS", "CRACK_GROWTH_RATE\n(\n VERSION: 2\n NUM_MODELS: 1\n CYCLES_RATE_TYPE: NONE\n TIME_RATE_TYPE: PARIS\n"
                       " TIME_TEMP_INTERP: TEMP_NONE\n)\n"},
        {"cycle POWER_LAW", Section("    CYCLES_RATE_TYPE: POWER_LAW\n    CYCLES_RATIO_TYPE: NONE\n    CYCLES_TEMP_INTERP: TEMP_NONE\n")},
        {"unknown ratio", Section(Paris("WALKERS", "TEMP_NONE", row))},
        {"closing word longer", Section(Paris("NONE", "TEMP_NONE", row)).substr(0, 0) +
                                    "CRACK_GROWTH_RATE\n(\n VERSION: 2\n NUM_MODELS: 0\n)x\n"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_THROW(ReadText(b.text), CrackGrowthRate::FormatError);
    }
    // The counterpart of the ")x" case above: the closing parenthesis must be a word of its own,
    // and words after it on the line are ignored.
    EXPECT_EQ(ReadText("CRACK_GROWTH_RATE\n(\n VERSION: 2\n NUM_MODELS: 0\n) trailing words\n").Count(), 0);
    // Walker needs both exponents. Unlike the closure model, which fills in a missing second
    // value, it has no short form.
    EXPECT_THROW(ReadText(Section(Paris("WALKER", "TEMP_NONE", row + "    m_pos: 0.5\n"))), GrowthModelData::FormatError);
    EXPECT_THROW(ReadText(Section(Paris("NONE", "TEMP_NONE", "    C: 1e-10 n: 3 DKth: 4\n"))), GrowthModelData::FormatError);
    // Replacing the seven characters of "CYCLES_" by "ABCDEFG" was accepted above, but the rest of
    // the key is compared: "NAME" where "TITLE" is due ends the read.
    EXPECT_THROW(ReadText(Section(Paris("NONE", "TEMP_NONE", row, "    CYCLES_NAME: x\n"))), GrowthModelData::FormatError);
}

TEST(GrowthModelBlock, AModelReadWithoutDataIsAnErrorWhenAsked)
{
    // Counts of 0 read nothing further; asking such a model for a rate is an error, not a read
    // of entries that are not there.
    for (const char* body : {"    NUM_TEMPS: 0\n", "    NUM_TEMPS: 1\n    TEMP: 20\n    C: 1e-10 n: 3 DKth: 4 Kc: 60\n"
                                                  "    m_pos: 1 m_neg: 1\n"}) {
        // The first body gives a model without temperature entries, the second a model with
        // exactly one. The branch below tells them apart by that count.
        const ModelList m = ReadText(Section(Paris("WALKER", "INTERPOLATE", body)));
        const GrowthModelData& data = Data(*m[0]);
        if (data.tempParams.Count() == 0) {
            EXPECT_THROW(data.Rate(10.0, 0.0, 0, nullptr), GrowthModel::GrowthModelError);
            EXPECT_THROW(data.ThresholdDK(0.0, 0, nullptr), GrowthModel::GrowthModelError);
        } else {
            // With a single temperature entry there is nothing to interpolate, and the rate is
            // found even though no point state, and so no temperature, is passed.
            EXPECT_EQ(data.Rate(10.0, 0.0, Mm(), nullptr).status, 0);
        }
    }
    // The other way to have no data: the temperature entry is there, but its list of stress ratios
    // is empty.
    auto byR = MakeGrowthModel(0, 0, 3, 0, false, false);
    byR->SetRatios(0, {});
    EXPECT_THROW(byR->CriticalDK(0.0, 0, nullptr), GrowthModel::GrowthModelError);
}

TEST(GrowthModelBlock, DescriptionLinesWithoutWordsAreWrittenAsDots)
{
    auto m = Model(0, 0, 0, 0);
    m->SetParams(0, 0, {1e-10, 3.0, 4.0, 60.0});
    m->description = {"", "   ", "kept"};
    ModelList entries;
    entries.Append(std::make_unique<CrackGrowthRate>());
    entries[0]->cycleModel = std::move(m);
    const std::string text = WriteText(entries);
    // The description lines start at the margin although the section is written with four blanks
    // of indentation; the search text would not be found if the prefix were put in front of them.
    EXPECT_NE(text.find("CYCLES_DESCRIPTION: 3\n...\n...\nkept\n"), std::string::npos);
    const ModelList back = ReadText(text);
    ASSERT_EQ(Data(*back[0]).description.Count(), 3);
    EXPECT_EQ(Data(*back[0]).description[0], "...");
    // The dots are read as ordinary text. The empty lines are not restored, but from the first
    // write on the text no longer changes.
    EXPECT_EQ(WriteText(back), text);
}

TEST(GrowthModelBlock, PairRowsReadAlikeInAnySplit)
{
    const std::string head = "    CYCLES_RATE_TYPE: TABLE\n    CYCLES_RATIO_TYPE: NONE\n    CYCLES_TEMP_INTERP: TEMP_NONE\n"
                             "    CYCLES_TITLE: t\n    CYCLES_DESCRIPTION: 0\n"
                             "    CYCLES_PROP_UNITS: LEN: MM STR: MPA TEMP: C TIME: SEC PASSES: PASSES\n"
                             "    TABLE: Kc: 60 num: 3\n";
    // Three pairs are six numbers, and line breaks between pairs do not count. The last form has
    // eight numbers; its second line is started for the third pair and may be taken whole, so the
    // row count is only checked to be at least 3. In all three forms the third pair begins with 5.
    for (const char* rows : {"1 2 3 4 5 6\n", "1 2\n3 4\n5 6\n", "1 2 3 4\n 5 6 7 8\n"}) {
        const ModelList m = ReadText(Section(head + rows));
        EXPECT_GE(Data(*m[0]).tempParams[0].ratios[0].table.Count(), 3);
        EXPECT_EQ(Data(*m[0]).tempParams[0].ratios[0].table[2].first, 5.0);
    }
    // Three values on a line do not make pairs and raise the iterator's own exception. In the next
    // check the text ends after one of three pairs, which is a format error of the model data
    // instead.
    EXPECT_THROW(ReadText(Section(head + "1 2 3\n")), KTools::FileIterator::NumValuesExc);
    EXPECT_THROW(ReadText("CRACK_GROWTH_RATE\n(\nVERSION: 2\nNUM_MODELS: 1\n" + head + "1 2\n"), GrowthModelData::FormatError);
}

TEST(GrowthModelBlock, ReadingAUserModelRunsNoPython)
{
    // The hook file leaves a marker when it is imported; reading the section that names it
    // keeps the path and imports nothing.
    const std::string dir = KelTest::TempDir("block_user");
    // Importing the hook file would create this file, so its absence after the read shows that the
    // script was not run. The blank in the script's name again calls for quotes on the FILE line.
    const std::string marker = dir + "/imported.txt";
    const std::string hooks = dir + "/marker hooks.py";
    KelTest::WriteFile(hooks, "open(r'" + marker + "', 'w').write('imported')\n");
    const std::string text = Section("    CYCLES_RATE_TYPE: USER\n    CYCLES_RATIO_TYPE: NONE\n    CYCLES_TEMP_INTERP: TEMP_NONE\n"
                                     "    CYCLES_TITLE: t\n    CYCLES_DESCRIPTION: 0\n"
                                     "    CYCLES_PROP_UNITS: LEN: MM STR: MPA TEMP: C TIME: SEC PASSES: PASSES\n"
                                     "    FILE: \"" + hooks + "\"\n");
    const ModelList m = ReadText(text);
    EXPECT_EQ(static_cast<const GrowthUserModel&>(Data(*m[0])).fileName, hooks.c_str());
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(UserAPI::Instance().FileName() == hooks.c_str());
}

TEST(GrowthModelBlock, GrowthParametersReadAndWriteTheirModels)
{
    RegisterGrowthModels();
    GrowthParams p;
    const ModelList entries = EveryClassEntries();
    // The parameters get their own copies, so the entries stay intact for the count check below.
    // The third part of the key numbers the entries, which keeps the 14 apart under the same first
    // two values.
    for (int i = 0; i < entries.Count(); ++i) p.growth_models.Insert({0, 0, i}, std::make_unique<CrackGrowthRate>(*entries[i]));
    // Looked up after the inserts, because before them there is nothing to find.
    p.current_growth_model = p.FindGrowthModel(0, 0);
    p.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    std::ostringstream out;
    p.Write(out, "");
    std::istringstream in(out.str());
    KTools::FileIterator it(in, 0);
    GrowthParams back;
    back.Read(it);
    ASSERT_EQ(back.growth_models.Count(), entries.Count());
    std::ostringstream again;
    back.Write(again, "");
    EXPECT_EQ(again.str(), out.str());
    back.PrepareGrowthRates();
    // None of the entries uses SXACCPARIS, type 4, the equation that works on slip planes, so
    // preparing the rates must leave this flag off.
    EXPECT_FALSE(back.crystallographic_ks);
}

TEST(GrowthModelBlock, DamagedSectionsFailCleanlyOrWriteBackExactly)
{
    const std::string text = WriteText(EveryClassEntries());
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 16120)) {
        SCOPED_TRACE(m.what);
        // A damaged text may be read or refused, but only with one of the exception types listed
        // below. Any other exception leaves the loop and fails the test.
        try {
            const ModelList models = ReadText(m.text);
            ++read;
            const std::string again = WriteText(models);
            // The damaged text itself need not come back, since a changed number can be rounded or
            // a word dropped. What it was read into must give the same text from its first write
            // on.
            EXPECT_EQ(WriteText(ReadText(again)), again);
            // Whatever was read can be asked for rates: an answer or a documented error.
            GrowthPointState s;
            s.flags = GrowthPointState::kTemperatureKnown;
            s.temperature = 100.0;
            for (const auto& entry : models) {
                if (!entry->cycleModel) continue;
                try {
                    // The results are thrown away, because a damaged parameter can give any
                    // number. What counts is that the call returns or raises one of the two model
                    // errors.
                    entry->CycleRate(30.0, 0.25, Mm(), &s);
                    entry->CycleThreshold(0.25, Mm(), &s);
                    entry->CycleCritical(0.25, Mm(), &s);
                } catch (const GrowthModel::GrowthModelError&) {
                } catch (const GrowthModel::UserModelError&) {
                }
            }
        } catch (const CrackGrowthRate::FormatError&) {
            ++failed;
        } catch (const CrackGrowthRate::VersionException&) {
            ++failed;
        } catch (const GrowthModelData::FormatError&) {
            ++failed;
        } catch (const Units::FormatException&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        }
    }
    // Both counts must be above zero, or the loop would pass without having tried one of the two
    // outcomes.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace

namespace {

TEST(GrowthModelLines, EveryClassKeepsItsRatesThroughTheListForm)
{
    RegisterGrowthModels();
    const ModelList entries = EveryClassEntries();
    const KTools::List<KTools::String> lines = CrackGrowthRate::WriteLines(entries);
    // The list form has neither the section name nor the parentheses; it begins directly with the
    // version.
    EXPECT_EQ(lines[0], "VERSION: 2");
    EXPECT_EQ(lines[1], KTools::String::Format("NUM_MODELS: %d", entries.Count()));
    const ModelList read = CrackGrowthRate::ReadLines(lines);
    ASSERT_EQ(read.Count(), entries.Count());
    const KTools::List<KTools::String> again = CrackGrowthRate::WriteLines(read);
    ASSERT_EQ(again.Count(), lines.Count());
    // The user model keeps the hook file it was made with; the name on its line is not read.
    for (int i = 0; i < lines.Count(); ++i) {
        if (!(lines[i].Substring(0, 6) == "FILE: ")) {
            EXPECT_EQ(std::string(again[i].CStr()), std::string(lines[i].CStr()));
        }
    }

    // Leaves out index 12, the user model, and index 13, which has no cycle model to refer to.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const GrowthModelData& a = Data(*entries[i]);
        const GrowthModelData& b = Data(*read[i]);
        EXPECT_EQ(typeid(a), typeid(b));
        EXPECT_EQ(b.title, a.title);
        ASSERT_EQ(b.description.Count(), 2);
        EXPECT_EQ(b.description[1], "second line");
        EXPECT_EQ(b.units, Mm());
        GrowthPointState s;
        s.flags = GrowthPointState::kTemperatureKnown;
        s.temperature = 100.0;
        // 100 points even in log ΔK from 1 to 1000 at two stress ratios.
        for (int k = 0; k < 100; ++k) {
            // k = 0 gives 1, k = 33 gives 10 and k = 99 gives 1000. The points thus run from below
            // the lowest threshold, 2, to above the highest Kc, 800, and the limits are compared
            // along with the curve between them.
            const double dK = std::pow(10.0, 3.0 * k / 99.0);
            for (double R : {0.0, 0.4}) {
                const GrowthRateResult ra = a.Rate(dK, R, Mm(), &s);
                const GrowthRateResult rb = b.Rate(dK, R, Mm(), &s);
                ASSERT_EQ(ra.status, rb.status) << dK;
                // Every number comes back as the same double, so do the rates.
                EXPECT_EQ(rb.rate, ra.rate) << dK;
            }
        }
    }
    EXPECT_TRUE(read[0]->timeModel);
    EXPECT_FALSE(read[13]->cycleModel);
}

// The bit pattern of a double. Comparing with == would take −0.0 and 0.0 as equal, and a sign lost
// on the way through the text would go unnoticed.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Values whose shortest text takes all seventeen digits, values below the normal range and at
// both ends of the exponent range, and a negative zero: written as a list and read back, every
// one is the same double, bit for bit, wherever a body holds numbers (temperatures, stress
// ratios, parameters, ratio-model parameters, table pairs).
TEST(GrowthModelLines, EveryNumberReadsBackBitForBit)
{
    RegisterGrowthModels();
    using Limits = std::numeric_limits<double>;
    // A digit too few turns 0.30000000000000004 into 0.3, the double next to it, and
    // 1.0000000000000002 into 1. The list holds finite values only, no infinity and no NaN.
    const double awkward[] = {
        1.23456789012345e-10, 0.1, 1.0 / 3.0, 2.0 / 3.0, 0.30000000000000004, -1.0 / 7.0,
        Limits::denorm_min(), 3 * Limits::denorm_min(), Limits::min() - Limits::denorm_min(),  // subnormals
        Limits::min(), Limits::max(), -Limits::max(), 1e-300, 1e300, 1.5e-323, -0.0, 0.0,
        123456789.0, 9007199254740991.0, 4.35, 2.675, 1e23, 5e-324 * 7, 1.0000000000000002,
    };
    const int count = static_cast<int>(sizeof awkward / sizeof awkward[0]);
    // Wraps around at the end of the list: with 24 values at(24) is the first one again, so the
    // index sums below need no bounds of their own.
    auto at = [&](int i) { return awkward[i % count]; };

    ModelList entries;
    auto entry = [&](std::unique_ptr<GrowthModelData> model) {
        entries.Append(std::make_unique<CrackGrowthRate>());
        // Index −1 is the last element, here the entry just appended.
        entries[-1]->cycleModel = std::move(model);
    };
    auto paris = Model(0, 0, 0, 0);  // GrowthParamNoneNoTemp: C, n, DKth, Kc
    paris->SetParams(0, 0, {1.23456789012345e-10, 1.0 / 3.0, Limits::denorm_min(), 1e300});
    entry(std::move(paris));
    auto walker = Model(0, 0, 1, 1);  // GrowthParamParamTemp
    walker->SetTemperatures({0.1, 2.0 / 3.0});
    for (int t = 0; t < 2; ++t) {
        // Temperature 0 takes values 0 to 3 and temperature 1 takes 4 to 7; the ratio parameters
        // use 8 to 11. This one model thus carries the first twelve values, none of them twice.
        walker->SetParams(t, 0, {at(4 * t), at(4 * t + 1), at(4 * t + 2), at(4 * t + 3)});
        walker->tempParams[t].ratioParams = {at(8 + t), at(10 + t)};
    }
    entry(std::move(walker));
    auto ratios = Model(0, 0, 3, 1);  // GrowthParamTableTemp
    // A negative zero as a temperature, and below as a stress ratio, checks that the sign is kept
    // in these places too, where it makes no difference to any rate.
    ratios->SetTemperatures({-0.0, 1e-300});
    for (int t = 0; t < 2; ++t) {
        ratios->SetRatios(t, {-0.0, 1.0 / 3.0});
        for (int r = 0; r < 2; ++r) ratios->SetParams(t, r, {at(12 + t + r), at(14 + r), at(16 + t), at(18 + r)});
    }
    entry(std::move(ratios));
    auto table = Model(0, 9, 0, 1);  // GrowthTableNoneTemp: every value as x and as y
    table->SetTemperatures({1.0 / 3.0, 1e23});
    for (int t = 0; t < 2; ++t) {
        table->SetParams(t, 0, {at(t + 5)});
        GrowthTable pairs;
        // Each value is x in one pair and y in another; the last pair closes the circle with y =
        // at(t). The x values are not ascending, so this also shows that neither writing nor
        // reading sorts a table. The model is not asked for a rate.
        for (int i = 0; i < count; ++i) pairs.Append({at(i + t), at(i + t + 1)});
        table->SetTable(t, 0, pairs);
    }
    entry(std::move(table));

    const KTools::List<KTools::String> lines = CrackGrowthRate::WriteLines(entries);
    const ModelList read = CrackGrowthRate::ReadLines(lines);
    ASSERT_EQ(read.Count(), entries.Count());
    int compared = 0;
    auto same = [&](double got, double want, const std::string& what) {
        ++compared;
        EXPECT_EQ(Bits(got), Bits(want)) << what << ": " << got << " for " << want;
    };
    for (int e = 0; e < entries.Count(); ++e) {
        const GrowthModelData& a = Data(*entries[e]);
        const GrowthModelData& b = Data(*read[e]);
        const int np = a.paramNames.Count();
        // The counts are asserted, not merely expected, because the loops below index both models
        // by the sizes of the original; a shorter list in the copy would be read past its end.
        ASSERT_EQ(b.tempParams.Count(), a.tempParams.Count()) << e;
        for (int t = 0; t < a.tempParams.Count(); ++t) {
            const std::string where = "entry " + std::to_string(e) + " temperature " + std::to_string(t);
            same(b.tempParams[t].temperature, a.tempParams[t].temperature, where);
            ASSERT_EQ(b.tempParams[t].ratioParams.Count(), a.tempParams[t].ratioParams.Count()) << where;
            for (int q = 0; q < a.tempParams[t].ratioParams.Count(); ++q)
                same(b.tempParams[t].ratioParams[q], a.tempParams[t].ratioParams[q], where + " ratio parameter");
            ASSERT_EQ(b.tempParams[t].ratios.Count(), a.tempParams[t].ratios.Count()) << where;
            for (int r = 0; r < a.tempParams[t].ratios.Count(); ++r) {
                const GrowthModelData::PerRParams& x = a.tempParams[t].ratios[r];
                const GrowthModelData::PerRParams& y = b.tempParams[t].ratios[r];
                same(y.ratio, x.ratio, where + " R");
                // Only the parameters travel; the equation appends its derived values behind them.
                ASSERT_GE(y.params.Count(), np) << where;
                for (int i = 0; i < np; ++i) same(y.params[i], x.params[i], where + " parameter " + std::to_string(i));
                ASSERT_EQ(y.table.Count(), x.table.Count()) << where;
                for (int i = 0; i < x.table.Count(); ++i) {
                    same(y.table[i].first, x.table[i].first, where + " pair x");
                    same(y.table[i].second, x.table[i].second, where + " pair y");
                }
            }
        }
    }
    // Guards against loops that ran over nothing. The table pairs alone give 2 temperatures × 24
    // pairs × 2 values = 96, which is 4 · count, so passing needs values from other places as
    // well.
    EXPECT_GT(compared, 4 * count);
    // C = 1.23456789012345e-10 is written as its own text, which reads back as the same double.
    bool found = false;
    // find() == 0 means that the line begins with this text. The blank at its end makes sure that
    // no further digits follow.
    for (const KTools::String& line : lines) found = found || std::string(line.CStr()).find("C: 1.23456789012345e-10 ") == 0;
    EXPECT_TRUE(found);
    // Written again from what was read, the lines are the same.
    const KTools::List<KTools::String> again = CrackGrowthRate::WriteLines(read);
    ASSERT_EQ(again.Count(), lines.Count());
    for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(std::string(again[i].CStr()), std::string(lines[i].CStr())) << i;
}

TEST(GrowthModelLines, HeaderEdgesAndFailures)
{
    RegisterGrowthModels();
    using Lines = KTools::List<KTools::String>;
    const Lines head{"VERSION: 2", "NUM_MODELS: 1", "CYCLES_RATE_TYPE: SXACCPARIS", "CYCLES_RATIO_TYPE: NONE",
                     "CYCLES_TEMP_INTERP: TEMP_NONE", "CYCLES_TITLE: two   blanks", "CYCLES_DESCRIPTION: 1",
                     "first; second;;third", "CYCLES_PROP_UNITS: MM|MPA|C|SEC|PASSES"};
    Lines lines = head;
    // The body is taken from a model that writes itself, so the test spells out only the header,
    // which is what it is about.
    auto model = MakeGrowthModel(0, 4, 0, 0, false, false);
    model->SetParams(0, 0, {1e-10, 3, 4, 600, 1e-11, 3, 2, 500});
    Lines body;
    model->WriteBodyLines(body);
    for (const auto& l : body) lines.Append(l);
    lines.Append("TIME_RATE_TYPE: NONE");
    const ModelList read = CrackGrowthRate::ReadLines(lines);
    const GrowthModelData& m = Data(*read[0]);
    EXPECT_EQ(m.ModelTypeId(), 4);
    EXPECT_EQ(m.title, "two blanks");
    // One description line becomes three: it is split at the semicolons, the empty piece between
    // the two in a row is dropped, and the blank before "second" goes.
    ASSERT_EQ(m.description.Count(), 3);
    EXPECT_EQ(m.description[0], "first");
    EXPECT_EQ(m.description[1], "second");
    EXPECT_EQ(m.description[2], "third");
    EXPECT_EQ(m.units, Mm());

    // A list that must be refused, with the number of the exception expected. The kind tells which
    // reader gave up: the one for the list of entries or the one for a single model.
    struct Case {
        Lines lines;
        int kind;  // 0 CrackGrowthRate::FormatError, 1 VersionException, 2 GrowthModelData::FormatError
    };
    Lines cut = lines;
    // Only the TIME_RATE_TYPE line is missing here, so the cycle model is complete and the list
    // reader reports the error. The bare head ends before the model's body, and there the model
    // data raises its own.
    cut.Remove(cut.Count() - 1);
    Lines wrongKey = lines;
    wrongKey[5] = "CYCLES_NAME: x";
    const Case cases[] = {
        {{"VERSION:"}, 0},
        {{"version: 2", "NUM_MODELS: 0"}, 0},
        {{"VERSION: 3", "NUM_MODELS: 0"}, 1},
        {{"VERSION:  2", "NUM_MODELS: 1", "CYCLES_RATE_TYPE:  PARIS"}, 0},  // empty words
        {{"VERSION: 2", "NUM_MODELS: 1"}, 0},
        {cut, 0},
        {wrongKey, 2},
        {Lines(head), 2},  // ends inside the entry
    };
    for (const Case& c : cases) {
        try {
            CrackGrowthRate::ReadLines(c.lines);
            ADD_FAILURE() << "no exception for " << c.lines[0].CStr() << " (" << c.lines.Count() << " lines)";
        } catch (const CrackGrowthRate::VersionException&) {
            EXPECT_EQ(c.kind, 1);
        } catch (const CrackGrowthRate::FormatError&) {
            EXPECT_EQ(c.kind, 0);
        } catch (const GrowthModelData::FormatError&) {
            EXPECT_EQ(c.kind, 2);
        }
    }
    // Two blanks after VERSION: give an empty word: version 0, accepted.
    EXPECT_EQ(CrackGrowthRate::ReadLines({"VERSION:  2", "NUM_MODELS: 0"}).Count(), 0);
}

}  // namespace

namespace {

TEST(GrowthModelLines, MutatedListsEndInEntriesOrDocumentedErrors)
{
    RegisterGrowthModels();
    const KTools::List<KTools::String> lines = CrackGrowthRate::WriteLines(EveryClassEntries());
    std::string text;
    for (const auto& l : lines) text += std::string(l.CStr()) + "\n";
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 16133)) {
        SCOPED_TRACE(m.what);
        KTools::List<KTools::String> mutated;
        std::istringstream in(m.text);
        // The mutations work on one string, so the lines were joined and are split again here. A
        // change that hits a newline thus merges two lines or makes an extra one, which shifts all
        // that follow.
        for (std::string line; std::getline(in, line);) mutated.Append(KTools::String(line.c_str()));
        try {
            const ModelList models = CrackGrowthRate::ReadLines(mutated);
            ++read;
            // What was read writes and reads back alike.
            const KTools::List<KTools::String> again = CrackGrowthRate::WriteLines(models);
            // Only the number of lines is compared, since the text of a user model's FILE line is
            // not taken over by the reader and can differ.
            EXPECT_EQ(CrackGrowthRate::WriteLines(CrackGrowthRate::ReadLines(again)).Count(), again.Count());
        } catch (const CrackGrowthRate::FormatError&) {
            ++failed;
        } catch (const CrackGrowthRate::VersionException&) {
            ++failed;
        } catch (const GrowthModelData::FormatError&) {
            ++failed;
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
