/*
 * Checks the pull reader by writing small XML files, reading them token by token and comparing the
 * tokens as strings. The fixture turns a whole document into such a list, and errors thrown by the
 * reader pass through it to the test. The cases cover a normal file, malformed input, the end of
 * the document and randomly damaged text.
 */
#include "fracture/rates/xml_pull.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

class XmlPullTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text)
    {
        // The running number gives each file of a test its own name, so that one test can write
        // several.
        const std::string path = dir_ + "/file" + std::to_string(count_++) + ".xml";
        KelTest::WriteFile(path, text);
        return path;
    }

    // kind:name:text per token to the end of the document.
    std::vector<std::string> Tokens(const std::string& text)
    {
        XmlPull xml(Write(text).c_str());
        std::vector<std::string> out;
        // The bound ends the loop even if the reader never came to the end of the document.
        for (int guard = 0; guard < 1000; ++guard) {
            xml.Next();
            std::string token = std::to_string(xml.Kind()) + ":" + xml.Name().c_str() + ":" + xml.Text().c_str();
            for (const auto& a : xml.Attributes()) token += std::string(" ") + a.first.c_str() + "=" + a.second.c_str();
            out.push_back(token);
            if (xml.Kind() == XmlPull::kEndDocument) break;
        }
        return out;
    }

    const std::string dir_ = KelTest::TempDir("xml_pull");
    int count_ = 0;
};

TEST_F(XmlPullTest, TokensOfAMaterialFile)
{
    const std::vector<std::string> tokens = Tokens(
        "<?xml version=\"1.0\"?>\n<Materials>\n  <Material id='m\"1' name=\"Al\">\n    <Kc>60.5\n      plate</Kc>\n"
        "    <Empty/>\n  </Material>\n</Materials>\n");
    // The break inside Kc and the blanks after it vanish, which joins the text to 60.5plate. White
    // space between tags gives no token.
    const std::vector<std::string> expected = {
        "0::", "2:Materials:", "2:Material: id=m\"1 name=Al", "2:Kc:", "5::60.5plate", "3:Kc:", "4:Empty:",
        "3:Material:", "3:Materials:", "1::"};
    EXPECT_EQ(tokens, expected);
    // Without a declaration the start of the document comes all the same.
    EXPECT_EQ(Tokens("<a>x</a>"), (std::vector<std::string>{"0::", "2:a:", "5::x", "3:a:", "1::"}));
}

TEST_F(XmlPullTest, ErrorsAndTheEnd)
{
    EXPECT_THROW(XmlPull((dir_ + "/missing.xml").c_str()), XmlPull::FileOpenError);
    EXPECT_THROW(Tokens("<a><b>x</c></a>"), XmlPull::ParseError);     // mismatched end tag
    EXPECT_THROW(Tokens("<a b=\"open></a>"), XmlPull::ParseError);    // attribute not closed
    EXPECT_THROW(Tokens("<a>text"), XmlPull::ParseError);             // text not closed
    // No external entity is loaded: the reference gives nothing of the file it names.
    const std::string secret = Write("SECRET");
    for (const std::string& token : Tokens("<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret + "\">]><a>&e;</a>"))
        EXPECT_EQ(token.find("SECRET"), std::string::npos) << token;

    XmlPull xml(Write("<a/>").c_str());
    xml.Next();
    // The first call gives the start of the document, this one the empty tag. The third gives the
    // end, and a fourth must throw.
    xml.Next();
    EXPECT_EQ(xml.Kind(), XmlPull::kEmptyTag);
    xml.Next();
    EXPECT_EQ(xml.Kind(), XmlPull::kEndDocument);
    EXPECT_THROW(xml.Next(), XmlPull::ParseError);
}

TEST_F(XmlPullTest, MutatedFilesEndInParseErrors)
{
    const std::string text =
        "<?xml version=\"1.0\"?>\n<Materials>\n  <Material id=\"1\">\n    <UTS units=\"MPa\">400</UTS>\n"
        "  </Material>\n</Materials>\n";
    // A damaged file may still be well-formed, so a normal return is fine too; only another type
    // of exception fails.
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 150)) {
        try {
            Tokens(m.text);
        } catch (const XmlPull::ParseError&) {
        } catch (...) {
            ADD_FAILURE() << "undocumented exception after " << m.what;
        }
    }
}

}  // namespace
