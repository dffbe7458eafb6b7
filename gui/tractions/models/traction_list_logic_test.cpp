// The traction list's bookkeeping and hand-over against a callback that applies the core's
// rules to a list of its own: which load case each Add passes, what a refusal leaves, what
// Cancel deletes, and the values handed over, all worked out by hand from those rules.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/tractions/models/traction_list_logic.hpp"

namespace {

// The core's rule for its traction commands, on a list, a model load-step count and a map of
// its own: an index equal to the count adds (on a new model load step when the load case is
// above the model's count), a smaller one replaces, any other is refused; Delete lowers the
// later load cases and removes the step. `refuseNext` makes the next operation fail as a core
// error does: the list is answered unchanged.
class FakeCallback : public CrackTractionCallback {
public:
    FakeCallback(int modelSteps, const LoadStepMap& coreMap) : modelSteps(modelSteps), map(coreMap) {}

    struct Call {
        std::string op;
        int index = 0, loadCase = 0;
        CftTemperature temperature;
        KTools::String amplitude;
        KTools::Vec3D offset;
        KTools::List<double> coefficients;
        double pressure = 0.0;
    };

    const CrackTractionList* Const(int index, double pressure, int loadCase, const CftTemperature& t,
                                   const KTools::String& amp) override
    {
        Call c = Base("Const", index, loadCase, t, amp);
        c.pressure = pressure;
        calls.push_back(c);
        if (!Accept(index)) return &list;
        auto made = std::make_unique<ConstantCrackTraction>(loadCase, t, amp);
        made->pressure = pressure;
        return Store(index, std::move(made));
    }
    const CrackTractionList* Delete(int index) override
    {
        calls.push_back(Base("Delete", index, 0, CftTemperature(), ""));
        if (refuseNext || index < 0 || index >= list.tractions.Count()) {
            refuseNext = false;
            return &list;
        }
        const int lc = list.tractions[index]->load_case;
        list.tractions.Remove(index);
        for (int i = index; i < list.tractions.Count(); ++i) list.tractions[i]->load_case -= 1;
        if (lc >= 1 && lc <= map.NumLoadSteps()) map.RemoveLoadStep(lc);
        return &list;
    }
    const CrackTractionList* External(int index, int, const KTools::String&, const KTools::String&, int, int,
                                      double, int loadCase, const CftTemperature& t,
                                      const KTools::String& amp) override
    {
        calls.push_back(Base("External", index, loadCase, t, amp));
        if (!Accept(index)) return &list;
        return Store(index, std::make_unique<ExternalCrackTraction>(loadCase, t, amp));
    }
    const CrackTractionList* Surface(int index, const KTools::InterpFunc&, int loadCase, const KTools::List<int>&,
                                     const CftTemperature& t, const KTools::String& amp) override
    {
        calls.push_back(Base("Surface", index, loadCase, t, amp));
        if (!Accept(index)) return &list;
        return Store(index, std::make_unique<SurfTreatCrackTraction>(loadCase, t, amp));
    }
    const CrackTractionList* Radial1D(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc&,
                                      int loadCase, const CftTemperature& t, const KTools::String& amp) override
    {
        Call c = Base("Radial1D", index, loadCase, t, amp);
        c.offset = offset;
        calls.push_back(c);
        if (!Accept(index)) return &list;
        auto made = std::make_unique<Radial1DCrackTraction>(loadCase, t, amp);
        made->axis = axis;
        made->offset = offset;
        return Store(index, std::move(made));
    }
    const CrackTractionList* Radial2D(int index, int, const KTools::InterpTable&, int loadCase,
                                      const CftTemperature& t, const KTools::String& amp) override
    {
        calls.push_back(Base("Radial2D", index, loadCase, t, amp));
        if (!Accept(index)) return &list;
        return Store(index, std::make_unique<Radial2DCrackTraction>(loadCase, t, amp));
    }
    const CrackTractionList* Poly1D(int index, const KTools::Vec3D&, const KTools::Vec3D&, const KTools::Vec3D&,
                                    const KTools::List<double>& coefficients, int loadCase,
                                    const CftTemperature& t, const KTools::String& amp) override
    {
        Call c = Base("Poly1D", index, loadCase, t, amp);
        c.coefficients = coefficients;
        calls.push_back(c);
        if (!Accept(index)) return &list;
        auto made = std::make_unique<Polynomial1DCrackTraction>(loadCase, t, amp);
        made->coefficients = coefficients;
        return Store(index, std::move(made));
    }
    const CrackTractionList* GetTractions() override { return &list; }

    int modelSteps;
    LoadStepMap map;
    CrackTractionList list;
    bool refuseNext = false;
    std::vector<Call> calls;

private:
    static Call Base(const char* op, int index, int loadCase, const CftTemperature& t, const KTools::String& amp)
    {
        Call c;
        c.op = op;
        c.index = index;
        c.loadCase = loadCase;
        c.temperature = t;
        c.amplitude = amp;
        return c;
    }
    bool Accept(int index)
    {
        const bool ok = !refuseNext && index >= 0 && index <= list.tractions.Count();
        refuseNext = false;
        return ok;
    }
    const CrackTractionList* Store(int index, std::unique_ptr<CrackTraction> made)
    {
        if (index < list.tractions.Count()) {  // an edit keeps load case, id and own-step flag
            CrackTraction& old = *list.tractions[index];
            made->load_case = old.load_case;
            made->id = old.id;
            made->new_load_case = old.new_load_case;
            list.tractions[index] = std::move(made);
            return &list;
        }
        const int lc = made->load_case;
        made->new_load_case = lc > modelSteps;
        if (lc > modelSteps) modelSteps = lc;
        if (lc > map.NumLoadSteps())
            map.AddTractionStep();
        else
            map.MarkTraction(lc);
        made->id = list.next_id++;
        list.tractions.Append(std::move(made));
        return &list;
    }
};

LoadStepMap MapOf(int steps)
{
    LoadStepMap m;
    m.EnsureLoadSteps(steps);
    return m;
}

std::vector<std::string> Strings(const KTools::List<KTools::String>& list)
{
    std::vector<std::string> out;
    for (const auto& s : list) out.emplace_back(s.CStr());
    return out;
}

std::vector<double> Doubles(const KTools::List<double>& list) { return std::vector<double>(list.begin(), list.end()); }

struct Book {
    FakeCallback* fake = nullptr;
    std::unique_ptr<TractionListBook> book;
    explicit Book(int steps)
    {
        std::unique_ptr<CrackTractionCallback> cb = std::make_unique<FakeCallback>(steps, MapOf(steps));
        fake = static_cast<FakeCallback*>(cb.get());
        book = std::make_unique<TractionListBook>(MapOf(steps), cb);
    }
};

TractionWizardValues Pressure(double p, int loadStep = -1)
{
    TractionWizardValues v;
    v.tract_type = 1;
    v.press_value = p;
    v.load_step = loadStep;
    return v;
}

// One load step without a load: the new traction takes it over and passes load case 1, and
// the core, seeing an existing step, adds it there.
TEST(TractionListBook, AnEmptyOnlyStepIsTakenOver)
{
    Book b(1);
    ASSERT_TRUE(b.book->Add(Pressure(5.0), true));
    ASSERT_EQ(b.fake->calls.size(), 1u);
    EXPECT_EQ(b.fake->calls[0].op, "Const");
    EXPECT_EQ(b.fake->calls[0].index, 0);
    EXPECT_EQ(b.fake->calls[0].loadCase, 1);
    EXPECT_DOUBLE_EQ(b.fake->calls[0].pressure, 5.0);
    EXPECT_EQ(b.book->step_map.NumLoadSteps(), 1);
    EXPECT_TRUE(b.book->step_map.IsTractionStep(1));
    EXPECT_FALSE(b.book->step_map.IsEmptyStep(1));
    EXPECT_EQ(b.fake->map.NumLoadSteps(), 1);
    // Without the empty step a new step 2 would be appended.
    Book plain(1);
    ASSERT_TRUE(plain.book->Add(Pressure(5.0), false));
    EXPECT_EQ(plain.fake->calls[0].loadCase, 2);
}

// "Add to existing load step" 2 passes load case 2 and no temperature, whatever the wizard's
// temperature page held.
TEST(TractionListBook, AnExistingStepGetsNoTemperature)
{
    Book b(3);
    TractionWizardValues v = Pressure(1.0, 2);
    v.has_temp = 1;
    v.temp_source = 1;
    v.constant_temp = 350.0;
    ASSERT_TRUE(b.book->Add(v, false));
    EXPECT_EQ(b.fake->calls[0].loadCase, 2);
    EXPECT_EQ(b.fake->calls[0].temperature.temperature_source, 0);
    EXPECT_TRUE(b.book->step_map.IsTractionStep(2));
    EXPECT_FALSE(b.fake->list.tractions[0]->new_load_case);
    // The same values on a new step carry the constant temperature.
    Book n(3);
    v.load_step = -1;
    ASSERT_TRUE(n.book->Add(v, false));
    EXPECT_EQ(n.fake->calls[0].loadCase, 4);
    EXPECT_EQ(n.fake->calls[0].temperature.temperature_source, 1);
    EXPECT_DOUBLE_EQ(n.fake->calls[0].temperature.constant_temperature, 350.0);
}

TEST(TractionListBook, CancelDeletesTheAddedLastFirst)
{
    Book b(2);
    ASSERT_TRUE(b.book->Add(Pressure(1.0), false));
    ASSERT_TRUE(b.book->Add(Pressure(2.0), false));
    EXPECT_EQ(b.fake->calls[0].loadCase, 3);
    EXPECT_EQ(b.fake->calls[1].loadCase, 4);
    const KTools::List<int> added = b.book->AddedIndices();
    ASSERT_EQ(added.Count(), 2);
    b.fake->calls.clear();
    DeleteAdded(*b.book->callback, added);
    ASSERT_EQ(b.fake->calls.size(), 2u);
    EXPECT_EQ(b.fake->calls[0].op, "Delete");
    EXPECT_EQ(b.fake->calls[0].index, 1);
    EXPECT_EQ(b.fake->calls[1].index, 0);
    EXPECT_EQ(b.fake->list.tractions.Count(), 0);
}

// A refused Add leaves list, flags and map as they were; the next Add passes the load case it
// would have passed without the refusal.
TEST(TractionListBook, ARefusedAddChangesNothing)
{
    for (const int kind : {1, 2, 4, 6}) {
        SCOPED_TRACE(kind);
        Book b(2);
        const std::vector<std::string> mapBefore = Strings(b.book->step_map.ToStrings());
        TractionWizardValues v = Pressure(1.0);
        v.tract_type = kind;
        b.fake->refuseNext = true;
        EXPECT_FALSE(b.book->Add(v, false));
        EXPECT_EQ(b.book->Count(), 0);
        EXPECT_EQ(b.book->added.Count(), 0);
        EXPECT_EQ(Strings(b.book->step_map.ToStrings()), mapBefore);
        ASSERT_TRUE(b.book->Add(v, false));
        EXPECT_EQ(b.fake->calls.back().loadCase, 3);  // two model steps: the new one is 3
        EXPECT_EQ(b.book->step_map.NumLoadSteps(), 3);
        EXPECT_TRUE(b.book->step_map.IsTractionStep(3));
        EXPECT_EQ(b.fake->map.NumLoadSteps(), 3);
    }
}

TEST(TractionListBook, ARefusedDeleteKeepsTheStepAndTheFlag)
{
    Book b(2);
    ASSERT_TRUE(b.book->Add(Pressure(1.0), false));
    const std::vector<std::string> mapBefore = Strings(b.book->step_map.ToStrings());
    b.fake->refuseNext = true;
    b.book->Delete(0);
    EXPECT_EQ(b.book->Count(), 1);
    EXPECT_EQ(b.book->added.Count(), 1);
    EXPECT_EQ(Strings(b.book->step_map.ToStrings()), mapBefore);
    b.book->Delete(0);
    EXPECT_EQ(b.book->Count(), 0);
    EXPECT_EQ(b.book->added.Count(), 0);
    EXPECT_EQ(b.book->step_map.NumLoadSteps(), 2);
    EXPECT_FALSE(b.book->step_map.IsTractionStep(2));
}

TEST(TractionValues, CoefficientsAreBroughtToTheOrder)
{
    const struct {
        std::vector<double> in;
        int order;
        std::vector<double> want;
    } cases[] = {
        {{1, 2, 3, 4}, 2, {1, 2, 3}},
        {{5}, 2, {5, 0, 0}},
        {{}, 0, {0}},
        {{7, 8}, 1, {7, 8}},
    };
    for (const auto& c : cases) {
        KTools::List<double> in;
        for (double d : c.in) in.Append(d);
        EXPECT_EQ(Doubles(CoefficientsForOrder(in, c.order)), c.want);
        // And as the Add hands them over.
        Book b(1);
        TractionWizardValues v;
        v.tract_type = 4;
        v.poly_1D_coeffs = in;
        v.poly_1D_poly_order = c.order;
        ASSERT_TRUE(b.book->Add(v, false));
        EXPECT_EQ(Doubles(b.fake->calls[0].coefficients), c.want);
    }
}

// Along z with offsets (1, 2, 3): (1, 2, 0) on Add, (1, 2, 3) on Edit.
TEST(TractionValues, RadialOffsetLosesItsAxisComponentOnlyOnAdd)
{
    Book b(1);
    TractionWizardValues v;
    v.tract_type = 2;
    v.radial_1D_axis = 2;
    v.radial_1D_offset = KTools::Vec3D(1, 2, 3);
    ASSERT_TRUE(b.book->Add(v, false));
    const KTools::Vec3D added = b.fake->calls[0].offset;
    EXPECT_EQ(added.x, 1.0);
    EXPECT_EQ(added.y, 2.0);
    EXPECT_EQ(added.z, 0.0);
    b.book->Edit(0, v);
    ASSERT_EQ(b.fake->calls.size(), 2u);
    EXPECT_EQ(b.fake->calls[1].index, 0);
    EXPECT_EQ(b.fake->calls[1].loadCase, 2);
    EXPECT_EQ(b.fake->calls[1].offset.z, 3.0);
    EXPECT_EQ(b.book->Count(), 1);
    EXPECT_EQ(b.book->added.Count(), 1);
    for (int axis : {0, 1}) {
        const KTools::Vec3D o = OffsetOffAxis(KTools::Vec3D(1, 2, 3), axis);
        EXPECT_EQ(axis == 0 ? o.x : o.y, 0.0);
        EXPECT_EQ(o.z, 3.0);
    }
}

// An edit keeps the traction's load case and amplitude and reads its temperature page only
// when the traction has a temperature and a step of its own.
TEST(TractionValues, EditStartsFromTheTraction)
{
    CftTemperature t;
    t.temperature_source = 4;
    t.temperature_file = "temps.rst";
    t.external_temp_loadstep = 3;
    t.do_thermal_expansion = false;
    Polynomial1DCrackTraction p(5, t, "RAMP");
    p.coefficients = {1.0, 2.0};
    bool withTemp = false;
    TractionWizardValues v = EditValuesOf(p, withTemp);
    EXPECT_TRUE(withTemp);
    EXPECT_EQ(v.poly_1D_poly_order, 1);
    const CftTemperature back = WizardTemperature(v);
    EXPECT_EQ(back.temperature_source, 4);
    EXPECT_STREQ(back.temperature_file.CStr(), "temps.rst");
    EXPECT_EQ(back.external_temp_loadstep, 3);
    EXPECT_FALSE(back.do_thermal_expansion);

    p.new_load_case = false;
    p.coefficients.Clear();
    v = EditValuesOf(p, withTemp);
    EXPECT_FALSE(withTemp);
    EXPECT_EQ(v.poly_1D_poly_order, 3);
    EXPECT_EQ(WizardTemperature(v).temperature_source, 0);
}

TEST(TractionListBook, LinesNameTheIdAndTheKind)
{
    Book b(1);
    EXPECT_EQ(Strings(b.book->Lines()), std::vector<std::string>{"<none defined>"});
    EXPECT_FALSE(b.book->CanEditOrDelete(0));
    b.fake->list.next_id = 3;
    ASSERT_TRUE(b.book->Add(Pressure(1.0), false));
    b.fake->list.tractions[0]->name = "inner";
    EXPECT_EQ(Strings(b.book->Lines()), std::vector<std::string>{"Traction 3: Constant_Pressure ( inner )"});
    EXPECT_TRUE(b.book->CanEditOrDelete(0));
    EXPECT_FALSE(b.book->CanEditOrDelete(-1));
}

}  // namespace
