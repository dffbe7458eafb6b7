"""Writes what the math-text tests compare against, read with fontTools from an OpenType math font:
units per em, the MATH constants in record order, the italic corrections, the glyph order, the
character map, the vertical size variants and assemblies, horizontal metrics and ink boxes.

Usage: python3 dump_math_table.py FONT OUT. One record a line, fields separated by spaces:
  upem N
  revision N.NNN
  constant NAME VALUE
  italic GLYPH VALUE
  glyph GLYPH NAME
  cmap CODE GLYPH
  variants GLYPH V0 V1 ...          (the font's order, smallest first)
  assembly GLYPH P0 P1 ...          (the font's order, bottom part first)
  metrics GLYPH ADVANCE XMIN YMIN XMAX YMAX   (no ink: 0 0 0 0)
"""
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


def value(v):
    return v.Value if hasattr(v, "Value") else v


def main(font_path, out_path):
    font = TTFont(font_path)
    order = font.getGlyphOrder()
    gid = {name: i for i, name in enumerate(order)}
    math = font["MATH"].table
    lines = ["upem %d" % font["head"].unitsPerEm, "revision %.3f" % font["head"].fontRevision]
    constants = math.MathConstants
    for conv in constants.getConverters():
        lines.append("constant %s %d" % (conv.name, value(getattr(constants, conv.name))))
    italics = math.MathGlyphInfo.MathItalicsCorrectionInfo
    for name, corr in zip(italics.Coverage.glyphs, italics.ItalicsCorrection):
        lines.append("italic %d %d" % (gid[name], corr.Value))
    for i, name in enumerate(order):
        lines.append("glyph %d %s" % (i, name))
    for code, name in sorted(font.getBestCmap().items()):
        lines.append("cmap %d %d" % (code, gid[name]))
    variants = math.MathVariants
    for name, con in zip(variants.VertGlyphCoverage.glyphs, variants.VertGlyphConstruction):
        lines.append("variants %d %s" % (gid[name], " ".join(str(gid[r.VariantGlyph]) for r in con.MathGlyphVariantRecord)))
        if con.GlyphAssembly is not None:
            lines.append("assembly %d %s" % (gid[name], " ".join(str(gid[p.glyph]) for p in con.GlyphAssembly.PartRecords)))
    glyphs = font.getGlyphSet()
    hmtx = font["hmtx"]
    for i, name in enumerate(order):
        pen = BoundsPen(glyphs)
        glyphs[name].draw(pen)
        box = pen.bounds if pen.bounds is not None else (0, 0, 0, 0)
        lines.append("metrics %d %d %s" % (i, hmtx[name][0], " ".join("%.6f" % b for b in box)))
    with open(out_path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: dump_math_table.py FONT OUT")
    main(sys.argv[1], sys.argv[2])
