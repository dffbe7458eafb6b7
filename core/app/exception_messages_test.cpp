/*
 * Checks the error-code table from its fill to the finished message, and that the exception
 * families listed here can be caught and shown through one root type. The table tests build their
 * own ExceptionMessages and share no state, except the one that needs the process-wide table and
 * catalogue, which runs in a child process. Expected texts come from a second list written out
 * here, so a slip in the program's own array shows up as a difference. The tests of translations
 * load a compiled catalogue from the test data directory. The root tests throw one error per
 * family and compare its code and texts inside the handler.
 */
#include "core/app/exception_messages.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "fracture/rates/nasgro.hpp"
#include "fracture/rates/nasgro_xml.hpp"
#include "fracture/rates/user_api.hpp"
#include "fracture/rates/xml_pull.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/topology/exterior_faces.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/surface/surface_mesher.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/units.hpp"
#include "records/fronts/std_template_data.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "translators/results/stl_mesh_reader.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

// The program's own row type is local to its source file, so the tests have their own. The list
// below runs from 101 to 223 without 204. A new core code needs a row here too, or the sweep over
// 0 to 300 in the first test fails because that code is no longer unknown.
struct CodeText {
    int code;
    const char* text;
};

// The core's error codes with their English texts as the system defines them, written out here
// from that definition: every code from 101 to 213 but 204.
const CodeText kDefinedMessages[] = {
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

// A defined text with the detail where its "(%s)" stands.
std::string WithDetail(const char* text, const std::string& detail)
{
    // Works out the expected message by plain search and replace, without Format or Conversions,
    // so the code under test does not produce its own expectation.
    std::string message = text;
    const std::size_t at = message.find("(%s)");
    // Replaces the four characters "(%s)" once; a text without them, such as that of code 145,
    // comes back unchanged and the detail is dropped. A defined text with a bare "%s" or with two
    // of them would need more than this helper does.
    if (at != std::string::npos) message.replace(at, 4, "(" + detail + ")");
    return message;
}

// Formats through the public method and also checks two promises about `out` for each call made
// this way.
std::string Formatted(const ExceptionMessages& table, int code, const char* detail)
{
    // Starts with text in it, so a Format that appended without clearing would return "left over"
    // in front of the message and fail the comparison.
    KTools::String out = "left over";
    const KTools::String& returned = table.Format(out, code, detail);
    // Compares addresses: the returned reference must be the caller's own string, not another one
    // with equal text.
    EXPECT_EQ(&returned, &out);
    return out.CStr();
}

// testdata/catalog/exception_texts.po compiled by GNU msgfmt: German texts for nine codes, five of
// them with conversions other than the English text's.
std::string ExceptionCatalogue() { return KelTest::TestData("catalog/exception_texts"); }

TEST(ExceptionMessageTable, FilledTableHoldsEveryDefinedCodeAndText)
{
    KTools::MessageCatalog untranslated;  // inactive: every text stays English
    ExceptionMessages table;
    FillCoreExceptionMessages(table, untranslated);
    // Collects the codes just checked, so that the sweep below can tell which ones must be
    // unknown.
    std::set<int> defined;
    for (const CodeText& entry : kDefinedMessages) {
        // The assertion is the same line for all rows; the trace adds the code to a failure so
        // that the row can be found.
        SCOPED_TRACE(entry.code);
        defined.insert(entry.code);
        EXPECT_EQ(Formatted(table, entry.code, "q/r.fdb"), WithDetail(entry.text, "q/r.fdb"));
    }
    // Every other code, the gap at 204 and the neighbours of the range included, is unknown.
    for (int code = 0; code <= 300; ++code) {
        // Skips the codes checked above. What remains includes 100 and 224 on either side of the
        // list and the gap at 204, so an extra row in the program's array is noticed as well as a
        // missing one.
        if (defined.count(code) != 0) continue;
        SCOPED_TRACE(code);
        EXPECT_EQ(Formatted(table, code, "d"), "Unknown exception code (" + std::to_string(code) + ") with detail (d)");
    }
}

TEST(ExceptionMessageTable, DetailsConversionsAndUnknownCodes)
{
    KTools::MessageCatalog untranslated;
    ExceptionMessages table;
    FillCoreExceptionMessages(table, untranslated);
    // Long enough to show a fixed-size buffer anywhere on the way from the detail to the message,
    // since the comparison is with the full 5000 characters.
    const std::string longPath(5000, 'p');
    struct Case {
        int code;
        std::string detail;
        std::string expected;
    };
    // Codes 100 and 9999 lie below and above the filled range, and -7 shows that the sign is kept
    // in the unknown-code text. An empty detail leaves the empty brackets "()" there.
    const Case cases[] = {
        {148, "crack.fdb", ".fdb file format error (crack.fdb)"},
        {145, "anything", "No displacement data available for operation"},  // no conversion: no detail
        {145, "", "No displacement data available for operation"},
        {100, "x.fdb", "Unknown exception code (100) with detail (x.fdb)"},
        {-7, "", "Unknown exception code (-7) with detail ()"},
        // A detail is text, never a format: its conversions reach the message unchanged.
        {101, "%n%s%d%%.fdb", "Cannot open file (%n%s%d%%.fdb)"},
        {100, "%n%s", "Unknown exception code (100) with detail (%n%s)"},
        // A long detail is not cut short, known code or unknown.
        {140, longPath, "Error reading file (" + longPath + ")"},
        {9999, longPath, "Unknown exception code (9999) with detail (" + longPath + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Formatted(table, c.code, c.detail.c_str()), c.expected);
    }
}

TEST(ExceptionMessageTable, AddReplacesAndFormatPutsTheDetailInPlaceOfEachConversion)
{
    ExceptionMessages table;
    // Asked before any Add, which shows that a new table starts empty.
    EXPECT_EQ(Formatted(table, 7, "d"), "Unknown exception code (7) with detail (d)");
    table.Add(7, "first (%s)");
    // The second format for code 7 has to displace the first. The next check would show "first
    // (a.inp)" if the earlier entry had been kept.
    table.Add(7, "file %s, again %s");
    EXPECT_EQ(Formatted(table, 7, "a.inp"), "file a.inp, again a.inp");
    // Conversions other than "%s" are copied as text, "%%" gives one '%'.
    table.Add(8, "%n%d %5s 100%% %");
    // Traced: "%n" and "%d" match neither special pair and are copied, "%5s" is copied because '5'
    // and not 's' follows its '%', "%%" shrinks to one '%', and the last '%' has only the
    // terminator after it and is copied. The detail "z" appears nowhere.
    EXPECT_EQ(Formatted(table, 8, "z"), "%n%d %5s 100% %");
    // Adding 7 and 8 must not make a neighbouring code known.
    EXPECT_EQ(Formatted(table, 9, "z"), "Unknown exception code (9) with detail (z)");
}

// The reference page lists the codes in ascending order, each once, whatever order they were added in.
TEST(ExceptionMessageTable, CodesAreAscendingAndEachOnce)
{
    ExceptionMessages table;
    EXPECT_EQ(table.Codes().Count(), 0);
    // Neither ascending nor free of repeats: five additions with 101 twice must give four codes,
    // which tests the sorting and the replacement together.
    for (const int code : {209, 101, 150, 101, 7}) table.Add(code, "text (%s)");
    const KTools::List<int> codes = table.Codes();
    // Must stop the test on a mismatch, because the lines below index four entries.
    ASSERT_EQ(codes.Count(), 4);
    EXPECT_EQ(codes[0], 7);
    EXPECT_EQ(codes[1], 101);
    EXPECT_EQ(codes[2], 150);
    EXPECT_EQ(codes[3], 209);
}

TEST(ExceptionMessageTable, ConversionsOfAText)
{
    struct Case {
        const char* text;
        std::vector<std::string> conversions;
    };
    // "%%s" gives an empty list because the pair is stepped over and the 's' is then ordinary
    // text. "%-08.3lf" shows a flag, width, precision and length all kept in one conversion, and
    // "%*d" that '*' counts as interior. The last two rows end before a conversion letter and
    // still report what was begun.
    const Case cases[] = {
        {"no conversion", {}},
        {"Cannot open file (%s)", {"%s"}},
        {"%n%d", {"%n", "%d"}},
        {"a %s b %s", {"%s", "%s"}},
        {"100%% done", {}},
        {"%%s", {}},
        {"%5s %-08.3lf %*d", {"%5s", "%-08.3lf", "%*d"}},
        {"ends in %", {"%"}},
        {"ends in %5", {"%5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KTools::List<KTools::String> found = ExceptionMessages::Conversions(c.text);
        // Copied into standard strings so that the whole list is compared in one assertion, order
        // and count included, and a failure prints both lists.
        std::vector<std::string> texts;
        for (const KTools::String& f : found) texts.push_back(f.CStr());
        EXPECT_EQ(texts, c.conversions);
    }
}

// A catalogue's translation is taken only when it holds the English text's conversions; the
// others keep the English text, each with one warning naming its code.
TEST(ExceptionMessageTable, TranslationsWithOtherConversionsAreRefused)
{
    // A catalogue of this test's own, so the process-wide one stays unloaded for the other tests.
    KTools::MessageCatalog catalog;
    ::testing::internal::CaptureStderr();
    // The result is kept and asserted later because a failing ASSERT leaves the test at once; the
    // capture of stderr has to be ended before that can happen.
    const bool loaded = catalog.Load(ExceptionCatalogue().c_str());
    // Loading must print nothing, although the catalogue holds texts that the fill will refuse:
    // the conversions are judged at the fill, not at the load.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(loaded);
    ExceptionMessages table;
    // Has to exist before the fill, since the warnings are issued during it.
    KelTest::LogCapture log;
    FillCoreExceptionMessages(table, catalog);
    struct Case {
        int code;
        const char* expected;  // with the detail "f"
        bool refused;
    };
    // The notes on the refused rows tell what the translation holds instead. Code 142 is accepted
    // because its German text has "%%" besides the "%s", and "%%" does not count; the message then
    // shows "100%". Code 102 has no translation, so the English text is compared with itself and
    // no warning arises.
    const Case cases[] = {
        {101, "Cannot open file (f)", true},                             // "%n%d"
        {148, ".fdb file format error (f)", true},                       // "%s" twice
        {201, "Error running ANSYS", true},                              // a "%s" the English lacks
        {141, "Unsupported model type (f)", true},                       // "%5s"
        {164, "Error computing J-integral", true},                       // a lone '%' at the end
        {140, "Fehler beim Lesen der Datei (f)", false},
        {145, "Keine Verschiebungsdaten f\xC3\xBCr die Operation", false},
        {142, "Zu 100% nicht unterst\xC3\xBCtzter Ergebnistyp (f)", false},  // "%%" is no conversion
        {167, "Ung\xC3\xBCltige Fehlerbeschreibung", false},
        {102, "Cannot execute program file (f)", false},  // not in the catalogue
    };
    // Read once after the fill. Formatting the messages in the loop below is not expected to add
    // any.
    const std::vector<std::string> warnings = log.WarningMessages();
    int refusedCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Formatted(table, c.code, "f"), c.expected);
        int naming = 0;
        // Depends on the wording of the warning in FillCoreExceptionMessages, so the two have to
        // be changed together. The word "refused" after the number keeps a shorter code from
        // matching the beginning of a longer one.
        for (const std::string& w : warnings)
            if (w.find("exception code " + std::to_string(c.code) + " refused") != std::string::npos) ++naming;
        // Exactly one warning for a refused code, and none for a translation that was accepted or
        // is absent.
        EXPECT_EQ(naming, c.refused ? 1 : 0);
        if (c.refused) ++refusedCount;
    }
    // Together with the count per code this rules out warnings about codes that are not in the
    // list above. A further bad text in the catalogue therefore needs a row here.
    EXPECT_EQ(static_cast<int>(warnings.size()), refusedCount);
}

// The process-wide table and catalogue, as the core's construction uses them. The catalogue of
// a process cannot be unloaded, so this runs in a child process of its own.
TEST(ExceptionMessageTable, CoreConstructionTakesTheTextsOfTheCatalogueThenInForce)
{
    // Fetched in the parent, before the child's statement begins.
    const std::string catalogue = ExceptionCatalogue();
    // The order of steps is the test. The first core fills the table while no catalogue is loaded,
    // and its block ends its life before the load. The same code is then still English, and only
    // the second core's construction brings the German text. The child's exit status tells the
    // outcome: 0 when all texts agree, 1 for a wrong text, 2 when the catalogue did not load. The
    // empty pattern accepts whatever the child printed.
    EXPECT_EXIT(
        {
            auto check = [](int code, const char* expected) {
                // Compares by hand instead of with an EXPECT macro, because the parent judges the
                // child by its exit status.
                KTools::String out;
                GetExceptionMessages().Format(out, code, "f");
                if (out == expected) return;
                // Written before the exit so that the failure report can show which code gave
                // which text; the status 1 alone would not tell.
                std::fprintf(stderr, "code %d gave \"%s\"\n", code, out.CStr());
                std::exit(1);
            };
            {
                const KCore::KELCore core;
                check(140, "Error reading file (f)");
            }
            if (!KTools::MessageCatalog::Instance().Load(catalogue.c_str())) std::exit(2);
            // Loading a catalogue leaves the stored texts as they are; the table outlives the core.
            check(140, "Error reading file (f)");
            const KCore::KELCore second;
            check(140, "Fehler beim Lesen der Datei (f)");
            check(101, "Cannot open file (f)");
            check(102, "Cannot execute program file (f)");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

// One error of each exception family of the system: every one is caught as the root
// (KTools::ExceptBase) with its code and text, and the text the user is shown for a caught root
// error is the family's own text, as std::exception::what() gave it before.
TEST(ExceptionRoot, EveryFamilyIsCaughtAsTheRootWithItsText)
{
    // One row per family. `raise` is a plain function pointer, which the lambdas convert to
    // because they capture nothing. `text` is the detail for a row with a code, and the complete
    // text for a row with code 0.
    struct Case {
        const char* family;
        void (*raise)();
        int code;
        const char* text;
    };
    const Case kCases[] = {
        {"utility", [] { throw KTools::ExceptBase(136, KTools::String("FURLONG")); }, 136, "FURLONG"},
        {"core", [] { throw KCore::FileReadError(KTools::String("deck.inp")); }, 140, "deck.inp"},
        {"line iterator", [] { throw KTools::FileIterator::NumValuesExc(KTools::String("NBLOCK,6")); }, 0,
         "Unknown exception"},
        {"line length", [] { throw KTools::FileIterator::LineTooLongExc(KTools::String("a.inp"), 7, 40); }, 0,
         "a.inp, line 7: line longer than 40 characters"},
        {"face table",
         [] { throw KTools::ExteriorFaceTable::ElementInputError(KTools::ExteriorFaceTable::ElementInputError::Reason::TooFewNodes, 3, 2); },
         0, "element has too few nodes"},
        {"flaw geometry", [] { throw FlawGeometry::VersionException(); }, 0, "flaw geometry version not known"},
        {"mission file", [] { throw LoadSchedule::FormatException(); }, 0, "malformed mission load file"},
        {"NASGRO rate", [] { throw Nasgro4::UnstableGrowth(); }, 0, "std::exception"},
        {"material XML", [] { throw XmlRead::XmlParseError(); }, 0, "std::exception"},
        {"XML reader", [] { throw XmlPull::ParseError(); }, 0, "std::exception"},
        {"user hooks", [] { throw UserAPI::KCriticalException(); }, 0, "std::exception"},
        {"record section", [] { throw Units::FormatException(); }, 0, "unexpected or missing text in the section"},
        {"template data", [] { throw StdTemplateData::SizeError(1, true, 2, 3); }, 0, "template set of the wrong size"},
        {"growth parameters", [] { throw GrowthParams::MissingEData(); }, 0, "std::exception"},
        {"load spectrum", [] { throw LoadSpectrum::CycleError(12); }, 0, "no range of the load spectrum holds the cycle"},
        {"load event", [] { throw LoadEvent::EvaluationError("Cannot read the temperature analysis"); }, 0,
         "Cannot read the temperature analysis"},
        {"growth history", [] { throw CrackGrowth::FormatException(KTools::String("1 2 x")); }, 0, "Unknown exception"},
        {"surface mesher", [] { throw Msh3D::SurfaceMesher::Exception("duplicate node id"); }, 0, "duplicate node id"},
        {"volume mesher", [] { throw Msh3D::VolumeMesh::InsideOutError(); }, 0,
         "region surface wound outwards: it encloses no volume"},
        {"remeshing", [] { throw Msh3D::RmshRegion3D::SurfMeshError("face 4 has no mesh"); }, 0, "face 4 has no mesh"},
        {"STL reader", [] { throw StlReadError(KTools::String("part.stl"), KTools::String("no facet")); }, 0,
         "part.stl: no facet"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.family);
        // Set only in the handler, so a `raise` that returns without throwing fails the check
        // after the block. An error not derived from the root would not be caught here at all and
        // would leave the test body.
        bool caught = false;
        try {
            c.raise();
        } catch (const KTools::ExceptBase& e) {
            caught = true;
            EXPECT_EQ(e.Code(), c.code);
            // Code 0 marks the families that carry their whole text themselves, so four ways of
            // asking for it must agree. The families with a code hold just the detail, and their
            // what() is generic.
            if (c.code == 0) {
                EXPECT_STREQ(e.Message().CStr(), c.text);
                EXPECT_STREQ(e.what(), c.text);
                // Also shows that the error is a KTools::TextError: any other error with code 0
                // would go through the table, which has no such code, and come back as "Unknown
                // exception code (0) with detail (...)".
                EXPECT_STREQ(ExceptionMessageOf(e).CStr(), c.text);
                // Takes no argument and works from the exception being handled, so it has to be
                // called inside the handler.
                EXPECT_STREQ(KTools::CaughtText().CStr(), c.text);
            } else {
                EXPECT_STREQ(e.Message().CStr(), c.text);
                // ExceptionMessageOf is left out for these rows because its answer would depend on
                // whether the process-wide table has been filled in this process.
                EXPECT_STREQ(e.what(), "Unknown exception");
            }
        }
        EXPECT_TRUE(caught);
    }
}

// A record section's error takes the place where its reader stopped; the root's message follows.
TEST(ExceptionRoot, ALocatedSectionErrorShowsItsPlace)
{
    std::istringstream in("UNITS\n  SI\n");
    KTools::FileIterator it(in, 0);
    // A stream has no name of its own, so the name that the expected place begins with is set by
    // hand.
    it.SetFileName("units.txt");
    it.ReadLine();
    it.ReadLine();
    Units::FormatException error;
    error.Locate(it);
    EXPECT_STREQ(error.what(), "units.txt, line 2: unexpected or missing text in the section");
    // The place must reach the root's message as well as what(), so a handler sees it whichever of
    // the two it reads.
    EXPECT_STREQ(error.Message().CStr(), error.what());
}
