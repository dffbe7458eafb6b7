#include "kcl/language/command_echo.hpp"

#include <string>

#include "kcl/language/kcl_command.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

void EchoHeader(std::ostream& out, const String& name)
{
    const char first = name.Length() > 0 ? name.CStr()[0] : 'x';
    const bool vowel = first == 'A' || first == 'E' || first == 'I' || first == 'O' || first == 'U';
    out << (vowel ? "executing an " : "executing a ") << name.CStr() << " command" << std::endl;
}

std::ostream& EchoLabel(std::ostream& out, const char* label, int width)
{
    std::string padded(label);
    if (padded.size() < static_cast<std::size_t>(width)) padded.resize(static_cast<std::size_t>(width), ' ');
    return out << "    " << padded << ": ";
}

void EchoLine(std::ostream& out, const char* label, int width, const String& value)
{
    EchoLabel(out, label, width) << value.CStr() << std::endl;
}

void EchoLine(std::ostream& out, const char* label, int width, const char* value)
{
    EchoLabel(out, label, width) << value << std::endl;
}

void EchoLine(std::ostream& out, const char* label, int width, int value)
{
    EchoLabel(out, label, width) << value << std::endl;
}

void EchoLine(std::ostream& out, const char* label, int width, double value)
{
    EchoLabel(out, label, width) << value << std::endl;
}

void EchoLine(std::ostream& out, const char* label, int width, bool value)
{
    EchoLabel(out, label, width) << (value ? 1 : 0) << std::endl;
}

void EchoLine(std::ostream& out, const char* label, int width, const Vec3D& value)
{
    EchoLabel(out, label, width) << value.x << ' ' << value.y << ' ' << value.z << std::endl;
}

namespace {

template <class T>
void ListLine(std::ostream& out, const char* label, int width, const List<T>& value)
{
    WriteListValue(EchoLabel(out, label, width), value) << std::endl;
}

}  // namespace

void EchoLine(std::ostream& out, const char* label, int width, const List<int>& value)
{
    ListLine(out, label, width, value);
}

void EchoLine(std::ostream& out, const char* label, int width, const List<double>& value)
{
    ListLine(out, label, width, value);
}

void EchoLine(std::ostream& out, const char* label, int width, const List<bool>& value)
{
    ListLine(out, label, width, value);
}

void EchoLine(std::ostream& out, const char* label, int width, const List<String>& value)
{
    ListLine(out, label, width, value);
}

void EchoLine(std::ostream& out, const char* label, int width, const List<Vec3D>& value)
{
    ListLine(out, label, width, value);
}

void EchoLine(std::ostream& out, const char* label, int width, const List<List<int>>& value)
{
    ListLine(out, label, width, value);
}

void EchoLine(std::ostream& out, const char* label, int width, const List<List<double>>& value)
{
    ListLine(out, label, width, value);
}
