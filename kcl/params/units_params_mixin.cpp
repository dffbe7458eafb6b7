#include "kcl/params/units_params_mixin.hpp"

#include "kcl/language/keyword_sets.hpp"
#include "records/base/units.hpp"

using KTools::String;

namespace {

using K = KclStorageKind;

constexpr KclKeyword kTemperatureWords[] = {{0, "UNKNOWN"}, {256, "F"}, {512, "C"}, {768, "K"}, {1024, "OTHER"}};
constexpr KclKeyword kZidodiWords[] = {{0, "UNKNOWN"}, {1048576, "US"}, {2097152, "SI"}};
constexpr KclKeywordSet kTemperatureUnits = {kTemperatureWords, 5, 138};
constexpr KclKeywordSet kZidodiUnits = {kZidodiWords, 3, 139};

}  // namespace

// ----- UnitsMixin -----

void UnitsMixin::AddParams(KclDirective& c)
{
    c.AddParameter({"model_length", kKclString, false, K::EscapedString, "UNKNOWN"});
    c.AddParameter({"model_stress", kKclString, false, K::EscapedString, "UNKNOWN"});
    c.AddParameter({"temperature", kKclString, false, K::EscapedString, "UNKNOWN"});
    c.AddParameter({"ZIDODI_units", kKclString, false, K::EscapedString, "UNKNOWN"});
}

void UnitsMixin::BindParams(KclCommand& c)
{
    c.Bind("model_length", modelLength);
    c.Bind("model_stress", modelStress);
    c.Bind("temperature", temperature);
    c.Bind("ZIDODI_units", zidodiUnits);
}

std::uint32_t UnitsMixin::GetUnits() const
{
    std::uint32_t code = static_cast<std::uint32_t>(LengthUnitCode(modelLength));
    code |= static_cast<std::uint32_t>(StressUnitCode(modelStress));
    code |= static_cast<std::uint32_t>(KclKeywordCode(kTemperatureUnits, temperature));
    code |= static_cast<std::uint32_t>(KclKeywordCode(kZidodiUnits, zidodiUnits));
    return code;
}

// ----- WriteFileMixin -----

void WriteFileMixin::AddParams(KclDirective& c)
{
    c.AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    c.AddParameter({"crack_step", kKclNumber, false, K::Int, -1});
    c.AddParameter({"front_id", kKclNumber, false, K::Int, 0});
    c.AddParameter({"load_step", kKclNumber, false, K::Int, 1});
    c.AddParameter({"load_substep", kKclNumber, false, K::Int, -1});
    c.AddParameter({"front_mat_id", kKclNumber, false, K::Int, 1});
    c.AddParameter({"flags", kKclStringList, false, K::StringList, &flags});
    c.AddParameter({"fem_units", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"display_units", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"format_string", kKclString, false, K::EscapedString, ""});
}

void WriteFileMixin::BindParams(KclCommand& c)
{
    c.Bind("file_name", fileName);
    c.Bind("crack_step", crackStep);
    c.Bind("front_id", frontId);
    c.Bind("load_step", loadStep);
    c.Bind("load_substep", loadSubstep);
    c.Bind("front_mat_id", frontMatId);
    c.Bind("flags", flags);
    c.Bind("fem_units", femUnits);
    c.Bind("display_units", displayUnits);
    c.Bind("format_string", formatString);
}

ResultFileOptions WriteFileMixin::GetOptions(std::uint32_t optionBits, bool omitStep) const
{
    ResultFileOptions o;
    o.omit_step = omitStep;
    o.crack_step = crackStep;
    o.front_id = frontId;
    o.load_step = loadStep;
    o.load_substep = loadSubstep;
    o.flags = optionBits;
    Units units(0);
    if (!displayUnits.IsEmpty()) units.FromString(displayUnits);
    o.display_units = units.code;
    o.table = nullptr;
    o.format_string = formatString;
    return o;
}

void WriteFileMixin::Clear()
{
    flags.Clear();
    femUnits = String();
    displayUnits = String();
}

void WriteFileMixin::Echo(std::ostream& out) const
{
    out << "    file_name   : " << fileName.CStr() << std::endl;
    out << "    crack_step  : " << crackStep << std::endl;
    out << "    front_id    : " << frontId << std::endl;
    out << "    load_step   : " << loadStep << std::endl;
    out << "    load_substep: " << loadSubstep << std::endl;
    out << "    flags       : ";
    WriteListValue(out, flags) << std::endl;
    out << "    format      : " << formatString.CStr() << std::endl;
}
