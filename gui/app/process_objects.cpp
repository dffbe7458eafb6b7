#include "gui/app/process_objects.hpp"

#include <memory>

namespace KelProcess {
namespace {

// Every holder of the program in one place, each empty until its first use. Members are
// destroyed in the reverse order of their declaration, so the declaration order is the reverse
// of the release order at exit: the plot font name, the symbol-label dictionary and the
// file-name characters first, then the view-page integer, the OpenGL choice last.
struct Holders {
    std::unique_ptr<int> glVersion;
    std::unique_ptr<int> viewPageInteger;
    std::unique_ptr<KTools::String> fileNameCharacters;
    std::unique_ptr<KTools::Dict<KTools::String, KTools::String>> symbolLabels;
    std::unique_ptr<KTools::String> plotFontName;
};

Holders& TheHolders()
{
    static Holders holders;
    return holders;
}

template <typename T, typename Make>
T& Held(std::unique_ptr<T>& holder, Make make)
{
    if (!holder) holder = make();
    return *holder;
}

}  // namespace

int& RequestedGlVersion()
{
    return Held(TheHolders().glVersion, [] { return std::make_unique<int>(0); });
}

const KTools::String& FileNameCharacters()
{
    return Held(TheHolders().fileNameCharacters, [] {
        return std::make_unique<KTools::String>(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- ");
    });
}

const KTools::Dict<KTools::String, KTools::String>& SymbolLabels()
{
    return Held(TheHolders().symbolLabels, [] {
        static const char* const kPairs[][2] = {
            {"alpha", "\\alpha"},
            {"A", "A"},
            {"B", "B"},
            {"C", "C"},
            {"CSX", "C_{SX}"},
            {"C1", "C_1"},
            {"C2", "C_2"},
            {"C3", "C_3"},
            {"C4", "C_4"},
            {"dadN", "da \\slash dN"},
            {"dadt", "da \\slash dt"},
            {"D", "D"},
            {"DK", "\\Delta K"},
            {"DKth", "\\Delta K_{thresh}"},
            {"flow_ratio", "\\sigma_{\\rm max} \\slash \\sigma_{\\rm flow}"},
            {"K", "K"},
            {"Kc", "K_{crit}"},
            {"Kth", "K_{thresh}"},
            {"n", "n"},
            {"nSX", "n_{SX}"},
            {"n1", "n_1"},
            {"n2", "n_2"},
            {"m", "m"},
            {"m_pos", "mp"},
            {"m_neg", "mn"},
            {"P", "P"},
            {"Q", "Q"},
            {"R", "R"},
            {"T", "T"},
            {"Tblend", "T_{blend}"},
            {"Tth", "T_{th}"},
            {"YS", "\\sigma_{YS}"},
        };
        auto labels = std::make_unique<KTools::Dict<KTools::String, KTools::String>>();
        for (const auto& pair : kPairs) labels->Insert(KTools::String(pair[0]), KTools::String(pair[1]));
        return labels;
    });
}

int SharedViewPageInteger()
{
    return Held(TheHolders().viewPageInteger, [] { return std::make_unique<int>(0); });
}

KTools::String& PlotFontName()
{
    return Held(TheHolders().plotFontName, [] { return std::make_unique<KTools::String>(); });
}

}  // namespace KelProcess
