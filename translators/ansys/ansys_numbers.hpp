#pragma once
// Numbers of ANSYS deck fields, read the way the C library's atoi and atof read them: leading
// blanks skipped, the longest number at the start taken, a field without one reads 0. Unlike
// atoi and atof they read in the "C" locale whatever the process's locale is (a GUI toolkit may
// have switched it to one with a decimal comma), and an integer beyond the int range is clamped
// to it rather than being undefined.
#include "ktools/string.hpp"

/// The integer at the start of `text` (atoi rules), clamped to the int range; 0 for null.
int AnsysAtoi(const char* text);
/// The real number at the start of `text` (atof rules, "C" locale); 0.0 for null.
double AnsysAtof(const char* text);

inline int AnsysAtoi(const KTools::String& text) { return AnsysAtoi(text.CStr()); }
inline double AnsysAtof(const KTools::String& text) { return AnsysAtof(text.CStr()); }
