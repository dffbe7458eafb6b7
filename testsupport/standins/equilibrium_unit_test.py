"""Tests of the stand-in's equilibrium check (run by ctest with the folder of the generated
stand-ins as the only argument): the loads a deck means, summed against values worked out by
hand, and small solves on ccx whose loads reach the model or do not."""
import os
import subprocess
import sys
import tempfile
import unittest

STANDIN_DIR = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, STANDIN_DIR)

import equilibrium  # noqa: E402

CUBE = """*Node, nset=ALL
1, 0., 0., 0.
2, 1., 0., 0.
3, 1., 1., 0.
4, 0., 1., 0.
5, 0., 0., 1.
6, 1., 0., 1.
7, 1., 1., 1.
8, 0., 1., 1.
*Element, type=C3D8, elset=E
1, 1, 2, 3, 4, 5, 6, 7, 8
*Nset, nset=BOTTOM
1, 2, 3, 4
*Material, name=STEEL
*Elastic
1000., 0.3
*Density
2.
*Solid Section, elset=E, material=STEEL
"""

# a C3D20 brick whose face x = 1 bulges out as a quarter of a cylinder's quadratic interpolation:
# the face's mid-side nodes stand off the straight edges, its corners do not move
BULGED = """*Node
1, 0., 0., 0.
2, 1., 0., 0.
3, 1., 1., 0.
4, 0., 1., 0.
5, 0., 0., 1.
6, 1., 0., 1.
7, 1., 1., 1.
8, 0., 1., 1.
9, 0.5, 0., 0.
10, 1.3, 0.5, 0.
11, 0.5, 1., 0.
12, 0., 0.5, 0.
13, 0.5, 0., 1.
14, 1.3, 0.5, 1.
15, 0.5, 1., 1.
16, 0., 0.5, 1.
17, 0., 0., 0.5
18, 1.2, 0., 0.5
19, 1.2, 1., 0.5
20, 0., 1., 0.5
*Element, type=C3D20, elset=E
1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
16, 17, 18, 19, 20
*Surface, type=ELEMENT, name=BULGE
E, S4
"""

TET10 = """*Node
1, 0., 0., 0.
2, 2., 0., 0.
3, 0., 2., 0.
4, 0., 0., 2.
5, 1., 0., 0.
6, 1., 1., 0.
7, 0., 1., 0.
8, 0., 0., 1.
9, 1., 0., 1.
10, 0., 1., 1.
*Element, type=C3D10, elset=E
1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
*Material, name=M
*Density
3.
*Solid Section, elset=E, material=M
"""

WEDGE15 = """*Node
1, 0., 0., 0.
2, 1., 0., 0.
3, 0., 1., 0.
4, 0., 0., 2.
5, 1., 0., 2.
6, 0., 1., 2.
7, 0.5, 0., 0.
8, 0.5, 0.5, 0.
9, 0., 0.5, 0.
10, 0.5, 0., 2.
11, 0.5, 0.5, 2.
12, 0., 0.5, 2.
13, 0., 0., 1.
14, 1., 0., 1.
15, 0., 1., 1.
*Element, type=C3D15, elset=E
1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
*Material, name=M
*Density
1.
*Solid Section, elset=E, material=M
"""

SHELL = """*Node
1, 0., 0., 0.
2, 2., 0., 0.
3, 2., 3., 0.
4, 0., 3., 0.
*Element, type=S4, elset=E
1, 1, 2, 3, 4
*Surface, type=ELEMENT, name=TOPSIDE
E, SNEG
"""


def lines(text):
    return text.strip("\n").split("\n")


def loads_of(deck, step=1):
    """(total force, total moment about the origin) of a step of a deck, as the check sums them."""
    plan = equilibrium.Plan(lines(deck))
    if plan.reason:
        raise AssertionError(plan.reason)
    s = plan.steps[step - 1]
    total_before = sum(p.period for p in plan.steps[:step - 1] if p.procedure == "*STATIC")
    forces, moments = equilibrium.step_loads(plan.model, s, plan.amplitudes, total_before)
    f = [sum(v[i] for v in forces.values()) for i in range(3)]
    m = [0.0, 0.0, 0.0]
    for node, v in forces.items():
        c = equilibrium._cross(plan.model.mesh.nodes[node], v)
        for i in range(3):
            m[i] += c[i]
    for v in moments.values():
        for i in range(3):
            m[i] += v[i]
    return f, m


class TheLoadsADeckMeans(unittest.TestCase):
    def assertVector(self, got, want, tol=1e-9):
        scale = max(1.0, max(abs(w) for w in want))
        for g, w in zip(got, want):
            self.assertLessEqual(abs(g - w), tol * scale, "%r against %r" % (got, want))

    def test_each_kind_against_its_hand_resultant(self):
        # (what, deck, force, moment about the origin or None)
        cases = [
            # a pressure of 2 on the cube's top: 2 downwards through (0.5, 0.5, 1)
            ("pressure on a face", CUBE + "*Step\n*Static\n*Dload\n1, P2, 2.\n*End Step",
             [0, 0, -2], [-1.0, 1.0, 0.0]),
            ("pressure on a surface", CUBE + "*Surface, name=TOP\nE, S2\n*Step\n*Static\n*Dsload\nTOP, P, 2.\n*End Step",
             [0, 0, -2], [-1.0, 1.0, 0.0]),
            # a traction of 3 along +y on the face x = 0 (area 1, centre (0, 0.5, 0.5))
            ("traction on a face", CUBE + "*Step\n*Static\n*Dload\n1, TRVEC6, 3., 0., 1., 0.\n*End Step",
             [0, 3, 0], [-1.5, 0.0, 0.0]),
            # the cube's weight: density 2, volume 1, g = 10 along -z through (0.5, 0.5, 0.5)
            ("weight", CUBE + "*Step\n*Static\n*Dload\nE, GRAV, 10., 0., 0., -1.\n*End Step",
             [0, 0, -20], [-10.0, 10.0, 0.0]),
            ("force per volume", CUBE + "*Step\n*Static\n*Dload\nE, BX, 4.\n*End Step", [4, 0, 0], [0.0, 2.0, -2.0]),
            # spun about the z axis: rho w^2 times the first moment of the volume off the axis
            ("spin", CUBE + "*Step\n*Static\n*Dload\nE, CENTRIF, 9., 0., 0., 0., 0., 0., 1.\n*End Step",
             [9, 9, 0], None),
            # a pressure on a bulged face: the resultant is the pressure times the face's projected
            # area (1 x 1 along x), whatever the bulge
            ("pressure on a curved face", BULGED + "*Step\n*Static\n*Dsload\nBULGE, P, 5.\n*End Step",
             [-5, 0, 0], None),
            # the tetrahedron of legs 2 (volume 4/3), density 3, g = 1 along -z, centroid (0.5, 0.5, 0.5)
            ("weight of a quadratic tetrahedron", TET10 + "*Step\n*Static\n*Dload\nE, GRAV, 1., 0., 0., -1.\n*End Step",
             [0, 0, -4.0], [-2.0, 2.0, 0.0]),
            # the wedge of a right triangle of legs 1 and height 2: volume 1, centroid (1/3, 1/3, 1)
            ("weight of a quadratic wedge", WEDGE15 + "*Step\n*Static\n*Dload\nE, GRAV, 6., 1., 0., 0.\n*End Step",
             [6, 0, 0], [0.0, 6.0, -2.0]),
            # point loads on a set, a moment, a load of one node given twice in its step
            ("point loads", CUBE + "*Step\n*Static\n*Cload\nBOTTOM, 3, 1.\n7, 1, 2.\n7, 1, 3.\n7, 6, 4.\n*End Step",
             [5, 0, 4], [2.0, 3.0, -1.0]),
        ]
        for what, deck, force, moment in cases:
            with self.subTest(what):
                f, m = loads_of(deck)
                self.assertVector(f, force)
                if moment is not None:
                    self.assertVector(m, moment)

    def test_loads_carry_from_step_to_step_as_abaqus_carries_them(self):
        deck = CUBE + ("*Amplitude, name=RAMP\n0., 0., 2., 1.\n"
                       "*Step\n*Static\n0.1, 1.\n*Cload, amplitude=RAMP\n7, 1, 10.\n*Dload\n1, P2, 2.\n*End Step\n"
                       "*Step\n*Static\n0.1, 1.\n*Cload\n7, 2, 1.\n*End Step\n"
                       "*Step\n*Static\n*Cload, op=NEW\n6, 3, 7.\n*End Step\n"
                       "*Step\n*Static\n*Dload\n1, P2, 1.\n*Cload\n6, 3, 1.\n*End Step\n")
        # step 1: the ramp at time 1 of 2 gives half; step 2 adds a load and keeps the others;
        # step 3 drops every point load; step 4 replaces the pressure and the load
        expected = [[5, 0, -2], [5, 1, -2], [0, 0, 5], [0, 0, 0]]
        for step, force in enumerate(expected, start=1):
            with self.subTest(step=step):
                f, _ = loads_of(deck, step)
                self.assertVector(f, force)

    def test_what_cannot_be_summed_is_named(self):
        cube = CUBE.replace("*Density\n2.\n", "")
        cases = [
            ("a user load", cube, "*Dload\n1, P2NU, 1.\n", "P2NU"),
            ("a follower load", cube, "*Cload, follower\n7, 1, 1.\n", "FOLLOWER"),
            ("a load on a surface the deck does not have", cube, "*Dsload\nNOPE, P, 1.\n", "NOPE"),
            ("a weight without a density", cube, "*Dload\nE, GRAV, 1., 0., 0., -1.\n", "density"),
            # ccx pushes a shell's pressure along the shell's normal, which is not known to be the
            # way ABAQUS pushes it
            ("a pressure on a shell", SHELL, "*Dload\n1, P, 1.5\n", "shell element 1"),
            ("a pressure on a shell's surface", SHELL, "*Dsload\nTOPSIDE, P, 1.5\n", "shell element 1"),
        ]
        for what, mesh, load, word in cases:
            with self.subTest(what):
                deck = mesh + "*Step\n*Static\n" + load + "*End Step"
                plan = equilibrium.Plan(lines(deck))
                with self.assertRaises(equilibrium.Unchecked) as caught:
                    equilibrium.step_loads(plan.model, plan.steps[0], plan.amplitudes, 0.0)
                self.assertIn(word, str(caught.exception))

    def test_the_prints_are_asked_per_step_and_leave_the_data_file(self):
        deck = lines(CUBE + "*Boundary\nBOTTOM, 1, 3\n*Step\n*Static\n*Cload\n7, 3, 1.\n*End Step\n"
                     "*Step\n*Frequency\n2\n*End Step\n*Step\n*Static\n*Boundary, op=NEW\n1, 1, 3\n*End Step")
        plan = equilibrium.Plan(deck)
        out = equilibrium.with_reaction_prints(deck, plan)
        text = "\n".join(out)
        self.assertIn("*NSET,NSET=KEL_STANDIN_HELD_1\n1, 2, 3, 4\n*NSET,NSET=KEL_STANDIN_HELD_3\n1\n*Step", text)
        self.assertEqual(text.count("*NODE PRINT"), 2)
        self.assertNotIn("KEL_STANDIN_HELD_2", text)
        dat = ("\n stresses (elem,integ.pnt.,sxx,syy,szz,sxy,sxz,syz) for set E and time  0.1E+01\n\n"
               "         1   1  1.0E+00\n\n forces (fx,fy,fz) for set KEL_STANDIN_HELD_1 and time  0.5E+00\n\n"
               "         1  1.0E+00  2.0E+00  3.0E+00\n\n forces (fx,fy,fz) for set KEL_STANDIN_HELD_1 and time  "
               "0.1E+01\n\n         1  4.0E+00  5.0E+00  6.0E+00\n         2  0.0E+00  0.0E+00 -1.0E+00\n")
        kept, prints = equilibrium.split_prints(dat)
        self.assertEqual(kept, "\n stresses (elem,integ.pnt.,sxx,syy,szz,sxy,sxz,syz) for set E and time  "
                               "0.1E+01\n\n         1   1  1.0E+00\n")
        self.assertEqual(prints, {1: [(0.5, {1: [1.0, 2.0, 3.0]}), (1.0, {1: [4.0, 5.0, 6.0], 2: [0.0, 0.0, -1.0]})]})


# a bar of two bricks, x from 0 to 2, held at x = 0; node 99 is used by no element
BAR = """*Node, nset=NALL
1, 0., 0., 0.
2, 1., 0., 0.
3, 1., 1., 0.
4, 0., 1., 0.
5, 0., 0., 1.
6, 1., 0., 1.
7, 1., 1., 1.
8, 0., 1., 1.
9, 2., 0., 0.
10, 2., 1., 0.
11, 2., 1., 1.
12, 2., 0., 1.
99, 5., 0.5, 0.5
100, 3., 0.5, 0.5
*Element, type=C3D8, elset=E
1, 1, 2, 3, 4, 5, 6, 7, 8
2, 2, 9, 10, 3, 6, 12, 11, 7
*Nset, nset=FIXED
1, 4, 5, 8
*Nset, nset=ENDN
9, 10, 11, 12
*Elset, elset=ENDE
2
*Surface, type=ELEMENT, name=END
ENDE, S4
*Material, name=M
*Elastic
1000., 0.3
*Solid Section, elset=E, material=M
*Boundary
FIXED, 1, 3
"""


def solve(deck):
    """(exit status, data file text, log text) of the ABAQUS stand-in on the deck."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "j.inp"), "w") as f:
            f.write(deck)
        proc = subprocess.run([os.path.join(STANDIN_DIR, "abaqus"), "job=j", "-interactive", "-analysis"], cwd=d,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)

        def text(name):
            path = os.path.join(d, name)
            if not os.path.exists(path):
                return ""
            with open(path, encoding="latin-1") as f:
                return f.read()
        return proc.returncode, text("j.dat"), text("j.log")


class SolvesOnCcx(unittest.TestCase):
    def test_a_solve_passes_exactly_when_its_loads_reach_the_model(self):
        # (what, the deck's coupling and step loads, whether the run succeeds, texts of its data file)
        kinematic = "*Coupling, constraint name=C1, ref node=100, surface=END\n*Kinematic\n"
        distributing = "*Coupling, constraint name=C2, ref node=100, surface=END\n*Distributing\n"
        cases = [
            ("a point load and a pressure on the free end", "", "*Cload\n11, 3, 4.\n*Dsload\nEND, P, 2.\n", True, []),
            ("a load on a node no element uses", "", "*Cload\n11, 3, 4.\n99, 2, 5.\n", False,
             ["***ERROR: the solve does not balance its loads in step 1 (PULL): the reactions total (",
              "the applied loads (0, 5, 4)"]),
            ("a kinematic coupling written as CAE writes it, a force and a moment on its reference node",
             kinematic, "*Cload\n100, 1, 3.\n100, 5, 2.\n", True, []),
            ("a distributing coupling without data lines, a moment on its reference node",
             distributing, "*Cload\n100, 2, 1.\n100, 4, 2.\n", True, []),
        ]
        for what, coupling, step, ok, texts in cases:
            with self.subTest(what):
                deck = BAR + coupling + "*Step, name=PULL\n*Static\n" + step + "*End Step\n"
                status, dat, log = solve(deck)
                self.assertEqual(status == 0, ok, dat[-2000:])
                for t in texts:
                    self.assertIn(t, dat)
                self.assertNotIn("KEL_STANDIN_HELD", dat)
                if ok:
                    self.assertIn("abaqus stand-in: equilibrium of step 1 (PULL): the reactions total", log)

    def test_an_error_ccx_writes_on_several_lines_is_told_whole(self):
        # a node both held and moved by a kinematic coupling: ccx names the node on the lines
        # after its error line
        deck = (BAR + "*Coupling, constraint name=C1, ref node=100, surface=END\n*Kinematic\n"
                "*Boundary\n9, 1, 1\n*Step\n*Static\n*Cload\n100, 1, 3.\n*End Step\n")
        status, dat, _ = solve(deck)
        self.assertNotEqual(status, 0)
        error = [line for line in dat.split("\n") if line.startswith("***ERROR: ")]
        self.assertTrue(error, dat[-2000:])
        self.assertRegex(error[0], r"node \d+ in direction 1")


if __name__ == "__main__":
    unittest.main(verbosity=1)
