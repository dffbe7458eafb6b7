#include "ktools/io/file_fingerprint.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ktools/io/atomic_file.hpp"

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
        KTools::AtomicFile file(target.string());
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

}  // namespace
