#pragma once
// Crack-face tractions: loads on both faces of a crack (a pressure inside it, or a residual
// stress field the crack cuts), each kind with its own fields, its own lines inside the section
// "CRACK_TRACT_LIST" of the analysis database and its value at a point. The list of tractions
// (CrackTractionList) owns them; the core evaluates each at the crack-face nodes whenever it
// writes the cracked model for an analysis code. Model units.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/tractions/treated_surface.hpp"
#include "records/base/section_text.hpp"

/// The temperature of a traction's load step.
struct CftTemperature {
    /// Where the temperature comes from; the script words are "CONSTANT", "PRIOR_LS", "DTP_LS"
    /// and "MESH_FILE".
    enum Source : int {
        kNoTemperature = 0,
        kConstantTemperature = 1,  ///< constant_temperature
        kPriorLoadStep = 2,        ///< the temperature of load step external_temp_loadstep
        kDtpLoadStep = 3,          ///< load step external_temp_loadstep of a DTP results file
        kMeshFile = 4,             ///< temperature_file, at external_temp_loadstep when given
    };

    int temperature_source = kNoTemperature;
    double constant_temperature = 0.0;
    int external_temp_loadstep = -1;  ///< -1 when none was given
    KTools::String temperature_file;
    bool do_thermal_expansion = true;
};

class CrackTraction {
public:
    /// The kind codes; the section names them by the keywords of KindKeyword.
    enum Kind : int {
        kNoKind = 0,         ///< "NONE"
        kConstant = 1,       ///< "CONSTANT": ConstantCrackTraction
        kRadial1D = 2,       ///< "RAD_1D_DIST": Radial1DCrackTraction
        kRadial2D = 3,       ///< "RAD_2D_DIST": Radial2DCrackTraction
        kPolynomial1D = 4,   ///< "POLY_1D_DIST": Polynomial1DCrackTraction
        kSurfaceTreat = 5,   ///< "SURFACE_TREAT": SurfTreatCrackTraction
        kExternal = 6,       ///< "EXTERNAL_DIST": ExternalCrackTraction
    };

    /// A traction's lines are malformed: a required key missing or out of order, or a wrong
    /// word. No data.
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };

    /// The keyword of a kind code; "NONE" for any code without a kind.
    static const char* KindKeyword(int kind);
    /// The kind code of a keyword, compared exactly; kNoKind for "NONE" and for any other word.
    static int KindFromKeyword(const KTools::String& word);

    virtual ~CrackTraction();

    /// Writes the kind's own keys (the stream's format state is left as it was).
    virtual void Write(std::ostream& out) const = 0;
    /// Reads the kind's own keys. Throws FormatException or KTools::FileIterator::NumValuesExc;
    /// the traction then holds what was read so far.
    virtual void Read(KTools::FileIterator& it) = 0;
    /// The traction value at a point.
    virtual double TractionAt(const KTools::Vec3D& point) const = 0;

    /// Writes the whole block of this traction: the header lines, the kind's lines and the
    /// temperature lines. A traction without a kind is written as its type line alone, the form
    /// the reader takes as "no traction".
    void WriteHeader(std::ostream& out) const;
    /// Reads the block of a traction of this kind, written by a section of `version` (1 to 4).
    /// Throws FormatException (also for the type keyword of another kind) or
    /// KTools::FileIterator::NumValuesExc.
    void ReadHeader(KTools::FileIterator& it, int version);
    /// Takes the source kind, the constant temperature, the external temperature load step, the
    /// temperature file and the thermal expansion flag of `params`.
    void SetTemperatureSource(const CftTemperature& params);

    int load_case = 1;            ///< the load step of the cracked model that receives the traction
    int kind = kNoKind;           ///< a Kind code, the one of the traction's class
    int id = -1;                  ///< identifier within the list
    KTools::String name;          ///< the user's name
    bool new_load_case = true;    ///< true: a load step of its own; false: added to load_case
    int list_version = 0;         ///< the section version the traction was read from (set by ReadHeader)
    CftTemperature temperature;   ///< the temperature of the traction's load step
    KTools::String amplitude;     ///< amplitude of the analysis code scaling the load; empty for none

protected:
    explicit CrackTraction(int kindCode);
    CrackTraction(int kindCode, int loadCase, const CftTemperature& temp, const KTools::String& amplitudeName);
    CrackTraction(const CrackTraction&) = default;
    CrackTraction& operator=(const CrackTraction&) = default;
};

/// A uniform pressure on both crack faces.
class ConstantCrackTraction : public CrackTraction {
public:
    ConstantCrackTraction();
    ConstantCrackTraction(int loadCase, const CftTemperature& temp, const KTools::String& amplitudeName);
    ~ConstantCrackTraction() override;

    void Write(std::ostream& out) const override;
    void Read(KTools::FileIterator& it) override;
    /// `pressure`, everywhere.
    double TractionAt(const KTools::Vec3D& point) const override;

    double pressure = 0.0;
};

/// A traction tabulated against the distance from an axis parallel to X, Y or Z.
class Radial1DCrackTraction : public CrackTraction {
public:
    Radial1DCrackTraction();
    Radial1DCrackTraction(int loadCase, const CftTemperature& temp, const KTools::String& amplitudeName);
    ~Radial1DCrackTraction() override;

    void Write(std::ostream& out) const override;
    void Read(KTools::FileIterator& it) override;
    /// `dist` at the distance from the axis through `offset`; 0 outside the tabulated distances
    /// and for an empty table.
    double TractionAt(const KTools::Vec3D& point) const override;

    int axis = 0;                ///< 0 X, 1 Y, 2 Z
    KTools::InterpFunc dist;     ///< traction against the distance from the axis
    KTools::Vec3D offset;        ///< a point of the axis
};

/// A traction tabulated against the distance from an axis through the origin and the
/// coordinate along it.
class Radial2DCrackTraction : public CrackTraction {
public:
    Radial2DCrackTraction();
    Radial2DCrackTraction(int loadCase, const CftTemperature& temp, const KTools::String& amplitudeName);
    ~Radial2DCrackTraction() override;

    void Write(std::ostream& out) const override;
    void Read(KTools::FileIterator& it) override;
    /// The table at (radial distance, axial coordinate) when both lie within their axis widened
    /// at each end by `tolerance` of its range; else 0, and 0 for an empty axis.
    double TractionAt(const KTools::Vec3D& point) const override;

    int axis = 0;                 ///< 0 X, 1 Y, 2 Z
    /// First axis: distance from the axis; second: coordinate along it. Mutable because the
    /// table sorts its axes on first use, which changes no value it answers.
    mutable KTools::InterpTable dist;
    double tolerance = 0.01;      ///< fraction of an axis's range a point may lie beyond its ends
};

/// A traction vector of fixed direction whose magnitude is a polynomial of the position along
/// another direction; the core computes its nodal loads itself.
class Polynomial1DCrackTraction : public CrackTraction {
public:
    Polynomial1DCrackTraction();
    Polynomial1DCrackTraction(int loadCase, const CftTemperature& temp, const KTools::String& amplitudeName);
    ~Polynomial1DCrackTraction() override;

    void Write(std::ostream& out) const override;
    void Read(KTools::FileIterator& it) override;
    /// 1.0: the nodal loads are the core's.
    double TractionAt(const KTools::Vec3D& point) const override;

    KTools::Vec3D force_dir;              ///< direction of the traction vector
    KTools::Vec3D variation_dir;          ///< direction along which the magnitude varies
    KTools::Vec3D origin;                 ///< where the position along variation_dir is zero
    KTools::List<double> coefficients;    ///< c0, c1, c2, ...
};

/// A residual-stress profile against the depth below treated faces of the model.
class SurfTreatCrackTraction : public CrackTraction {
public:
    SurfTreatCrackTraction();
    SurfTreatCrackTraction(int loadCase, const CftTemperature& temp, const KTools::String& amplitudeName);
    ~SurfTreatCrackTraction() override;

    void Write(std::ostream& out) const override;
    void Read(KTools::FileIterator& it) override;
    /// `dist` at the depth of the point below `surface`; 0 where the surface gives no depth or
    /// the depth lies outside the profile.
    double TractionAt(const KTools::Vec3D& point) const override;
    /// Forwards to the treated surface.
    void UpdateSimpleMode(const KTools::Dict<int, KTools::Vec3D>& nodeCoords);

    KTools::InterpFunc dist;         ///< residual stress against depth
    KTools::List<int> elem_faces;    ///< treated faces, each element id x 10 + face number
    TreatedSurface surface;          ///< built from elem_faces on first use; not stored
};

/// The stress field of an outside FE analysis; the core reads it and computes the nodal loads.
class ExternalCrackTraction : public CrackTraction {
public:
    ExternalCrackTraction();
    ExternalCrackTraction(int loadCase, const CftTemperature& temp, const KTools::String& amplitudeName);
    ~ExternalCrackTraction() override;

    void Write(std::ostream& out) const override;
    void Read(KTools::FileIterator& it) override;
    /// 1.0: the nodal loads are the core's.
    double TractionAt(const KTools::Vec3D& point) const override;

    int model_type = 0;            ///< analysis-code type code of the outside model; 0 none
    KTools::String mesh_file;      ///< the outside model's mesh (input) file
    KTools::String stress_file;    ///< the outside model's results file
    int external_step = -1;        ///< load step of the outside results
    int external_substep = -1;     ///< its sub-step
    double stress_scale = 1.0;     ///< factor on the outside stresses
    bool modal_analysis = false;   ///< a modal case fills two load steps of the cracked model
    int second_substep = -1;       ///< set when a modal case is applied: sub-step of the second step
    int second_load_step = -1;     ///< set when a modal case is applied: the second load step
};
