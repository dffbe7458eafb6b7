"""ABAQUS input decks for the stand-in: the cards of a deck, its mesh and sets, and the filter
that turns a deck the system writes into one that ccx solves the same way.

The filter rules, one a line (each names what ccx lacks or does differently):
  *Output                                  dropped (ccx has no output database)
  *Node/*Element/*Contact Output           kept as ccx's *Node/*Element/*Contact Output: the .frd
                                              in binary, values as single-precision floats (the
                                              ASCII one of *Node File keeps six digits, too few for
                                              a crack's opening on a part that moves far; ccx
                                              writes no finer results)
  NT11                                     -> NT
  contact labels                           -> CSTR (stresses, pressure, status), CDIS (openings, slips)
  CF, THE, ENER, EE                        dropped labels (ccx writes none of them to the .frd)
  *Energy Output, DIRECTIONS=              dropped
  *Contour Integral, *Field, variable=1    dropped (ccx computes neither)
  C3D10M, C3D10I, C3D10HS                  -> C3D10
  hybrid / coupled-temperature variants    -> plain type (C3D20RH -> C3D20R, C3D8T -> C3D8)
  *Surface Interaction without pressure-overclosure (or with penalty=linear) -> =HARD
  *Surface Interaction data line           dropped (an out-of-plane thickness or a node's area,
                                              which ccx has no use for and reads as a bad card)
  *Step description line                   dropped (as above)
  *Friction of 0                           dropped (ccx wants none for frictionless contact)
  *Static without SOLVER=                  -> SOLVER=SPOOLES (ccx's iterative solvers stop short of
                                              the solution; see abaqus.py)
  *Static with SOLVER=                     kept as the deck has it (a choice of whoever wrote it)
  SOLVER= of every other procedure         -> SPOOLES
  *El Print of S over all elements          added to every *Static step (ccx has no built-in set)
  *Initial Conditions, type=STRESS lines of an element or element set -> one line per element and
                                              integration point (ccx takes no other form)
  REF NODE= / ROT NODE= naming a node set  -> the set's one node (ccx takes a node number only)
  *Kinematic without data lines            -> 1, 3 (ABAQUS: every degree of freedom; ccx couples
                                              nothing without a line, refuses 4-6, and takes the
                                              reference node's rotations through 1-3)
  *Kinematic line reaching past 3          -> cut at 3 (as above)
  *Distributing without data lines         -> 1, 6 (ABAQUS: every degree of freedom; ccx carries a
                                              moment on the reference node only with 4-6 named)
  *Distributing, weighting method=UNIFORM  the parameter dropped (ccx's only weighting)
  *Rigid Body whose REF NODE a *Cload or *Boundary line turns in dofs 4-6
                                           -> ROT NODE= a new node, and those lines on its dofs 1-3
                                              (ccx takes a rigid body's rotations at its rotation
                                              node and drops them at the reference node unsaid)
Refused with "***ERROR: " (ccx not run): C3D5 and C3D13 (ccx 2.20 rejects them), connector
elements (CONN3D2, ...: ccx has none), *Part and *Instance (ccx drops the placements silently),
general *Contact (ccx ignores it), a *Distributing weighting method other than UNIFORM and a
*Kinematic line of rotations alone (ccx has neither), a step whose point loads on a distributing
coupling's reference node and its coupling nodes are on more than one amplitude (ccx stops,
naming a coupling node only).
"""
import os
import re

ALL_ELEMENTS_SET = "KEL_STANDIN_ALL"
PROCEDURES = ("STATIC", "DYNAMIC", "FREQUENCY", "BUCKLE", "HEAT TRANSFER", "COUPLED TEMPERATURE-DISPLACEMENT",
              "UNCOUPLED TEMPERATURE-DISPLACEMENT", "VISCO")
CONTACT_STRESS_LABELS = {"CSTRESS", "CPRESS", "CSHEAR1", "CSHEAR2", "CSHEARF", "CSTATUS", "CSTR", "CFORCE",
                         "CNORMF", "CSHEARF"}
CONTACT_DISP_LABELS = {"CDISP", "COPEN", "CSLIP1", "CSLIP2", "CDIS"}
DROPPED_LABELS = {"CF", "THE", "ENER", "EE"}


class DeckError(Exception):
    pass


def keyword_of(line):
    """Upper-case keyword of a keyword line, blanks collapsed ("*NODE OUTPUT"), or None."""
    s = line.lstrip()
    if not s.startswith("*") or s.startswith("**"):
        return None
    head = s[1:].split(",", 1)[0]
    return "*" + " ".join(head.upper().split())


def params_of(line):
    """Parameters of a keyword line as a list of (UPPER name, value or None) in order."""
    out = []
    for part in line.split(",")[1:]:
        if not part.strip():
            continue
        if "=" in part:
            k, v = part.split("=", 1)
            out.append((" ".join(k.upper().split()), v.strip()))
        else:
            out.append((" ".join(part.upper().split()), None))
    return out


def param(line, name, default=None):
    for k, v in params_of(line):
        if k == name:
            return v
    return default


def make_keyword(keyword, params):
    # no blanks: ccx reads some parameter values differently after a blank
    text = keyword
    for k, v in params:
        text += ",%s" % k if v is None else ",%s=%s" % (k, v)
    return text


def with_param(line, name, value):
    """The keyword line with parameter `name` set to `value` (replaced in place, else appended);
    the rest of the line is kept as written."""
    pattern = re.compile(r"(,\s*%s\s*=\s*)[^,]*" % re.escape(name), re.IGNORECASE)
    if pattern.search(line):
        return pattern.sub(lambda m: m.group(1) + value, line, count=1)
    return line.rstrip() + ",%s=%s" % (name, value)


def without_param(line, name):
    """The keyword line without parameter `name`; the rest kept as written."""
    spelt = r"\s+".join(re.escape(word) for word in name.split())
    pattern = re.compile(r",\s*%s\s*(=\s*[^,]*)?(?=,|$)" % spelt, re.IGNORECASE)
    return pattern.sub("", line.rstrip(), count=1)


# ABAQUS ties a rigid body's nodes by TIE NSET=, ccx by NSET=; ccx reads the ABAQUS name as an
# unknown parameter and drops the whole body with a warning, which would solve another model.
def ccx_rigid_body(kw_line):
    pin = param(kw_line, "PIN NSET")
    if pin:
        raise DeckError("*RIGID BODY, PIN NSET=%s: ccx has no pinned rigid body" % pin)
    tie = param(kw_line, "TIE NSET")
    if not tie:
        return kw_line
    if param(kw_line, "ELSET"):
        raise DeckError("*RIGID BODY with TIE NSET=%s and ELSET=: ccx ties one set a body" % tie)
    return without_param(kw_line, "TIE NSET") + ",NSET=%s" % tie


def _one_node(field, mesh):
    """The one node a data line's first field names (a number, or a set of one node), or None."""
    word = field.strip()
    if re.fullmatch(r"[0-9]+", word):
        return int(word)
    members = mesh.nsets.get(word.upper(), [])
    return members[0] if len(members) == 1 else None


def _dof_range(fields):
    """(first, last) of a *Boundary line's degrees of freedom, or None for a word (ENCASTRE, ...)."""
    try:
        first = int(fields[1])
        last = int(fields[2]) if len(fields) > 2 and fields[2].strip() else first
    except (IndexError, ValueError):
        return None
    return first, last


def rigid_body_rotation_nodes(cards, mesh):
    """{REF NODE: new ROT NODE} of the rigid bodies without ROT NODE= whose reference node a *Cload
    or *Boundary line of the deck turns or holds in a rotation (dofs 4-6)."""
    refs = []
    for kw_line, _ in cards:
        if kw_line is not None and keyword_of(kw_line) == "*RIGID BODY" and not param(kw_line, "ROT NODE"):
            ref = _one_node(param(kw_line, "REF NODE") or "", mesh)
            if ref is not None and ref not in refs:
                refs.append(ref)
    turned = set()
    for kw_line, data in cards:
        kw = keyword_of(kw_line) if kw_line is not None else None
        if kw not in ("*CLOAD", "*BOUNDARY"):
            continue
        for line in data:
            if not is_data(line):
                continue
            f = data_fields(line)
            node = _one_node(f[0], mesh)
            dofs = _dof_range(f) if kw == "*BOUNDARY" else _dof_range(f[:2])
            if node in refs and dofs and dofs[1] >= 4:
                turned.add(node)
    free = max(mesh.nodes) + 1 if mesh.nodes else 1
    return {ref: free + i for i, ref in enumerate(r for r in refs if r in turned)}


def rotations_on_rotation_nodes(kw, kw_line, data, rot_of, mesh):
    """A *Cload or *Boundary card with the rotations (dofs 4-6) of the reference nodes in rot_of
    given as the translations of their rotation nodes."""
    def lines_of(line):
        f = data_fields(line)
        dofs = _dof_range(f) if kw == "*BOUNDARY" else _dof_range(f[:2])
        node = _one_node(f[0], mesh) if dofs and dofs[1] >= 4 else None
        if node not in rot_of:
            return [line]
        first, last = dofs
        rest = f[3:] if kw == "*BOUNDARY" else f[2:]
        out = []
        if first <= 3:
            out.append(", ".join([f[0], str(first), "3"] + rest))
        rot = [str(rot_of[node]), str(max(first, 4) - 3)]
        if kw == "*BOUNDARY":
            rot.append(str(last - 3))
        out.append(", ".join(rot + rest))
        return out

    return mapped_data_lines(kw_line, data, lines_of)


def read_lines_with_includes(path, depth=0):
    if depth > 20:
        raise DeckError("*INCLUDE nested more than 20 deep at %s" % path)
    from standin_common import read_lines
    out = []
    folder = os.path.dirname(path)
    for line in read_lines(path):
        if keyword_of(line) == "*INCLUDE":
            name = param(line, "INPUT")
            if not name:
                raise DeckError("*INCLUDE without INPUT= in %s" % path)
            name = name.strip("\"'").replace("\\", "/")
            out.extend(read_lines_with_includes(os.path.join(folder, name), depth + 1))
        else:
            out.append(line)
    return out


def split_cards(lines):
    """[(keyword line or None, [data lines])]; comment lines stay with the card they follow."""
    cards = [(None, [])]
    for line in lines:
        if keyword_of(line):
            cards.append((line, []))
        else:
            cards[-1][1].append(line)
    return cards


def data_fields(line):
    return [f.strip() for f in line.split(",")]


def is_data(line):
    s = line.strip()
    return bool(s) and not s.startswith("**")


def map_element_type(t):
    u = t.strip().upper()
    if u in ("C3D10M", "C3D10I", "C3D10HS", "C3D10MH", "C3D10MT", "C3D10MHT"):
        return "C3D10"
    m = re.fullmatch(r"(C3D\d+R?)(H?T?|T?H?)", u)
    if m:
        return m.group(1)
    return u


class Mesh:
    def __init__(self):
        self.nodes = {}
        self.elements = {}     # id -> (type, [nodes])
        self.nsets = {}        # UPPER name -> [ids]
        self.elsets = {}
        self.step_names = []   # NAME= of each *Step, "" when it has none


def _id_list(lines, generate):
    ids = []
    for line in lines:
        if not is_data(line):
            continue
        f = [x for x in data_fields(line) if x]
        if generate:
            a, b = int(f[0]), int(f[1])
            step = int(f[2]) if len(f) > 2 else 1
            ids.extend(range(a, b + 1, step))
        else:
            for x in f:
                try:
                    ids.append(int(x))
                except ValueError:
                    ids.append(x.upper())  # a set name: resolved below
    return ids


def read_mesh(lines):
    """Nodes, elements and sets of a flat (include-free) deck."""
    mesh = Mesh()
    for kw_line, data in split_cards(lines):
        if kw_line is None:
            continue
        kw = keyword_of(kw_line)
        if kw == "*STEP":
            mesh.step_names.append((param(kw_line, "NAME") or "").strip('"'))
        if kw == "*NODE":
            ids = []
            for line in data:
                if is_data(line):
                    f = data_fields(line)
                    xyz = [float(x) if x else 0.0 for x in (f[1:4] + ["", "", ""])[:3]]
                    node = int(f[0])
                    mesh.nodes[node] = tuple(xyz)
                    ids.append(node)
            nset = param(kw_line, "NSET")
            if nset:
                mesh.nsets.setdefault(nset.upper(), []).extend(ids)
        elif kw == "*ELEMENT":
            etype = map_element_type(param(kw_line, "TYPE", ""))
            elset = param(kw_line, "ELSET")
            ids = []
            fields = []
            for line in data:
                if not is_data(line):
                    continue
                fields += [x for x in map(str.strip, line.split(",")) if x]
                if not line.rstrip().endswith(","):
                    eid = int(fields[0])
                    mesh.elements[eid] = (etype, [int(x) for x in fields[1:]])
                    ids.append(eid)
                    fields = []
            if elset:
                mesh.elsets.setdefault(elset.upper(), []).extend(ids)
        elif kw in ("*NSET", "*ELSET"):
            name = param(kw_line, kw[1:]) or ""
            target = mesh.nsets if kw == "*NSET" else mesh.elsets
            gen = any(k == "GENERATE" for k, _ in params_of(kw_line))
            ids = []
            for x in _id_list(data, gen):
                ids.extend(target.get(x, []) if isinstance(x, str) else [x])
            target.setdefault(name.upper(), []).extend(ids)
    return mesh


def _map_labels(data, mapping):
    labels = []
    for line in data:
        if not is_data(line):
            continue
        for f in data_fields(line):
            if not f:
                continue
            u = f.upper()
            new = mapping(u)
            if new and new not in labels:
                labels.append(new)
    return labels


def _node_el_label(u):
    if u in DROPPED_LABELS:
        return None
    if u == "NT11":
        return "NT"
    return u


def _contact_label(u):
    if u in CONTACT_STRESS_LABELS:
        return "CSTR"
    if u in CONTACT_DISP_LABELS:
        return "CDIS"
    return None


def _file_card(keyword, kw_line, keep, labels):
    if not labels:
        return []
    params = [(k, v) for k, v in params_of(kw_line) if k in keep]
    return [make_keyword(keyword, params), ", ".join(labels)]


def refusals(lines):
    """Error texts of the cards ccx would solve differently; empty when the deck may run."""
    errors = []
    cards = split_cards(lines)
    for kw_line, data in cards:
        if kw_line is None:
            continue
        kw = keyword_of(kw_line)
        if kw in ("*PART", "*INSTANCE"):
            errors.append("%s is not supported: ccx drops the placements of parts and instances" % kw)
        elif kw == "*CONTACT":
            errors.append("general *CONTACT is not supported: ccx ignores it")
        elif kw == "*ELEMENT":
            t = map_element_type(param(kw_line, "TYPE", ""))
            if t in ("C3D5", "C3D13"):
                errors.append("element type %s is not supported by ccx 2.20" % param(kw_line, "TYPE"))
            elif t.startswith("CONN"):
                first = next((data_fields(line)[0] for line in data if is_data(line)), "none")
                errors.append("connector element type %s (element set %s, first element %s) is not supported: "
                              "ccx has no connector elements" % (param(kw_line, "TYPE").strip(),
                                                                 param(kw_line, "ELSET") or "none", first))
    errors.extend(coupling_amplitude_refusals(cards, lines))
    return errors


def _distributing_couplings(cards):
    """[(constraint name, REF NODE= word, SURFACE= name)] of the *COUPLING cards that *DISTRIBUTING
    follows."""
    out = []
    coupling = None
    for kw_line, _ in cards:
        kw = keyword_of(kw_line) if kw_line is not None else None
        if kw == "*DISTRIBUTING" and coupling is not None:
            out.append(coupling)
        coupling = None
        if kw == "*COUPLING":
            coupling = ((param(kw_line, "CONSTRAINT NAME") or "").strip('"'), (param(kw_line, "REF NODE") or "").strip(),
                        (param(kw_line, "SURFACE") or "").strip('"').upper())
    return out


def _step_point_loads(cards, mesh):
    """Per step, [(node, dof, amplitude or None, data line)] of the *CLOAD lines the step gives."""
    steps = []
    for kw_line, data in cards:
        kw = keyword_of(kw_line) if kw_line is not None else None
        if kw == "*STEP":
            steps.append([])
        elif kw == "*CLOAD" and steps:
            amp = (param(kw_line, "AMPLITUDE") or "").strip('"').upper() or None
            for line in data:
                if not is_data(line):
                    continue
                f = data_fields(line)
                word = f[0]
                nodes = [int(word)] if re.fullmatch(r"[0-9]+", word) else mesh.nsets.get(word.upper(), [])
                dof = f[1] if len(f) > 1 else ""
                steps[-1].extend((n, dof, amp, line.strip()) for n in nodes)
    return steps


def coupling_amplitude_refusals(cards, lines):
    """ccx spreads the loads of a distributing coupling's reference node over the coupling's nodes
    (every load on all three of their translations) and stops when one node gets loads of two
    amplitudes in a step, naming only that node; ABAQUS solves such a deck. A step that loads a
    reference node and its coupling nodes on more than one amplitude is refused, naming the
    coupling and the loads."""
    couplings = _distributing_couplings(cards)
    if not couplings:
        return []
    mesh = read_mesh(lines)
    errors = []
    surface_nodes = {}

    def nodes_of_surface(name):
        if name not in surface_nodes:
            # the faces' nodes are known to the equilibrium check, which reads this module
            import equilibrium
            model = equilibrium.Model(lines)
            nodes = set()
            for eid, label in model.surfaces.get(name, []):
                try:
                    nodes.update(model.face_nodes(eid, label)[0])
                except (equilibrium.Unchecked, KeyError, IndexError):
                    pass  # a face not known here: its loads are left to ccx
            surface_nodes[name] = nodes
        return surface_nodes[name]

    for number, loads in enumerate(_step_point_loads(cards, mesh), 1):
        for name, ref_word, surface in couplings:
            ref = _one_node(ref_word, mesh)
            on_ref = [load for load in loads if load[0] == ref]
            if not on_ref or len({load[2] for load in loads}) < 2:
                continue
            members = nodes_of_surface(surface)
            mine = on_ref + [load for load in loads if load[0] in members and load[0] != ref]
            if len({load[2] for load in mine}) < 2:
                continue
            said = []
            for _, _, amp, line in mine:
                text = "%s (%s)" % (line, "amplitude %s" % amp if amp else "no amplitude")
                if text not in said:
                    said.append(text)
            errors.append("step %d: the loads of distributing coupling %s (reference node %s) are on more than one "
                          "amplitude: %s; ccx spreads a reference node's loads over the coupling's nodes and takes "
                          "one amplitude a node in a step" % (number, name or "without a name", ref_word,
                                                              "; ".join(said)))
    return errors


DIRECT_SOLVER = "SPOOLES"

# Integration points of the element types as ccx integrates them.
INTEGRATION_POINTS = {"C3D4": 1, "C3D6": 2, "C3D8": 8, "C3D8R": 1, "C3D8I": 8, "C3D10": 4, "C3D15": 9,
                      "C3D20": 27, "C3D20R": 8}


def initial_stress_lines(kw_line, data, mesh):
    """ABAQUS gives an initial stress per element or element set ("EALL, s11, s22, s33, s12, s13,
    s23"); ccx wants element, integration point, then the six components. Lines already in that
    form (seven or more numbers after the element) are kept."""
    if param(kw_line, "FILE") is not None or any(k == "USER" for k, _ in params_of(kw_line)):
        return [kw_line] + data
    def per_point(line):
        f = [x for x in data_fields(line) if x]
        values = f[1:]
        if len(values) > 6:
            return [line]
        values = (values + ["0."] * 6)[:6]
        try:
            ids = [int(f[0])]
        except ValueError:
            name = f[0].upper()
            if name not in mesh.elsets:
                raise DeckError("*INITIAL CONDITIONS, TYPE=STRESS names the unknown element set %s" % f[0])
            ids = mesh.elsets[name]
        out = []
        for eid in ids:
            if eid not in mesh.elements:
                raise DeckError("*INITIAL CONDITIONS, TYPE=STRESS names the unknown element %d" % eid)
            etype = mesh.elements[eid][0]
            if etype not in INTEGRATION_POINTS:
                raise DeckError("*INITIAL CONDITIONS, TYPE=STRESS on element %d of type %s" % (eid, etype))
            out.extend("%d, %d, %s" % (eid, ip, ", ".join(values)) for ip in range(1, INTEGRATION_POINTS[etype] + 1))
        return out

    return mapped_data_lines(kw_line, data, per_point)


def coupling_definition(kw, kw_line, data):
    """A coupling's *KINEMATIC or *DISTRIBUTING card as ccx solves it the way ABAQUS means it."""
    method = (param(kw_line, "WEIGHTING METHOD") or "").strip().upper()
    if method:
        if method != "UNIFORM":
            raise DeckError("%s: weighting method %s is not supported (ccx weights uniformly)" % (kw, method))
        kw_line = without_param(kw_line, "WEIGHTING METHOD")
    lines = [line for line in data if is_data(line)]
    if not lines:
        return [kw_line, "1, 3" if kw == "*KINEMATIC" else "1, 6"] + data
    if kw == "*DISTRIBUTING":
        return [kw_line] + data

    def translations(line):
        fields = data_fields(line)
        try:
            first = int(fields[0])
            last = int(fields[1]) if len(fields) > 1 and fields[1] else first
        except ValueError:
            raise DeckError("*KINEMATIC line %r is not a range of degrees of freedom" % line.strip())
        if first > 3:
            raise DeckError("*KINEMATIC line %r couples rotations alone, which ccx cannot" % line.strip())
        return ["%d, %d" % (first, min(last, 3))]

    return mapped_data_lines(kw_line, data, translations)


def without_description(data):
    """A *STEP card's data lines without its one description line (ccx reads it as a card it
    cannot interpret); a second data line, which ABAQUS refuses too, is left for ccx to report."""
    out = list(data)
    for i, line in enumerate(out):
        if is_data(line):
            del out[i]
            break
    return out


def mapped_data_lines(kw_line, data, lines_of):
    """The card with each data line given as the lines lines_of(line) makes of it; comments kept."""
    out = [kw_line]
    for line in data:
        out.extend(lines_of(line) if is_data(line) else [line])
    return out


def filter_deck(lines):
    """The deck for ccx, as a list of lines (rules in the module text)."""
    cards = split_cards(lines)
    out = []
    element_ids = []
    in_interaction = False
    interaction_has_behavior = False
    step_procedure = None
    last_element_card_end = None

    def close_interaction():
        nonlocal in_interaction
        if in_interaction and not interaction_has_behavior:
            out.append("*SURFACE BEHAVIOR,PRESSURE-OVERCLOSURE=HARD")
        in_interaction = False

    mesh = None
    rot_of = {}
    if any(kw_line is not None and keyword_of(kw_line) == "*RIGID BODY" for kw_line, _ in cards):
        mesh = read_mesh(lines)
        rot_of = rigid_body_rotation_nodes(cards, mesh)
    for kw_line, data in cards:
        if kw_line is None:
            out.extend(data)
            continue
        kw = keyword_of(kw_line)
        if kw == "*INITIAL CONDITIONS" and (param(kw_line, "TYPE") or "").strip().upper() == "STRESS":
            mesh = mesh or read_mesh(lines)
            out.extend(initial_stress_lines(kw_line, data, mesh))
            continue
        if kw in ("*COUPLING", "*RIGID BODY", "*KINEMATIC COUPLING"):
            for name in ("REF NODE", "ROT NODE"):
                value = (param(kw_line, name) or "").strip()
                if value and not re.fullmatch(r"[0-9]+", value):
                    mesh = mesh or read_mesh(lines)
                    members = mesh.nsets.get(value.upper(), [])
                    if len(members) != 1:
                        raise DeckError("%s=%s names a node set of %d nodes, not one" % (name, value, len(members)))
                    kw_line = with_param(kw_line, name, str(members[0]))
            if kw == "*RIGID BODY":
                kw_line = ccx_rigid_body(kw_line)
                ref = param(kw_line, "REF NODE")
                if ref and int(ref) in rot_of:
                    rot = rot_of[int(ref)]
                    out.extend(["*NODE", "%d, %r, %r, %r" % ((rot,) + mesh.nodes.get(int(ref), (0.0, 0.0, 0.0)))])
                    kw_line = kw_line.rstrip() + ",ROT NODE=%d" % rot
        if kw in ("*CLOAD", "*BOUNDARY") and rot_of:
            out.extend(rotations_on_rotation_nodes(kw, kw_line, data, rot_of, mesh))
            continue
        if kw in ("*KINEMATIC", "*DISTRIBUTING"):
            out.extend(coupling_definition(kw, kw_line, data))
            continue
        if in_interaction and kw not in ("*SURFACE BEHAVIOR", "*FRICTION", "*CONTACT DAMPING", "*GAP CONDUCTANCE",
                                         "*GAP HEAT GENERATION", "*GAP RADIATION"):
            close_interaction()
        if kw == "*OUTPUT":
            continue
        if kw in ("*ENERGY OUTPUT", "*CONTOUR INTEGRAL"):
            continue
        if kw == "*FIELD" and (param(kw_line, "VARIABLE") or "").strip() == "1":
            continue
        if kw == "*NODE OUTPUT":
            out.extend(_file_card("*NODE OUTPUT", kw_line, ("NSET", "FREQUENCY"), _map_labels(data, _node_el_label)))
            continue
        if kw == "*ELEMENT OUTPUT":
            out.extend(_file_card("*ELEMENT OUTPUT", kw_line, ("FREQUENCY",), _map_labels(data, _node_el_label)))
            continue
        if kw == "*CONTACT OUTPUT":
            out.extend(_file_card("*CONTACT OUTPUT", kw_line, ("FREQUENCY",), _map_labels(data, _contact_label)))
            continue
        if kw == "*ELEMENT":
            etype = param(kw_line, "TYPE")
            mapped = map_element_type(etype) if etype else None
            out.append(with_param(kw_line, "TYPE", mapped) if etype and mapped != etype.strip().upper() else kw_line)
            out.extend(data)
            fields = []
            for line in data:
                if is_data(line):
                    fields.extend(x for x in data_fields(line) if x)
                    if not line.rstrip().endswith(","):
                        element_ids.append(int(fields[0]))
                        fields = []
            last_element_card_end = len(out)
            continue
        if kw == "*SURFACE INTERACTION":
            out.append(kw_line)
            out.extend(line for line in data if not is_data(line))
            in_interaction = True
            interaction_has_behavior = False
            continue
        if kw == "*SURFACE BEHAVIOR":
            if param(kw_line, "PRESSURE-OVERCLOSURE") is None:
                out.append("*SURFACE BEHAVIOR,PRESSURE-OVERCLOSURE=HARD")
            else:
                out.append(kw_line)
                out.extend(data)
            interaction_has_behavior = True
            continue
        if kw == "*FRICTION":
            values = [f for line in data if is_data(line) for f in data_fields(line) if f]
            try:
                if values and float(values[0]) == 0.0:
                    continue
            except ValueError:
                pass
            out.append(kw_line)
            out.extend(data)
            continue
        if kw == "*STEP":
            step_procedure = None
            out.append(kw_line)
            out.extend(without_description(data))
            continue
        if kw == "*STATIC":
            out.append(kw_line if param(kw_line, "SOLVER") is not None
                       else with_param(kw_line, "SOLVER", DIRECT_SOLVER))
            out.extend(data)
            step_procedure = kw
            continue
        if kw and kw[1:] in PROCEDURES:
            out.append(with_param(kw_line, "SOLVER", DIRECT_SOLVER))
            out.extend(data)
            step_procedure = kw
            continue
        if kw == "*END STEP" and step_procedure == "*STATIC" and element_ids:
            out.append("*EL PRINT,ELSET=%s" % ALL_ELEMENTS_SET)
            out.append("S")
        out.append(kw_line)
        out.extend(data)
    close_interaction()
    if element_ids and last_element_card_end is not None:
        block = ["*ELSET,ELSET=%s" % ALL_ELEMENTS_SET]
        for i in range(0, len(element_ids), 16):
            block.append(", ".join(str(e) for e in element_ids[i:i + 16]))
        out[last_element_card_end:last_element_card_end] = block
    return out
