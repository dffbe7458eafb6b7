#include "kcl/params/cft_temp_mixin.hpp"

namespace {

using K = KclStorageKind;

// "set_temp" when the current form decides.
constexpr int kCurrentForm = -2;

}  // namespace

void CftTempMixin::AddParams(KclDirective& c)
{
    c.AddParameter({"temperature_source", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"constant_temperature", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"external_temp_loadstep", kKclNumber, false, K::Int, -1});
    c.AddParameter({"temperature_file", kKclSingleQuotedString, false, K::VerbatimString, ""});
    c.AddParameter({"do_thermal_expansion", kKclBool, false, K::Bool, true});
    c.AddParameter({"set_temp", kKclNumber, false, K::Int, kCurrentForm});
    c.AddParameter({"therm_expan", kKclNumber, false, K::Int, 1});
    c.AddParameter({"constant_temp", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"loadstep_temp", kKclNumber, false, K::Int, -1});
    c.AddParameter({"filename_temp", kKclString, false, K::VerbatimString, ""});
    c.AddParameter({"filename_loadstep", kKclNumber, false, K::Int, 0});
}

void CftTempMixin::BindParams(KclCommand& c)
{
    c.Bind("temperature_source", temperatureSource);
    c.Bind("constant_temperature", constantTemperature);
    c.Bind("external_temp_loadstep", externalTempLoadstep);
    c.Bind("temperature_file", temperatureFile);
    c.Bind("do_thermal_expansion", doThermalExpansion);
    c.Bind("set_temp", setTemp);
    c.Bind("therm_expan", thermExpan);
    c.Bind("constant_temp", constantTemp);
    c.Bind("loadstep_temp", loadstepTemp);
    c.Bind("filename_temp", filenameTemp);
    c.Bind("filename_loadstep", filenameLoadstep);
}

CftTemperature CftTempMixin::GetTemperature() const
{
    CftTemperature t;
    if (setTemp == kCurrentForm) {
        if (temperatureSource == "CONSTANT") {
            t.temperature_source = CftTemperature::kConstantTemperature;
            t.constant_temperature = constantTemperature;
        } else if (temperatureSource == "PRIOR_LS") {
            t.temperature_source = CftTemperature::kPriorLoadStep;
        } else if (temperatureSource == "DTP_LS") {
            t.temperature_source = CftTemperature::kDtpLoadStep;
            if (externalTempLoadstep >= 0) t.external_temp_loadstep = externalTempLoadstep;
        } else if (temperatureSource == "MESH_FILE") {
            t.temperature_source = CftTemperature::kMeshFile;
            t.temperature_file = temperatureFile;
            if (externalTempLoadstep >= 0) t.external_temp_loadstep = externalTempLoadstep;
        }
        t.do_thermal_expansion = doThermalExpansion;
        return t;
    }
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
    out << "    temperature_source     : " << temperatureSource.CStr() << std::endl;
    out << "    constant_temperature   : " << KTools::String::Format("%g", constantTemperature).CStr() << std::endl;
    out << "    external_temp_loadstep : " << externalTempLoadstep << std::endl;
    if (!temperatureFile.IsEmpty()) out << "    temperature_file       : " << temperatureFile.CStr() << std::endl;
    out << "    do_thermal_expansion   : " << (doThermalExpansion ? 1 : 0) << std::endl;
}
