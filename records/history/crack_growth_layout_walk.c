/* Reads a live crack-growth history in place through the published byte layout alone, as the
 * crack-data script module does: no C++ declaration is used. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "records/history/crack_growth_layout.h"
#include "records/history/crack_growth_layout_walk.h"

/* The elements of the list at `list`, and their count for elements of `elementSize` bytes. */
static const unsigned char* ListData(const unsigned char* list)
{
    const unsigned char* data;
    /* The data pointer is followed for inline and heap storage alike, so callers need not know
       which one a list uses. */
    memcpy(&data, list + KEL_LIST_DATA_OFFSET, sizeof data);
    return data;
}

/* The count sits behind the inline elements, so `elementSize` must be the exact record size: for
   24-byte vectors it is read at 16 + 6 * 24 = 160, and another size would read unrelated bytes. */
static int32_t ListCount(const unsigned char* list, size_t elementSize)
{
    int32_t count;
    memcpy(&count, list + KEL_LIST_COUNT_OFFSET(elementSize), sizeof count);
    return count;
}

static double Double(const unsigned char* at)
{
    double value;
    memcpy(&value, at, sizeof value);
    return value;
}

static int32_t Int(const unsigned char* at)
{
    int32_t value;
    memcpy(&value, at, sizeof value);
    return value;
}

/* Returns the record's own characters, not a copy; the pointer is good only while that string
   lives unchanged. */
static const char* Text(const unsigned char* string)
{
    const char* text;
    memcpy(&text, string + KEL_STRING_DATA_OFFSET, sizeof text);
    return text;
}

/* `history` must point to a live record, as it is read without a null check. `out` is filled level
   by level, so after -1 the fields of the deeper levels keep what the caller had in them. */
int KelWalkCrackGrowth(const void* history, int step, int front, int point, struct KelWalkedPoint* out)
{
    const unsigned char* growth = (const unsigned char*)history;
    const unsigned char* steps = growth + KEL_CRACK_GROWTH_STEPS_OFFSET;
    const unsigned char* maps = growth + KEL_CRACK_GROWTH_LOAD_STEP_MAPS_OFFSET;
    const unsigned char* stepRecord;
    const unsigned char* fronts;
    const unsigned char* frontRecord;
    const unsigned char* points;
    const unsigned char* pointRecord;
    const unsigned char* ks;
    int16_t sect[2];

    out->stepCount = ListCount(steps, KEL_CRACK_STEP_SIZE);
    out->mapCount = ListCount(maps, KEL_MAP_PAIR_SIZE);
    /* With maps starting at steps 0 and 5, the second pair is read at data + 472 and gives 5;
       without maps the result is -1. */
    out->lastMapFirstStep = out->mapCount > 0
        ? Int(ListData(maps) + (size_t)(out->mapCount - 1) * KEL_MAP_PAIR_SIZE + KEL_MAP_PAIR_FIRST_OFFSET)
        : -1;
    if (step < 0 || step >= out->stepCount) return -1;
    /* The cast widens the product: from step 28924 on, the byte offset no longer fits a 32-bit
       int. */
    stepRecord = ListData(steps) + (size_t)step * KEL_CRACK_STEP_SIZE;
    out->stepName = Text(stepRecord + KEL_CRACK_STEP_NAME_OFFSET);

    fronts = stepRecord + KEL_CRACK_STEP_FRONTS_OFFSET;
    out->frontCount = ListCount(fronts, KEL_CRACK_FRONT_SIZE);
    if (front < 0 || front >= out->frontCount) return -1;
    frontRecord = ListData(fronts) + (size_t)front * KEL_CRACK_FRONT_SIZE;
    out->srcFile = Text(frontRecord + KEL_CRACK_FRONT_SRC_FILE_OFFSET);
    out->fitType = Int(frontRecord + KEL_CRACK_FRONT_FIT_PARAMS_OFFSET + KEL_FIT_DATA_FIT_TYPE_OFFSET);
    out->mvPolyRange = Int(frontRecord + KEL_CRACK_FRONT_FIT_PARAMS_OFFSET + KEL_FIT_DATA_MV_POLY_RANGE_OFFSET);

    points = frontRecord + KEL_CRACK_FRONT_POINTS_OFFSET;
    out->pointCount = ListCount(points, KEL_FRONT_POINT_SIZE);
    if (point < 0 || point >= out->pointCount) return -1;
    pointRecord = ListData(points) + (size_t)point * KEL_FRONT_POINT_SIZE;
    out->mask = Int(pointRecord + KEL_FRONT_POINT_MASK_OFFSET);
    out->coord[0] = Double(pointRecord + KEL_FRONT_POINT_COORD_OFFSET);
    out->coord[1] = Double(pointRecord + KEL_FRONT_POINT_COORD_OFFSET + 8);
    out->coord[2] = Double(pointRecord + KEL_FRONT_POINT_COORD_OFFSET + 16);
    /* Both 16-bit ids are copied at once and then widened with their sign, so -1 stays -1. */
    memcpy(sect, pointRecord + KEL_FRONT_POINT_SECT_ID_OFFSET, sizeof sect);
    out->sectId[0] = sect[0];
    out->sectId[1] = sect[1];
    out->cgm = Text(pointRecord + KEL_FRONT_POINT_CGM_OFFSET);

    ks = pointRecord + KEL_FRONT_POINT_KS_OFFSET;
    out->sifCount = ListCount(ks, KEL_VEC3D_SIZE);
    /* Without results `firstK` and `lastK` are left untouched, so check `sifCount` before using
       them. */
    if (out->sifCount > 0) {
        const unsigned char* first = ListData(ks);
        /* With one results step this equals `first`; with three it lies 48 bytes further. */
        const unsigned char* last = first + (size_t)(out->sifCount - 1) * KEL_VEC3D_SIZE;
        int c;
        for (c = 0; c < 3; ++c) {
            out->firstK[c] = Double(first + 8 * c);
            out->lastK[c] = Double(last + 8 * c);
        }
    }
    return 0;
}
