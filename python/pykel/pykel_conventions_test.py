"""The module as a Python user meets it: its types under their bare names, its errors a class of
its own carrying the core's code, the core's warnings as Python warnings and its progress on
the logging module, values of the wrong Python type refused with the value check's text, and a
type stub that matches the commands' tables and what the keyword check takes.
What a command received is read back from the core's session record."""
import ast
import atexit
import builtins
import json
import logging
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import warnings

_HOME = tempfile.mkdtemp(prefix="pykel_home_")
atexit.register(shutil.rmtree, _HOME, True)
os.environ["HOME"] = _HOME
os.environ.pop("USERPROFILE", None)

import pytest  # noqa: E402

import PyKEL  # noqa: E402

TYPES = ["KELApp", "Quillon", "CrackStep", "CrackFront", "FrontPoint", "IntResults"]


@pytest.fixture
def kel(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    app = PyKEL.KELApp()
    app.StartRecording()
    return app


def records():
    """The commands recorded so far, each as (name, its 'key=value' lines)."""
    with open("py_session.log") as f:
        blocks = [b.strip() for b in f.read().split("\n\n") if b.strip()]
    out = []
    for block in blocks:
        lines = [line.strip().rstrip(",").rstrip(")") for line in block.splitlines()]
        out.append((lines[0].rstrip("("), [line for line in lines[1:] if line]))
    return out


# The working and result types carry their bare names, so Python counts them as builtins; the
# error and warning classes are the module's.
@pytest.mark.parametrize("name,module", [(name, "builtins") for name in TYPES] +
                         [("Error", "PyKEL"), ("CoreWarning", "PyKEL")])
def test_type_names(name, module):
    t = getattr(PyKEL, name)
    assert (t.__module__, t.__name__, t.__qualname__) == (module, name, name)


def test_no_name_of_the_module_shadows_a_builtin_on_a_star_import():
    public = {name for name in vars(PyKEL) if not name.startswith("_")}
    assert public & set(vars(builtins)) == set()


def _here():
    """"<this file>, line N: " for the call written on the line before the caller's."""
    return "%s, line %d: " % (__file__, sys._getframe(1).f_lineno - 1)


# A step type refused before its command runs: the batch road's lines, then the script's line.
_STEP_TYPE_REFUSED = "Parameter Error: \n    step_type: %s\n    step_type takes one of: SCONST, LINEAR, SUSER, COMPUTED\n    %s"

# (call, exception class, code, message): the class, the core's code and the exact text.
ERRORS = [
    (lambda k: k.OpenMeshModel(model_type="ABAQUS", file_name="missing.inp"), PyKEL.Error, 101,
     "Cannot open file (missing.inp): No such file or directory"),
    # A file name is a str: a path object is a value of another type.
    (lambda k: k.OpenMeshModel(model_type="ABAQUS", file_name=pathlib.Path("sub") / "missing.inp"), TypeError,
     None, "file_name keyword expects a string type"),
    (lambda k: k.SetMaterial(name="x"), PyKEL.Error, None, "Invalid Command Error: (SetMaterial)"),
    # Growth without a model is the core's error, never a call that returns as if it had grown.
    (lambda k: k.AutoGrowth(model_type="ABAQUS", cur_step=0, file_name="run.inp"), PyKEL.Error, 151,
     "Cannot compute SIF's because there is no mesh data"),
    # A step type the growth plan does not take is refused before the command runs, naming the
    # script's line, the keyword, its text and the words it takes; an empty one keeps the plan's
    # own, and the growth reaches the core.
    (lambda k: k.AutoGrowth(model_type="ABAQUS", cur_step=1, file_name="run.inp", step_type="linear"), PyKEL.Error, 3,
     _STEP_TYPE_REFUSED % ("linear", _here()[:-2])),
    (lambda k: k.AutoGrowth(model_type="ABAQUS", cur_step=1, file_name="run.inp", step_type="SCONSTX"), PyKEL.Error,
     3, _STEP_TYPE_REFUSED % ("SCONSTX", _here()[:-2])),
    (lambda k: k.AutoGrowth(model_type="ABAQUS", cur_step=1, file_name="run.inp", step_type=""), PyKEL.Error, 151,
     "Cannot compute SIF's because there is no mesh data"),
    (lambda k: k.SetEdgeParameters(retain_lines=[[0, 0, 0], [1, 2]]), TypeError, None,
     "Vec3D objects should have 3 elements"),
    (lambda k: k.SetEdgeParameters(retain_lines=[[0, 0, 0, 4]]), TypeError, None,
     "Vec3D objects should have 3 elements"),
    (lambda k: k.OpenMeshModel(model_type="ABAQUS", file_name=3), TypeError, None,
     "file_name keyword expects a string type"),
    # None is a value of the wrong type like any other, for a required keyword as for one with a default.
    (lambda k: k.CrackTractDelete(index=None), TypeError, None, "index keyword expects a number type"),
    (lambda k: k.SaveMeshModel(file_name="x.inp", model_type="ABAQUS", flags=None), TypeError, None,
     "flags keyword expects a list of strings"),
    (lambda k: k.SetDisplayUnits(model_length=pathlib.Path("MM")), TypeError, None,
     "model_length keyword expects a string type"),
]


@pytest.mark.parametrize("call,kind,code,message", ERRORS)
def test_errors_name_what_went_wrong(kel, call, kind, code, message):
    with warnings.catch_warnings(record=True) as warned, pytest.raises(kind) as caught:
        warnings.simplefilter("always")
        call(kel)
    # The error is the failure's one report: no warning says it again before it.
    said = [str(w.message) for w in warned if issubclass(w.category, PyKEL.CoreWarning)]
    assert [text for text in said if message in text or "error %s" % code in text] == []
    assert type(caught.value) is kind
    assert str(caught.value) == message
    if kind is PyKEL.Error:
        assert isinstance(caught.value, RuntimeError)
        assert (caught.value.code, caught.value.message) == (code, message)
    # The object goes on working.
    kel.SetDisplayUnits(model_length="MM")


def test_the_core_detail_is_kept_apart_from_the_message(kel):
    with pytest.raises(PyKEL.Error) as caught:
        kel.OpenMeshModel(model_type="ABAQUS", file_name="missing.inp")
    assert caught.value.detail == "missing.inp"
    with pytest.raises(PyKEL.Error) as caught:
        kel.CrackTract1DPoly()
    assert caught.value.detail is None


def test_the_core_warnings_are_python_warnings(kel):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        kel.CheckGrowthStatus()
    texts = [(w.category, str(w.message)) for w in caught]
    assert texts == [(PyKEL.CoreWarning, "Set growth parameters before using CheckGrowthStatus")]
    assert issubclass(PyKEL.CoreWarning, UserWarning)
    # Turned into errors by the script's filter, the warning is the call's exception.
    with warnings.catch_warnings():
        warnings.simplefilter("error", PyKEL.CoreWarning)
        with pytest.raises(PyKEL.CoreWarning, match="Set growth parameters"):
            kel.CheckGrowthStatus()


def test_a_warning_reaches_the_script_while_its_command_runs(kel, caplog):
    # The table's warning comes before the table is written, and the progress logged before it
    # comes before it too: the script sees each when the core says it, not at the command's end.
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata", "records",
                           "crack_growth.fcg")
    kel.ReadFullGrowthHist(file_name=fixture)
    seen = []

    def show(message, category, filename, lineno, file=None, line=None):
        seen.append(("warning", str(message), os.path.exists("k.txt"), len(caplog.records)))

    with warnings.catch_warnings(), caplog.at_level(logging.INFO, logger="PyKEL"):
        warnings.simplefilter("always")
        warnings.showwarning = show
        kel.WriteSif(file_name="k.txt", flags=["COMMA"])
    assert os.path.exists("k.txt")
    assert [r.getMessage() for r in caplog.records] == ["Write Sif File (k.txt)"]
    assert seen == [("warning", "WriteSif (k.txt): no column was asked for, so the table holds only the front "
                     "coordinate NCoord; name the columns with flags, such as flags=[KI, KII, KIII]", False, 1)]


def test_the_progress_goes_to_the_logging_module_when_asked_for(kel, caplog):
    with caplog.at_level(logging.INFO, logger="PyKEL"):
        kel.CheckGrowthStatus()
    assert [(r.name, r.levelno, r.getMessage()) for r in caplog.records] == [("PyKEL", logging.INFO,
                                                                             "CheckGrowthStatus")]
    caplog.clear()
    with caplog.at_level(logging.WARNING, logger="PyKEL"):
        kel.CheckGrowthStatus()
    assert caplog.records == []


# ----- The type stub -----

STUB = pathlib.Path(PyKEL.__file__).with_name("PyKEL.pyi")


def stub_classes():
    tree = ast.parse(STUB.read_text())
    return {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}


def test_the_stub_is_what_the_tables_give_now(tmp_path):
    fresh = tmp_path / "PyKEL.pyi"
    subprocess.run([os.environ["KEL_PYKEL_STUB_TOOL"], str(fresh)], check=True)
    assert fresh.read_text() == STUB.read_text()


# The methods of KELApp that no call can run: two without a command, and the one whose model in
# memory no Python value gives. The stub does not offer them.
NOT_OFFERED = {"SetMaterial", "CrackTract1DPoly", "OpenMeshMemModel"}


def test_the_stub_holds_every_method_and_type():
    classes = stub_classes()
    for name in TYPES:
        t = getattr(PyKEL, name)
        public = {m for m in dir(t) if not m.startswith("_")}
        declared = {f.name for f in classes[name].body if isinstance(f, ast.FunctionDef) and not f.name.startswith("_")}
        assert declared == (public - NOT_OFFERED if name == "KELApp" else public), name
    assert NOT_OFFERED <= set(dir(PyKEL.KELApp)), "kept, so that an older script's call fails with its error"
    assert {"Error", "CoreWarning"} <= set(classes)


# Whatever they are given, the methods left out of the stub fail: nothing usable was withheld.
@pytest.mark.parametrize("name,keywords,kind,text", [
    ("SetMaterial", {}, PyKEL.Error, "Invalid Command Error: (SetMaterial)"),
    ("SetMaterial", {"name": "steel", "modulus": 2.1e5}, PyKEL.Error, "Invalid Command Error: (SetMaterial)"),
    ("CrackTract1DPoly", {"index": 1}, PyKEL.Error, "Invalid Command Error: (CrackTract1DPoly)"),
    ("OpenMeshMemModel", {}, TypeError, None),
    ("OpenMeshMemModel", {"model_name": "m", "model_type": "ANSYS"}, TypeError, "fem_model"),
    ("OpenMeshMemModel", {"fem_model": object(), "model_name": "m", "model_type": "ANSYS"}, TypeError, "fem_model"),
])
def test_the_methods_not_offered_fail_however_called(kel, name, keywords, kind, text):
    with pytest.raises(kind) as caught:
        getattr(kel, name)(**keywords)
    if text is not None:
        assert text in str(caught.value)
    kel.SetDisplayUnits(model_length="MM")  # the object goes on working


def test_the_result_classes_carry_one_description_in_the_module_and_in_the_stub():
    """Each result class and each of its members has a doc string, the same in the module and
    in the stub: both come from one description."""
    classes = stub_classes()
    for name in TYPES[1:]:
        t = getattr(PyKEL, name)
        assert t.__doc__, name
        assert ast.get_docstring(classes[name]) == t.__doc__, name
        members = [f for f in classes[name].body if isinstance(f, ast.FunctionDef)]
        assert members, name
        for f in members:
            assert getattr(t, f.name).__doc__, (name, f.name)
            assert ast.get_docstring(f) == getattr(t, f.name).__doc__, (name, f.name)


# A value of each type the stub states: the keyword check takes it.
STUB_VALUES = {
    "str": "ab", "int": 1, "float": 1.5, "bool": True, "Sequence[float]": [1.0, 2.0, 3.0],
    "list[str] | tuple[str, ...]": ("ab",), "Sequence[int]": [1], "Sequence[bool]": [True],
    "Sequence[Sequence[float]]": [[1.0, 2.0, 3.0]], "Sequence[tuple[bool, float]]": [(True, 1.0)],
    "Sequence[list[str] | tuple[str, ...]]": [["ab"], ("c",)], "Sequence[Sequence[int]]": [[1]],
}


def stub_value(annotation):
    """A value of the type an annotation states: a Literal's first word, else STUB_VALUES'."""
    if isinstance(annotation, ast.Subscript) and ast.unparse(annotation.value) == "Literal":
        words = annotation.slice.elts if isinstance(annotation.slice, ast.Tuple) else [annotation.slice]
        return words[0].value
    # A list of words (its Literal's sequence first in a union): a list of its first word.
    if isinstance(annotation, ast.BinOp) and ast.unparse(annotation) not in STUB_VALUES:
        while isinstance(annotation, ast.BinOp):
            annotation = annotation.left
        return stub_value(annotation)
    if isinstance(annotation, ast.Subscript) and ast.unparse(annotation.value) == "Sequence" and \
            isinstance(annotation.slice, ast.Subscript) and ast.unparse(annotation.slice.value) == "Literal":
        return [stub_value(annotation.slice)]
    return STUB_VALUES[ast.unparse(annotation)]


def test_every_keyword_of_the_stub_takes_what_the_stub_states_and_not_none(kel):
    app = stub_classes()["KELApp"]
    checked = 0
    for method in app.body:
        if not isinstance(method, ast.FunctionDef) or not method.args.kwonlyargs:
            continue
        for arg in method.args.kwonlyargs:
            value = stub_value(arg.annotation)
            # The unknown keyword after it is reported, so the stub's keyword and value were
            # taken; nothing runs.
            with pytest.raises(TypeError) as caught:
                getattr(kel, method.name)(**{arg.arg: value, "zz_not_a_keyword": 1})
            assert str(caught.value) == "invalid keyword (zz_not_a_keyword)", (method.name, arg.arg)
            # None is no value the stub states: the keyword's own check refuses it.
            with pytest.raises(TypeError) as caught:
                getattr(kel, method.name)(**{arg.arg: None})
            assert str(caught.value).startswith(arg.arg + " keyword expects "), (method.name, arg.arg)
            checked += 1
    assert checked > 0
    assert records() == []


def test_mypy_finds_a_misspelled_word_and_a_wrong_type_from_the_stub_alone(tmp_path):
    """The stub and the point class alone, in a folder of their own: mypy (a Debian package the
    build needs; missing, the test fails) reports the faulty calls at their lines (a misspelt
    word, a wrong type, two methods not offered) and nothing else, so the stub itself is sound too."""
    stubs = tmp_path / "stubs"
    stubs.mkdir()
    (stubs / "PyKEL.pyi").write_text(STUB.read_text())
    (stubs / "Vec3D.py").write_text(STUB.with_name("Vec3D.py").read_text())
    script = tmp_path / "script.py"
    script.write_text("import PyKEL\n"
                      "kel = PyKEL.KELApp()\n"
                      "kel.ComputeSif(sif_method='M_INTEGRAL', ref_temp=20.0, do_therm_terms=True)\n"
                      "kel.ComputeSif(sif_method='M_INT')\n"
                      "kel.ComputeSif(ref_temp='hot')\n"
                      "kel.SetMaterial(name='steel')\n"
                      "kel.OpenMeshMemModel(model_name='m', model_type='ANSYS')\n")
    env = {"PATH": os.environ.get("PATH", "/usr/bin"), "HOME": str(tmp_path), "MYPYPATH": str(stubs)}
    done = subprocess.run([sys.executable, "-m", "mypy", "--no-error-summary", "--cache-dir", str(tmp_path / "cache"),
                           "--python-executable", sys.executable, script.name],
                          cwd=tmp_path, env=env, capture_output=True, text=True)
    assert "No module named mypy" not in done.stderr, "mypy is missing: install the Debian package python3-mypy"
    errors = [line for line in done.stdout.splitlines() if ": error: " in line]
    assert len(errors) == 4, done.stdout + done.stderr
    assert errors[0].startswith("script.py:4: error: ") and '"sif_method"' in errors[0] and "M_INT'" in errors[0]
    assert errors[1].startswith("script.py:5: error: ") and '"ref_temp"' in errors[1] and '"str"' in errors[1]
    # A method not offered is none of KELApp's to a type checker.
    assert errors[2].startswith("script.py:6: error: ") and '"SetMaterial"' in errors[2], errors[2]
    assert errors[3].startswith("script.py:7: error: ") and '"OpenMeshMemModel"' in errors[3], errors[3]


# ----- What an editor and a type checker see, from the folder of the module alone -----

def folder_only_environment(home):
    """A fresh interpreter's environment: the module's folder as its only module folder of ours
    (and, in a sanitizer build, the runtimes the module needs loaded first)."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin"), "HOME": str(home),
           "PYTHONPATH": str(STUB.parent), "PYTHONDONTWRITEBYTECODE": "1"}
    for name in ("LD_PRELOAD", "ASAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


# jedi as IPython drives it (an Interpreter, here over a cell that imports the module) and as an
# editor does (a Script over the file's text): the keywords offered inside InsertParamFlaw( with
# the words and the doc string of its signature, and the members offered after a FrontPoint's dot.
JEDI_PROBE = """
import json, sys
import jedi
import PyKEL
call = "PyKEL.KELApp().InsertParamFlaw("
point = "p = PyKEL.KELApp().GetQuillon().Step[0].Front[0].Point[0]"
seen = {}
for road, make in [("Interpreter", lambda text: jedi.Interpreter("import PyKEL\\n" + text, [{}])),
                   ("Script", lambda text: jedi.Script("import PyKEL\\n" + text))]:
    line = 2
    script = make(call)
    signatures = script.get_signatures(line, len(call))
    seen[road] = {
        "keywords": sorted(c.name[:-1] for c in script.complete(line, len(call)) if c.name.endswith("=")),
        "signature": signatures[0].docstring() if signatures else "",
        "members": sorted(c.name for c in make(point + "\\np.").complete(line + 1, 2) if not c.name.startswith("_")),
    }
print(json.dumps(seen))
"""


def test_jedi_offers_the_keywords_words_doc_and_members_from_the_module_folder_alone(tmp_path):
    """jedi (the Debian package python3-jedi, which the build's packages hold; missing, the test
    fails) reads the stub package beside the module."""
    probe = tmp_path / "probe.py"
    probe.write_text(JEDI_PROBE)
    done = subprocess.run([sys.executable, str(probe)], cwd=tmp_path, env=folder_only_environment(tmp_path),
                          capture_output=True, text=True, timeout=240)
    assert "No module named 'jedi'" not in done.stderr, "jedi is missing: install the Debian package python3-jedi"
    assert done.returncode == 0, done.stderr
    seen = json.loads(done.stdout.splitlines()[-1])
    insert = next(f for f in stub_classes()["KELApp"].body
                  if isinstance(f, ast.FunctionDef) and f.name == "InsertParamFlaw")
    for road in ("Interpreter", "Script"):
        found = seen[road]
        assert found["keywords"] == sorted(arg.arg for arg in insert.args.kwonlyargs), road
        # Named by hand: the keywords a crack needs, with the words of its kind.
        assert {"flaw_type", "crack_type", "flaw_params", "translation"} <= set(found["keywords"]), road
        assert "flaw_type: Literal['CRACK', 'NOTCH', 'VOID']" in found["signature"], road
        assert "'ELLIPSE'" in found["signature"] and "flaw_params: Sequence[float]" in found["signature"], road
        assert "Runs the command InsertParamFlaw" in found["signature"], road
        assert "flaw_type: the kind of flaw: CRACK, NOTCH or VOID; default CRACK." in found["signature"], road
        assert found["members"] == ["Axes", "COD", "Coord", "Extension", "G", "J", "K", "KinkAngle", "NPos",
                                    "NodeId", "SectId", "T", "Temp"], road


def test_mypy_takes_a_list_kept_in_a_variable_and_refuses_a_misspelt_keyword_from_the_module_folder(tmp_path):
    """mypy (python3-mypy) finds the stub package on the module's folder alone, with no stub
    path of its own: a list of words kept in a variable (a list[str] to it) passes, as do a tuple
    and a list written in the call; a misspelt keyword and a str for a list do not."""
    script = tmp_path / "script.py"
    lines = ["import PyKEL",
             "app = PyKEL.KELApp()",
             "flags = ['KI', 'KII']",
             "app.WriteSif(file_name='s.txt', flags=flags)",
             "kept = ('COMMA', 'CRD')",
             "app.WriteSif(file_name='s.txt', flags=kept)",
             "app.WriteSif(file_name='s.txt', flags=['KI', 'FINAL_SUB'])",
             "models = ['PARIS']",
             "app.SetGrowthParams(fcg_model_flags=models)",
             "files = ['a.inp']",
             "app.OpenMeshModel(model_type='ABAQUS', file_name='m.inp', extra_files=files)",
             "app.WriteSif(file_name='s.txt', flgs=flags)",
             "app.WriteSif(file_name='s.txt', flags='KI')",
             "app.OpenMeshModel(model_type='ABAQUS', file_name='m.inp', extra_files='a.inp')"]
    script.write_text("\n".join(lines) + "\n")
    env = folder_only_environment(tmp_path)
    done = subprocess.run([sys.executable, "-m", "mypy", "--no-error-summary", "--cache-dir", str(tmp_path / "cache"),
                           "--python-executable", sys.executable, script.name],
                          cwd=tmp_path, env=env, capture_output=True, text=True)
    assert "No module named mypy" not in done.stderr, "mypy is missing: install the Debian package python3-mypy"
    errors = [line for line in done.stdout.splitlines() if ": error: " in line]
    assert sorted({int(line.split(":")[1]) for line in errors}) == [12, 13, 14], done.stdout + done.stderr
    assert any(line.startswith("script.py:12: error: ") and '"flgs"' in line for line in errors), done.stdout
    assert any(line.startswith("script.py:13: error: ") and '"flags"' in line and '"str"' in line
               for line in errors), done.stdout
    assert any(line.startswith("script.py:14: error: ") and '"extra_files"' in line for line in errors), done.stdout
