// Exercises what the system can do today; grows into the batch analysis.
#include <cstdio>

#include "ktools/platform.hpp"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf("Kelvane demo\nprofile directory: %s\n", KTools::ProfileDirectory().c_str());
    return 0;
}
