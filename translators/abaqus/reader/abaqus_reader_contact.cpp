// Contact of a deck: general contact and contact pairs as model values and contact-pair records,
// contact controls as step blocks, surface interactions and the other pre-step keywords as the
// model's "PRESTEP" text; the crack-face contact this system writes itself is passed over, and
// contour-integral requests are only noted.
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

bool EndsBlock(AbaqusFileStack& files)
{
    return files.AtEnd() || files.NumValues() == 0 || files.Current().LineText()[0] == '*';
}

// The field with every blank removed, upper case.
String Squeezed(const String& field)
{
    String out;
    for (const char* p = field.CStr(); *p != '\0'; ++p)
        if (*p != ' ' && *p != '\t') out += String(p, 1);
    return out.ToUpper();
}

String CountName(const FemModel& model) { return String::Format("contact_pair_%d", model.contactPairs.Count()); }

// Stores a contact pair with a fresh named-value dictionary and answers it.
FemModel::ContactPair* StorePair(FemModel& model, const String& name, const List<String>& mains,
                                 const List<String>& mates)
{
    FemModel::ContactPair* pair = model.SetContactPair(name, mains, mates);
    pair->values.Ensure();
    FemModel::SetStringValue(*pair->values, "abaqus_contact_pair", String("contact_pair_") + mates[0]);
    return pair;
}

// The comment line by which the writer marks the crack-face contact it makes itself.
constexpr const char* kCrackFaceMarker = "** crack face contact";

}  // namespace

// ----- *CONTACT -----

void ReadContact(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    FemModel& model = *reader.current;
    reader.blockKind = "CONTACT";
    String op;
    for (int i = 1; i < files.NumValues(); ++i) {
        const String field = Squeezed(files[i]);
        if (field.Length() >= 2 && field.Substring(0, 2) == "OP") op = field.Length() > 3 ? field.Substring(3, -1) : String();
    }
    files.NextLine();
    while (!files.AtEnd() && files.NumValues() > 0) {
        if (files.Current().LineText()[0] != '*') {
            // Data lines no sub-keyword takes (a second inclusion pair, the lines of a contact
            // formulation) are kept as the model's contact text, written after the general
            // contact.
            FemModel::ValueDict& targetValues = reader.model->modelValues;
            if (!targetValues.Contains("CONTACT")) FemModel::SetStringListValue(targetValues, "CONTACT", List<String>());
            FemModel::GetStringListValue(targetValues, "CONTACT")->Append(files.Line());
            files.NextLine();
            continue;
        }
        const String keyword = files[0].ToUpper();
        if (keyword == "*CONTACT INCLUSIONS") {
            if (files.NumValues() == 2 && files[1].ToUpper() == "ALL EXTERIOR") {
                FemModel::SetStringValue(model.modelValues, "general_contact", op);
                FemModel::SetStringValue(model.modelValues, "general_contact_inclusions", "ALL EXTERIOR");
            } else {
                files.NextLine();
                if (EndsBlock(files)) {
                    AbaqusModelReader::Warn("*CONTACT INCLUSIONS without surfaces ignored");
                    continue;
                }
                const String mate = ToModelName(files[0]);
                const String main = files.NumValues() > 1 ? ToModelName(files[1]) : String();
                const String name = CountName(model);
                StorePair(model, name, List<String>{main}, List<String>{mate});
                FemModel::SetStringValue(model.modelValues, "general_contact", op);
                FemModel::SetStringValue(model.modelValues, "general_contact_pair", name);
            }
            files.NextLine();
        } else if (keyword == "*CONTACT PROPERTY ASSIGNMENT") {
            files.NextLine();
            while (!EndsBlock(files)) {
                const String property = files[2];
                if (!property.IsEmpty())
                    FemModel::SetStringValue(model.modelValues, "general_contact_property", property.ToUpper());
                else
                    AbaqusModelReader::Warn("Error with *Contact Property Assignment");
                files.NextLine();
            }
        } else if (keyword == "*CONTACT FORMULATION") {
            FemModel::SetStringValue(model.modelValues, "general_contact_formulation", files.Line());
            files.NextLine();
        } else if (keyword == "*SURFACE PROPERTY ASSIGNMENT") {
            List<String> lines{files.Line()};
            files.NextLine();
            while (!EndsBlock(files)) {
                String line = ToModelName(files[0]);
                for (int i = 1; i < files.NumValues(); ++i) line += String(", ") + files[i];
                lines.Append(line);
                files.NextLine();
            }
            FemModel::SetStringListValue(model.modelValues, "general_contact_surface_property", lines);
        } else {
            break;
        }
    }
    files.PushBackLine();
}

// ----- *CONTACT PAIR -----

void ReadContactPair(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    FemModel& model = *reader.current;
    const String name = CountName(model);
    const String keywordLine = files.Line();
    List<String> mates;
    List<String> mains;
    files.NextLine();
    while (!EndsBlock(files)) {
        mates.Append(ToModelName(files[0]));
        mains.Append(ToModelName(files[1]));
        files.NextLine();
    }
    files.PushBackLine();
    if (mates.Count() == 0 || mates.Count() != mains.Count()) return;
    // Pairs on the crack's own surfaces are made anew whenever a cracked model is written.
    if (FemModel::HasSetNamePrefix(mates[0], "crack_") || FemModel::HasSetNamePrefix(mains[0], "crack_")) return;
    FemModel::ContactPair* pair = StorePair(model, name, mains, mates);
    FemModel::SetStringValue(*pair->values, "contact_data", keywordLine);
    if (reader.currentStep > 0) FemModel::SetIntValue(*pair->values, "contact_pair_loadstep", reader.currentStep);
}

// ----- *CONTACT CONTROLS -----

void ReadContactControls(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    reader.blockKind = "STEPBLOCK";
    reader.passThroughRequest = 0;
    DeclareParams(reader.params, {{"MASTER", 0}, {"SLAVE", 0}, {"RESET", 0}, {"STABILIZE", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    String line = "*Contact Controls";
    if (!ParamValue(values, "MASTER").IsEmpty()) line += String(", master=") + ToModelName(ParamValue(values, "MASTER"));
    if (!ParamValue(values, "SLAVE").IsEmpty()) line += String(", slave=") + ToModelName(ParamValue(values, "SLAVE"));
    if (HasParam(values, "RESET")) line += ", reset";
    if (!ParamValue(values, "STABILIZE").IsEmpty()) line += String(", stabilize=") + ParamValue(values, "STABILIZE");
    const String key = String::Format("abaqus_%s_%d", files[0].ToUpper().CStr(), reader.passThroughCounter);
    ++reader.passThroughCounter;
    List<String> lines{line};
    files.NextLine();
    while (!EndsBlock(files)) {
        lines.Append(files.Line());
        files.NextLine();
    }
    files.PushBackLine();
    reader.AddStepBlock(key, lines);
}

// ----- Pre-step keywords -----

void ReadPreStepKeyword(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    reader.passThroughRequest = 1;
    // Inside a step such a block is step data (a *SURFACE BEHAVIOR after the solver's *CHANGE
    // SURFACE BEHAVIOR, say): moved in front of the steps it would change the model from the
    // first step on and leave the step without it.
    if (reader.blockKind == "STEPBLOCK") return;
    reader.blockKind = "PRESTEP";
    const String keyword = reader.ResolveKeyword();
    if (keyword == "*SURFACE INTERACTION") {
        DeclareParams(reader.params, {{"NAME", 0}});
        const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
        const String name = ParamValue(values, "NAME");
        if (name.IsEmpty()) {
            // The block still travels as written; only a name can be recorded.
            AbaqusModelReader::Warn("*SURFACE INTERACTION without NAME: no interaction recorded: %s",
                                    files.Line().CStr());
            return;
        }
        FemModel::ValueDict& modelValues = reader.model->modelValues;
        if (!modelValues.Contains("surface interactions"))
            FemModel::SetStringListValue(modelValues, "surface interactions", List<String>());
        FemModel::GetStringListValue(modelValues, "surface interactions")->Append(name);
    } else if (keyword == "*CLEARANCE") {
        DeclareParams(reader.params, {{"MASTER", 0}, {"SLAVE", 0}, {"VALUE", 0}});
        const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
        if (!HasParam(values, "MASTER") || !HasParam(values, "SLAVE")) return;
        String line = String("*Clearance, master=") + ToModelName(ParamValue(values, "MASTER")) + ", slave =" +
                      ToModelName(ParamValue(values, "SLAVE"));
        if (!ParamValue(values, "VALUE").IsEmpty()) line += String(", value=") + ParamValue(values, "VALUE");
        FemModel::ValueDict& modelValues = reader.model->modelValues;
        if (!modelValues.Contains("PRESTEP")) FemModel::SetStringListValue(modelValues, "PRESTEP", List<String>());
        FemModel::GetStringListValue(modelValues, "PRESTEP")->Append(line);
        reader.passThroughRequest = 0;
    }
}

// ----- Crack-face contact written by this system -----

bool IsCrackContactSurfaceName(const String& name)
{
    const String lower = name.ToLower();
    return lower == "all_main_side" || lower == "all_mate_side" || lower == "crack_both_sides" ||
           lower == Names::kAllMainSideNodes;
}

bool IsCrackContactElemSetName(const String& name)
{
    const String lower = name.ToLower();
    for (const char* side : {"all_main_side_", "all_mate_side_"}) {
        if (!FemModel::HasSetNamePrefix(lower, side)) continue;
        // side, the element type code, "_s", the face number
        const String rest = lower.Substring(String(side).Length(), -1);
        const int mark = rest.Find("_s");
        if (mark <= 0) continue;
        bool digits = true;
        for (int i = 0; i < rest.Length() && digits; ++i)
            digits = i == mark || i == mark + 1 || (rest.CharAt(i) >= '0' && rest.CharAt(i) <= '9');
        if (digits && mark + 2 < rest.Length()) return true;
    }
    return false;
}

bool IsCrackFaceMarker(const String& comment)
{
    String text = comment;
    while (text.Length() > 0) {
        const char last = text.CharAt(text.Length() - 1);
        if (last != ' ' && last != '\t' && last != '\r') break;
        text = text.Substring(0, text.Length() - 1);
    }
    return text == kCrackFaceMarker;
}

void AbaqusModelReader::SkipCrackFaceContact()
{
    // The marker that triggered this skip is spent; one the look-ahead passes marks the next
    // group (the contact pair after the interaction).
    files.Current().ClearLastComment();
    auto isGroupKeyword = [](const String& first) {
        return first == "*SURFACE INTERACTION" || first == "*FRICTION" || first == "*SURFACE BEHAVIOR" ||
               first == "*CONTACT PAIR";
    };
    bool skipped = false;
    bool ended = false;
    while (!files.AtEnd() && !ended) {
        const String first = files.NumValues() > 0 ? files[0].ToUpper() : String();
        // A keyword of no crack-face group ends the skip before it: a marker left above some
        // other keyword must not swallow the rest of the deck.
        if (files.Current().LineText()[0] == '*' && !isGroupKeyword(first)) break;
        skipped = true;
        if (first == "*SURFACE INTERACTION" && files.NumValues() > 1) {
            files.NextLine();
        } else if (first == "*FRICTION" && files.NumValues() > 1) {
            files.NextLine();
        } else if (first == "*SURFACE BEHAVIOR") {
            ended = true;
        }
        if (!files.AtEnd() && files.NumValues() > 0 && files[0].ToUpper() == "*CONTACT PAIR") {
            files.NextLine();
            ended = true;
        }
        files.NextLine();
    }
    files.PushBackLine();
    if (!skipped) return;
    if (!model->modelValues.Contains(Names::kCrackFaceContact))
        FemModel::SetStringValue(model->modelValues, Names::kCrackFaceContact, "contact");
    blockKind = String();
}

bool AbaqusModelReader::AtCrackFaceMarker() { return IsCrackFaceMarker(files.Current().LastComment()); }

// ----- *CONTOUR INTEGRAL -----

void ReadContourIntegral(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    FemModel& target = *reader.model;
    struct Row {
        const char* type;
        const char* name;
        const char* value;
    };
    static const Row rows[] = {{"J", "contour_integral_J", "J"},
                               {"C", "contour_integral_C", "C"},
                               {"K FACTORS", "contour_integral_K", "K"},
                               {"T-STRESS", "contour_integral_T", "T"}};
    for (int i = 1; i < files.NumValues(); ++i) {
        const String field = files[i].ToUpper();
        if (field.Length() < 5 || !(field.Substring(0, 4) == "TYPE")) continue;
        const String type = field.Substring(5, -1);
        for (const Row& row : rows)
            if (type == row.type) FemModel::SetStringValue(target.modelValues, row.name, row.value);
    }
    files.NextLine();
    while (!EndsBlock(files)) files.NextLine();
    FemModel::SetStringValue(target.modelValues, Names::kContourIntegral, "yes");
    files.PushBackLine();
}
