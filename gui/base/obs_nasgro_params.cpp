/*
 * Moves parameter values between observed members and plain records, resets them to defaults and
 * judges whether they are usable. A change to a member reaches the set through its Update
 * overrides, which end in NotifyObservers and so in the set's own observers, unless notify is off.
 * Registration, Set and Get all walk the version's Fields() table, while SetDefaults and IsValid
 * name the members themselves, so a new parameter has to be added in each of these places.
 */
#include "gui/base/obs_nasgro_params.hpp"

namespace {

constexpr const char* kUnspecified = "<unspecified>";

}  // namespace

// --- Both versions ---------------------------------------------------------------------------

template <class Params, class Record>
void ObsNasgroParams<Params, Record>::ObserveMembers()
{
    // The downcast holds because Params derives from this template, and its members are already
    // built when its constructor body calls here.
    Params& self = static_cast<Params&>(*this);
    label.AddObserver(static_cast<StringObserver*>(this));
    // The visitor is instantiated for each pair type, so double, int and bool members each
    // register the set through the matching observer interface.
    for (const Field& field : Params::Fields())
        std::visit([&](const auto& f) { (self.*f.first).AddObserver(this, -1); }, field);
}

template <class Params, class Record>
void ObsNasgroParams<Params, Record>::Set(const Record& record)
{
    Params& self = static_cast<Params&>(*this);
    // This mutes only the set's own observers. Without it, they would be called for each member
    // and see new values mixed with old ones, as they do in a version that leaves the flag false.
    if (Params::kTellOnceOnSet) notify = false;
    for (const Field& field : Params::Fields())
        std::visit([&](const auto& f) { (self.*f.first).Set(record.*f.second); }, field);
    label.Set(Params::RecordLabel(record));
    if (Params::kTellOnceOnSet) {
        // Has to come before the call, which returns at once while notify is false. Notify ends up
        // true whatever it was before Set.
        notify = true;
        NotifyObservers();
    }
}

template <class Params, class Record>
Record ObsNasgroParams<Params, Record>::Get() const
{
    const Params& self = static_cast<const Params&>(*this);
    Record record;
    for (const Field& field : Params::Fields())
        std::visit([&](const auto& f) { record.*f.second = (self.*f.first).value; }, field);
    // RecordLabel returns a reference into the record, so the assignment writes the label in
    // place.
    Params::RecordLabel(record) = label.value;
    return record;
}

template <class Params, class Record>
void ObsNasgroParams<Params, Record>::NotifyObservers()
{
    if (!notify) return;
    // The two lists run in parallel: tags[i] belongs to observers[i], so an entry must be added to
    // or removed from both at the same index.
    for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(static_cast<Params&>(*this), tags[i]);
}

// --- NASGRO v3 -------------------------------------------------------------------------------

std::span<const ObsNasgro3Params::Field> ObsNasgro3Params::Fields()
{
    using S = ObsNasgro3Params;
    using R = Nasgro3;
    // A member without an entry here is neither observed nor copied. The array is static because
    // the returned span only points at it.
    static const Field fields[] = {
        std::pair{&S::UTS, &R::UTS},     std::pair{&S::YS, &R::YS},       std::pair{&S::K1e, &R::K1e},
        std::pair{&S::K1c, &R::K1c},     std::pair{&S::Ak, &R::Ak},       std::pair{&S::Bk, &R::Bk},
        std::pair{&S::a0, &R::a0},       std::pair{&S::C, &R::C},         std::pair{&S::n, &R::n},
        std::pair{&S::p, &R::p},         std::pair{&S::q, &R::q},         std::pair{&S::DK0, &R::DK0},
        std::pair{&S::Cth, &R::Cth},     std::pair{&S::alpha, &R::alpha}, std::pair{&S::ratio, &R::ratio},
        std::pair{&S::kcOption, &R::kcOption}, std::pair{&S::thickness, &R::thickness}};
    return fields;
}

ObsNasgro3Params::ObsNasgro3Params()
{
    // The members are given this object's address, so the set has to stay where it was built.
    ObserveMembers();
    SetDefaults();
}

void ObsNasgro3Params::SetDefaults()
{
    notify = false;
    label.Set(kUnspecified);
    // Zero marks a value as not entered where IsValid wants more than zero, or at least 1 for
    // alpha. The next group accepts zero, so it needs -1 to fail.
    for (ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n, &alpha}) v->Set(0.0);
    for (ObsDouble* v : {&Ak, &Bk, &a0, &p, &q, &DK0, &Cth, &ratio}) v->Set(-1.0);
    kcOption.Set(0);
    thickness.Set(0.0);
    notify = true;
    NotifyObservers();
}

bool ObsNasgro3Params::IsValid() const
{
    // The tests are written as negations so that NaN fails too: NaN > 0.0 is false, whereas a test
    // for value <= 0.0 would let it through.
    for (const ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n})
        if (!(v->value > 0.0)) return false;
    for (const ObsDouble* v : {&Ak, &Bk, &a0, &p, &q, &DK0, &Cth})
        if (!(v->value >= 0.0)) return false;
    if (!(alpha.value >= 1.0 && alpha.value <= 3.0)) return false;
    if (!(ratio.value >= 0.0 && ratio.value <= 1.0)) return false;
    // Thickness counts only with kcOption 2; with the default option 0 its default of 0.0 passes.
    if (kcOption.value == 2 && !(thickness.value > 0.0)) return false;
    return true;
}

// --- NASGRO v4 -------------------------------------------------------------------------------

std::span<const ObsNasgro4Params::Field> ObsNasgro4Params::Fields()
{
    using S = ObsNasgro4Params;
    using R = Nasgro4;
    static const Field fields[] = {
        std::pair{&S::UTS, &R::UTS},         std::pair{&S::YS, &R::YS},
        std::pair{&S::K1e, &R::K1e},         std::pair{&S::K1c, &R::K1c},
        std::pair{&S::Ak, &R::Ak},           std::pair{&S::Bk, &R::Bk},
        std::pair{&S::a0, &R::a0},           std::pair{&S::KthRatio, &R::KthRatio},
        std::pair{&S::C, &R::C},             std::pair{&S::n, &R::n},
        std::pair{&S::p, &R::p},             std::pair{&S::q, &R::q},
        std::pair{&S::DK1, &R::DK1},         std::pair{&S::Cth, &R::Cth},
        std::pair{&S::alpha, &R::alpha},     std::pair{&S::ratio, &R::ratio},
        std::pair{&S::Cthm, &R::Cthm},       std::pair{&S::alphath, &R::alphath},
        std::pair{&S::ratioth, &R::ratioth}, std::pair{&S::Fthp, &R::Fthp},
        std::pair{&S::Fthm, &R::Fthm},       std::pair{&S::DK1f, &R::DK1f},
        std::pair{&S::kcOption, &R::kcOption}, std::pair{&S::thickness, &R::thickness},
        std::pair{&S::C2, &R::C2},           std::pair{&S::cthOption, &R::cthOption},
        std::pair{&S::fanOption, &R::fanOption}, std::pair{&S::suppressClosure, &R::suppressClosure}};
    return fields;
}

ObsNasgro4Params::ObsNasgro4Params()
{
    ObserveMembers();
    SetDefaults();
}

void ObsNasgro4Params::SetDefaults()
{
    notify = false;
    label.Set(kUnspecified);
    for (ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n, &alpha, &alphath}) v->Set(0.0);
    for (ObsDouble* v : {&Ak, &Bk, &a0, &KthRatio, &p, &q, &DK1, &Cth, &ratio, &Cthm, &ratioth, &Fthp, &Fthm, &DK1f})
        v->Set(-1.0);
    // IsValid does not look at C2, so it starts at a working value instead of a not-entered mark.
    C2.Set(1.0);
    kcOption.Set(0);
    thickness.Set(0.0);
    cthOption.Set(0);
    fanOption.Set(0);
    suppressClosure.Set(false);
    notify = true;
    NotifyObservers();
}

bool ObsNasgro4Params::IsValid() const
{
    for (const ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n})
        if (!(v->value > 0.0)) return false;
    // Cth, Cthm and DK1 are absent here because they are needed under one fanOption only.
    for (const ObsDouble* v : {&Ak, &Bk, &a0, &KthRatio, &p, &q})
        if (!(v->value >= 0.0)) return false;
    // The upper bound is wider than in v3: an alpha of 4 passes here and fails there.
    if (!(alpha.value >= 1.0 && alpha.value <= 6.0)) return false;
    if (!(alphath.value >= 1.0 && alphath.value <= 6.0)) return false;
    if (!(ratio.value >= 0.0 && ratio.value <= 1.0)) return false;
    if (!(ratioth.value >= 0.0 && ratioth.value <= 1.0)) return false;
    // Just the chosen option's three values are required. With fanOption 1, Cth, Cthm and DK1 may
    // stay at -1; a value other than 0 or 1 checks neither group.
    if (fanOption.value == 0) {
        for (const ObsDouble* v : {&Cth, &Cthm, &DK1})
            if (!(v->value >= 0.0)) return false;
    } else if (fanOption.value == 1) {
        for (const ObsDouble* v : {&Fthp, &Fthm, &DK1f})
            if (!(v->value >= 0.0)) return false;
    }
    if (kcOption.value == 2 && !(thickness.value > 0.0)) return false;
    return true;
}

// The template's member functions are defined in this source, so these lines generate them for
// code that sees just the header. Another version needs its own line.
template class ObsNasgroParams<ObsNasgro3Params, Nasgro3>;
template class ObsNasgroParams<ObsNasgro4Params, Nasgro4>;
