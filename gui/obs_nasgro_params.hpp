#pragma once
// Observable NASGRO v3 and v4 parameter sets: one observed value per parameter, bound to the
// entry widgets of the growth-model dialogs. A set copies a plain record in and out, tells its
// own observers when any value changes, starts from defaults that mark every required value as
// not entered, and judges whether the values make a usable parameter set.
#include "fracture/rates/nasgro.hpp"
#include "gui/obs_values.hpp"

class ObsNasgro3Params;
class ObsNasgro4Params;

class Nasgro3ParamsObserver {
public:
    virtual ~Nasgro3ParamsObserver() = default;
    virtual void Update(ObsNasgro3Params& set, int tag) = 0;
};

class Nasgro4ParamsObserver {
public:
    virtual ~Nasgro4ParamsObserver() = default;
    virtual void Update(ObsNasgro4Params& set, int tag) = 0;
};

class ObsNasgro3Params : public IntObserver, public DoubleObserver, public StringObserver {
public:
    ObsNasgro3Params();
    ObsNasgro3Params(const ObsNasgro3Params&) = delete;
    ObsNasgro3Params& operator=(const ObsNasgro3Params&) = delete;

    void SetDefaults();
    /// Member by member, each change told to the set's observers at once.
    void Set(const Nasgro3& record);
    Nasgro3 Get() const;
    bool IsValid() const;
    void NotifyObservers();

    void Update(int, int) override { NotifyObservers(); }
    void Update(double, int) override { NotifyObservers(); }
    void Update(const KTools::String&, int) override { NotifyObservers(); }

    ObsString label;
    ObsDouble UTS, YS, K1e, K1c, Ak, Bk, a0, C, n, p, q, DK0, Cth, alpha, ratio;
    ObsInt kcOption;
    ObsDouble thickness;
    bool notify = true;
    KTools::List<Nasgro3ParamsObserver*> observers;
    KTools::List<int> tags;
};

class ObsNasgro4Params : public IntObserver, public DoubleObserver, public BoolObserver, public StringObserver {
public:
    ObsNasgro4Params();
    ObsNasgro4Params(const ObsNasgro4Params&) = delete;
    ObsNasgro4Params& operator=(const ObsNasgro4Params&) = delete;

    void SetDefaults();
    /// Every member, then the set's observers told once.
    void Set(const Nasgro4& record);
    /// A record of the members' values and the label; Kcut, the effective Kc, the other texts
    /// and the evaluation state keep the values of a new record.
    Nasgro4 Get() const;
    bool IsValid() const;
    void NotifyObservers();

    void Update(int, int) override { NotifyObservers(); }
    void Update(double, int) override { NotifyObservers(); }
    void Update(bool, int) override { NotifyObservers(); }
    void Update(const KTools::String&, int) override { NotifyObservers(); }

    ObsString label;
    ObsDouble UTS, YS, K1e, K1c, Ak, Bk, a0, KthRatio, C, n, p, q, DK1, Cth, alpha, ratio, Cthm, alphath, ratioth,
        Fthp, Fthm, DK1f, C2;
    ObsInt kcOption;
    ObsDouble thickness;
    ObsInt cthOption;
    ObsInt fanOption;
    ObsBool suppressClosure;
    bool notify = true;
    KTools::List<Nasgro4ParamsObserver*> observers;
    KTools::List<int> tags;
};
