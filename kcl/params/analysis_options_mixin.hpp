#pragma once
// The parameter group of the commands that run an analysis code (RunAnalysis, AutoGrowth): how
// the cracked model is written for the code and how the code is run. One parameter set serves
// every code; Apply reads the parameters that matter to the code of the command's model type
// into that code's option record and leaves the core its copies. The bound fields are the
// table's argument record; the command owns the group by value.
#include <memory>
#include <ostream>

#include "core/params/analysis_options_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class AnalysisOptions;
class AbaqusOutOptions;
class AnsysOutOptions;
class NastranOutOptions;
class SierraOutOptions;
namespace KCore {
class KELCore;
}

/// The analysis code numbers of the model types (the codes a table row is for).
enum AnOptCode : int {
    kAnOptAnsys = KParams::kForAnsys,
    kAnOptAbaqus = KParams::kForAbaqus,
    kAnOptNastran = KParams::kForNastran,
    kAnOptSierra = KParams::kForSierra,
    kAnOptOxbolt = KParams::kForOxbolt,
};

/// A fresh option record of the class of a code's number (one of the codes above); a plain
/// record for a code without its own.
std::unique_ptr<AnalysisOptions> AnOptRecordFor(int code);

/// The contact and constraint families of the table's argument record.
using AnOptContactValues = KParams::AnOptContactValues;
using AnOptContactLists = KParams::AnOptContactLists;
using AnOptConstraintValues = KParams::AnOptConstraintValues;
using AnOptConstraintLists = KParams::AnOptConstraintLists;

class AnOptParamMixin : public KParams::AnOptArgs {
public:
    /// `withFrontElemType` false leaves "front_elem_type" to a template group of the same
    /// command (AutoGrowth): this group then registers neither its descriptor nor its binding.
    explicit AnOptParamMixin(bool withFrontElemType = true) : withFrontElemType_(withFrontElemType) {}

    /// Appends one descriptor per parameter: the general ones (the four pair lists after
    /// "del_file_list"), then the ABAQUS, ANSYS and NASTRAN families; every name once.
    void AddParams(KclDirective& command);
    /// Binds every parameter AddParams registered to its field.
    void BindParams(KclCommand& command);
    /// Empties every list parameter (the pair lists too); scalars stay as they are.
    void Clear();
    /// The parameter lines of the command's echo for analysis code `code`.
    void Echo(int code, std::ostream& out) const;
    /// Writes the values into `options`, the fresh record of `code`'s class (AnsysOutOptions for
    /// 2, AbaqusOutOptions for 4, NastranOutOptions for 8, SierraOutOptions for 16, any record
    /// otherwise), and leaves the core its copies of the code's options, crack-face contact and
    /// ANSYS initial strain. An unknown connection type raises KCore::ExceptionBase 106, an
    /// unknown ANSYS solver type 126; a non-empty per-pair list shorter than its masters list,
    /// or slaves unlike their masters in number, SectionText::SectionReadError whose reason
    /// names the parameter (a parameter error of the command).
    void Apply(int code, AnalysisOptions& options, KCore::KELCore& core);

private:
    // The code's own steps, after the shared ones.
    void ApplyAbaqus(AbaqusOutOptions& options, KCore::KELCore& core);
    void ApplyAnsys(AnsysOutOptions& options, KCore::KELCore& core);
    void ApplyNastran(NastranOutOptions& options, KCore::KELCore& core);
    void ApplySierra(SierraOutOptions& options, KCore::KELCore& core);

    bool withFrontElemType_ = true;
};
