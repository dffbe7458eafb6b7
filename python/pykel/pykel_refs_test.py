"""Memory and references over many calls: good calls, keyword refusals, failing commands and
parameter errors, and the results read from a growth history (its points' K and axes, the cycle
integration, which raises on the fixture's history, and the empty one of a fresh core) leave
neither growing memory nor references held on the arguments, on Vec3D or on the types."""
import atexit
import gc
import os
import resource
import shutil
import sys
import tempfile
import tracemalloc

_HOME = tempfile.mkdtemp(prefix="pykel_home_")
atexit.register(shutil.rmtree, _HOME, True)
os.environ["HOME"] = _HOME
os.environ.pop("USERPROFILE", None)

import pytest  # noqa: E402

import PyKEL  # noqa: E402
import Vec3D  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata", "records",
                       "crack_growth.fcg")
TYPES = [PyKEL.KELApp, PyKEL.Quillon, PyKEL.CrackStep, PyKEL.CrackFront, PyKEL.FrontPoint, PyKEL.IntResults]


def one_round(kel, length, stress, listArg, path):
    kel.SetDisplayUnits(model_length=length, model_stress=stress)
    with pytest.raises(TypeError):
        kel.SetDisplayUnits(model_length=listArg)
    with pytest.raises(TypeError):
        kel.SetDisplayUnits(model_lenght=length)
    with pytest.raises(RuntimeError):
        kel.SetMaterial(name=length)
    with pytest.raises(RuntimeError):
        kel.RunAnalysis(model_type="ABAQUS", file_name=path, global_model=path)


def history_round(kel, fresh, loadStep):
    point = kel.GetQuillon().Step[0].Front[0].Point[0]
    k = point.K(loadStep)
    axes = point.Axes
    assert k.x == 130.25 and axes[2] == Vec3D.Vec3D(0, 0, 1)
    # The fixture's steps lack what the integration needs: the error path, every round.
    with pytest.raises(RuntimeError):
        kel.Cycles()
    assert fresh.Cycles() == []
    assert fresh.GetIntegrationResults().reason == "NONE_DEFINED"


def test_no_growth_and_no_references_kept(tmp_path, monkeypatch, capfd):
    monkeypatch.chdir(tmp_path)
    kel = PyKEL.KELApp()
    history = PyKEL.KELApp()
    history.ReadFullGrowthHist(file_name=FIXTURE)
    fresh = PyKEL.KELApp()
    # Objects made for the test, so that nothing else holds them.
    length, stress = "".join(["I", "N"]), "".join(["K", "S", "I"])
    listArg = [length, stress]
    path = "".join(["g", ".inp"])
    # A small int is the interpreter's shared object: its count says nothing about ours.
    loadStep = 2
    args = [length, stress, listArg, path]
    before = [sys.getrefcount(a) for a in args]
    vec3dBefore = sys.getrefcount(Vec3D.Vec3D)
    typesBefore = [sys.getrefcount(t) for t in TYPES]

    # Ten thousand rounds take some twenty seconds under the address sanitizer. The resident
    # size is measured there with the sanitizer's quarantine of freed memory off (the test's
    # environment), which would otherwise grow it by its whole size.
    tracemalloc.start()
    baseline = None
    rssBaseline = None
    for i in range(10000):
        one_round(kel, length, stress, listArg, path)
        history_round(history, fresh, loadStep)
        if i == 99:
            gc.collect()
            baseline = tracemalloc.get_traced_memory()[0]
            rssBaseline = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        if i % 1000 == 999:
            capfd.readouterr()  # the error boxes
    gc.collect()
    grown = tracemalloc.get_traced_memory()[0] - baseline
    tracemalloc.stop()
    rssGrown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - rssBaseline  # KiB
    assert grown < 64 * 1024, grown
    assert rssGrown < 1024, rssGrown
    # Counted outside the asserts: the assertion rewriting holds the values it shows.
    after = [sys.getrefcount(a) for a in args]
    vec3dAfter = sys.getrefcount(Vec3D.Vec3D)
    typesAfter = [sys.getrefcount(t) for t in TYPES]
    assert after == before
    assert vec3dAfter == vec3dBefore
    assert typesAfter == typesBefore
