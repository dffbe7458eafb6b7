#pragma once
// The temperature parameters of the crack-face traction commands, in their current form
// (the source word and its companions) and an older numeric form (a source number and its
// companions, used only when that number is given other than -2), and the CftTemperature record
// built from them for the core's traction operation.
#include <ostream>

#include "core/params/cft_temp_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/string.hpp"
#include "records/tractions/crack_traction.hpp"

class CftTempMixin : public KParams::CftTempArgs {
public:
    /// Appends the table's eleven descriptors, in its order.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// The record of the given form; a source word or older code outside its set gives no
    /// temperature (source 0).
    CftTemperature GetTemperature() const;
    /// The current-form values, also when the older form decides the record.
    void Echo(std::ostream& out) const;

};
