/*
 * Checks the reading of growth histories with and without a parameter block, the refusals of the
 * parameters reader, and the growth type written on saving. The fixture reads sample records and
 * writes them out again through the records' own writers; the tests then join, cut or alter those
 * texts. Each variant goes to a temporary directory first, because the readers under test take a
 * path and not a stream.
 */
#include "gui/results/models/life/life_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ktools/io/file_iterator.hpp"
#include "testsupport/mutate.hpp"

namespace {

// Copies the stream buffer in one go; binary mode keeps the line ends as they are on disk. A file
// that can't be opened gives an empty text, not an error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream closes on return, so a reader may open the path
// right after the call.
void Spit(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The landed readers and writers make the fixtures: a history body, and parameters.
struct Files {
    std::string dir = KelTest::TempDir("life_files");
    std::string body, params;

    Files()
    {
        std::istringstream historyText(Slurp(KelTest::TestData("records/crack_growth.fcg")));
        KTools::FileIterator historyIt(historyText, 0);
        CrackGrowth history;
        history.Read(historyIt);
        std::ostringstream bodyOut;
        // The body ends before any parameter block: the plain case expects no parameters from it,
        // and the other cases append their own text.
        history.WriteBody(bodyOut);
        body = bodyOut.str();
        std::istringstream paramsText(Slurp(KelTest::TestData("records/growth_params_v4.txt")));
        KTools::FileIterator paramsIt(paramsText, 0);
        GrowthParams gp;
        gp.Read(paramsIt);
        std::ostringstream paramsOut;
        gp.Write(paramsOut, "");
        params = paramsOut.str();
    }
    std::string Put(const std::string& name, const std::string& text)
    {
        Spit(dir + "/" + name, text);
        return dir + "/" + name;
    }
};

TEST(LifeFiles, HistoryWithAndWithoutParameters)
{
    Files f;
    const struct {
        std::string name, text;
        LifeHistoryRead result;
        bool params;
    } cases[] = {
        {"plain.fcg", f.body, LifeHistoryRead::Taken, false},
        {"with.fcg", f.body + f.params, LifeHistoryRead::Taken, true},
        // A parameter block cut short: the history is taken and the user is told.
        {"cut.fcg", f.body + f.params.substr(0, f.params.size() / 2), LifeHistoryRead::ParamsUnreadable, false},
        {"junk.fcg", f.body + "NOT_A_BLOCK 1 2\n", LifeHistoryRead::ParamsUnreadable, false},
        {"broken.fcg", f.body.substr(0, f.body.size() / 3), LifeHistoryRead::Failed, false},
    };
    for (const auto& c : cases) {
        const std::string path = f.Put(c.name, c.text);
        std::unique_ptr<CrackGrowth> history;
        auto params = std::make_unique<GrowthParams>();  // earlier parameters are dropped on success
        LifeBox box;
        EXPECT_EQ(ReadLifeHistory(path.c_str(), history, params, box), c.result) << c.name;
        EXPECT_EQ(history != nullptr, c.result != LifeHistoryRead::Failed) << c.name;
        // After a failed read nothing is claimed about the earlier parameters; only the two
        // results that take the history must have replaced or dropped them.
        if (c.result != LifeHistoryRead::Failed) {
            EXPECT_EQ(params != nullptr, c.params) << c.name;
        }
        if (c.result == LifeHistoryRead::Taken) {
            EXPECT_TRUE(box.title.IsEmpty()) << c.name;
        } else {
            EXPECT_EQ(std::string(box.title.CStr()), "File Format Error") << c.name;
            EXPECT_EQ(std::string(box.text.CStr()), "Format error in file (" + path + ")") << c.name;
        }
    }
}

TEST(LifeFiles, QuasiStaticParametersAreRefusedAndChangeNothing)
{
    Files f;
    std::istringstream text(f.params);
    KTools::FileIterator it(text, 0);
    GrowthParams gp;
    gp.Read(it);
    gp.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    std::ostringstream out;
    gp.Write(out, "");
    const std::string path = f.Put("quasi.cgp", out.str());
    std::unique_ptr<GrowthParams> params;
    LifeBox box;
    // The core is given as present, so the growth type alone can cause this refusal.
    EXPECT_FALSE(ReadLifeParams(path.c_str(), true, params, box));
    EXPECT_EQ(params, nullptr);
    EXPECT_EQ(std::string(box.title.CStr()), "Growth Type Error");

    gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    gp.equiv_type = GrowthParams::EquivType::EQUIV_KRSS;
    std::ostringstream rss;
    gp.Write(rss, "");
    const std::string rssPath = f.Put("rss.cgp", rss.str());
    // Only the core flag differs between this call and the next one on the same file, so the flag
    // alone decides between refusal and success.
    EXPECT_FALSE(ReadLifeParams(rssPath.c_str(), false, params, box));
    EXPECT_EQ(std::string(box.title.CStr()), "Equivalent K Error");
    EXPECT_TRUE(ReadLifeParams(rssPath.c_str(), true, params, box));
    ASSERT_NE(params, nullptr);
    // A path without a file is reported under the same title as unreadable content.
    EXPECT_FALSE(ReadLifeParams((f.dir + "/missing.cgp").c_str(), true, params, box));
    EXPECT_EQ(std::string(box.title.CStr()), "File Format Error");
}

TEST(LifeFiles, UnsetGrowthTypeIsSavedAsSubcritical)
{
    GrowthParams gp;
    // Guards the premise: if new parameters already had a growth type, the checks below would say
    // nothing about the unset case.
    ASSERT_EQ(gp.growth_type, GrowthParams::GrowthType::UNSET);
    std::ostringstream out;
    WriteLifeParams(gp, out);
    // The caller's own object changes too, not just the written text, which is read back below.
    EXPECT_EQ(gp.growth_type, GrowthParams::GrowthType::SUBCRITICAL);
    std::istringstream back(out.str());
    KTools::FileIterator it(back, 0);
    GrowthParams read;
    read.Read(it);
    EXPECT_EQ(read.growth_type, GrowthParams::GrowthType::SUBCRITICAL);
}

}  // namespace
