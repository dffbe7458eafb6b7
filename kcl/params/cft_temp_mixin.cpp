/*
 * Registers and binds the crack-face temperature parameters from one row table, then turns the
 * bound values into a CftTemperature record. Adding and binding walk the same table over the same
 * CftTempArgs base, so a new table row reaches both without a change here. Once the values are
 * bound, setTemp picks which of the two value sets fills the record, and the sets are not mixed.
 * The echo takes its labels from that table too.
 */
#include "kcl/params/cft_temp_mixin.hpp"

namespace P = KParams;

namespace {

// "set_temp" when the current form decides.
constexpr int kCurrentForm = -2;

}  // namespace

void CftTempMixin::AddParams(KclDirective& c)
{
    P::CftTempArgs& args = *this;
    for (int i = 0; i < P::kCftTempRowCount; ++i) {
        const P::CftTempParam& row = P::CftTempTable()[i];
        c.AddParameter(KclRowDescriptor(row, args));
    }
}

void CftTempMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::CftTempTable(), P::kCftTempRowCount, static_cast<P::CftTempArgs&>(*this));
}

CftTemperature CftTempMixin::GetTemperature() const
{
    CftTemperature t;
    if (setTemp == kCurrentForm) {
        // Find gives null for a word outside the table; it is read as kNoTemperature, which falls
        // to the default case and leaves the source the new record started with.
        const P::WordCode* source = P::kTemperatureSourceWords.Find(temperatureSource);
        switch (source != nullptr ? source->code : CftTemperature::kNoTemperature) {
        case CftTemperature::kConstantTemperature:
            t.temperature_source = CftTemperature::kConstantTemperature;
            t.constant_temperature = constantTemperature;
            break;
        case CftTemperature::kPriorLoadStep:
            t.temperature_source = CftTemperature::kPriorLoadStep;
            break;
        case CftTemperature::kDtpLoadStep:
            t.temperature_source = CftTemperature::kDtpLoadStep;
            // A negative step means not given and keeps the record's default, while 0 is stored.
            // The older form below differs: there 0 is the value that keeps the default.
            if (externalTempLoadstep >= 0) t.external_temp_loadstep = externalTempLoadstep;
            break;
        case CftTemperature::kMeshFile:
            t.temperature_source = CftTemperature::kMeshFile;
            t.temperature_file = temperatureFile;
            if (externalTempLoadstep >= 0) t.external_temp_loadstep = externalTempLoadstep;
            break;
        default:
            break;
        }
        t.do_thermal_expansion = doThermalExpansion;
        return t;
    }
    // A number such as -1 or 3 matches no case, so no source is set, but the thermal expansion
    // flag after the switch is still written.
    switch (setTemp) {
    case 0:
        t.temperature_source = CftTemperature::kConstantTemperature;
        t.constant_temperature = constantTemp;
        break;
    case 1:
        t.temperature_source = CftTemperature::kPriorLoadStep;
        break;
    case 2:
        t.temperature_source = CftTemperature::kMeshFile;
        t.temperature_file = filenameTemp;
        if (filenameLoadstep != 0) t.external_temp_loadstep = filenameLoadstep;
        break;
    default:
        break;
    }
    t.do_thermal_expansion = thermExpan != 0;
    return t;
}

void CftTempMixin::Echo(std::ostream& out) const
{
    const auto L = [](P::CftTempRow row) { return P::CftTempRowAt(row).echoLabel; };
    out << L(P::kTemperatureSource) << temperatureSource.CStr() << std::endl;
    out << L(P::kConstantTemperature) << KTools::String::Format("%g", constantTemperature).CStr() << std::endl;
    out << L(P::kExternalTempLoadstep) << externalTempLoadstep << std::endl;
    if (!temperatureFile.IsEmpty()) out << L(P::kTemperatureFile) << temperatureFile.CStr() << std::endl;
    out << L(P::kDoThermalExpansion) << (doThermalExpansion ? 1 : 0) << std::endl;
}
