/*
 * Wraps the core's word tables as keyword sets and turns script words into codes by a linear
 * search. The list and mask forms both go through the single-word lookup, so a refused word raises
 * the same exception from all three.
 */
#include "kcl/language/keyword_sets.hpp"

#include "core/params/fretting_params.hpp"
#include "core/params/model_io_params.hpp"
#include "core/params/sif_comp_params.hpp"
#include "ktools/base/except.hpp"

KclKeywordSet KclKeywordSetOf(const KParams::WordTable& words, int messageCode)
{
    return {&words[0], words.Count(), messageCode};
}

// The tables are constant-initialized, so they are complete before these sets are made from them.
const KclKeywordSet kKclModelTypes = KclKeywordSetOf(KParams::kModelTypeWords, 104);
const KclKeywordSet kKclAnalysisFlags = KclKeywordSetOf(KParams::kAnalysisFlagWords, 105);
const KclKeywordSet kKclIncludeFlags = KclKeywordSetOf(KParams::kIncludeFlagWords, 115);
const KclKeywordSet kKclSubmodelerFlags = KclKeywordSetOf(KParams::kSubmodelerFlagWords, 128);
const KclKeywordSet kKclModelDumpFlags = KclKeywordSetOf(KParams::kModelDumpWords, -1);

int KclKeywordCode(const KclKeywordSet& set, const KTools::String& text)
{
    for (int i = 0; i < set.count; ++i)
        if (text == set.words[i].word) return set.words[i].code;
    throw KTools::ExceptBase(set.messageCode, text);
}

KTools::List<int> KclKeywordCodes(const KclKeywordSet& set, const KTools::List<KTools::String>& texts)
{
    KTools::List<int> codes;
    // A refused word throws out of the loop, so the codes gathered so far are dropped with the
    // list.
    for (const KTools::String& text : texts) codes.Append(KclKeywordCode(set, text));
    return codes;
}

std::uint32_t KclKeywordMask(const KclKeywordSet& set, const KTools::List<KTools::String>& texts)
{
    std::uint32_t mask = 0;
    // Or-ing makes a repeated word harmless: 1, 1 and 128 give 129, where a sum would give 130.
    for (int code : KclKeywordCodes(set, texts)) mask |= static_cast<std::uint32_t>(code);
    return mask;
}
