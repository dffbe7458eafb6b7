"""Equilibrium of a solve: whether the reactions ccx found balance the loads the deck applies.

ccx reads some blocks of a deck otherwise than ABAQUS does (a coupling without data lines
couples nothing, a load on a node that no element uses is dropped) and then solves another
model with exit status 0. The loads a deck means are known without ccx: its point loads, its
pressures and tractions on element faces and its body loads, carried from step to step as
ABAQUS carries them. Each static step of the solve gets a print of the forces at the nodes that
it holds (ccx's RF is the sum of the element forces at a node, so at a held node it is the
reaction plus the deck's load there); the reactions and the loads are then summed, forces and
moments about the model's centre, and a step whose sums do not cancel is a failed solve.

The loads are turned into consistent nodal forces with the elements' own shape functions, so
that the share of a pressure or a weight that lands on a held node is known; their sum and
their moment are then those of the distributed load exactly (the geometry is isoparametric).

What cannot be summed is said, not guessed: a step with a load of a kind not known here (a user
load, a follower load, a traction by shear, a load on a beam), with grounded springs or
transformed nodes is reported as not checked, with the reason; moments are not summed when a
rotation is held (ccx does not print reaction moments) or the step is geometrically nonlinear.
"""
import math
import re

import abaqus_deck as ad

HELD_SET = "KEL_STANDIN_HELD_%d"
# a share of the loads' size: linear solves balance to round-off; a nonlinear one (large
# displacements, contact) stops at its own residual, about 0.5 % of the mean force
LINEAR_TOLERANCE = 1e-3
NONLINEAR_TOLERANCE = 2e-2

SYMMETRY_WORDS = {"ENCASTRE": (1, 2, 3, 4, 5, 6), "PINNED": (1, 2, 3), "XSYMM": (1, 5, 6), "YSYMM": (2, 4, 6),
                  "ZSYMM": (3, 4, 5), "XASYMM": (2, 3, 4), "YASYMM": (1, 3, 5), "ZASYMM": (1, 2, 6)}

# Faces of the solid elements by corner nodes (1-based, ABAQUS order) and the mid-side node of
# each edge of the quadratic ones.
HEX_FACES = ((1, 2, 3, 4), (5, 8, 7, 6), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 8, 4), (4, 8, 5, 1))
TET_FACES = ((1, 2, 3), (1, 4, 2), (2, 4, 3), (3, 4, 1))
WEDGE_FACES = ((1, 2, 3), (4, 6, 5), (1, 4, 5, 2), (2, 5, 6, 3), (3, 6, 4, 1))
HEX_MIDS = {(1, 2): 9, (2, 3): 10, (3, 4): 11, (4, 1): 12, (5, 6): 13, (6, 7): 14, (7, 8): 15, (8, 5): 16,
            (1, 5): 17, (2, 6): 18, (3, 7): 19, (4, 8): 20}
TET_MIDS = {(1, 2): 5, (2, 3): 6, (3, 1): 7, (1, 4): 8, (2, 4): 9, (3, 4): 10}
WEDGE_MIDS = {(1, 2): 7, (2, 3): 8, (3, 1): 9, (4, 5): 10, (5, 6): 11, (6, 4): 12, (1, 4): 13, (2, 5): 14,
              (3, 6): 15}
# element type -> (shape, node count, faces, mid-side nodes)
SOLIDS = {"C3D4": ("tet", 4, TET_FACES, None), "C3D10": ("tet", 10, TET_FACES, TET_MIDS),
          "C3D8": ("hex", 8, HEX_FACES, None), "C3D8R": ("hex", 8, HEX_FACES, None),
          "C3D8I": ("hex", 8, HEX_FACES, None), "C3D20": ("hex", 20, HEX_FACES, HEX_MIDS),
          "C3D20R": ("hex", 20, HEX_FACES, HEX_MIDS), "C3D6": ("wedge", 6, WEDGE_FACES, None),
          "C3D15": ("wedge", 15, WEDGE_FACES, WEDGE_MIDS)}
SHELLS = frozenset(("S3", "S3R", "S4", "S4R", "S6", "S8R", "S8", "M3D3", "M3D4", "M3D4R", "M3D6", "M3D8",
                    "M3D8R", "SFM3D3", "SFM3D4", "SFM3D4R", "SFM3D6", "SFM3D8", "SFM3D8R"))
GROUNDED = ("SPRING1", "DASHPOT1")
BEAMS = ("B31", "B31R", "B32", "B32R", "T3D2", "T3D3")
# elements whose forces are internal to the model (between two nodes, or inertia only)
INTERNAL = ("SPRINGA", "SPRING2", "DASHPOTA", "DASHPOT2", "MASS", "ROTARYI", "GAPUNI")
# multi-point constraints that move their nodes as one rigid piece: their forces balance
RIGID_MPCS = ("BEAM", "PIN", "TIE", "LINK")


class Unchecked(Exception):
    """A step whose equilibrium cannot be summed here; the text says why."""


# ---------------------------------------------------------------- shape functions

def _gauss(n):
    if n == 2:
        a = 1.0 / math.sqrt(3.0)
        return [(-a, 1.0), (a, 1.0)]
    a = math.sqrt(0.6)
    return [(-a, 5.0 / 9.0), (0.0, 8.0 / 9.0), (a, 5.0 / 9.0)]


# a triangle rule exact to degree 5 (7 points on r, s >= 0, r + s <= 1), weights summing to 1/2
_TRI7 = [(1 / 3, 1 / 3, 0.1125)]
for _a, _b, _w in ((0.0597158717897698, 0.4701420641051151, 0.0661970763942531),
                   (0.7974269853530873, 0.1012865073234563, 0.0629695902724136)):
    _TRI7 += [(_b, _b, _w), (_a, _b, _w), (_b, _a, _w)]


def _tri_shape(n, r, s):
    """Values and derivatives (d/dr, d/ds) of the 3- or 6-node triangle."""
    t = 1.0 - r - s
    if n == 3:
        return [t, r, s], [(-1.0, -1.0), (1.0, 0.0), (0.0, 1.0)]
    values = [t * (2 * t - 1), r * (2 * r - 1), s * (2 * s - 1), 4 * t * r, 4 * r * s, 4 * s * t]
    derivs = [(1 - 4 * t, 1 - 4 * t), (4 * r - 1, 0.0), (0.0, 4 * s - 1), (4 * (t - r), -4 * r), (4 * s, 4 * r),
              (-4 * s, 4 * (t - s))]
    return values, derivs


_QUAD_CORNERS = ((-1, -1), (1, -1), (1, 1), (-1, 1))


def _quad_shape(n, r, s):
    """Values and derivatives of the 4- or 8-node quadrilateral on [-1, 1]^2."""
    values, derivs = [], []
    for a, b in _QUAD_CORNERS:
        if n == 4:
            values.append(0.25 * (1 + a * r) * (1 + b * s))
            derivs.append((0.25 * a * (1 + b * s), 0.25 * b * (1 + a * r)))
        else:
            values.append(0.25 * (1 + a * r) * (1 + b * s) * (a * r + b * s - 1))
            derivs.append((0.25 * a * (1 + b * s) * (2 * a * r + b * s), 0.25 * b * (1 + a * r) * (a * r + 2 * b * s)))
    if n == 8:
        for a, b in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            if a == 0:
                values.append(0.5 * (1 - r * r) * (1 + b * s))
                derivs.append((-r * (1 + b * s), 0.5 * b * (1 - r * r)))
            else:
                values.append(0.5 * (1 + a * r) * (1 - s * s))
                derivs.append((0.5 * a * (1 - s * s), -s * (1 + a * r)))
    return values, derivs


def _surface_points(n):
    """(values, derivatives, weight) at the points of a face of n nodes."""
    if n in (3, 6):
        return [_tri_shape(n, r, s) + (w,) for r, s, w in _TRI7]
    g = _gauss(3)
    return [_quad_shape(n, r, s) + (wr * ws,) for r, wr in g for s, ws in g]


_HEX_CORNERS = ((-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1), (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1))


def _hex_shape(n, r, s, t):
    values, derivs = [], []
    for a, b, c in _HEX_CORNERS:
        fa, fb, fc = 1 + a * r, 1 + b * s, 1 + c * t
        if n == 8:
            values.append(0.125 * fa * fb * fc)
            derivs.append((0.125 * a * fb * fc, 0.125 * b * fa * fc, 0.125 * c * fa * fb))
        else:
            g = a * r + b * s + c * t - 2
            values.append(0.125 * fa * fb * fc * g)
            derivs.append((0.125 * a * fb * fc * (g + fa), 0.125 * b * fa * fc * (g + fb), 0.125 * c * fa * fb * (g + fc)))
    if n == 20:
        # mid-side nodes 9-20 in ABAQUS order: edges along r (9, 11, 13, 15), s (10, 12, 14, 16), t (17-20)
        mids = ((0, -1, -1), (1, 0, -1), (0, 1, -1), (-1, 0, -1), (0, -1, 1), (1, 0, 1), (0, 1, 1), (-1, 0, 1),
                (-1, -1, 0), (1, -1, 0), (1, 1, 0), (-1, 1, 0))
        for a, b, c in mids:
            if a == 0:
                values.append(0.25 * (1 - r * r) * (1 + b * s) * (1 + c * t))
                derivs.append((-0.5 * r * (1 + b * s) * (1 + c * t), 0.25 * b * (1 - r * r) * (1 + c * t),
                               0.25 * c * (1 - r * r) * (1 + b * s)))
            elif b == 0:
                values.append(0.25 * (1 + a * r) * (1 - s * s) * (1 + c * t))
                derivs.append((0.25 * a * (1 - s * s) * (1 + c * t), -0.5 * s * (1 + a * r) * (1 + c * t),
                               0.25 * c * (1 + a * r) * (1 - s * s)))
            else:
                values.append(0.25 * (1 + a * r) * (1 + b * s) * (1 - t * t))
                derivs.append((0.25 * a * (1 + b * s) * (1 - t * t), 0.25 * b * (1 + a * r) * (1 - t * t),
                               -0.5 * t * (1 + a * r) * (1 + b * s)))
    return values, derivs


def _tet_shape(n, r, s, t):
    u = 1.0 - r - s - t
    if n == 4:
        return [u, r, s, t], [(-1.0, -1.0, -1.0), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)]
    values = [u * (2 * u - 1), r * (2 * r - 1), s * (2 * s - 1), t * (2 * t - 1), 4 * u * r, 4 * r * s, 4 * s * u,
              4 * u * t, 4 * r * t, 4 * s * t]
    du = 1 - 4 * u
    derivs = [(du, du, du), (4 * r - 1, 0.0, 0.0), (0.0, 4 * s - 1, 0.0), (0.0, 0.0, 4 * t - 1),
              (4 * (u - r), -4 * r, -4 * r), (4 * s, 4 * r, 0.0), (-4 * s, 4 * (u - s), -4 * s),
              (-4 * t, -4 * t, 4 * (u - t)), (4 * t, 0.0, 4 * r), (0.0, 4 * t, 4 * s)]
    return values, derivs


def _wedge_shape(n, r, s, t):
    tri_v, tri_d = _tri_shape(3 if n == 6 else 6, r, s)
    if n == 6:
        values, derivs = [], []
        for c in (-1, 1):
            for v, (dr, ds) in zip(tri_v, tri_d):
                values.append(0.5 * v * (1 + c * t))
                derivs.append((0.5 * dr * (1 + c * t), 0.5 * ds * (1 + c * t), 0.5 * c * v))
        return values, derivs
    # 15 nodes: corners 1-6, mid-sides of the two triangles 7-12, of the three vertical edges 13-15
    lin_v, lin_d = _tri_shape(3, r, s)
    values, derivs = [None] * 15, [None] * 15
    for k, c in enumerate((-1, 1)):
        for i in range(3):
            L = lin_v[i]
            dLr, dLs = lin_d[i]
            v = 0.5 * L * (1 + c * t) * (2 * L + c * t - 2)
            values[3 * k + i] = v
            derivs[3 * k + i] = (0.5 * dLr * (1 + c * t) * (4 * L + c * t - 2),
                                 0.5 * dLs * (1 + c * t) * (4 * L + c * t - 2),
                                 0.5 * L * c * (2 * L + 2 * c * t - 1))
        for i, (p, q) in enumerate(((0, 1), (1, 2), (2, 0))):
            Lp, Lq = lin_v[p], lin_v[q]
            values[6 + 3 * k + i] = 2 * Lp * Lq * (1 + c * t)
            derivs[6 + 3 * k + i] = (2 * (lin_d[p][0] * Lq + Lp * lin_d[q][0]) * (1 + c * t),
                                     2 * (lin_d[p][1] * Lq + Lp * lin_d[q][1]) * (1 + c * t), 2 * Lp * Lq * c)
    for i in range(3):
        L = lin_v[i]
        values[12 + i] = L * (1 - t * t)
        derivs[12 + i] = (lin_d[i][0] * (1 - t * t), lin_d[i][1] * (1 - t * t), -2 * L * t)
    return values, derivs


_VOLUME_RULES = {}


def _volume_points(shape, n):
    key = (shape, n)
    if key not in _VOLUME_RULES:
        pts = []
        if shape == "hex":
            g = _gauss(2 if n == 8 else 3)
            pts = [_hex_shape(n, r, s, t) + (wr * ws * wt,) for r, wr in g for s, ws in g for t, wt in g]
        elif shape == "tet":
            if n == 4:
                pts = [_tet_shape(4, 0.25, 0.25, 0.25) + (1.0 / 6.0,)]
            else:
                a, b = 0.5854101966249685, 0.1381966011250105
                for r, s, t in ((b, b, b), (a, b, b), (b, a, b), (b, b, a)):
                    pts.append(_tet_shape(10, r, s, t) + (1.0 / 24.0,))
        else:
            g = _gauss(2 if n == 6 else 3)
            tri = [(1 / 6, 1 / 6, 1 / 6), (2 / 3, 1 / 6, 1 / 6), (1 / 6, 2 / 3, 1 / 6)] if n == 6 else \
                [(r, s, w) for r, s, w in _TRI7]
            pts = [_wedge_shape(n, r, s, t) + (w * wt,) for r, s, w in tri for t, wt in g]
        _VOLUME_RULES[key] = pts
    return _VOLUME_RULES[key]


# ---------------------------------------------------------------- vectors

def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def _add(target, node, vec, scale=1.0):
    f = target.setdefault(node, [0.0, 0.0, 0.0])
    f[0] += scale * vec[0]
    f[1] += scale * vec[1]
    f[2] += scale * vec[2]


def _det3(j):
    return (j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0])
            + j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]))


# ---------------------------------------------------------------- the deck's model

class Model:
    def __init__(self, lines):
        self.mesh = ad.read_mesh(lines)
        self.surfaces = {}   # UPPER name -> [(element, face label)]
        self.density = {}    # element -> density
        self.shell_elements = set()
        self.beam_elements = set()
        self.grounded = []
        self.unknown_types = []
        self.rot_nodes = set()        # ROT NODE= of rigid bodies: their degrees of freedom are rotations
        self.pretension_nodes = set() # NODE= of pre-tension sections: their loads are internal
        self.other_mpcs = []
        self.transformed = False
        self.node_system = False
        materials = {}
        material = None
        sections = []
        for kw_line, data in ad.split_cards(lines):
            if kw_line is None:
                continue
            kw = ad.keyword_of(kw_line)
            if kw == "*MATERIAL":
                material = (ad.param(kw_line, "NAME") or "").strip('"').upper()
            elif kw == "*DENSITY" and material is not None:
                values = [f for line in data if ad.is_data(line) for f in ad.data_fields(line) if f]
                if values:
                    materials[material] = float(values[0])
            elif kw in ("*SOLID SECTION", "*SHELL SECTION", "*MEMBRANE SECTION"):
                sections.append(((ad.param(kw_line, "ELSET") or "").upper(),
                                 (ad.param(kw_line, "MATERIAL") or "").strip('"').upper()))
            elif kw == "*SURFACE" and (ad.param(kw_line, "TYPE") or "ELEMENT").strip().upper() == "ELEMENT":
                name = (ad.param(kw_line, "NAME") or "").strip('"').upper()
                faces = self.surfaces.setdefault(name, [])
                for line in data:
                    if not ad.is_data(line):
                        continue
                    f = ad.data_fields(line)
                    label = f[1].upper() if len(f) > 1 and f[1] else ""
                    faces.extend((e, label) for e in self.elements_of(f[0]))
            elif kw == "*TRANSFORM":
                self.transformed = True
            elif kw in ("*RIGID BODY", "*KINEMATIC COUPLING", "*COUPLING") and ad.param(kw_line, "ROT NODE"):
                self.rot_nodes.update(self.nodes_of(ad.param(kw_line, "ROT NODE")))
            elif kw == "*PRE-TENSION SECTION" and ad.param(kw_line, "NODE"):
                self.pretension_nodes.update(self.nodes_of(ad.param(kw_line, "NODE")))
            elif kw == "*MPC":
                for line in data:
                    if ad.is_data(line):
                        kind = ad.data_fields(line)[0].upper()
                        if kind and not kind[0].isdigit() and kind not in RIGID_MPCS:
                            self.other_mpcs.append(kind)
            elif kw == "*NODE" and ad.param(kw_line, "SYSTEM") not in (None, "R", "r"):
                self.node_system = True
        for eid, (etype, _) in self.mesh.elements.items():
            if etype in SHELLS:
                self.shell_elements.add(eid)
            elif etype in BEAMS:
                self.beam_elements.add(eid)
            elif etype in GROUNDED:
                self.grounded.append(eid)
            elif etype not in SOLIDS and etype not in INTERNAL and etype not in self.unknown_types:
                self.unknown_types.append(etype)
        for elset, mat in sections:
            if mat in materials:
                for e in self.mesh.elsets.get(elset, []):
                    self.density[e] = materials[mat]
        x = [c for c in self.mesh.nodes.values()]
        self.centre = tuple(sum(p[i] for p in x) / len(x) for i in range(3)) if x else (0.0, 0.0, 0.0)

    def structural_nodes(self):
        """The nodes of the shells and beams."""
        if not hasattr(self, "_structural"):
            self._structural = {n for e in self.shell_elements | self.beam_elements for n in self.mesh.elements[e][1]}
        return self._structural

    def elements_of(self, word):
        word = word.strip()
        try:
            return [int(word)]
        except ValueError:
            return list(self.mesh.elsets.get(word.upper(), []))

    def nodes_of(self, word):
        word = word.strip()
        try:
            return [int(word)]
        except ValueError:
            return list(self.mesh.nsets.get(word.upper(), []))

    def xyz(self, node):
        if node not in self.mesh.nodes:
            raise Unchecked("node %d is not in the deck" % node)
        return self.mesh.nodes[node]

    # consistent nodal forces --------------------------------------------------

    def face_nodes(self, eid, label):
        etype, nodes = self.mesh.elements[eid]
        if etype not in SOLIDS:
            raise Unchecked("a face load on element %d of type %s" % (eid, etype))
        _, count, faces, mids = SOLIDS[etype]
        m = re.fullmatch(r"S?([1-6])", label)
        if not m or int(m.group(1)) > len(faces):
            raise Unchecked("the face %s of element %d (%s)" % (label, eid, etype))
        corners = faces[int(m.group(1)) - 1]
        out = [nodes[c - 1] for c in corners]
        if mids and len(nodes) >= count:
            for a, b in zip(corners, corners[1:] + corners[:1]):
                mid = mids.get((a, b)) or mids.get((b, a))
                out.append(nodes[mid - 1])
        # the face's right-hand normal points into the element or out of it; the sign makes it out
        return out, self._outward_sign(out, nodes, count)

    def _outward_sign(self, face, nodes, count):
        corners_of_element = nodes[:{4: 4, 10: 4, 8: 8, 20: 8, 6: 6, 15: 6}[count]]
        ce = [sum(self.xyz(n)[i] for n in corners_of_element) / len(corners_of_element) for i in range(3)]
        k = 3 if len(face) in (3, 6) else 4
        cf = [sum(self.xyz(n)[i] for n in face[:k]) / k for i in range(3)]
        p = [self.xyz(n) for n in face[:k]]
        normal = _cross([p[1][i] - p[0][i] for i in range(3)], [p[k - 1][i] - p[0][i] for i in range(3)])
        d = sum(normal[i] * (cf[i] - ce[i]) for i in range(3))
        return 1.0 if d >= 0 else -1.0

    def face_forces(self, face, traction):
        """Consistent nodal forces of a traction on a face: traction(normal_unit) gives the force
        per area at a point from the face's unit normal (oriented by the face's own node order)."""
        forces = {}
        for values, derivs, w in _surface_points(len(face)):
            xs = [self.xyz(n) for n in face]
            dr = [sum(d[0] * x[i] for d, x in zip(derivs, xs)) for i in range(3)]
            ds = [sum(d[1] * x[i] for d, x in zip(derivs, xs)) for i in range(3)]
            n = _cross(dr, ds)
            area = _norm(n)
            if area == 0.0:
                continue
            t = traction((n[0] / area, n[1] / area, n[2] / area))
            for node, v in zip(face, values):
                _add(forces, node, t, v * area * w)
        return forces

    def body_forces(self, eid, force_density):
        """Consistent nodal forces of a force per volume force_density(x) over a solid element."""
        etype, nodes = self.mesh.elements[eid]
        if etype not in SOLIDS:
            raise Unchecked("a body load on element %d of type %s" % (eid, etype))
        shape, count, _, _ = SOLIDS[etype]
        xs = [self.xyz(n) for n in nodes[:count]]
        forces = {}
        for values, derivs, w in _volume_points(shape, count):
            j = [[sum(d[a] * x[i] for d, x in zip(derivs, xs)) for i in range(3)] for a in range(3)]
            dv = abs(_det3(j)) * w
            x = [sum(v * p[i] for v, p in zip(values, xs)) for i in range(3)]
            f = force_density(x)
            for node, v in zip(nodes[:count], values):
                _add(forces, node, f, v * dv)
        return forces


# ---------------------------------------------------------------- the steps

class Step:
    def __init__(self, number, name):
        self.number = number
        self.name = name
        self.procedure = None
        self.nlgeom = False
        self.period = 1.0
        self.held = {}        # node -> set of degrees of freedom
        self.cloads = {}      # (node, dof) -> (magnitude, amplitude)
        self.dloads = {}      # (element, label) -> (values, amplitude)
        self.dsloads = {}     # (surface, label) -> (values, amplitude)
        self.unknown = []     # loads of kinds not summed here
        self.contact = False

    def label(self):
        return "step %d%s" % (self.number, " (%s)" % self.name if self.name else "")


def _values(fields):
    out = []
    for f in fields:
        out.append(float(f) if f else 0.0)
    return out


def read_steps(lines, model):
    """The static steps of a deck with the supports and loads in force at each step's end."""
    steps = []
    held_model = {}
    amplitudes = {}
    state = Step(0, "")
    step = None
    seen_this_step = set()
    contact_model = False
    for kw_line, data in ad.split_cards(lines):
        if kw_line is None:
            continue
        kw = ad.keyword_of(kw_line)
        rows = [ad.data_fields(line) for line in data if ad.is_data(line)]
        if kw == "*AMPLITUDE":
            values = [float(f) for row in rows for f in row if f]
            amplitudes[(ad.param(kw_line, "NAME") or "").strip('"').upper()] = (
                list(zip(values[0::2], values[1::2])), (ad.param(kw_line, "TIME") or "STEP TIME").upper())
        elif kw in ("*CONTACT PAIR", "*TIE"):
            contact_model = contact_model or kw == "*CONTACT PAIR"
        elif kw == "*STEP":
            step = Step(len(steps) + 1, (ad.param(kw_line, "NAME") or "").strip('"'))
            step.nlgeom = (ad.param(kw_line, "NLGEOM") or "NO").strip().upper() not in ("NO",) or any(
                k == "NLGEOM" and v is None for k, v in ad.params_of(kw_line))
            step.held = {n: set(d) for n, d in (state.held if steps else held_model).items()}
            step.cloads, step.dloads, step.dsloads = dict(state.cloads), dict(state.dloads), dict(state.dsloads)
            step.contact = contact_model
            seen_this_step = set()
        elif kw == "*END STEP" and step is not None:
            steps.append(step)
            state = step
            step = None
        elif kw == "*BOUNDARY":
            target = held_model if step is None else step.held
            if step is not None and (ad.param(kw_line, "OP") or "").strip().upper() == "NEW":
                target.clear()
            for row in rows:
                dofs = _boundary_dofs(row)
                for node in model.nodes_of(row[0]) if dofs else []:
                    target.setdefault(node, set()).update(dofs)
        elif step is not None and kw[1:] in ad.PROCEDURES:
            step.procedure = kw
            # ccx counts a step of eigenvalues as one unit of time, every other by its period
            if kw not in ("*FREQUENCY", "*BUCKLE") and rows and len(rows[0]) > 1 and rows[0][1]:
                step.period = float(rows[0][1])
        elif step is not None and kw in ("*CLOAD", "*DLOAD", "*DSLOAD"):
            table = {"*CLOAD": step.cloads, "*DLOAD": step.dloads, "*DSLOAD": step.dsloads}[kw]
            if (ad.param(kw_line, "OP") or "").strip().upper() == "NEW":
                table.clear()
            for k, v in ad.params_of(kw_line):
                if k in ("FOLLOWER", "USER", "ORIENTATION") or (k == "FOLLOWER" and v):
                    step.unknown.append("%s with %s" % (kw, k))
            amp = (ad.param(kw_line, "AMPLITUDE") or "").strip('"').upper() or None
            for row in rows:
                if kw == "*CLOAD":
                    dof = int(row[1])
                    for node in model.nodes_of(row[0]):
                        _put(table, (node, dof), [float(row[2]) if len(row) > 2 and row[2] else 0.0], amp,
                             seen_this_step)
                else:
                    label = row[1].strip().upper()
                    targets = [row[0].strip().upper()] if kw == "*DSLOAD" else model.elements_of(row[0])
                    for t in targets:
                        _put(table, (t, label), _values(row[2:]), amp, seen_this_step)
    return steps, amplitudes


def _put(table, key, values, amp, seen):
    """A load given again in its own step adds to itself (as repeated lines of one step add up);
    given in a later step it replaces the earlier one (ABAQUS' default OP=MOD)."""
    if key in seen and key in table and table[key][1] == amp and len(values) == len(table[key][0]) and \
            values[1:] == table[key][0][1:]:
        old = table[key][0]
        table[key] = ([old[0] + values[0]] + values[1:], amp)
    else:
        table[key] = (values, amp)
    seen.add(key)


def _boundary_dofs(row):
    word = row[1].strip().upper() if len(row) > 1 else ""
    if word in SYMMETRY_WORDS:
        return set(SYMMETRY_WORDS[word])
    first = int(word)
    last = int(row[2]) if len(row) > 2 and row[2].strip() else first
    return {d for d in range(first, last + 1) if 1 <= d <= 6}


def _amplitude_factor(amplitudes, name, step, total_before):
    if name is None:
        return 1.0
    if name not in amplitudes:
        raise Unchecked("the amplitude %s is not a table of the deck" % name)
    points, time_kind = amplitudes[name]
    if not points:
        raise Unchecked("the amplitude %s has no points" % name)
    t = step.period + (total_before if time_kind.startswith("TOTAL") else 0.0)
    if t <= points[0][0]:
        return points[0][1]
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        if t <= t1:
            return v0 + (v1 - v0) * (t - t0) / (t1 - t0) if t1 > t0 else v1
    return points[-1][1]


def step_loads(model, step, amplitudes, total_before):
    """(nodal forces {node: [fx, fy, fz]}, nodal moments {node: [mx, my, mz]}) of a step."""
    if step.unknown:
        raise Unchecked("; ".join(sorted(set(step.unknown))))
    forces, moments = {}, {}
    for (node, dof), (values, amp) in step.cloads.items():
        if not 1 <= dof <= 6:
            continue
        if node in model.pretension_nodes:
            continue  # a bolt's pre-tension: internal to the model
        e = [0.0, 0.0, 0.0]
        e[(dof - 1) % 3] = values[0] * _amplitude_factor(amplitudes, amp, step, total_before)
        model.xyz(node)
        _add(forces if dof <= 3 and node not in model.rot_nodes else moments, node, e)
    face_loads = []
    for (e, label), (values, amp) in step.dloads.items():
        m = re.fullmatch(r"(P|TRVEC|BX|BY|BZ|GRAV|CENTRIF)([1-6]?)", label)
        if not m:
            raise Unchecked("*DLOAD of kind %s" % label)
        face_loads.append((e, m.group(1), m.group(2) or None, values, amp))
    for (surface, label), (values, amp) in step.dsloads.items():
        if surface not in model.surfaces:
            raise Unchecked("*DSLOAD on %s, which is not an element-face surface of the deck" % surface)
        if label not in ("P", "TRVEC"):
            raise Unchecked("*DSLOAD of kind %s" % label)
        for e, face in model.surfaces[surface]:
            face_loads.append((e, label, face or "SPOS", values, amp))
    for e, kind, face, values, amp in face_loads:
        if step.nlgeom and kind in ("P", "TRVEC"):
            raise Unchecked("a pressure or traction of a geometrically nonlinear step follows the deformed faces")
        if e not in model.mesh.elements:
            raise Unchecked("a load on element %s, which is not in the deck" % e)
        scale = _amplitude_factor(amplitudes, amp, step, total_before)
        values = ([values[0] * scale] + values[1:]) if values else [0.0]
        _merge(forces, _element_load(model, e, kind, face, values))
    return forces, moments


def _element_load(model, e, kind, face, values):
    """Consistent nodal forces of one element's load: kind P, TRVEC (on a face: "1"-"6", "S1"-"S6",
    "SPOS", "SNEG" or None for a shell's own face), BX, BY, BZ, GRAV or CENTRIF."""
    if e in model.beam_elements:
        raise Unchecked("a distributed load on beam element %d" % e)
    mag = values[0]
    if kind in ("BX", "BY", "BZ", "GRAV", "CENTRIF"):
        if e in model.shell_elements:
            raise Unchecked("a body load on shell element %d" % e)
        if kind in ("BX", "BY", "BZ"):
            vec = [0.0, 0.0, 0.0]
            vec[ord(kind[1]) - ord("X")] = mag
            return model.body_forces(e, lambda x: vec)
        if e not in model.density:
            raise Unchecked("%s on element %d, whose material has no density" % (kind, e))
        rho = model.density[e]
        d = (values + [0.0] * 7)[1:7]
        if kind == "GRAV":
            g = [rho * mag * d[i] for i in range(3)]
            return model.body_forces(e, lambda x: g)
        axis_len = _norm(d[3:6])
        if axis_len == 0.0:
            raise Unchecked("CENTRIF on element %d without an axis" % e)
        a = [v / axis_len for v in d[3:6]]

        def centrifugal(x):
            r = [x[i] - d[i] for i in range(3)]
            along = sum(r[i] * a[i] for i in range(3))
            return [rho * mag * (r[i] - along * a[i]) for i in range(3)]
        return model.body_forces(e, centrifugal)
    if e in model.shell_elements:
        # ccx pushes a shell's positive pressure along the shell's normal; which way ABAQUS
        # pushes it is not settled here, so such a load is not summed rather than guessed
        raise Unchecked("a pressure on shell element %d" % e)
    if face is None:
        raise Unchecked("*DLOAD %s on solid element %d names no face" % (kind, e))
    nodes, outward = model.face_nodes(e, face)
    sign = -outward  # a positive pressure pushes into the solid
    if kind == "TRVEC":
        d = (values + [0.0] * 4)[1:4]
        length = _norm(d)
        if length == 0.0:
            raise Unchecked("a traction without a direction on element %d" % e)
        t = [mag * v / length for v in d]
        return model.face_forces(nodes, lambda n: t)
    p = sign * mag
    return model.face_forces(nodes, lambda n: (p * n[0], p * n[1], p * n[2]))


def _merge(target, forces):
    for node, f in forces.items():
        _add(target, node, f)


# ---------------------------------------------------------------- the prints and the check

class Plan:
    """What the check needs of a deck: its model, its steps and amplitudes; or why none."""

    def __init__(self, lines):
        self.reason = None
        self.model, self.steps, self.amplitudes = None, [], {}
        try:
            self.model = Model(lines)
            self.steps, self.amplitudes = read_steps(lines, self.model)
        except (ValueError, IndexError, KeyError, ad.DeckError) as e:
            self.reason = "the deck's loads and supports cannot be read here (%s)" % e

    def printed_steps(self):
        return [s for s in self.steps if s.procedure == "*STATIC" and s.held]


def with_reaction_prints(filtered, plan):
    """The filtered deck with a node set of each static step's held nodes (before the first
    step) and a print of their forces at the step's end."""
    printed = {s.number for s in plan.printed_steps()}
    if not printed:
        return list(filtered)
    sets = []
    for s in plan.printed_steps():
        held = sorted(s.held)
        sets.append("*NSET,NSET=%s" % (HELD_SET % s.number))
        for i in range(0, len(held), 16):
            sets.append(", ".join(str(n) for n in held[i:i + 16]))
    out = []
    number = 0
    for line in filtered:
        kw = ad.keyword_of(line)
        if kw == "*STEP":
            if number == 0:
                out.extend(sets)
            number += 1
        if kw == "*END STEP" and number in printed:
            out.append("*NODE PRINT,NSET=%s" % (HELD_SET % number))
            out.append("RF")
        out.append(line)
    return out


_BLOCK = re.compile(r"^\s*forces \(fx,fy,fz\) for set (\S+) and time\s+(\S+)\s*$", re.IGNORECASE)
_OURS = re.compile(HELD_SET.replace("%d", r"(\d+)"))


def split_prints(dat_text):
    """(the .dat without the prints of the held sets, {step number: [(time, {node: [fx, fy, fz]})]}
    of every print of each set, in order: ccx keeps printing a step's request in the steps after
    it, so the print of a step is told by its time)."""
    lines = dat_text.split("\n")
    kept, prints = [], {}
    i = 0
    while i < len(lines):
        m = _BLOCK.match(lines[i])
        ours = _OURS.fullmatch(m.group(1).upper()) if m else None
        if not ours:
            kept.append(lines[i])
            i += 1
            continue
        rows = {}
        i += 1
        while i < len(lines) and not lines[i].strip():
            i += 1
        while i < len(lines) and lines[i].strip():
            f = lines[i].split()
            rows[int(f[0])] = [float(v) for v in f[1:4]]
            i += 1
        prints.setdefault(int(ours.group(1)), []).append((float(m.group(2)), rows))
        # the empty line before the block goes with it
        if kept and not kept[-1].strip():
            kept.pop()
    return "\n".join(kept), prints


def _fmt(v):
    return "(%s)" % ", ".join("%.6g" % (c if abs(c) > 1e-300 else 0.0) for c in v)


class _Sums:
    def __init__(self, centre):
        self.c = centre
        self.force = [0.0, 0.0, 0.0]
        self.moment = [0.0, 0.0, 0.0]
        self.size = 0.0       # the sum of the forces' sizes
        self.arm_size = 0.0   # the sum of the moments' sizes about the centre

    def add(self, x, f):
        arm = [x[i] - self.c[i] for i in range(3)]
        m = _cross(arm, f)
        for i in range(3):
            self.force[i] += f[i]
            self.moment[i] += m[i]
        self.size += _norm(f)
        self.arm_size += _norm(arm) * _norm(f)

    def add_moment(self, m):
        for i in range(3):
            self.moment[i] += m[i]
        self.arm_size += _norm(m)


def _step_sums(plan, s, before, prints):
    model = plan.model
    if model.grounded:
        raise Unchecked("grounded springs or dashpots (element %d) hold the model" % model.grounded[0])
    if model.unknown_types:
        raise Unchecked("elements of type %s" % ", ".join(model.unknown_types))
    if model.other_mpcs:
        raise Unchecked("*MPC of type %s" % model.other_mpcs[0])
    held_of_structure = [n for n in s.held if n in model.structural_nodes()]
    if held_of_structure:
        raise Unchecked("node %d of a shell or beam is held (ccx reports the reactions of its expanded elements)"
                        % held_of_structure[0])
    if model.transformed:
        raise Unchecked("nodes in transformed systems (*TRANSFORM)")
    if model.node_system:
        raise Unchecked("nodes given in another coordinate system (*NODE, SYSTEM=)")
    if s.held and s.number not in prints:
        raise Unchecked("ccx printed no forces of the held nodes")
    forces, moments = step_loads(model, s, plan.amplitudes, before)
    loads, reactions = _Sums(model.centre), _Sums(model.centre)
    for node, f in forces.items():
        loads.add(model.xyz(node), f)
    for m in moments.values():
        loads.add_moment(m)
    for node, printed in prints.get(s.number, {}).items():
        if node in model.pretension_nodes or node in model.rot_nodes:
            continue  # a held bolt length is internal; a rotation node's reaction is a moment
        f = forces.get(node, [0.0, 0.0, 0.0])
        reactions.add(model.xyz(node), [printed[i] - f[i] for i in range(3)])
    return loads, reactions


def check(plan, prints):
    """(errors, notes): an error per static step whose reactions do not balance its loads, a note
    per static step checked or not checked."""
    errors, notes = [], []
    if plan.reason:
        return [], ["equilibrium not checked: " + plan.reason]
    total = 0.0       # the total time of the steps before, as ABAQUS counts it (static ones)
    ccx_time = 0.0    # the total time at the step's end, as ccx counts it (every step)
    for s in plan.steps:
        before = total
        ccx_time += s.period
        if s.procedure != "*STATIC":
            continue
        total += s.period
        # the last print at or before the step's end
        at_end = {}
        for time, rows in prints.get(s.number, []):
            if time <= ccx_time * (1.0 + 1e-6) + 1e-12:
                at_end = {s.number: rows}
        try:
            loads, reactions = _step_sums(plan, s, before, at_end)
        except Unchecked as e:
            notes.append("equilibrium of %s not checked: %s" % (s.label(), e))
            continue
        except (ValueError, IndexError, KeyError, ZeroDivisionError) as e:
            notes.append("equilibrium of %s not checked: its loads cannot be summed (%s)" % (s.label(), e))
            continue
        nonlinear = s.nlgeom or s.contact
        tol = NONLINEAR_TOLERANCE if nonlinear else LINEAR_TOLERANCE
        rotations_held = any(d > 3 for dofs in s.held.values() for d in dofs) or any(
            n in plan.model.rot_nodes for n in s.held)
        if loads.size == 0.0 and loads.arm_size == 0.0:
            # nothing applied, nothing to lose: the reactions of a step without loads (a prescribed
            # displacement, a temperature) balance among themselves by the solve's own equations
            notes.append("equilibrium of %s: no loads applied; the reactions total %s" % (s.label(), _fmt(reactions.force)))
            continue
        off = _norm([loads.force[i] + reactions.force[i] for i in range(3)])
        off_m = _norm([loads.moment[i] + reactions.moment[i] for i in range(3)])
        moment_summed = not (nonlinear or rotations_held)
        bad = off > tol * (loads.size + reactions.size) or \
            (moment_summed and off_m > tol * (loads.arm_size + reactions.arm_size))
        text = "%s: the reactions total %s, the applied loads %s" % (s.label(), _fmt(reactions.force),
                                                                     _fmt(loads.force))
        if moment_summed:
            text += "; about %s the reactions' moment is %s, the loads' %s" % (
                _fmt(plan.model.centre), _fmt(reactions.moment), _fmt(loads.moment))
        if bad:
            errors.append("the solve does not balance its loads in %s (ccx solved another model than the "
                          "deck's: a load that reached no element, or a constraint ccx did not apply)" % text)
        else:
            why = ""
            if not moment_summed:
                why = " (moments not summed: %s)" % ("rotations are held" if rotations_held else "a nonlinear step")
            notes.append("equilibrium of %s%s" % (text, why))
    return errors, notes
