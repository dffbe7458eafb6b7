#include "core/params/sif_path_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;

constexpr WordCode kPathTypes[] = {
    {SifPathParams::CONST_N, "CONST_N"}, {SifPathParams::CLOSEST, "CLOSEST"}, {SifPathParams::PLANE, "PLANE"}};
constexpr WordCode kPathStartTypes[] = {
    {SifPathParams::NONE, "NONE"}, {SifPathParams::POINT, "POINT"}, {SifPathParams::LENGTH, "LENGTH"}};
constexpr WordCode kHistStartTypes[] = {
    {SifHistParams::NONE, "NONE"}, {SifHistParams::LENGTH, "LENGTH"}, {SifHistParams::POINT, "POINT"}};

using PA = SifPathArgs;
using PP = SifPathParams;
using HA = SifHistArgs;
using HP = SifHistParams;
using R = Recording;
using KTools::Vec3D;

}  // namespace

// A path word the tables lack takes code 0.
const WordTable kPathTypeWords{kPathTypes, "CONST_N"};
const WordTable kPathStartTypeWords{kPathStartTypes, "NONE"};
const WordTable kHistStartTypeWords{kHistStartTypes};
// The history refuses a path word it lacks.
const WordTable kHistPathTypeWords{kPathTypes};

const SifPathParam* SifPathTable()
{
    static const SifPathParam kRows[kSifPathRowCount] = {
        {"front_index", "the crack front the path runs along", U::None,
         KEL_PARAM_FIELD(PA, frontIndex), nullptr, nullptr, {}, R::Never},
        {"start_step", "the growth step the path starts at", U::None,
         KEL_PARAM_FIELD(PA, record.start_step), nullptr, "    start_step        : ",
         KEL_PARAM_VALUE(PP, int, start_step), R::Changed},
        {"start_front", "the front the path starts at", U::None,
         KEL_PARAM_FIELD(PA, startFront), nullptr, "    start_front       : ",
         KEL_PARAM_VALUE(PP, int, start_front), R::Changed},
        {"final_step", "the growth step the path ends at", U::None,
         KEL_PARAM_FIELD(PA, record.final_step), nullptr, "    final_step        : ",
         KEL_PARAM_VALUE(PP, int, final_step), R::Changed},
        {"final_front", "the front the path ends at", U::None,
         KEL_PARAM_FIELD(PA, record.final_front), nullptr, "    final_front       : ",
         KEL_PARAM_VALUE(PP, int, final_front), R::Changed},
        {"reverse_dir", "run the path in the opposite direction", U::None,
         KEL_PARAM_FIELD(PA, record.reverse_dir), nullptr, "    reverse_dir       : ",
         KEL_PARAM_VALUE(PP, bool, reverse_dir), R::Changed},
        {"path_type", "how the points of the path are chosen", U::None,
         KEL_PARAM_FIELD(PA, pathType), &kPathTypeWords, "    path_type         : ",
         KEL_PARAM_VALUE(PP, int, path_type), R::Changed},
        {"const_n_dist", "the constant normalised distance along the front", U::None,
         KEL_PARAM_FIELD(PA, record.const_n_dist), nullptr, "    const_n_dist      : ",
         KEL_PARAM_VALUE(PP, double, const_n_dist), R::Changed},
        {"near_n_dist", "the normalised distance near which the point is taken", U::None,
         KEL_PARAM_FIELD(PA, record.near_n_dist), nullptr, "    near_n_dist       : ",
         KEL_PARAM_VALUE(PP, double, near_n_dist), R::Changed},
        {"min_n_dist", "the smallest normalised distance used", U::None,
         KEL_PARAM_FIELD(PA, record.min_n_dist), nullptr, "    min_n_dist        : ",
         KEL_PARAM_VALUE(PP, double, min_n_dist), R::Changed},
        {"max_n_dist", "the largest normalised distance used", U::None,
         KEL_PARAM_FIELD(PA, record.max_n_dist), nullptr, "    max_n_dist        : ",
         KEL_PARAM_VALUE(PP, double, max_n_dist), R::Changed},
        {"do_smooth", "smooth the values along the path", U::None,
         KEL_PARAM_FIELD(PA, record.do_smooth), nullptr, "    do_smooth         : ",
         KEL_PARAM_VALUE(PP, bool, do_smooth), R::Changed},
        {"poly_order", "the order of the smoothing polynomial", U::None,
         KEL_PARAM_FIELD(PA, record.poly_order), nullptr, "    poly_order        : ",
         KEL_PARAM_VALUE(PP, int, poly_order), R::Changed},
        {"min_smooth_n_dist", "the smallest normalised distance of the smoothing", U::None,
         KEL_PARAM_FIELD(PA, record.min_smooth_n_dist), nullptr, "    min_smooth_n_dist : ",
         KEL_PARAM_VALUE(PP, double, min_smooth_n_dist), R::Changed},
        {"max_smooth_n_dist", "the largest normalised distance of the smoothing", U::None,
         KEL_PARAM_FIELD(PA, record.max_smooth_n_dist), nullptr, "    max_smooth_n_dist : ",
         KEL_PARAM_VALUE(PP, double, max_smooth_n_dist), R::Changed},
        {"plane_normal", "the normal of the plane the path lies in", U::None,
         KEL_PARAM_FIELD(PA, record.plane_normal), nullptr, "    plane_normal      : ",
         KEL_PARAM_VALUE(PP, Vec3D, plane_normal), R::Changed},
        {"plane_D", "the offset of the plane the path lies in", U::Length,
         KEL_PARAM_FIELD(PA, record.plane_D), nullptr, "    plane_D           : ",
         KEL_PARAM_VALUE(PP, double, plane_D), R::Changed},
        {"plane_point", "a point of the plane the path lies in", U::Length,
         KEL_PARAM_FIELD(PA, record.plane_point), nullptr, "    plane_point       : ",
         KEL_PARAM_VALUE(PP, Vec3D, plane_point), R::Changed},
        {"start_type", "how the start of the path is given", U::None,
         KEL_PARAM_FIELD(PA, startType), &kPathStartTypeWords, "    start_type        : ",
         KEL_PARAM_VALUE(PP, int, start_type), R::Changed},
        {"start_point", "the point the path starts at", U::Length,
         KEL_PARAM_FIELD(PA, record.start_point), nullptr, "    start_point       : ",
         KEL_PARAM_VALUE(PP, Vec3D, start_point), R::Changed},
        {"start_length", "the crack length the path starts at", U::Length,
         KEL_PARAM_FIELD(PA, record.start_length), nullptr, "    start_length      : ",
         KEL_PARAM_VALUE(PP, double, start_length), R::Changed},
    };
    return kRows;
}

const SifHistParam* SifHistTable()
{
    static const SifHistParam kRows[kSifHistRowCount] = {
        {"path_type", "how the points of the path are chosen", U::None,
         KEL_PARAM_FIELD(HA, pathType), &kHistPathTypeWords, "    path_type         : ",
         KEL_PARAM_VALUE(HP, int, path_type), R::Changed},
        {"const_n_dist", "the constant normalised distance along the front", U::None,
         KEL_PARAM_FIELD(HA, record.const_n_dist), nullptr, "    const_n_dist      : ",
         KEL_PARAM_VALUE(HP, double, const_n_dist), R::Changed},
        {"near_n_dist", "the normalised distance near which the point is taken", U::None,
         KEL_PARAM_FIELD(HA, record.near_n_dist), nullptr, "    near_n_dist       : ",
         KEL_PARAM_VALUE(HP, double, near_n_dist), R::Changed},
        {"do_smooth_Ks", "smooth the stress intensities", U::None,
         KEL_PARAM_FIELD(HA, record.do_smooth_Ks), nullptr, "    do_smooth_Ks      : ",
         KEL_PARAM_VALUE(HP, bool, do_smooth_Ks), R::Changed},
        {"Ks_poly_order", "the order of the stress intensity smoothing", U::None,
         KEL_PARAM_FIELD(HA, record.Ks_poly_order), nullptr, "    Ks_poly_order     : ",
         KEL_PARAM_VALUE(HP, int, Ks_poly_order), R::Changed},
        {"do_least_squares", "fit the values by least squares", U::None,
         KEL_PARAM_FIELD(HA, record.do_least_squares), nullptr, "    do_least_squares  : ",
         KEL_PARAM_VALUE(HP, bool, do_least_squares), R::Changed},
        {"poly_order", "the order of the smoothing polynomial", U::None,
         KEL_PARAM_FIELD(HA, record.poly_order), nullptr, "    poly_order        : ",
         KEL_PARAM_VALUE(HP, int, poly_order), R::Changed},
        {"min_n_dist", "the smallest normalised distance used", U::None,
         KEL_PARAM_FIELD(HA, record.min_n_dist), nullptr, "    min_n_dist        : ",
         KEL_PARAM_VALUE(HP, double, min_n_dist), R::Changed},
        {"max_n_dist", "the largest normalised distance used", U::None,
         KEL_PARAM_FIELD(HA, record.max_n_dist), nullptr, "    max_n_dist        : ",
         KEL_PARAM_VALUE(HP, double, max_n_dist), R::Changed},
        {"min_smooth_n_dist", "the smallest normalised distance of the smoothing", U::None,
         KEL_PARAM_FIELD(HA, record.min_smooth_n_dist), nullptr, "    min_smooth_n_dist : ",
         KEL_PARAM_VALUE(HP, double, min_smooth_n_dist), R::Changed},
        {"max_smooth_n_dist", "the largest normalised distance of the smoothing", U::None,
         KEL_PARAM_FIELD(HA, record.max_smooth_n_dist), nullptr, "    max_smooth_n_dist : ",
         KEL_PARAM_VALUE(HP, double, max_smooth_n_dist), R::Changed},
        {"plane_normal", "the normal of the plane the path lies in", U::None,
         KEL_PARAM_FIELD(HA, record.plane_normal), nullptr, "    plane_normal      : ",
         KEL_PARAM_VALUE(HP, Vec3D, plane_normal), R::Changed},
        {"plane_point", "a point of the plane the path lies in", U::Length,
         KEL_PARAM_FIELD(HA, record.plane_point), nullptr, "    plane_point       : ",
         KEL_PARAM_VALUE(HP, Vec3D, plane_point), R::Changed},
        {"start_type", "how the start of the path is given", U::None,
         KEL_PARAM_FIELD(HA, startType), &kHistStartTypeWords, "    start_type        : ",
         KEL_PARAM_VALUE(HP, int, start_type), R::Changed},
        {"start_point", "the point the path starts at", U::Length,
         KEL_PARAM_FIELD(HA, record.start_point), nullptr, "    start_point       : ",
         KEL_PARAM_VALUE(HP, Vec3D, start_point), R::Changed},
        {"start_length", "the crack length the path starts at", U::Length,
         KEL_PARAM_FIELD(HA, record.start_length), nullptr, "    start_length      : ",
         KEL_PARAM_VALUE(HP, double, start_length), R::Changed},
        {"start_step", "the growth step the path starts at", U::None,
         KEL_PARAM_FIELD(HA, record.start_step), nullptr, "    start_step        : ",
         KEL_PARAM_VALUE(HP, int, start_step), R::Changed},
        {"start_front", "the front the path starts at", U::None,
         KEL_PARAM_FIELD(HA, record.start_front), nullptr, "    start_front       : ",
         KEL_PARAM_VALUE(HP, int, start_front), R::Changed},
    };
    return kRows;
}

}  // namespace KParams
