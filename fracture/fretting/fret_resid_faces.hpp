#pragma once
// The face list of a residual-stress run: the faces of the treated surface from which the
// depth of the residual-stress profile is measured, each written as one integer, element id x 10
// + local face number (face 3 of element 1207 is 12073). Integers are separated by blanks, tabs
// or commas, any number to a line; blank lines are skipped. Every id is checked against the
// model the run reads: its element must exist, be a solid and have that face.
#include <istream>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace Fretting {

/// A face list the run cannot use: the file, the line (from 1), the text or id at fault and why.
class ResidFaceListError : public KTools::ExceptBase {
public:
    /// The code of a file that cannot be read as what it should hold.
    static constexpr int kCode = 140;

    ResidFaceListError(const KTools::String& fileName, int lineNumber, const KTools::String& item,
                       const KTools::String& reason);

    KTools::String file;
    int line = 0;
    KTools::String item;   ///< the token or face id refused
};

/// The face ids of the stream, in order. Throws ResidFaceListError for a token that is no
/// non-negative integer, an element the model lacks or a face its type does not have.
KTools::List<int> ReadResidFaceIds(std::istream& in, const KTools::String& fileName, const KTools::FemModel& model);

/// The same, opening the file; one that cannot be opened throws ResidFaceListError at line 0.
KTools::List<int> ReadResidFaceIds(const KTools::String& fileName, const KTools::FemModel& model);

}  // namespace Fretting
