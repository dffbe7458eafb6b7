"""The module PyKEL and its type KELApp: import, method table, initialisation, build stamp,
subclassing, the uninitialised object, the extras that need no model."""
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Every run sees an empty home folder: no user settings file is read.
_HOME = tempfile.mkdtemp(prefix="pykel_home_")
atexit.register(shutil.rmtree, _HOME, True)
os.environ["HOME"] = _HOME
os.environ.pop("USERPROFILE", None)

import pytest  # noqa: E402

import PyKEL  # noqa: E402

METHODS = [
    "GetBuildInfo", "AutoGrowth", "ComputeCOD", "ComputeGrowthParams", "ComputeJRings", "ComputeSif",
    "CheckGrowthStatus", "CloseModel", "CrackTractConst", "CrackTractDelete", "CrackTractExternalDist",
    "CrackTractSurface", "CrackTract1DPoly", "CrackTract1DRad", "CrackTract2DRad", "Exit", "FatigueLife",
    "FretModelImport", "FretNucleationCycles", "FretNucleationDataImport", "GrowCrack", "GrowCrackFromFile",
    "InsertFileFlaw", "InsertMultFileFlaw", "InsertMultParamFlaw", "InsertParamFlaw", "InsertUserBdryFlaw",
    "InsertUserMeshFlaw", "IntegrateStep", "OpenFdbModel", "OpenMeshModel", "ReadResponse", "ReadFullGrowthHist",
    "ReadGrowthParams", "RunAnalysis", "SaveFdbModel", "SaveMeshModel", "SetDisplayUnits", "SetEdgeParameters",
    "SetFemUnits", "SetGrowthParams", "SetMaterial", "SetMeshingParameters", "SetTrimRegions", "SetWorkingDirectory",
    "SetUnits", "SetUserExtensionsFile", "SifHistory", "Submodeler", "WriteCOD", "WriteQuillon", "WriteCrackGeometry",
    "WriteFatigueData", "WriteGrowthData", "WriteGrowthParams", "WriteGrowthRateFile", "WriteJInt",
    "WriteResolvedSif", "WriteResolvedMaxDir", "WriteSERR", "WriteSif", "WriteSifPath", "WriteSifHistory",
    "WriteStdTempData", "TestDumpFemModel", "TestDumpReconGroups", "SetPreference", "GetQuillon",
    "GetIntegrationResults", "GetGrowthStatus", "OpenMeshMemModel", "ReadMemResponse", "StartRecording", "Cycles",
]
NO_ARGUMENT_METHODS = {"GetQuillon", "GetIntegrationResults", "GetGrowthStatus", "StartRecording", "Cycles"}
MODULE_NAMES = ["KELApp", "Quillon", "CrackStep", "CrackFront", "FrontPoint", "IntResults", "Error", "CoreWarning"]


@pytest.fixture
def in_tmp(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path


def test_module_definition():
    assert PyKEL.__name__ == "PyKEL"
    assert PyKEL.__doc__ == "Python interface to KEL objects"
    public = [name for name in vars(PyKEL) if not name.startswith("__")]
    # KELApp first, then the crack-data types in their order, then the error and warning
    # classes, nothing else (CoreWarning, so that a star import shadows no builtin name).
    assert public == MODULE_NAMES[:len(public)] and public[0] == "KELApp"
    assert PyKEL.KELApp.__name__ == "KELApp"
    # The module takes the point class that is loaded, the one beside it.
    assert sys.modules["Vec3D"].__file__ == os.path.join(os.path.dirname(PyKEL.__file__), "Vec3D.py")


def test_the_74_methods_in_order_without_doc_strings():
    methods = [name for name, value in vars(PyKEL.KELApp).items() if not name.startswith("__") and callable(value)]
    assert methods == METHODS
    assert all(getattr(PyKEL.KELApp, name).__doc__ is None for name in METHODS)


def test_build_info_text():
    kel = PyKEL.KELApp()
    info = kel.GetBuildInfo()
    days, months = "Mon|Tue|Wed|Thu|Fri|Sat|Sun", "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec"
    pattern = r"Build Number:( *\d+)  Build Date:( (%s) (%s) \d\d \d\d:\d\d:\d\d \d{4})" % (days, months)
    match = re.fullmatch(pattern, info)
    assert match, info
    assert len(match.group(1)) == 6
    # Arguments are ignored.
    assert kel.GetBuildInfo(1, x=2) == info


def test_subclassing_is_refused():
    with pytest.raises(TypeError):
        type("Derived", (PyKEL.KELApp,), {})


def test_kelapp_takes_no_arguments():
    with pytest.raises(TypeError):
        PyKEL.KELApp(1)


def test_uninitialised_object_raises_for_every_method():
    kel = PyKEL.KELApp.__new__(PyKEL.KELApp)
    for name in METHODS:
        with pytest.raises(RuntimeError, match="not initialised"):
            getattr(kel, name)()
    # Initialising it afterwards makes it usable.
    kel.__init__()
    assert kel.GetGrowthStatus() == "NORMAL"


def test_positional_arguments_are_refused():
    kel = PyKEL.KELApp()
    with pytest.raises(TypeError, match="keyword arguments only"):
        kel.CloseModel(1)
    with pytest.raises(TypeError, match="keyword arguments only"):
        kel.SetUnits("IN", model_stress="KSI")
    kel.CloseModel()


@pytest.mark.parametrize("name", ["SetMaterial", "CrackTract1DPoly"])
def test_methods_without_a_command(name):
    kel = PyKEL.KELApp()
    with pytest.raises(RuntimeError) as caught:
        getattr(kel, name)(name="x")
    assert str(caught.value) == "Invalid Command Error: (%s)" % name
    with pytest.raises(RuntimeError):
        getattr(kel, name)()


def test_fresh_core_state():
    kel = PyKEL.KELApp()
    assert kel.GetGrowthStatus() == "NORMAL"
    assert kel.Cycles() == []


def test_set_preference(capfd):
    kel = PyKEL.KELApp()
    assert kel.SetPreference("prog_defs", "save_crk_file", "True") is None
    assert capfd.readouterr().err == "registry setting for save_crk_file in prog_defs is True\n"
    kel.SetPreference("prog_defs", "other", "yes", ignored=1)
    assert capfd.readouterr().err == "registry setting for other in prog_defs is yes\n"
    for bad in [("a", "b"), ("a", "b", 3), ()]:
        with pytest.raises(TypeError):
            kel.SetPreference(*bad)
    assert capfd.readouterr().err == ""


def record_text(path):
    with open(path) as f:
        return f.read()


def test_start_recording_twice_keeps_only_the_later_record(in_tmp):
    kel = PyKEL.KELApp()
    kel.StartRecording()
    kel.SetDisplayUnits(model_length="MM", model_stress="MPA")
    first = record_text("py_session.log")
    assert "SetDisplayUnits" in first
    kel.StartRecording()
    assert record_text("py_session.log") == ""
    kel.SetFemUnits(model_length="IN", model_stress="KSI")
    text = record_text("py_session.log")
    # The core records the model units under the older command name.
    assert "model_stress=KSI" in text and "SetDisplayUnits" not in text


def test_reinitialising_gives_a_fresh_core(in_tmp):
    kel = PyKEL.KELApp()
    kel.StartRecording()
    kel.SetDisplayUnits(model_length="MM", model_stress="MPA")
    before = record_text("py_session.log")
    kel.__init__()
    # The new core records nothing: the old record is closed and stays as it was.
    kel.SetDisplayUnits(model_length="IN", model_stress="KSI")
    assert record_text("py_session.log") == before


@pytest.mark.parametrize("make", ["link", "folder"])
def test_start_recording_refuses_what_is_not_its_own_file(in_tmp, make):
    victim = in_tmp / "victim.txt"
    victim.write_text("keep me\n")
    if make == "link":
        os.symlink(victim, "py_session.log")
    else:
        os.mkdir("py_session.log")
    kel = PyKEL.KELApp()
    with pytest.raises(RuntimeError) as caught:
        kel.StartRecording()
    assert str(caught.value) == "Cannot open file (py_session.log)"
    assert victim.read_text() == "keep me\n"
    kel.SetDisplayUnits(model_length="IN")


def test_parameter_errors_raise_and_the_script_goes_on(in_tmp, capfd):
    kel = PyKEL.KELApp()
    with pytest.raises(RuntimeError) as caught:
        kel.RunAnalysis(model_type="ABAQUS", file_name="x.inp", global_model="g.inp")
    assert "Parameter Error" in str(caught.value) and "merge_tol not specified" in str(caught.value)
    with pytest.raises(RuntimeError):
        kel.ComputeSif(sif_method="bogus")
    # The error raised is the one account: no box on standard error as well. The process is
    # alive and the object usable.
    assert "=" * 77 not in capfd.readouterr().err
    kel.SetDisplayUnits(model_length="IN", model_stress="KSI")
    assert kel.GetGrowthStatus() == "NORMAL"


def test_import_without_vec3d_fails_with_import_error(tmp_path):
    # A copy of the module alone in a folder: no Vec3D.py beside it, none loaded.
    shutil.copy(PyKEL.__file__, tmp_path)
    (tmp_path / "elsewhere").mkdir()
    (tmp_path / "elsewhere" / "Vec3D.py").write_text("raise SystemExit('the module path was searched')\n")
    env = dict(os.environ, PYTHONPATH="%s:%s" % (tmp_path, tmp_path / "elsewhere"))
    code = "import PyKEL"
    result = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, cwd=tmp_path)
    assert result.returncode != 0
    assert "ImportError" in result.stderr and "Vec3D" in result.stderr
    assert "the module path was searched" not in result.stderr


# The module file as the build leaves it: what an interpreter of this system needs to load it,
# and nothing of ours shown to the process beyond its one entry.

def test_module_file_carries_the_interpreters_extension_suffix():
    import sysconfig
    assert os.path.basename(PyKEL.__file__) == "PyKEL" + sysconfig.get_config_var("EXT_SUFFIX")


def test_module_links_no_libpython():
    # The interpreter that loads the module brings libpython; a module naming it would load a
    # second one into a statically linked interpreter.
    needed = subprocess.run(["readelf", "-d", "-W", PyKEL.__file__], capture_output=True, text=True, check=True)
    entries = [line for line in needed.stdout.splitlines() if "(NEEDED)" in line]
    assert entries, needed.stdout
    assert not [line for line in entries if "libpython" in line], entries
    resolved = subprocess.run(["ldd", PyKEL.__file__], capture_output=True, text=True, check=True)
    assert "libpython" not in resolved.stdout, resolved.stdout
    assert "not found" not in resolved.stdout, resolved.stdout


def test_module_exports_only_its_initialisation_function():
    listed = subprocess.run(["nm", "-D", "--defined-only", PyKEL.__file__], capture_output=True, text=True,
                            check=True)
    names = [line.split()[-1] for line in listed.stdout.splitlines() if line.strip()]
    assert names == ["PyInit_PyKEL"], names


def test_a_fresh_interpreter_with_an_empty_home_imports_it_and_makes_a_kelapp(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    # Only what the interpreter needs: the module's own folder, the empty home, and the
    # sanitizer runtimes of a sanitized build.
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home),
           "PYTHONPATH": os.path.dirname(PyKEL.__file__), "PYTHONDONTWRITEBYTECODE": "1"}
    for name in ("LD_PRELOAD", "ASAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    code = ("import PyKEL\n"
            "kel = PyKEL.KELApp()\n"
            "print(len([n for n, v in vars(PyKEL.KELApp).items() if not n.startswith('__') and callable(v)]))\n"
            "print(kel.GetGrowthStatus())\n")
    result = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "74\nNORMAL\n", result.stdout + result.stderr
    assert os.listdir(home) == []


def test_a_user_extensions_file_runs_in_this_interpreter(in_tmp):
    import builtins
    # The file's own code leaves a mark where only this interpreter can see it, and a hook the
    # growth would call.
    (in_tmp / "hooks.py").write_text(
        "import builtins\n"
        "builtins.kel_hooks_loaded = getattr(builtins, 'kel_hooks_loaded', 0) + 1\n"
        "def on_kink_angle(*args):\n"
        "    return 0.0\n")
    kel = PyKEL.KELApp()
    kel.SetUserExtensionsFile(file_name="hooks.py", flags=["USER_KINK_ANG"])
    assert getattr(builtins, "kel_hooks_loaded", 0) >= 1
    # The interpreter goes on, the object and a second one work.
    assert kel.GetGrowthStatus() == "NORMAL"
    other = PyKEL.KELApp()
    other.SetDisplayUnits(model_length="MM", model_stress="MPA")
    assert other.GetGrowthStatus() == "NORMAL" and other.Cycles() == []
    # A file that does not import raises, and the interpreter still goes on.
    (in_tmp / "broken.py").write_text("def on_kink_angle(:\n")
    with pytest.raises(RuntimeError):
        other.SetUserExtensionsFile(file_name="broken.py", flags=["USER_KINK_ANG"])
    assert PyKEL.KELApp().GetGrowthStatus() == "NORMAL"


# Another interpreter version looks for extension modules of its own version only: on this
# interpreter, a finder with that version's extension suffixes and that version number stands
# for it. It reaches the plain module PyKEL.py beside the extension, whose import fails naming
# the Python the module was built for; this version's own finder loads the extension itself.
_FINDER = """
import importlib.machinery as m
import sys
minor = {minor}
if minor != sys.version_info[1]:
    sys.version_info = (3, minor, 0, "final", 0)
    own = "-%d%d-" % tuple(sys.implementation.version[:2])
    suffixes = [s.replace(own, "-3%d-" % minor) for s in m.EXTENSION_SUFFIXES]
    assert not [s for s in suffixes if own in s]
    loaders = [(m.ExtensionFileLoader, suffixes), (m.SourceFileLoader, m.SOURCE_SUFFIXES),
               (m.SourcelessFileLoader, m.BYTECODE_SUFFIXES)]
    sys.path_hooks[:] = [h for h in sys.path_hooks if "FileFinder" not in getattr(h, "__name__", "")]
    sys.path_hooks.append(m.FileFinder.path_hook(*loaders))
    sys.path_importer_cache.clear()
try:
    import PyKEL
    print("loaded", PyKEL.__file__)
except ImportError as error:
    print("refused", error.name, error)
"""


def _import_as(minor, folder, tmp_path):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(tmp_path), "PYTHONPATH": str(folder),
           "PYTHONDONTWRITEBYTECODE": "1"}
    for name in ("LD_PRELOAD", "ASAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    result = subprocess.run([sys.executable, "-c", _FINDER.format(minor=minor)], env=env, capture_output=True,
                            text=True, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    return result.stdout.strip()


@pytest.mark.parametrize("minor", [sys.version_info[1] + 1, sys.version_info[1] - 1])
def test_another_python_is_told_which_python_pykel_needs(tmp_path, minor):
    said = _import_as(minor, os.path.dirname(PyKEL.__file__), tmp_path)
    built = "%d.%d" % sys.version_info[:2]
    assert said == ("refused PyKEL PyKEL was built for Python %s (/usr/bin/python3); this is Python 3.%d (%s). "
                    "Run the script with Python %s, or build PyKEL with this interpreter."
                    % (built, minor, sys.executable, built)), said


def test_this_python_loads_the_extension_and_a_missing_one_is_named(tmp_path):
    import sysconfig
    folder = os.path.dirname(PyKEL.__file__)
    extension = "PyKEL" + sysconfig.get_config_var("EXT_SUFFIX")
    assert _import_as(sys.version_info[1], folder, tmp_path) == "loaded " + os.path.join(folder, extension)
    # The plain module alone: the interpreter the module is for, without the module's file.
    alone = tmp_path / "alone"
    alone.mkdir()
    shutil.copy(os.path.join(folder, "PyKEL.py"), alone)
    said = _import_as(sys.version_info[1], alone, tmp_path)
    assert said.startswith("refused PyKEL PyKEL's extension module %s is not in %s" % (extension, alone)), said
    assert said.endswith("build the target PyKEL."), said
