#pragma once
// SifCompParams: the settings with which stress intensity factors are computed along the crack
// fronts (method; thermal, crack-face pressure and contact terms; large rotations; initial
// stress and strain fields from other analyses) and a few marks of what data the last
// computation had. A plain value record; the core keeps the parameters of the last computation
// and stores them as the database section "SIF_COMP_PARAMS".
#include <iosfwd>

#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class SifCompParams {
public:
    /// SIF methods; the section names them "M_INTEGRAL", "DISP_CORR", "VCCT", "VCE", "EDI-J".
    enum SifMethod : int {
        M_INTEGRAL = 0,  ///< interaction (M-) integral
        DISP_CORR = 1,   ///< displacement correlation
        VCCT = 2,        ///< virtual crack closure
        VCE = 3,
        EDI_J = 4,
    };

    /// A malformed section (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of another version than 1 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    static constexpr int kVersion = 1;
    /// ref_temp when no reference temperature is set.
    static constexpr double kNoRefTemp = -10000.0;

    SifCompParams() = default;
    SifCompParams(const SifCompParams&) = default;
    SifCompParams& operator=(const SifCompParams&) = default;
    ~SifCompParams() = default;

    /// True when any stored or compared field differs (flaw_mark and finite_strains are not
    /// compared; doubles with ==, so a NaN always differs).
    bool operator!=(const SifCompParams& other) const;

    /// Writes the section. The stream's format state is left as it was.
    void Write(std::ostream& out) const;
    /// Reads a section into the record; the iterator's next line is the keyword line or the
    /// bracket line after it. Fields whose keys are absent keep their values. Returns with the
    /// ")" line current. Throws FormatException, VersionException or
    /// KTools::FileIterator::NumValuesExc.
    void Read(KTools::FileIterator& it);

    /// Takes the crack-face pressure terms with what they need beside them, the pressure data and
    /// the mid-side correction: as do_press_terms=true given, and what every road does by default
    /// for a model whose crack faces carry tractions.
    void TakePressureTerms()
    {
        do_press_terms = true;
        have_press_data = true;
        correct_mid_side = true;
    }

    int sif_method = M_INTEGRAL;
    bool correct_mid_side = false;       ///< mid-side node correction; not stored
    bool do_therm_terms = false;
    double ref_temp = kNoRefTemp;        ///< reference temperature of the thermal terms
    bool do_press_terms = false;
    bool do_crack_face_contact = false;
    bool large_rotations = false;
    bool init_stress = false;            ///< initial stresses from another analysis
    int initial_model_type = 0;          ///< analysis-code type of the initial-stress model
    KTools::String initial_mesh_file;
    KTools::String initial_stress_file;
    int initial_stress_step = 1;
    int initial_stress_substep = -1;
    double initial_stress_scale = 1.0;
    bool do_initial_strain = false;      ///< initial strains from another analysis
    int strain_model_type = 0;
    KTools::String strain_mesh_file;
    KTools::String strain_file;
    int strain_step = 1;
    int strain_substep = -1;
    double strain_scale = 1.0;
    bool do_epj = false;
    bool flaw_mark = false;              ///< set by the SIF dialog; not stored, not compared
    bool have_press_data = false;        ///< set on reading pressure terms; never cleared here
    bool have_contact_data = false;      ///< set on reading contact; never cleared here
    bool have_epj_data = false;
    bool do_midside_dc = false;
    bool finite_strains = false;         ///< not stored, not compared
};
