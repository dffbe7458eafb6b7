#pragma once
// The seam through which the program hands its command set to the application object: the
// commands live in a library above this one, so the program (or a test) installs the function
// that creates them before the application object is made. Without one, the application object
// registers only the commands of its own library.
namespace Kui {
class KuiCommandRegistry;
}
class KelvaneObject;

namespace KelApp {

/// Creates every command of the program and inserts it into `commands`, in registration order.
using CommandSetInstaller = void (*)(KelvaneObject& app, Kui::KuiCommandRegistry& commands);

/// The installer the application object's constructor calls; null until one is set.
inline CommandSetInstaller& InstalledCommandSet()
{
    static CommandSetInstaller installer = nullptr;
    return installer;
}

}  // namespace KelApp
