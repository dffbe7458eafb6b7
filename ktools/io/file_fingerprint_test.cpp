#include "ktools/io/file_fingerprint.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "ktools/io/atomic_file.hpp"
#include "ktools/io/platform.hpp"

namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& tag)
{
    const fs::path folder = fs::temp_directory_path() / ("kel_fingerprint_" + std::to_string(::getpid()) + "_" + tag);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The published FNV-1a 64-bit test vectors (Fowler, Noll and Vo's reference table).
TEST(FileFingerprint, HashesTheReferenceVectors)
{
    struct Case {
        const char* text;
        const char* hash;
    };
    const Case cases[] = {
        {"", "cbf29ce484222325"}, {"a", "af63dc4c8601ec8c"}, {"foobar", "85944171f73967e8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KTools::FingerprintBuilder sum;
        sum.Add(c.text, std::char_traits<char>::length(c.text));
        EXPECT_EQ(sum.Result().HashText(), c.hash);
        EXPECT_EQ(sum.Result().bytes, std::char_traits<char>::length(c.text));
        EXPECT_EQ(KTools::FileFingerprint::ParseHash(c.hash), sum.Result().hash);
    }
}

TEST(FileFingerprint, ParsesOnlyHexadecimalHashes)
{
    for (const char* bad : {"", "12345678901234567", "xyz", "12 34", "-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(KTools::FileFingerprint::ParseHash(bad));
    }
    EXPECT_EQ(KTools::FileFingerprint::ParseHash("FF"), 255u);
}

// What an atomic save reports of its text is what the file holds once in place, however the
// text reached the disk; one byte more, or one changed, is another fingerprint.
TEST(FileFingerprint, AnAtomicSaveKnowsTheFingerprintOfWhatItWrote)
{
    const fs::path folder = Folder("save");
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
    for (const std::size_t pieces : {std::size_t(0), std::size_t(7)}) {
        SCOPED_TRACE(pieces);
        KTools::AtomicFile::SetWriteFaultForTest(0, pieces);
        const fs::path target = folder / "mesh.inp";
        KTools::AtomicFile file(target.string(), KTools::AtomicFile::Sum::kKept);
        file.Stream() << text;
        const KTools::FileFingerprint written = file.Fingerprint();
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(written.bytes, text.size());
        EXPECT_EQ(KTools::FingerprintOfFile(target.string()), written);
        {
            std::ofstream more(target, std::ios::app | std::ios::binary);
            more << "x";
        }
        EXPECT_NE(KTools::FingerprintOfFile(target.string()), written);
    }
    KTools::AtomicFile::SetWriteFaultForTest(0, 0);
    EXPECT_FALSE(KTools::FingerprintOfFile(folder.string()));
    EXPECT_FALSE(KTools::FingerprintOfFile((folder / "none.inp").string()));
    fs::remove_all(folder);
}

// A save made without its sum cannot give one: a hash of what it wrote since would pass for
// the file's. Its text reaches the disk all the same.
TEST(FileFingerprint, ASaveOpenedWithoutItsSumRefusesToGiveOne)
{
    const fs::path folder = Folder("unsummed");
    const fs::path target = folder / "global.inp";
    KTools::AtomicFile file(target.string());
    file.Stream() << "*Node\n1, 0., 0., 0.\n";
    EXPECT_THROW(file.Fingerprint(), std::logic_error);
    ASSERT_TRUE(file.Commit());
    std::ifstream in(target, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, "*Node\n1, 0., 0., 0.\n");
    fs::remove_all(folder);
}

int gPollsAsked = 0;
int gStopAtPoll = 0;  ///< the question answered true first; 0 never
bool CountingPoll() { return ++gPollsAsked >= gStopAtPoll && gStopAtPoll != 0; }

// A file of 200000 bytes (four 64 KB pieces): the check that may stop asks the poll, a piece at
// a time, and ends with the cancel; the one that may not (a save's) never asks. Unstopped, both
// give the fingerprint of the bytes written.
TEST(FileFingerprint, TheCheckOfAFileStopsAtTheUsersCancelWhenAskedTo)
{
    const fs::path folder = Folder("cancel");
    std::string text;
    for (int i = 0; i < 200000; ++i) text += static_cast<char>('a' + i % 23);
    std::ofstream(folder / "mesh.inp", std::ios::binary) << text;
    KTools::FingerprintBuilder written;
    written.Add(text.data(), text.size());
    struct Case {
        const char* name;
        bool stopAtCancel;
        int stopAt;  ///< 0: the poll never answers true
        bool wantCancel;
    };
    const Case cases[] = {
        {"may stop, never cancelled", true, 0, false},
        {"may stop, cancelled at the first question", true, 1, true},
        {"may stop, cancelled after the first question", true, 2, true},
        {"may not stop, the poll answering true", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gPollsAsked = 0;
        gStopAtPoll = c.stopAt;
        bool cancelled = false;
        std::optional<KTools::FileFingerprint> found;
        {
            const KTools::CancelPollScope scope(&CountingPoll);
            try {
                found = KTools::FingerprintOfFile((folder / "mesh.inp").string(), c.stopAtCancel);
            } catch (const KTools::WorkCancelled&) {
                cancelled = true;
            }
        }
        EXPECT_EQ(cancelled, c.wantCancel);
        if (!c.stopAtCancel) {
            EXPECT_EQ(gPollsAsked, 0);
        }
        if (c.wantCancel) {
            EXPECT_EQ(gPollsAsked, c.stopAt);
            continue;
        }
        if (c.stopAtCancel) {
            EXPECT_GE(gPollsAsked, 4);
            EXPECT_LE(gPollsAsked, 5);
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, written.Result());
        EXPECT_EQ(found->bytes, 200000u);
    }
    gStopAtPoll = 0;
    fs::remove_all(folder);
}

}  // namespace
