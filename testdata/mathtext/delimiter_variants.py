# Prints, for each delimiter kind 0 to 19 of the math-text table, the glyph index of its base
# form (its code point and glyph index) and the glyph indices of the first seven vertical size variants that the font's own MATH
# table lists for the glyph the kind is drawn from: "kind code glyph v1 ... v7", one line a kind.
# Usage: delimiter_variants.py FONT.otf
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
order = font.getGlyphOrder()
cmap = font.getBestCmap()
variants = font["MATH"].table.MathVariants
covered = variants.VertGlyphCoverage.glyphs

# Per kind: the code point of the base form, and the code point whose vertical variants the kind
# uses (the flattened parentheses, the plain slash and the backslash have their own variants).
kinds = [(0x28, 0x28), (0x29, 0x29), (0x28, 0x27EE), (0x29, 0x27EF), (0x7B, 0x7B), (0x7D, 0x7D),
         (0x5B, 0x5B), (0x5D, 0x5D), (0x2308, 0x2308), (0x2309, 0x2309), (0x230A, 0x230A),
         (0x230B, 0x230B), (0x27E8, 0x27E8), (0x27E9, 0x27E9), (0x27EA, 0x27EA), (0x27EB, 0x27EB),
         (0x2044, 0x2F), (0x2216, 0x5C), (0x7C, 0x7C), (0x2016, 0x2016)]
for kind, (base, source) in enumerate(kinds):
    glyph = cmap[source]
    records = variants.VertGlyphConstruction[covered.index(glyph)].MathGlyphVariantRecord
    sized = [order.index(r.VariantGlyph) for r in records if r.VariantGlyph != glyph][:7]
    print(kind, base, order.index(cmap[base]), *sized)
