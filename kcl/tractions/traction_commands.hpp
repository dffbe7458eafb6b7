#pragma once
// The script commands that put tractions on crack faces and take them off again: each declares
// what a record file or a Python call may give, and its Execute turns the bound values into the
// arguments of the core's traction operation of the same name, the temperature group's record
// and the amplitude last (CrackTractDelete hands over its index only). Each command borrows the
// core and the log stream.
#include <ostream>

#include "core/params/traction_params.hpp"
#include "kcl/params/cft_temp_mixin.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KCore {
class KELCore;
}

/// The analysis code a mesh file's extension stands for: "cdb" 2, "inp" 4, "bdf" 8, any other
/// extension (compared exactly, so "INP" too) 0.
int ModelTypeFromExtension(const KTools::String& meshFile);

/// A traction that varies as a polynomial along one direction.
class PCmdCrackTract1DPoly : public KclCommand, public CftTempMixin, public KParams::TractPolyArgs {
public:
    PCmdCrackTract1DPoly(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
    /// The traction's number, not the descriptors' name index.
    using KParams::TractPolyArgs::index;
};

/// A traction given against the distance from an axis parallel to a coordinate axis.
class PCmdCrackTract1DRad : public KclCommand, public CftTempMixin, public KParams::TractRad1Args {
public:
    PCmdCrackTract1DRad(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
    /// The traction's number, not the descriptors' name index.
    using KParams::TractRad1Args::index;
};

/// A traction given on a grid of radial and axial coordinates of a cylinder.
class PCmdCrackTract2DRad : public KclCommand, public CftTempMixin, public KParams::TractRad2Args {
public:
    PCmdCrackTract2DRad(KCore::KELCore* core, std::ostream* log);
    /// Checks the table's shape, rows first; a table of the wrong shape ends the run with
    /// status 3 before the core is asked.
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
    /// The traction's number, not the descriptors' name index.
    using KParams::TractRad2Args::index;
};

/// A constant pressure on the crack faces.
class PCmdCrackTractConst : public KclCommand, public CftTempMixin, public KParams::TractConstArgs {
public:
    PCmdCrackTractConst(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
    /// The traction's number, not the descriptors' name index.
    using KParams::TractConstArgs::index;
};

/// Removes the traction at `index` from the core's list.
class PCmdCrackTractDelete : public KclCommand, public KParams::TractDeleteArgs {
public:
    PCmdCrackTractDelete(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
    /// The traction's number, not the descriptors' name index.
    using KParams::TractDeleteArgs::index;
};

/// The stresses of an external model's results file, mapped onto the crack faces.
class PCmdCrackTractExternalDist : public KclCommand, public CftTempMixin, public KParams::TractExternalArgs {
public:
    PCmdCrackTractExternalDist(KCore::KELCore* core, std::ostream* log);
    /// A modal analysis reads sub-step 0 with `second_substep` as the second sub-step, and the
    /// field external_substep is left at 0; any other reads `external_substep` with no second
    /// sub-step (-1).
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
    /// The traction's number, not the descriptors' name index.
    using KParams::TractExternalArgs::index;
};

/// The traction of a surface treatment, a table of (x, traction), on the faces of a face file.
class PCmdCrackTractSurface : public KclCommand, public CftTempMixin, public KParams::TractSurfaceArgs {
public:
    PCmdCrackTractSurface(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
    /// The traction's number, not the descriptors' name index.
    using KParams::TractSurfaceArgs::index;
};
