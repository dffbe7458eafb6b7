#include "ktools/base/page_advice.hpp"

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

TEST(PageAdvice, LeavesContentsAndAcceptsAnyRange)
{
    // 9 MiB with a ragged start and length: the whole large pages inside get the hint; every
    // byte written before keeps its value, and the array stays writable.
    constexpr std::size_t kBytes = (std::size_t{9} << 20) + 12345;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kBytes]);
    for (std::size_t i = 0; i < kBytes; ++i) buffer[i] = static_cast<std::uint8_t>(i * 7 + 3);
    struct Case {
        std::size_t offset;
        std::size_t bytes;
    };
    const Case cases[] = {{0, kBytes}, {13, kBytes - 13}, {100, 4096}, {5, 0}, {kBytes - 1, 1}};
    for (const Case& c : cases) KTools::PreferLargePages(buffer.get() + c.offset, c.bytes);
    KTools::PreferLargePages(nullptr, kBytes);
    for (std::size_t i = 0; i < kBytes; ++i) ASSERT_EQ(buffer[i], static_cast<std::uint8_t>(i * 7 + 3)) << i;
    for (std::size_t i = 0; i < kBytes; i += 4096) buffer[i] = 0;
    EXPECT_EQ(buffer[4096], 0);
}
