"""The crack-data result types through KELApp: a growth history read by ReadFullGrowthHist and
taken by GetQuillon, checked against the lines of the file; the result is a snapshot."""
import os
import sys
import warnings

import pytest

import PyKEL
from Vec3D import Vec3D

RECORDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata", "records")
FIXTURE = os.path.join(RECORDS, "crack_growth.fcg")
NO_DBL = sys.float_info.max


def test_new_core_gives_a_history_without_steps():
    q = PyKEL.KELApp().GetQuillon()
    assert type(q) is PyKEL.Quillon
    assert (q.Step, q.StartPoint, q.NumLoadSteps()) == ((), None, 0)


def test_history_read_from_file_shows_its_lines():
    kel = PyKEL.KELApp()
    kel.ReadFullGrowthHist(file_name=FIXTURE)
    q = kel.GetQuillon()
    assert (q.StartPoint, q.StartLength) == (Vec3D(0, 0, 0.5), 0.05)
    s0, s1 = q.Step
    assert (s0.Name, s0.ExtensionType, s1.Name, s1.ExtensionCycles) == ("initial crack", "DIST", "second step", 25000)
    f0 = s0.Front[0]
    assert (f0.Id, f0.StartPoint, f0.FitExtensions) == (1, Vec3D(0, 0.05, 0), (0.01, 0.0105, 0.011))
    p0 = f0.Point[0]
    assert p0.K() == p0.K(1) == p0.K(1, -1) == Vec3D(120.5, 3.25, NO_DBL)
    assert p0.K(2) == Vec3D(130.25, 3.5, 0.125) and p0.K(2, 1) is None
    assert (p0.J(2), p0.T(2), p0.SectId) == (NO_DBL, -13.0, (1, 2))
    assert s1.Front[0].Point[0].K(2) == Vec3D(150, 3.5, 0)
    assert (q.NumLoadSteps(), q.NumSubSteps(0)) == (2, 1)


def test_quillon_is_a_snapshot():
    kel = PyKEL.KELApp()
    kel.ReadFullGrowthHist(file_name=FIXTURE)
    q = kel.GetQuillon()
    front = q.Step[0].Front[0]
    kel.CloseModel()
    assert kel.GetQuillon().Step == ()
    del kel
    assert len(q.Step) == 2 and q.Step[0].Front[0] is front and front.Point[2].NodeId == 103


def test_a_load_step_the_model_lacks_raises_naming_the_steps_there_are():
    kel = PyKEL.KELApp()
    kel.ReadFullGrowthHist(file_name=os.path.join(RECORDS, "crack_growth_one_load_step.fcg"))
    q = kel.GetQuillon()
    assert q.NumLoadSteps() == 1
    p0 = q.Step[0].Front[0].Point[0]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert p0.K(1) == p0.K(0) == Vec3D(120.5, 3.25, 0)
        for step in (5, 2, -1):
            with pytest.raises(ValueError) as raised:
                p0.K(step)
            assert str(raised.value) == "Load step %d is not in the model: it has load step 1 (0 names the last)" % step
    # Refused, not answered with load step 1's values behind a warning.
    assert caught == []
