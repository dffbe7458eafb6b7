#pragma once
// The script commands that insert flaws, and IntegrateStep: each declares what a record file or
// a Python call may give, and its Execute turns the bound values into the arguments of the core
// operation of the same name. The flaws a command builds are its own for the call; the core
// copies what it keeps. Each command borrows the core and the log stream.
#include <memory>
#include <ostream>

#include "core/params/flaw_commands_params.hpp"
#include "kcl/params/flaw_insert_mixins.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KCore {
class KELCore;
}

/// The code of a word of the flaw kind ("CRACK" 0, "NOTCH" 1, "VOID" 2), crack type, notch type
/// or void type table, matched exactly; another word raises KTools::ExceptBase with the word
/// (119, for a crack type 118).
int FlawKindCode(const KTools::String& word);
int CrackTypeCode(const KTools::String& word);
int NotchTypeCode(const KTools::String& word);
int VoidTypeCode(const KTools::String& word);
/// "TELLIPSE", "TTHRU", "TCENTER", "TLONG" and "TCELLIPSE" without their "T"; any other word
/// as it is.
KTools::String LegacyNotchName(const KTools::String& word);

/// The local axes of a flaw anchored where the model surface has the outward normal `normal`:
/// the y axis along the inward unit normal t, the x axis b = t x a in the surface, where
/// a = e x t for e the global axis of t's smallest component (x before y before z on ties).
/// Given a stress (xx, yy, zz, xy, yz, zx), the x axis turns in the surface from b towards -a
/// onto a principal direction of the stress's part in the surface. An empty stress: b.
void SurfaceAxes(const KTools::Vec3D& normal, const KTools::List<double>& stress, KTools::Vec3D& xAxis,
                 KTools::Vec3D& yAxis);

/// One flaw from a flaw file, with the command's templates in place of the file's.
class PCmdInsertFileFlaw : public KclCommand,
                           public FlawInsertMixin,
                           public TemplateParamsMixin,
                           public KParams::FlawFileArgs {
public:
    PCmdInsertFileFlaw(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// One flaw from a flaw file merged with the flaw already in the model.
class PCmdInsertMergedFlaw : public KclCommand,
                             public FlawInsertMixin,
                             public TemplateParamsMixin,
                             public KParams::FlawFileArgs {
public:
    PCmdInsertMergedFlaw(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The flaws of several flaw files, combined and inserted as one.
class PCmdInsertMultFileFlaw : public KclCommand, public KParams::FlawFilesArgs {
public:
    PCmdInsertMultFileFlaw(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// Several catalogue flaws in one insertion, each with its own type, shape and placement: a
/// per-flaw list reaches every flaw that reads it (a parameter error names the list and the
/// missing entry); the placement lists may be left out for their defaults.
class PCmdInsertMultParamFlaw : public KclCommand, public TemplateParamsMixin, public KParams::MultParamFlawArgs {
public:
    PCmdInsertMultParamFlaw(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// One catalogue flaw.
class PCmdInsertParamFlaw : public KclCommand,
                            public FlawInsertMixin,
                            public TemplateParamsMixin,
                            public KParams::ParamFlawArgs {
public:
    PCmdInsertParamFlaw(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// A planar crack inside boundary points given in the call or in a points file.
class PCmdInsertUserBdryFlaw : public KclCommand,
                               public FlawInsertMixin,
                               public TemplateParamsMixin,
                               public KParams::BoundaryFlawArgs {
public:
    PCmdInsertUserBdryFlaw(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// A crack or void surface given as a mesh file.
class PCmdInsertUserMeshFlaw : public KclCommand,
                               public FlawInsertMixin,
                               public TemplateParamsMixin,
                               public KParams::MeshFlawArgs {
public:
    PCmdInsertUserMeshFlaw(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// One growth step integrated over the load schedule.
class PCmdIntegrateStep : public KclCommand, public KParams::IntegrateStepArgs {
public:
    PCmdIntegrateStep(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};
