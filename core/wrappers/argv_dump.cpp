// Test witness of the outside program runner: writes to standard output one line per argument
// ("ARG" and the word, length-prefixed so that blanks and empty words show), its working
// directory and the value of KEL_ARGV_DUMP_VAR; exits with the status KEL_ARGV_DUMP_EXIT asks,
// or ends by the signal KEL_ARGV_DUMP_SIGNAL names.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) std::printf("ARG %zu %s\n", std::strlen(argv[i]), argv[i]);
    char dir[4096];
    std::printf("DIR %s\n", getcwd(dir, sizeof dir) ? dir : "?");
    const char* var = std::getenv("KEL_ARGV_DUMP_VAR");
    std::printf("VAR %s\n", var ? var : "(unset)");
    std::fflush(stdout);
    if (const char* signalText = std::getenv("KEL_ARGV_DUMP_SIGNAL")) {
        const int number = std::atoi(signalText);
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
    const char* exitText = std::getenv("KEL_ARGV_DUMP_EXIT");
    return exitText ? std::atoi(exitText) : 0;
}
