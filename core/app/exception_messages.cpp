/*
 * Turns a numeric core error code and a detail string into the sentence shown to the user. The
 * fill takes each English text from a constant array, has a catalogue translate it, compares the
 * printf conversions of both and stores one of the two in the table's dictionary. Later a lookup
 * by code fetches the stored format and splices the detail in character by character; for a caught
 * error a step prefix and a reason suffix may be put around the result. The fill has to run before
 * any formatting, since an unfilled table answers with the unknown-code text.
 */
#include "core/app/exception_messages.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

// One row of the fixed list. The text points to a string literal, so nothing owns or frees it. It
// is also what the fill hands to the catalogue, so rewording a row changes the text that is looked
// up for translation.
struct CoreMessage {
    int code;
    const char* text;
};

// The core's error codes and their English texts, in code order (no operation raises 204).
const CoreMessage kCoreMessages[] = {
    {101, "Cannot open file (%s)"},
    {102, "Cannot execute program file (%s)"},
    {103, "Cannot set directory path (%s)"},
    {104, "Unrecognized file type (%s)"},
    {105, "Unrecognized analysis flag (%s)"},
    {106, "Unrecognized connection type (%s)"},
    {107, "Unrecognized constraint type (%s)"},
    {108, "Unrecognized contact type (%s)"},
    {109, "Unrecognized element series type (%s)"},
    {110, "Unrecognized fretting nucleation model (%s)"},
    {111, "Unrecognized fretting nucleation averaging (%s)"},
    {112, "Unrecognized subvolume extraction shape (%s)"},
    {113, "Invalid fretting results (%s)"},
    {114, "Unrecognized crack-front element type (%s)"},
    {115, "Unrecognized include file flag (%s)"},
    {116, "Unrecognized state mapping flags (%s)"},
    {117, "Unrecognized volume meshing option (%s)"},
    {118, "Unrecognized crack type (%s)"},
    {119, "Unrecognized flaw type (%s)"},
    {120, "Unrecognized void type (%s)"},
    {121, "Unrecognized COD computation flag (%s)"},
    {122, "Unrecognized SIF extraction techique (%s)"},
    {123, "Unrecognized SIF computation flag (%s)"},
    {124, "Unrecognized SIF history computation flag (%s)"},
    {125, "Unrecognized smoothing option type (%s)"},
    {126, "Unrecognized solver type (%s)"},
    {127, "Unrecognized step information option (%s)"},
    {128, "Unrecognized Submodeler option (%s)"},
    {129, "Unrecognized symmetric surface type (%s)"},
    {130, "Unrecognized BC transfer flag (%s)"},
    {131, "Unrecognized User Extension flag (%s)"},
    {132, "Unrecognized write COD flag (%s)"},
    {133, "Unrecognized write fatigue data flag (%s)"},
    {134, "Unrecognized write sif flag (%s)"},
    {135, "Unrecognized write sif history flag (%s)"},
    {136, "Unrecognized length units type (%s)"},
    {137, "Unrecognized stress units type (%s)"},
    {138, "Unrecognized temperature units type (%s)"},
    {139, "Unrecognized ZIDODI units type (%s)"},
    {140, "Error reading file (%s)"},
    {141, "Unsupported model type (%s)"},
    {142, "Unsupported results type (%s)"},
    {143, "Error filtering file (%s)"},
    {144, "No mesh data available for operation (%s)"},
    {145, "No displacement data available for operation"},
    {146, "No crack-face traction data available"},
    {147, "Problem with input FE mesh data"},
    {148, ".fdb file format error (%s)"},
    {149, ".fdb file version error (%s)"},
    {150, ".fdb file empty or invalid (%s)"},
    {151, "Cannot compute SIF's because there is no mesh data"},
    {152, "Cannot compute SIF's because there are no displacements"},
    {153, "M-Integral and VCCT cannot be computed because there is no template around the crack front"},
    {154, "Cannot compute SIF's because there is no crack front"},
    {155, "M-Integral cannot be computed as there are an odd number of elements around the crack front"},
    {156, "M-Integral cannot be computed as there are no materials defined"},
    {157, "M-Integral cannot be computed as there are no temperatures defined for the template nodes"},
    {158, "Error computing stress intensity factor"},
    {159, "No SUBMODEL_NODE_MAP in fdb file"},
    {160, "Cannot compute M-Integral and VCCT SIF's with tet-element template"},
    {161, "Cannot compute VCCT SIF's with brick-element template"},
    {162, "Cannot compute energy release rate because there is no mesh data"},
    {163, "Cannot compute energy release rate because there are no voltages"},
    {164, "Error computing J-integral"},
    {165, "An error occurred while inserting or growing a flaw"},
    {166, "Cannot insert a flaw into a retained mesh"},
    {167, "Invalid flaw description"},
    {168, "An error occurred during surface meshing"},
    {169, "An error occurred during volume meshing"},
    {170, "Maximum number of allowed elements exceeded"},
    {171, "Maximum number of volume meshing restarts exceeded"},
    {172, "Error adding pyramid element; try reducing Volume Octree Refinement Factor"},
    {173, "ANSYS/ABAQUS meshing not supported for finite volume flaws"},
    {174, "An error occurred while inserting the Volume Mesh"},
    {175, "Wrong number of parameters for this flaw type"},
    {176, "Invalid flaw type"},
    {177, "Invalid or incomplete rotation data"},
    {178, "Error computing the crack propagation data"},
    {179, "Error reading the crack propagation data"},
    {180, "Error fitting curve to crack front points"},
    {181, "No crack growth occurred"},
    {182, "Crack growth model error occurred."},
    {183, "Crack extension cannot be computed because K >= Kc"},
    {184, "An error occurred when evaluating a user defined python extension or angle"},
    {185, "An error occurred conforming the template to a surface; try a smaller template radius"},
    {186, "The flaw does not appear to be inside or intersect the input mesh"},
    {187, "The specified file flaw was not created as a symmetry flaw"},
    {188, "Cracks must have a template with a radius > 0"},
    {189, "No previous model available for state mapping"},
    {190, "No previous results available for state mapping"},
    {191, "An error occurred during state mapping"},
    {192, "No SIF data available for writing"},
    {193, "No COD data available for writing"},
    {194, "No elastic plastic J data available for writing"},
    {195, "No SIF history path data available for writing"},
    {196, "No electrostatic energy release data available for writing"},
    {197, "Bad crack face traction item index"},
    {198, "Bad contact type for this analysis code (%s)"},
    {199, "No fatigue life data available for writing"},
    {200, "No interactive GUI available"},
    {201, "Error running ANSYS"},
    {202, "Error running ABAQUS"},
    {203, "Error running NASTRAN"},
    {205, "No temperature data available for crack extension"},
    {206, "No temperature dependence data available in load schedule"},
    {207, "No yield stress data available for crack extension"},
    {208, "Not all data available for crack extension"},
    {209, "User extension python error"},
    {210, "The cracked model does not carry the loads of the uncracked model (%s)"},
    {211, "The database and the mesh file are not of one save (%s)"},
    {212, "The model has a folded or inverted element (%s)"},
    {213, "The local and the global model do not share the cut surface (%s)"},
    {214, "No such load step (%s)"},
    {215, "No such crack step (%s)"},
    {216, "No such crack front (%s)"},
    {217, "The database and the results file are not of one save (%s)"},
    {218, "The deck as written does not hold the model's items (%s)"},
    {219, "A front point was left without K (%s)"},
    {220, "The loads of a loaded step did not reach the crack (%s)"},
    {221, "The SIF table cannot fill a column it was asked for (%s)"},
    {222, "The deck as written cannot be read back (%s)"},
    {223, "No such load substep (%s)"},
};

// printf's flag, width, precision and length characters: what may stand between a '%' and the
// letter that ends its conversion.
bool IsConversionInterior(char c) { return std::strchr("-+ #0'123456789.*hlLqjzt", c) != nullptr; }

}  // namespace

// Takes the format as given: the comparison of conversions is made in FillCoreExceptionMessages,
// not here. Because an earlier entry is replaced, a table can be filled a second time after
// another catalogue has been loaded.
void ExceptionMessages::Add(int code, const KTools::String& format) { formats_.Insert(code, format); }

KTools::List<int> ExceptionMessages::Codes() const
{
    // Sorted in a std::vector because the dictionary hands its entries out in storage order, not
    // by code. No duplicates need removing, since the dictionary holds one entry per code: adding
    // 209, 101, 150, 101, 7 gives 7, 101, 150, 209.
    std::vector<int> codes;
    formats_.VisitInStorageOrder([&codes](int code, const KTools::String&) { codes.push_back(code); });
    std::sort(codes.begin(), codes.end());
    KTools::List<int> sorted;
    for (const int code : codes) sorted.Append(code);
    return sorted;
}

// The detail is appended to the result and never scanned again, so a "%s" inside it stays as text.
// It is read after `out` has been emptied, so `detail` must not be the same string as `out`.
KTools::String& ExceptionMessages::Format(KTools::String& out, int code, const KTools::String& detail) const
{
    // Emptied before the lookup because both the known and the unknown branch only append.
    out = KTools::String();
    const KTools::String* format = formats_.Lookup(code);
    if (format == nullptr) {
        // Built by pieces: a formatted text would be cut short after a long detail.
        out += "Unknown exception code (";
        out += KTools::String(code);
        out += ") with detail (";
        out += detail;
        out += ")";
        return out;
    }
    // Reading c[1] stays within the text: *c is not the terminator here, so c[1] is at worst the
    // terminator. Traced for "100%% (%s)" with detail "f": "100" is copied, "%%" adds one '%', "
    // (" is copied, "%s" adds "f" and ")" is copied, giving "100% (f)".
    for (const char* c = format->CStr(); *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            out += detail;
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            out += '%';
            // Skips the second '%' of the pair. Without this step "%%s" would go on with "%s" and
            // insert the detail; with it the result is the plain text "%s".
            ++c;
        } else {
            // Also reached by a '%' that starts neither pair, so "%5s" and a '%' at the end come
            // out unchanged.
            out += *c;
        }
    }
    return out;
}

// The fill calls this on the English and on the translated text and compares the two lists. For
// "%5.2f of 100%% %n" it finds "%5.2f", steps over "%%" and finds "%n".
KTools::List<KTools::String> ExceptionMessages::Conversions(const KTools::String& text)
{
    KTools::List<KTools::String> found;
    const char* c = text.CStr();
    while (*c != '\0') {
        if (*c != '%') {
            ++c;
            continue;
        }
        // Has to come before the scan below: '%' is not an interior character, so the second '%'
        // would be taken for a conversion letter and "%%" reported as a conversion.
        if (c[1] == '%') {
            c += 2;
            continue;
        }
        // The scan tests for the terminator before it calls IsConversionInterior, because strchr
        // also finds the zero that ends its own list. For '\0' the helper therefore answers true,
        // and the scan would run past the end of the text.
        const char* end = c + 1;
        while (*end != '\0' && IsConversionInterior(*end)) ++end;
        // At the end of the text there is no letter to include. `end` then stays on the
        // terminator, so "ends in %5" reports "%5" and the outer loop stops.
        if (*end != '\0') ++end;  // the conversion letter
        found.Append(KTools::String(c, end - c));
        c = end;
    }
    return found;
}

ExceptionMessages& GetExceptionMessages()
{
    // Never destroyed: messages may be formatted while other static objects are torn down.
    static ExceptionMessages* const table = new ExceptionMessages();
    return *table;
}

// Builds the message from the inside out: the table's text first, then the step in front, then the
// reason behind. For step 3, code 202 and reason "exit 1" it grows from "Error running ABAQUS" to
// "Growth step 3: Error running ABAQUS" to "Growth step 3: Error running ABAQUS: exit 1".
KTools::String ExceptionMessageOf(const KTools::ExceptBase& error)
{
    // A family that carries its whole text in what() has no code of the table to format.
    if (dynamic_cast<const KTools::TextError*>(&error) != nullptr) return KTools::String(error.what());
    KTools::String message;
    GetExceptionMessages().Format(message, error.Code(), error.Message());
    // The type has to be asked for because a GrowthStepFailed carries the code of its cause, so
    // the table's text alone does not tell that a step failed. "Growth step" goes through
    // Translate on each call, while the table's text was translated at the fill.
    if (const auto* step = dynamic_cast<const KCore::GrowthStepFailed*>(&error))
        message = KTools::String(KTools::Translate("Growth step")) + " " + KTools::String(step->step) + ": " + message;
    // The text of code 209 has no "%s", so Format drops that error's detail. UserExtensionFailed
    // puts the detail into the reason when it has no other account, and it reaches the user here.
    if (!error.reason.IsEmpty()) {
        message += ": ";
        message += error.reason;
    }
    return message;
}

// Each row ends up in the table, translated or in English, so a refused translation costs a
// warning but never leaves a code unknown.
void FillCoreExceptionMessages(ExceptionMessages& table, KTools::MessageCatalog& catalog)
{
    for (const CoreMessage& message : kCoreMessages) {
        const KTools::String english = message.text;
        const KTools::String translated = catalog.Translate(english);
        const KTools::List<KTools::String> expected = ExceptionMessages::Conversions(english);
        const KTools::List<KTools::String> given = ExceptionMessages::Conversions(translated);
        // The counts are compared first so that the loop can index both lists up to the same
        // bound. Order and exact spelling matter: against the English "%s" of code 101, "%n%d"
        // fails on the count and "%5s" fails on the text.
        bool same = expected.Count() == given.Count();
        for (int i = 0; same && i < expected.Count(); ++i) same = expected[i] == given[i];
        if (same) {
            table.Add(message.code, translated);
            continue;
        }
        // The warning's own text is not translated: the catalogue has just shown that its
        // formats cannot be trusted.
        KTools::Logger::Instance().Warning("Translation of the message of exception code %d refused: its conversions "
                                           "differ from those of \"%s\"; the English text is used",
                                           message.code, message.text);
        table.Add(message.code, english);
    }
}

// The texts are copied into the table at this moment. A catalogue loaded afterwards changes
// nothing until this runs again, which overwrites the earlier entries.
void FillCoreExceptionMessages() { FillCoreExceptionMessages(GetExceptionMessages(), KTools::MessageCatalog::Instance()); }
