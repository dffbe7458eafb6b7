#pragma once
// The way an interactive caller hands Submodeler a selection it prepared: the core asks it to
// prepare with the output keyword, then takes its crop model, whose kept elements form the
// submodel. No caller of the system supplies one yet; the slot order is fixed for the callers
// that will.
#include <memory>

#include "ktools/base/string.hpp"

class CropModel;

namespace KCore {

class SubmodelCropSource {
public:
    SubmodelCropSource() = default;
    SubmodelCropSource(const SubmodelCropSource&) = delete;
    SubmodelCropSource& operator=(const SubmodelCropSource&) = delete;
    virtual ~SubmodelCropSource() = default;

    /// Not called by the core.
    virtual void Reserved() {}
    /// Readies the selection; the core passes 0 and the output keyword ("NATIVE", "ABAQUS",
    /// "ANSYS" or "ZIDODI").
    virtual void Prepare(int mode, const KTools::String& outputKeyword) = 0;
    /// The prepared selection, handed over to the caller.
    virtual std::unique_ptr<CropModel> TakeCropModel() = 0;
};

}  // namespace KCore
