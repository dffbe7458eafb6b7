# Stand-in for the ABAQUS command (job run, Python post-processing, CAE volume meshing) on top of
# ccx and tetgen. Started by the tests through the settings key "executable" of "kel_abaqus".
import math
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import abaqus_deck  # noqa: E402
import equilibrium  # noqa: E402
import frd_results  # noqa: E402
import machine_memory  # noqa: E402
import standin_common as sc  # noqa: E402
import standin_config  # noqa: E402

PROGRAM = "abaqus"
USAGE = ("job=NAME [cpus=N] [ask_delete=NO] [-interactive] -analysis | python SCRIPT | "
         "cae noGUI=surf_to_vol.py")
# ccx lines that mean a request was dropped although ccx exits with 0
CCX_DROPPED = ("cannot be inter", "does not exist", "no set defined")


def error_dat(name, messages, prints=""):
    text = prints
    if text and not text.endswith("\n"):
        text += "\n"
    for m in messages:
        text += "***ERROR: %s\n" % m
    sc.write_text(name + ".dat", text)


def parse_job_args(args):
    job = None
    cpus = 1
    flags = []
    for a in args:
        if a.startswith("job=") and job is None and len(a) > 4:
            job = a[4:]
        elif re.fullmatch(r"cpus=[1-9][0-9]*", a):
            cpus = int(a[5:])
        elif a == "ask_delete=NO":
            pass
        elif a in ("-interactive", "-analysis", "-datacheck") and a not in flags:
            flags.append(a)
        else:
            return None
    if job is None or "/" in job or "\\" in job:
        return None
    if ("-analysis" in flags) == ("-datacheck" in flags):
        return None
    return job, cpus, "-datacheck" in flags, "-interactive" not in flags


def ccx_errors(output):
    errors = []
    lines = output.split("\n")
    for i, line in enumerate(lines):
        s = line.strip()
        if s.startswith("*ERROR"):
            # ccx goes on with the error on the lines after it ("node 1 in direction 1 is ...")
            # until an empty line: the error is all of them, in one line
            text = s.lstrip("*").strip()
            for more in lines[i + 1:i + 8]:
                if not more.strip() or more.strip().startswith("*"):
                    break
                text += " " + more.strip()
            errors.append(text)
        elif s.startswith("*WARNING") and any(k in s for k in CCX_DROPPED):
            detail = ""
            if "cannot be inter" in s and i + 2 < len(lines) and "Card image" in lines[i + 1]:
                detail = "(card: %s)" % lines[i + 2].strip()
            errors.append(("ccx dropped a request: " + s.lstrip("*").strip() + " " + detail).strip())
    return errors


# ccx's own loops (stiffness, stresses) run on the cpus the command line asks, its equation solver
# on one thread. ccx 2.20's threaded SPOOLES now and then returns a wrong solution of the same deck
# without a word (5 of 29 runs of a 2.55 10^4-node deck off by 0.1 % to 55 % of max |u|, the solver
# alone threaded); on one thread it is bitwise repeatable, also with the loops threaded. Its
# iterative solvers stop at a residual of 1e-4 of the right-hand side: ITERATIVE SCALING left the
# unit cube's stresses 0.1 % off and a small cracked block pulled by a displacement 30 % of max |u|
# off, so a *Static step gets them only when its deck names them. OMP_NUM_THREADS gives ccx's set-up
# of the matrix structure its threads, and every count not named; NUMBER_OF_CPUS would cap them.
def ccx_environment(loop_threads):
    env = {k: v for k, v in os.environ.items() if k != "NUMBER_OF_CPUS" and not k.startswith("CCX_NPROC_")}
    env["OMP_NUM_THREADS"] = "1"
    env["CCX_NPROC_STIFFNESS"] = str(loop_threads)
    env["CCX_NPROC_RESULTS"] = str(loop_threads)
    env["CCX_NPROC_EQUATION_SOLVER"] = "1"
    return env


def settings_line(loop_threads):
    return ("abaqus stand-in: *Static with the deck's SOLVER= or else SPOOLES, other procedures with SPOOLES; "
            "ccx's stiffness and stresses on up to %d thread(s), its equation solver on 1\n" % loop_threads)


# a printed row (node or element number first) with a value that is not a finite number
NON_FINITE_ROW = re.compile(r"^[ \t]*\d+[ \t][^\n]*?(?<![\w.+-])[-+]?(?:nan|inf(?:inity)?)(?![\w.])",
                            re.IGNORECASE | re.MULTILINE)


def non_finite_result(folder, job):
    """What of the results is not a finite number (a displacement of the .frd, a printed row of the
    .dat), as a text, or None."""
    frd_path = os.path.join(folder, job + ".frd")
    if os.path.exists(frd_path):
        try:
            frd = frd_results.read_frd(frd_path, with_mesh=False)
        except (OSError, frd_results.FrdError, ValueError):
            frd = None  # a results file ccx did not finish is found by the other checks
        for rs in frd.sets if frd else []:
            for node, values in sorted(rs.fields.get("DISP", {}).items()):
                if not all(math.isfinite(v) for v in values):
                    return "ccx returned a displacement that is not a number (node %d, step %d)" % (node, rs.step)
    dat_path = os.path.join(folder, job + ".dat")
    if os.path.exists(dat_path):
        with open(dat_path, "r", encoding="latin-1") as f:
            m = NON_FINITE_ROW.search(f.read())
        if m:
            return "ccx printed a value that is not a number (%s)" % " ".join(m.group(0).split())
    return None


def solve_once(job, filtered, loop_threads):
    """Runs ccx on the filtered deck in a scratch folder of its own; (status, output, errors, scratch).
    Whatever ends the solve early (an error, the caller's request to end) removes the scratch."""
    scratch = tempfile.mkdtemp(prefix=".kel_ccx_", dir=".")
    try:
        return solve_in(scratch, job, filtered, loop_threads)
    except BaseException:
        shutil.rmtree(scratch, ignore_errors=True)
        raise


def solve_in(scratch, job, filtered, loop_threads):
    # the files the deck names by relative path (results of a global model, ...) stay in reach
    for entry in os.listdir("."):
        if not entry.startswith(".kel_ccx_") and not entry.startswith(job + "."):
            os.symlink(os.path.abspath(entry), os.path.join(scratch, entry))
    # the lines keep the deck's own end: ccx reacts to added empty lines at the end of a deck
    text = "\n".join(filtered)
    sc.write_text(os.path.join(scratch, job + ".inp"), text if text.endswith("\n") else text + "\n")
    sc.sleep_in_solve_if_requested()
    # the memory the solve needs comes from the machine's pool, shared with every other test run
    nodes = machine_memory.deck_nodes(filtered)
    try:
        shares = machine_memory.Shares(machine_memory.shares_for_nodes(nodes), room=True)
    except OSError as e:
        return 1, "", ["the machine's memory pool of solves cannot be used: %s" % e], scratch
    # A solve that waits says so at once, on standard output (the terminal of an interactive
    # job, which the product follows) and in the job's log, and says how long it waited when it
    # starts; the log keeps both lines above ccx's output ("waited S s for memory" is what a
    # report of the run's time sums).
    said = []
    begin = time.monotonic()

    def say(line):
        said.append(line + "\n")
        sys.stdout.write(line + "\n")
        sys.stdout.flush()
        try:
            sc.write_text(job + ".log", settings_line(loop_threads) + "".join(said))
        except OSError:
            pass  # the log is written whole after the solve, where a failure is reported

    with shares:
        if not shares.acquire(sc.CHILD_TIME_LIMIT, on_wait=lambda: say(shares.wait_text())):
            return 1, "".join(said), ["no memory for ccx came free within %d s (the machine's pool of solves in %s)"
                                      % (sc.CHILD_TIME_LIMIT, shares.folder)], scratch
        if said:
            say("waited %.1f s for memory" % (time.monotonic() - begin))
        status, output = sc.run_bounded([standin_config.CCX, "-i", job], cwd=scratch,
                                        env=ccx_environment(loop_threads))
        output = "".join(said) + output
    errors = ccx_errors(output)
    if status is None:
        errors.append("ccx did not finish within %d s" % sc.CHILD_TIME_LIMIT)
    elif status < 0 and not errors:
        errors.append(sc.killed_by_signal_text("ccx", -status))
    elif status != 0 and not errors:
        errors.append("ccx ended with status %d" % status)
    if status == 0 and not errors and "Job finished" not in output:
        errors.append("ccx did not report \"Job finished\"")
    if not errors:
        bad = non_finite_result(scratch, job)
        if bad:
            errors.append(bad)
    return status, output, errors, scratch


def job_exit_requested():
    """KEL_STANDIN_EXIT=n (n above 0): the job's command ends at once with status n and writes
    nothing, as ABAQUS does when its licence token cannot be had; else None."""
    text = os.environ.get("KEL_STANDIN_EXIT", "")
    return int(text) if text.isdigit() and int(text) > 0 else None


def run_job(job, cpus, datacheck, queued):
    deck = job + ".inp"
    # without -interactive ABAQUS queues the job and its command returns 0 at once; the stand-in
    # runs no job later
    if queued:
        return 0
    status = job_exit_requested()
    if status is not None:
        return status
    # KEL_STANDIN_INCOMPLETE=1: the data file of a job that stopped before its end, and status 0
    if os.environ.get("KEL_STANDIN_INCOMPLETE", "") == "1":
        sc.write_text(job + ".dat", "   Abaqus stand-in\n\n S T E P       1\n")
        return 0
    if datacheck:
        error_dat(job, ["-datacheck is not supported by the stand-in (ccx has no data check)"])
        return 1
    if sc.fail_requested():
        error_dat(job, ["analysis failed on request (KEL_STANDIN_FAIL=1)"])
        return 1
    try:
        lines = abaqus_deck.read_lines_with_includes(deck)
    except (OSError, abaqus_deck.DeckError) as e:
        error_dat(job, ["cannot read the input file %s: %s" % (deck, e)])
        return 1
    try:
        refused = abaqus_deck.refusals(lines)
    except (ValueError, IndexError, abaqus_deck.DeckError) as e:
        refused = ["the input file cannot be read for ccx: %s" % e]
    if refused:
        error_dat(job, refused)
        return 1
    try:
        filtered = abaqus_deck.filter_deck(lines)
    except (ValueError, IndexError, abaqus_deck.DeckError) as e:
        error_dat(job, ["the input file cannot be filtered for ccx: %s" % e])
        return 1
    # every static step prints the forces at its held nodes, for the check of its equilibrium
    plan = equilibrium.Plan(lines)
    filtered = equilibrium.with_reaction_prints(filtered, plan)
    status, output, errors, scratch = solve_once(job, filtered, cpus)
    balance = []
    try:
        for ext in (".frd", ".dat", ".sta"):
            src = os.path.join(scratch, job + ext)
            if os.path.exists(src):
                os.replace(src, job + ext)
            elif os.path.exists(job + ext):
                os.remove(job + ext)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    prints = ""
    if os.path.exists(job + ".dat"):
        with open(job + ".dat", "r", encoding="latin-1") as f:
            prints = f.read()
    # the prints the check asked for are not the deck's: they leave the data file
    prints, reactions = equilibrium.split_prints(prints)
    if not errors:
        unbalanced, balance = equilibrium.check(plan, reactions)
        errors.extend(unbalanced)
    sc.write_text(job + ".log", settings_line(cpus) + output + "".join(
        "abaqus stand-in: %s\n" % line for line in balance + [e for e in errors if "does not balance" in e]))
    if errors:
        error_dat(job, errors, prints)
        return status if status else 1
    if prints and not prints.endswith("\n"):
        prints += "\n"
    sc.write_text(job + ".dat", prints + "ANALYSIS COMPLETE\n")
    if sc.results_left_out() and os.path.exists(job + ".frd"):
        os.remove(job + ".frd")
    return 0


def run_python(script):
    if sc.fail_requested():
        sys.stderr.write("Abaqus Error: the script %s failed on request (KEL_STANDIN_FAIL=1)\n" % script)
        return 1
    if sc.results_left_out():
        return 0
    if not os.path.isfile(script):
        sys.stderr.write("Abaqus Error: cannot open the script %s\n" % script)
        return 1
    # the script runs in its own folder, as ABAQUS runs it
    folder = os.path.dirname(script) or "."
    name = os.path.basename(script)
    boot = ("import runpy, sys; sys.path.insert(0, %r); sys.argv = [%r]; "
            "runpy.run_path(%r, run_name='__main__')" % (sc.standin_dir(), name, name))
    # the script's error text goes to standard error, as the Python of ABAQUS writes it
    status, output, errors = sc.run_bounded([sys.executable, "-I", "-c", boot], cwd=folder, errors_apart=True)
    sys.stdout.write(output)
    sys.stderr.write(errors)
    if status is None:
        sys.stderr.write("Abaqus Error: the script %s did not finish within %d s\n" % (script, sc.CHILD_TIME_LIMIT))
        return 1
    return status


def run_cae(script):
    import surf_to_vol
    return surf_to_vol.run(script)


def main(argv):
    sc.end_cleanly_when_asked()
    sc.record_call(PROGRAM, argv[1:])
    sc.end_by_signal_if_requested()
    sc.sleep_if_requested()
    sc.wait_for_file_if_requested()
    args = argv[1:]
    if len(args) == 2 and args[0] == "python":
        return run_python(args[1])
    if len(args) == 2 and args[0] == "cae" and args[1].startswith("noGUI=") and len(args[1]) > 6:
        return run_cae(args[1][6:])
    parsed = parse_job_args(args)
    if parsed is None:
        sc.usage(PROGRAM, USAGE)
    return run_job(*parsed)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
