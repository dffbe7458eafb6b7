"""Unit tests of the stand-ins' deck filter and results readers (run by ctest with the folder of
the generated stand-ins as the only argument)."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

STANDIN_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, STANDIN_DIR)

import abaqus_deck  # noqa: E402
import frd2dtp  # noqa: E402
import frd_results  # noqa: E402
import machine_memory  # noqa: E402
import test_launcher  # noqa: E402


def filtered(text):
    return abaqus_deck.filter_deck(text.strip("\n").split("\n"))


class FilterRules(unittest.TestCase):
    def test_each_rule(self):
        # (rule, deck lines, lines that must be in the result, lines that must not)
        cases = [
            ("output requests become ccx's binary result-file requests",
             "*Step\n*Static\n*Output, field\n*Node Output, nset=TIP\nU, NT11, CF\n*Element Output, directions=YES\n"
             "S, E, THE, ENER\n*Contact Output\nCPRESS, COPEN, CSHEAR1, CSLIP1\n*End Step",
             ["*NODE OUTPUT,NSET=TIP", "U, NT", "*ELEMENT OUTPUT", "S, E", "*CONTACT OUTPUT", "CSTR, CDIS"],
             ["*Output, field", "*Element Output, directions=YES", "*NODE FILE,NSET=TIP", "*EL FILE", "*CONTACT FILE"]),
            ("a request left without labels goes", "*Step\n*Static\n*Node Output\nCF\n*End Step", [], ["*NODE OUTPUT"]),
            ("energy output, contour integrals and field variable 1 go",
             "*Step\n*Static\n*Energy Output\nALLSE\n*Contour Integral, contours=5\nCT_1, 1., 0., 0.\n"
             "*Field, variable=1\nALLN, 20.\n*Field, variable=2\nALLN, 30.\n*End Step",
             ["*Field, variable=2", "ALLN, 30."], ["ALLSE", "CT_1, 1., 0., 0.", "ALLN, 20."]),
            ("element types ccx knows under another name",
             "*Element, type=C3D10M, elset=A\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n*Element, type=c3d20rh\n"
             "2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n"
             "*Element, type=C3D8T\n3, 1, 2, 3, 4, 5, 6, 7, 8",
             ["*Element, type=C3D10, elset=A", "*Element, type=C3D20R", "*Element, type=C3D8"], []),
            ("an interaction without pressure-overclosure gets a hard one",
             "*Surface Interaction, name=I1\n*Friction\n0.\n*Surface Interaction, name=I2\n"
             "*Surface Behavior, penalty=linear\n*Surface Interaction, name=I3\n"
             "*Surface Behavior, pressure-overclosure=exponential\n1e-3, 1.\n*Friction\n0.2, 1e5",
             ["*SURFACE BEHAVIOR,PRESSURE-OVERCLOSURE=HARD", "*Surface Behavior, pressure-overclosure=exponential",
              "1e-3, 1.", "*Friction", "0.2, 1e5"],
             ["0.", "*Surface Behavior, penalty=linear"]),
            ("a reference node named by its node set becomes the set's node",
             "*Node\n9999, 0., 0., 15.\n12, 1., 0., 0.\n*Nset, nset=cp_1_ref_node\n9999,\n*Nset, nset=RB\n12\n"
             "*Coupling, constraint name=CP1, ref node=cp_1_ref_node, surface=TOP\n*Distributing\n1, 6\n"
             "*Rigid Body, ref node=RB, elset=E1\n*Coupling, constraint name=CP2, ref node=12, surface=TOP",
             ["*Coupling, constraint name=CP1, ref node=9999, surface=TOP", "*Rigid Body, ref node=12, elset=E1",
              "*Coupling, constraint name=CP2, ref node=12, surface=TOP"],
             ["*Coupling, constraint name=CP1, ref node=cp_1_ref_node, surface=TOP"]),
            ("a rigid body's tied node set is ccx's node set",
             "*Rigid Body, ref node=13, tie nset=RIGIDN\n*Rigid Body, TIE NSET = Top , REF NODE=14\n"
             "*Rigid Body, ref node=15, tie  nset=Side",
             ["*Rigid Body, ref node=13,NSET=RIGIDN", "*Rigid Body, REF NODE=14,NSET=Top",
              "*Rigid Body, ref node=15,NSET=Side"],
             ["*Rigid Body, ref node=13, tie nset=RIGIDN"]),
            ("a rigid body whose reference node is turned gets a rotation node, which takes the rotations",
             "*Node\n1, 0., 0., 0.\n7, 0., 0., 5.\n*Nset, nset=RP\n7\n*Rigid Body, ref node=RP, tie nset=END\n"
             "*Boundary\nRP, 1, 6\n*Step\n*Static\n*Cload\nRP, 3, 10.\n7, 4, 100.\n*End Step",
             ["*NODE", "8, 0.0, 0.0, 5.0", "*Rigid Body, ref node=7,NSET=END,ROT NODE=8", "RP, 1, 3", "8, 1, 3",
              "RP, 3, 10.", "8, 1, 100."],
             ["RP, 1, 6", "7, 4, 100."]),
            ("a rigid body left unturned, or with its own rotation node, keeps its reference node's lines",
             "*Node\n7, 0., 0., 5.\n9, 0., 0., 5.\n*Rigid Body, ref node=7, nset=END\n"
             "*Rigid Body, ref node=9, rot node=3, nset=E2\n*Boundary\n7, 1, 3\n*Step\n*Static\n*Cload\n9, 4, 100.\n*End Step",
             ["*Rigid Body, ref node=7, nset=END", "7, 1, 3", "9, 4, 100."], ["*NODE"]),
            ("an interaction's data line (a thickness or a node's area) goes, its behaviours stay",
             "*Surface Interaction, name=IntProp-1\n1.,\n** kept\n*Friction\n0.2\n*Surface Interaction, name=I2\n"
             "*Surface Behavior, pressure-overclosure=HARD",
             ["*Surface Interaction, name=IntProp-1", "** kept", "*Friction", "0.2", "*Surface Interaction, name=I2",
              "*Surface Behavior, pressure-overclosure=HARD"],
             ["1.,"]),
            ("a step's description line goes, the step's cards stay",
             "*Step, name=Step-1, nlgeom=NO\nPull the top, then hold\n*Static\n1., 1.\n*End Step\n"
             "*Step, name=Step-2\n** no description\n*Static\n0.5, 1.\n*End Step",
             ["*Step, name=Step-1, nlgeom=NO", "*Static,SOLVER=SPOOLES", "1., 1.", "*Step, name=Step-2",
              "** no description", "0.5, 1."],
             ["Pull the top, then hold"]),
            ("a coupling without data lines couples every degree of freedom ccx can take",
             "*Coupling, constraint name=K, ref node=1, surface=TOP\n*Kinematic\n"
             "*Coupling, constraint name=D, ref node=2, surface=TOP\n*Distributing, weighting method=UNIFORM\n"
             "*Step\n*Static\n*End Step",
             ["*Kinematic", "1, 3", "*Distributing", "1, 6"], ["*Distributing, weighting method=UNIFORM"]),
            ("a kinematic line reaching the rotations stops at the translations; other lines stay",
             "*Coupling, constraint name=K, ref node=1, surface=TOP\n*KINEMATIC\n1, 6\n"
             "*Coupling, constraint name=K2, ref node=2, surface=TOP\n*KINEMATIC\n2,\n"
             "*Coupling, constraint name=D, ref node=3, surface=TOP\n*DISTRIBUTING\n1, 3",
             ["1, 3", "2, 2"], ["1, 6"]),
        ]
        for rule, deck, present, absent in cases:
            with self.subTest(rule=rule):
                out = filtered(deck)
                for line in present:
                    self.assertIn(line, out)
                for line in absent:
                    self.assertNotIn(line, out)

    def test_solver_of_each_procedure(self):
        # (case, deck, procedure lines of the filtered deck in order)
        step = "*Step\n%s\n*End Step\n"
        cases = [
            ("a static step without a solver gets the direct one", step % "*Static\n1., 1.",
             ["*Static,SOLVER=SPOOLES"]),
            ("other parameters stay", step % "*Static, direct ", ["*Static, direct,SOLVER=SPOOLES"]),
            ("the deck's own solver is kept as written", step % "*Static, solver=spooles" + step % "*Static" +
             step % "*STATIC,SOLVER=ITERATIVE SCALING" + step % "*Static, solver=ITERATIVE CHOLESKY",
             ["*Static, solver=spooles", "*Static,SOLVER=SPOOLES", "*STATIC,SOLVER=ITERATIVE SCALING",
              "*Static, solver=ITERATIVE CHOLESKY"]),
            ("every other procedure gets SPOOLES", step % "*Frequency, solver=ITERATIVE SCALING\n5" +
             step % "*Dynamic\n0.1, 1." + step % "*Buckle, solver=ITERATIVE CHOLESKY\n2",
             ["*Frequency, solver=SPOOLES", "*Dynamic,SOLVER=SPOOLES", "*Buckle, solver=SPOOLES"]),
        ]
        for case, deck, expected in cases:
            with self.subTest(case=case):
                out = filtered(deck)
                procedures = [l for l in out if abaqus_deck.keyword_of(l) in ("*STATIC", "*FREQUENCY", "*DYNAMIC",
                                                                                 "*BUCKLE")]
                self.assertEqual(procedures, expected)

    def test_interaction_count_of_hard_behaviours(self):
        out = filtered("*Surface Interaction, name=I1\n*Surface Interaction, name=I2\n*Surface Behavior, "
                       "pressure-overclosure=hard\n*Step\n*Static\n*End Step")
        self.assertEqual(sum(1 for l in out if l.upper().startswith("*SURFACE BEHAVIOR")), 2)

    def test_stress_print_over_all_elements_in_static_steps(self):
        out = filtered("*Element, type=C3D8\n" + "\n".join("%d, 1, 2, 3, 4, 5, 6, 7, 8" % e for e in range(1, 19))
                       + "\n*Step\n*Static\n*End Step\n*Step\n*Frequency\n3\n*End Step")
        k = out.index("*ELSET,ELSET=%s" % abaqus_deck.ALL_ELEMENTS_SET)
        self.assertEqual(out[k + 1], ", ".join(str(e) for e in range(1, 17)))
        self.assertEqual(out[k + 2], "17, 18")
        self.assertEqual(out.count("*EL PRINT,ELSET=%s" % abaqus_deck.ALL_ELEMENTS_SET), 1)
        self.assertLess(out.index("*EL PRINT,ELSET=%s" % abaqus_deck.ALL_ELEMENTS_SET), out.index("*End Step"))

    def test_initial_stresses_per_element_become_per_integration_point(self):
        deck = ("*Element, type=C3D20R, elset=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n"
                "16, 17, 18, 19, 20\n*Element, type=C3D15, elset=W\n2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,\n"
                "13, 14, 15\n*Elset, elset=ALL\nEALL, W\n*Initial Conditions, type=STRESS\nALL, 1., 2., 3.\n"
                "2, 7., 0., 0., 0., 0., 8.\n1, 3, 1., 1., 1., 0., 0., 0.")
        out = filtered(deck)
        k = out.index("*Initial Conditions, type=STRESS")
        lines = out[k + 1:]
        # 8 points of the reduced brick and 9 of the wedge from the set, 9 from the wedge's own
        # line, and the line already in ccx's form
        self.assertEqual(len(lines), 8 + 9 + 9 + 1)
        self.assertEqual(lines[0], "1, 1, 1., 2., 3., 0., 0., 0.")
        self.assertEqual(lines[7], "1, 8, 1., 2., 3., 0., 0., 0.")
        self.assertEqual(lines[16], "2, 9, 1., 2., 3., 0., 0., 0.")
        self.assertEqual(lines[17], "2, 1, 7., 0., 0., 0., 0., 8.")
        self.assertEqual(lines[-1], "1, 3, 1., 1., 1., 0., 0., 0.")
        for bad in ("NOSUCH, 1.", "9, 1."):
            with self.subTest(line=bad):
                with self.assertRaises(abaqus_deck.DeckError):
                    filtered(deck.split("*Initial")[0] + "*Initial Conditions, type=STRESS\n" + bad)
        self.assertEqual(filtered("*Initial Conditions, type=STRESS, user"), ["*Initial Conditions, type=STRESS, user"])

    def test_rigid_bodies_ccx_cannot_tie_alike_are_refused(self):
        for deck in ("*Rigid Body, ref node=13, pin nset=P", "*Rigid Body, ref node=13, tie nset=T, elset=E"):
            with self.subTest(deck=deck):
                with self.assertRaises(abaqus_deck.DeckError):
                    filtered(deck)

    def test_couplings_ccx_cannot_solve_alike_are_refused(self):
        for deck in ("*Coupling, constraint name=D, ref node=2, surface=TOP\n*Distributing, weighting method=LINEAR",
                     "*Coupling, constraint name=K, ref node=1, surface=TOP\n*Kinematic\n4, 6"):
            with self.subTest(deck=deck):
                with self.assertRaises(abaqus_deck.DeckError):
                    filtered(deck)

    def test_refusals(self):
        # (deck, the words the refusal names; None: the deck may run)
        cases = [("*Part, name=P", ["*PART"]), ("*Instance, name=I, part=P", ["*INSTANCE"]),
                 ("*Contact", ["general *CONTACT"]), ("*Contact Pair, interaction=I\nA, B", None),
                 ("*Element, type=C3D5\n1, 1, 2, 3, 4, 5", ["C3D5"]), ("*Element, type=C3D13H\n1, 1", ["C3D13H"]),
                 ("*Element, type=C3D15\n1, 1", None),
                 ("*Element, type=CONN3D2, elset=Wire-1-Set-1\n5001, 9, 12\n*Connector Section, elset=Wire-1-Set-1\n"
                  "Beam,", ["CONN3D2", "Wire-1-Set-1", "5001", "connector"]),
                 ("*Element, type=conn3d2\n7, 1, 2", ["conn3d2", "first element 7"])]
        for deck, named in cases:
            with self.subTest(deck=deck):
                refused = abaqus_deck.refusals(deck.split("\n"))
                self.assertEqual(bool(refused), named is not None, refused)
                for word in named or []:
                    self.assertIn(word, " ".join(refused))

    def test_distributing_coupling_loads_on_two_amplitudes_are_refused(self):
        # one brick, its top face (nodes 5-8) coupled to reference node 9 above it
        model = ("*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n"
                 "8, 0, 1, 1\n9, 0.5, 0.5, 2\n*Nset, nset=RP\n9\n*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                 "*Surface, type=ELEMENT, name=TOP\nE, S2\n*Coupling, constraint name=CP1, ref node=%s, surface=TOP\n"
                 "*Distributing\n1, 6\n*Amplitude, name=A1\n0., 0., 1., 1.\n")
        step = "*Step\n*Static\n%s*End Step\n"
        # (case, reference node word, steps' loads, the loads the refusal names; None: the deck may run)
        cases = [
            ("a force on an amplitude, a moment without", "9",
             [step % "*Cload, amplitude=A1\n9, 1, 10.\n*Cload\n9, 5, 100.\n"],
             ["CP1", "step 1", "9, 1, 10. (amplitude A1)", "9, 5, 100. (no amplitude)"]),
            ("two forces of the reference node, named by its set", "RP",
             [step % "*Cload\nRP, 2, 10.\n*Cload, amplitude=A1\nRP, 3, 1.\n"],
             ["reference node RP", "RP, 2, 10. (no amplitude)", "RP, 3, 1. (amplitude A1)"]),
            ("the reference node on an amplitude, a coupling node without", "9",
             [step % "*Cload, amplitude=A1\n9, 1, 10.\n*Cload\n6, 2, 5.\n"], ["9, 1, 10.", "6, 2, 5."]),
            ("in the second step only", "9",
             [step % "*Cload\n9, 1, 10.\n", step % "*Cload, amplitude=A1\n9, 4, 1.\n*Cload\n7, 3, 1.\n"],
             ["step 2", "9, 4, 1.", "7, 3, 1."]),
            ("every load on one amplitude", "9", [step % "*Cload, amplitude=A1\n9, 1, 10.\n9, 5, 100.\n6, 3, 1.\n"],
             None),
            ("a node off the coupling without one", "9", [step % "*Cload, amplitude=A1\n9, 1, 10.\n*Cload\n1, 2, 5.\n"],
             None),
            ("one amplitude a step", "9", [step % "*Cload, amplitude=A1\n9, 1, 10.\n", step % "*Cload\n9, 5, 100.\n"],
             None),
        ]
        for case, ref, steps, named in cases:
            with self.subTest(case=case):
                refused = abaqus_deck.refusals(((model % ref) + "".join(steps)).split("\n"))
                self.assertEqual(bool(refused), named is not None, refused)
                for word in named or []:
                    self.assertIn(word, " ".join(refused))

    def test_mesh_and_sets(self):
        mesh = abaqus_deck.read_mesh(
            "*Node, nset=N\n1, 0., 0.\n2, 1.\n*Nset, nset=G, generate\n1, 9, 4\n*Nset, nset=B\nG, 2\n"
            "*Element, type=C3D4, elset=E\n7, 1, 2, 3, 4\n*Step, name=Pull\n*Static\n*End Step".split("\n"))
        self.assertEqual(mesh.nodes[2], (1.0, 0.0, 0.0))
        self.assertEqual(mesh.nsets["N"], [1, 2])
        self.assertEqual(mesh.nsets["B"], [1, 5, 9, 2])
        self.assertEqual(mesh.elements[7], ("C3D4", [1, 2, 3, 4]))
        self.assertEqual(mesh.step_names, ["Pull"])

    def test_includes_are_inlined_and_bounded(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "main.inp"), "w") as f:
                f.write("*Heading\n*Include, input=part.inp\n*Step\n")
            with open(os.path.join(d, "part.inp"), "w") as f:
                f.write("*Node\r\n1, 0, 0, 0\r\n")
            self.assertEqual(abaqus_deck.read_lines_with_includes(os.path.join(d, "main.inp"))[:3],
                             ["*Heading", "*Node", "1, 0, 0, 0"])
            with open(os.path.join(d, "self.inp"), "w") as f:
                f.write("*Include, input=self.inp\n")
            with self.assertRaises(abaqus_deck.DeckError):
                abaqus_deck.read_lines_with_includes(os.path.join(d, "self.inp"))


class FrdReader(unittest.TestCase):
    def test_binary_blocks(self):
        # nodes as id + three doubles, elements as four ints + nodes, results as id + floats
        data = b"    1C\n"
        data += b"    2C%30d%37d\n" % (2, 2)
        data += struct.pack("<i3d", 1, 0.0, 0.0, 0.0) + struct.pack("<i3d", 2, 1.0, 2.0, 3.0)
        data += b"    3C%30d%37d\n" % (1, 2)
        data += struct.pack("<4i", 5, 11, 0, 1) + struct.pack("<2i", 1, 2)
        data += b"    1PSTEP                         1           3           2\n"
        data += b"  100CL  101 0.500000000           2                     0    1           2\n"
        data += b" -4  DISP        4    1\n -5  D1          1    2    1    0\n -5  D2          1    2    2    0\n"
        data += b" -5  D3          1    2    3    0\n -5  ALL         1    2    0    0    1ALL\n"
        data += struct.pack("<i3f", 1, 0.5, 0.25, -1.0) + struct.pack("<i3f", 2, 2.0, 4.0, 8.0)
        data += b" -3\n9999\n"
        with tempfile.TemporaryDirectory() as d:
            p = os.path.join(d, "b.frd")
            with open(p, "wb") as f:
                f.write(data)
            frd = frd_results.read_frd(p)
        self.assertEqual(frd.nodes[2], (1.0, 2.0, 3.0))
        self.assertEqual(frd.elements[5], (11, [1, 2]))
        self.assertEqual(len(frd.sets), 1)
        rs = frd.sets[0]
        self.assertEqual((rs.step, rs.increment, rs.time), (2, 3, 0.5))
        self.assertEqual(rs.fields["DISP"][1], (0.5, 0.25, -1.0))
        self.assertEqual(rs.components["DISP"], ["D1", "D2", "D3"])

    def test_ascii_values_that_touch(self):
        text = ("    1C\n    2C                             1                                     1\n"
                " -1         7-1.00000E+00 2.50000E-01-3.00000E+00\n -3\n"
                "    1PSTEP                         1           1           1\n"
                "  100CL  101 1.000000000           1                     0    1           1\n"
                " -4  STRESS      6    1\n -5  SXX         1    4    1    1\n"
                " -1         7-1.00000E+00-2.00000E+00-3.00000E+00-4.00000E+00-5.00000E+00-6.00000E+00\n -3\n9999\n")
        with tempfile.TemporaryDirectory() as d:
            p = os.path.join(d, "a.frd")
            with open(p, "w") as f:
                f.write(text)
            frd = frd_results.read_frd(p)
        self.assertEqual(frd.nodes[7], (-1.0, 0.25, -3.0))
        self.assertEqual(frd.sets[0].fields["STRESS"][7], (-1.0, -2.0, -3.0, -4.0, -5.0, -6.0))

    def test_truncated_files_are_errors(self):
        cases = ["    2C                             2                                     1\n -1         1 0.0\n",
                 "    1PSTEP                         1           1           1\n"
                 "  100CL  101 1.000000000           1                     0    1           1\n"
                 " -4  DISP        4    1\n -5  D1          1    2    1    0\n -1         7 1.00000E+00\n",
                 "    2C                             2                                     2\n\x01\x00"]
        for text in cases:
            with self.subTest(text=text), tempfile.TemporaryDirectory() as d:
                p = os.path.join(d, "t.frd")
                with open(p, "w", encoding="latin-1") as f:
                    f.write(text)
                with self.assertRaises(frd_results.FrdError):
                    frd_results.read_frd(p)



class ContactBlocks(unittest.TestCase):
    def result_set(self, components, values):
        rs = frd_results.ResultSet(1, 1, 1.0)
        rs.fields["CONTACT"] = values
        rs.components["CONTACT"] = components
        return rs

    def test_blocks_in_dtp_order_and_status_from_the_pressure(self):
        # ccx's order of the two requests (CDIS, CSTR); node 7 is open (no pressure), node 3 closed.
        rs = self.result_set(["COPEN", "CSLIP1", "CSLIP2", "CPRESS", "CSHEAR1", "CSHEAR2"],
                             {7: (1e-3, 0.0, 0.0, 0.0, 0.0, 0.0), 3: (-2e-4, 0.25, -0.5, 40.0, 3.0, -4.0)})
        out = frd2dtp.contact_blocks(rs)
        self.assertEqual(out, ["STATUS", "3 2", "7 0", "PRESSURE", "3 40", "7 0", "SHEAR STRESS 1", "3 3", "7 0",
                               "SHEAR STRESS 2", "3 -4", "7 0", "SLIP 1", "3 0.25", "7 0", "SLIP 2", "3 -0.5", "7 0"])

    def test_components_are_found_by_name(self):
        rs = self.result_set(["CPRESS", "CSHEAR1", "CSHEAR2", "COPEN", "CSLIP1", "CSLIP2"],
                             {1: (5.0, 1.0, 2.0, -1e-3, 0.5, 0.0)})
        out = frd2dtp.contact_blocks(rs)
        self.assertEqual(out[out.index("PRESSURE") + 1], "1 5")
        self.assertEqual(out[out.index("SLIP 1") + 1], "1 0.5")

    def test_a_missing_component_is_refused(self):
        rs = self.result_set(["COPEN", "CSLIP1", "CSLIP2"], {1: (0.0, 0.0, 0.0)})
        with self.assertRaises(ValueError):
            frd2dtp.contact_blocks(rs)


class MachineMemoryPool(unittest.TestCase):
    """The memory two test runs side by side share for their solves."""

    def test_nodes_of_a_deck(self):
        # (deck, node lines): only the lines under *NODE count, not those of *NODE PRINT/OUTPUT/FILE
        cases = [
            ("*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n*Element, type=C3D4\n1, 1, 2, 3, 4", 2),
            ("*NODE, NSET=A\n1,0,0,0\n** a comment\n2,0,0,1\n\n*node\n3,1,1,1", 3),
            ("*Step\n*Node Print, nset=A\nU\n*Node Output\nU\n*NODE FILE\nU\n*End Step", 0),
            ("*Nset, nset=N\n1, 2, 3\n*Node\r\n7, 0., 0., 0.", 1),
        ]
        for text, count in cases:
            with self.subTest(text=text):
                self.assertEqual(machine_memory.deck_nodes(text.split("\n")), count)

    def test_a_solve_never_asks_more_than_the_pool(self):
        self.assertEqual(machine_memory.shares_for_nodes(10 ** 9, total=8), 8)
        self.assertEqual(machine_memory.shares_for_nodes(0, total=8), 1)
        self.assertGreaterEqual(machine_memory.pool_shares(1024), 4)

    def test_shares_are_taken_whole_and_given_back(self):
        with tempfile.TemporaryDirectory() as folder:
            first = machine_memory.Shares(2, total=3, folder=folder)
            self.assertTrue(first.try_acquire())
            second = machine_memory.Shares(2, total=3, folder=folder)
            self.assertFalse(second.try_acquire())
            self.assertEqual(second.held, [])  # none kept while it waits
            with machine_memory.Shares(1, total=3, folder=folder) as third:
                self.assertTrue(third.try_acquire())
            first.release()
            self.assertTrue(second.acquire(60))
            second.release()

    def test_a_large_need_that_waits_is_served_before_a_small_one_that_came_later(self):
        import threading
        with tempfile.TemporaryDirectory() as folder:
            rest = machine_memory.Shares(3, total=4, folder=folder)
            self.assertTrue(rest.try_acquire())  # one share of four is free
            large = machine_memory.Shares(2, total=4, folder=folder)
            waiting = threading.Event()
            served = []
            first = threading.Thread(target=lambda: served.append(large.acquire(60, waiting.set)))
            first.start()
            try:
                self.assertTrue(waiting.wait(60))
                small = machine_memory.Shares(1, total=4, folder=folder)
                # the free share is the large need's turn: the small one does not take it
                self.assertFalse(small.acquire(1.0))
                self.assertEqual(small.held, [])
                rest.release()
                first.join(60)
                self.assertEqual(served, [True])
                self.assertTrue(small.acquire(60))
                small.release()
            finally:
                rest.release()
                first.join(60)
                large.release()

    def test_after_a_long_wait_a_test_starts_on_the_machines_room_alone(self):
        # (memory the machine has free, whether the start goes without a share)
        cases = [(10 ** 6, True), (0, False), (None, False)]
        saved = machine_memory.available_mb
        try:
            for free, goes in cases:
                with self.subTest(free=free), tempfile.TemporaryDirectory() as folder:
                    machine_memory.available_mb = lambda free=free: free
                    full = machine_memory.Shares(2, total=2, folder=folder)
                    self.assertTrue(full.try_acquire())
                    late = machine_memory.Shares(1, total=2, folder=folder, overflow_after=0.5)
                    self.assertEqual(late.acquire(3.0), goes)
                    self.assertEqual(late.held, [])
                    self.assertEqual(late.overflow, goes)
                    behind = machine_memory.Shares(1, total=2, folder=folder, overflow_after=0.0)
                    if goes:  # the next start waits until the first one has settled
                        self.assertFalse(behind.acquire(1.0))
                        late.let_queue_go()
                        self.assertTrue(behind.acquire(60))
                        behind.release()
                    late.release()
                    full.release()
        finally:
            machine_memory.available_mb = saved

    def test_a_run_that_dies_gives_its_shares_back(self):
        with tempfile.TemporaryDirectory() as folder:
            holder = ("import sys; sys.path.insert(0, %r); import machine_memory\n"
                      "s = machine_memory.Shares(3, total=3, folder=%r)\n"
                      "assert s.acquire(60)\nprint('held', flush=True)\nsys.stdin.read()\n"
                      % (os.path.dirname(machine_memory.__file__), folder))
            child = subprocess.Popen([sys.executable, "-I", "-c", holder], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
            try:
                self.assertEqual(child.stdout.readline().strip(), "held")
                waiting = machine_memory.Shares(1, total=3, folder=folder)
                self.assertFalse(waiting.try_acquire())
                child.kill()
                child.wait(60)
                self.assertTrue(waiting.acquire(60))
                waiting.release()
            finally:
                if child.poll() is None:
                    child.kill()
                    child.wait(60)
                child.stdin.close()
                child.stdout.close()

    def test_a_pool_folder_that_is_not_the_users_own_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            link = os.path.join(folder, "pool")
            os.symlink(folder, link)
            old = os.environ.get("KEL_CCX_MEMORY_POOL")
            os.environ["KEL_CCX_MEMORY_POOL"] = link
            try:
                with self.assertRaises(OSError):
                    machine_memory.pool_folder()
            finally:
                if old is None:
                    del os.environ["KEL_CCX_MEMORY_POOL"]
                else:
                    os.environ["KEL_CCX_MEMORY_POOL"] = old

    def test_a_waiting_start_says_what_it_waits_for(self):
        # (memory the machine has free, shares held by another process, the line)
        total = 4
        room = ("the machine's memory: %s of it free, and a start needs %d MB free beside its own "
                "(waits at most %d s for it)")
        cases = [(10 ** 6, 4, "waiting for 512 MB of the machine's memory pool of solves, 4 of its 4 shares of 256 MB "
                              "held by other solves, 2 needed"),
                 (10 ** 6, 3, "waiting for 512 MB of the machine's memory pool of solves, 3 of its 4 shares of 256 MB "
                              "held by other solves, 2 needed"),
                 (700, 0, "waiting for 512 MB of " + room % ("700 MB", machine_memory.ROOM_MB,
                                                              machine_memory.OUTSIDE_WAIT_SECONDS)),
                 (1200, 1, "waiting for 512 MB of " + room % ("1200 MB", machine_memory.ROOM_MB,
                                                               machine_memory.OUTSIDE_WAIT_SECONDS))]
        saved = machine_memory.available_mb
        try:
            for free, held, line in cases:
                with self.subTest(free=free, held=held), tempfile.TemporaryDirectory() as folder:
                    machine_memory.available_mb = lambda free=free: free
                    other = machine_memory.Shares(held, total=total, folder=folder) if held else None
                    if other is not None:
                        self.assertTrue(other.try_acquire())
                    said = []
                    waiting = machine_memory.Shares(2, total=total, folder=folder, room=True)
                    self.assertFalse(waiting.acquire(0.3, lambda: said.append(waiting.wait_text())))
                    self.assertEqual(said, [line])
                    if other is not None:
                        other.release()
        finally:
            machine_memory.available_mb = saved

    def test_a_solve_that_waits_for_the_pool_says_so_in_its_log_and_on_its_output(self):
        import re
        import threading
        import time
        deck = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "testdata", "standins",
                            "cube_tension.inp")
        with tempfile.TemporaryDirectory() as pool, tempfile.TemporaryDirectory() as job:
            with open(deck, "rb") as src, open(os.path.join(job, "cube.inp"), "wb") as dst:
                dst.write(src.read())
            total = machine_memory.pool_shares()
            # another solve ahead in the queue, every share of the pool held
            holder = ("import fcntl, os, sys; sys.path.insert(0, %r); import machine_memory\n"
                      "q = os.open(os.path.join(%r, 'queue.lock'), os.O_RDWR | os.O_CREAT, 0o600)\n"
                      "fcntl.flock(q, fcntl.LOCK_EX)\n"
                      "s = machine_memory.Shares(%d, total=%d, folder=%r)\n"
                      "assert s.try_acquire()\nprint('held', flush=True)\nsys.stdin.read()\n"
                      "import time\nprint(time.monotonic(), flush=True)\n"
                      % (os.path.dirname(machine_memory.__file__), pool, total, total, pool))
            child = subprocess.Popen([sys.executable, "-I", "-c", holder], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
            solve = None
            out = []
            try:
                self.assertEqual(child.stdout.readline().strip(), "held")
                started = time.monotonic()
                program = os.path.abspath(os.path.join(STANDIN_DIR, "abaqus"))
                solve = subprocess.Popen([program, "job=cube", "-interactive", "-analysis"], cwd=job,
                                         env=dict(os.environ, KEL_CCX_MEMORY_POOL=pool), stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE, text=True)
                reader = threading.Thread(target=lambda: out.extend(solve.stdout))
                reader.start()
                line = ("waiting for 256 MB of the machine's memory pool of solves, another solve waiting ahead of "
                        "this one, %d of its %d shares of 256 MB held by other solves, 1 needed" % (total, total))
                log = os.path.join(job, "cube.log")

                def logged():
                    try:
                        with open(log, encoding="utf-8") as f:
                            return f.read().split("\n")
                    except OSError:
                        return []

                deadline = time.monotonic() + 120
                while line not in logged() or line + "\n" not in out:
                    self.assertIsNone(solve.poll(), "the solve ended while the pool was held")
                    self.assertLess(time.monotonic(), deadline, "no wait line in the log and on the output")
                    # fixed wait: the pause between looks of a wait for the condition, bounded by its deadline
                    time.sleep(0.1)
                self.assertFalse(any(w.startswith("waited") for w in logged() + out))
                seen = time.monotonic()
                child.stdin.close()
                self.assertEqual(child.wait(60), 0)
                # the holder's own moment just before its exit let the shares go: no solve could
                # start sooner, however late this process learns of the exit on a busy machine
                released = float(child.stdout.readline())
                self.assertEqual(solve.wait(600), 0)
                ended = time.monotonic()
                reader.join(60)
                lines = logged()
                self.assertEqual(lines[1], line)  # under the settings line, above ccx's output
                m = re.fullmatch(r"waited (\d+\.\d) s for memory", lines[2])
                self.assertIsNotNone(m, lines[2])
                self.assertEqual(out, [line + "\n", lines[2] + "\n"])
                # it waited at least from the line seen to the release, and no longer than it ran
                self.assertGreaterEqual(float(m.group(1)) + 0.05, released - seen)
                self.assertLessEqual(float(m.group(1)), ended - started + 0.05)
                with open(os.path.join(job, "cube.dat"), encoding="latin-1") as f:
                    self.assertIn("ANALYSIS COMPLETE", f.read())
            finally:
                for p in (child, solve):
                    if p is not None and p.poll() is None:
                        p.kill()
                        p.wait(60)
                if not child.stdin.closed:
                    child.stdin.close()
                child.stdout.close()
                if solve is not None:
                    solve.stdout.close()


class TestLauncher(unittest.TestCase):
    """The launcher in front of every test program: it holds the test's shares of the machine's
    pool of the tests while the program runs, and ends as the program ended."""

    def launcher(self):
        generated = os.path.join(STANDIN_DIR, "test_launcher")
        return generated if os.path.exists(generated) else os.path.join(STANDIN_DIR, "test_launcher.py")

    def run_launcher(self, args, pool, **kw):
        env = dict(os.environ, KEL_TEST_MEMORY_POOL=pool)
        return subprocess.Popen([sys.executable, "-I", self.launcher()] + args, env=env, text=True, **kw)

    def test_bad_command_lines_are_refused(self):
        # (arguments, words the refusal names)
        cases = [([], "usage"), (["--mb", "256"], "usage"), (["--mb", "256", "python3"], "usage"),
                 (["--mb", "x", "--", "true"], "invalid literal"), (["--mb", "0", "--", "true"], "positive"),
                 (["--gb", "1", "--", "true"], "usage"), (["--mb", "256", "--"], "usage"),
                 (["--mb", "256", "--table", "--", "true"], "usage"),
                 (["--mb", "256", "--table", "no_such_table.txt", "--", "true"], "no_such_table.txt"),
                 (["--mb", "256", "--table", "{bad}", "--", "true"], "{bad}:3: a line is a program and its MB"),
                 (["--mb", "256", "--table", "{zero}", "--", "true"], "{zero}:1: the memory of a test is a positive")]
        with tempfile.TemporaryDirectory() as pool:
            bad = os.path.join(pool, "bad.txt")
            with open(bad, "w") as f:
                f.write("# a comment\nkel_a_tests 512\nkel_b_tests\n")
            zero = os.path.join(pool, "zero.txt")
            with open(zero, "w") as f:
                f.write("kel_a_tests 0\n")
            for args, words in cases:
                args = [a.format(bad=bad, zero=zero) for a in args]
                with self.subTest(args=args):
                    p = self.run_launcher(args, pool, stderr=subprocess.PIPE)
                    _, err = p.communicate(timeout=60)
                    self.assertEqual(p.returncode, 2)
                    self.assertIn(words.format(bad=bad, zero=zero), err)

    def test_a_start_on_room_alone_settles_until_its_memory_shows(self):
        import time

        class Program:
            pid = 0

            def __init__(self, ends_after):
                self.end = time.monotonic() + ends_after

            def poll(self):
                return 0 if time.monotonic() >= self.end else None

        need = 2048
        shown = need - machine_memory.ROOM_MB // 2
        # (resident MB of the program, seconds until it ends, least, most, settled no sooner than,
        # settled before)
        cases = [(need, 60, 0.3, 30, 0.3, 30),       # its memory shows at once: after the least
                 (shown, 60, 0.3, 30, 0.3, 30),      # all but half the room beside it is enough
                 (shown - 1, 60, 0.3, 1.0, 1.0, 60),  # short of that: the most
                 (0, 0.1, 5, 30, 0.0, 5)]            # it ends first: at once
        for mb, ends, least, most, sooner, before in cases:
            with self.subTest(mb=mb, ends=ends):
                begin = time.monotonic()
                test_launcher.settle(Program(ends), need, least, most, rss=lambda _pid, mb=mb: mb)
                spent = time.monotonic() - begin
                self.assertGreaterEqual(spent, sooner)
                self.assertLess(spent, before)

    def test_the_table_gives_the_need_of_the_first_program_it_lists(self):
        with tempfile.TemporaryDirectory() as folder:
            table = os.path.join(folder, "memory.txt")
            with open(table, "w") as f:
                f.write("# need of the programs\nkel_big_tests 2048  # a job\r\nkel_gui_tests 1024\n")
            # (command, MB)
            cases = [(["/b/tools/kel_big_tests", "--gtest_filter=A.*"], 2048),
                     (["/s/own_x_server.sh", "/s/retry.sh", "/b/gui/kel_gui_tests", "x"], 1024),
                     (["/b/kel_small_tests"], 256),
                     (["/b/kel_small_tests", "kel_big_tests"], 2048)]
            for command, mb in cases:
                with self.subTest(command=command):
                    self.assertEqual(test_launcher.parse(["--mb", "256", "--table", table, "--"] + command),
                                     (mb, command))

    def test_it_ends_as_the_program_ended(self):
        # (program, the launcher's return code as its parent sees it)
        cases = [("raise SystemExit(0)", 0), ("raise SystemExit(3)", 3),
                 ("import os, signal; os.kill(os.getpid(), signal.SIGABRT)", -6),
                 ("import os, signal; os.kill(os.getpid(), signal.SIGKILL)", -9)]
        with tempfile.TemporaryDirectory() as pool:
            for program, code in cases:
                with self.subTest(program=program):
                    p = self.run_launcher(["--mb", "256", "--", sys.executable, "-c", program], pool)
                    self.assertEqual(p.wait(60), code)

    def test_the_shares_are_held_while_the_program_runs_and_a_second_test_waits(self):
        with tempfile.TemporaryDirectory() as pool, tempfile.TemporaryDirectory() as work:
            # every share of the pool but one is taken here; the first test takes the last one
            rest = machine_memory.Shares(machine_memory.pool_shares(kind=machine_memory.TESTS) - 1,
                                         kind=machine_memory.TESTS, folder=pool)
            self.assertTrue(rest.try_acquire())
            holder = self.run_launcher(["--mb", "256", "--", sys.executable, "-c",
                                        "import sys; print('running', flush=True); sys.stdin.read()"],
                                       pool, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            waiter = None
            try:
                self.assertEqual(holder.stdout.readline().strip(), "running")
                self.assertFalse(machine_memory.Shares(1, kind=machine_memory.TESTS, folder=pool).try_acquire())
                started = os.path.join(work, "started")
                waiter = self.run_launcher(["--mb", "256", "--", sys.executable, "-c",
                                            "open(%r, 'w').close()" % started], pool, stderr=subprocess.PIPE)
                self.assertIn("waiting for 256 MB of the machine's test memory pool", waiter.stderr.readline())
                self.assertFalse(os.path.exists(started))
                # a listing of a program's tests never waits
                lister = self.run_launcher(["--mb", "256", "--", sys.executable, "-c", "pass",
                                            "--gtest_list_tests"], pool)
                self.assertEqual(lister.wait(60), 0)
                holder.stdin.close()
                self.assertEqual(holder.wait(60), 0)
                self.assertEqual(waiter.wait(60), 0)
                self.assertTrue(os.path.exists(started))
                with machine_memory.Shares(1, kind=machine_memory.TESTS, folder=pool) as after:
                    self.assertTrue(after.try_acquire())
            finally:
                rest.release()
                for p in (holder, waiter):
                    if p is not None and p.poll() is None:
                        p.kill()
                        p.wait(60)
                holder.stdout.close()
                if waiter is not None:
                    waiter.stderr.close()

    def test_a_start_waits_for_room_the_pools_do_not_see_then_goes(self):
        # (memory the machine has free, whether the start waits for it)
        cases = [(None, False), (10 ** 6, False), (0, True)]
        saved = (machine_memory.available_mb, machine_memory.OUTSIDE_WAIT_SECONDS)
        try:
            machine_memory.OUTSIDE_WAIT_SECONDS = 1.0
            for free, waits in cases:
                with self.subTest(free=free), tempfile.TemporaryDirectory() as pool:
                    machine_memory.available_mb = lambda free=free: free
                    shares = machine_memory.Shares(2, total=4, folder=pool, room=True)
                    said = []
                    self.assertTrue(shares.acquire(60, lambda: said.append(True)))
                    shares.release()
                    self.assertEqual(bool(said), waits)
        finally:
            machine_memory.available_mb, machine_memory.OUTSIDE_WAIT_SECONDS = saved

if __name__ == "__main__":
    unittest.main(verbosity=1)
