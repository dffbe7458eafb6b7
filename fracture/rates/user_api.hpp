#pragma once
// UserAPI: the one host of the user's Python hook file in the process. It starts the embedded
// interpreter on first use, loads the file (only when asked to: reading a model that names a
// hook file never runs it), finds which hooks the file defines, hands the hooks the current
// crack data through the Quillon module, calls them and checks their results.
#include <exception>

#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"

class CrackGrowth;

class UserAPI {
public:
    /// A hook raised the script's KCritical exception: the point is critical.
    class KCriticalException : public KTools::TextError {};

    /// Hook bits of the present and enabled masks.
    enum Hook {
        kOnInitialize = 1,
        kOnNewPoint = 2,
        kOnKinkAngle = 4,
        kOnCyclesGrowthRate = 8,
        kOnTimeGrowthRate = 16,
        kOnStartStep = 32,
        kOnEndStep = 64,
    };

    static UserAPI& Instance();

    /// Where Maximize.py and Vec3D.py are imported from, ahead of everything else on the
    /// module path. Default: "python" under $KELVANE_PATH, else the folder the build names.
    static void SetModuleDirectory(const KTools::String& dir);
    static KTools::String ModuleDirectory();

    /// The hook bits of the user-extension option flags of the core command (1 on_initialize,
    /// 2 on_new_point, 8 on_kink_angle, 16 on_cycles_growth_rate, 32 on_time_growth_rate,
    /// 64 on_start_step, 128 on_end_step).
    static int HooksFromExtensionFlags(int flags);
    /// The name of the hook of one bit of the masks ("on_start_step" for kOnStartStep); empty
    /// for any other value.
    static KTools::String HookName(int bit);

    /// Loads (or loads again) a hook file; false, with the Python error printed, when it fails.
    /// Names and hooks of a file loaded before are dropped.
    bool LoadFile(const KTools::String& path);
    /// Enables exactly the hooks the user-extension flags name.
    void SetExtensionFlags(int flags) { hooksEnabled_ = HooksFromExtensionFlags(flags); }

    bool Initialize(const CrackGrowth* data);
    bool StartStep(const CrackGrowth* data, int step);
    bool EndStep(const CrackGrowth* data, int step);
    bool NewPoint(const CrackGrowth* data, int step, int front, int point, double& extension, double& angle);
    bool KinkAngle(const CrackGrowth* data, int step, int front, int point, double& angle);
    bool CyclesGrowthRate(double dK, double R, double temperature, double& rate);
    bool TimeGrowthRate(double K, double temperature, double& rate);
    /// Calls a hook that returns a number with `count` float arguments.
    bool CallScalarHook(const char* name, const double* args, int count, double& result);

    /// Hands the record and indices to Quillon and keeps them for pending initialisation and for
    /// the growth-rate hooks, each of which gets them handed over again (Quillon lets go of the
    /// record after every hook).
    void SetCurrent(const CrackGrowth* data, int step, int front, int point);
    void PassToQuillon(const CrackGrowth* data, int step, int front, int point);

    bool IsStarted() const { return pythonStarted_; }
    bool IsLoaded() const { return loaded_; }
    bool IsInitialised() const { return initialised_; }
    int HooksPresent() const { return hooksPresent_; }
    int HooksEnabled() const { return hooksEnabled_; }
    const KTools::String& FileName() const { return fileName_; }
    /// Why the last load or hook call failed, as the interpreter put it (a hook's traceback and
    /// exception, or that the file does not define the hook); empty after a load that worked.
    const KTools::String& ErrorText() const { return errorText_; }
    /// The exit status the file or hook asked for when the last load or hook call failed by
    /// calling sys.exit (ErrorText then names the hook, the file and the status); -1 otherwise.
    /// The process goes on: ending the run is the caller's to do.
    int ExitStatus() const { return exitStatus_; }

    const CrackGrowth* currentGrowthRecord = nullptr;

private:
    UserAPI() = default;
    /// Runs on_initialize first when it is enabled and has not run; false when it fails.
    bool PendingInitialize(const CrackGrowth* data);

    bool pythonStarted_ = false;
    bool loaded_ = false;
    bool initialised_ = false;
    int hooksPresent_ = 0;
    int hooksEnabled_ = 0;
    int currentIndex_[3] = {0, 0, 0};  ///< step, front and point of the last SetCurrent
    KTools::String fileName_;
    KTools::String errorText_;
    int exitStatus_ = -1;
};
