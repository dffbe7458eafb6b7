/*
 * Both lookups scan one small table, so a pair added there works in both directions, name to code
 * and code to name.
 */
#include "records/base/model_type.hpp"

namespace {

struct CodeName {
    const char* name;
    int code;
};

// In the order names are tested.
constexpr CodeName kCodeNames[] = {
    {"ABAQUS", 4}, {"ANSYS", 2}, {"OXBOLT", 32}, {"NASTRAN", 8}, {"SIERRA", 16},
};

}  // namespace

int ModelTypeFromName(const KTools::String& name)
{
    for (const CodeName& entry : kCodeNames)
        if (name == entry.name) return entry.code;
    // 0 means no match, so no entry may use it.
    return 0;
}

KTools::String ModelTypeName(int code)
{
    for (const CodeName& entry : kCodeNames)
        if (code == entry.code) return KTools::String(entry.name);
    return KTools::String();
}
