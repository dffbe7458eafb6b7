# The user extension of the roads' growth record: at the start of every growth step it reads,
# through the crack-data module, K_I at every point of every front of the step being grown and
# appends one line per point to roads_hook_k.txt in the working folder: the step, the front, the
# point and K_I, the number written so that it reads back to the same double.


def on_start_step():
    import Quillon

    step = Quillon.GetCrackStepNum()
    lines = []
    for front in range(Quillon.NumCrackFronts()):
        Quillon.SetCrackFrontNum(front)
        for point in range(Quillon.NumCrackPoints()):
            Quillon.SetCrackPointNum(point)
            # K_I, K_II, K_III of the point as k.x, k.y, k.z
            k = Quillon.GetK()
            if k is None:
                raise RuntimeError("no K at step %d, front %d, point %d" % (step, front, point))
            lines.append("%d %d %d %r\n" % (step, front, point, k.x))
    with open("roads_hook_k.txt", "a") as out:
        out.writelines(lines)
