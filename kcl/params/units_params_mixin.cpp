#include "kcl/params/units_params_mixin.hpp"

#include "kcl/language/keyword_sets.hpp"
#include "records/base/units.hpp"

using KTools::String;

namespace P = KParams;

namespace {

using K = KclStorageKind;

// The words of a units row as a keyword set with the message of a word outside it.
KclKeywordSet SetOf(P::UnitsRow row, int messageCode)
{
    const P::WordTable& words = *P::UnitsRowAt(row).words;
    return {&words[0], words.Count(), messageCode};
}

}  // namespace

// ----- UnitsMixin -----

void UnitsMixin::AddParams(KclDirective& c)
{
    P::UnitsArgs& args = *this;
    for (int i = 0; i < P::kUnitsRowCount; ++i) {
        const P::UnitsParam& row = P::UnitsTable()[i];
        const String unknown = row.words->WordOf(0);
        c.AddParameter(KclRowDescriptor(row, args, &unknown));
    }
}

void UnitsMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::UnitsTable(), P::kUnitsRowCount, static_cast<P::UnitsArgs&>(*this));
}

std::uint32_t UnitsMixin::GetUnits() const
{
    // The length and stress words are the units record's own; they are looked up first.
    std::uint32_t code = static_cast<std::uint32_t>(LengthUnitCode(modelLength));
    code |= static_cast<std::uint32_t>(StressUnitCode(modelStress));
    code |= static_cast<std::uint32_t>(KclKeywordCode(SetOf(P::kTemperature, 138), temperature));
    code |= static_cast<std::uint32_t>(KclKeywordCode(SetOf(P::kZidodiUnits, 139), zidodiUnits));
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
