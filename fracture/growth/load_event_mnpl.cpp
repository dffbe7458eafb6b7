#include "fracture/growth/load_event_mnpl.hpp"

#include <memory>

#include "fracture/growth/kink_angle.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event_services.hpp"

namespace FractureParams {

namespace {

Vec3K AsK(const KTools::Vec3D& v)
{
    Vec3K k;
    k[0] = v.x;
    k[1] = v.y;
    k[2] = v.z;
    return k;
}

// The criterion reads no crack-tip field, yet is made with one: a unit isotropic compliance
// (E = 1, nu = 0) gives it the cheapest.
KTools::MatCompliance UnitCompliance()
{
    KTools::MatCompliance s;
    for (int i = 0; i < 3; ++i) {
        s(i, i) = 1.0;
        s(3 + i, 3 + i) = 2.0;
    }
    return s;
}

class MnplEquivalent final : public ::LoadEventServices::Fracture {
public:
    ::LoadEventServices::MnplResult Mnpl(const KTools::Vec3D& kmaxLoaded, const KTools::Vec3D& kminLoaded,
                                         const GrowthParams& gp) override
    {
        // One point in its own front frame; the shear weights are the toughness ratios.
        std::unique_ptr<KinkAngleComputer> made =
            MakeKinkAngleComputer(kKinkMnpl, gp.mnpl_kIc_kIIc, gp.mnpl_kIc_kIIIc, UnitCompliance(),
                                  KTools::Vec3D(1.0, 0.0, 0.0), KTools::Vec3D(0.0, 1.0, 0.0), true, KTools::List<double>());
        auto& mnpl = static_cast<MNPLKinkAngleComputer&>(*made);
        mnpl.twoMeasure = !gp.mnpl_mserr;
        mnpl.kMax = AsK(kmaxLoaded);
        mnpl.kMin = AsK(kminLoaded);
        mnpl.alpha = gp.mnpl_alpha;
        mnpl.sRatio = gp.mnpl_sratio;
        mnpl.f2 = gp.mnpl_closure_f2;
        mnpl.friction = gp.mnpl_cof;

        ::LoadEventServices::MnplResult result;
        result.angle = mnpl.ComputeKinkAngle(Vec3K());
        mnpl.MnplMeasureAt(result.angle, result.range, result.ratio);
        return result;
    }
};

}  // namespace

void RegisterLoadEventMnpl()
{
    static MnplEquivalent services;
    ::LoadEventServices::RegisterFracture(&services);
}

}  // namespace FractureParams
