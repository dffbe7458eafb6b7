#pragma once
// The crack-face traction dialog's way to the core: each operation of the traction panel goes
// to the core operation of the same name at once, a core error shown in the error box.
#include "gui/tractions/models/traction_list_logic.hpp"

class KelvaneObject;
namespace KCore {
class KELCore;
}

class CmdCrackTractionCallback : public CrackTractionCallback {
public:
    /// Neither is owned.
    CmdCrackTractionCallback(KCore::KELCore* kelCore, KelvaneObject* appObject) : core(kelCore), app(appObject) {}

    const CrackTractionList* Const(int index, double pressure, int loadCase,
                                             const CftTemperature& temperature,
                                             const KTools::String& amplitude) override;
    const CrackTractionList* Delete(int index) override;
    /// A steady (not modal) traction: the core gets second sub-step -1.
    const CrackTractionList* External(int index, int modelType, const KTools::String& meshFile,
                                                    const KTools::String& stressFile, int externalStep,
                                                    int externalSubStep, double stressScale, int loadCase,
                                                    const CftTemperature& temperature,
                                                    const KTools::String& amplitude) override;
    /// The faces go to the core as a file: "<model file without extension>_RS_SURF_<index>.txt",
    /// one face a line; no faces give the core an empty name and write nothing. A file that
    /// cannot be written whole is an error ("Cannot open file") and the core is not called.
    const CrackTractionList* Surface(int index, const KTools::InterpFunc& dist, int loadCase,
                                               const KTools::List<int>& faces, const CftTemperature& temperature,
                                               const KTools::String& amplitude) override;
    const CrackTractionList* Radial1D(int index, int axis, const KTools::Vec3D& offset,
                                             const KTools::InterpFunc& dist, int loadCase,
                                             const CftTemperature& temperature,
                                             const KTools::String& amplitude) override;
    const CrackTractionList* Radial2D(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                                             const CftTemperature& temperature,
                                             const KTools::String& amplitude) override;
    const CrackTractionList* Poly1D(int index, const KTools::Vec3D& forceDir,
                                              const KTools::Vec3D& variationDir, const KTools::Vec3D& origin,
                                              const KTools::List<double>& coefficients, int loadCase,
                                              const CftTemperature& temperature,
                                              const KTools::String& amplitude) override;
    const CrackTractionList* GetTractions() override;

    /// The distribution file of surface traction `index` for the core's model file name.
    static KTools::String SurfaceFileName(const KTools::String& modelFileName, int index);

    KCore::KELCore* core = nullptr;  ///< not owned
    KelvaneObject* app = nullptr;    ///< not owned
};
