// What the reference page and the type stub say of a keyword, per descriptor form: the default
// as a statement writes it and the value type in words, and the words of a word keyword.
#include "kcl/language/param_doc.hpp"

#include <gtest/gtest.h>

#include "core/params/param_table.hpp"

namespace {

using K = KclStorageKind;

// Each row pairs a descriptor with its expected type and default text, so one loop checks TypeName
// and DefaultText against the same input.
TEST(KclParamDoc, DefaultsAreWrittenAsAStatementWritesThem)
{
    // Declared ahead of the table because rows k, l and m hand the addresses of these lists to
    // their descriptors.
    const KTools::List<int> ints{1, 2};
    const KTools::List<double> reals{0.5, -3.0};
    const KTools::List<KTools::String> none;
    struct Case {
        KclParamDesc desc;
        const char* type;
        const char* defaultText;
    };
    // Rows g, h and i show that storage alone does not settle the type name: g is "text" as it has
    // no word table, while h and i share verbatim storage and differ only in value type. Row m
    // checks that an empty list gives empty text, not "[]".
    const Case cases[] = {
        {{"a", kKclBool, false, K::Bool, true}, "flag", "TRUE"},
        {{"b", kKclBool, false, K::Bool, false}, "flag", "FALSE"},
        {{"c", kKclNumber, false, K::Int, -1}, "whole number", "-1"},
        {{"d", kKclNumber, false, K::Double, 0.1}, "number", "0.1"},
        {{"e", kKclNumber, false, K::Double, -10000.0}, "number", "-10000"},
        {{"f", kKclNumber, false, K::Double, 2.5e-7}, "number", "2.5e-07"},
        {{"g", kKclString, false, K::EscapedString, "MEDIAN_EXT"}, "text", "MEDIAN_EXT"},
        {{"h", kKclSingleQuotedString, false, K::VerbatimString, ""}, "file name in single quotes", ""},
        {{"i", kKclString, false, K::VerbatimString, "a b.inp"}, "file name", "a b.inp"},
        {{"j", kKclNumberList, false, K::Vec3D, KTools::Vec3D{1.0, 0.0, -0.5}}, "point", "[1,0,-0.5]"},
        {{"k", kKclNumberList, false, K::IntList, &ints}, "list of whole numbers", "[1,2]"},
        {{"l", kKclNumberList, false, K::DoubleList, &reals}, "list of numbers", "[0.5,-3]"},
        {{"m", kKclStringList, false, K::EscapedStringList, &none}, "list of words", ""},
        // A required keyword has no default, whatever its descriptor holds.
        {{"n", kKclNumber, true, K::Int, 3}, "whole number", ""},
    };
    for (const Case& c : cases) {
        // The keyword name is printed on failure to tell which row broke.
        EXPECT_EQ(KclParamDoc::TypeName(c.desc), c.type) << c.desc.name.CStr();
        EXPECT_EQ(KclParamDoc::DefaultText(c.desc), c.defaultText) << c.desc.name.CStr();
    }
}

TEST(KclParamDoc, AWordKeywordListsEachWordOnceInTableOrder)
{
    // FDB stands here twice, under codes 1 and 3, and must be listed once at its first place. FDB
    // and FDB_FILE share code 1 and must both appear, so repeats are judged by spelling and not by
    // code.
    static constexpr KParams::WordCode kWords[] = {{0, "UNKNOWN"}, {1, "FDB"}, {1, "FDB_FILE"}, {2, "ANSYS"},
                                                  {3, "FDB"}};
    static const KParams::WordTable table{kWords};
    KclParamDesc desc("model_type", kKclString, false, K::EscapedString, "");
    // The same descriptor is checked before and after the table is attached, which shows that the
    // table alone makes it a word keyword.
    EXPECT_TRUE(KclParamDoc::Words(desc).empty());
    desc.words = &table;
    EXPECT_EQ(KclParamDoc::TypeName(desc), "word");
    EXPECT_EQ(KclParamDoc::Words(desc), (std::vector<std::string>{"UNKNOWN", "FDB", "FDB_FILE", "ANSYS"}));
}

// Three descriptors with two distinct names must give two keywords, in the order the names first
// appear.
TEST(KclParamDoc, AKeywordTwoGroupsShareIsOneKeywordOfTheCall)
{
    KclDirective directive;
    directive.AddParameter({"radius", kKclNumber, false, K::Double, 1.0});
    directive.AddParameter({"num_rings", kKclNumber, false, K::Int, 3});
    directive.AddParameter({"radius", kKclNumber, true, K::Double, 2.0});
    // The overrides are empty because Keywords reads only the descriptors and never executes or
    // echoes the command.
    class Probe : public KclCommand {
    public:
        Probe() : KclCommand("Probe", nullptr) {}
        void Execute() override {}
        void Echo(std::ostream&) override {}
    } probe;
    probe.descriptors = directive.descriptors;
    const std::vector<const KclParamDesc*> keywords = KclParamDoc::Keywords(probe);
    // Stops the test on a wrong size, before the elements are indexed.
    ASSERT_EQ(keywords.size(), 2u);
    EXPECT_EQ(keywords[0]->name, "radius");
    // The two radius descriptors differ in this flag, false in the first and true in the last, so
    // it proves which one was kept.
    EXPECT_FALSE(keywords[0]->required);
    EXPECT_EQ(keywords[1]->name, "num_rings");
}

}  // namespace
