#pragma once
// The lines a script command's Echo writes to the playback log: the header naming the command
// and one line per parameter, four blanks, the label padded to the command's width, ": " and
// the value. Every line ends with std::endl, so a log that a crash cuts short still holds the
// command that was running.
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

/// "executing a NAME command", or "executing an NAME command" for a name that begins with a
/// vowel.
void EchoHeader(std::ostream& out, const KTools::String& name);

/// Four blanks, `label` padded with blanks to `width` (a longer label is not cut), ": ".
std::ostream& EchoLabel(std::ostream& out, const char* label, int width);

/// One parameter line. Texts without quotes, ints in decimal, numbers in the stream's default
/// floating format (six significant digits), flags as 0 or 1, a triple as "x y z", lists in the
/// playback engine's list form ("[1,2]", "[[1,2],[3]]", "[[x,y,z]]").
void EchoLine(std::ostream& out, const char* label, int width, const KTools::String& value);
void EchoLine(std::ostream& out, const char* label, int width, const char* value);
void EchoLine(std::ostream& out, const char* label, int width, int value);
void EchoLine(std::ostream& out, const char* label, int width, double value);
void EchoLine(std::ostream& out, const char* label, int width, bool value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::Vec3D& value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::List<int>& value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::List<double>& value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::List<bool>& value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::List<KTools::String>& value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::List<KTools::Vec3D>& value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::List<KTools::List<int>>& value);
void EchoLine(std::ostream& out, const char* label, int width, const KTools::List<KTools::List<double>>& value);
