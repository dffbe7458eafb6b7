#pragma once
// The start of a benchmark that opens windows (run under xvfb-run): a private home folder, so
// that the user's settings are neither read nor touched, settings under the benchmark's own
// name, and the toolkit with one main window. Header only.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <fx.h>

#include "ktools/io/settings.hpp"

namespace KelBench {

/// Starts the toolkit for `name`; `home` receives the private home folder, `app` and `window`
/// the toolkit (created, never deleted: the process ends with its windows). Answers an empty
/// text, else why nothing was started.
inline std::string StartToolkit(const char* name, std::string& home, FX::FXApp*& app, FX::FXMainWindow*& window)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "no DISPLAY: run under xvfb-run";
    char pattern[] = "/tmp/kel_bench_home_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return "no private home folder";
    home = pattern;
    ::setenv("HOME", pattern, 1);
    KTools::Settings::Instance() = KTools::Settings();
    KTools::Settings::Instance().SetAppName(name);
    app = new FX::FXApp(name, "bench");
    static std::string program;
    program = name;
    static char* argv[] = {program.data(), nullptr};
    int argc = 1;
    app->init(argc, argv);
    window = new FX::FXMainWindow(app, "bench", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 400, 300);
    app->create();
    return {};
}

}  // namespace KelBench
