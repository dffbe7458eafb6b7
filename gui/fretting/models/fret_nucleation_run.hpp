#pragma once
// The nucleation preview behind the wizard's results page, free of any toolkit: turns the
// wizard's choices into a life model on the wizard's copy of the fretting record, computes it
// for the record's load cases or searches the most damaging load-step pair, and skips the work
// when nothing that counts has changed since the last time.
#include <functional>
#include <memory>
#include <string>

#include "fracture/fretting/fret_contact_data.hpp"
#include "fracture/fretting/fretting_life.hpp"
#include "gui/fretting/models/fret_nucleation.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/numeric/interp_func.hpp"

namespace FretGui {

/// A new life model of a model code (another code: the bare base, whose Compute does nothing).
std::unique_ptr<Fretting::FrettingNucleationLife> MakeNucleationModel(
    int model, const KTools::Dict<KTools::String, double>& parameters, int averaging);

/// The averaging length first offered: half the smallest distance between two distinct contact
/// nodes when it is positive, else 0.001.
double InitialLengthScale(const Fretting::FretContactData& data);

/// What one preview computation came to.
enum class PreviewOutcome {
    kSkipped,    ///< the inputs equal the last computed ones: nothing done
    kComputed,   ///< computed once for the record's load cases
    kPairFound,  ///< the search found a pair and wrote it into the record
    kNoPair,     ///< the search found no damaging pair: the record keeps its previous pair
};

class FretNucleationPreview {
public:
    using ModelFactory = std::function<std::unique_ptr<Fretting::FrettingNucleationLife>(
        int, const KTools::Dict<KTools::String, double>&, int)>;
    /// Builds the record's contact data; may throw (the caller shows the error).
    using ContactBuilder = std::function<void(Fretting::FretModelData&)>;

    /// `record` (the wizard's copy) and the three analysis objects are not owned.
    FretNucleationPreview(Fretting::FretModelData& record, KTools::FemModel* model, KTools::FemResults* results,
                          KTools::MeshTools* locator, ContactBuilder buildContact,
                          ModelFactory factory = MakeNucleationModel);

    /// One computation from the wizard's inputs (the residual data read only when asked for).
    /// Exceptions of the model and of the contact builder pass through; the inputs then count as
    /// not computed, so the next call tries again.
    PreviewOutcome Compute(const NucleationInputs& inputs, const KTools::InterpFunc& residual,
                           const KTools::List<int>& residualFaces, const PairProgress& progress);

    /// The next Compute runs even with unchanged inputs (another page replaced the model).
    void Invalidate() { stale_ = true; }
    /// False after a search that found no damaging pair, until an input changes.
    bool FinishAllowed() const { return !noPair_; }
    /// The text of the last search: the pair found, or "no damaging load-step pair found".
    const std::string& SearchText() const { return searchText_; }
    const NucleationInputs& LastInputs() const { return last_; }
    int ContactBuilds() const { return contactBuilds_; }

    static constexpr const char* kNoPairText = "no damaging load-step pair found";

private:
    void Prepare(Fretting::FrettingNucleationLife& life, const NucleationInputs& inputs,
                 const KTools::InterpFunc& residual, const KTools::List<int>& residualFaces);

    Fretting::FretModelData& record_;
    KTools::FemModel* model_;
    KTools::FemResults* results_;
    KTools::MeshTools* locator_;
    ContactBuilder buildContact_;
    ModelFactory factory_;
    NucleationInputs last_;  ///< model 0, averaging 0, no parameters, no residual at first
    bool stale_ = false;
    bool noPair_ = false;
    bool contactBuilt_ = false;
    int contactBuilds_ = 0;
    std::string searchText_;
};

}  // namespace FretGui
