#include "kcl/language/keyword_sets.hpp"

#include "core/params/sif_comp_params.hpp"
#include "ktools/base/except.hpp"

namespace {

constexpr KclKeyword kAnalysisFlagWords[] = {
    {0, "LINEAR"},       {1, "QUADRATIC"},      {2, "CFACE_CONTACT"},     {3, "NO_CFACE_CONTACT"},
    {4, "CFACE_TRACT"},  {5, "NO_CFACE_TRACT"}, {6, "QTR_POINT"},         {7, "MID_SIDE"},
    {8, "WEDGE"},        {9, "BRICK"},          {10, "TET"},              {11, "UNCONSTRAINED"},
    {12, "FILE_ONLY"},   {13, "DATA_CHECK_ONLY"}, {17, "CONTOUR_INTEGRAL"}, {15, "WRITE_RESTART"},
    {14, "DEFORM_STATE"}, {16, "EQUILIBRATE"},  {18, "NO_MERGE"}};
constexpr KclKeyword kIncludeFlagWords[] = {
    {0, "INTERACTIVE"}, {1, "NATIVE"}, {2, "ABAQUS"}, {3, "ANSYS"}, {4, "ZIDODI"}};
constexpr KclKeyword kSubmodelerFlagWords[] = {{0, "INTERACTIVE"}, {1, "NATIVE"},      {2, "ABAQUS"},
                                               {3, "ANSYS"},       {6, "ZIDODI"},      {4, "GLOBAL_ONLY"},
                                               {5, "SUBMODEL_ONLY"}};
constexpr KclKeyword kModelDumpWords[] = {{1, "NODES"},   {2, "ELEMS"},     {4, "MATS"},   {8, "BCS"},
                                          {16, "GROUPS"}, {32, "SURFS"},    {64, "SECTIONS"}, {128, "TIES"},
                                          {256, "CRDSYS"}, {512, "CPDOF"},  {1024, "CONEQN"}};

template <int N>
constexpr KclKeywordSet SetOf(const KclKeyword (&words)[N], int messageCode)
{
    return {words, N, messageCode};
}

}  // namespace

// The table is constant-initialized, so it is complete before this set is made from it.
const KclKeywordSet kKclModelTypes = {&KParams::kModelTypeWords[0], KParams::kModelTypeWords.Count(), 104};
const KclKeywordSet kKclAnalysisFlags = SetOf(kAnalysisFlagWords, 105);
const KclKeywordSet kKclIncludeFlags = SetOf(kIncludeFlagWords, 115);
const KclKeywordSet kKclSubmodelerFlags = SetOf(kSubmodelerFlagWords, 128);
const KclKeywordSet kKclModelDumpFlags = SetOf(kModelDumpWords, -1);

int KclKeywordCode(const KclKeywordSet& set, const KTools::String& text)
{
    for (int i = 0; i < set.count; ++i)
        if (text == set.words[i].word) return set.words[i].code;
    throw KTools::ExceptBase(set.messageCode, text);
}

KTools::List<int> KclKeywordCodes(const KclKeywordSet& set, const KTools::List<KTools::String>& texts)
{
    KTools::List<int> codes;
    for (const KTools::String& text : texts) codes.Append(KclKeywordCode(set, text));
    return codes;
}

std::uint32_t KclKeywordMask(const KclKeywordSet& set, const KTools::List<KTools::String>& texts)
{
    std::uint32_t mask = 0;
    for (int code : KclKeywordCodes(set, texts)) mask |= static_cast<std::uint32_t>(code);
    return mask;
}
