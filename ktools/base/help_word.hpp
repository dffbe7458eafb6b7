#pragma once
// The arguments that ask a program for its usage instead of its work, the same in every program.
#include <cstring>

namespace KTools {

/// "-h", "-help" or "--help", the whole argument; a null argument is none.
inline bool IsHelpWord(const char* arg)
{
    return arg != nullptr && (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-help") == 0 || std::strcmp(arg, "--help") == 0);
}

}  // namespace KTools
