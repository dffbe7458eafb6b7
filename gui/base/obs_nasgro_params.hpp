#pragma once
// Observable NASGRO v3 and v4 parameter sets: one observed value per parameter, bound to the
// entry widgets of the growth-model dialogs. A set copies a plain record in and out, tells its
// own observers when any value changes, starts from defaults that mark every required value as
// not entered, and judges whether the values make a usable parameter set. Both versions are one
// template, ObsNasgroParams, over the version's table of observed members and record fields.
#include <span>
#include <utility>
#include <variant>

#include "fracture/rates/nasgro.hpp"
#include "gui/base/obs_values.hpp"

class ObsNasgro3Params;
class ObsNasgro4Params;

/// Told of every change of a parameter set it is registered with.
template <class Params>
class NasgroParamsObserver {
public:
    virtual ~NasgroParamsObserver() = default;
    virtual void Update(Params& set, int tag) = 0;
};

using Nasgro3ParamsObserver = NasgroParamsObserver<ObsNasgro3Params>;
using Nasgro4ParamsObserver = NasgroParamsObserver<ObsNasgro4Params>;

/// What the two versions share: the set observes each of its members (and its label) and tells
/// its own observers, in registration order and while `notify` is set, of every change; Set and
/// Get copy the members of the version's table (Params::Fields(), in table order, the label last)
/// from and to the record, whose label is Params::RecordLabel(record). A version whose
/// Params::kTellOnceOnSet is true tells its observers once after Set, else at every member.
template <class Params, class Record>
class ObsNasgroParams : public IntObserver, public DoubleObserver, public BoolObserver, public StringObserver {
public:
    /// One observed member and the record field it copies.
    using Field = std::variant<std::pair<ObsDouble Params::*, double Record::*>,
                               std::pair<ObsInt Params::*, int Record::*>, std::pair<ObsBool Params::*, bool Record::*>>;

    ObsNasgroParams() = default;
    ObsNasgroParams(const ObsNasgroParams&) = delete;
    ObsNasgroParams& operator=(const ObsNasgroParams&) = delete;

    void Set(const Record& record);
    /// A record of the members' values and the label; the record's other fields keep the values
    /// of a new record.
    Record Get() const;
    void NotifyObservers();

    void Update(int, int) override { NotifyObservers(); }
    void Update(double, int) override { NotifyObservers(); }
    void Update(bool, int) override { NotifyObservers(); }
    void Update(const KTools::String&, int) override { NotifyObservers(); }

    ObsString label;
    bool notify = true;
    KTools::List<NasgroParamsObserver<Params>*> observers;
    KTools::List<int> tags;

protected:
    /// Registers the set with its label and every member of its table (tag -1).
    void ObserveMembers();
};

class ObsNasgro3Params : public ObsNasgroParams<ObsNasgro3Params, Nasgro3> {
public:
    /// Member by member, each change told to the set's observers at once.
    static constexpr bool kTellOnceOnSet = false;

    ObsNasgro3Params();

    void SetDefaults();
    bool IsValid() const;

    static std::span<const Field> Fields();
    template <class R>
    static auto& RecordLabel(R& record)
    {
        return record.label;
    }

    ObsDouble UTS, YS, K1e, K1c, Ak, Bk, a0, C, n, p, q, DK0, Cth, alpha, ratio;
    ObsInt kcOption;
    ObsDouble thickness;
};

class ObsNasgro4Params : public ObsNasgroParams<ObsNasgro4Params, Nasgro4> {
public:
    /// Every member, then the set's observers told once.
    static constexpr bool kTellOnceOnSet = true;

    ObsNasgro4Params();

    void SetDefaults();
    bool IsValid() const;

    static std::span<const Field> Fields();
    /// The label is the record's fourth text; Kcut, the effective Kc, the other texts and the
    /// evaluation state are not members.
    template <class R>
    static auto& RecordLabel(R& record)
    {
        return record.texts[3];
    }

    ObsDouble UTS, YS, K1e, K1c, Ak, Bk, a0, KthRatio, C, n, p, q, DK1, Cth, alpha, ratio, Cthm, alphath, ratioth,
        Fthp, Fthm, DK1f, C2;
    ObsInt kcOption;
    ObsDouble thickness;
    ObsInt cthOption;
    ObsInt fanOption;
    ObsBool suppressClosure;
};
