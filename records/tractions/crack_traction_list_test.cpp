/*
 * Checks the traction list through its text form: lists built in memory, stored fixtures and
 * hand-written sections go through Write and Read, and the results are compared as text and field
 * by field. SixKinds supplies a full list that serves two ends, as content to save and as old
 * content that a read has to replace. WriteText and ReadText wrap the streams, and As reaches the
 * class behind an element. The failing inputs pin both the type of the exception and the number of
 * tractions left. The last test feeds altered copies of a fixture to the reader.
 */
#include "records/tractions/crack_traction_list.hpp"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

// A list's elements as a vector, for comparisons in expectations.
template <class T>
std::vector<T> Items(const KTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

using KTools::List;
using KTools::String;
using KTools::Vec3D;

std::string Str(const String& s) { return std::string(s.CStr()); }

std::string WriteText(const CrackTractionList& list)
{
    std::ostringstream out;
    list.Write(out);
    return out.str();
}

void ReadText(CrackTractionList& list, const std::string& text)
{
    std::istringstream in(text);
    list.Read(in);
}

std::string Fixture(const char* name) { return KelTest::ReadFile(KelTest::TestData(std::string("records/") + name)); }

template <class Kind>
Kind& As(CrackTractionList& list, int i)
{
    Kind* traction = dynamic_cast<Kind*>(list.tractions[i].get());
    // A wrong kind ends the test as a failure here, before a field is read through a null pointer.
    if (traction == nullptr) throw std::logic_error("traction of another kind");
    return *traction;
}

// A list of the six kinds with every optional line in use.
CrackTractionList SixKinds()
{
    CrackTractionList list;
    // Beyond the highest id given below, 16, and different from the default of 1, so a lost
    // NEXT_ID: value or a missing reset shows.
    list.next_id = 17;

    CftTemperature hot;
    hot.temperature_source = CftTemperature::kConstantTemperature;
    hot.constant_temperature = 293.15;
    auto constant = std::make_unique<ConstantCrackTraction>(2, hot, "ramp");
    constant->id = 11;
    constant->name = "inner pressure";
    // One third has no finite decimal form, so the exact comparison after the read holds only when
    // the text carries enough digits to give the same double back.
    constant->pressure = 1.0 / 3.0;
    list.tractions.Append(std::move(constant));

    auto radial = std::make_unique<Radial1DCrackTraction>();
    radial->id = 12;
    radial->name = "weld";
    radial->new_load_case = false;
    radial->axis = 2;
    radial->offset = Vec3D(0.1, 0.2, 0.3);
    radial->dist.SetValue(0.0, 1e5);
    radial->dist.SetValue(3.5, -2e4);
    radial->temperature.temperature_source = CftTemperature::kPriorLoadStep;
    radial->temperature.external_temp_loadstep = 4;
    radial->temperature.do_thermal_expansion = false;
    list.tractions.Append(std::move(radial));

    auto table = std::make_unique<Radial2DCrackTraction>();
    table->id = 13;
    table->name = "bore table";
    table->axis = 1;
    table->dist.xs = {1.0, 2.0};
    table->dist.ys = {0.0, 5.0, 10.0};
    // Each cell spells its own indices: {1, 2} holds 10 * 1 + 2 = 12, so a swapped or shifted cell
    // shows.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) table->dist.values.Insert({i, j}, 10.0 * i + j);
    table->temperature.temperature_source = CftTemperature::kDtpLoadStep;
    table->temperature.external_temp_loadstep = 2;
    list.tractions.Append(std::move(table));

    auto poly = std::make_unique<Polynomial1DCrackTraction>();
    poly->id = 14;
    poly->name = "bending";
    poly->force_dir = Vec3D(0, 1, 0);
    poly->variation_dir = Vec3D(0, 0, 1);
    poly->coefficients = {1, 2, 3};
    list.tractions.Append(std::move(poly));

    auto surface = std::make_unique<SurfTreatCrackTraction>();
    surface->id = 15;
    surface->name = "peened";
    surface->dist.SetValue(0.0, -700.0);
    surface->dist.SetValue(1.0, 50.0);
    surface->elem_faces = {11, 21, 31};
    surface->temperature.temperature_source = CftTemperature::kMeshFile;
    surface->temperature.temperature_file = "temperatures.dat";
    list.tractions.Append(std::move(surface));

    auto external = std::make_unique<ExternalCrackTraction>();
    external->id = 16;
    external->name = "global";
    external->model_type = 32;
    external->mesh_file = "outer.mesh";
    external->stress_file = "outer results.rst";
    external->external_step = 1;
    external->stress_scale = -1.0;
    external->temperature.temperature_source = CftTemperature::kMeshFile;
    external->temperature.temperature_file = "";  // formerly lost its source on the way
    external->temperature.external_temp_loadstep = 6;
    list.tractions.Append(std::move(external));
    return list;
}

TEST(CrackTractionList, SixKindsWriteReadAndWriteTheSameBytes)
{
    const CrackTractionList list = SixKinds();
    const std::string text = WriteText(list);
    // 64 characters reach just into the first block: 17 for the keyword line, 2 for the bracket,
    // 11, 12 and 19 for the three keyed lines, then 3 of the type key.
    EXPECT_EQ(text.substr(0, 64), "CRACK_TRACT_LIST\n(\nVERSION: 4\nNEXT_ID: 17\nNUM_CRACK_TRACT: 6\nCRA");

    CrackTractionList read;
    ReadText(read, text);
    // Equal bytes alone would miss a field that Write leaves out, as both texts would lack it; the
    // field checks below cover that.
    EXPECT_EQ(WriteText(read), text);

    ASSERT_EQ(read.tractions.Count(), 6);
    EXPECT_EQ(read.next_id, 17);
    const auto& constant = As<ConstantCrackTraction>(read, 0);
    EXPECT_EQ(constant.pressure, 1.0 / 3.0);
    EXPECT_EQ(Str(constant.name), "inner pressure");
    EXPECT_EQ(Str(constant.amplitude), "ramp");
    EXPECT_EQ(constant.load_case, 2);
    EXPECT_EQ(constant.list_version, 4);
    // The source is compared by its number: 1 is kConstantTemperature, and further down 2 is
    // kPriorLoadStep, 3 kDtpLoadStep and 4 kMeshFile.
    EXPECT_EQ(constant.temperature.temperature_source, 1);
    EXPECT_EQ(constant.temperature.constant_temperature, 293.15);
    EXPECT_TRUE(constant.temperature.do_thermal_expansion);
    const auto& radial = As<Radial1DCrackTraction>(read, 1);
    EXPECT_FALSE(radial.new_load_case);
    EXPECT_EQ(radial.temperature.temperature_source, 2);
    EXPECT_EQ(radial.temperature.external_temp_loadstep, 4);
    EXPECT_FALSE(radial.temperature.do_thermal_expansion);
    EXPECT_EQ(radial.offset, Vec3D(0.1, 0.2, 0.3));
    const auto& table = As<Radial2DCrackTraction>(read, 2);
    EXPECT_EQ(table.temperature.temperature_source, 3);
    EXPECT_EQ(*table.dist.values.Lookup({1, 2}), 12.0);
    EXPECT_EQ(Items(As<Polynomial1DCrackTraction>(read, 3).coefficients), (std::vector<double>{1, 2, 3}));
    const auto& surface = As<SurfTreatCrackTraction>(read, 4);
    EXPECT_EQ(Items(surface.elem_faces), (std::vector<int>{11, 21, 31}));
    EXPECT_EQ(Str(surface.temperature.temperature_file), "temperatures.dat");
    EXPECT_EQ(surface.temperature.external_temp_loadstep, -1);
    const auto& external = As<ExternalCrackTraction>(read, 5);
    EXPECT_EQ(external.model_type, 32);
    EXPECT_EQ(Str(external.stress_file), "outer results.rst");
    EXPECT_EQ(external.stress_scale, -1.0);
    EXPECT_EQ(external.temperature.temperature_source, 4);
    EXPECT_EQ(Str(external.temperature.temperature_file), "");
    EXPECT_EQ(external.temperature.external_temp_loadstep, 6);
    EXPECT_TRUE(external.temperature.do_thermal_expansion);
}

TEST(CrackTractionList, TheVersionFourFixtureReadsAndWritesBackUnchanged)
{
    const std::string text = Fixture("crack_tract_list_v4.txt");
    CrackTractionList list;
    ReadText(list, text);
    // Holds only because the fixture is laid out as the writer does it: shortest reals, table
    // columns at their width and ten faces to a line.
    EXPECT_EQ(WriteText(list), text);

    ASSERT_EQ(list.tractions.Count(), 6);
    EXPECT_EQ(list.next_id, 7);
    for (int i = 0; i < 6; ++i) {
        // The fixture holds the kinds in the order of their codes, so at index 2 the id and kind
        // are 3 and the load case is 4.
        EXPECT_EQ(list.tractions[i]->id, i + 1);
        EXPECT_EQ(list.tractions[i]->kind, i + 1);
        EXPECT_EQ(list.tractions[i]->load_case, i + 2);
    }
    EXPECT_EQ(As<ConstantCrackTraction>(list, 0).temperature.constant_temperature, 350.25);
    const auto& radial = As<Radial1DCrackTraction>(list, 1);
    EXPECT_EQ(Str(radial.name), "weld residual");
    EXPECT_FALSE(radial.new_load_case);
    // The axis runs along Z, so z drops out: the difference from the offset is (0, 12.5), which
    // gives r = 12.5.
    EXPECT_EQ(radial.TractionAt(Vec3D(10.0, 7.5, 3.0)), -40.0);  // 12.5 from the axis through (10, -5)
    // On the axis itself r is 0, which lies inside the table only because its first distance is
    // not above 0.
    EXPECT_EQ(radial.TractionAt(Vec3D(10.0, -5.0, 3.0)), 250.0);
    // TractionAt gives 0 for distances outside the first to last point of the table instead of
    // extending the end value.
    EXPECT_EQ(radial.TractionAt(Vec3D(36.0, -5.0, 0.0)), 0.0);   // 26 from the axis
    auto& table = As<Radial2DCrackTraction>(list, 2);
    EXPECT_EQ(Str(table.amplitude), "ramp_1");
    EXPECT_EQ(table.dist.logY, 1);
    // Axis Y: r = 10 at (0, 10, 10); the axial axis is logarithmic, the node value comes back.
    EXPECT_EQ(table.TractionAt(Vec3D(0.0, 10.0, 10.0)), 40.0);
    EXPECT_EQ(table.temperature.temperature_source, 3);
    const auto& surface = As<SurfTreatCrackTraction>(list, 4);
    EXPECT_EQ(surface.elem_faces.Count(), 12);
    // Index 11 is the twelfth code, the second on the second line, so this shows that the reader
    // goes on past a full line of ten.
    EXPECT_EQ(surface.elem_faces[11], 1125);
    EXPECT_EQ(Str(surface.temperature.temperature_file), "temps/run 1.dat");
    EXPECT_EQ(surface.temperature.external_temp_loadstep, 3);
    const auto& external = As<ExternalCrackTraction>(list, 5);
    EXPECT_EQ(external.model_type, 2);
    EXPECT_EQ(external.external_step, 2);
    EXPECT_EQ(external.stress_scale, 1.5);
    EXPECT_TRUE(external.modal_analysis);
    // With a source of 0 no expansion line is written, so the flag comes back off although a fresh
    // CftTemperature has it on.
    EXPECT_EQ(external.temperature.temperature_source, 0);
    EXPECT_FALSE(external.temperature.do_thermal_expansion);
}

TEST(CrackTractionList, OlderVersionsReadAsTheirKeysSay)
{
    {
        SCOPED_TRACE("version 1");
        CrackTractionList list;
        ReadText(list, Fixture("crack_tract_list_v1.txt"));
        ASSERT_EQ(list.tractions.Count(), 2);
        EXPECT_EQ(list.next_id, 3);
        EXPECT_EQ(As<ConstantCrackTraction>(list, 0).pressure, 100.0);
        const auto& external = As<ExternalCrackTraction>(list, 1);
        EXPECT_EQ(Str(external.name), "crack_face_traction");  // the key without a value
        EXPECT_EQ(external.load_case, 0);
        EXPECT_EQ(Str(external.mesh_file), "old model.cdb");
        EXPECT_EQ(external.external_step, 0);
        EXPECT_EQ(external.external_substep, -1);
        EXPECT_EQ(external.stress_scale, 1.0);
        EXPECT_EQ(external.model_type, 0);
        EXPECT_FALSE(external.modal_analysis);
        EXPECT_EQ(external.list_version, 1);
        for (const auto& t : list.tractions) {
            EXPECT_EQ(t->temperature.temperature_source, 0);
            EXPECT_FALSE(t->temperature.do_thermal_expansion);
        }
    }
    {
        SCOPED_TRACE("version 2, starting at the bracket");
        CrackTractionList list;
        // Without a keyword line the first line taken is the bracket, and Read then takes no
        // second one before VERSION:.
        ReadText(list, Fixture("crack_tract_list_v2.txt"));
        ASSERT_EQ(list.tractions.Count(), 2);  // the NONE block makes no traction
        EXPECT_EQ(list.next_id, 4);
        const auto& external = As<ExternalCrackTraction>(list, 0);
        EXPECT_FALSE(external.new_load_case);  // "false" in lower case
        EXPECT_EQ(external.model_type, 4);     // from the extension INP
        EXPECT_EQ(external.external_step, 3);
        EXPECT_EQ(external.stress_scale, 0.5);
        EXPECT_TRUE(external.modal_analysis);
        const auto& poly = As<Polynomial1DCrackTraction>(list, 1);
        EXPECT_EQ(Str(poly.name), "my");     // an unquoted name is cut at its first blank
        EXPECT_TRUE(poly.new_load_case);     // NEWCASE without a value
        EXPECT_EQ(poly.coefficients.Count(), 0);
    }
    {
        SCOPED_TRACE("version 3, CR LF line ends");
        CrackTractionList list;
        // The carriage return must be gone from each line's tokens: ")" with one attached would
        // not match the closing bracket, and Read would throw.
        ReadText(list, Fixture("crack_tract_list_v3.txt"));
        ASSERT_EQ(list.tractions.Count(), 1);
        EXPECT_EQ(list.next_id, 12);
        const auto& surface = As<SurfTreatCrackTraction>(list, 0);
        EXPECT_EQ(surface.id, 11);
        EXPECT_EQ(Str(surface.amplitude), "amp2");
        EXPECT_EQ(surface.dist.points.Count(), 2);
        EXPECT_EQ(surface.elem_faces.Count(), 0);
        EXPECT_FALSE(surface.temperature.do_thermal_expansion);
    }
}

TEST(CrackTractionList, HeaderLinesFollowTheirRules)
{
    // The head starts at the bracket and always counts one block; the closing bracket is added at
    // the read, so a case is just the lines of its block.
    const std::string head = "(\nVERSION: 4\nNEXT_ID: 2\nNUM_CRACK_TRACT: 1\n";
    struct Case {
        const char* what;
        std::string block;
        String name;
        int loadCase;
        bool newCase;
        int source;
        bool expansion;
    };
    // Missing lines give load case 1, a new load case and temperature source 0. For the new-case
    // key the word matters, yet "no" leaves it on; for the expansion key its presence is enough,
    // so "no" switches it on. A bare name key gives the default name, while a block without the
    // key gives an empty one.
    const Case cases[] = {
        {"name without value, no load case", "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nCRACK_TRACT_NAME: \nPRESSURE: 1\n",
         "crack_face_traction", 1, true, 0, false},
        {"no name line", "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nPRESSURE: 1\n", "", 1, true, 0, false},
        {"newcase other word", "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nCRACK_TRACT_NEWCASE: no\nPRESSURE: 1\n", "", 1,
         true, 0, false},
        {"expansion with its word ignored",
         "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nPRESSURE: 1\nCRACK_TRACT_THERM_EXPAN: no\nCRACK_TRACT_LOADSTEP_TEMP:\n",
         "", 1, true, 2, true},
        {"file temperature without file",
         "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nPRESSURE: 1\nCRACK_TRACT_FROMFILE_TEMP:\n", "", 1, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrackTractionList list;
        ReadText(list, head + c.block + ")\n");
        ASSERT_EQ(list.tractions.Count(), 1);
        const CrackTraction& t = *list.tractions[0];
        EXPECT_EQ(Str(t.name), Str(c.name));
        EXPECT_EQ(t.load_case, c.loadCase);
        EXPECT_EQ(t.new_load_case, c.newCase);
        EXPECT_EQ(t.temperature.temperature_source, c.source);
        EXPECT_EQ(t.temperature.do_thermal_expansion, c.expansion);
        EXPECT_EQ(t.temperature.external_temp_loadstep, -1);
    }

    // An empty name was written as the bare key and came back with the default name: it is
    // written as "" and comes back empty (a bare key read from a file still gives the default).
    // A source of 0 writes no thermal expansion, so it comes back off.
    CrackTractionList list;
    auto constant = std::make_unique<ConstantCrackTraction>();
    constant->temperature.do_thermal_expansion = true;
    list.tractions.Append(std::move(constant));
    const std::string text = WriteText(list);
    // The line ends on both sides tie the match to the whole line, so neither the bare key nor a
    // default name passes.
    EXPECT_NE(text.find("\nCRACK_TRACT_NAME: \"\"\n"), std::string::npos);
    EXPECT_EQ(text.find("THERM"), std::string::npos);
    CrackTractionList back;
    ReadText(back, text);
    EXPECT_EQ(Str(back.tractions[0]->name), "");
    EXPECT_EQ(WriteText(back), text);
    EXPECT_FALSE(back.tractions[0]->temperature.do_thermal_expansion);

    // A traction of no kind is written as its type line alone, which reads as no traction.
    CrackTractionList odd;
    auto noKind = std::make_unique<ConstantCrackTraction>();
    noKind->kind = CrackTraction::kNoKind;
    odd.tractions.Append(std::move(noKind));
    odd.tractions.Append(std::make_unique<ConstantCrackTraction>());
    CrackTractionList oddBack;
    // The text counts 2 tractions, and the reader uses up that count with the type line alone and
    // the constant block. Writing oddBack would count 1, so the bytes differ after this trip and
    // the contents are compared instead.
    ReadText(oddBack, WriteText(odd));
    ASSERT_EQ(oddBack.tractions.Count(), 1);
    EXPECT_EQ(oddBack.tractions[0]->kind, CrackTraction::kConstant);
}

TEST(CrackTractionList, SetIdLinesBelongToVersionThreeOn)
{
    const std::string block = "NUM_CRACK_TRACT: 1\nCRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nCRACK_TRACT_LOADCASE: 1\n"
                              "CRACK_TRACT_SETID: 8\nPRESSURE: 1\n)\n";
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        CrackTractionList list;
        const std::string text = "(\nVERSION: " + std::to_string(version) + "\nNEXT_ID: 2\n" + block;
        if (version >= 3) {
            ReadText(list, text);
            EXPECT_EQ(list.tractions.Count(), 1);
        } else {
            // Taken for the next key: the pressure line is missing there.
            EXPECT_THROW(ReadText(list, text), CrackTraction::FormatException);
        }
    }
}

TEST(CrackTractionList, SectionLinesAndFailures)
{
    // No tractions; the keyword line or the bracket first; the stream stops after ")".
    for (const char* start : {"CRACK_TRACT_LIST\n(\n", "(\n", "CRACK_TRACT_LIST\n{\n"}) {
        SCOPED_TRACE(start);
        // Starts from six tractions and the identifier 17, so the 0 and 9 below can come only from
        // the read.
        CrackTractionList list = SixKinds();
        // The third start has "{" after the keyword and still reads, because Read takes that line
        // without comparing it.
        std::istringstream in(std::string(start) + "VERSION: 4\nNEXT_ID: 9\nNUM_CRACK_TRACT: 0\n)\nNEXT_SECTION\n");
        list.Read(in);
        EXPECT_EQ(list.tractions.Count(), 0);
        EXPECT_EQ(list.next_id, 9);
        std::string rest;
        std::getline(in, rest);
        // Another reader may go on from the same stream, so Read must not take lines beyond the
        // closing bracket, not even by reading ahead.
        EXPECT_EQ(rest, "NEXT_SECTION");
    }

    struct Bad {
        const char* what;
        std::string text;
        int exception;  // 0 list format, 1 version, 2 traction format, 3 too few values
        int kept;       // tractions left in the list
    };
    const std::string one = "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nPRESSURE: 1\n";
    // Which exception comes depends on how far the read gets. The list answers for its own lines,
    // so a wrong key, an unknown type word or a missing bracket gives 0; AXIS: Q is found by
    // Radial1DCrackTraction and gives 2; a key without its value gives 3. The last column counts
    // blocks read whole: with a count of 2 and one block, the closing bracket is met where a type
    // line should be, and the one traction stays.
    const Bad bad[] = {
        {"no version line", "(\nNEXT_ID: 1\nNUM_CRACK_TRACT: 0\n)\n", 0, 0},
        {"version 0", "(\nVERSION: 0\nNEXT_ID: 1\nNUM_CRACK_TRACT: 0\n)\n", 1, 0},
        {"version 5", "(\nVERSION: 5\nNEXT_ID: 1\nNUM_CRACK_TRACT: 0\n)\n", 1, 0},
        {"version without value", "(\nVERSION:\n", 3, 0},
        {"counts swapped", "(\nVERSION: 4\nNUM_CRACK_TRACT: 0\nNEXT_ID: 1\n)\n", 0, 0},
        {"unknown type word", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 2\n" + one + "CRACK_TRACT_TYPE: PRESSURE\n)\n", 0, 1},
        {"type word in lower case", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 1\nCRACK_TRACT_TYPE: constant\n)\n", 0, 0},
        {"fewer blocks than counted", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 2\n" + one + ")\n", 0, 1},
        {"more blocks than counted", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 1\n" + one + one + ")\n", 0, 1},
        {"no closing line", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 1\n" + one, 0, 1},
        {"closing line with more", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 1\n" + one + ") x\n", 0, 1},
        {"second traction broken", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 2\n" + one +
                                       "CRACK_TRACT_TYPE: RAD_1D_DIST\nCRACK_TRACT_ID: 2\nAXIS: Q\nNDATA: 0\n)\n",
         2, 1},
        {"id without value", "(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 1\nCRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID:\n", 3, 0},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        // Six old tractions make the kept number tell: 0 or 1 shows that Read dropped them even
        // when it fails at the version line.
        CrackTractionList list = SixKinds();
        // -1 matches no row, so a text that reads without an exception fails the check below.
        int caught = -1;
        try {
            ReadText(list, b.text);
        } catch (const CrackTractionList::FormatException&) {
            caught = 0;
        } catch (const CrackTractionList::VersionException&) {
            caught = 1;
        } catch (const CrackTraction::FormatException&) {
            caught = 2;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            caught = 3;
        }
        EXPECT_EQ(caught, b.exception);
        EXPECT_EQ(list.tractions.Count(), b.kept);
    }

    // A header read for a traction of another kind fails.
    ConstantCrackTraction constant;
    // Called directly because Read cannot lead here: it picks the class from the same type line
    // that ReadHeader then checks.
    std::istringstream in("CRACK_TRACT_TYPE: RAD_1D_DIST\nCRACK_TRACT_ID: 1\n");
    KTools::FileIterator it(in, 0);
    EXPECT_THROW(constant.ReadHeader(it, 4), CrackTraction::FormatException);
}

TEST(CrackTractionList, ClearEmptiesAndResetsTheIdentifier)
{
    CrackTractionList list = SixKinds();
    list.Clear();
    EXPECT_EQ(list.tractions.Count(), 0);
    // SixKinds set 17, so 1 shows a real reset and not the default left alone.
    EXPECT_EQ(list.next_id, 1);
    EXPECT_EQ(WriteText(list), "CRACK_TRACT_LIST\n(\nVERSION: 4\nNEXT_ID: 1\nNUM_CRACK_TRACT: 0\n)\n");
}

// Altered copies of the version 4 fixture must either throw one of the four exceptions that Read
// declares or give a list whose text settles. Any other exception leaves the test body and fails
// it.
TEST(CrackTractionList, MutatedSectionsFailCleanlyOrReadToAFixedPoint)
{
    const std::string text = Fixture("crack_tract_list_v4.txt");
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4112)) {
        SCOPED_TRACE(m.what);
        CrackTractionList list;
        try {
            ReadText(list, m.text);
            ++read;
            // A traction whose name line went missing is written with an empty name, which
            // reads back as the default name: from the text written after that, the trip
            // through the file changes nothing.
            CrackTractionList named;
            ReadText(named, WriteText(list));
            const std::string again = WriteText(named);
            CrackTractionList second;
            ReadText(second, again);
            // Compared from the second text on, since the altered text itself need not come back:
            // the writer gives 1.50 as 1.5 and drops a NONE block.
            EXPECT_EQ(WriteText(second), again);
        } catch (const CrackTractionList::FormatException&) {
        } catch (const CrackTractionList::VersionException&) {
        } catch (const CrackTraction::FormatException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    // Guards against an empty pass: if every altered text were refused, the comparisons above
    // would never run.
    EXPECT_GT(read, 0);
}

}  // namespace
