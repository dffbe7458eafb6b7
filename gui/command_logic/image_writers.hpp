#pragma once
// The picture of a 3-D view saved as a PNG or JPEG file: plain functions over a captured image
// (0x00RRGGBB words, row 0 the bottom row of the view), writing 8-bit RGB top row first, so that
// the file shows the view as it stood on the screen.
//
// A writer that fails logs the warning "Error opening file %s" or "Error writing file %s",
// answers false and leaves no file behind (a half-written picture is never taken for a capture).
// An existing file of the name is replaced. An empty image (no rows or no columns) cannot be
// written in either format: it fails.
#include "display/array2d.hpp"
#include "ktools/base/string.hpp"

namespace KelImage {

/// PNG, no interlace, default compression and filter.
bool WritePngImage(const KTools::String& fileName, const Array2D<unsigned>& image);
/// JPEG baseline at the library's default quality (75).
bool WriteJpegImage(const KTools::String& fileName, const Array2D<unsigned>& image);

/// True when the name's extension, in any letter case, is "jpg" or "jpeg".
bool IsJpegFileName(const KTools::String& fileName);
/// WriteJpegImage for a JPEG name (IsJpegFileName), WritePngImage for every other.
bool WriteImageFile(const KTools::String& fileName, const Array2D<unsigned>& image);

}  // namespace KelImage
