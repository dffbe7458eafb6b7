"""Keyword arguments checked and converted into the script commands' fields. What a command
received is read back from the core's session record, an independent view of the values the
command ran with; the commands used need no model."""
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


class F(float):
    pass


class Whole:
    """A whole number of no int type, as NumPy's integers are: it has __index__ only."""
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class Real:
    """A real number of no float type, as NumPy's float32 is: it has __float__ only."""
    def __init__(self, value):
        self.value = value

    def __float__(self):
        return self.value


class Refusing:
    """Says it is a number and then fails to give one."""
    def __index__(self):
        raise ValueError("no number here")

    def __float__(self):
        raise ValueError("no number here")


@pytest.fixture
def kel(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    app = PyKEL.KELApp()
    app.StartRecording()
    return app


def records():
    """The commands recorded so far, each as its list of 'key=value' lines."""
    with open("py_session.log") as f:
        blocks = [b.strip() for b in f.read().split("\n\n") if b.strip()]
    out = []
    for block in blocks:
        lines = [line.strip().rstrip(",").rstrip(")") for line in block.splitlines()]
        out.append((lines[0].rstrip("("), [line for line in lines[1:] if line]))
    return out


# Every Python kind of value, by name.
KINDS = {
    "str": "IN", "int": 2, "bool": True, "float": 2.5, "float subclass": F(2.5), "list": [1.0, 2.0],
    "tuple": (1.0, 2.0), "list of lists": [[1.0, 2.0, 3.0]], "None": None, "dict": {"a": 1},
    "__index__ object": Whole(2), "__float__ object": Real(2.5), "failing number": Refusing(), "bytes": b"\x01\x02",
}
NUMBERS = {"int", "bool", "float", "float subclass", "__index__ object", "__float__ object"}

# (method, keyword, value type, kinds accepted); every other kind is refused with the text.
CHECKS = [
    ("SetDisplayUnits", "model_length", "%s keyword expects a string type", {"str"}),
    ("SetEdgeParameters", "kink_angle", "%s keyword expects a number type", NUMBERS),
    ("SetEdgeParameters", "planar_facets", "%s keyword expects a number type", NUMBERS),
    ("SetEdgeParameters", "do_planar_seed", "%s keyword expects a bool type", {"bool"}),
    ("SetEdgeParameters", "retain_tolerance", "%s keyword expects a list of numbers", {"list", "tuple"}),
    ("SetEdgeParameters", "retain_infinite_extent", "%s keyword expects a list of bools", set()),
    ("SetEdgeParameters", "retain_lines", "%s keyword expects a list of lists of numbers", {"list of lists"}),
    ("SetTrimRegions", "regions", "%s keyword expects a list of numbers", {"list", "tuple"}),
]


@pytest.mark.parametrize("method,keyword,text,accepted", CHECKS)
@pytest.mark.parametrize("kind", list(KINDS))
def test_value_check_table(kel, method, keyword, text, accepted, kind):
    call = getattr(kel, method)
    value = KINDS[kind]
    if kind in accepted:
        call(**{keyword: value})
    else:
        with pytest.raises(TypeError) as caught:
            call(**{keyword: value})
        assert str(caught.value) == text % keyword
    # Either way the object goes on working.
    kel.SetDisplayUnits(model_length="MM")


def test_list_checks_of_elements(kel):
    kel.SetEdgeParameters(retain_infinite_extent=[True, False])
    kel.SetEdgeParameters(retain_infinite_extent=())
    with pytest.raises(TypeError, match="retain_infinite_extent keyword expects a list of bools"):
        kel.SetEdgeParameters(retain_infinite_extent=[True, 1])
    with pytest.raises(TypeError, match="retain_lines keyword expects a list of lists of numbers"):
        kel.SetEdgeParameters(retain_lines=[[0.0, 0.0, "0"]])


def test_numbers_reach_the_fields(kel):
    kel.SetEdgeParameters(kink_angle=True, do_planar_seed=True, planar_angle=7, planar_facets=2.9,
                          retain_lines=[(0, 0, 0), [1.5, 2, F(3.25)]], retain_infinite_extent=(True, False),
                          retain_tolerance=[0.125])
    kel.SetEdgeParameters(kink_angle=F(-0.5), do_planar_seed=True, planar_facets=-2.9)
    first, second = [r for name, r in records()]
    assert first == ["kink_angle=1", "do_planar_seed=true", "planar_angle=7", "planar_facets=2",
                     "retain_lines=[[0,0,0],[1.5,2,3.25]]", "retain_infinite_extent=[true,false]",
                     "retain_tolerance=[0.125]"]
    assert second[:3] == ["kink_angle=-0.5", "do_planar_seed=true", "planar_angle=179"]
    assert second[3] == "planar_facets=-2"


def test_numbers_of_other_types_reach_the_fields_as_their_int_or_float(kel):
    """NumPy's numbers, and any object with __index__ (a whole number) or __float__ (a real),
    in scalars and in lists, each field receiving the value the object stands for."""
    import numpy as np  # python3-numpy, which python3-scipy of the build's packages brings
    kel.SetEdgeParameters(kink_angle=np.int64(40), do_planar_seed=True, planar_angle=Whole(7), planar_facets=np.int32(3),
                          retain_lines=np.array([[0.0, 1.0, 2.0], [0.5, 1.5, 2.5]]), retain_tolerance=[np.float32(0.25)])
    kel.SetEdgeParameters(kink_angle=Real(12.5), do_planar_seed=True, planar_facets=np.float64(4.0),
                          retain_tolerance=np.array([0.125]))
    kel.SetTrimRegions(regions=np.array([2, 5], dtype=np.int64))
    kel.SetTrimRegions(regions=[Whole(9), np.uint8(4)])
    assert [r for _, r in records()] == [
        ["kink_angle=40", "do_planar_seed=true", "planar_angle=7", "planar_facets=3",
         "retain_lines=[[0,1,2],[0.5,1.5,2.5]]", "retain_infinite_extent=[]", "retain_tolerance=[0.25]"],
        ["kink_angle=12.5", "do_planar_seed=true", "planar_angle=179", "planar_facets=4",
         "retain_lines=[[0,1,2],[0.5,1.5,2.5]]", "retain_infinite_extent=[]", "retain_tolerance=[0.125]"],
        ["regions=[2,5]"], ["regions=[9,4]"]]


def test_numbers_of_other_types_are_held_to_the_fields_range(kel):
    with pytest.raises(OverflowError) as caught:
        kel.SetEdgeParameters(planar_facets=Whole(2 ** 31))
    assert str(caught.value) == "planar_facets keyword value is out of range"
    with pytest.raises(OverflowError):
        kel.SetTrimRegions(regions=[Whole(-2 ** 31 - 1)])
    with pytest.raises(OverflowError):
        kel.SetEdgeParameters(planar_facets=Real(float("inf")))
    # A real for a whole number is cut toward zero, with the word the float gets.
    import warnings
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        kel.SetEdgeParameters(do_planar_seed=True, planar_facets=Real(2.9))
    assert [str(w.message) for w in seen if issubclass(w.category, PyKEL.CoreWarning)] == [
        "planar_facets: 2.9 is not a whole number; 2 is taken (the parameter takes whole numbers)"]
    assert [r for _, r in records()] == [["kink_angle=150", "do_planar_seed=true", "planar_angle=179", "planar_facets=2"]]


def test_a_fraction_for_a_whole_number_is_said_naming_the_keyword(kel):
    """The fraction is dropped as before, never without a word; whole floats and ints pass."""
    import warnings
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        kel.SetEdgeParameters(planar_facets=2.9)
        kel.SetEdgeParameters(planar_facets=4.0)
        kel.SetEdgeParameters(planar_facets=3)
    texts = [str(w.message) for w in seen if issubclass(w.category, PyKEL.CoreWarning)]
    assert texts == ["planar_facets: 2.9 is not a whole number; 2 is taken (the parameter takes whole numbers)"]


def test_unknown_missing_and_positional(kel):
    with pytest.raises(TypeError) as caught:
        kel.WriteSif(file_name="a.txt", FILE_NAME="b.txt")
    assert str(caught.value) == "invalid keyword (FILE_NAME)"
    with pytest.raises(TypeError) as caught:
        kel.CrackTractDelete()
    assert str(caught.value) == "missing required keyword (index)"
    with pytest.raises(TypeError) as caught:
        kel.RunAnalysis(global_model="g")
    # Both model_type and file_name are missing: the later one is named.
    assert str(caught.value) == "missing required keyword (file_name)"
    with pytest.raises(TypeError):
        kel.SetEdgeParameters(5.0)
    # None of these ran.
    assert records() == []


def test_a_refused_call_changes_no_field(kel):
    # The first keywords are good, the last one is refused: nothing of the call stays.
    with pytest.raises(TypeError):
        kel.SetEdgeParameters(kink_angle=5.0, do_planar_seed=True, planar_facets="3")
    with pytest.raises(OverflowError):
        kel.SetEdgeParameters(kink_angle=5.0, do_planar_seed=True, planar_facets=2 ** 31)
    with pytest.raises(OverflowError):
        kel.SetEdgeParameters(kink_angle=5.0, do_planar_seed=True, planar_facets=-2 ** 31 - 1)
    with pytest.raises(OverflowError):
        kel.SetEdgeParameters(do_planar_seed=True, planar_facets=float("nan"))
    kel.SetEdgeParameters(do_planar_seed=True, planar_facets=2 ** 31 - 1)
    kel.SetEdgeParameters()
    (n1, first), (n2, second) = records()
    assert first[:4] == ["kink_angle=150", "do_planar_seed=true", "planar_angle=179", "planar_facets=2147483647"]
    assert second == ["kink_angle=150"]


def test_trim_regions_are_those_of_the_call(kel):
    kel.SetTrimRegions(regions=[2, 5])
    kel.SetTrimRegions(regions=(7,))
    kel.SetTrimRegions()
    kel.SetTrimRegions(regions=[4])
    kel.SetTrimRegions(regions=[])
    with pytest.raises(TypeError) as caught:
        kel.SetTrimRegions(regions=[2, "5"])
    assert str(caught.value) == "regions keyword expects a list of numbers"
    # A call without ids records none, and plays back as none.
    assert records() == [("SetTrimRegions", ["regions=[2,5]"]), ("SetTrimRegions", ["regions=[7]"]),
                         ("SetTrimRegions", []), ("SetTrimRegions", ["regions=[4]"]), ("SetTrimRegions", [])]


def test_point_and_check_entry_counts(kel):
    with pytest.raises(TypeError) as caught:
        kel.SetEdgeParameters(retain_lines=[[0, 0, 0], [1, 2]])
    assert str(caught.value) == "Vec3D objects should have 3 elements"
    # The failed call ran nothing; the next call starts from the fields' defaults.
    kel.SetEdgeParameters()
    assert records() == [("SetEdgeParameters", ["kink_angle=150"])]


# (extra_files given, the line the command received).
STRING_LISTS = [
    (["ab"], "extra_files=['ab']"),
    (("ab", "c"), "extra_files=['ab','c']"),
    ([], None),
]


@pytest.mark.parametrize("files,recorded", STRING_LISTS)
def test_a_string_list_receives_its_texts_whole(kel, files, recorded):
    # The model cannot be read, but the record shows what the command received.
    with pytest.raises(RuntimeError):
        kel.OpenMeshModel(model_type="ABAQUS", file_name="m.inp", extra_files=files)
    name, lines = records()[-1]
    assert name == "OpenMeshModel"
    got = [line for line in lines if line.startswith("extra_files=")]
    assert got == ([recorded] if recorded else []), lines


# A str (or bytes) is a sequence of its characters: given where a list is meant it is refused at
# its keyword, before the command runs, and never taken as a list of one-letter texts.
# (method, keywords, the keyword refused, its refusal).
TEXT_FOR_A_LIST = [
    ("WriteSif", {"file_name": "a.txt", "flags": "KI"}, "flags", "a list of strings"),
    ("WriteSif", {"file_name": "a.txt", "flags": ""}, "flags", "a list of strings"),
    ("OpenMeshModel", {"model_type": "ABAQUS", "file_name": "m.inp", "extra_files": "ab"}, "extra_files",
     "a list of strings"),
    ("SetGrowthParams", {"fcg_model_flags": "PARIS"}, "fcg_model_flags", "a list of strings"),
    ("AutoGrowth", {"model_type": "ABAQUS", "cur_step": 1, "file_name": "x.inp", "contact_masters": "ab"},
     "contact_masters", "a list of lists of strings"),
    ("AutoGrowth", {"model_type": "ABAQUS", "cur_step": 1, "file_name": "x.inp", "contact_masters": ["ab", ["c"]]},
     "contact_masters", "a list of lists of strings"),
    ("SetTrimRegions", {"regions": b"\x02\x05"}, "regions", "a list of numbers"),
    ("SetTrimRegions", {"regions": bytearray(b"\x02")}, "regions", "a list of numbers"),
]


@pytest.mark.parametrize("method,keywords,keyword,refusal", TEXT_FOR_A_LIST)
def test_a_str_for_a_list_is_refused_at_its_keyword(kel, method, keywords, keyword, refusal):
    with pytest.raises(TypeError) as caught:
        getattr(kel, method)(**keywords)
    assert str(caught.value) == "%s keyword expects %s" % (keyword, refusal)
    assert records() == []


# (contact_masters given, the line the command received): each inner list is one text list, in
# order.
STRING_LIST_LISTS = [
    ([["a", "b"], ["c"]], "contact_masters=[[a,b],[c]]"),
    ((("a", "b"), ("c",)), "contact_masters=[[a,b],[c]]"),
    ([["ab"], ("c",)], "contact_masters=[[ab],[c]]"),
]


@pytest.mark.parametrize("masters,recorded", STRING_LIST_LISTS)
def test_a_list_of_text_lists_keeps_its_lists_in_order(kel, masters, recorded):
    # There is no model to grow, but the record shows what the command received.
    with pytest.raises(RuntimeError, match="no mesh data"):
        kel.AutoGrowth(model_type="ABAQUS", cur_step=1, file_name="x.inp", contact_masters=masters,
                       contact_slaves=[["s"], ["t"]])
    name, lines = records()[-1]
    assert name == "AutoGrowth"
    assert recorded in lines and "contact_slaves=[[s],[t]]" in lines, lines


def test_a_string_list_refuses_what_is_not_a_str(kel):
    with pytest.raises(TypeError, match="flags keyword expects a list of strings"):
        kel.WriteSif(file_name="a.txt", flags=["KI", 1])


def test_failing_commands_raise_and_the_next_call_is_fresh(kel):
    with pytest.raises(RuntimeError):
        kel.ComputeSif(sif_method="bogus")
    with pytest.raises(RuntimeError) as caught:
        kel.RunAnalysis(model_type="ABAQUS", file_name="x.inp", global_model="g.inp")
    assert "merge_tol not specified" in str(caught.value)
    kel.SetDisplayUnits(model_length="IN", model_stress="KSI")
    assert records()[-1] == ("SetDisplayUnits", ["model_length=INCH", "model_stress=KSI", "temperature=UNKNOWN"])
