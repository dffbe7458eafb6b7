#!/usr/bin/env python3
"""Writes the box fixture decks of the ANSYS mesh reader tests.

A 4 x 3 x 2 box (volume 24) cut into 24 unit cells, sheared (which keeps volumes), turned and
moved as a rigid body. In the brick and 10-node tetrahedron decks the interior grid nodes are
also shaken a little, so that no element is a parallelepiped; the collapsed decks keep the grid
straight, since their cells are cut along different diagonals and their faces must stay flat to
fit together. Each deck meshes the box with one element family in the NBLOCK and EBLOCK block
formats:

  box_hex20.cdb        SOLID186 20-node bricks
  box_hex8.cdb         SOLID185 8-node bricks
  box_tet10.cdb        SOLID187 10-node tetrahedra (six per cell)
  box_collapsed20.cdb  SOLID186 collapsed into wedges, pyramids and tetrahedra
  box_collapsed8.cdb   SOLID185 collapsed into wedges, pyramids and tetrahedra

Every element is first written with its corners turning the right way (positive volume), and
then every third element is written inverted (mirrored), in one of the ways a mesh generator
may turn an element inside out. Mid-side nodes sit at the middle of their edges, so each
element's volume is that of its straight-edged corners, and the volumes sum to 24.

Run from this folder: python3 make_box_decks.py
"""

import math
import random

NX, NY, NZ = 4, 3, 2

# The rigid motion: a turn of 30 degrees about the axis (1, 2, 3), then a shift.
AXIS = (1.0, 2.0, 3.0)
ANGLE = math.radians(30.0)
SHIFT = (10.0, -5.0, 3.0)


def shear(p):
    """x += 0.3 y + 0.2 z, y += 0.25 z: a map of determinant 1."""
    return (p[0] + 0.3 * p[1] + 0.2 * p[2], p[1] + 0.25 * p[2], p[2])


def rotate(p):
    n = math.sqrt(sum(a * a for a in AXIS))
    k = [a / n for a in AXIS]
    c, s = math.cos(ANGLE), math.sin(ANGLE)
    dot = sum(k[i] * p[i] for i in range(3))
    cross = (k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0])
    return tuple(p[i] * c + cross[i] * s + k[i] * dot * (1.0 - c) for i in range(3))


def grid_id(i, j, k):
    return 1 + i + (NX + 1) * j + (NX + 1) * (NY + 1) * k


class Mesh:
    def __init__(self, shaken):
        rng = random.Random(20240611)
        self.coords = {}
        for k in range(NZ + 1):
            for j in range(NY + 1):
                for i in range(NX + 1):
                    p = [float(i), float(j), float(k)]
                    interior = 0 < i < NX and 0 < j < NY and 0 < k < NZ
                    if shaken and interior:
                        p = [v + rng.uniform(-0.15, 0.15) for v in p]
                    self.coords[grid_id(i, j, k)] = p
        self.midsides = {}
        self.next_mid = 1001

    def midside(self, a, b):
        """The node in the middle of edge a-b; a collapsed edge (a == b) is its corner."""
        if a == b:
            return a
        key = (min(a, b), max(a, b))
        if key not in self.midsides:
            pa, pb = self.coords[a], self.coords[b]
            self.coords[self.next_mid] = [(pa[i] + pb[i]) / 2.0 for i in range(3)]
            self.midsides[key] = self.next_mid
            self.next_mid += 1
        return self.midsides[key]

    def cell(self, i, j, k):
        """Corner ids of a cell: c[(di, dj, dk)]."""
        return {(a, b, c): grid_id(i + a, j + b, k + c) for a in (0, 1) for b in (0, 1) for c in (0, 1)}

    def point(self, node):
        return self.coords[node]


def triple(mesh, o, a, b, c):
    po, pa, pb, pc = (mesh.point(n) for n in (o, a, b, c))
    u = [pa[i] - po[i] for i in range(3)]
    v = [pb[i] - po[i] for i in range(3)]
    w = [pc[i] - po[i] for i in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0]))


# ----- Element corner lists in the ANSYS brick order I J K L M N O P -----

def brick(c):
    return [c[(0, 0, 0)], c[(1, 0, 0)], c[(1, 1, 0)], c[(0, 1, 0)],
            c[(0, 0, 1)], c[(1, 0, 1)], c[(1, 1, 1)], c[(0, 1, 1)]]


def wedges(c):
    """Two wedges, split by the diagonal plane through (0,0) and (1,1)."""
    bottom = [(c[(0, 0, 0)], c[(1, 0, 0)], c[(1, 1, 0)]), (c[(0, 0, 0)], c[(1, 1, 0)], c[(0, 1, 0)])]
    top = [(c[(0, 0, 1)], c[(1, 0, 1)], c[(1, 1, 1)]), (c[(0, 0, 1)], c[(1, 1, 1)], c[(0, 1, 1)])]
    return [[b[0], b[1], b[2], b[2], t[0], t[1], t[2], t[2]] for b, t in zip(bottom, top)]


def pyramids(mesh, c):
    """Three pyramids with their apex at the far corner and the three near faces as bases."""
    apex = c[(1, 1, 1)]
    faces = [
        [c[(0, 0, 0)], c[(1, 0, 0)], c[(1, 1, 0)], c[(0, 1, 0)]],
        [c[(0, 0, 0)], c[(0, 1, 0)], c[(0, 1, 1)], c[(0, 0, 1)]],
        [c[(0, 0, 0)], c[(0, 0, 1)], c[(1, 0, 1)], c[(1, 0, 0)]],
    ]
    result = []
    for base in faces:
        if triple(mesh, base[0], base[1], base[3], apex) < 0.0:
            base = [base[0], base[3], base[2], base[1]]
        result.append(base + [apex] * 4)
    return result


def tets(mesh, c):
    """Six tetrahedra around the diagonal (0,0,0)-(1,1,1), each turned positive."""
    result = []
    steps = [(0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0)]
    for order in steps:
        path = [(0, 0, 0)]
        for axis in order:
            p = list(path[-1])
            p[axis] = 1
            path.append(tuple(p))
        ids = [c[p] for p in path]
        if triple(mesh, ids[0], ids[1], ids[2], ids[3]) < 0.0:
            ids = [ids[0], ids[2], ids[1], ids[3]]
        result.append(ids)
    return result


def tet_as_brick(t):
    return [t[0], t[1], t[2], t[2], t[3], t[3], t[3], t[3]]


# ----- Inverted forms: each turns the element inside out -----

def invert_brick_form(corners, way):
    """An inverted copy of a brick-form corner list (brick, wedge, pyramid or tetrahedron)."""
    i, j, k, l, m, n, o, p = corners
    if m == n == o == p:  # pyramid or tetrahedron: reverse the base
        if k == l:
            return [i, k, j, j, m, m, m, m] if way == 0 else [j, i, k, k, m, m, m, m]
        return [i, l, k, j, m, m, m, m]
    if way == 0:  # swap the two end faces
        return [m, n, o, p, i, j, k, l]
    return [i, l, k, j, m, p, o, n] if k != l else [i, k, j, j, m, o, n, n]


def invert_tet(t, way):
    return [t[0], t[2], t[1], t[3]] if way == 0 else [t[1], t[0], t[2], t[3]]


# ----- Node lists as ANSYS writes them -----

BRICK_EDGES = [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7)]
TET_EDGES = [(0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)]


def brick20(mesh, corners):
    return corners + [mesh.midside(corners[a], corners[b]) for a, b in BRICK_EDGES]


def tet10(mesh, corners):
    return corners + [mesh.midside(corners[a], corners[b]) for a, b in TET_EDGES]


def fortran_e(x):
    """A number in the e21.13e3 edit descriptor."""
    text = "%.13E" % x
    mantissa, exponent = text.split("E")
    return ("%sE%+04d" % (mantissa, int(exponent))).rjust(21)


def write_deck(path, title, et_lines, mesh, elements, int_width):
    """elements: (type number, material, node list)."""
    used = sorted({n for _, _, nodes in elements for n in nodes})
    lines = ["/COM, " + title, "/PREP7"]
    lines += et_lines
    lines.append("NBLOCK,6,SOLID,%10d,%10d" % (max(used), len(used)))
    lines.append("(3i9,6e21.13e3)")
    for n in used:
        p = rotate(shear(mesh.point(n)))
        p = [p[i] + SHIFT[i] for i in range(3)]
        lines.append("%9d%9d%9d" % (n, 0, 0) + "".join(fortran_e(v) for v in p))
    lines.append("N,R5.3,LOC,       -1,")
    lines.append("EBLOCK,19,SOLID,%10d,%10d" % (len(elements), len(elements)))
    lines.append("(19i%d)" % int_width)
    f = "%" + str(int_width) + "d"
    for number, (etype, material, nodes) in enumerate(elements, start=1):
        header = [material, etype, 1, 1, 0, 0, 0, 0, len(nodes), 0, number]
        record = header + nodes
        lines.append("".join(f % v for v in record[:19]))
        if len(record) > 19:
            lines.append("".join(f % v for v in record[19:]))
    lines.append(f % -1)
    lines.append("FINISH")
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def cells():
    for k in range(NZ):
        for j in range(NY):
            for i in range(NX):
                yield i, j, k


def mirrored(index):
    """Every third element is written inverted, alternating the way of inverting."""
    return index % 3 == 2, (index // 3) % 2


def main():
    # Bricks.
    for name, quadratic, et in (("box_hex20.cdb", True, 186), ("box_hex8.cdb", False, 185)):
        mesh = Mesh(shaken=True)
        elements = []
        for index, cell in enumerate(cells()):
            corners = brick(mesh.cell(*cell))
            flip, way = mirrored(index)
            if flip:
                corners = invert_brick_form(corners, way)
            nodes = brick20(mesh, corners) if quadratic else corners
            elements.append((1, 1 + index % 2, nodes))
        write_deck(name, "%d-node bricks of a 4 x 3 x 2 box" % (20 if quadratic else 8),
                   ["ET,1,%d" % et], mesh, elements, 10 if quadratic else 8)

    # Ten-node tetrahedra.
    mesh = Mesh(shaken=True)
    elements = []
    for cell in cells():
        for t in tets(mesh, mesh.cell(*cell)):
            flip, way = mirrored(len(elements))
            if flip:
                t = invert_tet(t, way)
            elements.append((1, 1, tet10(mesh, t)))
    write_deck("box_tet10.cdb", "10-node tetrahedra of a 4 x 3 x 2 box", ["ET,1,187"], mesh, elements, 8)

    # Collapsed bricks: wedges, pyramids and tetrahedra by turns of the cells. Type 1 is the
    # current element number, type 2 its older number.
    for name, quadratic, ets in (("box_collapsed20.cdb", True, (186, 95)), ("box_collapsed8.cdb", False, (185, 45))):
        mesh = Mesh(shaken=False)
        elements = []
        for index, cell in enumerate(cells()):
            c = mesh.cell(*cell)
            forms = [wedges, lambda cc: pyramids(mesh, cc), lambda cc: [tet_as_brick(t) for t in tets(mesh, cc)]]
            for corners in forms[index % 3](c):
                flip, way = mirrored(len(elements))
                if flip:
                    corners = invert_brick_form(corners, way)
                nodes = brick20(mesh, corners) if quadratic else corners
                elements.append((1 + len(elements) % 2, 1, nodes))
        write_deck(name, "collapsed %d-node bricks of a 4 x 3 x 2 box" % (20 if quadratic else 8),
                   ["ET,1,%d" % ets[0], "ET,2,%d" % ets[1]], mesh, elements, 8)


if __name__ == "__main__":
    main()
