/*
 * Gathers each crack front's raw and fitted profile points from the fitter and formats them as
 * text. DisplayFitOrder yields a value in the form ProfilePlots takes as maxOrder, where -1 leaves
 * the raw points alone, and ProfileFileText writes the finished list in order.
 */
#include "gui/growth/models/profile_plot_data.hpp"

#include <iomanip>
#include <locale>
#include <sstream>

#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/fit_front_params.hpp"

int DisplayFitOrder(int fitType, int order) { return fitType == FitFrontParams::KINK_EXTEN_POLY ? order : -1; }

KTools::List<ProfilePlotData> ProfilePlots(FlawFront& fitter, int fronts, bool kink, int maxOrder, int ignoreFirst,
                                           int ignoreLast)
{
    KTools::List<ProfilePlotData> plots;
    for (int f = 0; f < fronts; ++f) {
        ProfilePlotData plot;
        // Handed to the fitter beside maxOrder; the title reports this value, not the order asked
        // for.
        int kept = maxOrder;
        double correlation = 0.0;
        if (kink)
            fitter.KinkAngleProfilePlot(f, plot.raw, plot.fit, kept, correlation, ignoreFirst, ignoreLast, maxOrder);
        else
            fitter.ExtensionProfilePlot(f, plot.raw, plot.fit, kept, correlation, ignoreFirst, ignoreLast, maxOrder);
        if (maxOrder == -1) {
            // The fitter is called for -1 too, so whatever it left in fit is dropped here.
            plot.fit.Clear();
            plot.title = KTools::String::Format(KTools::Translate("Crack front: %d"), f + 1);
        } else {
            plot.title = KTools::String::Format(KTools::Translate("Crack front: %d; Order: %d; Cor coeff: %f"), f + 1,
                                                kept, correlation);
        }
        plots.Append(std::move(plot));
    }
    return plots;
}

KTools::String ProfileFileText(const KTools::List<ProfilePlotData>& plots, bool kink)
{
    std::ostringstream out;
    // Another global locale could write decimal commas or group digits, as 12,000 for 12000.
    out.imbue(std::locale::classic());
    out << std::setprecision(15);
    out << (kink ? "KINK_ANGLE" : "EXTENSION") << "\n{\nVERSION: 1\nNUM_CRACK_FRONTS: " << plots.Count() << "\n";
    const auto pairs = [&out](const KTools::List<KTools::UPair<double>>& points) {
        out << "{\n";
        // setw covers only the next value, so the first column is padded to 22 and the second is
        // not.
        for (const auto& p : points) out << std::setw(22) << p.first << ' ' << p.second << "\n";
        out << "}\n";
    };
    for (int i = 0; i < plots.Count(); ++i) {
        // Fronts count from 0 here but from 1 in the plot titles; the count covers the raw points
        // only.
        out << "CRACK_FRONT: " << i << ' ' << plots[i].raw.Count() << "\nRAW_DATA\n";
        pairs(plots[i].raw);
        out << "FIT_DATA\n";
        pairs(plots[i].fit);
    }
    out << "}\n";
    return KTools::String(out.str().c_str());
}
