#include "fracture/fatigue/schedule_totals.hpp"

#include <algorithm>
#include <cmath>

#include "records/growth/load_event.hpp"

bool IsGroupEvent(const LoadEvent* e)
{
    return e != nullptr && (e->typeBit == LoadEvent::kSchedule || e->typeBit == LoadEvent::kDynamicPair);
}

LoadEventList& GroupMembers(LoadEvent* e)
{
    if (e->typeBit == LoadEvent::kDynamicPair) return static_cast<DynamicPairEvent*>(e)->pairedEvents;
    return e->children;
}

std::int64_t EventStartStack::AddCycles(std::int64_t a, std::int64_t b)
{
    if (a == kForeverCycles || b == kForeverCycles) return kForeverCycles;
    if (b > 0 && a > kForeverCycles - b) return kForeverCycles;
    return a + b;
}

std::int64_t EventStartStack::MulCycles(std::int64_t a, std::int64_t n)
{
    if (a == kForeverCycles || n == kForeverCycles) return (a == 0 || n == 0) ? 0 : kForeverCycles;
    if (a != 0 && n > kForeverCycles / a) return kForeverCycles;
    return a * n;
}

double EventStartStack::AddTime(double a, double b)
{
    if (a == kForeverTime || b == kForeverTime) return kForeverTime;
    const double s = a + b;
    return std::isinf(s) ? kForeverTime : s;
}

double EventStartStack::MulTime(double a, std::int64_t n)
{
    if (a == kForeverTime) return n == 0 ? 0.0 : kForeverTime;
    const double s = a * static_cast<double>(n);
    return std::isinf(s) ? kForeverTime : s;
}

void EventStartStack::LeafPerPass(LoadEvent* e, std::int64_t& cycles, double& time)
{
    e->ComputeTotalCycles();
    e->ComputeTotalTime();
    cycles = e->totalCycles;
    time = e->HasHold() ? e->totalTime : 0.0;
}

void EventStartStack::ComputeTotals(EventTotalsTable& table, LoadEvent* e, std::int64_t& P, double& Q)
{
    EventTotals t;
    const int n = e->repeatCount;
    if (!IsGroupEvent(e)) {
        std::int64_t d = 0;
        double b = 0.0;
        LeafPerPass(e, d, b);
        t.cyclesPerPass = d < 0 ? kForeverCycles : d;
        t.timePerPass = b == LoadEvent::kForeverTime ? kForeverTime : b;
    } else {
        std::int64_t a = 0;
        double b = 0.0;
        LoadEventList& members = GroupMembers(e);
        for (int i = 0; i < members.Count(); ++i) {
            std::int64_t pc = 0;
            double pt = 0.0;
            ComputeTotals(table, members[i].get(), pc, pt);
            a = AddCycles(a, pc);
            b = AddTime(b, pt);
        }
        t.cyclesPerPass = a;
        t.timePerPass = b;
    }
    if (n == LoadEvent::kForever) {
        P = kForeverCycles;
        Q = kForeverTime;
    } else {
        P = AddCycles(P, MulCycles(t.cyclesPerPass, n));
        Q = AddTime(Q, MulTime(t.timePerPass, n));
    }
    t.totalCycles = P;
    t.totalTime = Q;
    table.Insert(e->id, t);
}

void EventStartStack::Position(Stack& stack, LoadEvent* root, std::int64_t a, double x, const EventTotalsTable& table,
                               bool hasPairs)
{
    stack.Clear();
    if (a == 0 && x == 0.0) return;
    const EventTotals* rt = table.Lookup(root->id);
    if (rt == nullptr) return;
    if (a >= rt->totalCycles && x >= rt->totalTime) return;
    if (hasPairs) return;
    StackItem item;
    item.event = root;
    stack.Append(item);
    Descend(stack, a, x, table);
}

void EventStartStack::Descend(Stack& stack, std::int64_t a, double x, const EventTotalsTable& table)
{
    while (IsGroupEvent(stack[-1].event)) {
        StackItem& top = stack[-1];
        LoadEvent* G = top.event;
        const EventTotals* gt = table.Lookup(G->id);
        const std::int64_t d = gt != nullptr ? gt->cyclesPerPass : 0;
        const double c = gt != nullptr ? gt->timePerPass : 0.0;
        const std::int64_t e = (d == 0 || d == kForeverCycles) ? 0 : a / d;
        const double fRaw = (c == 0.0 || c == kForeverTime) ? 0.0 : std::trunc(x / c);
        const std::int64_t f = static_cast<std::int64_t>(fRaw);
        const std::int64_t done = std::max(e, f);
        top.repeats = static_cast<int>(std::min<std::int64_t>(done, std::numeric_limits<int>::max()));
        if (G->repeatCount != LoadEvent::kForever && done >= G->repeatCount) {
            stack.Remove(stack.Count() - 1);
            return;
        }
        const std::int64_t r = (d == kForeverCycles) ? a : a - d * e;
        const double m = (c == kForeverTime) ? x : x - static_cast<double>(f) * c;
        LoadEventList& members = GroupMembers(G);
        std::int64_t h = 0;
        double l = 0.0;
        int found = -1;
        for (int i = 0; i < members.Count(); ++i) {
            LoadEvent* child = members[i].get();
            const EventTotals* ct = table.Lookup(child->id);
            const std::int64_t cc = ct != nullptr ? ct->totalCycles : 0;
            const double cT = ct != nullptr ? ct->totalTime : 0.0;
            if (child->repeatCount == LoadEvent::kForever || cc == kForeverCycles || cT == kForeverTime ||
                (child->HasHold() && child->holdTime == LoadEvent::kForeverTime)) {
                found = i;
                break;
            }
            const std::int64_t u = AddCycles(h, cc);
            const double v = AddTime(l, cT);
            if ((r < u && (m < v || m == 0.0)) || (r >= u && a == d * e && m < v)) {
                found = i;
                break;
            }
            h = u;
            l = v;
        }
        if (found < 0) return;  // resumes the group at its repeats done and its first child
        top.child = found;
        StackItem item;
        item.event = members[found].get();
        stack.Append(item);
        a = std::max<std::int64_t>(0, r - h);
        x = std::max(0.0, m - l);
    }
    SetLeafPosition(stack, a, x, table);
}

void EventStartStack::SetLeafPosition(Stack& stack, std::int64_t a, double x, const EventTotalsTable& table)
{
    StackItem& top = stack[-1];
    const EventTotals* t = table.Lookup(top.event->id);
    std::int64_t d = t != nullptr ? t->cyclesPerPass : 0;
    double c = t != nullptr ? t->timePerPass : 0.0;
    if (d == kForeverCycles) d = 0;
    if (c == kForeverTime) c = 0.0;
    const std::int64_t e = d != 0 ? a / d : 0;
    const std::int64_t g = a - d * e;
    auto clampInt = [](std::int64_t v) {
        return static_cast<int>(std::min<std::int64_t>(v, std::numeric_limits<int>::max()));
    };
    if (c != 0.0) {
        const std::int64_t h = static_cast<std::int64_t>(std::trunc(x / c));
        if (d != 0) {
            if (h <= e) {
                top.repeats = clampInt(e);
                top.cycle = std::max<std::int64_t>(0, g);
                top.holdTime = std::max(0.0, x - c * static_cast<double>(e));
            } else {
                top.repeats = clampInt(h);
                top.cycle = std::max<std::int64_t>(0, a - d * h);
                top.holdTime = std::max(0.0, x - c * static_cast<double>(h));
            }
        } else {
            top.repeats = clampInt(h);
            top.holdTime = x - c * static_cast<double>(h);
        }
    } else {
        top.repeats = clampInt(e);
        top.cycle = g;
    }
}

void RefreshPairTotals(EventTotalsTable& table, LoadEvent* e)
{
    if (e->typeBit == LoadEvent::kSchedule) {
        for (int i = 0; i < e->children.Count(); ++i) RefreshPairTotals(table, e->children[i].get());
        return;
    }
    if (e->typeBit != LoadEvent::kDynamicPair) return;
    const EventTotals* own = table.Lookup(e->id);
    std::int64_t B = own != nullptr ? own->totalCycles : 0;
    double C = own != nullptr ? own->totalTime : 0.0;
    LoadEventList& paired = static_cast<DynamicPairEvent*>(e)->pairedEvents;
    for (int i = 0; i < paired.Count(); ++i) {
        LoadEvent* p = paired[i].get();
        std::int64_t d = 0;
        double b = 0.0;
        EventStartStack::LeafPerPass(p, d, b);
        EventTotals t;
        t.cyclesPerPass = d < 0 ? kForeverCycles : d;
        t.timePerPass = b == LoadEvent::kForeverTime ? kForeverTime : b;
        if (p->repeatCount == LoadEvent::kForever) {
            B = kForeverCycles;
            C = kForeverTime;
        } else {
            B = EventStartStack::AddCycles(B, EventStartStack::MulCycles(t.cyclesPerPass, p->repeatCount));
            C = EventStartStack::AddTime(C, EventStartStack::MulTime(t.timePerPass, p->repeatCount));
        }
        t.totalCycles = B;
        t.totalTime = C;
        table.Insert(p->id, t);
    }
}
