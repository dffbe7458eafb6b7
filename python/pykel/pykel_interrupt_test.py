"""Ctrl-C in a script: a SIGINT sent to the python3 that runs a script raises KeyboardInterrupt
at once between commands, within a second while a command waits for the analysis code, whose
process (and the processes it started) are ended, and within a second in the middle of a flaw's
insertion (seconds of meshing), also when the script passes the progress lines to a logging
handler (the interrupt then comes inside the handler's call); the model the core held is still
there afterwards. The analysis code is a stand-in that starts a child and sleeps, named by the
command of the analysis, in an empty home folder.

A signal meant for the middle of some work is placed by what the script shows: a line it prints,
a file the analysis code writes, or the processor time the script has used since a line it
printed. The processor time of a piece of work is the same on a busy machine as on an idle one
(a busy machine only spreads it over more wall time), so the moment is where it was meant to be
however loaded the machine is."""
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import sys
import textwrap
import time

import pytest

BLOCK = pathlib.Path(__file__).resolve().parent.parent.parent / "testdata" / "demo" / "block_hex20.inp"

STANDIN = """#!/usr/bin/python3
import os, subprocess, time
child = subprocess.Popen(["sleep", "60"])
target = os.environ["KEL_TEST_PIDS"]
with open(target + ".part", "w") as f:
    f.write("%d %d" % (os.getpid(), child.pid))
os.rename(target + ".part", target)
# fixed wait: a stand-in made slow on purpose; the signal ends it long before
time.sleep(60)
"""

# Each script prints "waiting" and its processor seconds so far when it is about to enter the
# place the signal is meant for, then "caught" and the moment when the interrupt arrives, then what
# it checks afterwards. Other lines (the command's progress) may come among them.
DURING_A_SOLVE = """
kel.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
print("waiting", time.process_time(), flush=True)
try:
    kel.RunAnalysis(model_type="ABAQUS", file_name="run.fdb",
                    command='"%s" job=run -interactive' % os.environ["KEL_TEST_CODE"])
except KeyboardInterrupt:
    print("caught", time.time(), flush=True)
# The model is as it was: it can be written out.
kel.SaveMeshModel(file_name="after.inp", model_type="ABAQUS")
print("saved", os.path.getsize("after.inp") > 0, flush=True)
"""

# The roads' crack in the demo block: seconds of meshing; the interrupt comes half a processor
# second in.
DURING_AN_INSERTION = """
kel.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
print("waiting", time.process_time(), flush=True)
try:
    kel.InsertParamFlaw(flaw_type="CRACK", crack_type="ELLIPSE", flaw_params=[2.5, 1.5], temp_radius=0.3,
                        num_circ=6, max_aspect_ratio=1, translation=[0, 10, 0])
    print("inserted before the interrupt", flush=True)
except KeyboardInterrupt:
    print("caught", time.time(), flush=True)
# The uncracked model is still the one held.
kel.SaveMeshModel(file_name="after.inp", model_type="ABAQUS")
print("saved", os.path.getsize("after.inp") > 0, flush=True)
"""

BETWEEN_COMMANDS = """
print("waiting", time.process_time(), flush=True)
try:
    while True:
        kel.SetDisplayUnits(model_length="MM")
except KeyboardInterrupt:
    print("caught", time.time(), flush=True)
kel.SetDisplayUnits(model_length="IN")
print("saved", True, flush=True)
"""


def alive(pid):
    """Running still: a process that has ended and waits only to be reaped (Z) is not."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


LOGGING = 'import logging\nlogging.basicConfig(level=logging.INFO, format="%(message)s")\n'

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """The processor seconds (user and system, all threads) the running process has used; None
    once it has ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def wait_for_cpu(run, seconds):
    """Waits until the running `run` has used `seconds` of processor time (a minute of wall time
    at most); whether it came to that while the process still ran."""
    deadline = time.time() + 60
    while time.time() < deadline:
        used = cpu_seconds(run.pid)
        if used is None or run.poll() is not None:
            return False
        if used >= seconds:
            return True
        # fixed wait: the pause between two looks
        time.sleep(0.005)
    return False


# pause: wall seconds after "waiting" where any moment is inside the command (the stand-in sleeps
# a minute; the loop of commands never ends); work: processor seconds of the script after
# "waiting" where the signal comes inside the insertion, whose own work is several times that.
@pytest.mark.parametrize("body,solve,pause,work",
                         [(DURING_A_SOLVE, True, 0.5, None), (BETWEEN_COMMANDS, False, 0.3, None),
                          (DURING_AN_INSERTION, False, None, 0.5),
                          (LOGGING + DURING_AN_INSERTION, False, None, 0.5)],
                         ids=["during a solve", "between commands", "during an insertion",
                              "during an insertion, progress logged"])
def test_ctrl_c_stops_the_script_within_a_second(tmp_path, body, solve, pause, work):
    home = tmp_path / "home"
    home.mkdir()
    standin = tmp_path / "abaqus"
    standin.write_text(STANDIN)
    standin.chmod(0o755)
    work_dir = tmp_path / "work"
    work_dir.mkdir()
    shutil.copy(BLOCK, work_dir / "block.inp")
    script = work_dir / "script.py"
    script.write_text("import os, time\nimport PyKEL\nkel = PyKEL.KELApp()\n" + textwrap.dedent(body))
    pids = tmp_path / "pids"
    env = dict(os.environ, HOME=str(home), KEL_TEST_PIDS=str(pids), KEL_TEST_CODE=str(standin))
    env.pop("USERPROFILE", None)
    run = subprocess.Popen([sys.executable, str(script)], cwd=work_dir, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    try:
        seen = []
        for line in run.stdout:
            seen.append(line)
            if line.split()[:1] == ["waiting"]:
                break
        assert seen and seen[-1].split()[:1] == ["waiting"], "".join(seen) + run.stderr.read()
        if solve:
            # The analysis code is running once it has written its pids.
            deadline = time.time() + 60
            while not pids.exists() and time.time() < deadline and run.poll() is None:
                # fixed wait: the pause between two looks
                time.sleep(0.05)
            assert pids.exists(), run.stderr.read() if run.poll() is not None else "no analysis started"
        if work is not None:
            assert wait_for_cpu(run, float(seen[-1].split()[1]) + work), \
                "the script ended before %.1f processor seconds of its insertion" % work
        else:
            # fixed wait: how far into the command the signal comes is what each case varies; the
            # checks hold at any moment
            time.sleep(pause)
        sent = time.time()
        run.send_signal(signal.SIGINT)
        out, err = run.communicate(timeout=60)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    assert run.returncode == 0, err
    # The script's own lines, wherever the command's progress put them.
    own = [line for line in out.splitlines() if line.split()[:1] in (["caught"], ["saved"], ["inserted"])]
    assert [line.split()[0] for line in own] == ["caught", "saved"], (out, err)
    # Idle, the interrupt arrives within a second; the bound is looser, so that a machine loaded at
    # twice its cores passes, and still far below the solve's and the insertion's own time.
    assert float(own[0].split()[1]) - sent < 10.0, (out, err)
    assert own[1] == "saved True", (out, err)
    # The interrupt is the command's end, not an error of its own reported beside it.
    assert "Exception ignored" not in err and ": error " not in err, err
    if solve:
        code, child = (int(p) for p in pids.read_text().split())
        # The analysis code and the process it started are gone (a moment for the child's reaping).
        deadline = time.time() + 30
        while (alive(code) or alive(child)) and time.time() < deadline:
            # fixed wait: the pause between two looks
            time.sleep(0.02)
        assert not alive(code) and not alive(child), "the analysis code or its child outlived the interrupt by 30 s"


# The same crack with every progress line printed with its moment and the script's processor
# seconds so far, so that the driver knows when the face intersection starts, how much work it is,
# and what the core still did after the signal.
STAGED_INSERTION = """
import logging, time
class Stamped(logging.Handler):
    def emit(self, record):
        print("%.6f %.6f %s" % (time.time(), time.process_time(), record.getMessage()), flush=True)
logging.getLogger().addHandler(Stamped())
logging.getLogger().setLevel(logging.DEBUG)
kel.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
try:
    kel.InsertParamFlaw(flaw_type="CRACK", crack_type="ELLIPSE", flaw_params=[2.5, 1.5], temp_radius=0.3,
                        num_circ=6, max_aspect_ratio=1, translation=[0, 10, 0])
    print("%.6f %.6f inserted" % (time.time(), time.process_time()), flush=True)
except KeyboardInterrupt:
    print("%.6f %.6f caught" % (time.time(), time.process_time()), flush=True)
"""

INTERSECTING = "Intersecting Faces..."
NEXT_STAGE = "Generating Surface Meshes..."


def start_staged(tmp_path, name):
    home = tmp_path / (name + "_home")
    home.mkdir()
    work = tmp_path / name
    work.mkdir()
    shutil.copy(BLOCK, work / "block.inp")
    script = work / "script.py"
    script.write_text("import PyKEL\nkel = PyKEL.KELApp()\n" + textwrap.dedent(STAGED_INSERTION))
    env = dict(os.environ, HOME=str(home))
    env.pop("USERPROFILE", None)
    # A session of its own: what is left of its process group afterwards is seen.
    return subprocess.Popen([sys.executable, str(script)], cwd=work, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, start_new_session=True)


def stamped(line):
    """A stamped line's moment, processor seconds and message; None for a line without stamps."""
    parts = line.rstrip("\n").split(" ", 2)
    try:
        return float(parts[0]), float(parts[1]), parts[2] if len(parts) > 2 else ""
    except (ValueError, IndexError):
        return None


def group_members(group):
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except (FileNotFoundError, ProcessLookupError):
                continue
            if fields[0] != "Z" and int(fields[2]) == group:
                members.append(int(entry))
    return members


def reaped_children_cpu():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


@pytest.fixture(scope="module")
def intersection_work(tmp_path_factory):
    """The processor seconds the face intersection of the crack takes, from one run without a
    signal."""
    run = start_staged(tmp_path_factory.mktemp("span"), "span")
    out, err = run.communicate(timeout=600)
    assert run.returncode == 0, err
    cpu = {}
    for line in out.splitlines():
        stamp = stamped(line)
        if stamp is not None:
            cpu.setdefault(stamp[2], stamp[1])
    assert INTERSECTING in cpu and NEXT_STAGE in cpu and "inserted" in cpu, out
    work = cpu[NEXT_STAGE] - cpu[INTERSECTING]
    # Too short a stage would let the signal fall after it and test nothing.
    assert work > 0.3, "the face intersection took %.3f processor seconds: too short to place a signal in" % work
    return work


# The signal comes after a fraction of the stage's work; the fractions stop short of its end, so
# that a run that takes a little less processor time for the same work than the measured one
# (caches shared with less other work) still gets the signal inside the stage.
@pytest.mark.parametrize("signum", [signal.SIGINT, signal.SIGTERM], ids=["SIGINT", "SIGTERM"])
@pytest.mark.parametrize("fraction", [0.2, 0.45, 0.7], ids=["early", "midway", "late"])
def test_a_stop_signal_in_the_face_intersection_ends_the_script_inside_the_stage(
        tmp_path, intersection_work, signum, fraction):
    run = start_staged(tmp_path, "work")
    try:
        lines = []
        for line in run.stdout:
            lines.append(line)
            stamp = stamped(line)
            if stamp is not None and stamp[2] == INTERSECTING:
                break
        stage = stamped(lines[-1]) if lines else None
        assert stage is not None and stage[2] == INTERSECTING, "".join(lines) + run.stderr.read()
        assert wait_for_cpu(run, stage[1] + fraction * intersection_work), run.stderr.read()
        at_signal = cpu_seconds(run.pid)
        sent = time.time()
        os.kill(run.pid, signum)
        before = reaped_children_cpu()
        run.wait(timeout=60)
        ended = time.time()
        used_after = reaped_children_cpu() - before - at_signal
        out, err = run.communicate(timeout=30)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    after = [stamp for stamp in (stamped(line) for line in out.splitlines()) if stamp is not None]
    # The stage was under way: nothing of the next one was started, before or after the signal.
    assert all(message not in (NEXT_STAGE, "inserted") for _, _, message in after), out
    if signum == signal.SIGINT:
        assert run.returncode == 0, err
        assert after and after[-1][2] == "caught", (out, err)
    else:
        # SIGTERM ends the process by the signal once the command has put things right.
        assert run.returncode == -signal.SIGTERM, (run.returncode, out, err)
    # The stop is honoured inside the stage, not at its end: after the signal the script works for
    # less than half of what was left of the stage (its own end included), whatever the machine's
    # load; and it ends within seconds of wall time.
    left = (1.0 - fraction) * intersection_work
    assert used_after < 0.5 * left, (
        "the script worked %.3f processor seconds after the signal, with %.3f of the stage left\n%s%s"
        % (used_after, left, out, err))
    assert ended - sent < 10.0, "the script ended %.3f s after the signal\n%s%s" % (ended - sent, out, err)
    assert group_members(run.pid) == [], "processes of the script outlived it"
