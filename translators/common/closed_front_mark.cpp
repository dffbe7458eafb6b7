/*
 * Answers two questions without changing the model or the text: whether a node set carries the
 * closed flag, and whether a comment is the mark of a given set.
 */
#include "translators/common/closed_front_mark.hpp"

#include <memory>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace ClosedFrontMark {

using KTools::FemModel;
using KTools::String;

bool IsClosedFront(const FemModel::IdSet& set)
{
    if (!set.values) return false;
    const std::unique_ptr<FemModel::Value>* value = set.values->Lookup(ModelValueNames::kClosedFront);
    // The type is tested before the static_cast, which checks nothing itself; a value of another
    // type counts as not closed.
    if (value == nullptr || *value == nullptr || (*value)->TypeCode() != FemModel::kValueInt) return false;
    return static_cast<const FemModel::ValueInt&>(**value).value == 1;
}

bool IsMarkOf(const String& comment, const char* prefix, const String& lowerName)
{
    String text = comment;
    while (text.Length() > 0) {
        const char last = text.CharAt(text.Length() - 1);
        if (last != ' ' && last != '\t' && last != '\r') break;
        text = text.Substring(0, text.Length() - 1);
    }
    // The comment is lowered but lowerName is compared as given, so the caller must lower it
    // first: "Front1" could never match.
    return text.ToLower() == (String(prefix) + kText).ToLower() + lowerName;
}

}  // namespace ClosedFrontMark
