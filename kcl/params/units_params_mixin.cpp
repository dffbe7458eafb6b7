/*
 * Turns unit words into one packed code and result-file parameters into an options record. The
 * units group looks up each word in its own table and combines the codes. The file group is
 * registered with a flag table chosen by the command, and the command also supplies the option
 * bits when it asks for the record.
 */
#include "kcl/params/units_params_mixin.hpp"

#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "records/base/units.hpp"

using KTools::String;

namespace P = KParams;

namespace {

// The words of a units row as a keyword set with the message of a word outside it.
KclKeywordSet SetOf(P::UnitsRow row, int messageCode)
{
    return KclKeywordSetOf(*P::UnitsRowAt(row).words, messageCode);
}

}  // namespace

// ----- UnitsMixin -----

void UnitsMixin::AddParams(KclDirective& c)
{
    P::UnitsArgs& args = *this;
    for (int i = 0; i < P::kUnitsRowCount; ++i) {
        const P::UnitsParam& row = P::UnitsTable()[i];
        // The default is the table's word for code 0 and not the field's present content, so an
        // omitted unit contributes no bits in GetUnits.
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
    // Or-ing keeps the four parts apart only while each table's codes use bits of their own. The
    // order also decides the error: with both the length and the temperature word unknown, the
    // length is the one reported.
    code |= static_cast<std::uint32_t>(StressUnitCode(modelStress));
    code |= static_cast<std::uint32_t>(KclKeywordCode(SetOf(P::kTemperature, 138), temperature));
    code |= static_cast<std::uint32_t>(KclKeywordCode(SetOf(P::kZidodiUnits, 139), zidodiUnits));
    return code;
}

// ----- WriteFileMixin -----

void WriteFileMixin::AddParams(KclDirective& c, const P::WordTable& flagWords)
{
    P::WriteFileArgs& args = *this;
    for (int i = 0; i < P::kWriteFileRowCount; ++i) {
        KclParamDesc desc = KclRowDescriptor(P::WriteFileTable()[i], args);
        // Only the address is stored, so the caller's table has to outlive the use of the
        // descriptor.
        if (i == P::kWfFlags) desc.words = &flagWords;
        c.AddParameter(desc);
    }
}

void WriteFileMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::WriteFileTable(), P::kWriteFileRowCount, static_cast<P::WriteFileArgs&>(*this));
}

ResultFileOptions WriteFileMixin::GetOptions(std::uint32_t optionBits, bool omitStep) const
{
    ResultFileOptions o;
    o.omit_step = omitStep;
    o.crack_step = crackStep;
    o.front_id = frontId;
    o.load_step = loadStep;
    o.load_substep = loadSubstep;
    // The bits come from the caller; the words in flags are not looked up here.
    o.flags = optionBits;
    // Starting from 0 makes an empty displayUnits yield code 0 without any parsing.
    Units units(0);
    if (!displayUnits.IsEmpty()) units.FromString(displayUnits);
    o.display_units = units.code;
    o.table = nullptr;
    o.format_string = formatString;
    return o;
}

void WriteFileMixin::Clear()
{
    // Only these three fields are emptied; the file name, steps, front and number format stay as
    // they are.
    flags.Clear();
    femUnits = String();
    displayUnits = String();
}

void WriteFileMixin::Echo(std::ostream& out) const
{
    const auto key = [](P::WriteFileRow row) { return P::WriteFileKeyword(row); };
    constexpr int width = 12;
    EchoLine(out, key(P::kWfFileName), width, fileName);
    EchoLine(out, key(P::kWfCrackStep), width, crackStep);
    EchoLine(out, key(P::kWfFrontId), width, frontId);
    EchoLine(out, key(P::kWfLoadStep), width, loadStep);
    EchoLine(out, key(P::kWfLoadSubstep), width, loadSubstep);
    EchoLine(out, key(P::kWfFlags), width, flags);
    // The number format's line bears a shorter label than its keyword.
    EchoLine(out, "format", width, formatString);
}
