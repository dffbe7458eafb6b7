/*
 * Turns stored kink-angle and toughness values into what the wizard page shows, and the page's
 * entries back into values for the record. The functions keep no state; the toughness path runs
 * from the table's cells through the cell parser into a list that is handed over only when every
 * cell has been read.
 */
#include "gui/growth_params/models/kink_angle_values.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ktools/io/message_catalog.hpp"

namespace KelGrowthModels {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool UsesEtaFactors(int criterion)
{
    // An unset code or one outside the enum, such as 7, gives false.
    return criterion == kKinkMss || criterion == kKinkGeneralized || criterion == kKinkEnergyRelease;
}

int ShownKinkCriterion(int storedCode, bool planarOnly, bool userKinkAvailable)
{
    if (planarOnly) return kKinkPlanar;
    if (storedCode == kKinkUnset) return userKinkAvailable ? kKinkUser : kKinkMts;
    if (storedCode == kKinkUser && !userKinkAvailable) return kKinkMts;
    return storedCode;
}

double KinkLimitDegrees(bool limitSet, double radians) { return limitSet ? radians * kDegreesPerRadian : 0.0; }

double KinkLimitRadians(bool limitOn, double degrees)
{
    return limitOn ? std::fabs(degrees * kRadiansPerDegree) : 0.0;
}

bool KinkPageComplete(bool anisoToughOn, int toughnessCount) { return !anisoToughOn || toughnessCount > 0; }

int KinkNextPage(int growthType) { return growthType == 0 ? 0 : 1; }

KTools::String ToughnessRowLabel(int row)
{
    static const char* const kKcNames[] = {"Kc_12", "Kc_13", "Kc_21", "Kc_23", "Kc_31", "Kc_32"};
    if (row >= 0 && row < 6) return kKcNames[row];
    if (row == 6) return KTools::Translate("l param");
    if (row == 7) return KTools::Translate("n param");
    return KTools::String();
}

// Four digits lose precision: 1234.567 is shown as "1235", and reading that cell back gives 1235.
KTools::String ToughnessCellText(double value) { return KTools::String::Format("%.4g", value); }

bool ParseToughnessCell(const std::string& text, double& value)
{
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    if (begin == text.size()) return false;
    const char* start = text.c_str() + begin;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise
    // count against this number.
    errno = 0;
    const double parsed = std::strtod(start, &end);
    if (end == start) return false;
    // The program's numbers have no hexadecimal form ("0x10" reads 0 everywhere else).
    for (const char* c = start; c != end; ++c)
        if (*c == 'x' || *c == 'X') return false;
    // Overflow gives HUGE_VAL; an underflow to a tiny value is still the number typed.
    if (errno == ERANGE && std::fabs(parsed) > 1.0) return false;
    // Only blanks may follow the number; a NUL inside the text counts as rubbish too.
    for (std::size_t i = static_cast<std::size_t>(end - text.c_str()); i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    // The words "nan" and "inf" parse without a range error and get this far.
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ToughnessFromCells(const KTools::List<KTools::String>& cells, KTools::List<double>& values)
{
    if (cells.Count() != kToughnessRows) return false;
    // Collected apart, so that a bad fifth cell does not leave four new values in the caller's
    // list.
    KTools::List<double> read;
    for (int i = 0; i < cells.Count(); ++i) {
        double v = 0.0;
        // Passing the length keeps a NUL inside the cell, which the parser then refuses; built
        // from the pointer alone, the text would end there and pass as a number.
        if (!ParseToughnessCell(std::string(cells[i].CStr(), static_cast<std::size_t>(cells[i].Length())), v))
            return false;
        read.Append(v);
    }
    values = read;
    return true;
}

}  // namespace KelGrowthModels
