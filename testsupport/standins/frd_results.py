"""Reader of the results file (.frd) that ccx writes, ASCII or binary, and of the printed
integration-point values of its data file (.dat).

Only what the stand-in output database needs is kept: nodes, elements, and per result set
(step, increment) the time and the nodal fields by their .frd names with their component names.
"""
import struct

ELEMENT_NODE_COUNTS = {1: 8, 2: 6, 3: 4, 4: 20, 5: 15, 6: 10, 7: 3, 8: 6, 9: 4, 10: 8, 11: 2, 12: 3}


class FrdError(Exception):
    pass


class ResultSet:
    def __init__(self, step, increment, time):
        self.step = step
        self.increment = increment
        self.time = time
        self.fields = {}       # name -> {node: tuple of values}
        self.components = {}   # name -> list of component names


class FrdFile:
    def __init__(self):
        self.nodes = {}        # id -> (x, y, z)
        self.elements = {}     # id -> (frd type, [node ids])
        self.sets = []         # ResultSet in file order


def _number(text):
    # Most numbers carry an E exponent; only a D exponent needs the text changed. No text that
    # float() takes holds a D, so trying it first gives the same values.
    try:
        return float(text)
    except ValueError:
        return float(text.replace("D", "E").replace("d", "e"))


def _fixed_values(text, width=12):
    text = text.rstrip()
    chunks = [text[i:i + width] for i in range(0, len(text), width)]
    try:
        # float() skips the blanks round a number; a blank chunk alone is refused and takes the
        # slow way below.
        return list(map(float, chunks))
    except ValueError:
        return [_number(c.strip()) for c in chunks if c.strip()]


class _Cursor:
    """Lines of an .frd file, with the binary records between them read at the same position."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def next_line(self):
        if self.pos >= len(self.data):
            return None
        end = self.data.find(b"\n", self.pos)
        if end < 0:
            end = len(self.data)
        line = self.data[self.pos:end].decode("latin-1").rstrip("\r")
        self.pos = end + 1
        return line

    def lines_to_end_line(self):
        """The lines before the next line that starts with " -3" (the end of an ASCII block),
        decoded as next_line gives them, and moves past that line; None when there is none (the
        position then stays)."""
        if self.data.startswith(b" -3", self.pos):
            end = self.pos
        else:
            end = self.data.find(b"\n -3", self.pos)
            if end < 0:
                return None
            end += 1
        text = self.data[self.pos:end - 1 if end > self.pos else end].decode("latin-1")
        lines = text.split("\n") if end > self.pos else []
        if "\r" in text:
            lines = [line.rstrip("\r") for line in lines]
        line_end = self.data.find(b"\n", end)
        self.pos = len(self.data) if line_end < 0 else line_end + 1
        return lines

    def skip_to_end_line(self):
        """Moves past the next line that starts with " -3" (the end of an ASCII block); False
        when there is none."""
        if self.data.startswith(b" -3", self.pos):
            end = self.pos
        else:
            end = self.data.find(b"\n -3", self.pos)
            if end < 0:
                return False
            end += 1
        line_end = self.data.find(b"\n", end)
        self.pos = len(self.data) if line_end < 0 else line_end + 1
        return True

    def unpack(self, fmt):
        try:
            values = struct.unpack_from(fmt, self.data, self.pos)
        except struct.error:
            raise FrdError("binary block cut short")
        self.pos += struct.calcsize(fmt)
        return values


def read_frd(path, with_mesh=True):
    """The .frd file at `path`; without `with_mesh` its ASCII node and element blocks are passed
    over unread (nodes and elements stay empty), for a caller that wants the results alone."""
    with open(path, "rb") as f:
        cur = _Cursor(f.read())
    frd = FrdFile()
    pending = None  # (step, increment) from the last PSTEP line
    next_line = cur.next_line

    while True:
        line = next_line()
        if line is None:
            break
        toks = line.split()
        key = toks[0] if toks else ""
        if key == "9999":
            break
        if key == "2C":
            count, fmt = _block_count_format(line)
            if fmt >= 2:
                for _ in range(count):
                    nid, x, y, z = cur.unpack("<i3d")
                    frd.nodes[nid] = (x, y, z)
            elif not with_mesh:
                if not cur.skip_to_end_line():
                    raise FrdError("%s: node block not ended" % path)
            else:
                idw = 5 if fmt == 0 else 10
                while True:
                    line = next_line()
                    if line is None:
                        raise FrdError("%s: node block not ended" % path)
                    if line.startswith(" -3"):
                        break
                    nid = int(line[3:3 + idw])
                    vals = _fixed_values(line[3 + idw:])
                    frd.nodes[nid] = tuple((vals + [0.0, 0.0, 0.0])[:3])
        elif key == "3C":
            count, fmt = _block_count_format(line)
            if fmt >= 2:
                for _ in range(count):
                    eid, etype, _grp, _mat = cur.unpack("<4i")
                    n = ELEMENT_NODE_COUNTS.get(etype)
                    if n is None:
                        raise FrdError("%s: element type %d unknown" % (path, etype))
                    frd.elements[eid] = (etype, list(cur.unpack("<%di" % n)))
            elif not with_mesh:
                if not cur.skip_to_end_line():
                    raise FrdError("%s: element block not ended" % path)
            else:
                idw = 5 if fmt == 0 else 10
                current = None
                while True:
                    line = next_line()
                    if line is None:
                        raise FrdError("%s: element block not ended" % path)
                    if line.startswith(" -3"):
                        break
                    if line.startswith(" -1"):
                        f = line[3:].split()
                        current = int(f[0])
                        frd.elements[current] = (int(f[1]), [])
                    elif line.startswith(" -2") and current is not None:
                        body = line[3:]
                        frd.elements[current][1].extend(
                            int(body[i:i + idw]) for i in range(0, len(body.rstrip()), idw) if body[i:i + idw].strip())
        elif key == "1PSTEP":
            # 1PSTEP, result-set counter, increment, step
            if len(toks) >= 4:
                pending = (int(toks[3]), int(toks[2]))
        elif key == "100CL":
            _read_result_block(frd, line, cur, pending, path)
    return frd


def _block_count_format(line):
    f = line.split()[1:]
    if not f:
        raise FrdError("block header without count: %r" % line)
    count = int(f[0])
    fmt = int(f[-1]) if len(f) >= 2 else 0
    return count, fmt


def _read_result_block(frd, header, cur, pending, path):
    next_line = cur.next_line
    # 100CL, set id, time (or frequency), node count, ..., format flag last
    toks = header.split()
    time = float(toks[2]) if len(toks) > 2 else 0.0
    count = int(toks[3]) if len(toks) > 3 else 0
    fmt = int(toks[-1]) if len(toks) > 4 else 0
    step, inc = pending if pending else (1, 1)
    line = next_line()
    if line is None or not line.startswith(" -4"):
        raise FrdError("%s: result block without -4 line" % path)
    name = line[3:].split()[0]
    comps = []
    nvals = 0
    while True:
        save = cur.pos
        line = next_line()
        if line is None:
            raise FrdError("%s: result block %s not ended" % (path, name))
        if not line.startswith(" -5"):
            break
        parts = line[3:].split()
        comps.append(parts[0])
        # a component flagged as not stored (cgx computes it, e.g. ALL) has a last field ending 1ALL
        if not (len(parts) >= 6 and parts[5].startswith("1")):
            nvals += 1
    values = {}
    if fmt >= 2:
        cur.pos = save
        code = "f" if fmt == 2 else "d"
        for _ in range(count):
            nid = cur.unpack("<i")[0]
            values[nid] = tuple(cur.unpack("<%d%s" % (nvals, code)))
    else:
        idw = 5 if fmt == 0 else 10
        current = None
        # The block's lines in one piece, up to its " -3" line.
        lines = [] if line.startswith(" -3") else cur.lines_to_end_line()
        if lines is None:
            raise FrdError("%s: result block %s not ended" % (path, name))
        if not line.startswith(" -3"):
            lines.insert(0, line)
        for line in lines:
            if line.startswith(" -1"):
                current = int(line[3:3 + idw])
                values[current] = tuple(_fixed_values(line[3 + idw:]))
            elif line.startswith(" -2") and current is not None:
                values[current] += tuple(_fixed_values(line[3 + idw:]))
    rs = None
    for s in frd.sets:
        if (s.step, s.increment) == (step, inc):
            rs = s
    if rs is None:
        rs = ResultSet(step, inc, time)
        frd.sets.append(rs)
    rs.fields[name] = values
    rs.components[name] = [c for c in comps if c != "ALL"]


def read_dat_stresses(path, label="stresses"):
    """Integration-point rows of the data file blocks whose title begins with `label`:
    a list per time of (element, point, values); ccx writes them in the order xx, yy, zz, xy, xz, yz."""
    blocks = []
    try:
        with open(path, "r", encoding="latin-1") as f:
            lines = f.read().replace("\r\n", "\n").replace("\r", "\n").split("\n")
    except OSError:
        return blocks
    current = None
    for line in lines:
        s = line.strip()
        if not s:
            continue
        if s.startswith(label + " (elem, integ.pnt."):
            t = 0.0
            if "time" in s:
                try:
                    t = float(s.split("time")[-1].split()[0])
                except (ValueError, IndexError):
                    t = 0.0
            current = (t, [])
            blocks.append(current)
            continue
        f = s.split()
        if current is not None and len(f) >= 8 and f[0].isdigit() and f[1].isdigit():
            try:
                try:
                    values = tuple(map(float, f[2:8]))
                except ValueError:
                    values = tuple(_number(x) for x in f[2:8])
                current[1].append((int(f[0]), int(f[1]), values))
            except ValueError:
                current = None
        elif not (f[0].isdigit()):
            current = None
    return blocks
