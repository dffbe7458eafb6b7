/*
 * Describes each parameter of a crack-face temperature statement as one row of data, so parsing,
 * echoing and recording need no keyword lists of their own. Control enters through CftTempTable; a
 * row names the CftTempArgs field that a value goes to, and the source row also points to
 * kTemperatureSourceWords, which pairs its word with a CftTemperature code. Both input forms share
 * the table: the first five rows have echo labels and are recorded, the last six have neither.
 */
#include "core/params/cft_temp_params.hpp"

#include "records/tractions/crack_traction.hpp"

namespace KParams {

namespace {

using U = UnitKind;

// Each pair is code first, then word. The older set_temp row takes its number directly and has no
// word table.
constexpr WordCode kTemperatureSources[] = {{CftTemperature::kConstantTemperature, "CONSTANT"},
                                            {CftTemperature::kPriorLoadStep, "PRIOR_LS"},
                                            {CftTemperature::kDtpLoadStep, "DTP_LS"},
                                            {CftTemperature::kMeshFile, "MESH_FILE"}};

using A = CftTempArgs;
using T = TextForm;

}  // namespace

// Any other source word leaves the crack faces without a temperature.
const WordTable kTemperatureSourceWords{kTemperatureSources, "no temperature"};

const CftTempParam* CftTempTable()
{
    // Row order must follow CftTempRow, since CftTempRowAt indexes by it: kSetTemp is 5 and must
    // land on "set_temp". A surplus row fails to compile, but a missing one leaves a zeroed last
    // row with a null keyword.
    static const CftTempParam kRows[kCftTempRowCount] = {
        {"temperature_source", "where the crack-face temperature comes from", U::None,
         KEL_PARAM_FIELD(A, temperatureSource), &kTemperatureSourceWords,
         "    temperature_source     : ", T::Word, true},
        {"constant_temperature", "the temperature used when the source is a constant", U::Temperature,
         KEL_PARAM_FIELD(A, constantTemperature), nullptr, "    constant_temperature   : ",
         T::Word, true},
        {"external_temp_loadstep", "the load step of the results the temperature is read from", U::None,
         KEL_PARAM_FIELD(A, externalTempLoadstep), nullptr, "    external_temp_loadstep : ",
         T::Word, true},
        {"temperature_file", "the results file the temperature is read from", U::None,
         KEL_PARAM_FIELD(A, temperatureFile), nullptr, "    temperature_file       : ",
         T::QuotedFile, true},
        {"do_thermal_expansion", "include the thermal expansion terms", U::None,
         KEL_PARAM_FIELD(A, doThermalExpansion), nullptr, "    do_thermal_expansion   : ",
         T::Word, true},
        {"set_temp", "older form: the temperature source number", U::None,
         KEL_PARAM_FIELD(A, setTemp), nullptr, nullptr, T::Word, false},
        {"therm_expan", "older form: include the thermal expansion terms", U::None,
         KEL_PARAM_FIELD(A, thermExpan), nullptr, nullptr, T::Word, false},
        {"constant_temp", "older form: the constant temperature", U::Temperature,
         KEL_PARAM_FIELD(A, constantTemp), nullptr, nullptr, T::Word, false},
        {"loadstep_temp", "older form: the load step of the temperature results", U::None,
         KEL_PARAM_FIELD(A, loadstepTemp), nullptr, nullptr, T::Word, false},
        {"filename_temp", "older form: the temperature results file", U::None,
         KEL_PARAM_FIELD(A, filenameTemp), nullptr, nullptr, T::BareFile, false},
        {"filename_loadstep", "older form: the load step file", U::None,
         KEL_PARAM_FIELD(A, filenameLoadstep), nullptr, nullptr, T::Word, false},
    };
    return kRows;
}

}  // namespace KParams
