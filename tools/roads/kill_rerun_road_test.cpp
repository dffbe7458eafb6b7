// A rerun of a solved job killed by SIGKILL at a random moment (nothing of the program can put
// anything right), then a rerun of the job that fails (the ABAQUS stand-in's job ends with
// status 1 at once and writes nothing): the folder must hold one whole case, the last good one,
// with its own results, and the failed rerun's message must name only files that are truly back.
// The job is a 2 x 2 x 2 brick cube in tension (milliseconds in ccx), solved once under a load
// of 100 (case A); the rerun solves it under 150 (case B), so that every file of B differs from
// A's. The moment of each kill is drawn at random, in turn over the processor time that an
// uninterrupted rerun spends, the program and the code it starts together (which a busy machine
// does not shorten, unlike the wall time), over the file events (names made, removed, renamed,
// files written) that an uninterrupted rerun makes in the job's folder, the kill right after the
// one drawn, and over those events from the moment its new results are written. After the failed rerun the case standing is A, or B when the kill came
// after B had finished: its database, deck, results, data file and solver results are the case's
// own byte for byte, it opens with its results, and nothing is left aside or marked.
// KEL_KILL_TRIALS (default 20) sets the number of kills.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/cpu_time.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kRerunRecord =
    "OpenMeshModel(model_type=ABAQUS, file_name='cube_b.inp')\n"
    "RunAnalysis(model_type=ABAQUS, file_name='job.fdb', command='\"abaqus\" job=job -interactive -analysis')\n";

const char* const kCheckRecord = "OpenFdbModel(file_name='job.fdb', mesh_file='job.inp', resp_file='job.dtp')\n";

// The files of a case: its database, deck and results, and the code's data file and results.
const char* const kCaseFiles[] = {"job.fdb", "job.inp", "job.dtp", "job.dat", "job.frd"};

int EnvNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// Every regular file of `folder` by name, with its text.
std::map<std::string, std::string> FolderFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = KelTest::ReadWholeFile(entry.path());
    return files;
}

// The parent of each process.
std::map<int, int> Parents()
{
    std::map<int, int> parents;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::vector<std::string> fields = KelTest::ProcStatFields(std::stoi(name));
        if (fields.size() > 1) parents[std::stoi(name)] = std::stoi(fields[1]);
    }
    return parents;
}

// `root` and every process below it.
std::vector<int> Tree(int root)
{
    const std::map<int, int> parents = Parents();
    std::vector<int> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == tree[i] && std::find(tree.begin(), tree.end(), pid) == tree.end()) tree.push_back(pid);
    return tree;
}

// The processor time the program `root` and the processes it started have spent so far.
double TreeCpuSeconds(int root)
{
    double total = 0.0;
    for (const int pid : Tree(root)) total += std::max(0.0, KelTest::ProcessCpuSeconds(pid, true));
    return total;
}

bool Alive(int pid)
{
    const std::vector<std::string> fields = KelTest::ProcStatFields(pid);
    return !fields.empty() && fields[0] != "Z";
}

// Ends `root` and every process below it by SIGKILL, as a lost machine ends them: first all are
// stopped (so that none starts another or writes meanwhile), then all are killed; waits until
// each has gone.
void KillTree(pid_t root)
{
    // The program first, at once: it is the one whose steps the moment was drawn among.
    ::kill(root, SIGSTOP);
    std::set<int> stopped{root};
    for (bool more = true; more;) {
        more = false;
        for (const int pid : Tree(root))
            if (stopped.insert(pid).second) {
                ::kill(pid, SIGSTOP);
                more = true;
            }
    }
    for (const int pid : stopped) ::kill(pid, SIGKILL);
    ::waitpid(root, nullptr, 0);
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < deadline;) {
        if (std::none_of(stopped.begin(), stopped.end(), [](int pid) { return Alive(pid); })) return;
        // fixed wait: the pause between two looks for the killed processes' end
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "processes of the killed run outlived SIGKILL by 30 s";
}

// The names a failed run's message says it put back ("... files are back (a, b), c standing as
// it was"), the standing ones with them; "" and no names without such a message.
std::vector<std::string> NamesPutBack(const std::string& out, std::string& line)
{
    const std::string said = "The run did not finish; the last good run's files are back (";
    const std::size_t at = out.find(said);
    std::vector<std::string> names;
    if (at == std::string::npos) return names;
    line = out.substr(at, out.find('\n', at) - at);
    std::string list = line.substr(said.size());
    const std::size_t close = list.find(')');
    std::string standing = close == std::string::npos ? std::string() : list.substr(close + 1);
    list = list.substr(0, close);
    for (const std::string& end : {std::string(" standing as it was"), std::string(" standing as they were")})
        if (standing.size() > end.size() && standing.compare(standing.size() - end.size(), end.size(), end) == 0)
            standing = standing.substr(2, standing.size() - end.size() - 2);  // after ", "
    for (std::string* text : {&list, &standing}) {
        std::size_t from = 0;
        while (from < text->size()) {
            std::size_t to = text->find(", ", from);
            std::string piece = text->substr(from, to == std::string::npos ? std::string::npos : to - from);
            if (const std::size_t andAt = piece.find(" and "); andAt != std::string::npos) {
                names.push_back(piece.substr(0, andAt));
                piece = piece.substr(andAt + 5);
            }
            if (!piece.empty() && piece.find(' ') == std::string::npos) names.push_back(piece);
            if (to == std::string::npos) break;
            from = to + 2;
        }
    }
    return names;
}

// Whether the child `pid` has ended; it stays to be waited for.
bool Ended(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// The file events of a folder (a name made, removed, renamed, or a file written and closed), as
// the program's steps show in its job's folder: the steps of a run that put a case aside, mark
// it, write the new one and keep it are each one or more of them.
class FolderEvents {
public:
    explicit FolderEvents(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            watch_ = ::inotify_add_watch(fd_, folder.c_str(),
                                         IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FolderEvents()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
    /// The names of the events that came since the last call, one per event, waiting for at
    /// most `milliseconds` for one.
    std::vector<std::string> Next(int milliseconds)
    {
        std::vector<std::string> names;
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) <= 0) return names;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                names.emplace_back(event->len > 0 ? event->name : "");
                at += sizeof(inotify_event) + event->len;
            }
        return names;
    }

private:
    int fd_;
    int watch_ = -1;
};

std::vector<std::string> Environment(const fs::path& folder)
{
    return KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS);
}

// A fresh folder `kills/name` that is a copy of `from` (files only).
fs::path CopyFolder(const fs::path& from, const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "kills" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    return folder;
}

TEST(KillRerunRoad, SigkillAtRandomMomentsOfARerunThenAFailedRerunLeaveTheLastGoodCaseWholeAndSaySo)
{
    // Case A: the cube under a load of 100, solved; the rerun's deck carries 150.
    const fs::path good = fs::path(KEL_ROADS_DIR) / "kills" / "good";
    fs::remove_all(good);
    fs::create_directories(good);
    const std::string deck = KelTest::ReadWholeFile(fs::path(KEL_TESTDATA_DIR) / "standins/cube_tension.inp");
    const std::string load = "TOP, P2, -100.\n";
    const std::size_t loadAt = deck.find(load);
    ASSERT_NE(loadAt, std::string::npos) << "the cube's deck carries no load of 100 on its top";
    std::ofstream(good / "cube.inp", std::ios::binary) << deck;
    std::ofstream(good / "cube_b.inp", std::ios::binary)
        << deck.substr(0, loadAt) << "TOP, P2, -150.\n" << deck.substr(loadAt + load.size());
    std::ofstream(good / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    std::ofstream(good / "solve_a.kcl")
        << "OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')\n"
           "RunAnalysis(model_type=ABAQUS, file_name='job.fdb', command='\"abaqus\" job=job -interactive -analysis')\n";
    std::ofstream(good / "rerun.kcl") << kRerunRecord;
    std::ofstream(good / "check.kcl") << kCheckRecord;
    ASSERT_EQ(KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "solve_a.kcl"}, good.string(), (good / "a.out").string(),
                                  Environment(good)),
              0)
        << KelTest::ReadWholeFile(good / "a.out");
    // The calls of A's solve are no calls of a rerun.
    fs::remove(good / "a.out");
    fs::remove(good / "standin_calls.txt");
    const std::map<std::string, std::string> caseA = FolderFiles(good);
    for (const char* file : kCaseFiles) ASSERT_EQ(caseA.count(file), 1u) << "case A has no " << file;

    // Case B solved without a kill: its deck and results, the processor time a rerun spends and
    // the file events it makes in the job's folder.
    const fs::path whole = CopyFolder(good, "uninterrupted");
    std::vector<std::string> named;  // the name of each file event, in order
    int status = 0;
    struct rusage usage {};
    {
        FolderEvents events(whole);
        ASSERT_TRUE(events.Watching()) << "the job's folder cannot be watched";
        const pid_t uninterrupted = KelTest::StartProgram({KEL_KELVANE_EXE, "-b", "rerun.kcl"}, whole.string(),
                                                          (whole / "rerun.out").string(), Environment(whole));
        ASSERT_GT(uninterrupted, 0);
        while (!Ended(uninterrupted))
            for (std::string& name : events.Next(1)) named.push_back(std::move(name));
        for (std::string& name : events.Next(0)) named.push_back(std::move(name));
        ASSERT_EQ(::wait4(uninterrupted, &status, 0, &usage), uninterrupted);
    }
    // The program's own time with that of the processes it waited for (the code and its solver).
    const double span = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << KelTest::ReadWholeFile(whole / "rerun.out");
    const std::map<std::string, std::string> caseB = FolderFiles(whole);
    ASSERT_GT(span, 0.0);
    const int fileEvents = static_cast<int>(named.size());
    // The new results are written at the second event of their name (the first moves the last
    // good ones to ".old").
    int newResults = 0;
    for (int i = 0, ofResults = 0; i < fileEvents && newResults == 0; ++i)
        if (named[static_cast<std::size_t>(i)] == "job.dtp" && ++ofResults == 2) newResults = i + 1;
    ASSERT_GT(newResults, 0) << "no new results were seen written";
    for (const char* file : {"job.inp", "job.dtp"})
        ASSERT_NE(caseB.at(file), caseA.at(file)) << "case B's " << file << " is case A's";

    // In turn, a kill at a moment drawn over the rerun's processor time; right after a file event
    // drawn over all its events, which reach the short steps (a rename, a mark) that take too
    // little of the processor to be drawn often by its time; and right after one drawn over the
    // events from the new results on, the short end of the run where they stand beside the last
    // good ones.
    const int trials = EnvNumber("KEL_KILL_TRIALS", 20);
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> moment(0.0, span);
    std::uniform_int_distribution<int> event(1, fileEvents);
    std::uniform_int_distribution<int> lateEvent(newResults, fileEvents);
    int standingA = 0, standingB = 0, newResultsBesideOld = 0, finishedFirst = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const bool byEvents = trial % 3 != 0;
        const double at = byEvents ? 0.0 : moment(random);
        const int afterEvent = trial % 3 == 1 ? event(random) : trial % 3 == 2 ? lateEvent(random) : 0;
        SCOPED_TRACE("trial " + std::to_string(trial) + ": SIGKILL " +
                     (byEvents ? "after file event " + std::to_string(afterEvent) + " of " + std::to_string(fileEvents)
                               : "after " + std::to_string(at) + " s of the " + std::to_string(span) +
                                     " s of processor time") +
                     " of a rerun");
        const fs::path folder = CopyFolder(good, "trial_" + std::to_string(trial));
        FolderEvents events(folder);
        ASSERT_TRUE(events.Watching());
        const pid_t rerun = KelTest::StartProgram({KEL_KELVANE_EXE, "-b", "rerun.kcl"}, folder.string(),
                                                  (folder / "rerun.out").string(), Environment(folder));
        ASSERT_GT(rerun, 0);
        bool ended = false;
        for (int seen = 0;;) {
            if (byEvents ? seen >= afterEvent : TreeCpuSeconds(rerun) >= at) break;
            if (::waitpid(rerun, &status, WNOHANG) == rerun) {
                ended = true;
                break;
            }
            if (byEvents)
                seen += static_cast<int>(events.Next(1).size());
            else
                // fixed wait: the pause between two readings of the processor time
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (ended)
            ++finishedFirst;
        else
            KillTree(rerun);
        const std::map<std::string, std::string> killed = FolderFiles(folder);
        const bool newBesideOld = killed.count("job.dtp") != 0 && killed.count("job.dtp.old") != 0 &&
                                  killed.at("job.dtp") != caseA.at("job.dtp") &&
                                  killed.at("job.dtp.old") == caseA.at("job.dtp");

        std::vector<std::string> failing = Environment(folder);
        failing.push_back("KEL_STANDIN_EXIT=1");
        const int failed = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "rerun.kcl"}, folder.string(),
                                               (folder / "failed.out").string(), failing);
        const std::string out = KelTest::ReadWholeFile(folder / "failed.out");
        EXPECT_EQ(failed, 5) << out;
        EXPECT_NE(out.find("no data file job.dat was written; abaqus ended with status 1"), std::string::npos) << out;

        // The case standing is A, or B when the kill came after B had finished.
        const std::map<std::string, std::string> after = FolderFiles(folder);
        ASSERT_EQ(after.count("job.inp"), 1u) << out;
        const bool isA = after.at("job.inp") == caseA.at("job.inp");
        const bool isB = after.at("job.inp") == caseB.at("job.inp");
        ASSERT_TRUE(isA || isB) << "the deck standing is neither case's\n" << out;
        (isA ? standingA : standingB)++;
        // The kill fell between the new results and the rerun's end: the state a failed rerun
        // must not take for a case of its own.
        if (newBesideOld && isA) ++newResultsBesideOld;
        // A's files as A left them; B's as the killed run left them, its deck and results B's.
        const std::map<std::string, std::string>& own = isA ? caseA : killed;
        for (const char* file : kCaseFiles) {
            EXPECT_EQ(after.count(file), 1u) << file << " is missing\n" << out;
            EXPECT_EQ(own.count(file), 1u) << file;
            if (after.count(file) != 0 && own.count(file) != 0) {
                EXPECT_TRUE(after.at(file) == own.at(file)) << file << " is not case " << (isA ? "A" : "B") << "'s\n"
                                                            << out;
            }
        }
        if (isB) {
            for (const char* file : {"job.inp", "job.dtp"})
                EXPECT_TRUE(after.count(file) != 0 && after.at(file) == caseB.at(file)) << file << " is not B's";
        }
        // Nothing aside or marked is left.
        for (const auto& [name, text] : after) {
            EXPECT_EQ(name.find(".kel-prev"), std::string::npos) << name << "\n" << out;
            EXPECT_EQ(name.find(".kel-unfinished"), std::string::npos) << name << "\n" << out;
        }
        // The message names only files that are back as the case's own, each of them once.
        std::string line;
        const std::vector<std::string> back = NamesPutBack(out, line);
        EXPECT_FALSE(back.empty()) << out;
        for (const std::string& name : back) {
            EXPECT_EQ(std::count(back.begin(), back.end(), name), 1) << line;
            EXPECT_TRUE(after.count(name) != 0 && own.count(name) != 0 && after.at(name) == own.at(name))
                << name << " is named as back, but is not the case's own\n" << line;
        }
        for (const char* file : {"job.fdb", "job.inp", "job.dtp"})
            EXPECT_NE(std::find(back.begin(), back.end(), file), back.end()) << file << " is not named\n" << line;
        EXPECT_EQ(out.find("cannot be proven whole"), std::string::npos) << out;
        EXPECT_EQ(out.find("no earlier good case"), std::string::npos) << out;
        // The case opens with its results.
        const int opened = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "check.kcl"}, folder.string(),
                                               (folder / "check.out").string(), Environment(folder));
        EXPECT_EQ(opened, 0) << KelTest::ReadWholeFile(folder / "check.out");
        if (!HasFailure()) fs::remove_all(folder);
    }
    std::cout << trials << " kills: " << standingA << " left case A standing, " << standingB
              << " case B (killed after it had finished); " << newResultsBesideOld
              << " of A's had the new results beside A's as .old; " << finishedFirst
              << " reruns ended before their moment (a rerun takes " << span << " s of processor time and makes "
              << fileEvents << " file events)\n";
}

}  // namespace
