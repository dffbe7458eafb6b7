"""The Python road of a misspelt word of the word tables of the symmetry set's kind, a traction's
interpolation scale and an ABAQUS contact pair's connection: a word a table takes another word
for is warned of at its keyword with the words it takes; a word a table refuses raises at its
keyword, naming the word, the words it takes and the script's line, before the command runs."""
import atexit
import os
import shutil
import sys
import tempfile

_HOME = tempfile.mkdtemp(prefix="pykel_home_")
atexit.register(shutil.rmtree, _HOME, True)
os.environ["HOME"] = _HOME

import pytest  # noqa: E402

import PyKEL  # noqa: E402

FLAW = dict(flaw_type=["CRACK"], crack_type=["ELLIPSE"], flaw_params=[[1, 1]], symmetry_flag=True,
            symmetry_surf_name="SYM")
RUN = dict(model_type="ABAQUS", file_name="cracked.inp")

TAKEN = [
    ("InsertMultParamFlaw", dict(FLAW, symmetry_surf_type="SURF_SETT"),
     "symmetry_surf_type: SURF_SETT is not one of its words (NODE_SET, SURF_SET); NODE_SET is taken instead"),
    ("InsertMultParamFlaw", dict(FLAW, symmetry_surf_type="surf_set"),
     "symmetry_surf_type: surf_set is not one of its words (NODE_SET, SURF_SET); NODE_SET is taken instead"),
    ("RunAnalysis", dict(RUN, contact_masters=[["A"]], contact_slaves=[["B"]], contact_connection=["SINGEL"]),
     "contact_connection: SINGEL is not one of its words (SINGLE, PAIRED); PAIRED is taken instead"),
    ("RunAnalysis", dict(RUN, contact_masters=[["A"], ["C"]], contact_slaves=[["B"], ["D"]],
                         contact_connection=["SINGLE", "single"]),
     "contact_connection: single is not one of its words (SINGLE, PAIRED); PAIRED is taken instead"),
]


@pytest.mark.parametrize("method,keywords,warning", TAKEN, ids=[case[2].split(" is ")[0] for case in TAKEN])
def test_a_word_taken_as_another_is_warned_at_its_keyword_with_the_words_it_takes(tmp_path, monkeypatch, method,
                                                                                  keywords, warning):
    monkeypatch.chdir(tmp_path)
    app = PyKEL.KELApp()
    # The core has no model, so the command fails after the binding has warned.
    with pytest.warns(PyKEL.CoreWarning) as warned:
        with pytest.raises(PyKEL.Error) as caught:
            getattr(app, method)(**keywords)
    said = [str(w.message) for w in warned]
    assert any(warning in text for text in said), said
    assert "takes one of" not in str(caught.value)


REFUSED = [
    ("CrackTract1DRad", dict(index=0, axis=0, offset=[0, 0, 0], dist=[[0, 10], [1, 5]], load_case=1),
     ["LINEAR", "LOGARITHMC"], "LOGARITHMC"),
    ("CrackTractSurface", dict(index=0, dist=[[0, 10], [1, 5]], load_case=1), ["linear", "LINEAR"], "linear"),
]


@pytest.mark.parametrize("method,keywords,scale,wrong", REFUSED, ids=[case[0] for case in REFUSED])
def test_a_scale_word_outside_its_table_is_refused_at_its_keyword(tmp_path, monkeypatch, method, keywords, scale,
                                                                  wrong):
    monkeypatch.chdir(tmp_path)
    app = PyKEL.KELApp()
    with pytest.raises(PyKEL.Error) as caught:
        getattr(app, method)(scale=scale, **keywords)
    line = sys._getframe().f_lineno - 1
    assert str(caught.value) == ("Parameter Error: \n    scale: %s\n    scale takes one of: LINEAR, LOGARITHMIC\n"
                                 "    %s, line %d" % (wrong, __file__, line))
    assert caught.value.code == 3
