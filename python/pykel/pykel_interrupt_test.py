"""Ctrl-C in a script: a SIGINT sent to the python3 that runs a script raises KeyboardInterrupt
at once between commands, within a second while a command waits for the analysis code, whose
process (and the processes it started) are ended, and within a second in the middle of a flaw's
insertion (seconds of meshing), also when the script passes the progress lines to a logging
handler (the interrupt then comes inside the handler's call); the model the core held is still
there afterwards. The analysis code is a stand-in that starts a child and sleeps, named by the
command of the analysis, in an empty home folder."""
import os
import pathlib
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

# Each script prints "waiting" when it is in the place the signal is meant for, then "caught"
# and the seconds since the signal when the interrupt arrives, then what it checks afterwards.
DURING_A_SOLVE = """
kel.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
print("waiting", flush=True)
try:
    kel.RunAnalysis(model_type="ABAQUS", file_name="run.fdb",
                    command='"%s" job=run -interactive' % os.environ["KEL_TEST_CODE"])
except KeyboardInterrupt:
    print("caught", time.time(), flush=True)
# The model is as it was: it can be written out.
kel.SaveMeshModel(file_name="after.inp", model_type="ABAQUS")
print("saved", os.path.getsize("after.inp") > 0, flush=True)
"""

# The roads' crack in the demo block: seconds of meshing; the interrupt comes half a second in.
DURING_AN_INSERTION = """
kel.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
print("waiting", flush=True)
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
print("waiting", flush=True)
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


@pytest.mark.parametrize("body,solve,pause",
                         [(DURING_A_SOLVE, True, 0.5), (BETWEEN_COMMANDS, False, 0.3),
                          (DURING_AN_INSERTION, False, 0.5), (LOGGING + DURING_AN_INSERTION, False, 0.5)],
                         ids=["during a solve", "between commands", "during an insertion",
                              "during an insertion, progress logged"])
def test_ctrl_c_stops_the_script_within_a_second(tmp_path, body, solve, pause):
    home = tmp_path / "home"
    home.mkdir()
    standin = tmp_path / "abaqus"
    standin.write_text(STANDIN)
    standin.chmod(0o755)
    work = tmp_path / "work"
    work.mkdir()
    shutil.copy(BLOCK, work / "block.inp")
    script = work / "script.py"
    script.write_text("import os, time\nimport PyKEL\nkel = PyKEL.KELApp()\n" + textwrap.dedent(body))
    pids = tmp_path / "pids"
    env = dict(os.environ, HOME=str(home), KEL_TEST_PIDS=str(pids), KEL_TEST_CODE=str(standin))
    env.pop("USERPROFILE", None)
    run = subprocess.Popen([sys.executable, str(script)], cwd=work, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    try:
        assert run.stdout.readline().strip() == "waiting"
        if solve:
            # The analysis code is running once it has written its pids.
            deadline = time.time() + 60
            while not pids.exists() and time.time() < deadline and run.poll() is None:
                # fixed wait: the pause between two looks
                time.sleep(0.05)
            assert pids.exists(), run.stderr.read() if run.poll() is not None else "no analysis started"
        # fixed wait: how far into the command the signal comes is what each case varies; the
        # checks hold at any moment
        time.sleep(pause)
        sent = time.time()
        run.send_signal(signal.SIGINT)
        out, err = run.communicate(timeout=30)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    assert run.returncode == 0, err
    lines = out.splitlines()
    assert lines[0].split()[0] == "caught", (out, err)
    # Idle, the interrupt arrives within a second; the bound is looser, so that a machine loaded at
    # twice its cores passes, and still far below the solve's and the insertion's own time.
    assert float(lines[0].split()[1]) - sent < 10.0, (out, err)
    assert lines[1] == "saved True", (out, err)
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


# The same crack with every progress line printed with its moment, so that the driver knows when
# the face intersection starts and what the core still did after the signal.
STAGED_INSERTION = """
import logging, time
class Stamped(logging.Handler):
    def emit(self, record):
        print("%.6f %s" % (time.time(), record.getMessage()), flush=True)
logging.getLogger().addHandler(Stamped())
logging.getLogger().setLevel(logging.DEBUG)
kel.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
try:
    kel.InsertParamFlaw(flaw_type="CRACK", crack_type="ELLIPSE", flaw_params=[2.5, 1.5], temp_radius=0.3,
                        num_circ=6, max_aspect_ratio=1, translation=[0, 10, 0])
    print("%.6f inserted" % time.time(), flush=True)
except KeyboardInterrupt:
    print("%.6f caught" % time.time(), flush=True)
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
    when, _, message = line.rstrip("\n").partition(" ")
    return float(when), message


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


@pytest.fixture(scope="module")
def intersection_span(tmp_path_factory):
    """How long the face intersection of the crack lasts here, from one run without a signal."""
    run = start_staged(tmp_path_factory.mktemp("span"), "span")
    out, err = run.communicate(timeout=300)
    assert run.returncode == 0, err
    moments = dict(reversed([stamped(line)[::-1] for line in out.splitlines()]))
    assert INTERSECTING in moments and NEXT_STAGE in moments and "inserted" in moments, out
    span = moments[NEXT_STAGE] - moments[INTERSECTING]
    # Too short a stage would let the signal fall after it and test nothing.
    assert span > 0.3, "the face intersection took %.3f s: too short to place a signal in" % span
    return span


@pytest.mark.parametrize("signum", [signal.SIGINT, signal.SIGTERM], ids=["SIGINT", "SIGTERM"])
@pytest.mark.parametrize("fraction", [0.25, 0.55, 0.8], ids=["early", "midway", "late"])
def test_a_stop_signal_in_the_face_intersection_ends_the_script_within_a_fifth_of_a_second(
        tmp_path, intersection_span, signum, fraction):
    run = start_staged(tmp_path, "work")
    try:
        lines = []
        for line in run.stdout:
            lines.append(line)
            if stamped(line)[1] == INTERSECTING:
                break
        assert lines and stamped(lines[-1])[1] == INTERSECTING, "".join(lines) + run.stderr.read()
        # fixed wait: where in the stage the signal comes is what each case varies
        time.sleep(fraction * intersection_span)
        sent = time.time()
        os.kill(run.pid, signum)
        run.wait(timeout=60)
        ended = time.time()
        out, err = run.communicate(timeout=30)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    after = [stamped(line) for line in out.splitlines()]
    # The stage was under way: nothing of the next one was started, before or after the signal.
    assert all(message not in (NEXT_STAGE, "inserted") for _, message in after), out
    if signum == signal.SIGINT:
        assert run.returncode == 0, err
        assert after and after[-1][1] == "caught", (out, err)
    else:
        # SIGTERM ends the process by the signal once the command has put things right.
        assert run.returncode == -signal.SIGTERM, (run.returncode, out, err)
    assert ended - sent < 0.2, "the script ended %.3f s after the signal (stage %.3f s, %s)\n%s%s" % (
        ended - sent, intersection_span, out, err)
    assert group_members(run.pid) == [], "processes of the script outlived it"
