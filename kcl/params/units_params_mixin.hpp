#pragma once
// Two small parameter groups: the four unit words of the units commands, packed into one Units
// code, and the options of the commands that write a result table (file, crack step, front,
// load step and substep, option words, display units, number format), built into the
// ResultFileOptions record the core's writers take.
#include <cstdint>
#include <ostream>

#include "core/app/result_file_options.hpp"
#include "core/params/units_params.hpp"
#include "core/params/write_file_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// The unit words of SetDisplayUnits, SetFemUnits and SetUnits.
class UnitsMixin : public KParams::UnitsArgs {
public:
    /// Appends the table's four descriptors, each its table's word of code 0 ("UNKNOWN") by
    /// default.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// The packed code: the four words looked up in that order, their codes or-ed. The first
    /// word outside its table throws KTools::ExceptBase with that table's code (136 length,
    /// 137 stress, 138 temperature, 139 outside-life-code units) and the word.
    std::uint32_t GetUnits() const;

};

/// The options of the result-writing commands.
class WriteFileMixin : public KParams::WriteFileArgs {
public:
    /// Appends the ten descriptors, "file_name" (required) to "format_string"; "flags" takes the
    /// words of `flagWords`, the option words of the command's own table.
    void AddParams(KclDirective& command, const KParams::WordTable& flagWords);
    void BindParams(KclCommand& command);
    /// The record: `omitStep` and `optionBits` as given, steps and front from the parameters,
    /// the display units parsed from their words (0 when none are given), no table.
    ResultFileOptions GetOptions(std::uint32_t optionBits, bool omitStep) const;
    /// Empties the option words, the FE units and the display units.
    void Clear();
    void Echo(std::ostream& out) const;
};
