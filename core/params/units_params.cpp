#include "core/params/units_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;

// A code with two words is written as the first.
constexpr WordCode kLengths[] = {{0, "UNKNOWN"}, {1, "INCH"}, {1, "IN"}, {2, "M"}, {3, "MM"}, {4, "OTHER"}};
constexpr WordCode kStresses[] = {{0, "UNKNOWN"}, {16, "PSI"}, {32, "KSI"}, {48, "MPA"}, {64, "PA"}, {80, "OTHER"}};
constexpr WordCode kTemperatures[] = {{0, "UNKNOWN"}, {256, "F"}, {512, "C"}, {768, "K"}, {1024, "OTHER"}};
constexpr WordCode kZidodis[] = {{0, "UNKNOWN"}, {1048576, "US"}, {2097152, "SI"}};

constexpr WordTable kLengthWords{kLengths};
constexpr WordTable kStressWords{kStresses};
constexpr WordTable kTemperatureWords{kTemperatures};
constexpr WordTable kZidodiWords{kZidodis};

using A = UnitsArgs;

}  // namespace

const UnitsParam* UnitsTable()
{
    static const UnitsParam kRows[kUnitsRowCount] = {
        {"model_length", "the length unit of the model", U::None, KEL_PARAM_FIELD(A, modelLength), &kLengthWords},
        {"model_stress", "the stress unit of the model", U::None, KEL_PARAM_FIELD(A, modelStress), &kStressWords},
        {"temperature", "the temperature unit", U::None, KEL_PARAM_FIELD(A, temperature), &kTemperatureWords},
        {"ZIDODI_units", "the units of the growth-rate data tables", U::None,
         KEL_PARAM_FIELD(A, zidodiUnits), &kZidodiWords},
    };
    return kRows;
}

}  // namespace KParams
