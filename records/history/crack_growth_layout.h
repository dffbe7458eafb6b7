/* Byte layout of the crack-growth history (CrackGrowth and the records inside it) on the 64-bit
 * platform, for code that reads a live record in place without its C++ declarations: the
 * crack-data script module is a C extension that walks the record it is handed this way.
 *
 * Plain C: no C++ is needed to use it. records/crack_growth.hpp pins every value against the
 * declarations with static_asserts, so a change of a declaration that would move a field stops
 * the build instead of breaking the readers.
 *
 * A KTools::List<T> is {virtual table pointer, T* data, T inline[6], int32 count, int32 capacity}:
 * the elements in use are data[0 .. count-1]; its count lies at KEL_LIST_COUNT_OFFSET(sizeof T).
 * A KTools::String begins with its char* to the NUL-terminated text. Booleans are one byte,
 * doubles IEEE 64-bit, Vec3D three doubles x, y, z. */
#ifndef KEL_RECORDS_CRACK_GROWTH_LAYOUT_H
#define KEL_RECORDS_CRACK_GROWTH_LAYOUT_H

/* KTools::List<T> and KTools::String. */
#define KEL_LIST_DATA_OFFSET 8
#define KEL_LIST_INLINE_OFFSET 16
#define KEL_LIST_INLINE_COUNT 6
#define KEL_LIST_COUNT_OFFSET(elementSize) (KEL_LIST_INLINE_OFFSET + KEL_LIST_INLINE_COUNT * (elementSize))
#define KEL_STRING_DATA_OFFSET 0
#define KEL_STRING_SIZE 32
#define KEL_VEC3D_SIZE 24
#define KEL_LIST_VEC3D_COUNT_OFFSET 160
#define KEL_LIST_VEC3D_SIZE 168
#define KEL_LIST_DOUBLE_COUNT_OFFSET 64
#define KEL_LIST_DOUBLE_SIZE 72

/* No value for a results step: the largest finite double. */
#define KEL_NO_VALUE 1.7976931348623157e308

/* FitFrontParams::FitData */
#define KEL_FIT_DATA_FIT_TYPE_OFFSET 0
#define KEL_FIT_DATA_POLY_ORDER_OFFSET 4
#define KEL_FIT_DATA_DISCARD_START_OFFSET 8
#define KEL_FIT_DATA_DISCARD_END_OFFSET 12
#define KEL_FIT_DATA_EXTRAPOLATE_START_OFFSET 16
#define KEL_FIT_DATA_EXTRAPOLATE_END_OFFSET 24
#define KEL_FIT_DATA_MULT_POLY_RATIO_OFFSET 32
#define KEL_FIT_DATA_MV_POLY_RANGE_OFFSET 36
#define KEL_FIT_DATA_RETAIN_ALL_NODES_OFFSET 40
#define KEL_FIT_DATA_AUTO_ADJUST_FIT_OFFSET 41
#define KEL_FIT_DATA_IS_PARTIAL_FIT_OFFSET 42
#define KEL_FIT_DATA_PARTIAL_EXTENSION_TOL_OFFSET 48
#define KEL_FIT_DATA_SIZE 56

/* FractionalPart: {String name, double fraction} */
#define KEL_FRACTIONAL_PART_NAME_OFFSET 0
#define KEL_FRACTIONAL_PART_FRACTION_OFFSET 32
#define KEL_FRACTIONAL_PART_SIZE 40

/* FrontPoint */
#define KEL_FRONT_POINT_MASK_OFFSET 0            /* int32 */
#define KEL_FRONT_POINT_NPOS_OFFSET 8            /* double */
#define KEL_FRONT_POINT_KS_OFFSET 16             /* List<Vec3D> */
#define KEL_FRONT_POINT_GS_OFFSET 184            /* List<Vec3D> */
#define KEL_FRONT_POINT_JS_OFFSET 352            /* List<double> */
#define KEL_FRONT_POINT_TS_OFFSET 424            /* List<double> */
#define KEL_FRONT_POINT_TEMP_OFFSET 496          /* List<double> */
#define KEL_FRONT_POINT_COORD_OFFSET 568         /* Vec3D */
#define KEL_FRONT_POINT_AXES_OFFSET 592          /* Vec3D[3] */
#define KEL_FRONT_POINT_KANG_OFFSET 664          /* double */
#define KEL_FRONT_POINT_EXT_OFFSET 672           /* double */
#define KEL_FRONT_POINT_NODE_ID_OFFSET 680       /* int32 */
#define KEL_FRONT_POINT_SECT_ID_OFFSET 684       /* int16[2] */
#define KEL_FRONT_POINT_CODS_OFFSET 688          /* List<Vec3D> */
#define KEL_FRONT_POINT_DC_POINT_OFFSET 856      /* Vec3D */
#define KEL_FRONT_POINT_MODULI_OFFSET 880        /* double[2] */
#define KEL_FRONT_POINT_YS_OFFSET 896            /* double */
#define KEL_FRONT_POINT_DEPTH_OFFSET 904         /* double */
#define KEL_FRONT_POINT_EPJS_OFFSET 912          /* List<List<double>> */
#define KEL_FRONT_POINT_FEXT_OFFSET 1368         /* List<FractionalPart> */
#define KEL_FRONT_POINT_FANG_OFFSET 1632         /* List<FractionalPart> */
#define KEL_FRONT_POINT_CGM_OFFSET 1896          /* String */
#define KEL_FRONT_POINT_TGM_OFFSET 1928          /* String */
#define KEL_FRONT_POINT_SIZE 1960

/* CrackFront */
#define KEL_CRACK_FRONT_MASK_OFFSET 0            /* int32 */
#define KEL_CRACK_FRONT_ID_OFFSET 4              /* int32 */
#define KEL_CRACK_FRONT_START_OFFSET 8           /* Vec3D */
#define KEL_CRACK_FRONT_STOP_OFFSET 32           /* Vec3D */
#define KEL_CRACK_FRONT_SYMMETRY_OFFSET 56       /* bool */
#define KEL_CRACK_FRONT_SRC_FILE_OFFSET 64       /* String */
#define KEL_CRACK_FRONT_EXT_MULT_OFFSET 96       /* double */
#define KEL_CRACK_FRONT_FIT_FRT_OFFSET 104       /* List<Vec3D> */
#define KEL_CRACK_FRONT_FIT_OLD_OFFSET 272       /* List<Vec3D> */
#define KEL_CRACK_FRONT_FIT_EXT_OFFSET 440       /* List<double> */
#define KEL_CRACK_FRONT_FIT_PARAMS_OFFSET 512    /* FitData */
#define KEL_CRACK_FRONT_POINTS_OFFSET 568        /* List<FrontPoint> */
#define KEL_LIST_FRONT_POINT_COUNT_OFFSET 11776
#define KEL_CRACK_FRONT_SIZE 12352

/* CrackStep */
#define KEL_CRACK_STEP_MASK_OFFSET 0             /* int32 */
#define KEL_CRACK_STEP_NAME_OFFSET 8             /* String */
#define KEL_CRACK_STEP_USER_INDEX_OFFSET 40      /* int32 */
#define KEL_CRACK_STEP_EXT_TYPE_OFFSET 44        /* int32 */
#define KEL_CRACK_STEP_CYCLES_OFFSET 48          /* int64 */
#define KEL_CRACK_STEP_TIME_OFFSET 56            /* double */
#define KEL_CRACK_STEP_FRACTION_OFFSET 64        /* double */
#define KEL_CRACK_STEP_STOP_REASON_OFFSET 72     /* int32 */
#define KEL_CRACK_STEP_LENGTH_OFFSET 80          /* double */
#define KEL_CRACK_STEP_TOTAL_PASSES_OFFSET 88    /* int64 */
#define KEL_CRACK_STEP_SIF_COMP_FLAGS_OFFSET 96  /* int32 */
#define KEL_CRACK_STEP_CRACK_AREA_OFFSET 104     /* double */
#define KEL_CRACK_STEP_FRONTS_OFFSET 112         /* List<CrackFront> */
#define KEL_LIST_CRACK_FRONT_COUNT_OFFSET 74128
#define KEL_CRACK_STEP_SIZE 74248

/* Pair<int, LoadStepMap>; the map's own layout is published with LoadStepMap. */
#define KEL_LOAD_STEP_MAP_SIZE 464
#define KEL_MAP_PAIR_FIRST_OFFSET 0              /* int32: first crack step */
#define KEL_MAP_PAIR_MAP_OFFSET 8                /* LoadStepMap */
#define KEL_MAP_PAIR_SIZE 472

/* CrackGrowth */
#define KEL_CRACK_GROWTH_MASK_OFFSET 0           /* int32 */
#define KEL_CRACK_GROWTH_START_POINT_OFFSET 8    /* Vec3D */
#define KEL_CRACK_GROWTH_START_LEN_OFFSET 32     /* double */
#define KEL_CRACK_GROWTH_STEPS_OFFSET 40         /* List<CrackStep> */
#define KEL_LIST_CRACK_STEP_COUNT_OFFSET 445504
#define KEL_CRACK_GROWTH_LOAD_STEP_MAPS_OFFSET 445552  /* List<Pair<int, LoadStepMap>> */
#define KEL_LIST_MAP_PAIR_COUNT_OFFSET 2848
#define KEL_CRACK_GROWTH_SIZE 448408

#endif /* KEL_RECORDS_CRACK_GROWTH_LAYOUT_H */
