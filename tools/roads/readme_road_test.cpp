// The README as a new user meets it: its fenced blocks, in order, played in one fresh folder that
// stands for the checkout (its testdata/ the tree's), with the README's <build> the test build.
// A shell block's lines become argument vectors run here (cd, mkdir, cp, cat > file << EOF and
// program calls with NAME=value prefixes and "> file"); its comment lines state the files that
// appear ("...: a.fdb, b.csv and c.log in run/"), each checked after the block. A block that
// installs packages is skipped by name with its reason; a block that shows part of a file of the
// tree (a settings section, a record, a script) is checked against that file, line by line in
// order. Any other block, a construct the player does not know or a program that fails names
// the block. The played blocks solve on ccx three times (the batch, Python and big-model roads).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

struct Block {
    std::string info;                // the fence's info string
    int line = 0;                    // the README line of the opening fence
    std::vector<std::string> lines;  // the text between the fences

    std::string Name() const
    {
        return "README block at line " + std::to_string(line) + " (\"" + (lines.empty() ? "" : lines[0]) + "\")";
    }
};

// The fenced blocks of a Markdown text in order; `error` tells of a fence left open.
std::vector<Block> FencedBlocks(const std::string& text, std::string& error)
{
    std::vector<Block> blocks;
    std::stringstream in(text);
    std::optional<Block> open;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (open) {
                blocks.push_back(*open);
                open.reset();
            } else {
                open = Block{line.substr(3), number, {}};
            }
        } else if (open) {
            open->lines.push_back(line);
        }
    }
    if (open) error = open->Name() + ": its fence is never closed";
    return blocks;
}

// What the test does with a block that is not a shell block to play, known by its first line.
struct KnownBlock {
    const char* firstLine;
    const char* excerptOf;   // a file of the tree the block shows part of, or null
    const char* skipReason;  // why the block is not played, or null
};

const KnownBlock kKnownBlocks[] = {
    {"make demo    # installs the packages, builds a Release build and runs the main job through the program",
     nullptr, "installs Debian packages as root (make deps: apt-get) and builds the whole tree"},
    {"[kel_abaqus]", "tools/demo/demo_settings.ini", nullptr},
    {"OpenMeshModel(", "testdata/demo/roads.kcl", nullptr},
    {"def on_start_step():", "testdata/demo/roads_hook.py", nullptr},
};

const KnownBlock* KnownBlockOf(const Block& block)
{
    for (const KnownBlock& known : kKnownBlocks)
        if (!block.lines.empty() && block.lines[0] == known.firstLine) return &known;
    return nullptr;
}

std::string WithoutTrailingBlanks(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// "" when every non-blank line of `block` is a line of `file`, in order: the whole line, or
// for a block line with "..." the file line's beginning up to it. Else the first line not found.
std::string ExcerptMismatch(const Block& block, const std::string& file)
{
    std::vector<std::string> fileLines;
    std::stringstream in(file);
    for (std::string line; std::getline(in, line);) fileLines.push_back(WithoutTrailingBlanks(line));
    std::size_t at = 0;
    for (const std::string& given : block.lines) {
        std::string wanted = WithoutTrailingBlanks(given);
        if (wanted.empty()) continue;
        const std::size_t dots = wanted.find("...");
        const bool prefix = dots != std::string::npos;
        if (prefix) wanted = WithoutTrailingBlanks(wanted.substr(0, dots));
        while (at < fileLines.size() &&
               !(prefix ? fileLines[at].rfind(wanted, 0) == 0 : fileLines[at] == wanted))
            ++at;
        if (at == fileLines.size()) return "\"" + given + "\" is not a line of the file (in this order)";
        ++at;
    }
    return {};
}

// One step of a shell block.
struct Step {
    enum Kind { ChangeDir, MakeDir, Copy, WriteFile, Program, Outputs } kind;
    std::vector<std::string> words;        // the operands, or the program's argument vector
    std::vector<std::string> environment;  // NAME=value prefixes of a program call
    std::string stdoutFile;                // "> file" of a program call
    std::string text;                      // the here-document of WriteFile
    std::string raw;                       // the README line
};

// Where words of a line may name the shell's state: $PWD and $PATH, and the README's <build>.
struct Expansion {
    std::string pwd;
    std::string path;
    std::string build;
};

// The words of one command of a shell line: blanks split, single quotes keep their text,
// double quotes and bare words expand $PWD, $PATH and <build>. `error` names what the player
// does not know (other variables, globs, pipes, substitutions).
std::vector<std::string> Words(const std::string& command, const Expansion& ex, std::string& error)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    auto expand = [&](std::size_t& i, char quote) {
        const std::string rest = command.substr(i);
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"$PWD", ex.pwd}, {"$PATH", ex.path},
                                          {"<build>", ex.build}}) {
            if (rest.rfind(name, 0) == 0) {
                word += value;
                i += name.size() - 1;
                return;
            }
        }
        const char c = command[i];
        if (c == '$' || c == '`' || (quote == 0 && std::string("|;&*?()[]<").find(c) != std::string::npos))
            error = "\"" + std::string(1, c) + "\" in \"" + command + "\"";
        word += c;
    };
    for (std::size_t i = 0; i < command.size() && error.empty(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const std::size_t end = command.find('\'', i + 1);
            if (end == std::string::npos) error = "an unclosed quote in \"" + command + "\"";
            else word += command.substr(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (c == '"') {
            inWord = true;
            for (++i; i < command.size() && command[i] != '"' && error.empty(); ++i) expand(i, '"');
            if (i >= command.size()) error = "an unclosed quote in \"" + command + "\"";
        } else if (c == '\\') {
            error = "a backslash in \"" + command + "\"";
        } else {
            inWord = true;
            expand(i, 0);
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// The files a comment line states appear: "# <what>: a, b and the c d in dir/" names a, b and
// d in dir. Answers false when the comment is not of that form.
bool StatedFiles(const std::string& comment, std::string& dir, std::vector<std::string>& files)
{
    const std::size_t colon = comment.rfind(": ");
    const std::size_t in = comment.rfind(" in ");
    if (colon == std::string::npos || in == std::string::npos || in < colon || comment.back() != '/') return false;
    dir = comment.substr(in + 4, comment.size() - in - 5);
    std::string list = comment.substr(colon + 2, in - colon - 2);
    for (std::size_t and_ = list.find(" and "); and_ != std::string::npos; and_ = list.find(" and "))
        list.replace(and_, 5, ", ");
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        const std::size_t last = item.find_last_of(' ');
        const std::string name = last == std::string::npos ? item : item.substr(last + 1);
        if (name.find('.') == std::string::npos) return false;
        files.push_back(name);
    }
    return !files.empty() && !dir.empty();
}

// The steps of a shell block, or the first thing the player does not know in `error`. The
// expansion's folder is the one the block starts in; a cd in the block moves it for the lines
// after (the steps carry the words as expanded there).
std::vector<Step> ParseShellBlock(const Block& block, Expansion ex, std::string& error)
{
    std::vector<Step> steps;
    for (std::size_t n = 0; n < block.lines.size() && error.empty(); ++n) {
        const std::string line = WithoutTrailingBlanks(block.lines[n]);
        if (line.empty()) continue;
        if (line[0] == '#') {
            std::string dir;
            std::vector<std::string> files;
            if (!StatedFiles(line, dir, files)) {
                error = "the comment \"" + line + "\" states no files in a folder";
                break;
            }
            files.push_back(dir);
            steps.push_back({Step::Outputs, files, {}, {}, {}, line});
            continue;
        }
        std::vector<std::string> commands;
        std::string rest = line;
        for (std::size_t amp = rest.find(" && "); amp != std::string::npos; amp = rest.find(" && ")) {
            commands.push_back(rest.substr(0, amp));
            rest = rest.substr(amp + 4);
        }
        commands.push_back(rest);
        for (const std::string& command : commands) {
            Step step{Step::Program, {}, {}, {}, {}, line};
            std::string heredoc;
            std::string text = command;
            if (const std::size_t marker = text.find(" <<"); marker != std::string::npos) {
                heredoc = text.substr(marker + 3);
                text = text.substr(0, marker);
                while (!heredoc.empty() && heredoc.front() == ' ') heredoc.erase(0, 1);
                if (heredoc.size() > 2 && heredoc.front() == '\'' && heredoc.back() == '\'')
                    heredoc = heredoc.substr(1, heredoc.size() - 2);
            }
            std::vector<std::string> words = Words(text, ex, error);
            if (!error.empty()) break;
            // "> file" of the command
            for (std::size_t i = 0; i < words.size(); ++i) {
                if (words[i].find('>') == std::string::npos) continue;
                if (words[i] != ">" || i + 1 != words.size() - 1) {
                    error = "a redirection other than \"> file\" at the end in \"" + command + "\"";
                    break;
                }
                step.stdoutFile = words[i + 1];
                words.resize(i);
            }
            if (!error.empty()) break;
            while (!words.empty() && words[0].find('=') != std::string::npos && words[0][0] != '/')
                step.environment.push_back(words[0]), words.erase(words.begin());
            if (words.empty()) {
                error = "no program in \"" + command + "\"";
                break;
            }
            const std::string& verb = words[0];
            const bool builtin = verb == "cd" || verb == "mkdir" || verb == "cp" || verb == "cat";
            if (builtin && !step.environment.empty()) {
                error = "variables before " + verb + " in \"" + command + "\"";
                break;
            }
            if (!heredoc.empty() && !(verb == "cat" && words.size() == 1 && !step.stdoutFile.empty())) {
                error = "a here-document other than \"cat > file << EOF\" in \"" + command + "\"";
                break;
            }
            step.words.assign(words.begin() + 1, words.end());
            if (verb == "cd" && step.words.size() == 1) {
                step.kind = Step::ChangeDir;
                ex.pwd = (fs::path(ex.pwd) / step.words[0]).lexically_normal().string();
                if (ex.pwd.size() > 1 && ex.pwd.back() == '/') ex.pwd.pop_back();
            } else if (verb == "mkdir" && step.words.size() == 1) {
                step.kind = Step::MakeDir;
            } else if (verb == "cp" && step.words.size() >= 2 && step.words[0][0] != '-') {
                step.kind = Step::Copy;
            } else if (verb == "cat" && !heredoc.empty()) {
                step.kind = Step::WriteFile;
                step.words = {step.stdoutFile};
                // The body as the user writes it, <build> put in as on the command lines.
                for (++n; n < block.lines.size() && block.lines[n] != heredoc; ++n) {
                    std::string body = block.lines[n];
                    if (body.find_first_of("$`\\") != std::string::npos)
                        error = "\"" + body + "\" in the here-document of \"" + command + "\"";
                    for (std::size_t at = body.find("<build>"); at != std::string::npos; at = body.find("<build>"))
                        body.replace(at, 7, ex.build);
                    step.text += body + "\n";
                }
                if (n == block.lines.size()) error = "the here-document of \"" + command + "\" never ends";
            } else if (builtin) {
                error = "the form of " + verb + " in \"" + command + "\"";
            } else {
                step.words = words;
            }
            if (!error.empty()) break;
            steps.push_back(step);
        }
    }
    return steps;
}

// The value of NAME in `environment`, else in this process's.
std::string ValueOf(const std::vector<std::string>& environment, const std::string& name)
{
    for (const std::string& entry : environment)
        if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

// A program's full path: a name without '/' searched on the PATH it is given.
std::string ProgramPath(const std::string& name, const std::string& path, const fs::path& cwd)
{
    if (name.find('/') != std::string::npos) return (fs::path(name).is_absolute() ? fs::path(name) : cwd / name).string();
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return name;
}

// Plays one step in `cwd` (moved by cd); "" when it did what the README says, else why not.
// Program output goes to numbered logs in `logs`, outside the played folder.
std::string Play(const Step& step, fs::path& cwd, const fs::path& logs, int& programs)
{
    std::error_code ec;
    auto at = [&](const std::string& p) { return fs::path(p).is_absolute() ? fs::path(p) : cwd / p; };
    switch (step.kind) {
    case Step::ChangeDir:
        if (!fs::is_directory(at(step.words[0]))) return "no folder " + at(step.words[0]).string();
        cwd = fs::canonical(at(step.words[0]));
        return {};
    case Step::MakeDir:
        if (!fs::create_directory(at(step.words[0]), ec)) return "cannot make " + at(step.words[0]).string();
        return {};
    case Step::Copy: {
        const fs::path dest = at(step.words.back());
        const bool intoFolder = fs::is_directory(dest);
        if (step.words.size() > 2 && !intoFolder) return dest.string() + " is not a folder";
        for (std::size_t i = 0; i + 1 < step.words.size(); ++i) {
            const fs::path source = at(step.words[i]);
            fs::copy_file(source, intoFolder ? dest / source.filename() : dest, ec);
            if (ec) return "cannot copy " + source.string() + ": " + ec.message();
        }
        return {};
    }
    case Step::WriteFile: {
        std::ofstream out(at(step.words[0]), std::ios::binary);
        out << step.text;
        return out ? std::string() : "cannot write " + at(step.words[0]).string();
    }
    case Step::Program: {
        std::vector<std::string> args = step.words;
        args[0] = ProgramPath(args[0], ValueOf(step.environment, "PATH"), cwd);
        std::vector<std::string> environment = step.environment;
        // The sanitizer runtimes a sanitized module needs in an interpreter built without them:
        // the test build's, not the user's.
        if (fs::path(args[0]).filename() == "python3" && std::string(KEL_PYTHON_PRELOAD) != "")
            environment.insert(environment.end(), {"LD_PRELOAD=" KEL_PYTHON_PRELOAD, "ASAN_OPTIONS=detect_leaks=0"});
        const fs::path log = logs / ("program_" + std::to_string(++programs) + ".log");
        const int status = step.stdoutFile.empty()
                               ? KelTest::RunProgram(args, cwd.string(), log.string(), environment)
                               : KelTest::RunProgram(args, cwd.string(), at(step.stdoutFile).string(), environment,
                                                     log.string());
        if (status != 0)
            return "exit status " + std::to_string(status) + " of \"" + step.raw + "\":\n" + KelTest::ReadWholeFile(log);
        return {};
    }
    case Step::Outputs: {
        const std::string& dir = step.words.back();
        const fs::path folder = cwd.filename() == dir ? cwd : cwd / dir;
        std::string missing;
        for (std::size_t i = 0; i + 1 < step.words.size(); ++i)
            if (!fs::is_regular_file(folder / step.words[i]) || fs::file_size(folder / step.words[i]) == 0)
                missing += " " + step.words[i];
        return missing.empty() ? std::string() : "\"" + step.raw + "\": not in " + folder.string() + ":" + missing;
    }
    }
    return "a step of no known kind";
}

// The player's refusals, so that a README line it does not know fails its block instead of
// running as something else: each line alone, as a shell block, must give its reason.
TEST(ReadmeRoad, LinesThePlayerDoesNotKnowNameTheirBlockAndWhy)
{
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"rm -rf run", ""},  // an ordinary program call: refused at its run, not here
        {"ls | head", "\"|\" in \"ls | head\""},
        {"make test; echo done", "\";\" in \"make test; echo done\""},
        {"cp testdata/demo/*.inp run/", "\"*\" in \"cp testdata/demo/*.inp run/\""},
        {"echo $HOME", "\"$\" in \"echo $HOME\""},
        {"echo `date`", "\"`\" in \"echo `date`\""},
        {"printf 'a\\nb' > kelvane.ini", ""},  // quoted: a program call writing its output
        {"printf a\\nb > kelvane.ini", "a backslash in \"printf a\\nb > kelvane.ini\""},
        {"kelvane -b r.kcl > out.txt 2> err.txt", "a redirection other than \"> file\" at the end in \"kelvane -b r.kcl > out.txt 2> err.txt\""},
        {"cat >> kelvane.ini << EOF", "a redirection other than \"> file\" at the end in \"cat >> kelvane.ini << EOF\""},
        {"python3 roads.py << EOF", "a here-document other than \"cat > file << EOF\" in \"python3 roads.py << EOF\""},
        {"cat > kelvane.ini << EOF", "the here-document of \"cat > kelvane.ini << EOF\" never ends"},
        {"USERPROFILE=$PWD cd run", "variables before cd in \"USERPROFILE=$PWD cd run\""},
        {"cd", "the form of cd in \"cd\""},
        {"mkdir -p a b", "the form of mkdir in \"mkdir -p a b\""},
        {"cp -r a b", "the form of cp in \"cp -r a b\""},
        {"# about a minute", "the comment \"# about a minute\" states no files in a folder"},
        {"# done: roads.fdb in run", "the comment \"# done: roads.fdb in run\" states no files in a folder"},
        {"# done: the database and the table in run/", "the comment \"# done: the database and the table in run/\" states no files in a folder"},
        {"echo 'open", "an unclosed quote in \"echo 'open\""},
    };
    for (const auto& c : cases) {
        std::string error;
        ParseShellBlock(Block{"sh", 1, {c.line}}, Expansion{"/fresh", "/bin", "/build"}, error);
        EXPECT_EQ(error, c.why) << c.line;
    }
    // What the README's own lines become.
    std::string error;
    const std::vector<Step> steps = ParseShellBlock(
        Block{"sh",
              1,
              {"mkdir run && cp a/x.inp a/y.kcl run/ && cd run", "cat > kelvane.ini <<EOF", "[kel_abaqus]",
               "executable=<build>/standins/abaqus", "EOF", "USERPROFILE=$PWD PATH=<build>/standins:$PATH <build>/gui/app/kelvane -b y.kcl",
               "\"<build>/tools/r2p\" y.kcl > y.py", "# a minute: y.fdb, the table y_sif.csv and playback.log in run/"}},
        Expansion{"/fresh", "/bin", "/build"}, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].kind, Step::MakeDir);
    EXPECT_EQ(steps[1].words, (std::vector<std::string>{"a/x.inp", "a/y.kcl", "run/"}));
    EXPECT_EQ(steps[2].kind, Step::ChangeDir);
    EXPECT_EQ(steps[3].kind, Step::WriteFile);
    EXPECT_EQ(steps[3].words, std::vector<std::string>{"kelvane.ini"});
    EXPECT_EQ(steps[3].text, "[kel_abaqus]\nexecutable=/build/standins/abaqus\n");
    EXPECT_EQ(steps[4].environment, (std::vector<std::string>{"USERPROFILE=/fresh/run", "PATH=/build/standins:/bin"}));
    EXPECT_EQ(steps[4].words, (std::vector<std::string>{"/build/gui/app/kelvane", "-b", "y.kcl"}));
    EXPECT_EQ(steps[5].words, (std::vector<std::string>{"/build/tools/r2p", "y.kcl"}));
    EXPECT_EQ(steps[5].stdoutFile, "y.py");
    EXPECT_EQ(steps[6].words, (std::vector<std::string>{"y.fdb", "y_sif.csv", "playback.log", "run"}));
}

// The blocks of the README in order, in a fresh folder: each played, skipped by name or held to
// the file it shows.
TEST(ReadmeRoad, EveryBlockRunsToItsStatedFilesOrIsTheFileItShows)
{
    ASSERT_FALSE(KelTest::FindOnPath("ccx").empty()) << "ccx is not installed: the stand-in cannot solve";
    std::string error;
    const std::vector<Block> blocks = FencedBlocks(KelTest::ReadWholeFile(fs::path(KEL_SOURCE_DIR) / "README.md"), error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(blocks.empty()) << "README.md has no blocks";

    // The fresh folder stands for the checkout: the tree's test data, nothing else.
    const fs::path root = fs::path(KEL_README_ROAD_DIR);
    const fs::path logs = root / "logs";
    const fs::path fresh = root / "checkout";
    fs::remove_all(root);
    fs::create_directories(logs);
    fs::create_directories(fresh);
    fs::create_directory_symlink(fs::path(KEL_SOURCE_DIR) / "testdata", fresh / "testdata");
    // A new user's home holds no settings file; the README's lines name the profile they use.
    fs::create_directories(root / "home");
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::unsetenv("USERPROFILE");

    fs::path cwd = fresh;
    int programs = 0;
    std::vector<const KnownBlock*> used;
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.Name());
        if (const KnownBlock* known = KnownBlockOf(block)) {
            used.push_back(known);
            if (known->skipReason != nullptr) {
                std::cout << "skipped: " << block.Name() << ": " << known->skipReason << "\n";
                continue;
            }
            const std::string file = KelTest::ReadWholeFile(fs::path(KEL_SOURCE_DIR) / known->excerptOf);
            ASSERT_FALSE(file.empty()) << known->excerptOf;
            EXPECT_EQ(ExcerptMismatch(block, file), "") << "as a part of " << known->excerptOf;
            continue;
        }
        ASSERT_EQ(block.info, "sh") << block.Name() << ": neither a shell block nor one the test knows";
        const char* path = std::getenv("PATH");
        const std::vector<Step> steps =
            ParseShellBlock(block, Expansion{cwd.string(), path != nullptr ? path : "", KEL_BUILD_DIR}, error);
        ASSERT_EQ(error, "") << block.Name();
        bool played = false;
        for (const Step& step : steps) {
            played = played || step.kind == Step::Program;
            const std::string failed = Play(step, cwd, logs, programs);
            ASSERT_EQ(failed, "") << block.Name();
        }
        EXPECT_TRUE(played) << block.Name() << " runs no program";
    }
    for (const KnownBlock& known : kKnownBlocks) {
        bool seen = false;
        for (const KnownBlock* u : used) seen = seen || u == &known;
        EXPECT_TRUE(seen) << "the README has no block \"" << known.firstLine << "\" any more";
    }
}

}  // namespace
