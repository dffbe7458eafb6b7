"""Two KELApp objects of one script are two sessions: each holds the locks of the case it has
open as a program of its own would, so the second one on a case is refused naming the first, and
takes the case once the first has closed it. The demo block (20 mm cube of twenty-node bricks)
opened as an ABAQUS deck and saved as a case; no solve."""
import atexit
import os
import shutil
import tempfile

_HOME = tempfile.mkdtemp(prefix="pykel_home_")
atexit.register(shutil.rmtree, _HOME, True)
os.environ["HOME"] = _HOME
os.environ.pop("USERPROFILE", None)

import pytest  # noqa: E402

import PyKEL  # noqa: E402

BLOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata", "demo", "block_hex20.inp")


@pytest.fixture
def in_tmp(tmp_path):
    shutil.copy(BLOCK, tmp_path / "block.inp")
    old = os.getcwd()
    os.chdir(tmp_path)
    try:
        yield tmp_path
    finally:
        os.chdir(old)


def test_a_second_kelapp_on_a_held_case_is_refused_until_the_first_closes_it(in_tmp):
    first = PyKEL.KELApp()
    first.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
    first.SaveFdbModel(file_name="case.fdb", mesh_file_name="case.inp", rslt_file_name="",
                       analysis_code="ABAQUS")
    saved = (in_tmp / "case.fdb").read_bytes()

    second = PyKEL.KELApp()
    with pytest.raises(RuntimeError) as caught:
        second.OpenFdbModel(file_name="case.fdb", mesh_file="case.inp")
    message = str(caught.value)
    assert "case is held by another run: another session of this program, process %d on host " % os.getpid() \
        in message, message
    assert "case.kel-lock" in message, message
    # Nor does a save of another model of the second write over the first's case.
    second.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
    with pytest.raises(RuntimeError) as caught:
        second.SaveFdbModel(file_name="case.fdb", mesh_file_name="case.inp", rslt_file_name="",
                            analysis_code="ABAQUS")
    assert "is held by another run: another session of this program" in str(caught.value), str(caught.value)
    assert (in_tmp / "case.fdb").read_bytes() == saved

    first.CloseModel()
    second.OpenFdbModel(file_name="case.fdb", mesh_file="case.inp")
    with pytest.raises(RuntimeError) as caught:
        first.OpenFdbModel(file_name="case.fdb", mesh_file="case.inp")
    assert "is held by another run: another session of this program" in str(caught.value)
