#pragma once
// The keyword sets that script commands use to turn the words of their parameters into the
// codes the core takes: each is the word table of the parameter's row with the message of a
// word outside it (model types, analysis flags, include and submodeler options, model dump
// flags, and any row's words through KclKeywordSetOf). A word is matched exactly and case-sensitively, in
// table order; a word outside the set throws KTools::ExceptBase with the set's message code and
// the word, which the playback engine turns into the user's message.
#include <cstdint>

#include "core/params/param_table.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// One {code, keyword} pair of a set: a word table's entry.
using KclKeyword = KParams::WordCode;

/// A constant table of keywords and the message code of a word it lacks.
struct KclKeywordSet {
    const KclKeyword* words;
    int count;
    int messageCode;
};

/// The words of `words` with the message code of a word outside them.
KclKeywordSet KclKeywordSetOf(const KParams::WordTable& words, int messageCode);

/// The model type words of the SIF computation table (UNKNOWN 0, FDB 1, ANSYS 2, ABAQUS 4,
/// NASTRAN 8, OXBOLT 32, SIERRA 16); message 104.
extern const KclKeywordSet kKclModelTypes;
/// The core's analysis flags (LINEAR 0 ... NO_MERGE 18); message 105.
extern const KclKeywordSet kKclAnalysisFlags;
/// INTERACTIVE 0, NATIVE 1, ABAQUS 2, ANSYS 3, ZIDODI 4; message 115.
extern const KclKeywordSet kKclIncludeFlags;
/// INTERACTIVE 0, NATIVE 1, ABAQUS 2, ANSYS 3, ZIDODI 6, GLOBAL_ONLY 4, SUBMODEL_ONLY 5;
/// message 128.
extern const KclKeywordSet kKclSubmodelerFlags;
/// NODES 1 ... CONEQN 1024, one bit each; message code -1, which no message belongs to.
extern const KclKeywordSet kKclModelDumpFlags;

/// The code of the first keyword of `set` equal to `text`; KTools::ExceptBase with the set's
/// message code and `text` when none is.
int KclKeywordCode(const KclKeywordSet& set, const KTools::String& text);
/// The codes of `texts` in their order, duplicates kept; the first text outside the set throws
/// as KclKeywordCode does, before any code is returned.
KTools::List<int> KclKeywordCodes(const KclKeywordSet& set, const KTools::List<KTools::String>& texts);
/// The bitwise or of the codes of `texts`; throws as KclKeywordCodes does.
std::uint32_t KclKeywordMask(const KclKeywordSet& set, const KTools::List<KTools::String>& texts);
