"""The Python road of the word keywords: every keyword the stub types with a Literal refuses a
misspelt word before its command does anything, naming the script's line, the keyword, the word
and the words it takes, unless the stub says what any other word takes; and mypy on the stub
alone reports each misspelling a user is likely to make."""
import ast
import atexit
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

_HOME = tempfile.mkdtemp(prefix="pykel_home_")
atexit.register(shutil.rmtree, _HOME, True)
os.environ["HOME"] = _HOME

import pytest  # noqa: E402

import PyKEL  # noqa: E402

STUB = pathlib.Path(PyKEL.__file__).with_name("PyKEL.pyi")


def literal_words(annotation):
    """The words of Literal[...] or of Sequence[Literal[...]] | list[str] | ..., and whether it
    is the sequence."""
    node, listed = annotation, False
    # A list of words: the Literal's sequence first, then the lists of any texts.
    while isinstance(node, ast.BinOp) and isinstance(node.op, ast.BitOr):
        node = node.left
    if isinstance(node, ast.Subscript) and isinstance(node.value, ast.Name) and node.value.id == "Sequence":
        node, listed = node.slice, True
    if not (isinstance(node, ast.Subscript) and isinstance(node.value, ast.Name) and node.value.id == "Literal"):
        return None, False
    items = node.slice.elts if isinstance(node.slice, ast.Tuple) else [node.slice]
    return [item.value for item in items], listed


def word_keywords():
    """(method, keyword, words, listed, other) for every keyword of KELApp with a Literal; other
    is what the doc string says any other word takes (None: refused)."""
    tree = ast.parse(STUB.read_text())
    app = next(node for node in tree.body if isinstance(node, ast.ClassDef) and node.name == "KELApp")
    found = []
    for method in app.body:
        if not isinstance(method, ast.FunctionDef):
            continue
        doc = ast.get_docstring(method) or ""
        for arg in method.args.kwonlyargs:
            words, listed = literal_words(arg.annotation)
            if words is None:
                continue
            line = next((text.strip() for text in doc.splitlines() if text.strip().startswith(arg.arg + ":")), "")
            other = line.split("any other word takes ", 1)[1].rstrip(".") if "any other word takes " in line else None
            found.append((method.name, arg.arg, words, listed, other))
    return found


KEYWORDS = word_keywords()


def misspelt(words):
    """The first word without its last letter, or with an X where that is a word too."""
    shorter = words[0][:-1]
    return shorter if shorter and shorter not in words else words[0] + "X"


def test_the_stub_types_the_word_keywords_the_issue_found_untyped():
    named = {(method, keyword) for method, keyword, _, _, _ in KEYWORDS}
    for pair in [("InsertParamFlaw", "crack_type"), ("InsertParamFlaw", "flaw_type"), ("InsertParamFlaw", "notch_type"),
                 ("InsertParamFlaw", "void_type"), ("SetGrowthParams", "growth_type"),
                 ("SetGrowthParams", "extension_type"), ("SetGrowthParams", "kink_angle_strategy"),
                 ("SetGrowthParams", "load_model"), ("SetGrowthParams", "fcg_model_flags"), ("WriteSif", "flags")]:
        assert pair in named
    assert len(KEYWORDS) > 100


@pytest.mark.parametrize("method,keyword,words,listed,other",
                         [k for k in KEYWORDS if k[4] is None], ids=lambda v: v if isinstance(v, str) else "")
def test_a_misspelt_word_is_refused_at_its_keyword_with_the_words_it_takes(tmp_path, monkeypatch, method, keyword,
                                                                           words, listed, other):
    monkeypatch.chdir(tmp_path)
    app = PyKEL.KELApp()
    wrong = misspelt(words)
    with pytest.raises(PyKEL.Error) as caught:
        getattr(app, method)(**{keyword: [wrong] if listed else wrong})
    line = sys._getframe().f_lineno - 1
    message = str(caught.value)
    assert message == "Parameter Error: \n    %s: %s\n    %s takes one of: %s\n    %s, line %d" % (
        keyword, wrong, keyword, ", ".join(words), __file__, line)
    # Refused before the command, with the batch road's status for a refused parameter.
    assert caught.value.code == 3


def test_a_word_the_growth_rules_take_the_default_for_runs_with_a_warning(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    app = PyKEL.KELApp()
    with pytest.warns(PyKEL.CoreWarning) as warned:
        app.SetGrowthParams(load_model="CONST_GIVN_R")
    said = [str(w.message) for w in warned]
    assert any("load_model: CONST_GIVN_R is not one of its words (QS_EXPONENTIAL, CONST_GIVEN_R); "
               "no load model is taken instead" in text for text in said), said


def test_a_misspelt_unit_word_runs_with_the_models_units_and_says_so_at_its_keyword(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    app = PyKEL.KELApp()
    words = ("METRIC, US_PSI, PSI_IN, psi*sqrt(inch), US_KSI, KSI_IN, ksi*sqrt(inch), MPA_M, MPa*sqrt(m), MPA_MM, "
             "MPa*sqrt(mm), PA_M, Pa*sqrt(m), PA_MM, Pa*sqrt(mm)")
    for keyword in ("fcg_model_units", "units"):
        with pytest.warns(PyKEL.CoreWarning) as warned:
            app.SetGrowthParams(fcg_model_flags=["PARIS"], fcg_model_props=[1e-11, 3, 0, 1e6],
                                **{keyword: "MPA_MET"})
        said = [str(w.message) for w in warned]
        assert any("%s: MPA_MET is not one of its words (%s); the unit system of the model is taken instead"
                   % (keyword, words) in text for text in said), said


def test_mypy_reports_every_misspelt_word_from_the_stub_alone(tmp_path):
    """The stub and the point class alone: mypy (the Debian package python3-mypy; missing, the
    test fails) reports each misspelt word of a word keyword at its line, and nothing on the
    sound calls. The words of a list are checked at the call only: a list kept in a variable is a
    list[str] to mypy, which the stub takes so that such a list passes (a misspelt list's word is
    refused at its keyword, above)."""
    stubs = tmp_path / "stubs"
    stubs.mkdir()
    (stubs / "PyKEL.pyi").write_text(STUB.read_text())
    (stubs / "Vec3D.py").write_text(STUB.with_name("Vec3D.py").read_text())
    script = tmp_path / "script.py"
    lines = ["import PyKEL",
             "kel = PyKEL.KELApp()",
             "kel.InsertParamFlaw(flaw_type='CRACK', crack_type='ELLIPSE', flaw_params=[1.0, 2.0])",
             "kel.SetGrowthParams(growth_type='SUBCRITICAL', extension_type='MEDIAN_EXT', fcg_model_flags=['PARIS'])",
             "kel.WriteSif(file_name='s.txt', flags=['KI', 'FINAL_SUB'])",
             "kel.InsertParamFlaw(crack_type='ELIPSE')",
             "kel.InsertParamFlaw(flaw_type='CRAK')",
             "kel.SetGrowthParams(growth_type='SUBCRITCAL')",
             "kel.SetGrowthParams(extension_type='MEDIAN')",
             "kel.SetGrowthParams(kink_angle_strategy='MTSS')",
             "kel.SetGrowthParams(load_model='CONST_GIVN_R')"]
    script.write_text("\n".join(lines) + "\n")
    env = {"PATH": os.environ.get("PATH", "/usr/bin"), "HOME": str(tmp_path), "MYPYPATH": str(stubs)}
    done = subprocess.run([sys.executable, "-m", "mypy", "--no-error-summary", "--cache-dir", str(tmp_path / "cache"),
                           "--python-executable", sys.executable, script.name],
                          cwd=tmp_path, env=env, capture_output=True, text=True)
    assert "No module named mypy" not in done.stderr, "mypy is missing: install the Debian package python3-mypy"
    errors = [line for line in done.stdout.splitlines() if ": error: " in line]
    reported = sorted({int(line.split(":")[1]) for line in errors})
    assert reported == list(range(6, len(lines) + 1)), done.stdout + done.stderr
    for number, word in [(6, "ELIPSE"), (7, "CRAK"), (8, "SUBCRITCAL"), (9, "MEDIAN"), (10, "MTSS"),
                         (11, "CONST_GIVN_R")]:
        assert any(line.startswith("script.py:%d: error: " % number) and word in line for line in errors), done.stdout
