/*
 * Keeps each NASGRO v3 or v4 parameter as an observed value and turns a change of any one into a
 * notice to the observers of the whole set. The constructors register the set with its own
 * members, so a member's Set reaches the set's Update and from there NotifyObservers. The notify
 * flag cuts that chain while a group of members is written. Set and Get copy plain records without
 * checking them; IsValid alone judges the values.
 */
#include "gui/obs_nasgro_params.hpp"

namespace {

constexpr const char* kUnspecified = "<unspecified>";

}  // namespace

// --- NASGRO v3 -------------------------------------------------------------------------------

ObsNasgro3Params::ObsNasgro3Params()
{
    // The members hold the set's own address from here on, so a copied set would have members
    // reporting to the original; copying is deleted for that reason. The tag -1 carries no
    // meaning, as every Update of the set ignores it.
    label.AddObserver(static_cast<StringObserver*>(this), -1);
    for (ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &Ak, &Bk, &a0, &C, &n, &p, &q, &DK0, &Cth, &alpha, &ratio, &thickness})
        v->AddObserver(static_cast<DoubleObserver*>(this), -1);
    kcOption.AddObserver(static_cast<IntObserver*>(this), -1);
    SetDefaults();
}

// The flag silences only the set's observers, who get one notice at the end. Observers registered
// on a single member, such as an entry widget, are still told at each write. The flag ends up true
// whatever it was before.
void ObsNasgro3Params::SetDefaults()
{
    notify = false;
    label.Set(kUnspecified);
    // Zero marks these as not entered because IsValid wants them above 0, or at least 1 for alpha.
    for (ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n, &alpha}) v->Set(0.0);
    // Zero is a legal entry for these, so -1 marks them as not entered. A set fresh from here thus
    // fails IsValid.
    for (ObsDouble* v : {&Ak, &Bk, &a0, &p, &q, &DK0, &Cth, &ratio}) v->Set(-1.0);
    kcOption.Set(0);
    thickness.Set(0.0);
    notify = true;
    NotifyObservers();
}

// The notify flag is not touched, so the set's observers hear each of the 18 writes. An observer
// that calls Get during the first 17 sees new and old values mixed; the label comes last, and with
// its notice the record is complete.
void ObsNasgro3Params::Set(const Nasgro3& r)
{
    UTS.Set(r.UTS);
    YS.Set(r.YS);
    K1e.Set(r.K1e);
    K1c.Set(r.K1c);
    Ak.Set(r.Ak);
    Bk.Set(r.Bk);
    a0.Set(r.a0);
    C.Set(r.C);
    n.Set(r.n);
    p.Set(r.p);
    q.Set(r.q);
    DK0.Set(r.DK0);
    Cth.Set(r.Cth);
    alpha.Set(r.alpha);
    ratio.Set(r.ratio);
    kcOption.Set(r.kcOption);
    thickness.Set(r.thickness);
    label.Set(r.label);
}

Nasgro3 ObsNasgro3Params::Get() const
{
    Nasgro3 r;
    r.UTS = UTS.value;
    r.YS = YS.value;
    r.K1e = K1e.value;
    r.K1c = K1c.value;
    r.Ak = Ak.value;
    r.Bk = Bk.value;
    r.a0 = a0.value;
    r.C = C.value;
    r.n = n.value;
    r.p = p.value;
    r.q = q.value;
    r.DK0 = DK0.value;
    r.Cth = Cth.value;
    r.alpha = alpha.value;
    r.ratio = ratio.value;
    r.kcOption = kcOption.value;
    r.thickness = thickness.value;
    r.label = label.value;
    return r;
}

// The tests are written as !(x > 0) and not as x <= 0 so that a NaN, for which every comparison is
// false, is rejected too. The label is not judged.
bool ObsNasgro3Params::IsValid() const
{
    for (const ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n})
        if (!(v->value > 0.0)) return false;
    for (const ObsDouble* v : {&Ak, &Bk, &a0, &p, &q, &DK0, &Cth})
        if (!(v->value >= 0.0)) return false;
    // Both ends are allowed: 1.0 and 3.0 pass, 3.01 fails.
    if (!(alpha.value >= 1.0 && alpha.value <= 3.0)) return false;
    if (!(ratio.value >= 0.0 && ratio.value <= 1.0)) return false;
    // Thickness counts only under option 2: a thickness of 0 fails there but passes with option 0,
    // the default.
    if (kcOption.value == 2 && !(thickness.value > 0.0)) return false;
    return true;
}

void ObsNasgro3Params::NotifyObservers()
{
    if (!notify) return;
    // Entry i of tags belongs to entry i of observers, so the two lists must grow together. The
    // count is read on each turn, so an observer added during an Update is called in the same
    // round.
    for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(*this, tags[i]);
}

// --- NASGRO v4 -------------------------------------------------------------------------------

ObsNasgro4Params::ObsNasgro4Params()
{
    label.AddObserver(static_cast<StringObserver*>(this), -1);
    // A parameter missing from these lists would still store its value, but the set's observers
    // would not hear of its changes.
    for (ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &Ak, &Bk, &a0, &KthRatio, &C, &n, &p, &q, &DK1, &Cth, &alpha, &ratio,
                         &Cthm, &alphath, &ratioth, &Fthp, &Fthm, &DK1f, &C2, &thickness})
        v->AddObserver(static_cast<DoubleObserver*>(this), -1);
    for (ObsInt* v : {&kcOption, &cthOption, &fanOption}) v->AddObserver(static_cast<IntObserver*>(this), -1);
    suppressClosure.AddObserver(static_cast<BoolObserver*>(this), -1);
    SetDefaults();
}

void ObsNasgro4Params::SetDefaults()
{
    notify = false;
    label.Set(kUnspecified);
    for (ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n, &alpha, &alphath}) v->Set(0.0);
    for (ObsDouble* v : {&Ak, &Bk, &a0, &KthRatio, &p, &q, &DK1, &Cth, &ratio, &Cthm, &ratioth, &Fthp, &Fthm, &DK1f})
        v->Set(-1.0);
    // C2 starts at a usable 1.0 and not at a marker, and IsValid does not test it.
    C2.Set(1.0);
    kcOption.Set(0);
    thickness.Set(0.0);
    cthOption.Set(0);
    fanOption.Set(0);
    suppressClosure.Set(false);
    notify = true;
    NotifyObservers();
}

void ObsNasgro4Params::Set(const Nasgro4& r)
{
    // Unlike the v3 set, this one holds its notices back until all members are written, so an
    // observer that calls Get sees the complete record. Afterwards the flag is true even if the
    // caller had cleared it.
    notify = false;
    UTS.Set(r.UTS);
    YS.Set(r.YS);
    K1e.Set(r.K1e);
    K1c.Set(r.K1c);
    Ak.Set(r.Ak);
    Bk.Set(r.Bk);
    a0.Set(r.a0);
    KthRatio.Set(r.KthRatio);
    C.Set(r.C);
    n.Set(r.n);
    p.Set(r.p);
    q.Set(r.q);
    DK1.Set(r.DK1);
    Cth.Set(r.Cth);
    alpha.Set(r.alpha);
    ratio.Set(r.ratio);
    Cthm.Set(r.Cthm);
    alphath.Set(r.alphath);
    ratioth.Set(r.ratioth);
    Fthp.Set(r.Fthp);
    Fthm.Set(r.Fthm);
    DK1f.Set(r.DK1f);
    kcOption.Set(r.kcOption);
    thickness.Set(r.thickness);
    C2.Set(r.C2);
    cthOption.Set(r.cthOption);
    fanOption.Set(r.fanOption);
    suppressClosure.Set(r.suppressClosure);
    // The label travels in slot 3 of the record's texts; Get writes it back to the same slot.
    label.Set(r.texts[3]);
    notify = true;
    NotifyObservers();
}

Nasgro4 ObsNasgro4Params::Get() const
{
    Nasgro4 r;
    r.UTS = UTS.value;
    r.YS = YS.value;
    r.K1e = K1e.value;
    r.K1c = K1c.value;
    r.Ak = Ak.value;
    r.Bk = Bk.value;
    r.a0 = a0.value;
    r.KthRatio = KthRatio.value;
    r.C = C.value;
    r.n = n.value;
    r.p = p.value;
    r.q = q.value;
    r.DK1 = DK1.value;
    r.Cth = Cth.value;
    r.alpha = alpha.value;
    r.ratio = ratio.value;
    r.Cthm = Cthm.value;
    r.alphath = alphath.value;
    r.ratioth = ratioth.value;
    r.Fthp = Fthp.value;
    r.Fthm = Fthm.value;
    r.DK1f = DK1f.value;
    r.C2 = C2.value;
    r.kcOption = kcOption.value;
    r.thickness = thickness.value;
    r.cthOption = cthOption.value;
    r.fanOption = fanOption.value;
    r.suppressClosure = suppressClosure.value;
    r.texts[3] = label.value;
    return r;
}

bool ObsNasgro4Params::IsValid() const
{
    for (const ObsDouble* v : {&UTS, &YS, &K1e, &K1c, &C, &n})
        if (!(v->value > 0.0)) return false;
    for (const ObsDouble* v : {&Ak, &Bk, &a0, &KthRatio, &p, &q})
        if (!(v->value >= 0.0)) return false;
    if (!(alpha.value >= 1.0 && alpha.value <= 6.0)) return false;
    if (!(alphath.value >= 1.0 && alphath.value <= 6.0)) return false;
    if (!(ratio.value >= 0.0 && ratio.value <= 1.0)) return false;
    if (!(ratioth.value >= 0.0 && ratioth.value <= 1.0)) return false;
    // The option decides which threshold group must be entered. With fanOption 1, a DK1 still at
    // its -1 marker is no obstacle, but an Fthp of -1 fails; with 0 it is the other way round.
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

void ObsNasgro4Params::NotifyObservers()
{
    if (!notify) return;
    for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(*this, tags[i]);
}
