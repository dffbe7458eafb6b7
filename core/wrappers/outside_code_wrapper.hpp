#pragma once
// The base of the wrappers for the codes whose files this build reads none of (SIERRA, whose
// decks and results a plug-in outside this system would read, and OxBOLT): the readers that give
// nothing, the deck writer that writes nothing, and ExecuteSolver as the command file and the
// program's start of the code's ExecuteArgs. Stateless, like every wrapper (the factory's code is
// not read here: each code names itself).
#include <istream>

#include "core/app/code_wrapper.hpp"

namespace KCore {

class OutsideCodeWrapper : public CodeWrapper {
public:
    /// False.
    bool ReadMeshStrain(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                        FemResultsPtr& results) override;
    /// False.
    bool ReadMeshResults(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                         FemResultsPtr& results) override;
    /// Null.
    FemModelPtr ReadModelWithExtras(const KTools::String& file, std::istream& in,
                                    const KTools::List<KTools::FileName>* extra_files, int read_mode,
                                    int reader_option) override;
    /// Null.
    FemModelPtr ReadModel(const KTools::String& file, std::istream& in) override;
    /// Null.
    FemResultsPtr ReadModalResponse(const KTools::String& steady_file, const KTools::String& modal_file,
                                    KTools::FemModel* model, int* core_flags, KELCore* core,
                                    bool map_to_submodel) override;
    /// Changes nothing.
    void ReadCIData(const KTools::String& file, KTools::FemModel* model, KELCore* core,
                    KTools::List<KTools::Vec3D>& points, KTools::List<KTools::List<double>>& values,
                    bool map_to_submodel) override;
    /// Writes nothing.
    void WriteModel(const KTools::String& file, std::ostream& out, KTools::FemModel* model, int reserved,
                    KELCore* core, int write_mode) override;
    /// ExecuteArgs with `command` split; the other arguments have no effect.
    bool ExecuteSolver(const KTools::String& command, const KTools::String& aux_text, const KTools::String& job_file,
                       bool write_only, bool post_process, KTools::String extra_list, bool check_output,
                       bool volume_mesher) override;

    /// ExecuteSolver with the program and its arguments as words (`args`; empty: `command` is
    /// split): writes `command` into `job_file` without extension + ".txt", returns false with
    /// `write_only`, else runs the program (where, each code says).
    virtual bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                             const KTools::String& job_file, bool write_only) = 0;

protected:
    explicit OutsideCodeWrapper(int type) : CodeWrapper(type) {}

    /// The ReadModelMeshOnly stub: writes "<code> ReadModelMeshOnly Stub" to standard error; null.
    static FemModelPtr MeshOnlyStub(const char* code);
};

}  // namespace KCore
