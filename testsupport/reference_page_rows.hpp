#pragma once
// Reading the reference page as a user does: a command's section, and the row of one of its
// keywords, under the command or in a shared keyword family its section names.
#include <string>

namespace KelTest {

/// The text of `page` under the heading line `heading` ("### Name"), up to the next heading of
/// its level or above; empty when the page lacks it.
inline std::string PageSection(const std::string& page, const std::string& heading)
{
    const std::size_t at = page.find("\n" + heading + "\n");
    if (at == std::string::npos) return std::string();
    const std::size_t end = page.find("\n### ", at + 1);
    const std::size_t chapter = page.find("\n## ", at + 1);
    return page.substr(at, (end < chapter ? end : chapter) - at);
}

/// The line of `text` that starts with `start`; empty when none does.
inline std::string LineStarting(const std::string& text, const std::string& start)
{
    const std::size_t at = text.find("\n" + start);
    if (at == std::string::npos) return std::string();
    const std::size_t end = text.find('\n', at + 1);
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

/// The row of `keyword` for the command whose section heading is `heading`: in the section, or
/// in a family section its "Takes the keywords of the family [name](#family-name)." lines name.
inline std::string KeywordRowOnPage(const std::string& page, const std::string& heading, const std::string& keyword)
{
    const std::string section = PageSection(page, heading);
    const std::string start = "| `" + keyword + "` |";
    std::string row = LineStarting(section, start);
    const std::string link = "\nTakes the keywords of the family [";
    for (std::size_t at = section.find(link); row.empty() && at != std::string::npos; at = section.find(link, at + 1)) {
        const std::size_t from = at + link.size();
        const std::size_t to = section.find(']', from);
        if (to == std::string::npos) break;
        row = LineStarting(PageSection(page, "### Family " + section.substr(from, to - from)), start);
    }
    return row;
}

}  // namespace KelTest
