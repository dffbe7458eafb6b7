/* The in-place walk of the layout test, written in C: what it reads of one point of a live
 * crack-growth history through the published offsets alone. */
#ifndef KEL_RECORDS_CRACK_GROWTH_LAYOUT_WALK_H
#define KEL_RECORDS_CRACK_GROWTH_LAYOUT_WALK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the walk found at one point. */
struct KelWalkedPoint {
    int32_t stepCount;
    int32_t frontCount;
    int32_t pointCount;
    int32_t mask;
    double coord[3];
    int32_t sifCount;
    double firstK[3];    /* KI, KII, KIII of results step 0 */
    double lastK[3];     /* of the last results step */
    int32_t sectId[2];
    int32_t fitType;
    int32_t mvPolyRange;
    int32_t mapCount;
    int32_t lastMapFirstStep;
    const char* stepName;
    const char* srcFile;
    const char* cgm;
};

/* Walks history -> step -> front -> point; 0 on success, -1 for an index outside the record. */
int KelWalkCrackGrowth(const void* history, int step, int front, int point, struct KelWalkedPoint* out);

#ifdef __cplusplus
}
#endif

#endif /* KEL_RECORDS_CRACK_GROWTH_LAYOUT_WALK_H */
