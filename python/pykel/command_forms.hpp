#pragma once
// What a script gives the script commands from Python, without Python itself, so that the
// keyword binding and the generator of the module's type stub read the same rules: the
// method names of KELApp and the Python form each command-language value type takes.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "kcl/command_rows.hpp"
#include "kcl/language/kcl_command.hpp"

namespace KELMod {

/// The methods of KELApp in their fixed order, the command rows' order: the command methods under
/// their commands' names, the module's own methods among them (kExtraNames).
inline constexpr std::array<const char*, KclRows::MethodCount()> kMethodNames = [] {
    std::array<const char*, KclRows::MethodCount()> names{};
    std::size_t at = 0;
    for (const KclRows::CommandRow& row : KclRows::kCommandRows)
        if (row.method != KclRows::Method::kNone) names[at++] = row.name;
    return names;
}();

/// The methods that run no script command: the module's own.
inline constexpr std::array<std::string_view, KclRows::OwnMethodCount()> kExtraNames = [] {
    std::array<std::string_view, KclRows::OwnMethodCount()> names{};
    std::size_t at = 0;
    for (const KclRows::CommandRow& row : KclRows::kCommandRows)
        if (row.method == KclRows::Method::kOwn) names[at++] = row.name;
    return names;
}();

/// The name that breaks the pairing of the module's own methods with their rows: the first
/// kOwn row of `rows` that `methods` (the names of the functions the module defines as its own)
/// does not name exactly once, else the first of `methods` that names no kOwn row; empty when
/// every such row has its one function and every function its row. A row left without its
/// function would otherwise be built as a command method and fail at its first call.
constexpr std::string_view UnpairedOwnMethod(std::span<const KclRows::CommandRow> rows,
                                             std::span<const std::string_view> methods)
{
    for (const KclRows::CommandRow& row : rows) {
        if (row.method != KclRows::Method::kOwn) continue;
        int found = 0;
        for (const std::string_view method : methods)
            if (method == row.name) ++found;
        if (found != 1) return row.name;
    }
    for (const std::string_view method : methods) {
        bool paired = false;
        for (const KclRows::CommandRow& row : rows)
            if (row.method == KclRows::Method::kOwn && method == row.name) paired = true;
        if (!paired) return method;
    }
    return {};
}

enum class Element { kText, kNumber, kBool };

// The Python form a value type accepts: the element kind, the nesting depth (0 scalar, 1 list,
// 2 list of lists) and the refusal text. False for the types a script cannot give.
struct Form {
    Element element;
    int depth;
    const char* refusal;
};

inline bool FormOf(int valueType, Form& form)
{
    switch (valueType) {
    case kKclString:
    case kKclQuotedString:
    case kKclSingleQuotedString: form = {Element::kText, 0, "%s keyword expects a string type"}; return true;
    case kKclNumber: form = {Element::kNumber, 0, "%s keyword expects a number type"}; return true;
    case kKclBool: form = {Element::kBool, 0, "%s keyword expects a bool type"}; return true;
    case kKclStringList:
    case kKclQuotedStringList:
    case kKclSingleQuotedStringList: form = {Element::kText, 1, "%s keyword expects a list of strings"}; return true;
    case kKclNumberList: form = {Element::kNumber, 1, "%s keyword expects a list of numbers"}; return true;
    case kKclBoolList: form = {Element::kBool, 1, "%s keyword expects a list of bools"}; return true;
    case kKclStringListList:
    case kKclQuotedStringListList:
        form = {Element::kText, 2, "%s keyword expects a list of lists of strings"};
        return true;
    case kKclNumberListList: form = {Element::kNumber, 2, "%s keyword expects a list of lists of numbers"}; return true;
    case kKclBoolListList: form = {Element::kBool, 2, "%s keyword expects a list of lists of booleans"}; return true;
    default: return false;
    }
}

/// Whether a script can call the command method of `command` at all: false without a command
/// (every call is the unrecognised-command error) and for a command with a required parameter of
/// a type no Python value takes (every call is refused, as with OpenMeshMemModel's model in
/// memory). Such a method stays in KELApp's method table, so an old script's call fails with its
/// error, but the type stub and the reference do not offer it.
inline bool ScriptCanCall(const KclCommand* command)
{
    if (command == nullptr) return false;
    for (const KclParamDesc& desc : command->descriptors) {
        Form form{};
        if (desc.required && !FormOf(desc.type, form)) return false;
    }
    return true;
}

}  // namespace KELMod
