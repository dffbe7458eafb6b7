"""Shared behaviour of the stand-in analysis codes used by the tests.

Every stand-in records its call, refuses argument vectors it does not know with exit status 2
and a usage line, bounds the programs it starts, and honours four switches of the environment:
KEL_STANDIN_FAIL=1 makes it fail the way its code fails, KEL_STANDIN_NO_RESULTS=1 makes it
leave out its results file, KEL_STANDIN_SIGNAL=n makes it end by signal n (a killed or crashed
code) right after it recorded its call, leaving no other file, and KEL_STANDIN_SLEEP=s makes it
write its process id to standin_sleeping.pid and sleep s seconds (a long solve) before it goes
on. KEL_STANDIN_PAD_RESULTS=n adds n displacement lines of nodes the model does not have to the
ANSYS stand-in's results file (a long read), and KEL_STANDIN_SOLVE_SLEEP=s makes the ABAQUS
stand-in sleep s seconds once its solve's scratch folder is made (a long solve under way). The
ABAQUS stand-in also honours KEL_STANDIN_WAIT_FOR=name (after its call is recorded it waits until
the file name exists: a solve that another one overtakes), KEL_STANDIN_EXIT=n (its job ends at
once with status n and writes nothing, as without a licence) and KEL_STANDIN_INCOMPLETE=1 (its
job writes a data file without its completion line and ends with 0); a job command without
-interactive returns 0 at once and writes nothing, as ABAQUS's command does when it queues the
job. A stand-in asked to end (SIGTERM, as a cancelled run's caller asks) leaves as from an error, its
scratch files removed. Nothing here goes through a shell.
"""
import json
import os
import signal
import subprocess
import sys
import time

CALLS_FILE = "standin_calls.txt"
CHILD_TIME_LIMIT = 3600  # seconds; a child still running then is killed (a one-thread solve of 2 10^5 nodes takes many minutes)


def record_call(program, argv):
    """Appends one JSON line {"program", "argv", "folder"} to standin_calls.txt in the folder."""
    line = json.dumps({"program": program, "argv": list(argv), "folder": os.getcwd()})
    with open(CALLS_FILE, "a", encoding="utf-8", newline="\n") as f:
        f.write(line + "\n")


def end_by_signal_if_requested():
    """KEL_STANDIN_SIGNAL=n (a signal number above 0): the process ends by that signal, now."""
    text = os.environ.get("KEL_STANDIN_SIGNAL", "")
    if not text.isdigit() or int(text) <= 0:
        return
    number = int(text)
    # the default action, so that Python's own handlers (SIGINT) do not turn it into an exit;
    # SIGKILL and SIGSTOP take no handler and keep theirs
    try:
        signal.signal(number, signal.SIG_DFL)
    except (OSError, ValueError):
        pass
    sys.stdout.flush()
    os.kill(os.getpid(), number)
    # a signal whose default action is not to end the process: end by SIGKILL instead
    os.kill(os.getpid(), signal.SIGKILL)


def killed_by_signal_text(program, number):
    """How a child that signal `number` ended is reported: the signal by number and name, and for
    SIGKILL its most common sender."""
    try:
        name = " (%s)" % signal.Signals(number).name
    except ValueError:
        name = ""
    text = "%s was killed by signal %d%s" % (program, number, name)
    if number == signal.SIGKILL:
        text += "; the system's out-of-memory killer is its most common sender"
    return text


def end_cleanly_when_asked():
    """SIGTERM (a cancelled run's caller asking the code to end) ends the stand-in as an error
    would, through its clean-up: the scratch it made goes, the children it waits for are ended."""
    def ask_to_end(number, _frame):
        sys.exit(128 + number)
    signal.signal(signal.SIGTERM, ask_to_end)


def sleep_in_solve_if_requested():
    """KEL_STANDIN_SOLVE_SLEEP=s (seconds above 0): a sleep of s seconds, called once the solve's
    scratch folder is made, as a long solve is under way."""
    try:
        seconds = float(os.environ.get("KEL_STANDIN_SOLVE_SLEEP", ""))
    except ValueError:
        return
    if seconds > 0:
        # fixed wait: a stand-in made slow on purpose, as a long solve is
        time.sleep(seconds)


SLEEPING_PID_FILE = "standin_sleeping.pid"


def wait_for_file_if_requested():
    """KEL_STANDIN_WAIT_FOR=name: waits until the file `name` (from the working folder) exists,
    for at most CHILD_TIME_LIMIT seconds, as a solve that another one must overtake."""
    name = os.environ.get("KEL_STANDIN_WAIT_FOR", "")
    if not name:
        return
    deadline = time.monotonic() + CHILD_TIME_LIMIT
    while not os.path.exists(name) and time.monotonic() < deadline:
        # fixed wait: the pause between two looks for the file
        time.sleep(0.05)


def sleep_if_requested():
    """KEL_STANDIN_SLEEP=s (seconds above 0): the process id into standin_sleeping.pid, then a
    sleep of s seconds, as a long solve keeps its caller waiting."""
    text = os.environ.get("KEL_STANDIN_SLEEP", "")
    try:
        seconds = float(text)
    except ValueError:
        return
    if not seconds > 0:
        return
    with open(SLEEPING_PID_FILE, "w", encoding="utf-8", newline="\n") as f:
        f.write("%d\n" % os.getpid())
    # fixed wait: a stand-in made slow on purpose, as a long solve is
    time.sleep(seconds)


def usage(program, text):
    sys.stderr.write("usage: %s %s\n" % (program, text))
    sys.exit(2)


def fail_requested():
    return os.environ.get("KEL_STANDIN_FAIL", "") == "1"


def results_left_out():
    return os.environ.get("KEL_STANDIN_NO_RESULTS", "") == "1"


def results_padding():
    """KEL_STANDIN_PAD_RESULTS=n (n above 0): how many lines to add to the results; else 0."""
    text = os.environ.get("KEL_STANDIN_PAD_RESULTS", "")
    return int(text) if text.isdigit() else 0


def run_bounded(args, cwd=None, time_limit=CHILD_TIME_LIMIT, stdin=subprocess.DEVNULL, env=None, errors_apart=False):
    """Runs args (a list, no shell) and returns (exit status, combined output text); `env`, when
    given, is the child's whole environment. With errors_apart the child's standard error is
    kept apart: (exit status, output text, error text).

    A child that outlives time_limit is killed; the status is then None."""
    stderr = subprocess.PIPE if errors_apart else subprocess.STDOUT

    def text(data):
        return data.decode("utf-8", "replace") if data else ""

    def result(status, out, err):
        return (status, out, err) if errors_apart else (status, out + err)

    try:
        proc = subprocess.run(args, cwd=cwd, stdin=stdin, stdout=subprocess.PIPE, stderr=stderr,
                              timeout=time_limit, env=env)
    except subprocess.TimeoutExpired as e:
        return result(None, text(e.output), text(e.stderr) + "\nkilled after %d s\n" % time_limit)
    except OSError as e:
        return result(None, "", "cannot start %s: %s\n" % (args[0], e))
    return result(proc.returncode, text(proc.stdout), text(proc.stderr))


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def read_lines(path):
    """Lines of a text file with LF, CRLF or CR endings, without their ends."""
    with open(path, "r", encoding="utf-8", errors="replace", newline="") as f:
        data = f.read()
    return data.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def standin_dir():
    return os.path.dirname(os.path.realpath(__file__))
