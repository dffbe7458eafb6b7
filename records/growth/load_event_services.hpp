#pragma once
// LoadEventServices: what the load-event evaluation needs of other subsystems, each behind its
// own hook: the fracture parameters give the mixed non-proportional loading (MNPL) equivalent,
// the application core reads a temperature analysis and finds temperatures in it. Each subsystem
// registers its implementation at start-up; until one is registered every call that needs it
// raises std::logic_error ("... not built yet"), never a silent 0.
#include "ktools/base/vec.hpp"

class GrowthParams;
class LoadEvent;

class LoadEventServices {
public:
    /// The MNPL equivalent of a loaded cycle: the angle found and, at that angle, the
    /// equivalent range and ratio.
    struct MnplResult {
        double angle = 0.0;
        double range = 0.0;
        double ratio = 0.0;
    };

    /// Registered by the fracture parameters.
    class Fracture {
    public:
        virtual ~Fracture() = default;
        /// MNPL computation for the loaded vectors (Kmax + Kstatic, Kmin + Kstatic).
        virtual MnplResult Mnpl(const KTools::Vec3D& kmaxLoaded, const KTools::Vec3D& kminLoaded,
                                const GrowthParams& gp) = 0;
    };

    /// Registered by the application core.
    class Core {
    public:
        virtual ~Core() = default;
        /// Reads the event's temperature analysis (tempModelType, tempModelFile, tempResultsFile)
        /// and sets its tempModel, tempResults and pointQuery. False when it cannot be read.
        virtual bool ReadTemperatureAnalysis(LoadEvent& event) = 0;
        /// The temperature at a position of the event's pointQuery for (tempLoadStep,
        /// tempSubstep); 0.0 when no element holds the position.
        virtual double TemperatureAtPoint(const LoadEvent& event, const KTools::Vec3D& position) = 0;
    };

    /// Makes the implementation the process-wide one (null unregisters). Not owned.
    static void RegisterFracture(Fracture* services);
    static void RegisterCore(Core* services);
    /// The registered implementation. Throws std::logic_error naming `what` when none is.
    static Fracture& GetFracture(const char* what);
    static Core& GetCore(const char* what);
};
