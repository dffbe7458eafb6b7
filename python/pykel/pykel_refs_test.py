"""Memory and references over many calls: good calls, keyword refusals, failing commands and
parameter errors leave neither growing memory nor references held on the arguments or on Vec3D."""
import atexit
import gc
import os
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


def test_no_growth_and_no_references_kept(tmp_path, monkeypatch, capfd):
    monkeypatch.chdir(tmp_path)
    kel = PyKEL.KELApp()
    # Objects made for the test, so that nothing else holds them.
    length, stress = "".join(["I", "N"]), "".join(["K", "S", "I"])
    listArg = [length, stress]
    path = "".join(["g", ".inp"])
    args = [length, stress, listArg, path]
    before = [sys.getrefcount(a) for a in args]
    vec3dBefore = sys.getrefcount(Vec3D.Vec3D)

    tracemalloc.start()
    baseline = None
    for i in range(10000):
        one_round(kel, length, stress, listArg, path)
        if i == 99:
            gc.collect()
            baseline = tracemalloc.get_traced_memory()[0]
        if i % 1000 == 999:
            capfd.readouterr()  # the error boxes
    gc.collect()
    grown = tracemalloc.get_traced_memory()[0] - baseline
    tracemalloc.stop()
    assert grown < 64 * 1024, grown
    # Counted outside the asserts: the assertion rewriting holds the values it shows.
    after = [sys.getrefcount(a) for a in args]
    vec3dAfter = sys.getrefcount(Vec3D.Vec3D)
    assert after == before
    assert vec3dAfter == vec3dBefore
