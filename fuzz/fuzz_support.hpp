#pragma once
// Shared pieces of the libFuzzer targets: the documented read failures (a reader that ends in
// one of them has done its job), a scratch file per process for readers that take a file
// name, and the round-trip check every target makes: what was read is written, read again and
// written again, and the two texts must be equal.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ktools/io/file_iterator.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/load_event.hpp"
#include "records/base/section_text.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"
#include "translators/results/results_file_cut.hpp"

namespace KelFuzz {

/// Runs `read`; true when it returned, false when it ended in a documented failure of the
/// readers. Anything else (a crash, an undocumented exception) is a finding and leaves.
template <class Read>
bool ReadDocumented(Read&& read)
{
    try {
        read();
        return true;
    } catch (const KTools::FileIterator::NumValuesExc&) {
    } catch (const KTools::FileIterator::LineTooLongExc&) {
    } catch (const SectionText::SectionReadError&) {
    } catch (const CrackGrowth::FormatException&) {
    } catch (const LoadSpectrum::FormatError&) {
    } catch (const AnsysFileStack::FileOpenError&) {
    } catch (const AnsysFileStack::FormatError&) {
    } catch (const ResultsFileCut&) {
    }
    return false;
}

/// A directory of this process's own for the files the readers are given by name; removed with
/// what it holds when the process exits normally (a finding leaves it for a look).
inline const std::string& ScratchDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/kel_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        return std::string(made);
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return dir;
}

/// Writes `size` bytes to `name` in the scratch directory and answers its path.
inline std::string WriteScratch(const std::string& name, const void* data, size_t size)
{
    const std::string path = ScratchDir() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    // A file cut short (a full disk) would pass for a finding of the reader: stop instead.
    if ((size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
    return path;
}

/// Reports a round trip that changed the data and stops: libFuzzer keeps the input.
[[noreturn]] inline void RoundTripChanged(const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "round trip changed the data\n--- first write ---\n%s\n--- second write ---\n%s\n",
                 first.c_str(), second.c_str());
    std::abort();
}

}  // namespace KelFuzz
