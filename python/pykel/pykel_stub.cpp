// Writes the type stub of the module PyKEL (PyKEL.pyi) from the script commands' own parameter
// descriptors: one keyword-only signature per command method, the types from each parameter's
// value type and field (a word keyword's words as a Literal), each default as a call would
// write it, required keywords without one, and a doc string of the keywords' meanings (the
// module's methods have none of their own: editors and help read the stub). The build runs it beside the
// module; the module's tests run it again and compare, so the stub cannot fall behind the
// tables. Usage: kel_pykel_stub OUTPUT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/state/core_owner.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/language/param_doc.hpp"
#include "ktools/base/help_word.hpp"
#include "python/pykel/command_forms.hpp"
#include "python/pykel/result_docs.hpp"

namespace {

using KELMod::Element;
using KELMod::Form;

// A list of texts as a type checker is told it: a list or a tuple. A str is a Sequence[str] too,
// of its characters, and the binding refuses it where a list is expected.
constexpr const char* kTextList = "list[str] | tuple[str, ...]";

// The Python type a parameter's field takes.
std::string TypeOf(const KclParamDesc& desc)
{
    switch (desc.storage) {
    case KclStorageKind::EscapedString:
    case KclStorageKind::VerbatimString: return "str";
    case KclStorageKind::Int: return "int";
    case KclStorageKind::Double: return "float";
    case KclStorageKind::Bool: return "bool";
    case KclStorageKind::Vec3D: return "Sequence[float]";
    case KclStorageKind::EscapedStringList:
    case KclStorageKind::StringList: return kTextList;
    case KclStorageKind::IntList: return "Sequence[int]";
    case KclStorageKind::DoubleList: return "Sequence[float]";
    case KclStorageKind::BoolList: return "Sequence[bool]";
    case KclStorageKind::Vec3DList: return "Sequence[Sequence[float]]";
    case KclStorageKind::DoubleCheckList: return "Sequence[tuple[bool, float]]";
    case KclStorageKind::StringListList: return std::string("Sequence[") + kTextList + "]";
    case KclStorageKind::IntListList: return "Sequence[Sequence[int]]";
    case KclStorageKind::DoubleListList: return "Sequence[Sequence[float]]";
    case KclStorageKind::Unconverted:
    case KclStorageKind::FemModelHolder:
    case KclStorageKind::FemResultsHolder: break;
    }
    return std::string();
}

// A Python string literal of `text`: single-quoted, backslash, quote and control bytes escaped.
std::string PythonText(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "'";
}

// The annotation of a keyword: the words of a word keyword as a Literal, else its field's type.
// A list of words is a sequence of the Literal, or any list or tuple of texts: a list kept in a
// variable is a list[str] to a type checker, which no Literal element type takes, so its words
// are checked at the call.
std::string AnnotationOf(const KclParamDesc& desc, const std::string& type)
{
    const std::vector<std::string> words = KclParamDoc::Words(desc);
    if (words.empty() || (type != "str" && type != kTextList)) return type;
    std::string literal = "Literal[";
    for (std::size_t i = 0; i < words.size(); ++i) literal += (i > 0 ? ", " : "") + PythonText(words[i]);
    literal += "]";
    return type == "str" ? literal : "Sequence[" + literal + "] | " + type;
}

// The default a keyword left out takes, as a Python literal; "..." where it has none that a
// call could write (a list, a word its own words lack, a number that is not finite).
std::string PythonDefault(const KclParamDesc& desc)
{
    switch (desc.storage) {
    case KclStorageKind::Bool: return desc.DefaultBool() ? "True" : "False";
    case KclStorageKind::Int: return std::to_string(desc.DefaultInt());
    case KclStorageKind::Double: {
        const std::string text = KclParamDoc::NumberText(desc.DefaultDouble());
        if (!std::isfinite(desc.DefaultDouble())) return "...";
        return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
    }
    case KclStorageKind::EscapedString:
    case KclStorageKind::VerbatimString: {
        const std::string text = desc.DefaultText() != nullptr ? desc.DefaultText()->CStr() : "";
        const std::vector<std::string> words = KclParamDoc::Words(desc);
        if (!words.empty() && std::find(words.begin(), words.end(), text) == words.end()) return "...";
        return PythonText(text);
    }
    case KclStorageKind::Vec3D: {
        const KTools::Vec3D& p = desc.DefaultVec3D();
        return "(" + PythonDefault(KclParamDesc("", kKclNumber, false, KclStorageKind::Double, p.x)) + ", " +
               PythonDefault(KclParamDesc("", kKclNumber, false, KclStorageKind::Double, p.y)) + ", " +
               PythonDefault(KclParamDesc("", kKclNumber, false, KclStorageKind::Double, p.z)) + ")";
    }
    default: return "...";
    }
}

// A line of a doc string: nothing that would end the string or start an escape.
std::string DocText(std::string text)
{
    for (char& c : text)
        if (c == '\\' || c == '"') c = '\'';
    return text;
}

// The doc string of a command method: the command, then each keyword with its meaning, its
// words and its default.
std::string CommandDoc(const char* name, const std::vector<std::pair<const KclParamDesc*, std::string>>& keywords)
{
    std::ostringstream doc;
    doc << "        \"\"\"Runs the command " << name << " (see docs/reference.md).";
    if (keywords.empty()) return doc.str() + "\"\"\"\n";
    doc << "\n\n        Keywords:\n";
    for (const auto& [desc, type] : keywords) {
        doc << "            " << desc->name.CStr() << ": "
            << DocText(desc->meaning != nullptr ? desc->meaning : KclParamDoc::TypeName(*desc));
        const std::string unit = KclParamDoc::UnitName(*desc);
        if (!unit.empty()) doc << " (in the model's " << unit << " unit)";
        if (desc->required) doc << " (required)";
        const std::string given = KclParamDoc::DefaultText(*desc);
        if (!desc->required && !given.empty()) doc << "; default " << DocText(given);
        const std::string other = KclParamDoc::OtherWordRule(*desc);
        if (!other.empty()) doc << "; " << DocText(other);
        doc << ".\n";
    }
    doc << "        \"\"\"\n";
    return doc.str();
}

// The signature of a command method from its command's descriptors, with its doc string; empty
// for a method no call of which can succeed (no command of that name, or a required parameter
// that no Python value can give): the stub does not offer it.
std::string CommandSignature(const char* name, const KclCommand* command)
{
    if (!KELMod::ScriptCanCall(command)) return std::string();
    for (const KclParamDesc& desc : command->descriptors)
        if (desc.required && TypeOf(desc).empty()) return std::string();
    std::ostringstream out;
    out << "    def " << name << "(";
    std::ostringstream keywords;
    std::vector<std::pair<const KclParamDesc*, std::string>> documented;
    for (const KclParamDesc* desc : KclParamDoc::Keywords(*command)) {
        Form form{};
        const std::string type = TypeOf(*desc);
        if (!KELMod::FormOf(desc->type, form) || type.empty()) continue;
        keywords << "        " << desc->name.CStr() << ": " << AnnotationOf(*desc, type);
        // A keyword left out keeps its default.
        if (!desc->required) keywords << " = " << PythonDefault(*desc);
        keywords << ",\n";
        documented.emplace_back(desc, type);
    }
    const std::string ending = ") -> None:\n";
    if (documented.empty()) out << "self";
    else out << "\n        self,\n        *,\n" << keywords.str() << "    ";
    out << ending << CommandDoc(name, documented);
    return out.str();
}

// The extras' signatures, which no command table describes.
const std::map<std::string, std::string>& ExtraSignatures()
{
    static const std::map<std::string, std::string> extras = {
        {"GetBuildInfo", "    def GetBuildInfo(self, *args: object, **keywords: object) -> str: ...\n"},
        {"SetPreference", "    def SetPreference(self, section: str, key: str, value: str, /) -> None: ...\n"},
        {"GetQuillon", "    def GetQuillon(self) -> Quillon: ...\n"},
        {"GetIntegrationResults", "    def GetIntegrationResults(self) -> IntResults: ...\n"},
        {"GetGrowthStatus", "    def GetGrowthStatus(self) -> str: ...\n"},
        {"StartRecording", "    def StartRecording(self) -> None: ...\n"},
        {"Cycles", "    def Cycles(self) -> list[int]: ...\n"},
    };
    return extras;
}

const char* const kHead = R"(# The type stub of the module PyKEL, written by kel_pykel_stub from the script commands'
# parameter tables; not to be edited. Every command method takes keywords only. A method of the
# module that no call can run is not offered here (docs/reference.md says why).
from typing import Literal, Sequence, final

from Vec3D import Vec3D

class Error(RuntimeError):
    code: int | None
    message: str | None
    detail: str | None

class CoreWarning(UserWarning): ...

@final
class KELApp:
    def __init__(self) -> None: ...
)";

const char* const kResultTypes = R"(
@final
class Quillon:
    @property
    def Step(self) -> tuple[CrackStep, ...]: ...
    @property
    def StartPoint(self) -> Vec3D | None: ...
    @property
    def StartLength(self) -> float | None: ...
    def NumLoadSteps(self) -> int: ...
    def NumSubSteps(self, load_step: int, /) -> int: ...

@final
class CrackStep:
    @property
    def Front(self) -> tuple[CrackFront, ...]: ...
    @property
    def Name(self) -> str | None: ...
    @property
    def UserIndx(self) -> int | None: ...
    @property
    def ExtensionType(self) -> str | None: ...
    @property
    def ExtensionCycles(self) -> int | None: ...
    @property
    def ExtensionTime(self) -> float | None: ...
    @property
    def ExtensionFraction(self) -> float | None: ...

@final
class CrackFront:
    @property
    def Point(self) -> tuple[FrontPoint, ...]: ...
    @property
    def Id(self) -> int | None: ...
    @property
    def StartPoint(self) -> Vec3D | None: ...
    @property
    def StopPoint(self) -> Vec3D | None: ...
    @property
    def FitFront(self) -> tuple[Vec3D, ...] | None: ...
    @property
    def FitOldFront(self) -> tuple[Vec3D, ...] | None: ...
    @property
    def FitExtensions(self) -> tuple[float, ...] | None: ...
    @property
    def ExtensionMult(self) -> float | None: ...

@final
class FrontPoint:
    @property
    def NPos(self) -> float | None: ...
    @property
    def Coord(self) -> Vec3D | None: ...
    @property
    def Axes(self) -> tuple[Vec3D, Vec3D, Vec3D] | None: ...
    @property
    def KinkAngle(self) -> float | None: ...
    @property
    def Extension(self) -> float | None: ...
    @property
    def NodeId(self) -> int | None: ...
    @property
    def SectId(self) -> tuple[int, ...] | None: ...
    def K(self, load_step: int = 1, sub_step: int = -1, /) -> Vec3D | None: ...
    def J(self, load_step: int = 1, sub_step: int = -1, /) -> float | None: ...
    def T(self, load_step: int = 1, sub_step: int = -1, /) -> float | None: ...
    def G(self, load_step: int = 1, sub_step: int = -1, /) -> Vec3D | None: ...
    def COD(self, load_step: int = 1, sub_step: int = -1, /) -> Vec3D | None: ...
    def Temp(self, load_step: int = 1, sub_step: int = -1, /) -> float | None: ...

@final
class IntResults:
    @property
    def reason(self) -> str: ...
    @property
    def step_cycles(self) -> int: ...
    @property
    def total_cycles(self) -> int: ...
    @property
    def step_time(self) -> float: ...
    @property
    def total_time(self) -> float: ...
    @property
    def step_fraction(self) -> float: ...
    @property
    def step_passes(self) -> int: ...
    @property
    def total_passes(self) -> int: ...
)";

// The result classes with the doc strings the module gives them: each class's under its line,
// each member's under its definition.
std::string WithResultDocs(const std::string& types)
{
    std::istringstream in(types);
    std::ostringstream out;
    const KELMod::ResultClassDoc* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("class ", 0) == 0) {
            current = KELMod::ResultClass(line.substr(6, line.find(':') - 6));
            out << line << '\n';
            if (current != nullptr) out << "    \"\"\"" << current->doc << "\"\"\"\n";
            continue;
        }
        const std::string def = "    def ";
        const std::size_t open = line.find('(');
        const char* doc = nullptr;
        if (current != nullptr && line.rfind(def, 0) == 0 && open != std::string::npos &&
            line.size() > 5 && line.compare(line.size() - 5, 5, ": ...") == 0)
            doc = KELMod::ResultMember(current->name, line.substr(def.size(), open - def.size()));
        if (doc == nullptr) {
            out << line << '\n';
            continue;
        }
        out << line.substr(0, line.size() - 4) << "\n        \"\"\"" << doc << "\"\"\"\n";
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && KTools::IsHelpWord(argv[1])) {
        std::cout << "usage: kel_pykel_stub OUTPUT\n";
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: kel_pykel_stub OUTPUT\n";
        return 2;
    }
    try {
        const KCore::CoreHandle core = KCore::MakeCore();
        KclCommandTable table;
        BuildModuleCommandTable(core.get(), nullptr, table);
        std::ostringstream stub;
        stub << kHead;
        for (const char* name : KELMod::kMethodNames) {
            const auto extra = ExtraSignatures().find(name);
            if (extra != ExtraSignatures().end()) {
                stub << extra->second;
                continue;
            }
            const std::unique_ptr<KclCommand>* entry = table.Lookup(KTools::String(name));
            stub << CommandSignature(name, entry != nullptr ? entry->get() : nullptr);
        }
        for (const std::string_view name : KELMod::kExtraNames) {
            if (ExtraSignatures().count(std::string(name)) == 0) {
                std::cerr << "kel_pykel_stub: no signature for the method " << name << "\n";
                return 1;
            }
        }
        stub << WithResultDocs(kResultTypes);
        // Written whole to a temporary beside the stub, then put in place.
        const std::string target = argv[1];
        const std::string temporary = target + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << stub.str();
            out.close();
            if (!out) {
                std::cerr << "kel_pykel_stub: cannot write " << temporary << "\n";
                return 1;
            }
        }
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            std::cerr << "kel_pykel_stub: cannot write " << target << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "kel_pykel_stub: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
