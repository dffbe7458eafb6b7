#include "fracture/fatigue/mission_file.hpp"

#include <istream>
#include <string>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/load_step_map.hpp"

namespace {

// The largest analysis load step a mission may name. ReadMissionLoadPairs makes one record for
// every load step up to the largest named, so a garbled number (20,000,000 took 3.2 GB) must not
// reach it; no analysis behind a mission has nearly as many load steps.
constexpr int kMaxLoadStepNumber = 100000;

// What the two readers build from the lines of the shared grammar.
class MissionSink {
public:
    virtual ~MissionSink() = default;
    virtual void StartPair(double scale, double tempMult, int step) = 0;
    virtual void EndPair(double scale, double tempMult, int step) = 0;
    virtual void Step(bool hcf, double scale, double tempMult, int fileStep, const KTools::String& file) = 0;
    virtual void Finish() = 0;
    [[noreturn]] virtual void Fail() = 0;
};

// Fails the read, first logging where and why: the readers' exceptions carry no text.
void FailAt(MissionSink& sink, const KTools::FileIterator& it, const KTools::String& why)
{
    KTools::Logger::Instance().Error("Mission load file, %s: %s", it.Where().CStr(), why.CStr());
    sink.Fail();
}

std::string Text(const KTools::String& s) { return std::string(s.CStr()); }

// The file name of field 5 (from 1) of a step line: as written, or, when it begins with a
// quote, everything up to the matching closing quote with its blanks. A quote left open fails.
bool FileNameField(const KTools::String& line, KTools::String& out)
{
    const std::string text = Text(line);
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    };
    for (int field = 0; field < 4; ++field) {
        skipBlanks();
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') ++pos;
    }
    skipBlanks();
    if (pos >= text.size()) return false;
    const char q = text[pos];
    if (q == '"' || q == '\'') {
        const std::size_t close = text.find(q, pos + 1);
        if (close == std::string::npos) return false;
        out = KTools::String(text.substr(pos + 1, close - pos - 1).c_str());
        return true;
    }
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    out = KTools::String(text.substr(pos, end - pos).c_str());
    return true;
}

void ReadMission(KTools::FileIterator& it, MissionSink& sink)
{
    // The next line that is not a comment; the end of the input before the closing line fails.
    auto next = [&] {
        for (;;) {
            it.NextLine();
            if (it.NumValues() == 0) sink.Fail();
            if (Text(it[0]).rfind('!', 0) != 0) return;
        }
    };
    auto is = [&](const char* word) { return Text(it[0]) == word; };
    auto closes = [&](const char* word) { return is("*END") && it.NumValues() >= 2 && Text(it[1]) == word; };
    auto num = [&](int i) { return KTools::AtofC(Text(it[i])); };
    auto inum = [&](int i) { return KTools::AtoiC(Text(it[i])); };

    next();
    if (!is("*MISSION")) sink.Fail();
    for (;;) {
        next();
        if (closes("MISSION")) break;
        if (is("STRESS_FILE_TYPE") || is("FEA_INPUT_FILE")) continue;
        if (is("*LOADSTEPS")) {
            int counter = 0;
            for (;;) {
                next();
                if (closes("LOADSTEPS")) break;
                if (it.NumValues() < 4) FailAt(sink, it, "a load-step line needs 4 fields");
                if (inum(3) > kMaxLoadStepNumber) FailAt(sink, it, KTools::String::Format("load step number beyond %d", kMaxLoadStepNumber));
                if (counter % 2 == 0)
                    sink.StartPair(num(1), num(2), inum(3));
                else
                    sink.EndPair(num(1), num(2), inum(3));
                ++counter;
            }
            continue;
        }
        const bool residual = is("*RESIDUAL");
        if (!residual && !is("*HCF")) sink.Fail();
        for (;;) {
            next();
            if (closes(residual ? "RESIDUAL" : "HCF")) break;
            if (!residual && is("HCF_UIF_FILE")) {
                (void)it[1];  // the named file is not read; its name must be there
                continue;
            }
            if (!is("*STEPS")) sink.Fail();
            for (;;) {
                next();
                if (closes("STEPS")) break;
                if (it.NumValues() < 5) sink.Fail();
                KTools::String file;
                if (!FileNameField(it.Line(), file)) sink.Fail();
                sink.Step(!residual, num(1), num(2), inum(3), file);
            }
        }
    }
    sink.Finish();
}

class ScheduleSink : public MissionSink {
public:
    explicit ScheduleSink(LoadStepMap& map) : map_(map) {}
    void StartPair(double scale, double tempMult, int step) override
    {
        auto e = std::make_unique<NonPropCyclic>();
        e->kmaxCases.items.Append(LoadStepList::LoadStepItem(step, -1, scale, tempMult, 0.0));
        events_.Append(std::move(e));
    }
    void EndPair(double scale, double tempMult, int step) override
    {
        static_cast<NonPropCyclic&>(*events_[-1]).kminCases.items.Append(
            LoadStepList::LoadStepItem(step, -1, scale, tempMult, 0.0));
    }
    void Step(bool hcf, double scale, double tempMult, int fileStep, const KTools::String& file) override
    {
        for (int i = 0; i < events_.Count(); ++i) {
            const int n = map_.AddExtraStep(0, file, file, fileStep, -1, false, -1);
            LoadStepList& list = hcf ? events_[i]->hcfCases : events_[i]->staticCases;
            list = LoadStepList();
            list.items.Append(LoadStepList::LoadStepItem(n, -1, scale, tempMult, 0.0));
        }
    }
    void Finish() override
    {
        schedule = std::make_unique<FatigueLoadSchedule>();
        for (int i = 0; i < events_.Count(); ++i) schedule->AddEvent(std::move(events_[i]));
    }
    [[noreturn]] void Fail() override { throw FatigueLoadSchedule::FormatError(); }

    std::unique_ptr<FatigueLoadSchedule> schedule;

private:
    LoadStepMap& map_;
    LoadEventList events_;
};

class PairSink : public MissionSink {
public:
    explicit PairSink(LoadSchedule& s) : s_(s) {}
    void StartPair(double scale, double tempMult, int step) override
    {
        LoadSchedule::LoadPair p;
        p.maxStep = step - 1;
        p.maxScale = scale;
        p.maxTempMult = tempMult;
        s_.pairs.Append(p);
    }
    void EndPair(double scale, double tempMult, int step) override
    {
        LoadSchedule::LoadPair& p = s_.pairs[-1];
        p.minStep = step - 1;
        p.minScale = scale;
        p.minTempMult = tempMult;
    }
    void Step(bool hcf, double scale, double tempMult, int fileStep, const KTools::String& file) override
    {
        LoadSchedule::StepData d;
        d.fileStep = fileStep;
        d.scale = scale;
        d.tempMult = tempMult;
        d.fileName = file;
        d.fileName2 = file;
        (hcf ? s_.hcfSteps : s_.residualSteps).Append(d);
    }
    void Finish() override
    {
        int N = 0;
        for (int i = 0; i < s_.pairs.Count(); ++i) {
            N = std::max(N, s_.pairs[i].maxStep + 1);
            N = std::max(N, s_.pairs[i].minStep + 1);
        }
        for (int k = 1; k <= N; ++k) {
            LoadSchedule::StepData d;
            d.fileStep = k;
            d.number = k;
            s_.loadSteps.Append(d);
        }
        for (int i = 0; i < s_.residualSteps.Count(); ++i) s_.residualSteps[i].number = N + i;
        const int R = s_.residualSteps.Count();
        for (int j = 0; j < s_.hcfSteps.Count(); ++j) s_.hcfSteps[j].number = R + N + j;
    }
    [[noreturn]] void Fail() override { throw LoadSchedule::FormatException(); }

private:
    LoadSchedule& s_;
};

void Numbers(const KTools::List<LoadSchedule::StepData>& from, KTools::List<int>& out)
{
    out.Clear();
    for (int i = 0; i < from.Count(); ++i) out.Append(from[i].number);
}

}  // namespace

void LoadSchedule::GetLoadStepNumbers(KTools::List<int>& out) const { Numbers(loadSteps, out); }
void LoadSchedule::GetResidualStepNumbers(KTools::List<int>& out) const { Numbers(residualSteps, out); }
void LoadSchedule::GetHCFStepNumbers(KTools::List<int>& out) const { Numbers(hcfSteps, out); }

std::unique_ptr<FatigueLoadSchedule> ReadMissionFile(KTools::FileIterator& in, LoadStepMap& map)
{
    ScheduleSink sink(map);
    ReadMission(in, sink);
    return std::move(sink.schedule);
}

void ReadMissionLoadPairs(LoadSchedule& schedule, std::istream& in)
{
    KTools::FileIterator it(in, 0);
    schedule.pairs.Clear();
    PairSink sink(schedule);
    ReadMission(it, sink);
}
