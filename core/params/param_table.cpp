/*
 * Scans the entries in order for a code or an exactly spelled word; the first match wins, and none
 * gives an empty string or null.
 */
#include "core/params/param_table.hpp"

namespace KParams {

KTools::String WordTable::WordOf(int code) const
{
    for (int i = 0; i < count_; ++i)
        if (entries_[i].code == code) return KTools::String(entries_[i].word);
    return KTools::String();
}

const WordCode* WordTable::Find(const KTools::String& word) const
{
    for (int i = 0; i < count_; ++i)
        if (word == entries_[i].word) return &entries_[i];
    return nullptr;
}

}  // namespace KParams
