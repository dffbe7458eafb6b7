"""Stand-in of the ABAQUS output-database module on the results of ccx.

openOdb('X.odb') reads X.frd (ASCII or binary), the integration-point stresses printed into X.dat
(when a script first asks for them) and the mesh and sets of X.inp, all beside X.odb. Fields, in ABAQUS terms:
  U (nodal), NT11 (nodal), S and E (nodal, element-nodal, integration points for S), contact
  CPRESS, CSHEAR1, CSHEAR2, COPEN, CSLIP1, CSLIP2 (nodal).
Tensors are in the ABAQUS order 11, 22, 33, 12, 13, 23 (ccx's .frd writes xx, yy, zz, xy, yz, zx);
E carries engineering shears (ccx writes tensor shears). Steps carry the names of the deck's *Step cards (Step-1, Step-2, ... when unnamed); each
frame's description reads "Increment i: Step Time = t".
"""
import os

from abaqusConstants import *  # noqa: F401,F403  (scripts import both modules with *)
from abaqusConstants import ELEMENT_NODAL, INTEGRATION_POINT, NODAL, SCALAR, TENSOR_3D_FULL, TIME, VECTOR

import abaqus_deck
import frd_results

INSTANCE_NAME = "PART-1-1"


class OdbError(Exception):
    pass


class FieldValue:
    def __init__(self, data, node=None, element=None, point=None, position=NODAL, instance=None):
        self.data = tuple(data) if isinstance(data, (tuple, list)) else data
        self.conjugateData = None
        self.nodeLabel = node
        self.elementLabel = element
        self.integrationPoint = point
        self.position = position
        self.instance = instance
        self.precision = "DOUBLE"

    @property
    def magnitude(self):
        if isinstance(self.data, tuple):
            return sum(v * v for v in self.data) ** 0.5
        return abs(self.data)


class FieldOutput:
    def __init__(self, name, description, kind, by_position, components=(), lazy=None):
        self.name = name
        self.description = description
        self.type = kind
        self.componentLabels = tuple(components)
        self._by_position = by_position  # position -> list of FieldValue
        # position -> function making that list (or None for none), called when first asked for
        self._lazy = dict(lazy or {})
        self.locations = []

    def _at(self, position):
        make = self._lazy.pop(position, None)
        if make is not None:
            made = make()
            if made:
                self._by_position[position] = made
        return self._by_position.get(position, [])

    @property
    def values(self):
        for pos in (NODAL, INTEGRATION_POINT, ELEMENT_NODAL):
            vals = self._at(pos)
            if vals:
                return vals
        return []

    def getSubset(self, position=None, region=None, elementType=None, sectionPoint=None):
        if position is None:
            vals = self.values
        else:
            vals = self._at(position)
        if region is not None:
            if isinstance(region, OdbSet):
                if region.nodes is not None:
                    keep = set(region._labels)
                    vals = [v for v in vals if v.nodeLabel in keep]
                else:
                    keep = set(region._labels)
                    vals = [v for v in vals if v.elementLabel in keep]
        sub = FieldOutput(self.name, self.description, self.type, {position or NODAL: list(vals)},
                          self.componentLabels)
        if position is None:
            sub._by_position = {NODAL: list(vals)}
        return sub


class Repository(dict):
    """Ordered mapping with the ABAQUS repository calls used by scripts."""

    def has_key(self, key):
        return key in self


class OdbMeshNode:
    def __init__(self, label, coordinates):
        self.label = label
        self.coordinates = tuple(coordinates)


class OdbMeshElement:
    def __init__(self, label, etype, connectivity):
        self.label = label
        self.type = etype
        self.connectivity = tuple(connectivity)


class OdbSet:
    def __init__(self, name, labels, node_set, instance):
        self.name = name
        self._labels = list(labels)
        self.instanceNames = (INSTANCE_NAME,)
        if node_set:
            self.nodes = [instance._node_objs[i] for i in labels if i in instance._node_objs]
            self.elements = None
        else:
            self.nodes = None
            self.elements = [instance._elem_objs[i] for i in labels if i in instance._elem_objs]


class OdbInstance:
    def __init__(self, name, mesh):
        self.name = name
        self._node_objs = {i: OdbMeshNode(i, x) for i, x in sorted(mesh.nodes.items())}
        self._elem_objs = {i: OdbMeshElement(i, t, c) for i, (t, c) in sorted(mesh.elements.items())}
        self.nodes = list(self._node_objs.values())
        self.elements = list(self._elem_objs.values())
        self.nodeSets = Repository((n, OdbSet(n, ids, True, self)) for n, ids in mesh.nsets.items())
        self.elementSets = Repository((n, OdbSet(n, ids, False, self)) for n, ids in mesh.elsets.items())


class OdbAssembly:
    def __init__(self, instance):
        self.instances = Repository({instance.name: instance})
        self.nodeSets = Repository()
        self.elementSets = Repository()


class OdbFrame:
    def __init__(self, index, increment, step_time, fields):
        self.frameId = index
        self.incrementNumber = increment
        self.frameValue = step_time
        self.description = "Increment %7d: Step Time = %10.4g" % (increment, step_time)
        self.fieldOutputs = Repository(fields)
        self.domain = TIME


class OdbStep:
    def __init__(self, name, number, frames, total_before):
        self.name = name
        self.number = number
        self.frames = frames
        self.procedure = "*STATIC"
        self.domain = TIME
        self.description = ""
        self.totalTime = total_before
        self.timePeriod = frames[-1].frameValue if frames else 0.0


class Odb:
    def __init__(self, path):
        self.path = path
        self.name = os.path.basename(path)
        self.isReadOnly = True
        stem = path[:-4] if path.lower().endswith(".odb") else path
        for ext in (".frd", ".inp"):
            if not os.path.isfile(stem + ext):
                raise OdbError("openOdb: %s not found (the stand-in reads %s and %s)" % (stem + ext, ".frd", ".inp"))
        mesh = abaqus_deck.read_mesh(abaqus_deck.read_lines_with_includes(stem + ".inp"))
        frd = frd_results.read_frd(stem + ".frd", with_mesh=False)  # the mesh is the deck's
        self._instance = OdbInstance(INSTANCE_NAME, mesh)
        self.rootAssembly = OdbAssembly(self._instance)
        self.parts = Repository()
        self.steps = Repository()
        by_step = {}
        for rs in frd.sets:
            by_step.setdefault(rs.step, []).append(rs)
        self._dat_path = stem + ".dat"
        self._frame_times = [rs.time for number in sorted(by_step) for rs in by_step[number]]
        self._ip_rows = None  # the printed rows of each frame in order, read when first asked for
        frame_index = 0
        step_start = 0.0  # ccx's result sets carry the total time; frames carry the step time
        for number in sorted(by_step):
            frames = []
            for i, rs in enumerate(by_step[number]):
                frames.append(OdbFrame(i, rs.increment, rs.time - step_start, self._fields(rs, mesh, frame_index)))
                frame_index += 1
            given = mesh.step_names[number - 1] if number - 1 < len(mesh.step_names) else ""
            name = given or "Step-%d" % number
            self.steps[name] = OdbStep(name, number, frames, step_start)
            step_start = by_step[number][-1].time

    def _frame_ip_rows(self, frame_index):
        """The integration-point rows printed into the .dat for the frame, or None: the blocks
        are matched to the frames in order by their total time, as the .frd sets carry it."""
        if self._ip_rows is None:
            ip_blocks = frd_results.read_dat_stresses(self._dat_path)
            self._ip_rows = []
            ip_index = 0
            for time in self._frame_times:
                rows = None
                for k in range(ip_index, len(ip_blocks)):
                    if abs(ip_blocks[k][0] - time) <= 1e-9 * max(1.0, abs(time)):
                        rows = ip_blocks[k][1]
                        ip_index = k + 1
                        break
                self._ip_rows.append(rows)
        return self._ip_rows[frame_index]

    def _fields(self, rs, mesh, frame_index):
        inst = self._instance
        fields = {}
        if "DISP" in rs.fields:
            fields["U"] = _nodal("U", "Spatial displacement", VECTOR, rs.fields["DISP"], 3, ("U1", "U2", "U3"), inst)
        if "NDTEMP" in rs.fields:
            fields["NT11"] = _nodal("NT11", "Nodal temperature", SCALAR, rs.fields["NDTEMP"], 1, (), inst)
        for frd_name, key, engineering in (("STRESS", "S", False), ("TOSTRAIN", "E", True)):
            if frd_name in rs.fields:
                ip_rows = (lambda index=frame_index: self._frame_ip_rows(index)) if key == "S" else None
                fields[key] = _tensor(key, rs.fields[frd_name], engineering, mesh, inst, ip_rows)
        if "CONTACT" in rs.fields:
            comps = rs.components.get("CONTACT", [])
            for k, comp in enumerate(comps):
                if comp in ("CPRESS", "CSHEAR1", "CSHEAR2", "COPEN", "CSLIP1", "CSLIP2"):
                    vals = {n: (v[k],) for n, v in rs.fields["CONTACT"].items() if k < len(v)}
                    fields[comp] = _nodal(comp, comp, SCALAR, vals, 1, (), inst)
        return fields

    def close(self):
        pass

    def save(self):
        raise OdbError("the stand-in output database is read-only")


def _nodal(name, description, kind, values, n, components, inst):
    vals = []
    for node in sorted(values):
        v = values[node]
        data = tuple(v[:n]) if n > 1 else float(v[0])
        vals.append(FieldValue(data, node=node, position=NODAL, instance=inst))
    return FieldOutput(name, description, kind, {NODAL: vals}, components)


def _abaqus_order(v, engineering):
    xx, yy, zz, xy, yz, zx = (list(v) + [0.0] * 6)[:6]
    f = 2.0 if engineering else 1.0
    return (xx, yy, zz, f * xy, f * zx, f * yz)


def _tensor(key, values, engineering, mesh, inst, ip_rows):
    """`ip_rows` is a function giving the frame's printed integration-point rows (or None); the
    element-nodal and integration-point values are made when first asked for."""
    nodal = [FieldValue(_abaqus_order(values[n], engineering), node=n, position=NODAL, instance=inst)
             for n in sorted(values)]

    def element_nodal():
        made = []
        for e in sorted(mesh.elements):
            for n in mesh.elements[e][1]:
                if n in values:
                    made.append(FieldValue(_abaqus_order(values[n], engineering), node=n, element=e,
                                           position=ELEMENT_NODAL, instance=inst))
        return made

    def integration_points():
        rows = ip_rows() if ip_rows else None
        # ccx prints integration-point stresses as xx, yy, zz, xy, xz, yz: already the ABAQUS order
        return [FieldValue(tuple(v), element=e, point=p, position=INTEGRATION_POINT, instance=inst)
                for e, p, v in rows] if rows else None

    labels = tuple(key + c for c in ("11", "22", "33", "12", "13", "23"))
    return FieldOutput(key, "Stress components" if key == "S" else "Strain components", TENSOR_3D_FULL,
                       {NODAL: nodal}, labels,
                       lazy={ELEMENT_NODAL: element_nodal, INTEGRATION_POINT: integration_points})


def openOdb(path, readOnly=True, readInternalSets=False):
    return Odb(path)


def isUpgradeRequiredForOdb(upgradeRequiredOdbPath):
    return False
