// The toolkit-free rules of the preference pages General 1 and 2, Units, Meshing, AdvMesh,
// ANSYS, ABAQUS, NASTRAN and the 3-D colours, over settings registries of the test's own:
// what each page shows from stored texts, and what it writes back, against values worked out by
// hand from the stored texts; and a whole settings file taken through every page and written
// back, compared key by key with the normalised file written by hand.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/prefs/models/code_pages_rules.hpp"
#include "gui/prefs/models/colour3d_page_rules.hpp"
#include "gui/prefs/models/general_pages_rules.hpp"
#include "gui/prefs/models/mesh_pages_rules.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"
#include "records/base/units.hpp"

namespace {

using namespace KelPrefs;
using KTools::String;
namespace fs = std::filesystem;

std::string Stored(const KTools::Settings& s, const char* section, const char* key)
{
    return s.ReadString(section, key, "<none>").CStr();
}

// The warnings Apply shows, in order.
struct Warnings {
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    // The returned box writes through this object, so the Warnings must outlive every call made
    // with it. One call appends one caption and one text, which keeps both vectors the same length
    // and lets a test pair captions[i] with texts[i].
    WarningBox Box()
    {
        return [this](const String& caption, const String& text) {
            captions.emplace_back(caption.CStr());
            texts.emplace_back(text.CStr());
        };
    }
};

// Stands in for the toolkit's own registry. The map keeps the last value written for a key, so
// repeated writes and their order cannot be seen from here.
struct ToolkitEntries {
    std::map<std::string, std::string> entries;
    ToolkitRegistryWriter Writer()
    {
        return [this](const char* key, const String& value) { entries[key] = value.CStr(); };
    }
};

// A fresh directory under the system's temporary one, removed with the fixture.
class TempDir {
public:
    // mkdtemp replaces the six X characters in place and creates the directory, so it needs a
    // writable buffer ending in a zero byte; hence the copy of the pattern into a vector. The path
    // it returns is the finished name.
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "kel_prefs_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path_ = mkdtemp(buffer.data());
    }
    ~TempDir()
    {
        // The overload taking an error code keeps a failed removal from throwing out of a
        // destructor, which would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    std::string Text() const { return path_.string(); }

private:
    fs::path path_;
};

// Renders the flags in array order, ANSYS, ABAQUS, NASTRAN, SIERRA, OXBOLT: ANSYS and NASTRAN on
// gives "10100". The pointer leads into one static buffer that the next call overwrites, so use it
// before calling again and do not compare two results with each other.
const char* Flags(const CodeFlags& f)
{
    static std::string text;
    text.clear();
    for (bool on : f) text += on ? '1' : '0';
    return text.c_str();
}

TEST(GeneralPageRules, CodesAndDefaultFeInputAsLoadingLeavesThem)
{
    // Worked by hand through the loading steps: the first three flags on, then (for a text)
    // all five off and the named ones on in the text's order, the default following each change
    // of the first three; a stored fe_input that is a name wins at the end.
    struct Case {
        const char* codes;    // nullptr: missing
        const char* feInput;  // nullptr: missing (fallback "ABAQUS")
        const char* flags;
        // One bit per code, counted from bit 1 in the order of the flags: ANSYS 2, ABAQUS 4,
        // NASTRAN 8, SIERRA 16, OXBOLT 32; 0 stands for no default.
        int feType;
    };
    // Taking "NASTRAN|FOO|ABAQUS" with "FOO" through the steps: all flags go off and the default
    // falls to 0, NASTRAN comes on and takes the default (8), FOO matches no code and is skipped,
    // ABAQUS comes on but finds a default in place. "FOO" is no code name either, so 8 stands and
    // the flags read "01100".
    const Case cases[] = {
        {nullptr, nullptr, "11100", 4},
        {"NASTRAN|ANSYS", "ABAQUS", "10100", 4},   // ABAQUS unavailable but kept (greyed)
        {"NASTRAN|ANSYS", "bogus", "10100", 8},    // NASTRAN was switched on first
        {"NASTRAN|FOO|ABAQUS", "FOO", "01100", 8},
        {"ansys", "nastran", "00000", 0},          // names are case-sensitive
        {"SIERRA", nullptr, "00010", 4},           // nothing shown on; fallback ABAQUS
        {"SIERRA", "SIERRA", "00010", 16},
        {"", "x", "11100", 2},                     // an empty text keeps the first three
        {"OXBOLT|ABAQUS", "x", "01001", 4},
        {"NASTRAN,ANSYS", "ABAQUS", "10100", 4},   // a list typed with commas
        {"NASTRAN,,FOO|SIERRA", "x", "00110", 8},
    };
    for (const Case& c : cases) {
        KTools::Settings s;
        // A null pointer leaves the key out altogether, which is a different case from an empty
        // text: both end with the first three codes on, but only the absent fe_input brings in its
        // fallback.
        if (c.codes != nullptr) s.WriteString("avail_codes", "codes", c.codes);
        if (c.feInput != nullptr) s.WriteString("prog_defs", "fe_input", c.feInput);
        const General1Values v = ReadGeneral1Page(s);
        EXPECT_STREQ(Flags(v.codes), c.flags) << (c.codes ? c.codes : "(missing)");
        EXPECT_EQ(v.defaultFeInput, c.feType) << (c.codes ? c.codes : "(missing)");
    }
}

TEST(GeneralPageRules, DefaultFeInputFollowsTheTickedCodes)
{
    // ANSYS and ABAQUS available, ABAQUS the default: untick ABAQUS, then ANSYS, then tick NASTRAN.
    CodeFlags f = {true, true, false, false, false};
    // Each step changes the flag first and then passes the new array along with the index and its
    // new state, because the choice of a successor looks at what is still on. Without ABAQUS the
    // default goes to ANSYS (2), without both to none (0), and NASTRAN fills the empty place (8).
    int fe = 4;
    f[1] = false;
    fe = FollowDefaultFeInput(fe, 1, false, f);
    EXPECT_EQ(fe, 2);
    f[0] = false;
    fe = FollowDefaultFeInput(fe, 0, false, f);
    EXPECT_EQ(fe, 0);
    f[2] = true;
    fe = FollowDefaultFeInput(fe, 2, true, f);
    EXPECT_EQ(fe, 8);
    // Unticking a code that is not the default leaves it; SIERRA and OXBOLT never move it.
    f[0] = true;
    // Ticking ANSYS does not take the default away from NASTRAN: a tick moves it only when none is
    // set, as it did for NASTRAN just above.
    EXPECT_EQ(FollowDefaultFeInput(8, 0, true, f), 8);
    f[3] = true;
    // The default is 0 here, so SIERRA would be taken if ticking it counted; it stays 0 because
    // only the first three codes take part.
    EXPECT_EQ(FollowDefaultFeInput(0, 3, true, f), 0);
}

// The page shows what the program takes without the keys: the help pages of the current folder,
// as the help reads them, and no NASGRO library (so that applying the page writes none).
TEST(GeneralPageRules, MissingKeysShowTheFallbacks)
{
    // Nothing is stored, so each value checked below comes from the reader's own fallback.
    KTools::Settings s;
    const General1Values v = ReadGeneral1Page(s);
    EXPECT_EQ(std::string(v.fallbackDir.CStr()), "~");
    EXPECT_EQ(std::string(v.helpDir.CStr()), ".");
    EXPECT_FALSE(v.suppressDirBox);
    EXPECT_FALSE(v.doubleSize);
    EXPECT_FALSE(v.doCheck);
    EXPECT_EQ(std::string(v.nasgroLibrary.CStr()), "");
}

TEST(GeneralPageRules, DirectoryCheckDropsOneTrailingSeparator)
{
    TempDir dir;
    // The cases need one real directory, one plain file and one name that does not exist, since a
    // path that exists but is no directory has to be refused as well.
    fs::create_directory(dir.Path() / "sub");
    std::ofstream(dir.Path() / "plain.txt") << "x";
    struct Case {
        std::string typed;
        bool passes;
        std::string after;
    };
    const std::string sub = (dir.Path() / "sub").string();
    // Both the slash and the backslash count as a trailing separator, whatever the platform. A
    // path that fails ends up empty, whether it named a file, named nothing or was empty to begin
    // with.
    const Case cases[] = {
        {sub, true, sub},
        {sub + "/", true, sub},
        {sub + "\\", true, sub},
        {sub + "//", true, sub + "/"},  // one separator only; "sub/" still names the directory
        {"/", true, "/"},         // the root keeps its one character
        {(dir.Path() / "plain.txt").string(), false, ""},
        {(dir.Path() / "none").string(), false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        Warnings w;
        String path(c.typed.c_str());
        // The check edits the path it is given: on success it holds the text without its last
        // separator, on failure it is emptied. A refusal shows exactly one warning and a pass
        // shows none.
        EXPECT_EQ(CheckDirectory(path, w.Box()), c.passes) << c.typed;
        EXPECT_EQ(std::string(path.CStr()), c.after) << c.typed;
        EXPECT_EQ(w.captions.size(), c.passes ? 0u : 1u) << c.typed;
    }
    Warnings w;
    // Typed with a separator at the end but reported without it, which shows that the separator is
    // dropped before the path is tested and the message built.
    String missing((dir.Path() / "none/").string().c_str());
    CheckDirectory(missing, w.Box());
    ASSERT_EQ(w.texts.size(), 1u);
    EXPECT_EQ(w.captions[0], "Invalid Path");
    EXPECT_EQ(w.texts[0], "Invalid Path, no access to: " + (dir.Path() / "none").string());
}

TEST(GeneralPageRules, ApplyStoresTheDirectoriesAndLeavesTheUsersFilesAlone)
{
    TempDir dir;
    // A user's own ".txt" in the fallback directory: its bytes must survive the probe.
    std::ofstream(dir.Path() / ".txt") << "my notes\n";
    KTools::Settings s;
    s.WriteString("prog_defs", "user_NASGRO_lib", "/data/nasgro.xml");
    General1Values v = ReadGeneral1Page(s);
    // Typed with a trailing separator so that the test can tell the cleaned text from the typed
    // one, both in the registry and in the page's own field, which Apply updates.
    v.fallbackDir = (dir.Text() + "/").c_str();
    v.helpDir = dir.Text().c_str();
    // The page shows an empty library field, but the registry holds a path. Apply treats the empty
    // field as nothing to write, so the stored path must still be there afterwards.
    v.nasgroLibrary = "";
    v.doubleSize = true;
    Warnings w;
    ToolkitEntries toolkit;
    ApplyGeneral1Page(v, s, w.Box(), toolkit.Writer());

    EXPECT_TRUE(w.captions.empty());
    EXPECT_EQ(Stored(s, "prog_defs", "def_dir"), dir.Text());
    EXPECT_EQ(std::string(v.fallbackDir.CStr()), dir.Text());
    EXPECT_EQ(Stored(s, "prog_defs", "help_dir"), dir.Text());
    EXPECT_EQ(Stored(s, "prog_defs", "user_NASGRO_lib"), "/data/nasgro.xml");  // emptied field
    EXPECT_EQ(Stored(s, "SETTINGS", "doublesize"), "true");
    // The double-size switch goes to both registries, the settings and the toolkit's, and in the
    // same written form.
    EXPECT_EQ(toolkit.entries["doublesize"], "true");
    // No codes were stored, so the page showed the first three on and applying it writes them out
    // by name; fe_input likewise turns from a fallback into a stored text.
    EXPECT_EQ(Stored(s, "avail_codes", "codes"), "ANSYS|ABAQUS|NASTRAN");
    EXPECT_EQ(Stored(s, "prog_defs", "fe_input"), "ABAQUS");
    EXPECT_EQ(Stored(s, "prog_defs", "do_check_mesh"), "false");
    EXPECT_EQ(Stored(s, "prog_defs", "suppress_dir_box"), "false");

    // Apply tries the fallback directory by opening a file in it. Reading the user's file back
    // shows that this trial neither truncated nor replaced it.
    std::ifstream in(dir.Path() / ".txt");
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), "my notes\n");
    int entries = 0;
    // The iterator leaves out "." and ".." but does return names that begin with a dot, so the one
    // entry expected is the ".txt" made above; a second would be left over from the trial.
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "the probe left a file behind";
}

TEST(GeneralPageRules, UnwritableOrMissingDirectories)
{
    KTools::Settings s;
    // Both keys hold a text beforehand, so that a key that was overwritten can be told from one
    // that was left alone.
    s.WriteString("prog_defs", "def_dir", "/before");
    s.WriteString("prog_defs", "help_dir", "/before/help");
    General1Values v = ReadGeneral1Page(s);
    // No file can be made in /proc, whoever runs the test (a directory made read-only would not
    // stop the superuser).
    v.fallbackDir = "/proc/";
    // The two directories fail in different ways: /proc exists but takes no new file, while this
    // one does not exist. Each gives its own message, the fallback directory's first.
    v.helpDir = "/no/such/help";
    Warnings w;
    // The toolkit writer is empty here; Apply accepts that and writes the settings alone.
    ApplyGeneral1Page(v, s, w.Box(), nullptr);
    ASSERT_EQ(w.texts.size(), 2u);
    EXPECT_EQ(w.captions[0], "Invalid Path");
    EXPECT_EQ(w.texts[0], "No permission to open file at: /proc");
    EXPECT_EQ(w.texts[1], "Invalid Path, no access to: /no/such/help");
    // A fallback directory that cannot be used is replaced by the current folder, in the registry
    // and in the field. A help directory that cannot be used changes neither, as the checks below
    // show.
    EXPECT_EQ(Stored(s, "prog_defs", "def_dir"), ".");
    EXPECT_EQ(std::string(v.fallbackDir.CStr()), ".");
    EXPECT_EQ(Stored(s, "prog_defs", "help_dir"), "/before/help");  // kept
    EXPECT_EQ(std::string(v.helpDir.CStr()), "/no/such/help");     // the field keeps its text
}

TEST(GeneralPageRules, CodesAndFeInputAreStoredByName)
{
    struct Case {
        CodeFlags flags;
        int fe;
        const char* codes;
        const char* feInput;
    };
    // Names are written in the fixed order of the flags and joined by bars. The default is stored
    // even when its code is off: 4 gives ABAQUS beside "ANSYS|NASTRAN". A number that is no single
    // code, such as 0 or 3, is stored as ABAQUS too.
    const Case cases[] = {
        {{true, false, true, false, false}, 4, "ANSYS|NASTRAN", "ABAQUS"},
        {{false, false, false, true, false}, 16, "SIERRA", "SIERRA"},
        {{false, false, false, false, false}, 0, "", "ABAQUS"},
        {{true, true, true, true, true}, 32, "ANSYS|ABAQUS|NASTRAN|SIERRA|OXBOLT", "OXBOLT"},
        {{false, true, false, false, false}, 3, "ABAQUS", "ABAQUS"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        KTools::Settings s;
        General1Values v;
        // Apply checks both directories, so they must be real and the first one writable. That
        // also is why no warning box is needed below.
        v.fallbackDir = dir.Text().c_str();
        v.helpDir = dir.Text().c_str();
        v.codes = c.flags;
        v.defaultFeInput = c.fe;
        ApplyGeneral1Page(v, s, nullptr, nullptr);
        EXPECT_EQ(Stored(s, "avail_codes", "codes"), c.codes);
        EXPECT_EQ(Stored(s, "prog_defs", "fe_input"), c.feInput);
    }
}

TEST(GeneralPageRules, SecondPageSwitchesAreWrittenAsTrueOrFalse)
{
    KTools::Settings s;
    s.WriteString("prog_defs", "term_timing_info", "yes");
    s.WriteString("prog_defs", "fretting", "1");
    s.WriteString("prog_defs", "save_crk_file", "maybe");  // not a switch word: the fallback, false
    // The values run parallel to kGeneral2Keys: term_timing_info is at 0, fretting at 3 and
    // save_crk_file at 8. Changing the order of the keys means changing these indices and the
    // expected array with them.
    General2Values v = ReadGeneral2Page(s);
    EXPECT_TRUE(v[0]);
    EXPECT_TRUE(v[3]);
    EXPECT_FALSE(v[8]);
    v[7] = true;
    ApplyGeneral2Page(v, s);
    // Accepted words such as "yes" and "1" come back as "true". The keys that were absent are
    // written as "false", so after one Apply all of them are stored.
    const char* expected[] = {"true", "false", "false", "true", "false", "false", "false", "true", "false"};
    for (std::size_t i = 0; i < kGeneral2Keys.size(); ++i)
        EXPECT_EQ(Stored(s, "prog_defs", kGeneral2Keys[i]), expected[i]) << kGeneral2Keys[i];
}

TEST(UnitsPageRules, CodesFromAndToTheKeywordForm)
{
    KTools::Settings s;
    // Read before any key exists, and kept for the last step, where it serves as a page with no
    // units chosen.
    UnitsPageValues none = ReadUnitsPage(s);
    EXPECT_EQ(none.femUnits, 0);
    EXPECT_EQ(none.displayUnits, 0);
    s.WriteString("prog_defs", "default_fem_units", "INCH|PSI|F|SEC");
    s.WriteString("prog_defs", "default_display_units", "MM|MPA|C|HOUR|FLIGHTS");
    const UnitsPageValues v = ReadUnitsPage(s);
    // Fields of four bits from bit 0: length, stress, temperature, time, passes.
    EXPECT_EQ(v.femUnits, 0x1111);
    // Read from the lowest hex digit up: length MM is 3, stress MPA 3, temperature C 2, time HOUR
    // 3, passes FLIGHTS 2, which makes 0x23233. The other text names four units, so its fifth
    // field stays 0.
    EXPECT_EQ(v.displayUnits, 0x23233);
    ApplyUnitsPage(v, s);
    // Four words went in and five come out: a passes field of 0 is written as PASSES, whereas 0 in
    // the four other fields is written as UNKNOWN.
    EXPECT_EQ(Stored(s, "prog_defs", "default_fem_units"), "INCH|PSI|F|SEC|PASSES");
    EXPECT_EQ(Stored(s, "prog_defs", "default_display_units"), "MM|MPA|C|HOUR|FLIGHTS");
    ApplyUnitsPage(none, s);
    EXPECT_EQ(Stored(s, "prog_defs", "default_fem_units"), "UNKNOWN|UNKNOWN|UNKNOWN|UNKNOWN|PASSES");
}

// LoadSettings takes no registry and reads the one shared by the process. A test that uses this
// must therefore put its texts into Settings::Instance(), not into a registry of its own.
Msh3D::MeshParams Loaded()
{
    Msh3D::MeshParams p;
    p.LoadSettings();
    return p;
}

TEST(MeshPageRules, MissingSectionsShowTheDefaultsAndApplyWritesAllFourteenKeys)
{
    // The shared registry may still hold what an earlier test stored, so it is emptied first. The
    // assignment replaces its contents, not the object, so references to Instance() stay valid.
    KTools::Settings::Instance() = KTools::Settings();
    KTools::Settings& s = KTools::Settings::Instance();
    const MeshPageValues v = ReadMeshPage(s, Loaded());
    EXPECT_EQ(v.rings, 3);
    EXPECT_EQ(v.circumferentialElements, 8);
    EXPECT_EQ(v.progressionRatio, 1.0);
    EXPECT_EQ(v.aspectRatio, 2.0);
    EXPECT_EQ(v.templateElements, kWedgeAndBrick);
    EXPECT_TRUE(v.quarterPoints);
    EXPECT_TRUE(v.constrainedBricks);
    EXPECT_EQ(v.maxVolumeElements, 1000000);
    EXPECT_EQ(v.maxBacktrackRestarts, 4);
    EXPECT_TRUE(v.coarsenCrackMouth);
    EXPECT_TRUE(v.proximityRefinement);
    EXPECT_FALSE(v.notCoarsenUncracked);
    EXPECT_EQ(v.volumeMesher, kOwnMesher);
    EXPECT_FALSE(v.writeFilesOnly);

    ApplyMeshPage(v, s);
    // The two sections write their switches differently: "true" or "false" in kel_template, "1" or
    // "0" in kel_meshing. The exception is brick_and_wedge, a choice stored as a number, where 0
    // is wedges and bricks and 1 is bricks alone.
    const std::map<std::string, std::string> templ = {{"num_rings", "3"},         {"num_circ_elems", "8"},
                                                      {"prog_ratio", "1"},        {"aspect_ratio", "2"},
                                                      {"brick_and_wedge", "0"},   {"use_qrtr_points", "true"},
                                                      {"constrained_bricks", "true"}};
    const std::map<std::string, std::string> meshing = {
        {"max_volume_elements", "1000000"}, {"max_backtrack_restarts", "4"}, {"coarsen_crack_mouth", "1"},
        {"crack_proximity_refinement", "1"}, {"not_coarsen_uncracked", "0"}, {"volume_mesher", "kelvane"},
        {"write_files_only", "0"}};
    int written = 0;
    for (const auto& [key, value] : templ) {
        EXPECT_EQ(Stored(s, "kel_template", key.c_str()), value) << key;
        ++written;
    }
    for (const auto& [key, value] : meshing) {
        EXPECT_EQ(Stored(s, "kel_meshing", key.c_str()), value) << key;
        ++written;
    }
    // Both sections together must hold exactly the keys compared above, 7 and 7, so an extra key
    // written by Apply fails here although no single comparison would notice it.
    EXPECT_EQ(s.FindSection("kel_template")->Count() + s.FindSection("kel_meshing")->Count(), written);
}

TEST(MeshPageRules, StoredFormsAreNormalisedAndRatiosKeepSixDigits)
{
    KTools::Settings::Instance() = KTools::Settings();
    KTools::Settings& s = KTools::Settings::Instance();
    s.WriteString("kel_meshing", "coarsen_crack_mouth", "true");
    // Not one of the mesher names known to the page, so it reads as the program's own mesher.
    s.WriteString("kel_meshing", "volume_mesher", "tetgen");
    s.WriteString("kel_meshing", "not_coarsen_uncracked", "yes");
    s.WriteString("kel_template", "use_qrtr_points", "0");
    s.WriteString("kel_template", "brick_and_wedge", "1");
    MeshPageValues v = ReadMeshPage(s, Loaded());
    EXPECT_TRUE(v.coarsenCrackMouth);
    EXPECT_TRUE(v.notCoarsenUncracked);
    EXPECT_EQ(v.volumeMesher, kOwnMesher);
    EXPECT_FALSE(v.quarterPoints);
    EXPECT_EQ(v.templateElements, kAllBrick);
    // The limit is six significant digits, not six decimals: 1.23456789 becomes 1.23457, and
    // 0.000012345678 becomes 1.23457e-05, where the leading zeros do not count and the exponent
    // form takes over.
    v.progressionRatio = 1.23456789;  // eight decimals typed
    v.aspectRatio = 0.000012345678;
    v.volumeMesher = kAbaqusMesher;
    ApplyMeshPage(v, s);
    EXPECT_EQ(Stored(s, "kel_meshing", "coarsen_crack_mouth"), "1");
    EXPECT_EQ(Stored(s, "kel_meshing", "not_coarsen_uncracked"), "1");
    EXPECT_EQ(Stored(s, "kel_template", "use_qrtr_points"), "false");
    EXPECT_EQ(Stored(s, "kel_template", "prog_ratio"), "1.23457");
    EXPECT_EQ(Stored(s, "kel_template", "aspect_ratio"), "1.23457e-05");
    EXPECT_EQ(Stored(s, "kel_meshing", "volume_mesher"), "abaqus");
    // A number outside the known meshers gets the name of the program's own mesher, so an odd
    // value cannot put an unknown name into the file.
    EXPECT_STREQ(VolumeMesherName(7), "kelvane");
    EXPECT_STREQ(VolumeMesherName(1), "ansys");

    // What the page stored is what the mesher then loads.
    const Msh3D::MeshParams after = Loaded();
    EXPECT_EQ(after.volume_meshing, Msh3D::MeshParams::ABAQUS);
    EXPECT_TRUE(after.do_not_coarsen_uncracked);
}

TEST(MeshPageRules, AdvancedRatiosFromTheLoadedRecord)
{
    KTools::Settings::Instance() = KTools::Settings();
    KTools::Settings& s = KTools::Settings::Instance();
    // These values come from the loaded record and not from the registry directly; with the
    // registry empty they are the record's own defaults.
    AdvMeshPageValues v = ReadAdvMeshPage(Loaded());
    EXPECT_EQ(v[0], 20.0);
    EXPECT_EQ(v[1], 1.4);
    EXPECT_EQ(v[2], 0.523);
    EXPECT_EQ(v[3], 0.25);
    EXPECT_EQ(v[4], 2.0);
    v[1] = 1.75;
    ApplyAdvMeshPage(v, s);
    // In the order of kSurfaceRatioKeys. Whole ratios lose their decimal point, so 20.0 is stored
    // as "20".
    const char* expected[] = {"20", "1.75", "0.523", "0.25", "2"};
    for (std::size_t i = 0; i < kSurfaceRatioKeys.size(); ++i)
        EXPECT_EQ(Stored(s, "kel_advanced_meshing", kSurfaceRatioKeys[i]), expected[i]);
    // 1.75 has an exact binary form, so it survives the way through text and can be compared for
    // equality.
    EXPECT_EQ(Loaded().surf_dens_decay_ratio, 1.75);
}

TEST(CodePageRules, AnsysProcessorsAndUnchangedSolver)
{
    // Neither count can be used for a run; both are raised to 1.
    for (const char* procs : {"0", "-3"}) {
        KTools::Settings s;
        s.WriteString("kel_ansys", "num_procs", procs);
        // Solver and element series are numbers the page was not asked to change, so they must
        // come back exactly as stored, while the switches below are rewritten in their standard
        // forms.
        s.WriteString("kel_ansys", "solver", "7");
        s.WriteString("kel_ansys", "elem_series", "4");
        s.WriteString("kel_ansys", "use_mpi", "yes");
        s.WriteString("kel_ansys", "include_path", "yes");
        s.WriteString("kel_ansys", "delete_files", "off");
        AnsysPageValues v = ReadAnsysPage(s);
        ApplyAnsysPage(v, s);
        // Looked at after Apply, so the page's own value, and not just the stored text, must hold
        // the corrected count.
        EXPECT_EQ(v.processors, 1);
        EXPECT_EQ(Stored(s, "kel_ansys", "num_procs"), "1") << procs;
        EXPECT_EQ(Stored(s, "kel_ansys", "solver"), "7");
        EXPECT_EQ(Stored(s, "kel_ansys", "elem_series"), "4");
        // use_mpi is written as a word, include_path and delete_files as digits, although all
        // three accept words such as "yes" and "off".
        EXPECT_EQ(Stored(s, "kel_ansys", "use_mpi"), "true");
        EXPECT_EQ(Stored(s, "kel_ansys", "include_path"), "1");
        EXPECT_EQ(Stored(s, "kel_ansys", "delete_files"), "0");
    }
}

TEST(CodePageRules, AnsysDefaultsAndTheTextsBehindTheirSwitches)
{
    KTools::Settings s;
    AnsysPageValues v = ReadAnsysPage(s);
    EXPECT_EQ(std::string(v.executable.CStr()), "ansys232");
    EXPECT_EQ(std::string(v.license.CStr()), "ansys");
    EXPECT_EQ(v.jobNameChoice, kNoJobName);
    EXPECT_EQ(v.mpiLibrary, 3);
    EXPECT_EQ(v.outputNodeSet, 1);
    EXPECT_TRUE(v.deleteFiles);

    // Choice 1 is not "specify", which is 2 and used further down. The job name and the user
    // command are therefore stored but switched off, and the page shows both fields empty.
    s.WriteString("kel_ansys", "set_jobname", "1");
    s.WriteString("kel_ansys", "jobname", "old");
    s.WriteString("kel_ansys", "add_usercmd", "false");
    s.WriteString("kel_ansys", "usercmd", "-dir /tmp/x");
    s.WriteString("kel_ansys", "license", "myLic");
    v = ReadAnsysPage(s);
    EXPECT_EQ(std::string(v.jobName.CStr()), "");  // shown only with "specify"
    EXPECT_EQ(std::string(v.userCommand.CStr()), "");
    EXPECT_EQ(std::string(v.license.CStr()), "myLic");
    ApplyAnsysPage(v, s);
    // The page writes what it shows, so applying it with the switches off replaces "old" and the
    // stored command with empty texts. The license has no switch in front of it and is kept.
    EXPECT_EQ(Stored(s, "kel_ansys", "jobname"), "");
    EXPECT_EQ(Stored(s, "kel_ansys", "usercmd"), "");
    EXPECT_EQ(Stored(s, "kel_ansys", "license"), "myLic");

    s.WriteString("kel_ansys", "set_jobname", "2");
    s.WriteString("kel_ansys", "jobname", "plate run");
    s.WriteString("kel_ansys", "add_usercmd", "on");
    s.WriteString("kel_ansys", "usercmd", "-dir \"/tmp/x y\"; rm -rf");
    v = ReadAnsysPage(s);
    ApplyAnsysPage(v, s);
    // Stored as typed: the runner splits them into words, no shell sees them.
    EXPECT_EQ(Stored(s, "kel_ansys", "jobname"), "plate run");
    EXPECT_EQ(Stored(s, "kel_ansys", "usercmd"), "-dir \"/tmp/x y\"; rm -rf");
    EXPECT_EQ(Stored(s, "kel_ansys", "add_usercmd"), "true");
}

TEST(CodePageRules, AbaqusAndNastranForms)
{
    KTools::Settings s;
    s.WriteString("kel_abaqus", "num_procs", "0");
    s.WriteString("kel_abaqus", "ask_delete", "no");
    s.WriteString("kel_abaqus", "version", "1");
    AbaqusPageValues a = ReadAbaqusPage(s);
    EXPECT_FALSE(a.askDelete);
    EXPECT_EQ(a.outputNodeSet, 1);
    // The processor count follows the same rule as on the ANSYS page: 0 is stored as 1.
    ApplyAbaqusPage(a, s);
    EXPECT_EQ(Stored(s, "kel_abaqus", "num_procs"), "1");
    EXPECT_EQ(Stored(s, "kel_abaqus", "ask_delete"), "0");
    EXPECT_EQ(Stored(s, "kel_abaqus", "version"), "1");
    EXPECT_EQ(Stored(s, "kel_abaqus", "executable"), "abaqus");

    // The version must be exactly "MSC". Another case, a trailing blank or an empty text all read
    // as NX and are then stored as "NX".
    for (const char* version : {"nx", "msc", "MSC ", "", "Nx"}) {
        KTools::Settings n;
        n.WriteString("kel_nastran", "version", version);
        const NastranPageValues v = ReadNastranPage(n);
        EXPECT_EQ(v.version, kNastranNx) << version;
        ApplyNastranPage(v, n);
        EXPECT_EQ(Stored(n, "kel_nastran", "version"), "NX") << version;
    }
    KTools::Settings n;
    n.WriteString("kel_nastran", "version", "MSC");
    // The version is the one key in the section, so the output node set and the geometry check
    // below are shown from fallbacks and become stored keys only through Apply.
    EXPECT_FALSE(n.FindSection("kel_nastran")->Count() > 1);
    NastranPageValues v = ReadNastranPage(n);
    EXPECT_EQ(v.version, kNastranMsc);
    EXPECT_TRUE(v.geomcheckOff);  // shown on while missing
    ApplyNastranPage(v, n);
    EXPECT_EQ(Stored(n, "kel_nastran", "version"), "MSC");
    EXPECT_EQ(Stored(n, "kel_nastran", "output_nset"), "0");
    EXPECT_EQ(Stored(n, "kel_nastran", "geomcheck_off"), "1");
}

TEST(CodePageRules, ExecutableChoosersOfferAllFilesFirst)
{
    // The label is used as given, while the extension appears in lower and upper case. A line
    // break separates the two choices, and the first is the one that hides nothing.
    EXPECT_EQ(std::string(ExecutablePatterns("nastran exe", "exe").CStr()),
              "All Files (*)\nnastran exe Files (*.exe,*.EXE)");
    EXPECT_EQ(std::string(ExecutablePatterns("ABAQUS bat", "bat").CStr()),
              "All Files (*)\nABAQUS bat Files (*.bat,*.BAT)");
}

TEST(Colour3DPageRules, ColoursAndLineWidth)
{
    KTools::Settings s;
    Colour3DPageValues v = ReadColour3DPage(s);
    // Rows are in a fixed order in which 2 is the text, 3 the polygons and 7 the third highlight;
    // the stored keys used below reach the same indices.
    EXPECT_EQ(v.colours[3], MakeGuiColour(0xb2, 0xb2, 0xb2));
    EXPECT_EQ(v.colours[7], MakeGuiColour(0x00, 0xcc, 0x00));
    EXPECT_EQ(v.lineWidth, 1.0f);

    s.WriteString("kel_linewidth", "linewidth", "1.0");
    s.WriteString("kel_3d_color", "Polygon Color", "#1A2b3C");
    s.WriteString("kel_3d_color", "Text Color", "red");  // does not parse: the row's default
    v = ReadColour3DPage(s);
    EXPECT_EQ(v.colours[3], MakeGuiColour(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(v.colours[2], MakeGuiColour(0, 0, 0));
    ApplyColour3DPage(v, s);
    EXPECT_EQ(Stored(s, "kel_linewidth", "linewidth"), "1");
    EXPECT_EQ(Stored(s, "kel_3d_color", "Polygon Color"), "#1a2b3c");
    // The text that did not parse is replaced by the default that was shown for it, so it is gone
    // from the registry after one Apply.
    EXPECT_EQ(Stored(s, "kel_3d_color", "Text Color"), "#000000");
    v.lineWidth = 2.5f;
    ApplyColour3DPage(v, s);
    EXPECT_EQ(Stored(s, "kel_linewidth", "linewidth"), "2.5");

    const Colour3DPageValues d = DefaultColour3DPage();
    // The same colours in decimal: 178 is 0xb2 and 204 is 0xcc. They match what an empty registry
    // showed at the top of the test.
    const GuiColour expected[] = {MakeGuiColour(255, 255, 255), MakeGuiColour(0, 0, 0),       MakeGuiColour(0, 0, 0),
                                  MakeGuiColour(178, 178, 178), MakeGuiColour(0, 0, 0),       MakeGuiColour(204, 0, 0),
                                  MakeGuiColour(0, 204, 204),   MakeGuiColour(0, 204, 0)};
    for (std::size_t i = 0; i < d.colours.size(); ++i) EXPECT_EQ(d.colours[i], expected[i]) << i;
    EXPECT_EQ(d.lineWidth, 1.0f);
}

// ---- A whole settings file through every page ----

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// The file as section -> key -> raw text after "=".
Sections ParseFile(const std::string& path)
{
    Sections out;
    std::ifstream in(path);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            // Drops the first and the last character, the two brackets.
            section = line.substr(1, line.size() - 2);
            // Naming the section is enough to create it, so a section without keys still takes
            // part in the comparison.
            out[section];
            continue;
        }
        // Splits at the first equals sign, so a value may contain others. Blanks are kept on both
        // sides, since the comparison is with the raw text.
        const auto eq = line.find('=');
        out[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file, which a comparison byte by byte needs.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every page of this file read and applied, in the dialog's order, without an edit.
void AcceptUnchanged(KTools::Settings& s)
{
    // All pages are read before the first one is applied, so no page sees what another has just
    // written. The values that are not const are those that Apply may correct, such as a directory
    // or a processor count.
    General1Values g1 = ReadGeneral1Page(s);
    const General2Values g2 = ReadGeneral2Page(s);
    AnsysPageValues ansys = ReadAnsysPage(s);
    AbaqusPageValues abaqus = ReadAbaqusPage(s);
    const NastranPageValues nastran = ReadNastranPage(s);
    // Loaded() reads the shared registry, so s has to be Settings::Instance(); with another
    // registry the mesh pages would show values from elsewhere.
    const MeshPageValues mesh = ReadMeshPage(s, Loaded());
    const AdvMeshPageValues adv = ReadAdvMeshPage(Loaded());
    const UnitsPageValues units = ReadUnitsPage(s);
    const Colour3DPageValues colours = ReadColour3DPage(s);
    ApplyColour3DPage(colours, s);
    // Accepting pages without an edit must raise no warning, so any text that reaches this box
    // fails the test. The caller has to store directories that exist and can be written to.
    ApplyGeneral1Page(g1, s, [](const String&, const String& text) { ADD_FAILURE() << text.CStr(); }, nullptr);
    ApplyGeneral2Page(g2, s);
    ApplyAnsysPage(ansys, s);
    ApplyAbaqusPage(abaqus, s);
    ApplyNastranPage(nastran, s);
    ApplyMeshPage(mesh, s);
    ApplyAdvMeshPage(adv, s);
    ApplyUnitsPage(units, s);
}

TEST(PreferenceFileRoundTrip, OddAcceptedFormsAreNormalisedAndTheRestKept)
{
    TempDir dir;
    const std::string d = dir.Text();
    // Besides the odd forms, the input holds entries that none of the pages applied here writes:
    // use_new_insert_lib, normalfont, uniform_refine, kel_sierra and my_own_section. They must
    // come through untouched.
    const Sections input = {
        {"prog_defs",
         {{"def_dir", d},
          {"help_dir", d},
          {"suppress_dir_box", "yes"},
          {"fe_input", "bogus"},
          {"do_check_mesh", "1"},
          {"user_NASGRO_lib", "/data/lib.xml"},
          {"term_timing_info", "yes"},
          {"file_timing_info", "false"},
          {"log_warn_err_messages", "On"},
          {"fretting", "false"},
          {"single_crystal", "false"},
          {"electrical", "false"},
          {"python_rerun", "false"},
          {"symmetry_cracks", "false"},
          {"save_crk_file", "false"},
          {"default_fem_units", "INCH|PSI|F|SEC|PASSES"},
          {"default_display_units", "MM|MPA|C|SEC|FLIGHTS"},
          {"use_new_insert_lib", "yes"}}},
        {"avail_codes", {{"codes", "NASTRAN,ANSYS"}}},
        {"SETTINGS", {{"doublesize", "false"}, {"normalfont", "helvetica,90,normal"}}},
        {"kel_template",
         {{"num_rings", "3"},
          {"num_circ_elems", "8"},
          {"prog_ratio", "1.0"},
          {"aspect_ratio", "2"},
          {"brick_and_wedge", "0"},
          {"use_qrtr_points", "yes"},
          {"constrained_bricks", "true"}}},
        {"kel_meshing",
         {{"max_volume_elements", "1000000"},
          {"max_backtrack_restarts", "4"},
          {"coarsen_crack_mouth", "true"},
          {"crack_proximity_refinement", "1"},
          {"not_coarsen_uncracked", "0"},
          {"volume_mesher", "tetgen"},
          {"write_files_only", "0"}}},
        {"kel_advanced_meshing",
         {{"surface_max_internal_cel_ratio", "20"},
          {"surface_mesh_density_decay_ratio", "1.4"},
          {"surface_curvature_refinement_factor", "0.523"},
          {"surface_curvature_refinement_limit", "0.25"},
          {"surface_crack_front_decay_ratio", "2"},
          {"uniform_refine", "0"}}},
        {"kel_ansys",
         {{"executable", "ansys232"},
          {"license", "myLic"},
          {"solver", "7"},
          {"total_mem", "0"},
          {"db_mem", "0"},
          {"num_procs", "1"},
          {"elem_series", "1"},
          {"include_path", "yes"},
          {"delete_files", "1"},
          {"delete_file_list", "bcs,emat,esav"},
          {"output_frequency", "0"},
          {"output_nset", "1"},
          {"use_mpi", "yes"},
          {"mpi_lib", "3"},
          {"set_jobname", "0"},
          {"jobname", ""},
          {"add_usercmd", "false"},
          {"usercmd", ""}}},
        {"kel_abaqus",
         {{"executable", "abaqus"},
          {"num_procs", "1"},
          {"include_path", "0"},
          {"delete_files", "1"},
          {"delete_file_list", "cid,com"},
          {"ask_delete", "1"},
          {"output_frequency", "0"},
          {"output_nset", "1"},
          {"version", "0"}}},
        {"kel_nastran",
         {{"version", "NX"},
          {"executable", "nastran"},
          {"include_path", "0"},
          {"delete_files", "1"},
          {"delete_file_list", "master,dball"}}},
        {"kel_3d_color",
         {{"Background Color", "#ffffff"},
          {"Vector Color", "#000000"},
          {"Text Color", "#000000"},
          {"Polygon Color", "#b2b2b2"},
          {"Marker Color", "#000000"},
          {"1st Highlight", "#cc0000"},
          {"2nd Highlight", "#00cccc"},
          {"3rd Highlight", "#00cc00"}}},
        {"kel_linewidth", {{"linewidth", "1.0"}}},
        {"kel_sierra", {{"executable", "sierra"}, {"num_procs", "1"}}},
        {"my_own_section", {{"note", "kept as it is"}}},
    };
    const std::string path = (dir.Path() / "kelvane.ini").string();
    {
        // The inner block closes the stream, so the whole text is on disk before ReadFile opens
        // it.
        std::ofstream out(path);
        for (const auto& [section, keys] : input) {
            out << "[" << section << "]\n";
            for (const auto& [key, value] : keys) out << key << "=" << value << "\n";
            out << "\n";
        }
    }

    KTools::Settings::Instance() = KTools::Settings();
    KTools::Settings& s = KTools::Settings::Instance();
    ASSERT_TRUE(s.ReadFile(path.c_str()));
    AcceptUnchanged(s);
    const std::string first = (dir.Path() / "first.ini").string();
    ASSERT_TRUE(s.WriteFile(first.c_str()));

    // The file worked out by hand: the input with these texts in their written forms.
    Sections expected = input;
    expected["prog_defs"]["suppress_dir_box"] = "true";
    expected["prog_defs"]["fe_input"] = "NASTRAN";  // NASTRAN came on first while loading
    expected["prog_defs"]["do_check_mesh"] = "true";
    expected["prog_defs"]["term_timing_info"] = "true";
    expected["prog_defs"]["log_warn_err_messages"] = "true";
    // The codes typed as "NASTRAN,ANSYS" come back in the fixed order with a bar between them,
    // while the default above still follows the order in which they were typed.
    expected["avail_codes"]["codes"] = "ANSYS|NASTRAN";
    expected["kel_template"]["prog_ratio"] = "1";
    expected["kel_template"]["use_qrtr_points"] = "true";
    expected["kel_meshing"]["coarsen_crack_mouth"] = "1";
    expected["kel_meshing"]["volume_mesher"] = "kelvane";
    expected["kel_ansys"]["include_path"] = "1";
    expected["kel_ansys"]["use_mpi"] = "true";
    // These two keys were not in the input; the NASTRAN page shows a fallback for each and writes
    // it.
    expected["kel_nastran"]["output_nset"] = "0";
    expected["kel_nastran"]["geomcheck_off"] = "1";
    expected["kel_linewidth"]["linewidth"] = "1";
    // Compares parsed sections, so the order of sections and keys and the blank lines between them
    // do not matter here; the byte comparison below covers those.
    EXPECT_EQ(ParseFile(first), expected);

    // A second acceptance over what the first wrote changes no byte.
    KTools::Settings::Instance() = KTools::Settings();
    ASSERT_TRUE(KTools::Settings::Instance().ReadFile(first.c_str()));
    AcceptUnchanged(KTools::Settings::Instance());
    const std::string second = (dir.Path() / "second.ini").string();
    ASSERT_TRUE(KTools::Settings::Instance().WriteFile(second.c_str()));
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
    // Leaves the shared registry empty for whichever test runs next in the same process.
    KTools::Settings::Instance() = KTools::Settings();
}

}  // namespace
