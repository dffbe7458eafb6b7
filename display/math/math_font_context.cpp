/*
 * Turns a font word, a symbol code and a size index into a rendered glyph. GetGlyph sends CJK
 * ideographs to the second face. For other codes it looks in the cache, sizes the math face, maps
 * the code to a character, finds its glyph index and lets LoadInto copy metrics and bitmap out of
 * FreeType. The size is state of the shared face, so it has to be set before a load. Scales derive
 * from base size, resolution and size factors, and are recomputed whenever a setter changes one of
 * the first two. FreeType failures are printed to stderr and leave an empty glyph or a zero scale.
 */
#include "display/math/math_font_context.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/math/math_font_data.hpp"

namespace {

void ReportFreeTypeError(FT_Error error) { std::fprintf(stderr, "FreeType error: %d\n", static_cast<int>(error)); }

// Families are the low four bits of a font word and pick the row in the base tables below.
constexpr int kFamilyRoman = 0;
constexpr int kFamilyCalligraphic = 1;
constexpr int kFamilyFraktur = 2;
constexpr int kFamilyDoubleStruck = 3;
constexpr int kFamilySans = 4;
constexpr int kFamilyMono = 5;
// Row count of the tables. The symbol family has this same number, so it must be turned into roman
// before it can index a row.
constexpr int kFamilyCount = 6;

/// The family a word selects for alphanumeric mapping: the symbol family and the text start word
/// count as roman; families above 7 have no mapping (-1).
int MappedFamily(int font)
{
    // Bits 4 and 5 hold bold and italic and are masked off here: word 38 is 32 + 6, the symbol
    // family in italic, and maps as roman.
    const int family = font & 15;
    if (family == 6 || family == 7) return kFamilyRoman;
    return family < kFamilyCount ? family : -1;
}

/// Bases of one character class: [family][variant], variant 0 plain, 1 bold, 2 italic, 3 both.
using ClassBases = int[kFamilyCount][4];

// A family that lacks a shape repeats the base of a shape it has, so the lookup needs no special
// case: italic fraktur uses the plain fraktur base.
constexpr ClassBases kLatinCapitals = {
    {0x0041, 0x1D400, 0x1D434, 0x1D468}, {0x1D49C, 0x1D4D0, 0x1D49C, 0x1D4D0},
    {0x1D504, 0x1D56C, 0x1D504, 0x1D56C}, {0x1D538, 0x1D538, 0x1D538, 0x1D538},
    {0x1D5A0, 0x1D5D4, 0x1D608, 0x1D63C}, {0x1D670, 0x1D670, 0x1D670, 0x1D670}};
// Small letters in the calligraphic family land on the script capitals.
constexpr ClassBases kLatinSmall = {
    {0x0061, 0x1D41A, 0x1D44E, 0x1D482}, {0x1D49C, 0x1D4D0, 0x1D49C, 0x1D4D0},
    {0x1D51E, 0x1D586, 0x1D51E, 0x1D586}, {0x1D552, 0x1D552, 0x1D552, 0x1D552},
    {0x1D5BA, 0x1D5EE, 0x1D622, 0x1D656}, {0x1D68A, 0x1D68A, 0x1D68A, 0x1D68A}};
// Plain Greek keeps its ordinary code points in these rows. The sans row differs from the others
// in its two bold columns.
constexpr ClassBases kGreekCapitals = {
    {0x0391, 0x1D6A8, 0x1D6E2, 0x1D71C}, {0x0391, 0x1D6A8, 0x1D6E2, 0x1D71C},
    {0x0391, 0x1D6A8, 0x1D6E2, 0x1D71C}, {0x0391, 0x1D6A8, 0x1D6E2, 0x1D71C},
    {0x0391, 0x1D756, 0x1D6E2, 0x1D790}, {0x0391, 0x1D6A8, 0x1D6E2, 0x1D71C}};
constexpr ClassBases kGreekSmall = {
    {0x03B1, 0x1D6C2, 0x1D6FC, 0x1D736}, {0x03B1, 0x1D6C2, 0x1D6FC, 0x1D736},
    {0x03B1, 0x1D6C2, 0x1D6FC, 0x1D736}, {0x03B1, 0x1D6C2, 0x1D6FC, 0x1D736},
    {0x03B1, 0x1D770, 0x1D6FC, 0x1D7AA}, {0x03B1, 0x1D6C2, 0x1D6FC, 0x1D736}};
// Digits have no italic form, so column 2 repeats the plain base and column 3 the bold one.
constexpr ClassBases kDigits = {
    {0x0030, 0x1D7CE, 0x0030, 0x1D7CE}, {0x0030, 0x1D7CE, 0x0030, 0x1D7CE},
    {0x0030, 0x1D7CE, 0x0030, 0x1D7CE}, {0x1D7D8, 0x1D7D8, 0x1D7D8, 0x1D7D8},
    {0x1D7E2, 0x1D7EC, 0x1D7E2, 0x1D7EC}, {0x1D7F6, 0x1D7F6, 0x1D7F6, 0x1D7F6}};

bool IsCjkIdeograph(int code) { return code >= 0x4E00 && code <= 0x9FFF; }

/// The size index used for the size tables: 0 to 4, any other value as text size.
int SizeSlot(int sizeIndex) { return sizeIndex >= 0 && sizeIndex < MathFontContext::kSizeCount ? sizeIndex : 0; }

}  // namespace

MathFontContext::MathFontContext()
{
    // Constants and factors do not depend on FreeType, so they are filled in even when the library
    // fails to start.
    for (int i = 0; i < kMathConstantCount; ++i) constants[i] = kMathConstantValues[i];
    sizeFactor[0] = 1.0;
    sizeFactor[1] = 0.7;
    sizeFactor[2] = 0.5;
    sizeFactor[3] = std::sqrt(2.0);
    sizeFactor[4] = 2.0;
    if (const FT_Error error = FT_Init_FreeType(&library); error != 0) {
        ReportFreeTypeError(error);
        // FreeType reads from the given buffer without copying it, so the font bytes must outlive
        // the face.
        library = nullptr;
    } else if (const FT_Error faceError = FT_New_Memory_Face(library, kMathFontData, static_cast<FT_Long>(kMathFontSize),
                                                             0, &mathFace);
               faceError != 0) {
        ReportFreeTypeError(faceError);
        mathFace = nullptr;
    }
    // Needs the size factors and the face set above. Without a face every scale becomes 0 and one
    // error is reported per size.
    UpdateScales();
    // The table ends at glyph 0. Keys are cut to 16 bits in the same way as in the lookup of
    // LoadInto.
    for (const MathItalicCorrection* p = kMathItalicCorrections; p->glyph != 0; ++p)
        italicCorrections.Insert(p->glyph & 0xFFFF, p->correction);
}

MathFontContext::~MathFontContext()
{
    // Faces go before the library, because FT_Done_FreeType destroys the faces that are still open
    // and a later FT_Done_Face would touch freed memory.
    if (secondFace != nullptr) FT_Done_Face(secondFace);
    if (mathFace != nullptr) FT_Done_Face(mathFace);
    if (library != nullptr) FT_Done_FreeType(library);
}

bool MathFontContext::SetFaceSize(int sizeIndex)
{
    if (mathFace == nullptr) {
        ReportFreeTypeError(FT_Err_Invalid_Face_Handle);
        return false;
    }
    // The size is truncated to whole 1/64 points: 768 x 0.7 = 537.6 gives 537.
    const auto width = static_cast<FT_F26Dot6>(baseSize * sizeFactor[SizeSlot(sizeIndex)]);
    // A height of 0 means the same as the width, and a vertical resolution of 0 the same as the
    // horizontal one.
    if (const FT_Error error = FT_Set_Char_Size(mathFace, width, 0, static_cast<FT_UInt>(resolution), 0); error != 0) {
        ReportFreeTypeError(error);
        return false;
    }
    return true;
}

void MathFontContext::UpdateScales()
{
    for (int i = 0; i < kSizeCount; ++i) {
        unitScale[i] = 0.0;
        // x_scale is a 16.16 factor from font units to 1/64 pixel. 768 at 144 dpi is 24 pixels or
        // 1536/64, so 1000 units to the em give about 1.536.
        if (SetFaceSize(i)) unitScale[i] = static_cast<double>(mathFace->size->metrics.x_scale) / 65536.0;
    }
}

double MathFontContext::Scale(int sizeIndex) const
{
    return sizeIndex >= 1 && sizeIndex < kSizeCount ? unitScale[sizeIndex] : unitScale[0];
}

int MathFontContext::Scaled(MathConstant c, int sizeIndex) const
{
    // Adding one half before truncation rounds positive values to the nearest: an axis height of
    // 250 at about 1.536 gives 384.
    return static_cast<int>(constants[c] * Scale(sizeIndex) + 0.5);
}

int MathFontContext::Em(int sizeIndex) const { return static_cast<int>(1000.0 * Scale(sizeIndex) + 0.5); }

void MathFontContext::SetResolution(int dpi)
{
    resolution = dpi;
    UpdateScales();
}

void MathFontContext::SetBaseSize(int size64)
{
    // The base size is part of the cache key, so glyphs of the former size stay cached and are
    // found again when that size returns.
    baseSize = size64;
    UpdateScales();
}

// Adds the letter's offset to the base for its family and shape. Word 48 with 'h' is roman,
// variant 3: 0x1D482 + 7 = 0x1D489. The result may be a reserved position, which GetGlyph resolves
// through FallbackCode.
int MathFontContext::MapCode(int font, int code)
{
    const int family = MappedFamily(font);
    if (family < 0) return code;
    const int variant = (font >> 4) & 3;
    if (code >= 'A' && code <= 'Z') return kLatinCapitals[family][variant] + (code - 'A');
    if (code >= 'a' && code <= 'z') return kLatinSmall[family][variant] + (code - 'a');
    if (code >= 0x0391 && code <= 0x03A9) return kGreekCapitals[family][variant] + (code - 0x0391);
    if (code >= 0x03B1 && code <= 0x03C9) return kGreekSmall[family][variant] + (code - 0x03B1);
    if (code >= '0' && code <= '9') return kDigits[family][variant] + (code - '0');
    return code;
}

// Takes the code as it was before mapping. GetGlyph asks for it once the mapped character has
// turned out to have no glyph.
int MathFontContext::FallbackCode(int font, int code)
{
    if ((font & 16) != 0) return 0;  // every letterlike stand-in is a non-bold form
    const int family = font & 15;
    switch (family) {
    case 0:
    case 6:
    case 7:
        // Italic h maps to 0x1D44E + 7 = 0x1D455, a reserved position; the Planck constant
        // character is drawn in its place.
        return (font & 32) != 0 && code == 'h' ? 0x210E : 0;
    // Small letters are listed beside the capitals because kLatinSmall sends both to the same
    // script capitals.
    case kFamilyCalligraphic:
        switch (code) {
        case 'B': case 'b': return 0x212C;
        case 'E': case 'e': return 0x2130;
        case 'F': case 'f': return 0x2131;
        case 'H': case 'h': return 0x210B;
        case 'I': case 'i': return 0x2110;
        case 'L': case 'l': return 0x2112;
        case 'M': case 'm': return 0x2133;
        case 'R': case 'r': return 0x211B;
        default: return 0;
        }
    case kFamilyFraktur:
        switch (code) {
        case 'C': return 0x212D;
        case 'H': return 0x210C;
        case 'I': return 0x2111;
        case 'R': return 0x211C;
        default: return 0;
        }
    case kFamilyDoubleStruck:
        switch (code) {
        case 'C': return 0x2102;
        case 'H': return 0x210D;
        case 'N': return 0x2115;
        case 'P': return 0x2119;
        case 'Q': return 0x211A;
        case 'R': return 0x211D;
        case 'Z': return 0x2124;
        default: return 0;
        }
    default:
        return 0;
    }
}

// The caller must have sized the face already; `scale` serves the italic correction alone.
// FreeType reuses the slot on the next load, so everything needed is copied out. If loading fails,
// `glyph` stays as it was passed in.
void MathFontContext::LoadInto(FT_Face face, unsigned glyphIndex, double scale, MathGlyph& glyph)
{
    if (const FT_Error error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER); error != 0) {
        ReportFreeTypeError(error);
        return;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Glyph_Metrics& m = slot->metrics;
    glyph.width = static_cast<int>(m.width);
    glyph.ascent = static_cast<int>(m.horiBearingY);
    // Height less ascent is negative for ink that floats above the baseline, such as a prime, and
    // is then stored as 0.
    const long depth = m.height - m.horiBearingY;
    glyph.depth = depth > 0 ? static_cast<int>(depth) : 0;
    glyph.leftBearing = static_cast<int>(m.horiBearingX);
    glyph.rightBearing = static_cast<int>(m.horiAdvance - m.width - m.horiBearingX);
    const int* correction = italicCorrections.Lookup(static_cast<int>(glyphIndex & 0xFFFFu));
    // Truncated, not rounded: a correction of 13 units at scale 1.536 is 19.97 and becomes 19.
    glyph.italic = correction != nullptr ? static_cast<int>(*correction * scale) : 0;

    // The bitmap is copied row by row through its pitch (which may be negative for bottom-up
    // bitmaps), so that the glyph's rows lie back to back and exactly fill bitmapRows x bitmapWidth.
    const FT_Bitmap& bm = slot->bitmap;
    const int cols = static_cast<int>(bm.width);
    const int rows = static_cast<int>(bm.rows);
    // A glyph without ink, such as a space, keeps its metrics and an empty bitmap.
    if (cols <= 0 || rows <= 0 || bm.buffer == nullptr) return;
    const bool grey = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!grey && !mono) return;  // no other mode is asked for; keep the metrics, draw nothing
    glyph.bitmapWidth = cols;
    glyph.bitmapRows = rows;
    glyph.bitmap.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    const int pitch = bm.pitch;
    for (int r = 0; r < rows; ++r) {
        // With 3 rows and a pitch of -8, row 0 is read 16 bytes into the buffer and row 2 at its
        // start.
        const unsigned char* src = pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(r) * pitch
                                              : bm.buffer + static_cast<std::ptrdiff_t>(rows - 1 - r) * -pitch;
        std::uint8_t* dst = glyph.bitmap.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols);
        if (grey) {
            std::memcpy(dst, src, static_cast<std::size_t>(cols));
        } else {
            // One bit per pixel, leftmost in the highest bit: column 10 is tested in byte 1 with
            // mask 0x20. Set bits become 255 to match full grey coverage.
            for (int c = 0; c < cols; ++c) dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) != 0 ? 255 : 0;
        }
    }
}

const MathGlyph& MathFontContext::GetGlyph(int font, int code, int sizeIndex)
{
    // Branches off before the key is built, so the font word and size index have no influence on
    // ideographs.
    if (IsCjkIdeograph(code)) return GetSecondFaceGlyph(code);
    const MathGlyphKey key{font, code, sizeIndex, baseSize};
    if (const MathGlyph* known = glyphCache.Lookup(key)) return *known;
    // The entry exists before anything is loaded. A failure therefore leaves an empty glyph in the
    // cache, and repeated requests return it without a second report.
    MathGlyph& glyph = glyphCache.FindOrInsert(key);
    if (!SetFaceSize(sizeIndex)) return glyph;

    if (code < 32) std::fprintf(stderr, "unrecognized code (%d)\n", code);
    const int mapped = code < 32 ? code : MapCode(font, code);
    unsigned glyphIndex = 0;
    // Codes above kMathGlyphCode carry a glyph index directly and bypass the character map.
    if (mapped > kMathGlyphCode) {
        glyphIndex = static_cast<unsigned>(mapped - kMathGlyphCode);
    } else if (mapped >= 0) {
        glyphIndex = FT_Get_Char_Index(mathFace, static_cast<FT_ULong>(mapped));
    }
    if (glyphIndex == 0) {
        if (const int fallback = FallbackCode(font, code); fallback != 0)
            glyphIndex = FT_Get_Char_Index(mathFace, static_cast<FT_ULong>(fallback));
    }
    LoadInto(mathFace, glyphIndex, Scale(sizeIndex), glyph);
    return glyph;
}

const MathGlyph& MathFontContext::GetSecondFaceGlyph(int code)
{
    // A fixed family and size index give one entry per ideograph and base size. It cannot clash
    // with a key from GetGlyph, which diverts ideographs before making its own.
    const MathGlyphKey key{6, code, 0, baseSize};
    if (const MathGlyph* known = glyphCache.Lookup(key)) return *known;
    MathGlyph& glyph = glyphCache.FindOrInsert(key);
    if (secondFace == nullptr) {
        // Without the CJK face the ideograph is empty: the FreeType call would fail on the null
        // face with this code, which is reported the same way.
        ReportFreeTypeError(FT_Err_Invalid_Face_Handle);
        // This empty entry stays cached, so the second face has to be loaded before an ideograph
        // is first requested at this base size.
        return glyph;
    }
    const auto width = static_cast<FT_F26Dot6>(baseSize * 1.0);
    if (const FT_Error error = FT_Set_Char_Size(secondFace, width, 0, static_cast<FT_UInt>(resolution), 0); error != 0) {
        ReportFreeTypeError(error);
        return glyph;
    }
    const FT_UInt glyphIndex = FT_Get_Char_Index(secondFace, static_cast<FT_ULong>(code));
    LoadInto(secondFace, glyphIndex, unitScale[0], glyph);
    return glyph;
}

bool MathFontContext::LoadSecondFace(const char* path)
{
    FT_Face face = nullptr;
    // Opened into a local variable, so a failed load leaves a face loaded earlier in use.
    const FT_Error error = library != nullptr ? FT_New_Face(library, path != nullptr ? path : "", 0, &face)
                                              : FT_Err_Invalid_Library_Handle;
    if (error != 0) {
        ReportFreeTypeError(error);
        std::fprintf(stderr, "loading font: %s\n", path != nullptr ? path : "");
        return false;
    }
    // A later load replaces the face; glyphs cached from the old one stay as they were drawn.
    if (secondFace != nullptr) FT_Done_Face(secondFace);
    // No size is set here; GetSecondFaceGlyph sizes the face before each load.
    secondFace = face;
    return true;
}
