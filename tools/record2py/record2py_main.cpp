// record2py <record file>: the command-language record written as a Python script on standard
// output, messages on standard error. The files its Include statements name are found as a
// batch run started in the current directory finds them. Exit status 0 after a whole
// conversion, 2 when any statement was left out (the script lacks it; one that does not parse
// ends the script there), 1 for a missing argument or a record that cannot be read (then nothing
// is written on standard output). Each error's box is written once on standard error.
// "record2py --help" (or -h, -help) prints the usage on standard output and exits 0.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "ktools/base/help_word.hpp"
#include "tools/record2py/record_converter.hpp"

namespace {

// The whole file, or false when it cannot be opened or read. Read before anything is written,
// so that a read failing halfway leaves no partial script. A FIFO without a writer reads as
// empty instead of blocking the open.
bool ReadWholeFile(const char* path, std::string& text)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    if (ok) {
        const int flags = ::fcntl(fd, F_GETFL);
        ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* self = argc > 0 && argv[0] != nullptr ? argv[0] : "record2py";
    if (argc < 2) {
        std::cerr << "Usage: " << '\n' << "    " << self << " <record file>" << '\n';
        return 1;
    }
    if (KTools::IsHelpWord(argv[1])) {
        // A record named like a help word is given by a path: ./--help.
        std::cout << "Usage: " << '\n'
                  << "    " << self << " <record file>" << '\n'
                  << "Writes the command record as a Python script for PyKEL on standard output, its messages on"
                  << '\n'
                  << "standard error. Exit status 0 after a whole conversion, 2 when a statement was left out of"
                  << '\n'
                  << "the script, 1 when the record cannot be read or the script cannot be written." << '\n';
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    std::string text;
    if (!ReadWholeFile(argv[1], text)) {
        Record2Py::PrintBox({"File Error: ", std::string("    Cannot open file (") + argv[1] + ")"}, {}, std::cerr);
        return 1;
    }
    std::istringstream input(text);
    const int dropped = Record2Py::ConvertRecordFile(input, std::cout, "kel", "", argv[1]);
    std::cout.flush();
    if (!std::cout) {
        // A script that did not reach its reader is no conversion.
        Record2Py::PrintBox({"File Error: ", "    Cannot write the script to standard output"}, {}, std::cerr);
        return 1;
    }
    return dropped > 0 ? 2 : 0;
}
