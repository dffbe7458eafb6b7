"""Tests of the crack-data module Quillon on records built by QuillonFixture.

Every expected value is the value put into the record, a closed form, or follows from the
load-step map as described here; none is taken from the module's own output.
"""

import gc
import math
import os
import subprocess
import sys

import pytest

import Vec3D  # the host loads it before any hook; the vector getters build its class
import Quillon
import QuillonFixture

CAPSULE = "kelvane.CrackGrowth"

# Load step 1 has sub-step 1, load step 2 sub-steps 1 to 3: results steps are numbered
# 0 (1, 1), 1 (2, 1), 2 (2, 2), 3 (2, 3).
TWO_LOAD_STEPS = [(1, 1), (2, 1), (2, 2), (2, 3)]

ALL_BITS = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000


def k_entries(ki):
    """Per results step: KI ki + step, KII 10 + step, KIII 20 + step."""
    return [(ki + s, 10.0 + s, 20.0 + s) for s in range(4)]


def full_point():
    return {
        "mask": ALL_BITS,
        "npos": 0.25,
        "coord": (1.5, -2.0, 3.25),
        "axes": [(0.0, 1.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 0.0, 1.0)],
        "dc": (0.5, 0.25, 0.125),
        "moduli": (210e3, 0.3),
        "ys": 450.0,
        "depth": 0.75,
        "K": k_entries(7.0),
        "G": [(100.0 + s, 200.0 + s, 300.0 + s) for s in range(4)],
        "COD": [(1e-3 * (s + 1), 2e-3 * (s + 1), 3e-3 * (s + 1)) for s in range(4)],
        "J": [5.0 + s for s in range(4)],
        "T": [-20.0 - s for s in range(4)],
        "temp": [300.0 + 10 * s for s in range(4)],
    }


def three_steps():
    """Step 0: a front of four points, KI at load step 1 being 1, 4, 2, 3, the first point with
    every value; point 1 with coordinates stored but not flagged. Step 1: two fronts. Step 2: one
    front of one point."""
    first = full_point()
    first["K"] = k_entries(1.0)
    points = [first,
              {"mask": 0x2, "coord": (9.0, 9.0, 9.0), "K": k_entries(4.0)},
              {"mask": 0x2, "K": k_entries(2.0)},
              {"mask": 0x2, "K": k_entries(3.0)}]
    last = {"mask": 0x2 | 0x4, "K": [(60.0, 6.0, 0.6)] * 4, "J": [0.5] * 4}
    return {
        "steps": [
            {"fronts": [{"points": points}]},
            {"fronts": [{"points": [{"mask": 0}]}, {"points": []}]},
            {"fronts": [{"points": [last]}]},
        ],
        "maps": [(0, TWO_LOAD_STEPS)],
    }


@pytest.fixture
def record():
    capsule = QuillonFixture.Build(three_steps())
    Quillon.SetData(capsule, 0, 0, 0)
    yield capsule
    Quillon._ClearData()


def vec(v):
    assert isinstance(v, Vec3D.Vec3D)
    return (v.x, v.y, v.z)


def run_fresh(code):
    """Runs code in a new interpreter with this one's module path; its standard output."""
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    done = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout.split()


EMPTY_ANSWERS = (
    "print(Quillon.NumCrackSteps(), Quillon.NumCrackFronts(), Quillon.NumCrackPoints(),"
    " Quillon.NumLoadSteps(), Quillon.NumLoadSubsteps(), Quillon.GetK(), Quillon.GetJ(2, 1),"
    " Quillon.GetCoord(), Quillon.GetMedianK(), Quillon.GetModuli(), Quillon.GetNPos())"
)


def test_a_fresh_import_is_at_step_and_front_minus_one_point_zero_with_no_record():
    out = run_fresh("import Quillon\n"
                    "print(Quillon.GetCrackStepNum(), Quillon.GetCrackFrontNum(), Quillon.GetCrackPointNum())\n"
                    + EMPTY_ANSWERS)
    assert out == ["-1", "-1", "0"] + ["0"] * 5 + ["None"] * 6


def test_the_module_exports_the_functions_with_their_texts():
    assert Quillon.__doc__ == "Module to access crack data"
    assert Quillon.GetMedianK.__doc__ == "Return the crack front median KI"
    assert Quillon.SetData.__doc__ == "For internal use"
    public = [n for n in dir(Quillon) if not n.startswith("_")]
    assert len(public) == 29


def test_counts_of_steps_fronts_points_and_load_steps(record):
    assert Quillon.NumCrackSteps() == 3
    assert Quillon.NumCrackFronts() == 1
    assert Quillon.NumCrackPoints() == 4
    assert Quillon.NumLoadSteps() == 2
    Quillon.SetCrackStepNum(1)
    Quillon.SetCrackFrontNum(-1)
    assert (Quillon.NumCrackFronts(), Quillon.NumCrackPoints()) == (2, 0)
    Quillon.SetCrackFrontNum(2)
    assert (Quillon.NumCrackFronts(), Quillon.NumCrackPoints()) == (2, 0)
    assert (Quillon.GetCrackStepNum(), Quillon.GetCrackFrontNum(), Quillon.GetCrackPointNum()) == (1, 2, 0)


@pytest.mark.parametrize("load_step, expected", [
    ((), 1),       # load step 1, the one before the last of two
    ((-1,), 1),
    ((0,), 3),     # the last
    ((1,), 1),
    ((2,), 3),
    ((3,), 0),     # beyond the map
    ((-2,), 0),    # before the first
])
def test_sub_step_counts_of_the_load_steps(record, load_step, expected):
    assert Quillon.NumLoadSubsteps(*load_step) == expected


def test_a_map_of_a_single_load_step_has_no_sub_steps_before_the_last():
    capsule = QuillonFixture.Build({"steps": [{"fronts": [{"points": [{"mask": 0}]}]}], "maps": [(0, [(1, 1)])]})
    Quillon.SetData(capsule, 0, 0, 0)
    assert Quillon.NumLoadSubsteps() == 0
    assert Quillon.NumLoadSubsteps(0) == 1


@pytest.mark.parametrize("args, results_step", [
    ((), 0),         # load step 1
    ((0,), 0),       # 0 or below: load step 1
    ((-4, 2), 0),
    ((1,), 0),
    ((1, -1), 0),
    ((2,), 3),       # the load step's last sub-step
    ((2, -1), 3),
    ((2, 1), 1),
    ((2, 2), 2),
    ((2, 3), None),  # not strictly below the three sub-steps
    ((3,), None),    # beyond the two load steps
    ((3, 1), None),
])
def test_per_load_step_values_follow_the_map(record, args, results_step):
    point = full_point()
    got = {"K": Quillon.GetK(*args), "G": Quillon.GetG(*args), "COD": Quillon.GetCOD(*args),
           "J": Quillon.GetJ(*args), "T": Quillon.GetT(*args), "temp": Quillon.GetTemp(*args)}
    if results_step is None:
        assert all(v is None for v in got.values())
        return
    assert vec(got["K"]) == k_entries(1.0)[results_step]
    for key in ("G", "COD"):
        assert vec(got[key]) == point[key][results_step]
    for key in ("J", "T", "temp"):
        assert got[key] == point[key][results_step]


def test_j_of_load_step_one_is_the_same_with_and_without_the_last_sub_step(record):
    assert Quillon.GetJ(1, -1) == Quillon.GetJ(1) == 5.0


def test_a_results_step_without_an_entry_gives_zero():
    capsule = QuillonFixture.Build({"steps": [{"fronts": [{"points": [
        {"mask": 0x2 | 0x4, "K": [(1.0, 2.0, 3.0)], "J": [4.0]}]}]}], "maps": [(0, TWO_LOAD_STEPS)]})
    Quillon.SetData(capsule, 0, 0, 0)
    assert vec(Quillon.GetK(2, 2)) == (0.0, 0.0, 0.0)
    assert Quillon.GetJ(2) == 0.0
    assert vec(Quillon.GetK(1)) == (1.0, 2.0, 3.0)


@pytest.mark.parametrize("getter, bit, expected", [
    ("GetNPos", 0x1, 0.25),
    ("GetCoord", 0x20, (1.5, -2.0, 3.25)),
    ("GetXAxis", 0x40, (0.0, 1.0, 0.0)),
    ("GetYAxis", 0x40, (-1.0, 0.0, 0.0)),
    ("GetZAxis", 0x40, (0.0, 0.0, 1.0)),
    ("GetDcPoint", 0x2000, (0.5, 0.25, 0.125)),
    ("GetModuli", 0x4000, (210e3, 0.3)),
    ("GetYieldStress", 0x8000, 450.0),
    ("GetDepth", 0x10000, 0.75),
    ("GetK", 0x2, (7.0, 10.0, 20.0)),
    ("GetJ", 0x4, 5.0),
    ("GetT", 0x8, -20.0),
    ("GetTemp", 0x10, 300.0),
    ("GetG", 0x800, (100.0, 200.0, 300.0)),
    ("GetCOD", 0x1000, (1e-3, 2e-3, 3e-3)),
])
def test_each_point_value_needs_its_presence_bit(getter, bit, expected):
    with_bit = full_point()
    without = full_point()
    without["mask"] = ALL_BITS & ~bit
    capsule = QuillonFixture.Build({"steps": [{"fronts": [{"points": [with_bit, without]}]}],
                                    "maps": [(0, TWO_LOAD_STEPS)]})
    Quillon.SetData(capsule, 0, 0, 0)
    value = getattr(Quillon, getter)()
    assert (vec(value) if isinstance(value, Vec3D.Vec3D) else value) == expected
    Quillon.SetCrackPointNum(1)
    assert getattr(Quillon, getter)() is None
    Quillon.SetCrackPointNum(2)  # no such point
    assert getattr(Quillon, getter)() is None


def test_coordinates_stored_without_their_bit_are_not_given(record):
    Quillon.SetCrackPointNum(1)
    assert Quillon.GetCoord() is None
    Quillon.SetCrackPointNum(-4)
    assert vec(Quillon.GetCoord()) == (1.5, -2.0, 3.25)


def test_median_ki_of_a_front_is_the_upper_middle_value(record):
    assert Quillon.GetMedianK() == 3.0        # KI 1, 4, 2, 3 at load step 1
    assert Quillon.GetMedianK(2, 2) == 5.0    # KI 3, 6, 4, 5 at results step 2
    assert Quillon.GetMedianK(2, 3) is None
    Quillon.SetCrackStepNum(2)
    assert Quillon.GetMedianK() == 60.0


def test_a_step_index_beyond_the_record_names_nothing(record):
    Quillon.SetCrackStepNum(5)
    assert Quillon.NumCrackFronts() == 0
    assert Quillon.NumCrackPoints() == 0
    for getter in ("GetNPos", "GetCoord", "GetXAxis", "GetYAxis", "GetZAxis", "GetK", "GetT", "GetJ", "GetG",
                   "GetCOD", "GetTemp", "GetDcPoint", "GetModuli", "GetYieldStress", "GetDepth", "GetMedianK"):
        assert getattr(Quillon, getter)() is None, getter
    Quillon.SetCrackStepNum(-4)
    assert Quillon.NumCrackFronts() == 0


def test_step_minus_one_is_the_last_step(record):
    Quillon.SetCrackStepNum(-1)
    assert Quillon.NumCrackFronts() == 1
    assert Quillon.NumCrackPoints() == 1
    assert vec(Quillon.GetK()) == (60.0, 6.0, 0.6)
    assert Quillon.GetJ() == 0.5


def test_mts_kink_angle_closed_forms():
    assert Quillon.MtsKinkAngle((1, 0, 0)) == 0.0
    # Pure mode II: cos(theta) = 1/3, the crack turning away from the sign of KII.
    assert Quillon.MtsKinkAngle((0, 1, 0)) == pytest.approx(-math.acos(1.0 / 3.0), abs=1e-12)
    assert math.degrees(Quillon.MtsKinkAngle((0, 1, 0))) == pytest.approx(-70.5288, abs=5e-5)
    assert Quillon.MtsKinkAngle(Vec3D.Vec3D(0.0, -1.0, 0.0)) == pytest.approx(math.acos(1.0 / 3.0), abs=1e-12)


@pytest.mark.parametrize("ki, kii", [(1.0, 1.0), (2.0, -0.5), (0.3, 4.0), (5.0, 1e-3)])
def test_mts_kink_angle_zeroes_the_shear_stress_and_maximises_the_hoop_stress(ki, kii):
    t = Quillon.MtsKinkAngle([ki, kii, 7.0])
    # The MTS direction: K_I sin t + K_II (3 cos t - 1) = 0, with the hoop stress at a maximum.
    assert ki * math.sin(t) + kii * (3.0 * math.cos(t) - 1.0) == pytest.approx(0.0, abs=1e-12 * (abs(ki) + abs(kii)))

    def hoop(a):
        return math.cos(a / 2) * (ki * math.cos(a / 2) ** 2 - 1.5 * kii * math.sin(a))

    assert hoop(t) >= hoop(t + 1e-4) and hoop(t) >= hoop(t - 1e-4)


@pytest.mark.parametrize("argument", [[1.0, 0.0], 5.0, None, "ab"])
def test_mts_kink_angle_wants_three_values(argument):
    with pytest.raises(TypeError, match="^Argument must be a Vec3D or sequence of 3 floats$"):
        Quillon.MtsKinkAngle(argument)


def test_items_that_are_no_numbers_read_as_zero():
    assert Quillon.MtsKinkAngle(("x", 1.0, None)) == pytest.approx(-math.acos(1.0 / 3.0), abs=1e-12)
    assert Quillon.MtsKinkAngle((1.0, "x", 0.0)) == 0.0


@pytest.mark.parametrize("call", [
    lambda: Quillon.GetK("a"),
    lambda: Quillon.NumLoadSubsteps(1.5),
    lambda: Quillon.SetCrackStepNum(),
    lambda: Quillon.SetCrackFrontNum("1"),
    lambda: Quillon.MtsKinkAngle(),
    lambda: Quillon.SetData(None, 0, 0),
])
def test_arguments_that_do_not_fit_raise_type_error(record, call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("name", [None, "other.CrackGrowth", "kelvane.CrackGrowt"])
def test_only_a_capsule_of_the_hosts_name_is_taken(record, name):
    foreign = QuillonFixture.Build(three_steps(), name)
    with pytest.raises(TypeError):
        Quillon.SetData(foreign, 2, 0, 0)
    assert Quillon.NumCrackSteps() == 0
    assert Quillon.NumCrackFronts() == 0
    assert Quillon.GetK() is None
    assert Quillon.GetCrackStepNum() == 2  # the indices are still stored


def test_an_object_that_is_no_capsule_leaves_no_record(record):
    with pytest.raises(TypeError):
        Quillon.SetData(object(), 0, 0, 0)
    assert Quillon.NumCrackSteps() == 0


def test_after_clear_data_every_getter_answers_as_for_an_empty_record():
    capsule = QuillonFixture.Build(three_steps())
    Quillon.SetData(capsule, 0, 0, 0)
    assert Quillon.NumCrackSteps() == 3
    Quillon._ClearData()
    del capsule  # frees the record: a getter that still read it would be caught by ASan
    gc.collect()
    assert [Quillon.NumCrackSteps(), Quillon.NumCrackFronts(), Quillon.NumCrackPoints(), Quillon.NumLoadSteps(),
            Quillon.NumLoadSubsteps(2)] == [0] * 5
    for getter in ("GetNPos", "GetCoord", "GetXAxis", "GetYAxis", "GetZAxis", "GetK", "GetT", "GetJ", "GetG",
                   "GetCOD", "GetTemp", "GetDcPoint", "GetModuli", "GetYieldStress", "GetDepth", "GetMedianK"):
        assert getattr(Quillon, getter)() is None, getter
    assert Quillon.GetK(2, 2) is None


def test_without_the_vec3d_module_a_vector_getter_raises():
    out = run_fresh("import Quillon, QuillonFixture\n"
                    "c = QuillonFixture.Build({'steps': [{'fronts': [{'points': [{'mask': 0x22,"
                    " 'coord': (1, 2, 3), 'K': [(1, 2, 3)]}]}]}]})\n"
                    "Quillon.SetData(c, 0, 0, 0)\n"
                    "for f in (Quillon.GetCoord, Quillon.GetK):\n"
                    "    try:\n"
                    "        f()\n"
                    "        print('value')\n"
                    "    except Exception as e:\n"
                    "        print(type(e).__name__)\n")
    assert out == ["RuntimeError", "RuntimeError"]


def test_a_record_without_maps_reads_its_results_steps_as_load_steps():
    capsule = QuillonFixture.Build({"steps": [{"fronts": [{"points": [
        {"mask": 0x2, "K": [(1.0, 0.0, 0.0), (2.0, 0.0, 0.0), (3.0, 0.0, 0.0)]}]}]}]})
    Quillon.SetData(capsule, 0, 0, 0)
    assert Quillon.NumLoadSteps() == 3
    assert [vec(Quillon.GetK(n))[0] for n in (1, 2, 3)] == [1.0, 2.0, 3.0]
    assert Quillon.GetK(4) is None
