#include "testsupport/gl/pin_libraries.hpp"

#include <link.h>
#include <dlfcn.h>

namespace KelTest {

namespace {

int PinOne(struct dl_phdr_info* info, size_t, void*)
{
    // The program itself and the vDSO have no file name; everything else is a loaded library.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        // NOLOAD finds the library already loaded; NODELETE keeps it after its last dlclose. The
        // handle is not closed: doing so would undo nothing and only drop our own reference.
        (void)::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

}  // namespace

void PinLoadedLibraries()
{
    ::dl_iterate_phdr(&PinOne, nullptr);
}

}  // namespace KelTest
