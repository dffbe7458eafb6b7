#pragma once
// A window manager (openbox) on a window test's own X server: windows are then re-parented,
// decorated, placed and stacked as on a desktop. Started from its argument vector in the
// background, recognised once it announces itself on the root window, ended with the test.
// Header only; POSIX and Xlib (the test links X11 through the toolkit).
#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace KelTest {

/// Starts `words[0]` (searched on the PATH) with `words` in the background, with this process's
/// environment; its id, or -1 when it could not start.
inline pid_t StartInBackground(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

/// openbox on $DISPLAY for as long as the object lives.
class WindowManager {
public:
    WindowManager() : pid_(StartInBackground({"openbox", "--sm-disable"})) {}
    ~WindowManager()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    /// Whether the program could be started (make deps installs it).
    bool Started() const { return pid_ > 0; }

    /// Whether a window manager has taken the screen of `display`: it has set
    /// _NET_SUPPORTING_WM_CHECK on the root window.
    static bool Manages(Display* display)
    {
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &count, &after, &data);
        const bool found = got == Success && data != nullptr && count == 1;
        if (data != nullptr) XFree(data);
        return found;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace KelTest
