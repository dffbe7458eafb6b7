# Oracle stand-in of the ANSYS batch command: reads the node block of the deck and writes the
# DTP results of u = A x as the deck's results macro would, and a listing with the error count.
# A database conversion macro ("resum,NAME,db" and "cdwrite,db,NAME,cdb") writes NAME.cdb from
# NAME.db instead: the stand-in's database is a deck text, copied as it is. A prepared Workbench
# input ("cdwrite,db,JOB,cdb" and "lswrite,N" lines) writes JOB.cdb from the lines before its
# first "allsel" and one file JOB.sNN a load step.
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import oracle_field  # noqa: E402
import standin_common as sc  # noqa: E402

PROGRAM = "ansys"
USAGE = ("-b [-p PRODUCT] [-m N] [-db N] [-np N] [-dis [-mpi openmpi|intelmpi|pcmpi] | -smp] [-j NAME] "
         "-i DECK.cdb -o LISTING.out")


class DeckError(Exception):
    pass


def parse_args(args):
    opts = {}
    i = 0
    with_value = {"-p", "-m", "-db", "-np", "-mpi", "-j", "-i", "-o"}
    alone = {"-b", "-dis", "-smp"}
    while i < len(args):
        a = args[i]
        if a in alone and a not in opts:
            opts[a] = True
            i += 1
        elif a in with_value and a not in opts and i + 1 < len(args) and args[i + 1]:
            opts[a] = args[i + 1]
            i += 2
        else:
            return None
    for num in ("-m", "-db", "-np"):
        if num in opts and not opts[num].isdigit():
            return None
    if "-b" not in opts or "-i" not in opts or "-o" not in opts:
        return None
    return opts


def _fortran_format_widths(fmt):
    """Widths of the integer and real fields of an NBLOCK format such as (3i9,6e21.13e3)."""
    m = re.fullmatch(r"\(\s*(\d+)i(\d+)\s*,\s*(\d+)e(\d+)\.\d+(?:e\d+)?\s*\)", fmt.strip().lower())
    if not m:
        raise DeckError("node block format %s not understood" % fmt.strip())
    return tuple(int(g) for g in m.groups())


def read_nodes(path):
    lines = sc.read_lines(path)
    nodes = []
    steps = 0
    tref = 0.0
    i = 0
    found = False
    while i < len(lines):
        line = lines[i]
        head = line.split(",")[0].strip().upper()
        if head == "NBLOCK":
            found = True
            f = [x.strip() for x in line.split(",")]
            declared = int(f[4]) if len(f) > 4 and f[4] else None
            i += 1
            if i >= len(lines):
                raise DeckError("%s line %d: node block without format line" % (path, i))
            ni, iw, nr, rw = _fortran_format_widths(lines[i])
            count = 0
            i += 1
            while i < len(lines):
                row = lines[i]
                s = row.strip()
                if s.upper().startswith("N,") or s.startswith("-1"):
                    break
                if not s:
                    i += 1
                    continue
                try:
                    nid = int(row[0:iw])
                    vals = []
                    start = ni * iw
                    for k in range(3):
                        chunk = row[start + k * rw:start + (k + 1) * rw].strip()
                        vals.append(float(chunk) if chunk else 0.0)
                except ValueError:
                    raise DeckError("%s line %d: node row not understood: %s" % (path, i + 1, row))
                nodes.append((nid, vals))
                count += 1
                i += 1
            if declared is not None and count != declared:
                raise DeckError("%s: node block declares %d nodes, holds %d" % (path, declared, count))
        elif head == "SOLVE":
            steps += 1
        elif head == "TREF":
            try:
                tref = float(line.split(",")[1])
            except (IndexError, ValueError):
                raise DeckError("%s line %d: TREF value not understood" % (path, i + 1))
        i += 1
    if not found:
        raise DeckError("%s holds no node block (NBLOCK)" % path)
    return nodes, max(steps, 1), tref


def a4(text):
    return (text + "    ")[:4]


def dtp_text(nodes, steps, tref):
    out = ["NUM STEP" + a4(" %d   " % steps)]
    for k in range(1, steps + 1):
        out.append("LOADSTEP" + a4(" %d   " % k))
        out.append("DISPLACEMENT")
        for nid, (x, y, z) in nodes:
            u = oracle_field.displacement(x, y, z)
            out.append("%11d  " % nid + "".join(" %26.16E" % v for v in u))
        # nodes past the model's, for a read that takes long
        first = max((nid for nid, _ in nodes), default=0) + 1
        out.extend("%11d   0.0 0.0 0.0" % (first + i) for i in range(sc.results_padding()))
        out.append("TEMPERATURE")
        out.append("ALL %26.16E" % tref)
    return "\n".join(out) + "\n"


def database_conversion(deck):
    """(database, deck written) of a conversion macro: "resum,NAME,EXT" then "cdwrite,db,NAME,cdb";
    None for any other input. The stand-in's database holds the deck text itself."""
    try:
        lines = sc.read_lines(deck)
    except OSError:
        return None
    resumed = written = None
    for line in lines:
        f = [x.strip() for x in line.split(",")]
        if f[0].lower() == "resum" and len(f) >= 3 and f[1]:
            resumed = f[1] + "." + f[2]
        elif f[0].lower() == "cdwrite" and len(f) >= 4 and f[2] and f[3].lower() == "cdb":
            written = f[2] + ".cdb"
    if resumed is None or written is None:
        return None
    return resumed, written


def workbench_run(deck):
    """(job, model lines, load-step numbers) of a prepared Workbench input: the lines before its
    first "allsel,all,all" are the model written by "cdwrite,db,JOB,cdb", and each "lswrite,N"
    writes load step N; None for any other input."""
    try:
        lines = sc.read_lines(deck)
    except OSError:
        return None
    job = None
    model = []
    steps = []
    in_model = True
    for line in lines:
        f = [x.strip() for x in line.split(",")]
        head = f[0].lower()
        if head == "allsel":
            in_model = False
        elif head == "cdwrite" and len(f) >= 4 and f[2] and f[3].lower() == "cdb":
            job = f[2]
        elif head == "lswrite" and len(f) >= 2 and f[1].isdigit():
            steps.append(int(f[1]))
        elif in_model:
            model.append(line)
    if job is None:
        return None
    return job, model, steps


def convert_workbench(job, model, steps):
    sc.write_text(job + ".cdb", "\n".join(model).rstrip("\n") + "\n")
    for n in steps:
        sc.write_text("%s.s%02d" % (job, n), "/COM, stand-in load step %d\n" % n)


def convert_database(database, written):
    read_nodes(database)  # a database without a node block is an error, as for a deck
    with open(database, "rb") as f:
        data = f.read()
    with open(written, "wb") as f:
        f.write(data)


def main(argv):
    sc.record_call(PROGRAM, argv[1:])
    sc.end_by_signal_if_requested()
    sc.sleep_if_requested()
    opts = parse_args(argv[1:])
    if opts is None:
        sc.usage(PROGRAM, USAGE)
    deck, listing = opts["-i"], opts["-o"]
    conversion = database_conversion(deck)
    workbench = workbench_run(deck) if conversion is None else None
    if workbench is not None:
        errors = []
        if sc.fail_requested():
            errors.append("The run failed on request (KEL_STANDIN_FAIL=1).")
        else:
            try:
                convert_workbench(*workbench)
            except OSError as e:
                errors.append(str(e))
        text = " stand-in of the ANSYS batch run: %s.cdb and %d load steps written\n" % (workbench[0], len(workbench[2]))
        for e in errors:
            text += "\n *** ERROR ***\n %s\n" % e
        text += "\n NUMBER OF WARNING MESSAGES ENCOUNTERED= 0\n"
        text += " NUMBER OF ERROR MESSAGES ENCOUNTERED= %d\n" % len(errors)
        sc.write_text(listing, text)
        return 8 if errors else 0
    if conversion is not None:
        errors = []
        if sc.fail_requested():
            errors.append("The run failed on request (KEL_STANDIN_FAIL=1).")
        else:
            try:
                convert_database(*conversion)
            except (OSError, ValueError, IndexError, DeckError) as e:
                errors.append(str(e))
        text = " stand-in of the ANSYS batch run: %s written from %s\n" % (conversion[1], conversion[0])
        for e in errors:
            text += "\n *** ERROR ***\n %s\n" % e
        text += "\n NUMBER OF WARNING MESSAGES ENCOUNTERED= 0\n"
        text += " NUMBER OF ERROR MESSAGES ENCOUNTERED= %d\n" % len(errors)
        sc.write_text(listing, text)
        return 8 if errors else 0
    base = os.path.splitext(os.path.basename(deck))[0]
    errors = []
    if sc.fail_requested():
        errors.append("The run failed on request (KEL_STANDIN_FAIL=1).")
    else:
        try:
            nodes, steps, tref = read_nodes(deck)
            if not sc.results_left_out():
                sc.write_text(base + ".dtp", dtp_text(nodes, steps, tref))
        except (OSError, ValueError, IndexError, DeckError) as e:
            errors.append(str(e))
    text = " stand-in of the ANSYS batch run: u = A x on the nodes of %s\n" % deck
    for e in errors:
        text += "\n *** ERROR ***\n %s\n" % e
    text += "\n NUMBER OF WARNING MESSAGES ENCOUNTERED= 0\n"
    text += " NUMBER OF ERROR MESSAGES ENCOUNTERED= %d\n" % len(errors)
    sc.write_text(listing, text)
    return 8 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
