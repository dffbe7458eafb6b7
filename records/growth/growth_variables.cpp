/*
 * Writes the step variables of crack growth as a keyword section and reads such a section back.
 * Write leaves out values that stand for "not given", and Read starts from the defaults, so an
 * omitted line comes back as its default. Read checks the keyword and version lines first, then
 * takes the key lines in file order up to the closing parenthesis. A section error leaves Read
 * with the stopping place added to it.
 */
#include "records/growth/growth_variables.hpp"

#include <ostream>

#include "records/base/section_text.hpp"

void GrowthVariables::SetDefaults() { *this = GrowthVariables(); }

void GrowthVariables::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out, out.precision());
    out << "GROWTH_VARIABLES\n(\nVERSION: " << kVersion << '\n';
    if (dist_step > 0) {
        out << "DIST_STEP: " << dist_step << '\n';
        out << "SCALE_NODE: " << scale_node << '\n';
    }
    if (cycles_step > 0) out << "CYCLES_STEP: " << cycles_step << '\n';
    if (time_step > 0) out << "TIME_STEP: " << time_step << '\n';
    if (passes_step > 0) out << "PASSES_STEP: " << passes_step << '\n';
    if (user_ext_scale != 1.0) out << "USER_EXT_SCALE: " << user_ext_scale << '\n';
    if (start_cycle > 0) out << "START_CYCLE: " << start_cycle << '\n';
    if (start_time > 0) out << "START_TIME: " << start_time << '\n';
    if (end_cycle > 0) out << "END_CYCLE: " << end_cycle << '\n';
    if (end_time > 0) out << "END_TIME: " << end_time << '\n';
    if (front_mult.Count() > 0) {
        out << "FRONT_MULT:";
        for (const double m : front_mult) out << ' ' << m;
        out << '\n';
    }
    out << ")\n";
}

void GrowthVariables::Read(KTools::FileIterator& it)
try {
    it.NextLine();
    if (!(it[0] == "GROWTH_VARIABLES")) throw FormatException();
    it.NextLine();  // the opening line is not examined
    SetDefaults();

    it.NextLine();
    if (!(it[0] == "VERSION:")) throw FormatException();
    if (SectionText::ParseInt(it[1]) > kVersion) throw VersionException();

    struct RealKey {
        const char* key;
        double GrowthVariables::*field;
    };
    // Ties each key to the member it fills. A key that matches nothing here is skipped without an
    // error, so a new real field needs an entry in this table as well as a line in Write.
    static constexpr RealKey kRealKeys[] = {
        {"DIST_STEP:", &GrowthVariables::dist_step},        {"SCALE_NODE:", &GrowthVariables::scale_node},
        {"CYCLES_STEP:", &GrowthVariables::cycles_step},    {"TIME_STEP:", &GrowthVariables::time_step},
        {"PASSES_STEP:", &GrowthVariables::passes_step},    {"USER_EXT_SCALE:", &GrowthVariables::user_ext_scale},
        {"START_CYCLE:", &GrowthVariables::start_cycle},    {"START_TIME:", &GrowthVariables::start_time},
        {"END_CYCLE:", &GrowthVariables::end_cycle},        {"END_TIME:", &GrowthVariables::end_time},
    };

    for (it.NextLine(); !(it[0] == ")"); it.NextLine()) {
        // Also the end of the input, whose empty line has no value.
        if (it.NumValues() < 2) throw FormatException();
        const KTools::String key = it[0];
        // Read but not written: MEDIAN_STEP: 0.1 is stored as dist_step 0.1 with scale_node 0.5
        // and goes out again as DIST_STEP and SCALE_NODE. A SCALE_NODE line further down still
        // replaces the 0.5.
        if (key == "MEDIAN_STEP:") {
            dist_step = SectionText::ParseReal(it[1]);
            scale_node = 0.5;
        } else if (key == "FRONT_MULT:") {
            for (int i = 1; i < it.NumValues(); ++i) front_mult.Append(SectionText::ParseReal(it[i]));
        } else {
            for (const RealKey& k : kRealKeys) {
                if (key == k.key) this->*k.field = SectionText::ParseReal(it[1]);
            }
        }
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    // Rethrows the same object, so callers can still catch the derived exception type.
    throw;
}
