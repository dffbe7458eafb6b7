# Test tool: converts the U, S and E results of a ccx .frd file into DTP rows.
# Tensors are written in the DTP order xx, yy, zz, xy, yz, xz with engineering shear strains.
# The contact block (*CONTACT FILE with CDIS and CSTR: COPEN, CSLIP1, CSLIP2, CPRESS, CSHEAR1,
# CSHEAR2 at the slave nodes) becomes the STATUS, PRESSURE, SHEAR STRESS 1 and 2 and SLIP 1 and 2
# blocks; a node under a positive contact pressure has status 2 (closed), any other status 0.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import frd_results  # noqa: E402
import standin_common as sc  # noqa: E402


CONTACT_COMPONENTS = ("COPEN", "CSLIP1", "CSLIP2", "CPRESS", "CSHEAR1", "CSHEAR2")


def contact_blocks(rs):
    names = rs.components["CONTACT"]
    missing = [c for c in CONTACT_COMPONENTS if c not in names]
    if missing:
        raise ValueError("contact block without %s" % ", ".join(missing))
    at = {c: names.index(c) for c in CONTACT_COMPONENTS}
    values = rs.fields["CONTACT"]
    nodes = sorted(values)
    out = ["STATUS"]
    out.extend("%d %d" % (n, 2 if values[n][at["CPRESS"]] > 0.0 else 0) for n in nodes)
    for header, component in (("PRESSURE", "CPRESS"), ("SHEAR STRESS 1", "CSHEAR1"),
                              ("SHEAR STRESS 2", "CSHEAR2"), ("SLIP 1", "CSLIP1"), ("SLIP 2", "CSLIP2")):
        out.append(header)
        out.extend("%d %.17g" % (n, values[n][at[component]]) for n in nodes)
    return out


def convert(frd_path, dtp_path):
    frd = frd_results.read_frd(frd_path, with_mesh=False)
    steps = sorted({rs.step for rs in frd.sets})
    out = ["NUM STEP %d" % len(steps)]
    for step in steps:
        sets = [rs for rs in frd.sets if rs.step == step]
        out.append("LOADSTEP %d" % step)
        for rs in sets:
            if len(sets) > 1:
                out.append("SUBSTEP %d" % rs.increment)
            out.append("TIME %.17g" % rs.time)
            if "DISP" in rs.fields:
                out.append("DISPLACEMENT")
                for n in sorted(rs.fields["DISP"]):
                    out.append("%d %s" % (n, " ".join("%.17g" % v for v in rs.fields["DISP"][n][:3])))
            for name, header, f in (("STRESS", "STRESS", 1.0), ("TOSTRAIN", "STRAIN", 2.0)):
                if name in rs.fields:
                    out.append(header)
                    for n in sorted(rs.fields[name]):
                        xx, yy, zz, xy, yz, zx = rs.fields[name][n][:6]
                        vals = (xx, yy, zz, f * xy, f * yz, f * zx)
                        out.append("%d %s" % (n, " ".join("%.17g" % v for v in vals)))
            if "CONTACT" in rs.fields:
                out.extend(contact_blocks(rs))
    sc.write_text(dtp_path, "\n".join(out) + "\n")


def main(argv):
    if len(argv) != 3 or not argv[1].endswith(".frd"):
        sys.stderr.write("usage: frd2dtp.py F.frd F.dtp\n")
        return 2
    try:
        convert(argv[1], argv[2])
    except (OSError, frd_results.FrdError, ValueError) as e:
        sys.stderr.write("frd2dtp.py: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
