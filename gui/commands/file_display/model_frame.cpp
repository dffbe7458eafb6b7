/*
 * Supplies what the movie windows need from an analysis database, in two steps that share no
 * state. ReadStaticMeta finds and reads the section that describes the analysis; Build reads a
 * mesh file with the reader of its analysis code, reconstructs the surface geometry from the mesh
 * and has the display built from that. Both report failure by throwing, so a frame that is
 * returned has passed through each stage.
 */
#include "gui/commands/file_display/model_frame.hpp"

#include <fstream>

#include "core/app/code_wrapper.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "display/model_display.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/command_logic/fdb_header_scan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"

namespace {

// Analysis codes whose models are not numbered into regions by their sections.
constexpr int kSierraCode = 16;
constexpr int kOxboltCode = 32;

}  // namespace

namespace ModelFrames {

void ReadStaticMeta(std::istream& in, const KTools::String& fileName, AnalysisMeta& meta)
{
    KTools::FileIterator it(in, 0);
    it.SetFileName(fileName);
    it.ReadLine();
    KelOpen::FindKeywordLine(it, "STATICMETA");
    // The count is tested first, so that it[0] is not read from a line without values.
    if (it.NumValues() == 0 || !(it[0] == "STATICMETA")) {
        // No analysis metadata: a database file no movie can use.
        AnalysisMeta::FormatException missing;
        missing.Locate(it);
        throw missing;
    }
    // The search has already consumed the keyword line; it goes back so that the reader starts on
    // it.
    it.PushBackLine();
    meta.Read(it);
}

ModelFrame Build(const KTools::String& meshFile, int analType, double edgeAngle)
{
    std::ifstream meshIn(meshFile.CStr(), std::ios::binary);
    std::unique_ptr<KCore::CodeWrapper> wrapper = KCore::CodeWrapper::Create(analType);
    if (!meshIn || !wrapper) throw KCore::FileReadError(meshFile);
    const KTools::List<KTools::FileName> noExtras;
    std::unique_ptr<KTools::FemModel> model = wrapper->ReadModelWithExtras(meshFile, meshIn, &noExtras, 0, 0);
    if (!model) throw KCore::FileReadError(meshFile);

    GeomRecon recon;
    if (edgeAngle > 0.0) recon.SetKinkAngle(edgeAngle);
    const bool bySections = analType != kSierraCode && analType != kOxboltCode;
    GeomReconFromFemModel(*model, recon, bySections, -1, false);
    recon.Reconstruct(false);

    ModelFrame frame;
    // The trees are filled in the same frame that owns the display; returning it moves the
    // pointers, not the trees.
    frame.display = BuildModelDisplay(recon, nullptr, frame.surfaceTree, frame.facetTree);
    return frame;
}

}  // namespace ModelFrames
