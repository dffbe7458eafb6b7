#include "kcl/params/sif_path_params_mixin.hpp"

#include <climits>

#include "kcl/language/keyword_sets.hpp"

using KTools::String;
using KTools::Vec3D;

namespace {

using K = KclStorageKind;

// The start front of a statement that names neither of its two names.
constexpr int kNotGiven = INT_MIN;

constexpr KclKeyword kPathTypes[] = {{SifPathParams::CONST_N, "CONST_N"},
                                     {SifPathParams::CLOSEST, "CLOSEST"},
                                     {SifPathParams::PLANE, "PLANE"}};
constexpr KclKeyword kPathStartTypes[] = {{SifPathParams::NONE, "NONE"},
                                          {SifPathParams::POINT, "POINT"},
                                          {SifPathParams::LENGTH, "LENGTH"}};

// The code of `text`; 0 for a word outside the table.
template <int N>
int CodeOrZero(const KclKeyword (&table)[N], const String& text)
{
    for (const KclKeyword& k : table)
        if (text == k.word) return k.code;
    return 0;
}

std::ostream& Point(std::ostream& out, const Vec3D& p) { return out << p.x << ' ' << p.y << ' ' << p.z; }

}  // namespace

// ----- SifPathParamMixin -----

void SifPathParamMixin::AddParams(KclDirective& c)
{
    const SifPathParams d;
    frontIndex_ = startFront_ = kNotGiven;
    c.AddParameter({"front_index", kKclNumber, false, K::Int, kNotGiven});
    c.AddParameter({"start_step", kKclNumber, false, K::Int, d.start_step});
    c.AddParameter({"start_front", kKclNumber, false, K::Int, kNotGiven});
    c.AddParameter({"final_step", kKclNumber, false, K::Int, d.final_step});
    c.AddParameter({"final_front", kKclNumber, false, K::Int, d.final_front});
    c.AddParameter({"reverse_dir", kKclBool, false, K::Bool, d.reverse_dir});
    c.AddParameter({"path_type", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"const_n_dist", kKclNumber, false, K::Double, d.const_n_dist});
    c.AddParameter({"near_n_dist", kKclNumber, false, K::Double, d.near_n_dist});
    c.AddParameter({"min_n_dist", kKclNumber, false, K::Double, d.min_n_dist});
    c.AddParameter({"max_n_dist", kKclNumber, false, K::Double, d.max_n_dist});
    c.AddParameter({"do_smooth", kKclBool, false, K::Bool, d.do_smooth});
    c.AddParameter({"poly_order", kKclNumber, false, K::Int, d.poly_order});
    c.AddParameter({"min_smooth_n_dist", kKclNumber, false, K::Double, d.min_smooth_n_dist});
    c.AddParameter({"max_smooth_n_dist", kKclNumber, false, K::Double, d.max_smooth_n_dist});
    c.AddParameter({"plane_normal", kKclNumberList, false, K::Vec3D, d.plane_normal});
    c.AddParameter({"plane_D", kKclNumber, false, K::Double, d.plane_D});
    c.AddParameter({"plane_point", kKclNumberList, false, K::Vec3D, d.plane_point});
    c.AddParameter({"start_type", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"start_point", kKclNumberList, false, K::Vec3D, d.start_point});
    c.AddParameter({"start_length", kKclNumber, false, K::Double, d.start_length});
}

void SifPathParamMixin::BindParams(KclCommand& c)
{
    SifPathParams& r = record;
    c.Bind("front_index", frontIndex_);
    c.Bind("start_step", r.start_step);
    c.Bind("start_front", startFront_);
    c.Bind("final_step", r.final_step);
    c.Bind("final_front", r.final_front);
    c.Bind("reverse_dir", r.reverse_dir);
    c.Bind("path_type", pathType);
    c.Bind("const_n_dist", r.const_n_dist);
    c.Bind("near_n_dist", r.near_n_dist);
    c.Bind("min_n_dist", r.min_n_dist);
    c.Bind("max_n_dist", r.max_n_dist);
    c.Bind("do_smooth", r.do_smooth);
    c.Bind("poly_order", r.poly_order);
    c.Bind("min_smooth_n_dist", r.min_smooth_n_dist);
    c.Bind("max_smooth_n_dist", r.max_smooth_n_dist);
    c.Bind("plane_normal", r.plane_normal);
    c.Bind("plane_D", r.plane_D);
    c.Bind("plane_point", r.plane_point);
    c.Bind("start_type", startType);
    c.Bind("start_point", r.start_point);
    c.Bind("start_length", r.start_length);
}

int SifPathParamMixin::StartFront() const
{
    if (startFront_ != kNotGiven) return startFront_;
    if (frontIndex_ != kNotGiven) return frontIndex_;
    return SifPathParams().start_front;
}

void SifPathParamMixin::Apply()
{
    record.start_front = StartFront();
    if (!pathType.IsEmpty()) record.path_type = CodeOrZero(kPathTypes, pathType);
    if (!startType.IsEmpty()) record.start_type = CodeOrZero(kPathStartTypes, startType);
}

void SifPathParamMixin::Clear() { record.SetDefaults(); }

void SifPathParamMixin::Echo(std::ostream& out) const
{
    const SifPathParams& r = record;
    out << "    start_step        : " << r.start_step << std::endl;
    out << "    start_front       : " << StartFront() << std::endl;
    out << "    final_step        : " << r.final_step << std::endl;
    out << "    final_front       : " << r.final_front << std::endl;
    out << "    reverse_dir       : " << (r.reverse_dir ? 1 : 0) << std::endl;
    out << "    path_type         : " << pathType.CStr() << std::endl;
    out << "    const_n_dist      : " << r.const_n_dist << std::endl;
    out << "    near_n_dist       : " << r.near_n_dist << std::endl;
    out << "    min_n_dist        : " << r.min_n_dist << std::endl;
    out << "    max_n_dist        : " << r.max_n_dist << std::endl;
    out << "    do_smooth         : " << (r.do_smooth ? 1 : 0) << std::endl;
    out << "    poly_order        : " << r.poly_order << std::endl;
    out << "    min_smooth_n_dist : " << r.min_smooth_n_dist << std::endl;
    out << "    max_smooth_n_dist : " << r.max_smooth_n_dist << std::endl;
    Point(out << "    plane_normal      : ", r.plane_normal) << std::endl;
    out << "    plane_D           : " << r.plane_D << std::endl;
    Point(out << "    plane_point       : ", r.plane_point) << std::endl;
    out << "    start_type        : " << startType.CStr() << std::endl;
    Point(out << "    start_point       : ", r.start_point) << std::endl;
    out << "    start_length      : " << r.start_length << std::endl;
}

// ----- SifHistParamMixin -----

void SifHistParamMixin::AddParams(KclDirective& c)
{
    const SifHistParams d;
    c.AddParameter({"path_type", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"const_n_dist", kKclNumber, false, K::Double, d.const_n_dist});
    c.AddParameter({"near_n_dist", kKclNumber, false, K::Double, d.near_n_dist});
    c.AddParameter({"do_smooth_Ks", kKclBool, false, K::Bool, d.do_smooth_Ks});
    c.AddParameter({"Ks_poly_order", kKclNumber, false, K::Int, d.Ks_poly_order});
    c.AddParameter({"do_least_squares", kKclBool, false, K::Bool, d.do_least_squares});
    c.AddParameter({"poly_order", kKclNumber, false, K::Int, d.poly_order});
    c.AddParameter({"min_n_dist", kKclNumber, false, K::Double, d.min_n_dist});
    c.AddParameter({"max_n_dist", kKclNumber, false, K::Double, d.max_n_dist});
    c.AddParameter({"min_smooth_n_dist", kKclNumber, false, K::Double, d.min_smooth_n_dist});
    c.AddParameter({"max_smooth_n_dist", kKclNumber, false, K::Double, d.max_smooth_n_dist});
    c.AddParameter({"plane_normal", kKclNumberList, false, K::Vec3D, d.plane_normal});
    c.AddParameter({"plane_point", kKclNumberList, false, K::Vec3D, d.plane_point});
    c.AddParameter({"start_type", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"start_point", kKclNumberList, false, K::Vec3D, d.start_point});
    c.AddParameter({"start_length", kKclNumber, false, K::Double, d.start_length});
    c.AddParameter({"start_step", kKclNumber, false, K::Int, d.start_step});
    c.AddParameter({"start_front", kKclNumber, false, K::Int, d.start_front});
}

void SifHistParamMixin::BindParams(KclCommand& c)
{
    SifHistParams& r = record;
    c.Bind("path_type", pathType);
    c.Bind("const_n_dist", r.const_n_dist);
    c.Bind("near_n_dist", r.near_n_dist);
    c.Bind("do_smooth_Ks", r.do_smooth_Ks);
    c.Bind("Ks_poly_order", r.Ks_poly_order);
    c.Bind("do_least_squares", r.do_least_squares);
    c.Bind("poly_order", r.poly_order);
    c.Bind("min_n_dist", r.min_n_dist);
    c.Bind("max_n_dist", r.max_n_dist);
    c.Bind("min_smooth_n_dist", r.min_smooth_n_dist);
    c.Bind("max_smooth_n_dist", r.max_smooth_n_dist);
    c.Bind("plane_normal", r.plane_normal);
    c.Bind("plane_point", r.plane_point);
    c.Bind("start_type", startType);
    c.Bind("start_point", r.start_point);
    c.Bind("start_length", r.start_length);
    c.Bind("start_step", r.start_step);
    c.Bind("start_front", r.start_front);
}

void SifHistParamMixin::Echo(std::ostream& out) const
{
    const SifHistParams& r = record;
    out << "    path_type         : " << pathType.CStr() << std::endl;
    out << "    const_n_dist      : " << r.const_n_dist << std::endl;
    out << "    near_n_dist       : " << r.near_n_dist << std::endl;
    out << "    do_smooth_Ks      : " << (r.do_smooth_Ks ? 1 : 0) << std::endl;
    out << "    Ks_poly_order     : " << r.Ks_poly_order << std::endl;
    out << "    do_least_squares  : " << (r.do_least_squares ? 1 : 0) << std::endl;
    out << "    poly_order        : " << r.poly_order << std::endl;
    out << "    min_n_dist        : " << r.min_n_dist << std::endl;
    out << "    max_n_dist        : " << r.max_n_dist << std::endl;
    out << "    min_smooth_n_dist : " << r.min_smooth_n_dist << std::endl;
    out << "    max_smooth_n_dist : " << r.max_smooth_n_dist << std::endl;
    Point(out << "    plane_normal      : ", r.plane_normal) << std::endl;
    Point(out << "    plane_point       : ", r.plane_point) << std::endl;
    out << "    start_type        : " << startType.CStr() << std::endl;
    Point(out << "    start_point       : ", r.start_point) << std::endl;
    out << "    start_length      : " << r.start_length << std::endl;
    out << "    start_step        : " << r.start_step << std::endl;
    out << "    start_front       : " << r.start_front << std::endl;
}
