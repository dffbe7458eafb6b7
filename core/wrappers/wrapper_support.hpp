#pragma once
// Small pieces the code wrappers share in their run operations: a stopwatch that stops on every
// path, the open test of a file, the replacement of the core's analysis record, the status bits
// of the core flags, and the texts of recorded lists.
#include <fstream>
#include <memory>

#include "core/app/kel_core.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/timers.hpp"
#include "records/analysis_meta.hpp"

namespace KCore::WrapperSupport {

/// Bits of the core flags the wrappers set or clear.
constexpr int kModelNotSaved = 0x1;   ///< the cracked model has not been saved
constexpr int kResultsRead = 0x10;
constexpr int kTemperaturesPresent = 0x20;
constexpr int kCrackFacePressures = 0x40;
constexpr int kContactPressures = 0x100;

/// A named stopwatch of the process-wide timers, stopped when the scope ends (exceptions
/// included) or earlier by Stop().
class TimerScope {
public:
    TimerScope(const char* name, int level) : token_(KTools::Timers::Instance().Start(name, level)) {}
    ~TimerScope() { Stop(); }
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;
    void Stop()
    {
        if (token_ < 0) return;
        KTools::Timers::Instance().Stop(token_);
        token_ = -1;
    }

private:
    int token_;
};

/// Whether the file opens for reading.
inline bool Opens(const KTools::String& name)
{
    std::ifstream in(name.CStr(), std::ios::binary);
    return in.good();
}

/// The core's analysis record, or a default one when the core holds none (or there is no core).
inline AnalysisMeta CopyMeta(const KELCore* core)
{
    return core && core->analysisMeta ? *core->analysisMeta : AnalysisMeta();
}

/// Makes a copy of `meta` the core's analysis record.
inline void StoreMeta(KELCore* core, const AnalysisMeta& meta)
{
    if (core) core->analysisMeta = std::make_unique<AnalysisMeta>(meta);
}

/// Clears the "cracked model not saved" bit.
inline void ClearNotSaved(int* core_flags)
{
    if (core_flags) *core_flags &= ~kModelNotSaved;
}

/// "[a,b,c]": the recorded form of a list.
inline KTools::String ListText(const KTools::List<KTools::String>& items)
{
    KTools::String text = "[";
    for (int i = 0; i < items.Count(); ++i) {
        if (i > 0) text += ",";
        text += items[i];
    }
    return text + "]";
}

inline KTools::String BoolText(bool b) { return b ? "true" : "false"; }
inline KTools::String IntText(int v) { return KTools::String::Format("%d", v); }
inline KTools::String RealText(double v) { return KTools::String::Format("%.15g", v); }

}  // namespace KCore::WrapperSupport
