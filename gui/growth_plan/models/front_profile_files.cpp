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
    line.imbue(std::locale::classic());
    line << std::setprecision(15) << std::setw(22) << x << ' ' << y;
    return line.str();
}

void Write(std::ostream& out, const char* keyword, const KTools::List<FrontProfile>& fronts)
{
    out << keyword << '\n' << "{\n" << "VERSION: 1\n" << "NUM_CRACK_FRONTS: " << fronts.Count() << '\n';
    for (int i = 0; i < fronts.Count(); ++i) {
        const FrontProfile& front = fronts[i];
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
        FrontProfile profile;
        int kept = order;
        double correlation = 0.0;
        if (kink)
            fitter.KinkAngleProfilePlot(f, profile.raw, profile.fit, kept, correlation, ignoreFirst, ignoreLast, order);
        else
            fitter.ExtensionProfilePlot(f, profile.raw, profile.fit, kept, correlation, ignoreFirst, ignoreLast, order);
        // The samples of the fit: from -0.05 by repeated addition of 1.1 / (raw points) while at
        // most 1.05, so that the accumulated rounding decides the last sample as the table has it
        // (20 raw points: 20 samples, the last at 0.995).
        const KTools::List<KTools::XYPolyFit>& fits = kink ? fitter.kinkAngleFits : fitter.extensionFits;
        if (order != -1 && f < fits.Count() && profile.raw.Count() > 0) {
            profile.fit.Clear();
            const double step = 1.1 / profile.raw.Count();
            for (double x = -0.05; x <= 1.05; x += step) profile.fit.Append(KTools::UPair<double>{x, fits[f].Evaluate(x)});
        }
        out.Append(profile);
        if (keptOrders) keptOrders->Append(kept);
        if (correlations) correlations->Append(correlation);
    }
    return out;
}

std::string PlotTitle(int front, int fitOrder, int keptOrder, double correlation)
{
    char text[160];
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
        const bool grows = i >= grow.Count() || grow[i];
        if (grows && factors[i] == 0.0)
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Crack growth flag is true, but factor = 0.0"));
        out.Append(grows ? factors[i] : 0.0);
    }
    return out;
}

}  // namespace GrowthFactorHandOver
