/*
 * Gathers the raw and fitted points of each front from the fitter, writes them as nested text
 * blocks, and builds the plot titles; a separate function turns grow flags and factors into
 * multipliers. Collect's profiles go to Write, while the orders and correlations it reports go to
 * PlotTitle. Fronts are identified by list index throughout, counted from 0 in the file and from 1
 * in titles.
 */
#include "gui/growth_plan/models/front_profile_files.hpp"

#include <cstdio>
#include <iomanip>
#include <locale>
#include <ostream>
#include <sstream>

#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace FrontProfileFiles {

std::string DataLine(double x, double y)
{
    std::ostringstream line;
    // Keeps the decimal point a point and digits ungrouped whatever the program's global locale
    // is.
    line.imbue(std::locale::classic());
    // The width applies to the next value only, so x is padded and y is not, while the precision
    // holds for both: 0.5 and 0.15 give 19 blanks, then "0.5 0.15".
    line << std::setprecision(15) << std::setw(22) << x << ' ' << y;
    return line.str();
}

void Write(std::ostream& out, const char* keyword, const KTools::List<FrontProfile>& fronts)
{
    out << keyword << '\n' << "{\n" << "VERSION: 1\n" << "NUM_CRACK_FRONTS: " << fronts.Count() << '\n';
    for (int i = 0; i < fronts.Count(); ++i) {
        const FrontProfile& front = fronts[i];
        // The count covers the raw pairs only; a reader finds the end of the fit block by its
        // closing brace.
        out << "CRACK_FRONT: " << i << ' ' << front.raw.Count() << '\n';
        out << "RAW_DATA\n{\n";
        for (int k = 0; k < front.raw.Count(); ++k) out << DataLine(front.raw[k].first, front.raw[k].second) << '\n';
        out << "}\nFIT_DATA\n{\n";
        for (int k = 0; k < front.fit.Count(); ++k) out << DataLine(front.fit[k].first, front.fit[k].second) << '\n';
        out << "}\n";
    }
    out << "}\n";
}

KTools::List<FrontProfile> Collect(FlawFront& fitter, int fronts, bool kink, int order, int ignoreFirst,
                                   int ignoreLast, KTools::List<int>* keptOrders, KTools::List<double>* correlations)
{
    KTools::List<FrontProfile> out;
    for (int f = 0; f < fronts; ++f) {
        const FlawFront::ProfileData data = kink ? fitter.KinkAngleData(f, ignoreFirst, ignoreLast, order)
                                                 : fitter.ExtensionData(f, ignoreFirst, ignoreLast, order);
        out.Append(FrontProfile{data.raw, data.fit});
        // Appends without clearing, so the index equals the front number only if the caller passes
        // an empty list.
        if (keptOrders) keptOrders->Append(data.order);
        if (correlations) correlations->Append(data.correlation);
    }
    return out;
}

std::string PlotTitle(int front, int fitOrder, int keptOrder, double correlation)
{
    // snprintf cuts a longer translated text to fit and still terminates it.
    char text[160];
    // The order asked for only selects the form of the title; the order printed is the one the fit
    // kept.
    if (fitOrder == -1)
        std::snprintf(text, sizeof text, KTools::Translate("Crack front: %d"), front + 1);
    else
        std::snprintf(text, sizeof text, KTools::Translate("Crack front: %d; Order: %d; Cor coeff: %f"), front + 1,
                      keptOrder, correlation);
    return text;
}

}  // namespace FrontProfileFiles

namespace GrowthFactorHandOver {

KTools::List<double> Multipliers(const KTools::List<bool>& grow, const KTools::List<double>& factors)
{
    KTools::List<double> out;
    for (int i = 0; i < factors.Count(); ++i) {
        // A front beyond the end of the flags counts as growing: flags {false} with factors {0.5,
        // 0.8} give {0, 0.8}.
        const bool grows = i >= grow.Count() || grow[i];
        if (grows && factors[i] == 0.0)
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Crack growth flag is true, but factor = 0.0"));
        out.Append(grows ? factors[i] : 0.0);
    }
    return out;
}

}  // namespace GrowthFactorHandOver
