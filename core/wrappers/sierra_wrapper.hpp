#pragma once
// The SIERRA wrapper (model type 16). SIERRA decks (".i") and results (".e") are read and written
// by a plug-in outside this system; this build has none, so every plug-in point yields nothing:
// the model and results readers give null, the deck is left empty, and RunAnalysis writes the
// `.fdb` model file and the command file, keeps earlier results as ".old" and runs SIERRA from
// an argument vector without a shell. The deck sections a plug-in stores in a model (named
// string-list values "/path:KIND") are read and joined here for the global-local join.
#include <istream>
#include <map>
#include <string>

#include "core/wrappers/outside_code_wrapper.hpp"
#include "ktools/base/except.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KCore {

class SierraWrapper : public OutsideCodeWrapper {
public:
    /// The SIERRA plug-in could not be loaded; carries the loader's message. (This build loads
    /// no plug-in, so nothing raises it.)
    class SierraLibError : public KTools::ExceptBase {
    public:
        static constexpr int kCode = 140;
        explicit SierraLibError(const KTools::String& loaderMessage) : KTools::ExceptBase(kCode, loaderMessage) {}
    };

    /// Section kinds: the text after the last ':' or '/' of a section key.
    enum SectionKind : int {
        kNoKind = -1,
        kGeneric = 0,
        kSierra = 1,
        kElemBlock = 2,
        kFunction = 3,
        kMaterial = 4,
        kFemModel = 5,
        kProcedure = 6,
        kRegion = 7,
        kBoundCond = 8,
    };

    /// A section key taken apart: the text, its kind, and the pieces between the ':' and '/'
    /// separators (the kind text left out; a leading separator gives an empty first piece).
    struct ParsedKey {
        KTools::String key;
        int kind = kNoKind;
        KTools::List<KTools::String> components;
    };

    /// Boundary-condition section name -> its number.
    using BoundCondMap = std::map<std::string, int>;

    SierraWrapper() : OutsideCodeWrapper(kModelSierra) {}

    FemResultsPtr RunAnalysis(const KTools::String& job_file, const KTools::String& global_file,
                              AnalysisOptions* options, bool growth_step, int step, const KTools::String& step_tag,
                              const KTools::String& prev_step_tag, KTools::FemModel* model, int* core_flags,
                              KELCore* core, int progress_level) override;
    /// The shared join, carrying the local model's own boundary-condition sections (those no
    /// global section equals) into the joined model's region under the next free numbers. When
    /// the joined model has no region, they are not added and a warning says so.
    FemModelPtr ConnectGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                   AnalysisOptions* options, KELCore* core) override;
    bool ReadMeshStress(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                        FemResultsPtr& results) override;
    FemModelPtr ReadModelMeshOnly(const KTools::String&, std::istream&) override { return MeshOnlyStub("Sierra"); }
    FemResultsPtr ReadResponse(const KTools::String& results_file, KTools::FemModel* model, int* core_flags,
                               KELCore* core, bool map_to_submodel) override;
    void RecordOptions(AnalysisOptions* options, Recorder* recorder) override;
    /// The results database a deck names on its "database name [=] <file>" line; empty for a
    /// ".fi" deck, a deck that does not open, or none.
    KTools::String ResultsDbName(const KTools::String& input_deck) override;
    /// The name of the first "database name [=] <file>" line of an open deck (words compared
    /// lower-cased); empty when there is none or the line stops before the name.
    static KTools::String ReadResultsDbName(std::istream& in, const KTools::String& name);

    /// Runs the program in the directory of `job_file`; one that ends by a signal or with a
    /// non-zero exit status raises ExceptionBase 102 (CheckProgramEnd).
    bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                     const KTools::String& job_file, bool write_only) override;

    // ----- Deck sections -----

    static ParsedKey ParseSectionKey(const KTools::String& key);
    /// Fills `conditions` (cleared first) with the boundary-condition sections of the model and
    /// their numbers; the largest number, -1 when there is none.
    static int CollectBoundConds(KTools::FemModel* model, BoundCondMap& conditions);
    /// The last region of the procedures under the root ("/:GROUND") into `region`, and the keys
    /// of the boundary conditions of each region appended to `keys`.
    static void FindRegionBoundConds(const KTools::FemModel::ValueDict& values, KTools::String& region,
                                     KTools::List<KTools::String>& keys);
    /// Whether two sections hold the same lines in the same order (false when one is missing).
    static bool SameSectionLines(const KTools::String& first_key, const KTools::String& second_key,
                                 const KTools::FemModel::ValueDict& first_values,
                                 const KTools::FemModel::ValueDict& second_values);
    /// A copy of the source section as the next boundary condition of the target's region,
    /// referred to just before the region's closing line. False (nothing changed) when the
    /// target has no such region or the source no such section.
    static bool AddBoundCondSection(const KTools::FemModel::ValueDict& source, const KTools::String& source_key,
                                    KTools::FemModel::ValueDict& target, const KTools::String& region_key);
};

}  // namespace KCore
