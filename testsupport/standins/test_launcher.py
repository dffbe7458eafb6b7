"""Starts one test program after taking the memory it holds from the machine's pool of the tests.

ctest knows only its own run: two runs side by side (two clones, a developer's run beside CI) each
start as many tests as the machine has cores, and on a small machine the sanitized programs and
batch runs of both together do not fit, so the kernel kills one and a sound test fails. Every test
ctest starts therefore comes through here (the programs' CROSSCOMPILING_EMULATOR, the scripts'
first word): it takes the shares its program needs (--mb, measured peaks of the program and what
it starts, the solves of ccx left out: they draw from their own pool, so a test waiting on its
solve never holds what the solve needs), runs the program, gives them back when it ends, and ends
as the program ended.

    test_launcher --mb N [--table FILE] -- program [argument ...]

The table (cmake/test_memory.txt: lines "program MB", '#' comments) gives the measured need of the
programs that hold more than N: the first word of the command whose file name it lists (a window
test's program comes after the scripts of its X server).

A listing of a gtest program's tests (--gtest_list_tests, at build time) runs at once. With
KEL_TEST_MEMORY_LOG naming a file, the launcher also samples the resident memory of the program
and everything it starts (ccx left out) and appends its peak in MB and the command to that file:
how the needs given to the programs are measured."""
import os
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine_memory  # noqa: E402

SAMPLE_SECONDS = 0.2


USAGE = "usage: test_launcher --mb N [--table FILE] -- program [argument ...]"


def _megabytes(text, where):
    mb = int(text)
    if mb <= 0:
        raise ValueError("%sthe memory of a test is a positive number of MB, not %s" % (where, text))
    return mb


def read_table(path):
    """{program file name: MB} of a table file; raises ValueError naming the file and line."""
    table = {}
    with open(path, "r", encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            where = "%s:%d: " % (path, number)
            if len(words) != 2:
                raise ValueError("%sa line is a program and its MB, not %r" % (where, line.strip()))
            table[words[0]] = _megabytes(words[1], where)
    return table


def parse(argv):
    """(MB, command) from the arguments; raises ValueError naming what is wrong."""
    if "--" not in argv:
        raise ValueError(USAGE)
    at = argv.index("--")
    options, command = argv[:at], argv[at + 1:]
    if len(options) not in (2, 4) or options[0] != "--mb" or not command:
        raise ValueError(USAGE)
    if len(options) == 4 and options[2] != "--table":
        raise ValueError(USAGE)
    mb = _megabytes(options[1], "")
    if len(options) == 4:
        table = read_table(options[3])
        for word in command:
            name = os.path.basename(word)
            if name in table:
                return table[name], command
    return mb, command


def _children(pid):
    found = []
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, tid), "r", encoding="ascii") as f:
                found.extend(int(c) for c in f.read().split())
    except (OSError, ValueError):
        pass
    return found


def tree_rss_mb(root, left_out=("ccx",)):
    """The resident memory in MB of `root` and every process under it, those named in
    `left_out` (and what they start) not counted."""
    page_mb = os.sysconf("SC_PAGE_SIZE") / (1024.0 * 1024.0)
    total = 0.0
    todo = [root]
    while todo:
        pid = todo.pop()
        try:
            with open("/proc/%d/comm" % pid, "r", encoding="ascii", errors="replace") as f:
                if f.read().strip() in left_out:
                    continue
            with open("/proc/%d/statm" % pid, "r", encoding="ascii") as f:
                total += int(f.read().split()[1]) * page_mb
        except (OSError, ValueError, IndexError):
            continue
        todo.extend(_children(pid))
    return total


class PeakSampler(threading.Thread):
    """Samples the tree of one process until stop(): its peak in MB."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.peak = 0.0
        self.done = threading.Event()

    def run(self):
        while True:
            self.peak = max(self.peak, tree_rss_mb(self.pid))
            # the sampling period of a measurement, not a wait for a condition
            if self.done.wait(SAMPLE_SECONDS):
                return

    def stop(self):
        self.done.set()
        self.join()
        return self.peak


def _log_peak(path, peak, command):
    line = "%d %s\n" % (round(peak), " ".join(command))
    fd = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_NOFOLLOW, 0o600)
    try:
        os.write(fd, line.encode("utf-8", "replace"))
    finally:
        os.close(fd)


def settle(child, need_mb, least=None, most=None, rss=tree_rss_mb):
    """Waits after a start on the machine's room alone until the next start can see its memory:
    until the program ends, or has shown all but ROOM_MB / 2 of its need (after at least `least`
    seconds, so that a stream of small starts cannot outrun their own memory), or for `most`
    seconds. Holding the queue the full `most` every time made each such start cost every
    waiting test that long."""
    least = machine_memory.SETTLE_LEAST_SECONDS if least is None else least
    most = machine_memory.SETTLE_SECONDS if most is None else most
    begin = time.monotonic()
    while child.poll() is None:
        spent = time.monotonic() - begin
        if spent >= most or (spent >= least and rss(child.pid) >= need_mb - machine_memory.ROOM_MB / 2):
            return
        # fixed wait: the pause between looks of a wait for the condition, bounded by `most`
        time.sleep(machine_memory.POLL_SECONDS)


def _end_as(code):
    """Ends this process as the program ended: its exit code, or its signal again."""
    if code < 0:
        sig = -code
        if sig not in (signal.SIGKILL, signal.SIGSTOP):
            signal.signal(sig, signal.SIG_DFL)
        os.kill(os.getpid(), sig)
    sys.exit(code if code >= 0 else 128 - code)


def main(argv):
    try:
        mb, command = parse(argv)
    except (ValueError, OSError) as e:
        print("test_launcher: %s" % e, file=sys.stderr)
        return 2
    if "--gtest_list_tests" in command:
        os.execv(command[0], command)
    shares = machine_memory.Shares(machine_memory.shares_for_mb(mb, kind=machine_memory.TESTS),
                                   kind=machine_memory.TESTS, room=True,
                                   overflow_after=machine_memory.OVERFLOW_SECONDS)

    def say_wait():
        print("test_launcher: waiting for %d MB of the machine's test memory pool (%s)"
              % (mb, shares.folder), file=sys.stderr, flush=True)
    # A test waits as long as ctest lets it: its time limit ends a wait that never ends.
    shares.acquire(float("inf"), say_wait)
    with shares:
        child = subprocess.Popen(command, close_fds=False)
        # from here on a stop is the program's, also while a start settles
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, lambda s, _f: child.send_signal(s))
        if shares.overflow:
            print("test_launcher: started on the machine's free memory after waiting for the pool",
                  file=sys.stderr, flush=True)
            settle(child, mb)
            shares.let_queue_go()
        log = os.environ.get("KEL_TEST_MEMORY_LOG")
        sampler = PeakSampler(child.pid) if log else None
        if sampler:
            sampler.start()
        code = child.wait()
        if sampler:
            _log_peak(log, sampler.stop(), command)
    _end_as(code)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
