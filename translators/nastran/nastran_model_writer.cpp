// The writer frame: block order, BEGIN BULK, pass-through text and the shared field formatting.
#include "translators/nastran/nastran_model_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <locale>
#include <string>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/common/constraints_without_form.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

// Pads on the left up to `width`; text already that long comes back uncut, so an overlong number
// pushes the following columns right. "42" in width 8 gets six blanks in front.
std::string RightAligned(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Index 0 counts as a match here, while HoldsAfterStart needs the part to begin at index 1 or
// later.
bool Contains(const String& text, const char* part) { return text.Find(String(part)) >= 0; }
// Holds `part` somewhere after its very start.
bool HoldsAfterStart(const String& text, const char* part) { return text.Find(String(part)) > 0; }

}  // namespace

NastranModelWriter::NonFiniteValueError::NonFiniteValueError(const String& cardName, double badValue)
    : KTools::ExceptBase(kCode, cardName), card(cardName), value(badValue)
{
}

// The message quotes both the kept card and the refused id, and both are also stored so that a
// caller can read them without parsing the text.
NastranModelWriter::TableIdError::TableIdError(const String& keptLine, long long tableId)
    : KTools::ExceptBase(kCode, String::Format("TABLEM2 %lld: no 8-digit table id is left above the kept card \"%s\"",
                                               tableId, keptLine.CStr())),
      keptLine_(keptLine), tableId_(tableId)
{
}

NastranModelWriter::NastranModelWriter(std::ostream& outIn, FemModel& modelIn, const NastranOutOptions& optionsIn,
                                       int writeModeIn)
    : out(outIn), model(modelIn), options(optionsIn), writeMode(writeModeIn)
{
}

NastranModelWriter::~NastranModelWriter() = default;

// Decides which constraints have a NASTRAN form, warns about the others, fills the writer's
// midside and template sets and then runs WriteModel. Success is the only return value: a value or
// table id that cannot be written leaves as an exception, possibly after part of the deck has gone
// to the stream.
bool WriteNastranModel(std::ostream& out, FemModel& model, const NastranOutOptions& options, int writeMode)
{
    // Numbers go out in the "C" locale, a subnormal as 0, and the stream is left as it was found.
    const std::locale oldLocale = out.imbue(DeckNumbers::WritingLocale());
    const std::ios::fmtflags oldFlags = out.flags();
    const std::streamsize oldPrecision = out.precision();
    // Undoing the stream settings in a destructor covers the exception path too, for example a
    // NonFiniteValueError thrown halfway through the deck. `locale` is a reference, so oldLocale
    // has to be declared before this object and outlive it.
    struct Restore {
        std::ostream& out;
        const std::locale& locale;
        std::ios::fmtflags flags;
        std::streamsize precision;
        ~Restore()
        {
            out.imbue(locale);
            out.flags(flags);
            out.precision(precision);
        }
    } restore{out, oldLocale, oldFlags, oldPrecision};

    DeckConstraints::Forms forms;
    forms.nastranEquations = true;
    forms.rigidElements = true;
    // The connection cards are NX's: a NASTRAN pair or tie goes out as its card in an NX deck
    // (one whose surface is gone is warned where it is dropped); an element with its card kept.
    String version = options.version;
    // A version stored on the model wins over the one in the options. WriteModel makes the same
    // choice again, and the two must agree, or the warnings would not match the cards that are
    // written.
    if (model.modelValues.Contains("NastranVersion")) FemModel::GetStringValue(model.modelValues, version, "NastranVersion");
    const bool nx = version == "NX";
    // False for a null dictionary, for a missing name and for a value that is not a string list,
    // so a plain string stored under the same name does not count as a kept card.
    const auto holdsList = [](const FemModel::ValueDictPtr& values, const char* name) {
        const auto* stored = values ? values->Lookup(name) : nullptr;
        return stored != nullptr && dynamic_cast<const FemModel::ValueStringList*>(stored->get()) != nullptr;
    };
    forms.writesPair = [&](const FemModel::ContactPair& pair) { return nx && holdsList(pair.values, "contact_data"); };
    forms.writesTie = [&](const FemModel::Tie& tie) {
        return nx && (holdsList(tie.values, "tie_data") || holdsList(tie.values, "cyclic_symmetry"));
    };
    forms.writesOtherElement = [](const FemModel::Elem& elem) {
        return elem.values && elem.values->Contains("native_element_type");
    };
    DeckConstraints::WarnWithoutForm(model, forms, "NASTRAN");
    NastranModelWriter writer(out, model, options, writeMode);
    // Midside nodes are collected when the elements go out in first order or when the options drop
    // midside nodes; otherwise the set keeps its initial state.
    if (options.elem_order == 1 || !options.keep_midside) model.CollectMidsideNodes(writer.midsideNodes);
    model.BuildNodeElemMap();
    model.FindTemplateElems(writer.templateNodes, writer.templateElems, writer.templateRings, options.num_contours);
    writer.WriteModel();
    out.flush();
    return true;
}

// Writes the whole deck in its fixed order: executive and case control first, then the bulk data
// from BEGIN BULK to ENDDATA. Write mode 1 adds the template, submodel and coupling parts, and
// modes 1 and 2 both copy the kept property, material, contact, bolt and pressure blocks.
void NastranModelWriter::WriteModel()
{
    // WriteBeginBulk prints the BGADD, BCTADD and CYCADD cards from these ids and members, ahead
    // of the contact, tie and cyclic blocks. Whatever assigns them must therefore run before it;
    // an id still at -1 means no card.
    bgaddId = bctaddId = cycaddId = -1;
    bgaddMembers.Clear();
    bctaddMembers.Clear();
    cycaddMembers.Clear();
    contactSetIds.Clear();
    glueSetIds.Clear();
    cyclicSetIds.Clear();
    // WritePassThrough reads this id when it writes the default displacement request; -1 leads to
    // a request for ALL.
    dispOutputSetId = -1;
    crackSurfSetId = -1;
    punchPresent = false;
    writtenConditions.Clear();
    refNodeIds.Clear();
    writtenBsurfs.Clear();
    highestBsurfsId = 1;
    // Counting starts at the model's highest surface set id, so that numbers counted up from here
    // lie above the existing ones.
    surfSetCounter = model.highestIds.surfSet;

    version = options.version;
    if (model.modelValues.Contains("NastranVersion"))
        FemModel::GetStringValue(model.modelValues, version, "NastranVersion");
    // This statement has to precede the executive section, so it goes out before any block is
    // written.
    if (version == "NX" && writeMode == 1) out << "NASTRAN PCHLN=1\n";

    WriteExecutive();
    if (writeMode == 1) {
        if (options.output_type == NastranOutOptions::kTemplateOnly) WriteTemplateNodeSet();
        if (options.output_type == NastranOutOptions::kLocalModel) WriteCrackedSubmodelSet();
        if (options.crack_face_contact) WriteCrackPairSet();
    }
    WriteCaseControl();
    WriteBeginBulk();
    // Refreshes the ranges right before they are printed, so the two maximum ids below describe
    // the model as it is now.
    model.UpdateIdRanges();
    out << "$ Maximum node id: " << model.idRanges.highestNodeId << "\n";
    out << "$ Maximum element id: " << model.idRanges.highestElemId << "\n";
    out << "$ \n";
    WriteGrids();
    WriteElements();
    WriteNodeSets();
    WriteCoordSystems();
    WriteProperties();
    const bool keptBlocks = writeMode == 1 || writeMode == 2;
    if (keptBlocks) WritePassThrough("PNATIVE", 0);
    WriteMaterials();
    if (keptBlocks) {
        WritePassThrough("MNATIVE", 0);
        WritePassThrough("RBE", 0);
    }
    WriteRbe2();
    WriteRbe3();
    WriteMpcCards();
    // The same version test as for the pair and tie forms in WriteNastranModel: for any other
    // version these blocks are left out, and the warnings given there account for the pairs and
    // ties.
    if (version == "NX") {
        WriteContacts();
        WriteTies();
        WriteCyclicSymmetry();
        if (options.crack_face_contact) WriteCrackFaceContact();
    }
    if (writeMode == 1) {
        if (options.connection_type == 1 || options.connection_type == 2) WriteCouplingContact();
        if (options.contact_kinds.Count() > 0) WriteExtraConnections();
    }
    if (keptBlocks) {
        WritePassThrough("CONTACT", 0);
        WritePassThrough("BOLT", 0);
        WritePassThrough("PLOAD", 0);
    }
    WriteLoadCombinations();
    WriteLoads();
    // Unlike the blocks under keptBlocks, this text is copied in every write mode, and it must
    // stay ahead of ENDDATA.
    WritePassThrough("BULKDATA", 0);
    out << "ENDDATA -1\n";
}

// The keyword is written as given, so callers pad it to eight columns, as in "BCTADD  "; the id
// and the members then fall into 8-column fields.
void NastranModelWriter::WriteAddCard(const char* keyword, int id, const List<int>& members)
{
    out << keyword << RightAligned(std::to_string(id), 8);
    for (int i = 0; i < members.Count(); ++i) {
        if (i == 6) out << "+\n+       ";
        out << RightAligned(std::to_string(members[i]), 8);
    }
    out << "\n";
}

void NastranModelWriter::WriteBeginBulk()
{
    out << "BEGIN BULK\n";
    WritePassThrough("BEGINBULK", 0);
    if (options.front_elem_type == NastranOutOptions::kCollapsedBricks) out << "PARAM   COLPHEXA     YES\n";
    if (bgaddId > 0) WriteAddCard("BGADD   ", bgaddId, bgaddMembers);
    if (bctaddId > 0) WriteAddCard("BCTADD  ", bctaddId, bctaddMembers);
    if (cycaddId != -1) {
        out << "CYCADD  " << RightAligned(std::to_string(cycaddId), 8);
        for (const int member : cycaddMembers) out << RightAligned(std::to_string(member), 8);
        out << "\n";
    }
}

// Step 0 copies a block kept on the model itself; a higher step reads that load step's own values
// and also makes sure that its displacements are punched. A missing block writes nothing for step
// 0, but an existing higher step still gets its displacement request.
void NastranModelWriter::WritePassThrough(const String& section, int loadStep)
{
    if (loadStep == 0) {
        const List<String>* lines = model.modelValues.Contains(section)
                                        ? FemModel::GetStringListValue(model.modelValues, section)
                                        : nullptr;
        if (lines == nullptr) return;
        List<String> rewritten;
        if (section == "NAS_TITLE") {
            // Output requests are rewritten on a copy: the model keeps what was read.
            rewritten = *lines;
            RewriteOutputRequests(rewritten);
            lines = &rewritten;
        }
        for (const String& line : *lines) {
            // Values the other translators keep on the same model.
            if (line.Substring(0, 6) == "ansys_" || line.Substring(0, 7) == "abaqus_") continue;
            out << line.CStr() << "\n";
        }
        return;
    }
    // A step index past the end writes nothing at all, not even the displacement request.
    if (loadStep >= model.loadSteps.Count()) return;
    const FemModel::ValueDictPtr& values = model.loadSteps[loadStep].values;
    const List<String>* lines =
        values && values->Contains(section) ? FemModel::GetStringListValue(*values, section) : nullptr;
    // Declared outside the `if` because `lines` may point to it through the loop below.
    List<String> rewritten;
    if (lines != nullptr && section == "SUBCASE") {
        rewritten = *lines;
        RewriteOutputRequests(rewritten);
        lines = &rewritten;
    }
    bool punchedDisplacements = false;
    bool commenting = false;
    bool printAllSeen = false;
    if (lines != nullptr) {
        for (const String& line : *lines) {
            const String upper = line.ToUpper();
            // DISPLACEMENT may open the line, but PUNCH has to come later in it. The tests use the
            // upper-case copy; the line itself goes out in its own case.
            const bool punched = Contains(upper, "DISPLACEMENT") && HoldsAfterStart(upper, "PUNCH");
            if (punched) punchedDisplacements = true;
            // Printed output is commented out from the first PRINT request up to a PRINT ALL.
            if (!printAllSeen && HoldsAfterStart(upper, "PRINT") && HoldsAfterStart(upper, "ALL")) {
                // Ends the commenting for good, since both branches test this flag. Given
                // "STRESS(PRINT)=5", "FORCE=2", "STRESS(PRINT)=ALL" and "STRAIN(PRINT)=7", the
                // first two lines get a "$" and the last two do not.
                printAllSeen = true;
                commenting = false;
            } else if (!printAllSeen && HoldsAfterStart(upper, "PRINT")) {
                commenting = true;
            }
            // The punched displacements are what the system reads back: never commented out.
            if (commenting && !punched) out << "$";
            out << line.CStr() << "\n";
        }
    }
    // No kept line punches displacements, so a request is added: limited to the output set if
    // there is one and the output is not the full model, otherwise for all nodes.
    if (!punchedDisplacements) {
        if (dispOutputSetId > 0 && options.output_type != NastranOutOptions::kFullModel)
            out << "    DISPLACEMENT(SORT1,REAL,PUNCH)= " << dispOutputSetId << "\n";
        else
            out << "    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n";
    }
}

// ----- Field formatting -----

String NastranModelWriter::FormatReal8(double value, const String& card)
{
    // Tested before any formatting, so that no "nan" or "inf" text reaches a card; the exception
    // carries the card name.
    if (!std::isfinite(value)) throw NonFiniteValueError(card, value);
    if (DeckNumbers::WrittenValue(value) == 0.0) return "0.0";
    const double magnitude = std::fabs(value);
    // Both bounds are exclusive. In between, six significant digits are tried first: 123.456789
    // becomes "123.457". Text wider than eight falls through to the short exponent form: 0.0123456
    // needs nine characters and ends as "1.23e-2".
    if (magnitude > 0.00001 && magnitude < 10000.0) {
        std::string text = DeckNumbers::NumberText(value, std::chars_format::general, 6);
        // A real needs its point: "100" becomes "100.", "2e-05" becomes "2.e-05".
        if (text.find('.') == std::string::npos) {
            const std::size_t e = text.find('e');
            if (e == std::string::npos)
                text += '.';
            else
                text = text.substr(0, e) + '.' + text.substr(e);  // (insert trips a false -Wrestrict)
        }
        if (text.size() <= 8) return String(text.c_str());
    }
    // One digit, the point, six digits, e, sign, exponent: keep the sign and the mantissa's
    // start and the exponent without its leading zeros.
    const std::string scientific = DeckNumbers::NumberText(value, std::chars_format::scientific, 6);
    const std::size_t e = scientific.find('e');
    // A minus sign takes one of the four characters kept: 12345 gives "1.23e+4", -12345 gives
    // "-1.2e+4".
    std::string field = scientific.substr(0, 4) + "e";
    std::size_t i = e + 1;
    if (scientific[i] == '+' || scientific[i] == '-') field += scientific[i++];
    while (i + 1 < scientific.size() && scientific[i] == '0') ++i;
    field += scientific.substr(i);
    // Four mantissa characters, "e", a sign and two exponent digits fill the field exactly. A
    // three-digit exponent, as in "1.23e+100", makes nine; this is logged and the text is returned
    // uncut.
    if (field.size() > 8)
        KTools::Logger::Instance().Warning(KTools::Translate("%s exceeds field width of 8"), field.c_str());
    return String(field.c_str());
}

// For cards that choose their own number format and width; text wider than `width` is not
// shortened.
std::string NastranModelWriter::RealField(double value, std::chars_format format, int precision, std::size_t width,
                                          const char* card)
{
    if (!std::isfinite(value)) throw NonFiniteValueError(card, value);
    return RightAligned(DeckNumbers::NumberText(value, format, precision), width);
}

String NastranModelWriter::FormatReal16(double value, const String& card)
{
    if (!std::isfinite(value)) throw NonFiniteValueError(card, value);
    std::string text = RightAligned(DeckNumbers::NumberText(value, std::chars_format::general, 7), 16);
    // An integral value reads as a real with ".0"; the width stays 16.
    if (text.find('e') == std::string::npos && text.find('.') == std::string::npos) {
        // Gives up two leading blanks for the ".0": 200000 is ten blanks and six digits, then
        // eight blanks and "200000.0", still 16 wide.
        text = text.size() >= 2 && text.compare(0, 2, "  ") == 0 ? text.substr(2) : text;
        text += ".0";
    }
    return String(text.c_str());
}

namespace {

// Fields must arrive already padded to their column width, as they are joined without separators.
// After every `perLine` fields the mark closes the line and opens the next, where it and seven
// blanks fill the first 8 columns. Ten fields at eight per line give lines of eight and two;
// exactly eight leave no dangling mark.
void WriteCard(std::ostream& out, const String& keyword, const List<String>& fields, int perLine, const char* mark)
{
    char head[16];
    std::snprintf(head, sizeof head, "%-8s", keyword.CStr());
    out << head;
    for (int i = 0; i < fields.Count(); ++i) {
        if (i > 0 && i % perLine == 0) out << mark << "\n" << mark << "       ";
        out << fields[i].CStr();
    }
    out << "\n";
}

}  // namespace

void NastranModelWriter::WriteSmallCard(std::ostream& out, const String& keyword, const List<String>& fields)
{
    WriteCard(out, keyword, fields, 8, "+");
}

// Four fields of 16 columns span the same 64 columns as eight small ones. The keyword must bring
// its own asterisk, as in "MAT1*", because none is added here.
void NastranModelWriter::WriteLargeCard(std::ostream& out, const String& keyword, const List<String>& fields)
{
    WriteCard(out, keyword, fields, 4, "*");
}

// Appends exactly one value and one table id field per call, so the two lists stay parallel. A
// constant goes straight into the value field with a blank id; a real table is queued in
// pendingTables under the next free id.
void NastranModelWriter::FormatTableValue(const KTools::InterpFunc& table, List<String>& valueFields,
                                          List<String>& tableIdFields, List<KTools::InterpFunc>& pendingTables,
                                          int& nextTableId)
{
    const int count = table.points.Count();
    // An empty table is written as 0.0 and a single point as its value, with its abscissa dropped.
    // Neither uses up an id.
    if (count <= 1) {
        valueFields.Append(FormatReal16(count == 0 ? 0.0 : table.points[0].second));
        tableIdFields.Append("        ");
        return;
    }
    // The table's values multiply the card's value, so a factor of 1.0 lets them stand as they
    // are: 190000 in the table reads back as 190000.
    valueFields.Append(FormatReal16(1.0));
    tableIdFields.Append(String(RightAligned(std::to_string(nextTableId), 8).c_str()));
    pendingTables.Append(table);
    ++nextTableId;
}

// Writes each face as four 8-column fields: the element id and the first three nodes of the face,
// taken from the element class's node places.
void NastranModelWriter::WriteFaceGrids(const List<int>& faceKeys)
{
    for (int i = 0; i < faceKeys.Count(); ++i) {
        const int elemId = FemModel::FaceKeyElemId(faceKeys[i]);
        const int face = FemModel::FaceKeyFaceIndex(faceKeys[i]);
        const FemModel::Elem* elem = model.FindElem(elemId);
        const KTools::ElemClass* elemClass = nullptr;
        if (elem == nullptr || elem->type > FemModel::kBrick20 || FemModel::GetSolidElemClass(elem->type, elemClass) == nullptr ||
            face >= elemClass->NumFaces())
            break;
        const int* places = elemClass->FaceNodes(face);
        out << RightAligned(std::to_string(elemId), 8);
        for (int k = 0; k < 3; ++k) {
            // A negative place counts back from the end of the element's node list: -1 in a
            // ten-node element is index 9.
            const int place = places[k] < 0 ? elem->nodes.Count() + places[k] : places[k];
            out << RightAligned(std::to_string(elem->nodes[place]), 8);
        }
        // Two faces to a line after the first one.
        if (i + 1 < faceKeys.Count() && i % 2 == 0) out << "+ \n+       ";
    }
    out << "\n";
}

// Writes the ids up to and including `lastIndex`, separated by commas and wrapped near column 62.
// Zeros are empty slots and are skipped: 5, 0, 7 gives "5, 7". A list with nothing but zeros gives
// just the line end.
void NastranModelWriter::WriteIdList(const List<int>& values, int lastIndex)
{
    // Caps the index to the list, then moves back over trailing zeros, so that the last position
    // holds a real id and no comma is left hanging.
    int last = std::min(lastIndex, values.Count() - 1);
    while (last >= 0 && values[last] == 0) --last;
    // The first line counts as having ten columns in use already; a continuation line starts from
    // 0.
    int width = 10;
    for (int i = 0; i <= last; ++i) {
        if (values[i] == 0) continue;
        const std::string text = std::to_string(values[i]);
        out << text;
        if (i != last) out << ", ";
        width += static_cast<int>(text.size()) + 2;
        if (i >= last - 1) continue;
        // The break depends on the next id that will really be printed, so zeros in between are
        // passed over.
        int next = i + 1;
        while (next <= last && values[next] == 0) ++next;
        if (next > last) continue;
        // The 2 stands for the comma and blank after the id. At width 58 a next id of 1234 would
        // reach 64, so it moves to a new line.
        if (width + static_cast<int>(std::to_string(values[next]).size()) + 2 > 62) {
            out << "\n ";
            width = 0;
        }
    }
    out << "\n";
}
