#include "gui/app/framework/process_objects.hpp"

#include <memory>

#include "gui/growth_params/models/growth_mod_helpers.hpp"

namespace KelProcess {
namespace {

// Every holder of the program in one place, each empty until its first use. Members are
// destroyed in the reverse order of their declaration, so the declaration order is the reverse
// of the release order at exit: the plot font name and the symbol-label dictionary first, then
// the view-page integer, the OpenGL choice last.
struct Holders {
    std::unique_ptr<int> glVersion;
    std::unique_ptr<int> viewPageInteger;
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

const KTools::Dict<KTools::String, KTools::String>& SymbolLabels()
{
    // The growth model tables own the column symbols; the program's dictionary holds the same.
    return Held(TheHolders().symbolLabels, [] {
        auto labels = std::make_unique<KTools::Dict<KTools::String, KTools::String>>();
        for (const KTools::String& key : GrowthModCells::ColumnKeys())
            labels->Insert(key, GrowthModCells::ColumnSymbol(key));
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
