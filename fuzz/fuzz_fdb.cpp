// libFuzzer target of the analysis database reader: the input is opened as a database file with
// a one-brick ABAQUS mesh through the ABAQUS wrapper. A failed open must end in a documented
// error and leave the core reset (no model, no flaw, no history, no state bits); an open that
// succeeds is saved, opened and saved again until it settles, and the written text must then be
// stable.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/state/core_owner.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/tractions_front.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fuzz/fuzz_support.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/template_params.hpp"
#include "records/tractions/crack_traction_list.hpp"

namespace {

const char* const kBrick =
    "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
    "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000.0, 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";

const std::string& MeshFile()
{
    static const std::string path = KelFuzz::WriteScratch("brick.inp", kBrick, std::char_traits<char>::length(kBrick));
    return path;
}

// True when the file opened; false for a documented failure, after which the core must be reset.
bool Open(KCore::KELCore& core, const std::string& path)
{
    KCore::ModelFront& model = KCore::ModelFrontOf(core);
    bool opened = false;
    try {
        opened = KelFuzz::ReadDocumented([&] { model.OpenFdbModel(path.c_str(), "", {}, MeshFile().c_str(), "", ""); });
    } catch (const TemplateParams::FormatException&) {
    } catch (const KTools::ExceptBase&) {
    }
    if (!opened && (model.CurrentModel() || KCore::InsertFrontOf(core).CurrentFlaw() ||
                    KCore::GrowthFrontOf(core).CrackHistory() || model.ModelState() != 0 ||
                    KCore::TractionsFrontOf(core).CrackTractions()->tractions.Count() != 0))
        std::abort();  // a failed open left part of a model behind
    return opened;
}

std::string Saved(KCore::KELCore& core, const std::string& path)
{
    KCore::ModelFront& model = KCore::ModelFrontOf(core);
    model.WriteFdbFile(path.c_str(), *model.StaticMeta());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool ready = [] {
        KTools::Logger::Instance().CloseHandlers();
        KCore::InstallCodeWrappers();
        RegisterGrowthModels();
        HistoryItem::SetClockForTest(1'800'000'000);
        return true;
    }();
    (void)ready;
    const std::string input = KelFuzz::WriteScratch("input.fdb", data, size);
    const KCore::CoreHandle core = KCore::MakeCore();
    if (!Open(*core, input)) return 0;

    // The file as this core writes it may differ from the input; from the first write on, a
    // save of an opened save must be the same bytes.
    const std::string saved = KelFuzz::ScratchDir() + "/saved.fdb";
    std::string previous = Saved(*core, saved);
    for (int pass = 0; pass < 3; ++pass) {
        const KCore::CoreHandle again = KCore::MakeCore();
        if (!Open(*again, saved)) KelFuzz::RoundTripChanged(previous, "(the written file did not open)");
        const std::string next = Saved(*again, saved);
        if (next == previous) return 0;
        previous = next;
    }
    KelFuzz::RoundTripChanged(previous, "(the written file did not settle)");
}
