# Oracle stand-in of the NASTRAN command: reads the GRID cards (free, small and large field) and
# the subcases of the deck and punches u = A x per subcase; the log counts the fatal errors.
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import oracle_field  # noqa: E402
import standin_common as sc  # noqa: E402

PROGRAM = "nastran"
USAGE = "DECK.bdf"


class DeckError(Exception):
    pass


def nastran_real(text, where):
    s = text.strip().upper().replace("D", "E")
    if not s:
        return 0.0
    m = re.fullmatch(r"([+-]?(?:\d+\.?\d*|\.\d+))([+-]\d+)", s)  # 1.5-3 means 1.5E-3
    if m:
        s = m.group(1) + "E" + m.group(2)
    try:
        return float(s)
    except ValueError:
        raise DeckError("%s: real number expected, found '%s'" % (where, text.strip()))


def nastran_int(text, where):
    try:
        return int(text.strip()) if text.strip() else 0
    except ValueError:
        raise DeckError("%s: integer expected, found '%s'" % (where, text.strip()))


def grid_fields(lines, i, where):
    """(fields after the card name, lines used) of the GRID card at lines[i]."""
    line = lines[i]
    if "," in line[:10]:
        f = [x.strip() for x in line.split(",")]
        fields = f[1:]
        used = 1
        if f[0].upper() == "GRID*" and i + 1 < len(lines) and lines[i + 1].lstrip()[:1] in ("*", ","):
            fields = fields[:4] + [x.strip() for x in lines[i + 1].split(",")][1:]
            used = 2
        return fields, used
    if line[:8].strip().upper() == "GRID*":
        first = line.ljust(72)
        fields = [first[8 + 16 * k:24 + 16 * k] for k in range(4)]
        used = 1
        if i + 1 < len(lines) and lines[i + 1].startswith("*"):
            cont = lines[i + 1].ljust(72)
            fields += [cont[8 + 16 * k:24 + 16 * k] for k in range(4)]
            used = 2
        else:
            raise DeckError("%s: large-field GRID* without its continuation" % where)
        return fields, used
    padded = line.ljust(72)
    return [padded[8 * k:8 * (k + 1)] for k in range(1, 9)], 1


def read_deck(path):
    lines = sc.read_lines(path)
    grids = []
    subcases = []
    in_bulk = False
    i = 0
    while i < len(lines):
        line = lines[i]
        where = "%s line %d" % (path, i + 1)
        s = line.strip()
        up = s.upper()
        if not s or s.startswith("$"):
            i += 1
            continue
        if not in_bulk:
            if up.startswith("BEGIN") and "BULK" in up:
                in_bulk = True
            elif up.startswith("SUBCASE"):
                f = up.replace("=", " ").split()
                subcases.append(nastran_int(f[1] if len(f) > 1 else "", where))
            i += 1
            continue
        name = re.split(r"[ ,]", s, 1)[0].upper() if "," in s[:10] else line[:8].strip().upper()
        if up.startswith("ENDDATA"):
            break
        if name in ("GRID", "GRID*"):
            fields, used = grid_fields(lines, i, where)
            fields = fields + [""] * 5
            gid = nastran_int(fields[0], where)
            cp = nastran_int(fields[1], where)
            if gid <= 0:
                raise DeckError("%s: GRID id must be positive" % where)
            if cp != 0:
                raise DeckError("%s: GRID %d in coordinate system %d; the stand-in knows only the basic one"
                                % (where, gid, cp))
            xyz = [nastran_real(fields[k], where) for k in (2, 3, 4)]
            grids.append((gid, xyz))
            i += used
            continue
        i += 1
    if not grids:
        raise DeckError("%s holds no GRID cards" % path)
    return grids, (subcases or [1])


def punch_text(grids, subcases):
    out = []

    def card(text):
        out.append("%-72s%8d" % (text, len(out) + 1))

    for sc_id in subcases:
        card("$TITLE   = STAND-IN u = A x")
        card("$SUBTITLE=")
        card("$LABEL   =")
        card("$DISPLACEMENTS")
        card("$REAL OUTPUT")
        card("$SUBCASE ID =%12d" % sc_id)
        for gid, (x, y, z) in grids:
            u = oracle_field.displacement(x, y, z)
            card("%10d%8s%18.6E%18.6E%18.6E" % (gid, "G", u[0], u[1], u[2]))
            card("%-18s%18.6E%18.6E%18.6E" % ("-CONT-", 0.0, 0.0, 0.0))
    return "\n".join(out) + "\n"


def main(argv):
    sc.record_call(PROGRAM, argv[1:])
    sc.end_by_signal_if_requested()
    sc.sleep_if_requested()
    args = argv[1:]
    if len(args) != 1 or not args[0] or args[0].startswith("-"):
        sc.usage(PROGRAM, USAGE)
    deck = args[0]
    stem = os.path.splitext(deck)[0]
    fatal = []
    requested = os.environ.get("KEL_STANDIN_FAIL", "")
    if requested.isdigit() and int(requested) > 0:
        # KEL_STANDIN_FAIL=n: a failed run with n fatal messages in its log
        for k in range(min(int(requested), 100)):
            fatal.append("USER FATAL MESSAGE: the run failed on request (KEL_STANDIN_FAIL=%s, %d)" % (requested, k + 1))
    else:
        try:
            grids, subcases = read_deck(deck)
            if not sc.results_left_out():
                sc.write_text(stem + ".pch", punch_text(grids, subcases))
        except (OSError, ValueError, IndexError, DeckError) as e:
            fatal.append("USER FATAL MESSAGE: %s" % e)
    log = "stand-in of the NASTRAN run of %s\n" % deck
    for m in fatal:
        log += "*** %s\n" % m
    log += "TOTAL FATAL ERRORS = %d\n" % len(fatal)
    sc.write_text(stem + ".log", log)
    sys.stdout.write(log)
    return 1 if fatal else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
