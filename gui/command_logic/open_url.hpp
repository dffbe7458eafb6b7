#pragma once
// Opening help documents in the user's browser. The browser is started from an argument vector
// {program, url}, never through a shell: help paths come from the settings or from a user's
// pick, and a ';', "$(...)" or a backquote in them must reach the browser as text.
#include <string>

namespace KelLogic {

/// `path` with every byte percent-encoded ("%XX", upper-case hex) except the unreserved
/// characters of RFC 3986 (letters, digits, '-', '.', '_', '~') and the '/' that separates
/// path segments. Every reserved character (":?#[]@!$&'()*+,;=") is encoded, and so are the
/// blank, '%', '\\' and every byte outside ASCII.
std::string PercentEncodePath(const std::string& path);

/// The "file://" URL of a file: its absolute path (relative paths are taken against the
/// working directory) percent-encoded as PercentEncodePath does.
std::string FileUrl(const std::string& path);

/// The document text handed to the browser: a text that already names a scheme ("http:",
/// "https:", "file:", "mailto:") as it is, any other text taken as a file path (FileUrl).
std::string DocumentUrl(const std::string& document);

/// The program that opens URLs: $BROWSER when set and not empty, else "xdg-open".
std::string BrowserProgram();

/// What OpenUrl did.
struct OpenUrlOutcome {
    bool started = false;
    int pid = -1;                ///< the started process (its own process group)
    std::string program;         ///< the program sought on PATH
    std::string error;           ///< why it did not start
};

/// Starts BrowserProgram() with the argument vector {program, url} in a new process group and
/// does not wait for it; a background thread collects its exit so it leaves no zombie.
OpenUrlOutcome OpenUrl(const std::string& url);

}  // namespace KelLogic
