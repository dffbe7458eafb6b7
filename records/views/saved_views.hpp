#pragma once
// The saved views of a model and their SAVED_VIEWS block: the one reader and the one writer that
// the analysis database file, the view archive and every view store use, so that the file format
// does not depend on which store (the core's own or the display's) holds the views.
//
// The block, one item a line:
//   SAVED_VIEWS
//   {
//   VERSION: 1
//   NUM_VIEWS: <n, the reset view included>
//   per view: NAME: <name>, then the camera in seven lines: eye, centre and up (three numbers
//             each), field of view, near distance, far distance, perspective flag (1 or 0)
//   DEFAULT: <index>     (only when there are views and the default is not the reset view)
//   }
// Numbers are written with six significant digits in the "C" locale. Files of views come from other
// users: every number read must be one whole, finite token of its line ("1.5x", "nan", "inf" and
// an overflowing "1e999" are format errors), and the view count sizes nothing before its views
// have been read.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/views/camera.hpp"

namespace KELView {

/// Named views: entry 0 is the reset view once a block has been read.
struct ViewList {
    KTools::List<KTools::String> names;  ///< one per view; a default view's name ends in " (d)"
    KTools::List<Camera> cameras;        ///< parallel to names
    int defaultIndex = 0;                ///< 0: the reset view
};

/// Replaces `views` by the block whose keyword line is the iterator's next line (a block without
/// its keyword line, opening at the iterator's next line, reads as well); returns with the block's
/// "}" line current. Entry 0 is always the reset view, named by the translation of "(reset)" (of
/// "(reset) (d)" when the block says the reset view is the default); a first view of that name
/// gives the reset view its camera. A name is rebuilt from the tokens of its line joined by single
/// blanks; a NAME: line without a name reads as the empty name.
/// A DEFAULT: index that names no view read (a hand-edited or damaged file) is logged as a
/// warning and the reset view becomes the default; a negative view count is a format error.
/// Throws ViewMngrBase::FormatException, ViewMngrBase::VersionException or
/// KTools::FileIterator::NumValuesExc; the list then holds the views read so far, at least the
/// reset view.
void ReadSavedViews(ViewList& views, KTools::FileIterator& it);

/// Writes the block of `views`, every name as held. Leaves the stream's format state as it was.
void WriteSavedViews(const ViewList& views, std::ostream& out);

/// Reads the seven lines of one camera from the iterator's next lines: eye, centre and up with
/// three numbers each, then field of view, near distance, far distance and the flag of a central
/// projection (a whole integer, non-zero meaning on) with one each. A line with another number of tokens, a
/// token that is not a whole finite number, or the end of the input throws
/// ViewMngrBase::FormatException. An iterator that keeps blank lines makes a blank line an error.
Camera ReadCameraBlock(KTools::FileIterator& it);

/// Writes the seven lines of the camera, values on a line separated by single blanks, numbers with
/// six significant digits in the "C" locale. Leaves the stream's format state as it was.
void WriteCameraBlock(std::ostream& out, const Camera& camera);

}  // namespace KELView
