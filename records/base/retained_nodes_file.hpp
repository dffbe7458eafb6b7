#pragma once
// RetainedNodesFile: the file of node ids a model is opened with, whose nodes (and the faces
// between them) the remesh of a flaw insertion keeps unchanged. Two forms are read:
//   - the list a user writes: ids one a line or several to a line, separated by commas, blanks
//     or tabs; "#" starts a comment that runs to the line's end; blank lines are passed over;
//   - the RETAINED_NODES section as the database and the model import write it (IntList), taken
//     when the file's first token is its keyword or its second line with tokens is "(".
// LF, CR LF and a lone CR end a line alike. Errors are KCore::FileReadError with the file's name
// as detail and the line and what was wrong as reason.
#include <istream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/file_read_error.hpp"

class RetainedNodesFile {
public:
    /// Reads the whole stream, which must be able to seek back to its start. `fileName` names the
    /// file in the errors. Throws KCore::FileReadError on a line that is not a list of ids (a
    /// token not a whole number, an id of 0 or below or above the largest int, in either form),
    /// on a list that names no node and on a malformed section (an empty section is read: it
    /// retains none).
    static RetainedNodesFile Read(std::istream& in, const KTools::String& fileName);

    /// The error for ids[index], which the model does not have: names the id and its line.
    KCore::FileReadError NodeNotInModel(int index) const;

    KTools::String fileName;  ///< as given to Read
    KTools::List<int> ids;    ///< in file order, repeats kept
    KTools::List<int> lines;  ///< the line of each id, counted from 1
};
