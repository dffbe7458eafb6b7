/*
 * Turns a help document's name into a URL and starts a browser on it without a shell. DocumentUrl
 * passes a text with a known scheme through and sends other text by way of FileUrl to
 * PercentEncodePath; OpenUrl then spawns the program that BrowserProgram picks. OpenUrl encodes
 * nothing itself, so a caller holding a plain path must convert it first.
 */
#include "gui/command_logic/open_url.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "ktools/io/platform.hpp"

extern char** environ;

namespace KelLogic {

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool HasScheme(const std::string& text)
{
    static const char* const kSchemes[] = {"http:", "https:", "file:", "mailto:"};
    for (const char* scheme : kSchemes) {
        const std::size_t n = std::strlen(scheme);
        // Keeps text[i] below within bounds; a text shorter than the scheme cannot match it.
        if (text.size() < n) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == scheme[i];
        }
        if (same) return true;
    }
    return false;
}

}  // namespace

std::string PercentEncodePath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size() * 3);
    for (const char ch : path) {
        // Where char is signed, a byte such as 0xC3 would be negative and index kHex out of range;
        // unsigned it splits into 12 and 3, giving "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string FileUrl(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    // The path is then used as given, so a relative one stays relative in the URL.
    if (ec) absolute = std::filesystem::path(path);
    return "file://" + PercentEncodePath(absolute.lexically_normal().string());
}

std::string DocumentUrl(const std::string& document)
{
    return HasScheme(document) ? document : FileUrl(document);
}

std::string BrowserProgram()
{
    const std::string browser = KTools::GetEnv("BROWSER");
    return browser.empty() ? std::string("xdg-open") : browser;
}

OpenUrlOutcome OpenUrl(const std::string& url)
{
    OpenUrlOutcome outcome;
    outcome.program = BrowserProgram();

    std::vector<std::string> args{outcome.program, url};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must therefore not change or go away
    // before the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: a Ctrl-C in the terminal that started the GUI leaves the browser.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, outcome.program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number itself, so rc, not errno, goes to strerror.
    if (rc != 0) {
        outcome.error = std::strerror(rc);
        return outcome;
    }
    outcome.started = true;
    outcome.pid = pid;
    // Takes pid by value because the detached thread can outlive this call; a wait broken by a
    // signal is started again.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return outcome;
}

}  // namespace KelLogic
