#pragma once
// The application core's exceptions as far as the analysis records need them: the core error
// (KCore::ExceptionBase: a numeric code that selects the message format in the core's exception
// message table, and a detail text), its kind for a file that cannot be read
// (KCore::FileReadError, code 140, the file name as detail) and for a file that cannot be
// opened or created (KCore::BadFilename, code 101). The database reader throws the
// latter after a section reader has failed and the failure has been logged. A load step that a
// load-step map does not have is KCore::LoadStepOutOfRange (code 214).
#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"

namespace KCore {

class ExceptionBase : public KTools::ExceptBase {
public:
    ExceptionBase(int code, const KTools::String& detail) : KTools::ExceptBase(code, detail) {}
};

class FileReadError : public ExceptionBase {
public:
    /// Code of "Error reading file (%s)" in the core's exception message table.
    static constexpr int kCode = 140;

    explicit FileReadError(const KTools::String& fileName) : ExceptionBase(kCode, fileName) {}
};

/// A file that cannot be opened or created: "Cannot open file (%s)" with the file name, and
/// the system's reason when the failing call gave one (errorNumber: its errno, 0 for none).
class BadFilename : public ExceptionBase {
public:
    /// Code of "Cannot open file (%s)" in the core's exception message table.
    static constexpr int kCode = 101;

    explicit BadFilename(const KTools::String& fileName, int errorNumber = 0) : ExceptionBase(kCode, fileName)
    {
        reason = KTools::SystemErrorText(errorNumber);
    }
};

/// A load step the model does not have: "No such load step (%s)", the detail naming the
/// keyword it was given under, the value and the number of load steps of the model.
class LoadStepOutOfRange : public ExceptionBase {
public:
    /// Code of "No such load step (%s)" in the core's exception message table.
    static constexpr int kCode = 214;

    LoadStepOutOfRange(const KTools::String& keyword, int loadStep, int loadStepCount);

    KTools::String keyword;  ///< the parameter that named the load step
    int loadStep;            ///< the number given
    int loadStepCount;       ///< the load steps the model has, numbered from 1
};

}  // namespace KCore
