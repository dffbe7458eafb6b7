#pragma once
// RetainedFile: the rule by which the surface selection widget reads a retained-nodes file. A
// file whose first line starts with the keyword "RETAINED_NODES" is one RETAINED_NODES block
// (read by IntList; VERSION 1 only) and gives node ids; any other file is a list of face codes
// (element id x 10 + local face), the first token of each line. Toolkit-free: the widget asks
// for the file, shows the format error and applies the result.
#include <istream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class RetainedFile {
public:
    enum class Kind {
        kNodes,        ///< a RETAINED_NODES block: `values` are node ids in block order
        kFaceCodes,    ///< a plain list: `values` are face codes, one per line
        kFormatError,  ///< a RETAINED_NODES block the reader refused: `values` is empty
    };

    struct Result {
        Kind kind = Kind::kFaceCodes;
        KTools::List<int> values;
    };

    /// The keyword that makes a file a RETAINED_NODES block.
    static constexpr const char* kKeyword = "RETAINED_NODES";

    /// Reads the whole stream (LF, CR LF and a lone CR end lines alike). A RETAINED_NODES block
    /// with a version above 1, without "VERSION:" or "LEN:", with too few values on a line or
    /// without its closing ")" gives kFormatError. A plain file gives one code per line,
    /// blank lines included: the leading optional sign and digits of the line's first token,
    /// 0 when there are none; a number beyond the range of int names no face and is left out.
    /// `fileName` is only for the reader's messages. Throws nothing.
    static Result Read(std::istream& in, const KTools::String& fileName);

    /// The leading optional sign and digits of `token` as an int: 0 without digits; false
    /// (value unchanged) when the number is beyond the range of int.
    static bool LeadingInt(const char* token, int& value);
};
