"""Every record under testdata/ converted by record2py, in the record's own folder: each call in
the script is a method of PyKEL's KELApp that runs a command of the module (its keyword check
answers a keyword no command has with TypeError, where a name the module does not register
raises its unknown-command error), and a record that loses statements says so by its exit
status and its boxes. No command is run."""
import ast
import atexit
import os
import pathlib
import shutil
import subprocess
import tempfile

# The module reads the user's settings file: an empty home of our own.
_HOME = tempfile.mkdtemp(prefix="record2py_home_")
atexit.register(shutil.rmtree, _HOME, True)
os.environ["HOME"] = _HOME
os.environ.pop("USERPROFILE", None)

import PyKEL  # noqa: E402
import pytest  # noqa: E402

RECORD2PY = os.environ["KEL_RECORD2PY"]
TESTDATA = pathlib.Path(os.environ["KEL_TESTDATA_DIR"])
RECORDS = sorted(TESTDATA.rglob("*.kcl"))
PROBE = "no_command_has_this_keyword"


def convert(record):
    return subprocess.run([RECORD2PY, str(record)], cwd=record.parent, capture_output=True, text=True,
                          timeout=60)


def calls(script):
    """The names of the kel methods the script calls, in order; every statement after the header
    must be such a call."""
    tree = ast.parse(script)
    body = tree.body
    assert ast.unparse(body[0]) == "import logging"
    assert ast.unparse(body[1]) == "import PyKEL"
    assert ast.unparse(body[2]) == "logging.basicConfig(level=logging.INFO, format='%(message)s')"
    assert ast.unparse(body[3]) == "kel = PyKEL.KELApp()"
    names = []
    for statement in body[4:]:
        assert isinstance(statement, ast.Expr) and isinstance(statement.value, ast.Call), ast.unparse(statement)
        function = statement.value.func
        assert isinstance(function, ast.Attribute) and isinstance(function.value, ast.Name), ast.unparse(statement)
        assert function.value.id == "kel"
        names.append(function.attr)
    return names


def runs_a_command(kel, name):
    """True when `name` is a KELApp method bound to a command of the module's table."""
    method = getattr(kel, name, None)
    if method is None:
        return False
    if name == "GetBuildInfo":
        # Its method is the build information, which takes whatever it is given.
        return isinstance(method(**{PROBE: 1}), str)
    try:
        method(**{PROBE: 1})
    except TypeError as e:
        return PROBE in str(e)
    except RuntimeError:
        return False
    return False


def test_the_records_are_found():
    assert TESTDATA / "demo" / "surface_growth.kcl" in RECORDS


@pytest.mark.parametrize("record", RECORDS, ids=[str(r.relative_to(TESTDATA)) for r in RECORDS])
def test_every_call_of_the_script_runs_a_command_of_the_module(record):
    converted = convert(record)
    assert converted.returncode in (0, 2), converted.stderr
    # Statements left out are reported, and only then.
    assert (converted.returncode == 2) == (converted.stderr != ""), converted.stderr
    kel = PyKEL.KELApp()
    wrong = [name for name in calls(converted.stdout) if not runs_a_command(kel, name)]
    assert wrong == [], converted.stdout


def test_the_surface_growth_demo_keeps_every_command_but_its_status_file():
    # The record's commands read from it by hand, less SetStatusFile, which only the batch
    # program has.
    converted = convert(TESTDATA / "demo" / "surface_growth.kcl")
    assert converted.returncode == 2
    assert calls(converted.stdout) == ["OpenMeshModel", "InsertParamFlaw", "RunAnalysis", "ComputeSif",
                                       "SetGrowthParams", "AutoGrowth", "SaveFdbModel", "WriteSif", "WriteSif",
                                       "WriteSif", "WriteSif", "WriteFatigueData"]
    # The command is placed as a playback places its errors: file, line and column, the
    # statement's own lines (the record's opening comments among them) and a caret under its name.
    head = "=" * 77 + "\nParse Error: \n    The scripting module has no command (SetStatusFile)\n\n" + "-" * 77 + "\n"
    assert converted.stderr.startswith(head + str(TESTDATA / "demo" / "surface_growth.kcl") + ", line 11, column 1\n")
    assert converted.stderr.endswith("\nSetStatusFile(file_name='surface.status')\n^\n" + "=" * 77 + "\n\n")
