// The deck's own words for an element, from the values each translator keeps on it.
#include "core/app/insert/deck_words.hpp"

#include <cstring>

#include "core/app/inserted_model_check.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::String;

// The value names the translators keep an element's type under: a NASTRAN card, an ANSYS type
// number, an ABAQUS type name of an element other than a solid, and of a solid.
constexpr const char* kNastranCard = "native_element_type";
constexpr const char* kAnsysType = "native_element_et";
constexpr const char* kAbaqusSolidType = "abaqus_native_element_eset";

// The ANSYS element types by number, as an ET command declares them.
struct AnsysName {
    int number;
    const char* name;
};
constexpr AnsysName kAnsysNames[] = {
    {3, "BEAM3"},       {4, "BEAM4"},       {8, "LINK8"},       {10, "LINK10"},     {11, "LINK11"},
    {14, "COMBIN14"},   {16, "PIPE16"},     {21, "MASS21"},     {39, "COMBIN39"},   {40, "COMBIN40"},
    {41, "SHELL41"},    {42, "PLANE42"},    {43, "SHELL43"},    {44, "BEAM44"},     {45, "SOLID45"},
    {63, "SHELL63"},    {82, "PLANE82"},    {92, "SOLID92"},    {93, "SHELL93"},    {95, "SOLID95"},
    {131, "SHELL131"},  {132, "SHELL132"},  {151, "SURF151"},   {152, "SURF152"},   {153, "SURF153"},
    {154, "SURF154"},   {156, "SURF156"},   {159, "SURF159"},   {169, "TARGE169"},  {170, "TARGE170"},
    {171, "CONTA171"},  {172, "CONTA172"},  {173, "CONTA173"},  {174, "CONTA174"},  {175, "CONTA175"},
    {176, "CONTA176"},  {177, "CONTA177"},  {178, "CONTA178"},  {179, "PRETS179"},  {180, "LINK180"},
    {181, "SHELL181"},  {182, "PLANE182"},  {183, "PLANE183"},  {184, "MPC184"},    {185, "SOLID185"},
    {186, "SOLID186"},  {187, "SOLID187"},  {188, "BEAM188"},   {189, "BEAM189"},   {190, "SOLSH190"},
    {208, "SHELL208"},  {209, "SHELL209"},  {250, "COMBI250"},  {272, "SOLID272"},  {273, "SOLID273"},
    {281, "SHELL281"},  {285, "SOLID285"},  {288, "PIPE288"},   {289, "PIPE289"},   {290, "ELBOW290"},
};

// The kind of a model type, for an element no deck named.
String KindOf(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kTriangle3: return "3-node triangle";
    case FemModel::kTriangle6: return "6-node triangle";
    case FemModel::kQuad4: return "4-node quadrilateral";
    case FemModel::kQuad8: return "8-node quadrilateral";
    case FemModel::kSurfTriangle3: return "3-node surface triangle";
    case FemModel::kSurfTriangle6: return "6-node surface triangle";
    case FemModel::kSurfQuad4: return "4-node surface quadrilateral";
    case FemModel::kSurfQuad8: return "8-node surface quadrilateral";
    case FemModel::kSurfLine3: return "3-node surface line";
    case FemModel::kOtherElem: return "element beside the solid";
    case FemModel::kInterface3x2:
    case FemModel::kInterface4x2:
    case FemModel::kInterface6x2:
    case FemModel::kInterface8x2: return "crack-face interface";
    default: return ElementKindName(type);
    }
}

}  // namespace

String ElementTypeWord(const FemModel::Elem& elem)
{
    const char* text = nullptr;
    if (elem.values.FindString(kNastranCard, text) && text[0] != '\0') return String(text);
    int number = 0;
    if (elem.values.FindInt(kAnsysType, number)) {
        for (const AnsysName& known : kAnsysNames)
            if (known.number == number) return known.name;
        return String::Format("type %d", number);
    }
    // The ABAQUS type name; the ANSYS reader's own "ANS_" key is no deck's word.
    if (elem.values.FindString(ModelValueNames::kNativeEtype, text) && text[0] != '\0' &&
        std::strncmp(text, "ANS_", 4) != 0)
        return String(text).ToUpper();
    if (elem.values.FindString(kAbaqusSolidType, text) && text[0] != '\0') return String(text).ToUpper();
    return String();
}

String ElementDeckWord(const FemModel::Elem& elem)
{
    const String type = ElementTypeWord(elem);
    if (type.IsEmpty()) return String::Format("element %d (%s)", elem.id, KindOf(elem.type).CStr());
    // An ANSYS number without a known name: the element of that type number, as its ET gives it.
    if (type.Find(' ') >= 0) return String::Format("element %d of %s", elem.id, type.CStr());
    return String::Format("%s %d", type.CStr(), elem.id);
}

}  // namespace KCore
