#pragma once
// Parameter tables of the fretting life models for tests: a table from (key, value) pairs and
// the same table without one key.
#include <initializer_list>
#include <utility>

#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

namespace KelTest {

inline KTools::Dict<KTools::String, double> FretParams(std::initializer_list<std::pair<const char*, double>> entries)
{
    KTools::Dict<KTools::String, double> params;
    for (const auto& [key, value] : entries) params.Insert(key, value);
    return params;
}

inline KTools::Dict<KTools::String, double> FretParamsWithout(const KTools::Dict<KTools::String, double>& params,
                                                              const char* key)
{
    KTools::Dict<KTools::String, double> fewer = params;
    fewer.Remove(key);
    return fewer;
}

}  // namespace KelTest
