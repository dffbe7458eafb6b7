#pragma once
// Filling a KTools::Dict from entries read in the order a writer walked another table of the
// same keys, so that the table read back walks in that same order and the section written
// from it again is the same text. Inserting in file order would not do: a new entry goes to
// the head of its bucket's chain, so every chain would come back reversed.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"

/// Empties table and fills it with the entries, a repeated key keeping its last value. When the
/// entries are in the iteration order of a table of the same keys that grew without removals,
/// the filled table iterates in that order.
template <class K, class V>
void FillDictInFileOrder(KTools::Dict<K, V>& table, const KTools::List<KTools::Pair<K, V>>& entries)
{
    table.Clear();
    // Grown to its final size first, the table regroups no chain while it is filled again.
    for (const KTools::Pair<K, V>& entry : entries) table.Insert(entry.first, V());
    for (const KTools::Pair<K, V>& entry : entries) table.Remove(entry.first);
    // Last entry first, each chain ends up in file order; the first insertion of a key is its
    // last occurrence in the file.
    for (int i = entries.Count() - 1; i >= 0; --i)
        if (!table.Contains(entries[i].first)) table.Insert(entries[i].first, entries[i].second);
}
