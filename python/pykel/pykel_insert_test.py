"""A flaw inserted from Python: the demo block (20 mm cube of twenty-node bricks) opened as an
ABAQUS deck, a centred penny crack of radius a = 2 mm in the plane z = 0 inserted with front
templates of radius a/4, and the front read back through GetQuillon. No solve.

The front's points are the middle nodes of the template layers along the front: each layer
spans corner node, middle node, corner node, and the quadratic elements have straight edges, so
a middle node sits at the middle of the chord between two corner nodes on the circle. With n
layers around the closed front the middle nodes lie at a cos(pi/n) from the axis, within the
chord's sagitta a (1 - cos(pi/n)) of the circle; the front's first node (its start point) is a
corner node and lies on the circle itself."""
import atexit
import math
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
A = 2.0  # mm


@pytest.fixture(scope="module")
def front(tmp_path_factory):
    here = tmp_path_factory.mktemp("insert")
    shutil.copy(BLOCK, here / "block.inp")
    old = os.getcwd()
    os.chdir(here)
    try:
        kel = PyKEL.KELApp()
        kel.OpenMeshModel(model_type="ABAQUS", file_name="block.inp")
        kel.InsertParamFlaw(crack_type="ELLIPSE", flaw_params=[A, A], temp_radius=A / 4)
        q = kel.GetQuillon()
    finally:
        os.chdir(old)
    assert len(q.Step) == 1
    assert len(q.Step[0].Front) == 1
    return q.Step[0].Front[0]


def radius(p):
    return math.hypot(p.x, p.y)


def test_the_front_start_is_a_corner_node_on_the_circle(front):
    start = front.StartPoint
    assert abs(radius(start) - A) <= 1e-6 * A, start
    assert abs(start.z) <= 1e-9 * A, start


def test_every_front_point_lies_within_the_sagitta_in_the_crack_plane(front):
    points = front.Point
    n = len(points)
    assert n >= 8
    sagitta = A * (1.0 - math.cos(math.pi / n))
    for p in points:
        c = p.Coord
        r = radius(c)
        # Never outside the circle, never further inside than a chord's middle.
        assert A - sagitta - 1e-6 * A <= r <= A + 1e-6 * A, (p.NPos, c, sagitta)
        assert abs(c.z) <= 1e-9 * A, (p.NPos, c)


def test_the_points_go_once_round_the_front_evenly(front):
    points = front.Point
    n = len(points)
    positions = [p.NPos for p in points]
    assert all(0.0 < s < 1.0 for s in positions)
    assert positions == sorted(positions)
    # The corner nodes are evenly spaced: each middle node at the middle of its arc.
    angles = [math.atan2(p.Coord.y, p.Coord.x) % (2 * math.pi) for p in points]
    start = math.atan2(front.StartPoint.y, front.StartPoint.x)
    # Either way round, as the first point shows.
    turn = 1.0 if math.sin(angles[0] - start) > 0.0 else -1.0
    for i, (s, angle) in enumerate(zip(positions, angles)):
        expected = (start + turn * (i + 0.5) * 2 * math.pi / n) % (2 * math.pi)
        gap = abs((angle - expected + math.pi) % (2 * math.pi) - math.pi)
        assert gap <= 1e-6, (i, angle, expected)
        assert abs(s - (i + 0.5) / n) <= 1e-6, (i, s)


def test_the_front_axes_are_radial_normal_and_tangent(front):
    for p in front.Point:
        c = p.Coord
        r = radius(c)
        ahead, normal, tangent = p.Axes
        # Ahead of the front is radially outward; the normal is the block's z axis. The frame
        # comes from the nodes of the template's first ring, whose placement leaves it within some
        # micro-radians of the exact directions.
        tol = 1e-5
        assert abs(ahead.x - c.x / r) <= tol and abs(ahead.y - c.y / r) <= tol and abs(ahead.z) <= tol, p.Axes
        assert abs(abs(normal.z) - 1.0) <= tol and abs(normal.x) <= tol and abs(normal.y) <= tol, p.Axes
        assert abs(tangent.x * c.x + tangent.y * c.y) <= tol * r and abs(tangent.z) <= tol, p.Axes
