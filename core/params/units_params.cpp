#include "core/params/units_params.hpp"

#include "records/base/units.hpp"

namespace KParams {

namespace {

using U = UnitKind;

using A = UnitsArgs;

}  // namespace

const UnitsParam* UnitsTable()
{
    static const UnitsParam kRows[kUnitsRowCount] = {
        {"model_length", "the length unit of the model", U::None, KEL_PARAM_FIELD(A, modelLength), &kLengthUnitWords},
        {"model_stress", "the stress unit of the model", U::None, KEL_PARAM_FIELD(A, modelStress), &kStressUnitWords},
        {"temperature", "the temperature unit", U::None, KEL_PARAM_FIELD(A, temperature), &kTemperatureUnitWords},
        {"ZIDODI_units", "the units of the growth-rate data tables", U::None,
         KEL_PARAM_FIELD(A, zidodiUnits), &kZidodiUnitWords},
    };
    return kRows;
}

}  // namespace KParams
