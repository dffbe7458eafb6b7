#include "ktools/base/except.hpp"
#include "python/pykel/keyword_binding.hpp"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ktools/base/checklist.hpp"
#include "ktools/base/vec.hpp"
#include "python/pykel/command_forms.hpp"
#include "python/pykel/kel_app.hpp"

using KTools::CheckList;
using KTools::Dict;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace KELMod {
namespace {

// ----- What a value may be -----

bool IsExactBool(PyObject* value) { return value == Py_True || value == Py_False; }

// Whether the type has __float__.
bool HasFloatSlot(PyObject* value)
{
    const PyNumberMethods* number = Py_TYPE(value)->tp_as_number;
    return number != nullptr && number->nb_float != nullptr;
}

// A number as the binding reads it, held for the scope: an int for a whole number (an int, or
// any object with __index__, as NumPy's integers), else a float for a real (a float, or any
// object with __float__, as NumPy's float32 or a Decimal). None for anything else (a str has
// neither) and for an object whose __index__ or __float__ fails; no Python error is left.
class Number {
public:
    explicit Number(PyObject* value)
    {
        if (PyLong_Check(value) || PyFloat_Check(value)) {
            number_ = Py_NewRef(value);
        } else if (PyIndex_Check(value)) {
            number_ = PyNumber_Index(value);
        } else if (HasFloatSlot(value)) {
            const double real = PyFloat_AsDouble(value);
            if (!(real == -1.0 && PyErr_Occurred())) number_ = PyFloat_FromDouble(real);
        }
        if (number_ == nullptr) PyErr_Clear();
    }
    ~Number() { Py_XDECREF(number_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    bool Valid() const { return number_ != nullptr; }
    bool Whole() const { return number_ != nullptr && PyLong_Check(number_); }
    /// The int or float it reads as; only when Valid().
    PyObject* Object() const { return number_; }

private:
    PyObject* number_ = nullptr;
};

// What a number becomes in its field: the int fields take 32 bits, the real fields a double.
enum class Target { kAny, kInt, kDouble };

Target TargetOf(KclStorageKind storage, int depth, int position)
{
    switch (storage) {
    case KclStorageKind::Int:
    case KclStorageKind::IntList:
    case KclStorageKind::IntListList: return Target::kInt;
    case KclStorageKind::Double:
    case KclStorageKind::DoubleList:
    case KclStorageKind::DoubleListList:
    case KclStorageKind::Vec3D:
    case KclStorageKind::Vec3DList: return Target::kDouble;
    // A check-list entry is (flag, value): only the value is a real.
    case KclStorageKind::DoubleCheckList: return depth == 2 && position == 1 ? Target::kDouble : Target::kAny;
    default: return Target::kAny;
    }
}

// A float goes into an int field truncated toward zero; it must then lie in 32 bits.
bool TruncatedFits(double value, int& out)
{
    if (!std::isfinite(value)) return false;
    const double t = std::trunc(value);
    if (t < static_cast<double>(INT_MIN) || t > static_cast<double>(INT_MAX)) return false;
    out = static_cast<int>(t);
    return true;
}

// The number (an int or a float, Number::Object) as an int of 32 bits; false (no Python error
// left) when it does not fit.
bool NumberToInt(PyObject* number, int& out)
{
    if (PyFloat_Check(number)) return TruncatedFits(PyFloat_AsDouble(number), out);
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(number, &overflow);
    if (overflow != 0 || (v == -1 && PyErr_Occurred()) || v < INT_MIN || v > INT_MAX) {
        PyErr_Clear();
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// The number (an int or a float) as a double: an int is widened exactly as far as a double
// carries it; false (no Python error left) for an int beyond the range of a double.
bool NumberToDouble(PyObject* number, double& out)
{
    out = PyLong_Check(number) ? PyLong_AsDouble(number) : PyFloat_AsDouble(number);
    if (out == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return true;
}

// A flag given as a number: a whole number is true when it is not zero; a real reads as false.
bool NumberToBool(PyObject* value)
{
    const Number number(value);
    return number.Whole() ? PyObject_IsTrue(number.Object()) == 1 : value == Py_True;
}

bool ToText(PyObject* value, String& out)
{
    Py_ssize_t size = 0;
    const char* text = PyUnicode_Check(value) ? PyUnicode_AsUTF8AndSize(value, &size) : nullptr;
    if (text == nullptr) return false;
    out = String(text, size);
    return true;
}

// ----- The check -----

enum class Verdict { kOk, kWrongType, kOverflow };

// The shortest text that reads back as `value`, as Python writes a float (2.9, not
// 2.8999999999999999).
String ShortestText(double value)
{
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return String(text);
}

// The floats with a fraction met for whole-number fields, with what each becomes.
using Cuts = std::vector<std::pair<double, int>>;

Verdict CheckElement(PyObject* value, const Form& form, KclStorageKind storage, int depth, int position, Cuts& cuts)
{
    switch (form.element) {
    case Element::kText: {
        if (!PyUnicode_Check(value)) return Verdict::kWrongType;
        // A str that has no UTF-8 form (a lone surrogate) has no text either.
        if (PyUnicode_AsUTF8AndSize(value, nullptr) == nullptr) {
            PyErr_Clear();
            return Verdict::kWrongType;
        }
        return Verdict::kOk;
    }
    case Element::kBool: return IsExactBool(value) ? Verdict::kOk : Verdict::kWrongType;
    case Element::kNumber: {
        const Number number(value);
        if (!number.Valid()) return Verdict::kWrongType;
        int i = 0;
        double d = 0.0;
        switch (TargetOf(storage, depth, position)) {
        case Target::kInt:
            if (!NumberToInt(number.Object(), i)) return Verdict::kOverflow;
            if (!number.Whole() && PyFloat_AsDouble(number.Object()) != static_cast<double>(i))
                cuts.emplace_back(PyFloat_AsDouble(number.Object()), i);
            return Verdict::kOk;
        case Target::kDouble: return NumberToDouble(number.Object(), d) ? Verdict::kOk : Verdict::kOverflow;
        case Target::kAny: return Verdict::kOk;
        }
    }
    }
    return Verdict::kWrongType;
}

Verdict CheckValue(PyObject* value, const Form& form, KclStorageKind storage, int level, int position, Cuts& cuts)
{
    if (level == form.depth) return CheckElement(value, form, storage, level, position, cuts);
    // A str (or bytes) is a sequence too, of its characters: given for a list it is a slip
    // (flags='KI' for flags=['KI']), which would run on as a list of one-letter words.
    if (PyUnicode_Check(value) || PyBytes_Check(value) || PyByteArray_Check(value)) return Verdict::kWrongType;
    if (!PySequence_Check(value)) return Verdict::kWrongType;
    PyObject* items = PySequence_Fast(value, "");
    if (items == nullptr) {
        PyErr_Clear();
        return Verdict::kWrongType;
    }
    Verdict verdict = Verdict::kOk;
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(items);
    for (Py_ssize_t i = 0; i < n && verdict == Verdict::kOk; ++i)
        verdict = CheckValue(PySequence_Fast_GET_ITEM(items, i), form, storage, level + 1, static_cast<int>(i), cuts);
    Py_DECREF(items);
    return verdict;
}

void SetKeywordError(PyObject* type, const char* format, std::string_view name)
{
    PyErr_Format(type, format, std::string(name).c_str());
}

std::string_view KeyName(PyObject* key)
{
    Py_ssize_t size = 0;
    const char* text = PyUnicode_Check(key) ? PyUnicode_AsUTF8AndSize(key, &size) : nullptr;
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(size)};
}

// The words of a word parameter's value as the conversion takes them: the text, or each text of
// a sequence; an element that is no text is none (the type check has refused it already).
List<String> WordsOf(PyObject* value)
{
    List<String> words;
    String text;
    if (ToText(value, text)) {
        words.Append(text);
        return words;
    }
    PyObject* items = PySequence_Check(value) ? PySequence_Fast(value, "") : nullptr;
    if (items == nullptr) {
        PyErr_Clear();
        return words;
    }
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(items); ++i)
        if (ToText(PySequence_Fast_GET_ITEM(items, i), text)) words.Append(text);
    PyErr_Clear();
    Py_DECREF(items);
    return words;
}

// ----- The conversion -----

// A value the check let through that its field still cannot take: a descriptor whose value type
// and storage kind disagree.
class FieldMismatch : public KTools::TextError {};

int ToIntField(PyObject* value)
{
    const Number number(value);
    int out = 0;
    if (!number.Valid() || !NumberToInt(number.Object(), out)) throw FieldMismatch();
    return out;
}

double ToDoubleField(PyObject* value)
{
    const Number number(value);
    double out = 0.0;
    if (!number.Valid() || !NumberToDouble(number.Object(), out)) throw FieldMismatch();
    return out;
}

bool ToBoolField(PyObject* value) { return NumberToBool(value); }

String ToTextField(PyObject* value)
{
    String out;
    if (!ToText(value, out)) throw FieldMismatch();
    return out;
}

// The elements of a sequence, held for the scope.
class Items {
public:
    explicit Items(PyObject* value)
    {
        if (PySequence_Check(value)) items_ = PySequence_Fast(value, "");
        if (items_ == nullptr) {
            PyErr_Clear();
            throw FieldMismatch();
        }
    }
    ~Items() { Py_DECREF(items_); }
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;
    int Count() const { return static_cast<int>(PySequence_Fast_GET_SIZE(items_)); }
    PyObject* operator[](int i) const { return PySequence_Fast_GET_ITEM(items_, i); }

private:
    PyObject* items_ = nullptr;
};

Vec3D ToPoint(PyObject* value)
{
    const Items items(value);
    if (items.Count() != 3) throw InvalidVec3D();
    return Vec3D(ToDoubleField(items[0]), ToDoubleField(items[1]), ToDoubleField(items[2]));
}

template <class T, class Convert>
List<T> ToList(PyObject* value, Convert convert)
{
    const Items items(value);
    List<T> out;
    for (int i = 0; i < items.Count(); ++i) out.Append(convert(items[i]));
    return out;
}

CheckList<double> ToCheckList(PyObject* value)
{
    const Items items(value);
    CheckList<double> out;
    for (int i = 0; i < items.Count(); ++i) {
        const Items entry(items[i]);
        if (entry.Count() != 2) throw InvalidCheckItem();
        const bool flag = ToBoolField(entry[0]);
        out.Append(ToDoubleField(entry[1]), flag);
    }
    return out;
}

// Converts the whole value first, so that a failing one leaves its field as it was.
void WriteGiven(KclStorageKind storage, PyObject* value, void* field)
{
    switch (storage) {
    case KclStorageKind::EscapedString:
    case KclStorageKind::VerbatimString: *static_cast<String*>(field) = ToTextField(value); break;
    case KclStorageKind::Int: *static_cast<int*>(field) = ToIntField(value); break;
    case KclStorageKind::Double: *static_cast<double*>(field) = ToDoubleField(value); break;
    case KclStorageKind::Bool: *static_cast<bool*>(field) = ToBoolField(value); break;
    case KclStorageKind::Vec3D: *static_cast<Vec3D*>(field) = ToPoint(value); break;
    case KclStorageKind::EscapedStringList:
    case KclStorageKind::StringList: *static_cast<List<String>*>(field) = ToList<String>(value, ToTextField); break;
    case KclStorageKind::IntList: *static_cast<List<int>*>(field) = ToList<int>(value, ToIntField); break;
    case KclStorageKind::DoubleList: *static_cast<List<double>*>(field) = ToList<double>(value, ToDoubleField); break;
    case KclStorageKind::BoolList: *static_cast<List<bool>*>(field) = ToList<bool>(value, ToBoolField); break;
    case KclStorageKind::Vec3DList: *static_cast<List<Vec3D>*>(field) = ToList<Vec3D>(value, ToPoint); break;
    case KclStorageKind::DoubleCheckList: *static_cast<CheckList<double>*>(field) = ToCheckList(value); break;
    case KclStorageKind::StringListList:
        *static_cast<List<List<String>>*>(field) =
            ToList<List<String>>(value, [](PyObject* inner) { return ToList<String>(inner, ToTextField); });
        break;
    case KclStorageKind::IntListList:
        *static_cast<List<List<int>>*>(field) =
            ToList<List<int>>(value, [](PyObject* inner) { return ToList<int>(inner, ToIntField); });
        break;
    case KclStorageKind::DoubleListList:
        *static_cast<List<List<double>>*>(field) =
            ToList<List<double>>(value, [](PyObject* inner) { return ToList<double>(inner, ToDoubleField); });
        break;
    // The check refuses the in-memory holders; nothing is written into them.
    case KclStorageKind::Unconverted:
    case KclStorageKind::FemModelHolder:
    case KclStorageKind::FemResultsHolder: break;
    }
}

// The storage kinds the binding writes; the in-memory holders and Unconverted stay untouched.
bool IsWritten(KclStorageKind storage)
{
    const int code = static_cast<int>(storage);
    return code >= 0 && code <= static_cast<int>(KclStorageKind::DoubleListList) && storage != KclStorageKind::Unconverted;
}

}  // namespace

std::string CallerPlace()
{
    PyFrameObject* frame = PyEval_GetFrame();  // borrowed
    if (frame == nullptr) return std::string();
    PyCodeObject* code = PyFrame_GetCode(frame);  // new reference
    std::string place;
    PyObject* file = PyObject_GetAttrString(reinterpret_cast<PyObject*>(code), "co_filename");
    Py_ssize_t size = 0;
    const char* text = file != nullptr && PyUnicode_Check(file) ? PyUnicode_AsUTF8AndSize(file, &size) : nullptr;
    if (text != nullptr) place = std::string(text, static_cast<std::size_t>(size)) + ", ";
    PyErr_Clear();
    Py_XDECREF(file);
    Py_DECREF(code);
    return place + "line " + std::to_string(PyFrame_GetLineNumber(frame)) + ": ";
}

std::string CallerLine()
{
    std::string place = CallerPlace();
    if (place.size() >= 2 && place.compare(place.size() - 2, 2, ": ") == 0) place.resize(place.size() - 2);
    return place;
}

bool CheckKeywordArgs(const List<KclParamDesc>& descriptors, const Dict<String, int>& index, PyObject* keywords)
{
    std::vector<bool> given(static_cast<std::size_t>(descriptors.Count()), false);
    std::vector<std::pair<String, Cuts>> cut;
    std::vector<std::pair<const KclParamDesc*, String>> takenWords;
    if (keywords != nullptr) {
        Py_ssize_t pos = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        while (PyDict_Next(keywords, &pos, &key, &value)) {
            const std::string_view name = KeyName(key);
            if (name.data() == nullptr) {
                PyErr_Clear();
                PyErr_SetString(PyExc_TypeError, "keywords must be strings");
                return false;
            }
            const int* at = index.Lookup(String(name.data(), name.size()));
            if (at == nullptr) {
                SetKeywordError(PyExc_TypeError, "invalid keyword (%s)", name);
                return false;
            }
            const KclParamDesc& desc = descriptors[*at];
            Form form{};
            if (!FormOf(desc.type, form)) {
                SetKeywordError(PyExc_TypeError, "%s keyword takes no value from Python", name);
                return false;
            }
            Cuts cuts;
            switch (CheckValue(value, form, desc.storage, 0, 0, cuts)) {
            case Verdict::kOk: break;
            case Verdict::kWrongType: SetKeywordError(PyExc_TypeError, form.refusal, name); return false;
            case Verdict::kOverflow:
                SetKeywordError(PyExc_OverflowError, "%s keyword value is out of range", name);
                return false;
            }
            // A word its table refuses stops the call here, before the command does anything.
            const List<String> outside = KclWordsOutside(desc, WordsOf(value));
            if (outside.Count() > 0 && KclRefusesOutsideWords(desc)) {
                // PyKEL.Error with the batch road's lines and status, as a word a command refuses
                // itself: the keyword, the word and the words it takes, then the script's line.
                const std::string place = CallerLine();
                SetParameterError(String::Format("Parameter Error: \n    %s: %s\n    %s takes one of: %s%s%s",
                                                 desc.name.CStr(), outside[0].CStr(), desc.name.CStr(),
                                                 KclAllowedWords(desc.words).CStr(), place.empty() ? "" : "\n    ",
                                                 place.c_str()));
                return false;
            }
            for (const String& word : outside) takenWords.emplace_back(&desc, word);
            given[static_cast<std::size_t>(*at)] = true;
            if (!cuts.empty()) cut.emplace_back(desc.name, std::move(cuts));
        }
    }
    const KclParamDesc* missing = nullptr;
    for (int i = 0; i < descriptors.Count(); ++i)
        if (descriptors[i].required && !given[static_cast<std::size_t>(i)]) missing = &descriptors[i];
    if (missing != nullptr) {
        PyErr_Format(PyExc_TypeError, "missing required keyword (%s)", missing->name.CStr());
        return false;
    }
    // Said once the call is known to run, in the words of the record's road.
    for (const auto& [name, cuts] : cut)
        for (const auto& [given, taken] : cuts)
            KclWarnWholeNumberCut(name, ShortestText(given), taken);
    for (const auto& [desc, word] : takenWords) KclWarnWordTaken(*desc, word);
    return true;
}

List<String> GivenKeywordNames(PyObject* keywords)
{
    List<String> names;
    if (keywords == nullptr) return names;
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(keywords, &pos, &key, &value)) {
        const std::string_view name = KeyName(key);
        names.Append(String(name.data(), name.size()));
    }
    return names;
}

bool ConvertKeywordArgs(const List<KclParamDesc>& descriptors, const Dict<String, KclBinding>& bindings,
                        PyObject* keywords)
{
    std::vector<std::pair<std::string_view, PyObject*>> given;
    if (keywords != nullptr) {
        Py_ssize_t pos = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        while (PyDict_Next(keywords, &pos, &key, &value)) given.emplace_back(KeyName(key), value);
    }
    for (const KclParamDesc& desc : descriptors) {
        if (!IsWritten(desc.storage)) continue;
        const KclBinding* binding = bindings.Lookup(desc.name);
        if (binding == nullptr || binding->field == nullptr || !KclBindingServes(binding->kind, desc.storage)) {
            PyErr_Format(PyExc_TypeError, "%s keyword has no field to receive it", desc.name.CStr());
            return false;
        }
        const std::string_view name(desc.name.CStr(), static_cast<std::size_t>(desc.name.Length()));
        PyObject* value = nullptr;
        for (const auto& [key, v] : given)
            if (key == name) value = v;
        if (value == nullptr) {
            KclWriteDefault(desc, binding->field);
            continue;
        }
        try {
            WriteGiven(desc.storage, value, binding->field);
        } catch (const InvalidVec3D&) {
            PyErr_SetString(PyExc_TypeError, "Vec3D objects should have 3 elements");
            return false;
        } catch (const InvalidCheckItem&) {
            PyErr_SetString(PyExc_TypeError, "Check objects should have 2 elements");
            return false;
        } catch (const FieldMismatch&) {
            PyErr_Format(PyExc_TypeError, "%s keyword has a value its field cannot take", desc.name.CStr());
            return false;
        }
    }
    return true;
}

}  // namespace KELMod
