/*
 * Feeds short malformed record sections from memory to their readers and checks that each one ends
 * in a SectionReadError that carries the file name set on the iterator and the line where reading
 * stopped.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"
#include "records/base/units.hpp"
#include "records/fronts/crack_front_ids.hpp"

// Record-section errors carried neither text nor place: they now name the file and the line at
// which the read stopped, as the section's reader leaves them.
TEST(SectionReadError, SectionErrorsNameTheFileAndLine)
{
    struct Case {
        const char* what;
        std::string text;
        int line;
        void (*read)(KTools::FileIterator&);
    };
    const Case kCases[] = {
        {"units version", "UNITS\n(\n\nVERSION: 7\n)\n", 4, [](KTools::FileIterator& it) { Units().Read(it); }},
        {"units key", "UNITS\n(\nVERSION: 1\nNO_SUCH_KEY: 2\n)\n", 4, [](KTools::FileIterator& it) { Units().Read(it); }},
        {"front ids count", "CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 2147483647\n", 4,
         [](KTools::FileIterator& it) { CrackFrontIds().Read(it); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        it.SetFileName("records.txt");
        try {
            c.read(it);
            FAIL() << "read";
        } catch (const SectionText::SectionReadError& e) {
            EXPECT_EQ(std::string(e.FileName().CStr()), "records.txt");
            EXPECT_EQ(e.LineNumber(), c.line);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test of the message's prefix.
            EXPECT_EQ(std::string(e.what()).rfind("records.txt, line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
        }
    }
}
