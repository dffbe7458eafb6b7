#pragma once
// The ABAQUS wrapper pointed at the ABAQUS stand-in (ccx behind it), as the tests that solve in
// ccx run it: the settings' executable and results-script version, and the wrapper's output
// options read back from those settings with an empty command (the stand-in is started as the
// executable itself). Link kel_testsupport_standins.
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/standins/standins.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace KelTest {

/// The settings' "kel_abaqus" section names the stand-in and results-script version 1.
inline void UseAbaqusStandin()
{
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.WriteString("kel_abaqus", "executable", StandinPath("abaqus").c_str());
    settings.WriteString("kel_abaqus", "version", "1");
}

/// UseAbaqusStandin, then the output options those settings give, the command left empty.
inline AbaqusOutOptions AbaqusStandinOptions()
{
    UseAbaqusStandin();
    AbaqusOutOptions options;
    ReadAbaqusSettings(KTools::Settings::Instance(), options);
    options.command = KTools::String();
    return options;
}

}  // namespace KelTest
