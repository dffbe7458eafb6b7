// The ANSYS option model against independent truths: its command lines as Python's shlex reads
// them, its load and store against the values of the record handed in, and the loading guard
// against an observer that writes into a core record on every notification.
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

using KelTest::ShlexWords;
using KelTest::Strings;
using KelTest::Words;
using KTools::List;
using KTools::String;

// ----- field by field comparison of two core records -----

#define KEL_SAME(field) \
    if (!(a.field == b.field)) out.push_back(#field)

// Appends to `all` the name of each contact member that differs, with `name` in front: a different
// MatId in the crack contact is reported as "crack_contact.MatId".
void ContactDiff(const AnsysContactOpts& a, const AnsysContactOpts& b, const std::string& name,
                 std::vector<std::string>& all)
{
    // KEL_SAME expects variables called `a`, `b` and `out` in scope. The local `out` collects the
    // bare member names first, so that the prefix can be added to them in one place afterwards.
    std::vector<std::string> out;
    KEL_SAME(SymmetricPair);
    KEL_SAME(AsTarget);
    KEL_SAME(AddFrontNodes);
    KEL_SAME(MatId);
    KEL_SAME(Mu);
    KEL_SAME(RealId);
    KEL_SAME(RealMod_3);
    KEL_SAME(RealMod_4);
    KEL_SAME(Et170Id);
    KEL_SAME(Et174Id);
    KEL_SAME(KeyOpt_2);
    KEL_SAME(KeyOpt_5);
    KEL_SAME(KeyOpt_8);
    KEL_SAME(KeyOpt_9);
    KEL_SAME(KeyOpt_10);
    KEL_SAME(KeyOpt_12);
    KEL_SAME(NumSubsteps);
    KEL_SAME(MaxSubsteps);
    KEL_SAME(MinSubsteps);
    for (const std::string& f : out) all.push_back(name + "." + f);
}

void ConstraintDiff(const AnsysConstraintOpts& a, const AnsysConstraintOpts& b, const std::string& name,
                    std::vector<std::string>& all)
{
    // As in ContactDiff, the macro writes into this local list and the loop below adds the prefix,
    // for example "constraint_options[2].DofX".
    std::vector<std::string> out;
    KEL_SAME(DofX);
    KEL_SAME(DofY);
    KEL_SAME(DofZ);
    KEL_SAME(Tolerance);
    KEL_SAME(MovingTolerance);
    for (const std::string& f : out) all.push_back(name + "." + f);
}

template <class T>
bool SameList(const List<T>& a, const List<T>& b)
{
    // Equal counts are checked first so that the loop can index both lists with the same `i`.
    // Order matters: the same elements in another order count as different, and two empty lists
    // count as equal.
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

bool SameNested(const List<List<String>>& a, const List<List<String>>& b)
{
    // Compares the outer counts, then each inner list through SameList, so the groups must match
    // in number, in order and in content.
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!SameList(a[i], b[i])) return false;
    return true;
}

/// The names of every field in which the two records differ (empty: equal).
std::vector<std::string> RecordDiff(const AnsysOutOptions& a, const AnsysOutOptions& b)
{
    // The fields are listed by hand, so a field added to the core record is compared only once it
    // also has a line here; until then a difference in it goes unreported. Doubles are compared
    // exactly, which suits values that are copied and never computed on the way.
    std::vector<std::string> out;
    KEL_SAME(elem_order);
    KEL_SAME(front_elem_type);
    KEL_SAME(quarter_point);
    KEL_SAME(constrained);
    KEL_SAME(crack_face_tractions);
    KEL_SAME(crack_face_contact);
    KEL_SAME(aux_flag);
    KEL_SAME(file_only);
    KEL_SAME(include_path);
    KEL_SAME(del_anal_files);
    KEL_SAME(del_file_list);
    KEL_SAME(executable);
    KEL_SAME(command);
    // Lists go through SameList instead of the macro, so their names are written out as strings
    // and have to be kept in step with the members.
    if (!SameList(a.command_args, b.command_args)) out.push_back("command_args");
    KEL_SAME(python_exe);
    KEL_SAME(python_script);
    KEL_SAME(model_name);
    KEL_SAME(has_global_model);
    KEL_SAME(global_model);
    KEL_SAME(merge_tol);
    KEL_SAME(connection_type);
    KEL_SAME(global_is_master);
    if (!SameList(a.global_surf_labels, b.global_surf_labels)) out.push_back("global_surf_labels");
    if (!SameList(a.global_surf_used, b.global_surf_used)) out.push_back("global_surf_used");
    if (!SameList(a.merge_surf_labels, b.merge_surf_labels)) out.push_back("merge_surf_labels");
    if (!SameList(a.merge_surf_used, b.merge_surf_used)) out.push_back("merge_surf_used");
    KEL_SAME(contour_integral);
    KEL_SAME(cint_symmetry);
    KEL_SAME(num_contours);
    KEL_SAME(ansys_flaw_flag);
    KEL_SAME(initial_strain);
    KEL_SAME(has_initial_stress);
    KEL_SAME(composite_tets);
    KEL_SAME(license);
    KEL_SAME(solver);
    KEL_SAME(total_mem);
    KEL_SAME(db_mem);
    KEL_SAME(num_procs);
    KEL_SAME(use_mpi);
    KEL_SAME(mpi_lib);
    KEL_SAME(set_jobname);
    KEL_SAME(jobname);
    KEL_SAME(add_usercmd);
    KEL_SAME(usercmd);
    KEL_SAME(all_frames);
    KEL_SAME(output_nset);
    KEL_SAME(output_type);
    KEL_SAME(drop_all_constraints);
    KEL_SAME(contour_integral_types);
    // The macro turns its whole argument into text, so a nested member is reported with its path,
    // as "initialStrainFiles.coordFile".
    KEL_SAME(initialStrainFiles.coordFile);
    KEL_SAME(initialStrainFiles.strainFile);
    KEL_SAME(initialStrainFiles.coordFormat);
    KEL_SAME(initialStrainFiles.strainFormat);
    KEL_SAME(connection_modify);
    KEL_SAME(locglob_constraint_dofx);
    KEL_SAME(locglob_constraint_dofy);
    KEL_SAME(locglob_constraint_dofz);
    KEL_SAME(locglob_constraint_tol);
    KEL_SAME(locglob_constraint_mov_tol);
    ContactDiff(a.crack_contact, b.crack_contact, "crack_contact", out);
    ContactDiff(a.locglob_contact, b.locglob_contact, "locglob_contact", out);
    if (!SameList(a.contact_kinds, b.contact_kinds)) out.push_back("contact_kinds");
    if (!SameNested(a.contact_masters, b.contact_masters)) out.push_back("contact_masters");
    if (!SameNested(a.contact_slaves, b.contact_slaves)) out.push_back("contact_slaves");
    // Lists of different length are reported once as ".count" and their entries are not compared,
    // because the loop runs to the count of `a` and could index past the end of `b`.
    if (a.contact_options.Count() != b.contact_options.Count()) out.push_back("contact_options.count");
    else
        for (int i = 0; i < a.contact_options.Count(); ++i)
            ContactDiff(a.contact_options[i], b.contact_options[i], "contact_options[" + std::to_string(i) + "]", out);
    if (a.constraint_options.Count() != b.constraint_options.Count()) out.push_back("constraint_options.count");
    else
        for (int i = 0; i < a.constraint_options.Count(); ++i)
            ConstraintDiff(a.constraint_options[i], b.constraint_options[i],
                           "constraint_options[" + std::to_string(i) + "]", out);
    return out;
}

#undef KEL_SAME

/// Contact parameters with every member away from its default, made distinct by `k`.
AnsysContactOpts Contact(int k)
{
    AnsysContactOpts c;
    c.SymmetricPair = false;
    c.AsTarget = 1 + k;
    c.AddFrontNodes = true;
    // The four ids start ten apart, so within one record they all differ and a mix-up between them
    // shows: k = 0 gives 900, 910, 920 and 930, k = 50 gives 950, 960, 970 and 980.
    c.MatId = 900 + k;
    c.Mu = 0.1 + 0.01 * k;
    c.RealId = 910 + k;
    c.RealMod_3 = 2.5 + k;
    c.RealMod_4 = 0.5 + k;
    c.Et170Id = 920 + k;
    c.Et174Id = 930 + k;
    c.KeyOpt_2 = 1 + k;
    c.KeyOpt_5 = 5 + k;
    c.KeyOpt_8 = 2 + k;
    c.KeyOpt_9 = 3 + k;
    c.KeyOpt_10 = 4 + k;
    c.KeyOpt_12 = 6 + k;
    c.NumSubsteps = 7 + k;
    c.MaxSubsteps = 20 + k;
    c.MinSubsteps = 2 + k;
    return c;
}

AnsysConstraintOpts Constraint(int k)
{
    AnsysConstraintOpts c;
    // The two flags follow different divisors, so their combination varies with `k`: k = 1 gives
    // false and false, 2 gives true and false, 3 gives false and true, 6 gives true and true.
    c.DofX = k % 2 == 0;
    c.DofY = k % 3 == 0;
    c.DofZ = true;
    // Halves and eighths are exact in binary, so these values compare equal after copying and are
    // easy to read in a failure: k = 1 gives 1.5 here and 0.25 for the moving tolerance.
    c.Tolerance = 0.5 + k;
    c.MovingTolerance = 0.125 * (k + 1);
    return c;
}

/// A core record with every field the model carries away from its default.
AnsysOutOptions FullRecord()
{
    AnsysOutOptions r;
    r.all_frames = 1;
    r.output_nset = 2;
    r.drop_all_constraints = true;
    r.front_elem_type = 2;
    r.quarter_point = false;
    r.constrained = false;
    r.contour_integral = true;
    r.num_contours = 6;
    // 6 is both bits of the model's field together, 2 for JINT and 4 for MFOR.
    r.contour_integral_types = 6;
    r.executable = "/opt/ansys inc/v232/ansys232";
    r.license = "ansysmp";
    r.python_exe = "/usr/local/bin/python3.11";
    r.python_script = "prepare deck.py";
    // The switch is off although a file is named on the next line, so the round trip also shows
    // that the name is carried while no global model is connected.
    r.has_global_model = false;
    r.global_model = "glob.cdb";
    r.connection_modify = 2;
    r.crack_face_tractions = true;
    r.crack_face_contact = true;
    r.initial_strain = true;
    r.file_only = true;
    r.connection_type = 2;
    r.merge_tol = 0.0025;
    r.global_is_master = false;
    r.solver = 2;
    r.total_mem = 2048;
    r.db_mem = 512;
    r.num_procs = 8;
    r.use_mpi = true;
    r.mpi_lib = 2;
    r.set_jobname = 2;
    r.jobname = "jobx";
    r.add_usercmd = true;
    r.usercmd = "-custom mine";
    r.include_path = true;
    // This text names another program than `executable` above. A load that rebuilt the command
    // from the options instead of taking the record's text would therefore be noticed.
    r.command = "\"/opt/x\" -b -i \"a.cdb\"";
    r.locglob_contact = Contact(0);
    r.crack_contact = Contact(50);
    r.locglob_constraint_dofx = true;
    r.locglob_constraint_dofy = true;
    r.locglob_constraint_dofz = true;
    r.locglob_constraint_tol = 0.75;
    r.locglob_constraint_mov_tol = 0.03;
    r.initialStrainFiles.coordFile = "nodes.xyz";
    r.initialStrainFiles.strainFile = "nodes.eps";
    r.initialStrainFiles.coordFormat = "3E20.12";
    r.initialStrainFiles.strainFormat = "6E20.12";
    // The core chose LOC_A, LOC_C and a component the model does not offer.
    r.merge_surf_labels = Strings({"LOC_A", "LOC_B", "LOC_C", "GONE"});
    r.merge_surf_used = {true, false, true, true};
    // None of these names occurs among the global labels that OfferLabels gives the model, so the
    // tests can tell the record's labels from the model's own.
    r.global_surf_labels = Strings({"GLOB_1", "GLOB_2", "GLOB_3"});
    r.global_surf_used = {true, false, true};
    // The kinds are interleaved, with constraints at positions 2, 4 and 6, so a load that grouped
    // the connections by kind would change their order and be noticed.
    const AnalysisOptions::ContactOptType kinds[] = {
        AnalysisOptions::kContactSingle, AnalysisOptions::kContactPaired, AnalysisOptions::kConstraint,
        AnalysisOptions::kContactPaired, AnalysisOptions::kConstraint,    AnalysisOptions::kContactSingle,
        AnalysisOptions::kConstraint};
    // Each connection gets an entry in all five lists whatever its kind, which keeps the lists
    // parallel by index. Connection 2, for example, is a constraint with masters "M2" and "MM",
    // slaves "S2_0" to "S2_2", a contact entry with MatId 1020 and a constraint entry made with k
    // = 3. The bound 7 has to equal the length of `kinds`.
    for (int i = 0; i < 7; ++i) {
        r.contact_kinds.Append(kinds[i]);
        r.contact_masters.Append(Strings({("M" + std::to_string(i)).c_str(), "MM"}));
        List<String> slaves;
        for (int j = 0; j <= i; ++j) slaves.Append(String(("S" + std::to_string(i) + "_" + std::to_string(j)).c_str()));
        r.contact_slaves.Append(slaves);
        r.contact_options.Append(Contact(100 + 10 * i));
        r.constraint_options.Append(Constraint(i + 1));
    }
    return r;
}

/// The model as the connection page leaves it before the load: its local components offered
/// unticked, the global ones read from the global model.
void OfferLabels(AnsysOptsData& model)
{
    // Label and flag are appended as a pair because the two lists are parallel by index. Append on
    // the observed flag list takes the address of the value, hence the local variable. This has to
    // run before Load, which ticks only labels the model already offers.
    for (const char* label : {"LOC_A", "LOC_B", "LOC_C", "LOC_D"}) {
        model.merge_surf_labels.Append(String(label));
        bool off = false;
        model.merge_surf_flags.Append(&off);
    }
    for (const char* label : {"G_X", "G_Y"}) {
        model.global_surf_labels.Append(String(label));
        bool off = false;
        model.global_surf_flags.Append(&off);
    }
    // Leaves the global flags at false, true. An uneven pattern shows whether a load has touched
    // them.
    bool on = true;
    model.global_surf_flags.SetAt(1, &on);
}

// ----- command lines read by an outside word splitter -----

TEST(AnsysOptsDataCommand, ShlexReadsTheDisplayTextAsTheArgumentVector)
{
    struct Case {
        int step;
        bool connected;
        const char* executable;
        const char* stem;  // the job's input and output files without extension
    };
    const char* const plain = "ansys232";
    const char* const blanks = "/opt/ansys inc/v232/bin/ansys232";
    // The steps cover the number format: 7 is padded to "007", 123 fills three digits, 1234 is
    // written in full and -1 adds no step at all. The connected rows expect "_full" after the
    // step. The path with a blank in it makes the quoting matter, since an unquoted blank would
    // split the program name into two words.
    const Case cases[] = {
        {7, false, plain, "part_STEP_007"},
        {123, false, plain, "part_STEP_123"},
        {1234, false, blanks, "part_STEP_1234"},
        {-1, false, blanks, "part"},
        {7, true, blanks, "part_STEP_007_full"},
        {123, true, plain, "part_STEP_123_full"},
        {1234, true, plain, "part_STEP_1234_full"},
        {-1, true, blanks, "part_full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << (c.connected ? " connected " : " alone ")
                                          << c.executable);
        AnsysOutOptions record;
        record.executable = c.executable;
        record.license = "ansys";
        record.total_mem = 2048;
        record.num_procs = 4;
        record.use_mpi = true;
        record.mpi_lib = 3;
        record.set_jobname = 1;
        // Load turns this into the model's `connect_to_global`, which together with a global file
        // name selects the merged deck.
        record.has_global_model = c.connected;
        record.global_model = "glob.cdb";
        AnsysOptsData model;
        model.Load(record);

        List<String> args;
        const String text = model.BuildCommand("part", c.step, args);
        const std::string stem = c.stem;
        // The option order of the batch command line: program, -b, -p, -m, -np, -dis -mpi, -j, -i, -o.
        const std::vector<std::string> expected = {c.executable, "-b",    "-p",   "ansys",     "-m",
                                                   "2048",       "-np",   "4",    "-dis",      "-mpi",
                                                   "openmpi",    "-j",    stem,   "-i",        stem + ".cdb",
                                                   "-o",         stem + ".out"};
        EXPECT_EQ(Words(args), expected);

        bool ok = false;
        // The text is split by shell rules outside the code under test, so a quoting error cannot
        // hide behind a splitter that shares it. `ok` tells a failed split from an empty result,
        // and the test stops there because the comparison below would mean nothing.
        const std::vector<std::string> split = ShlexWords(text.CStr(), ok);
        ASSERT_TRUE(ok) << "python3 shlex could not split: " << text.CStr();
        EXPECT_EQ(split, Words(args)) << text.CStr();
        // Quotes belong to the display text only. In an argument vector nothing strips them, so a
        // quote left in a word would become part of a file or program name.
        for (const std::string& word : Words(args)) EXPECT_EQ(word.find('"'), std::string::npos) << word;
    }
}

TEST(AnsysOptsDataCommand, RunOptionsGiveTheBatchOptionsInOrder)
{
    struct Case {
        const char* name;
        const char* license;
        int total_mem;
        int db_mem;
        int num_procs;
        bool use_mpi;
        int mpi_lib;
        bool add_usercmd;
        const char* usercmd;
        int set_jobname;
        const char* jobname;
        std::vector<std::string> options;  // between the program and -i
    };
    // Each row pairs a switch with values that should or should not count. Without MPI the library
    // number 3 is ignored and -smp appears; one processor gives no -np; a blank license gives no
    // -p; user text appears only when its switch is on. "-custom yes" has to arrive as two
    // arguments, and a named job with an empty name becomes "file".
    const Case cases[] = {
        {"shared memory, one processor", "ansys", 0, 0, 1, false, 3, false, "-ignored", 0, "",
         {"-b", "-p", "ansys", "-smp"}},
        {"blank product, memory sizes", "   ", 1024, 256, 2, false, 0, false, "", 0, "",
         {"-b", "-m", "1024", "-db", "256", "-np", "2", "-smp"}},
        {"intel mpi, user text, named job", "ansysmp", 0, 0, 16, true, 2, true, "-custom yes", 2, "crackrun",
         {"-b", "-p", "ansysmp", "-np", "16", "-dis", "-mpi", "intelmpi", "-custom", "yes", "-j", "crackrun"}},
        {"pcmpi, unnamed job", "ansys", 0, 0, 1, true, 1, false, "", 2, "",
         {"-b", "-p", "ansys", "-dis", "-mpi", "pcmpi", "-j", "file"}},
        {"mpi without a library", "ansys", 0, 0, 1, true, 0, false, "", 0, "", {"-b", "-p", "ansys", "-dis"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsysOutOptions record;
        record.executable = "ansys232";
        record.license = c.license;
        record.total_mem = c.total_mem;
        record.db_mem = c.db_mem;
        record.num_procs = c.num_procs;
        record.use_mpi = c.use_mpi;
        record.mpi_lib = c.mpi_lib;
        record.add_usercmd = c.add_usercmd;
        record.usercmd = c.usercmd;
        record.set_jobname = c.set_jobname;
        record.jobname = c.jobname;
        AnsysOptsData model;
        model.Load(record);
        List<String> args;
        const String text = model.BuildCommand("part", 7, args);
        // The expected vector is put together from the program, the row's own options and the file
        // arguments, which are the same in all rows, so a row states only what it varies.
        std::vector<std::string> expected = {"ansys232"};
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        for (const char* word : {"-i", "part_STEP_007.cdb", "-o", "part_STEP_007.out"}) expected.emplace_back(word);
        EXPECT_EQ(Words(args), expected);
        bool ok = false;
        // `ok` is filled in by this call, so it is checked on the line after and not before.
        EXPECT_EQ(ShlexWords(text.CStr(), ok), expected) << text.CStr();
        EXPECT_TRUE(ok);
    }
}

TEST(AnsysOptsDataCommand, JobFileNamesOfStepsAndTheMergedDeck)
{
    struct Case {
        const char* base;
        int step;
        bool connected;
        const char* global;
        const char* job;   // JobFileName
        const char* stem;  // the -i/-o files without extension
    };
    // The job name keeps the folder and the extension, while the -i and -o files carry neither
    // folder nor the original extension. The step goes in front of an extension: "part.fdb" at
    // step 123 becomes "part_STEP_123.fdb". The rows with "my.runs" show that a dot in a folder
    // name does not start an extension, with both kinds of path separator.
    const Case cases[] = {
        {"C:\\run\\part.fdb", -1, false, "glob.cdb", "C:\\run\\part.fdb", "part"},
        {"C:\\run\\part.fdb", -1, true, "glob.cdb", "C:\\run\\part.fdb", "part_full"},
        {"part", 7, true, "", "part_STEP_007", "part_STEP_007"},  // connected, no global file: no merge
        {"part", 42, false, "glob.cdb", "part_STEP_042", "part_STEP_042"},
        {"part.fdb", 123, false, "", "part_STEP_123.fdb", "part_STEP_123"},
        {"/home/u/my models/part.fdb", 7, true, "glob.db", "/home/u/my models/part_STEP_007.fdb",
         "part_STEP_007_full"},
        {"C:\\my.runs\\part", 1234, true, "g.cdb", "C:\\my.runs\\part_STEP_1234", "part_STEP_1234_full"},
        {"/my.runs/part", 7, false, "", "/my.runs/part_STEP_007", "part_STEP_007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << " step " << c.step);
        EXPECT_STREQ(JobFileName(c.base, c.step).CStr(), c.job);
        AnsysOptsData model;
        // The model is filled through its setters and never loaded, which works because `loading`
        // starts out false and BuildCommand then runs normally.
        model.executable.Set("ansys232");
        model.connect_to_global.Set(c.connected);
        model.global_model.Set(c.global);
        List<String> args;
        const String text = model.BuildCommand(c.base, c.step, args);
        // A negative index counts from the end of the list, so -4 to -1 are the last four
        // arguments. The count is asserted first because a shorter list has no such elements.
        ASSERT_GE(args.Count(), 4);
        EXPECT_STREQ(args[-4].CStr(), "-i");
        EXPECT_EQ(std::string(args[-3].CStr()), std::string(c.stem) + ".cdb");
        EXPECT_STREQ(args[-2].CStr(), "-o");
        EXPECT_EQ(std::string(args[-1].CStr()), std::string(c.stem) + ".out");
        const std::string tail = " -i \"" + std::string(c.stem) + ".cdb\" -o \"" + c.stem + ".out\"";
        const std::string shown = text.CStr();
        // Both sizes are unsigned: with a text shorter than the tail the subtraction below would
        // wrap round and substr would throw, so the test stops here instead.
        ASSERT_GE(shown.size(), tail.size());
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
        // The one-argument form gives the same text.
        EXPECT_STREQ(model.BuildCommand(c.base, c.step).CStr(), text.CStr());
    }
}

// ----- load and store -----

TEST(AnsysOptsDataRecord, RoundTripKeepsEveryFieldSaveCommandIncludePathAndLabels)
{
    const AnsysOutOptions in = FullRecord();
    AnsysOptsData model;
    // The labels have to be offered before the load. Without them the record's ticks would find no
    // label to land on, and the label checks below would fail.
    OfferLabels(model);
    model.Load(in);

    EXPECT_FALSE(model.loading);
    EXPECT_STREQ(model.command.CStr(), in.command.CStr());
    EXPECT_TRUE(model.include_path.Get());
    // Local labels: the core's chosen LOC_A and LOC_C ticked, GONE dropped, LOC_D untouched.
    EXPECT_EQ(model.merge_surf_flags.Count(), 4);
    EXPECT_EQ(Words(model.merge_surf_labels), (std::vector<std::string>{"LOC_A", "LOC_B", "LOC_C", "LOC_D"}));
    EXPECT_TRUE(SameList<bool>(model.merge_surf_flags, List<bool>{true, false, true, false}));
    // Global labels: the model's own lists stay, the core's are kept aside.
    EXPECT_EQ(Words(model.global_surf_labels), (std::vector<std::string>{"G_X", "G_Y"}));
    EXPECT_TRUE(SameList<bool>(model.global_surf_flags, List<bool>{false, true}));
    // The record's global labels are kept in separate lists with their flags at the same
    // positions, so they remain available although the model's own lists were not replaced.
    EXPECT_EQ(Words(model.stored_global_labels), (std::vector<std::string>{"GLOB_1", "GLOB_2", "GLOB_3"}));
    EXPECT_TRUE(SameList<bool>(model.stored_global_flags, List<bool>{true, false, true}));
    EXPECT_EQ(model.extra_types.Count(), 7);
    EXPECT_EQ(model.extra_contacts.Count(), 7);
    EXPECT_EQ(model.extra_constraints.Count(), 7);

    AnsysOutOptions out;
    // The target starts with values the input record does not have, in fields that Store must
    // leave alone. If Store wrote one of them, the comparison at the end would name it.
    out.command = "kept text";
    out.command_args = Strings({"kept", "text"});
    out.include_path = false;
    out.elem_order = 1;  // not the model's: stays
    out.model_name = "other";
    model.Store(out);

    // What the target should hold, written from the input record and the stated exceptions.
    AnsysOutOptions expected = in;
    expected.command = "kept text";
    expected.command_args = Strings({"kept", "text"});
    expected.include_path = false;
    expected.elem_order = 1;
    expected.model_name = "other";
    // Store writes the model's complete list of offered labels and not just the ticked ones. LOC_D
    // therefore appears with false, and GONE, which the model never offered, is no longer there.
    expected.merge_surf_labels = Strings({"LOC_A", "LOC_B", "LOC_C", "LOC_D"});
    expected.merge_surf_used = {true, false, true, false};
    // These are the model's own labels from OfferLabels; the ones Load kept aside are not written
    // back.
    expected.global_surf_labels = Strings({"G_X", "G_Y"});
    expected.global_surf_used = {false, true};
    const std::vector<std::string> differing = RecordDiff(expected, out);
    EXPECT_TRUE(differing.empty()) << ::testing::PrintToString(differing);
}

/// Records its name in a shared log on every notification.
class NamedObserver : public IntObserver,
                      public BoolObserver,
                      public DoubleObserver,
                      public StringObserver,
                      public ListObserver<bool> {
public:
    // The log is held by reference and shared by all observers of a test, so it must outlive them.
    // The order of its entries is the order of the notifications across all watched values.
    NamedObserver(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    // There is one overload for each observer interface the class implements, so a single type can
    // watch integers, flags, numbers, texts and flag lists. The values themselves are ignored,
    // since only the sequence matters.
    void Update(int, int) override { log_.push_back(name_); }
    void Update(bool, int) override { log_.push_back(name_); }
    void Update(double, int) override { log_.push_back(name_); }
    void Update(const String&, int) override { log_.push_back(name_); }
    void Update(ObsList<bool>*, int, int, bool*) override { log_.push_back(name_); }
    ObsRegistrations registrations;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(AnsysOptsDataRecord, LoadTellsTheObserversInTheFixedOrder)
{
    AnsysOptsData model;
    // Done before any observer is registered, so the appended flags do not show up in the log.
    OfferLabels(model);
    std::vector<std::string> log;
    // The model keeps plain pointers to the observers. Holding each one through a unique_ptr keeps
    // its address stable when the vector grows. Declared after the model and the log, the
    // observers are also destroyed before both.
    std::vector<std::unique_ptr<NamedObserver>> observers;
    // The parameter is `auto&` because the watched values have different types; overload
    // resolution in Add picks the matching observer interface.
    auto watch = [&](const char* name, auto& value) {
        observers.push_back(std::make_unique<NamedObserver>(name, log));
        observers.back()->registrations.Add(value, observers.back().get());
    };
    // Registered out of order on purpose: the log must follow the load, not the registration.
    watch("include_path", model.include_path);
    watch("initial_strain_format", model.initial_strain_files.initial_strain_format);
    watch("initial_strain_xyz", model.initial_strain_files.initial_strain_xyz);
    watch("locglob_constraint.mov_tol", model.locglob_constraint.mov_tol);
    watch("locglob_constraint.dofx", model.locglob_constraint.dofx);
    watch("crack_contact.mat_id", model.crack_contact.mat_id);
    watch("locglob_contact.min_substeps", model.locglob_contact.min_substeps);
    watch("locglob_contact.symmetric_pair", model.locglob_contact.symmetric_pair);
    watch("merge_surf_flags", model.merge_surf_flags);
    watch("global_is_master", model.global_is_master);
    watch("merge_tol", model.merge_tol);
    watch("connection_type", model.connection_type);
    watch("file_only", model.file_only);
    watch("initial_strain", model.initial_strain);
    watch("crack_face_contact", model.crack_face_contact);
    watch("crack_face_tractions", model.crack_face_tractions);
    watch("connection_modify", model.connection_modify);
    watch("global_model", model.global_model);
    watch("connect_to_global", model.connect_to_global);
    watch("license", model.license);
    watch("executable", model.executable);
    watch("python_script", model.python_script);
    watch("python_exe", model.python_exe);
    watch("num_contours", model.num_contours);
    watch("contour_integral", model.contour_integral);
    watch("constrained", model.constrained);
    watch("quarter_point", model.quarter_point);
    watch("front_elem_type", model.front_elem_type);
    watch("drop_all_constraints", model.drop_all_constraints);
    watch("output_nset", model.output_nset);
    watch("output_frequency", model.output_frequency);
    model.Load(FullRecord());
    // The ANSYS fields sit between shared ones, such as `license` after `executable`, which shows
    // that the callbacks given to LoadShared run at their places. `merge_surf_flags` appears twice
    // because each ticked label is a notification of its own.
    const std::vector<std::string> expected = {
        "output_frequency", "output_nset", "drop_all_constraints", "front_elem_type", "quarter_point",
        "constrained", "contour_integral", "num_contours", "python_exe", "python_script", "executable", "license",
        "connect_to_global", "global_model", "connection_modify", "crack_face_tractions", "crack_face_contact",
        "initial_strain", "file_only", "connection_type", "merge_tol", "global_is_master", "include_path",
        // LOC_A and LOC_C ticked
        "merge_surf_flags", "merge_surf_flags",
        "locglob_contact.symmetric_pair", "locglob_contact.min_substeps", "crack_contact.mat_id",
        "locglob_constraint.dofx", "locglob_constraint.mov_tol", "initial_strain_xyz", "initial_strain_format"};
    // The logs are compared whole, so an additional, absent or repeated notification fails the
    // test just as a changed order does.
    EXPECT_EQ(log, expected);
}

TEST(AnsysOptsDataRecord, LoadKeepsTheModelCommandWhenTheRecordHasNone)
{
    struct Case {
        const char* recordCommand;
        const char* modelAfter;
    };
    // An empty record command leaves the model's text alone, while a filled one replaces it
    // character for character, quotes included.
    const Case cases[] = {{"", "my own line"}, {"\"ansys\" -b -i \"x.cdb\"", "\"ansys\" -b -i \"x.cdb\""}};
    for (const Case& c : cases) {
        AnsysOptsData model;
        model.command = "my own line";
        AnsysOutOptions record;
        record.command = c.recordCommand;
        model.Load(record);
        EXPECT_STREQ(model.command.CStr(), c.modelAfter);
    }
}

TEST(AnsysOptsDataRecord, LoadTicksOfferedLabelsAndNeverClearsOne)
{
    AnsysOptsData model;
    // "A" and "a" show that labels are matched with regard to case, and the second "B" shows what
    // happens to a duplicate: only the first match is ticked.
    for (const char* label : {"A", "B", "a", "B"}) {
        model.merge_surf_labels.Append(String(label));
        bool off = false;
        model.merge_surf_flags.Append(&off);
    }
    bool on = true;
    model.merge_surf_flags.SetAt(2, &on);  // the user's own tick on "a"
    AnsysOutOptions record;
    // The record lists the labels in another order than the model, so ticks have to be matched by
    // name. Going by position, the record's second and third flags would tick positions 1 and 2
    // whatever the labels there are called.
    record.merge_surf_labels = Strings({"a", "B", "Z", "A"});
    record.merge_surf_used = {false, true, true, false};
    model.Load(record);
    // "a" unticked in the record stays ticked; the first "B" only; "Z" dropped; "A" off stays off.
    EXPECT_TRUE(SameList<bool>(model.merge_surf_flags, List<bool>{false, true, true, false}));

    // A record whose flag list is shorter than its labels: a missing flag counts as off.
    AnsysOptsData second;
    // The labels can be assigned as a whole, while the observed flags are appended one at a time,
    // both switched off, to match them in number.
    second.merge_surf_labels = Strings({"A", "B"});
    for (int i = 0; i < 2; ++i) {
        bool off = false;
        second.merge_surf_flags.Append(&off);
    }
    AnsysOutOptions shortFlags;
    shortFlags.merge_surf_labels = Strings({"A", "B"});
    // One flag for two labels: "A" takes the true, and "B" has no flag and stays off without the
    // load reading past the end of the list.
    shortFlags.merge_surf_used = {true};
    second.Load(shortFlags);
    EXPECT_TRUE(SameList<bool>(second.merge_surf_flags, List<bool>{true, false}));
}

TEST(AnsysOptsDataRecord, ExtraConnectionListsCutShortGetDefaultEntries)
{
    AnsysOutOptions record;
    // Two kinds are given, but only one master group, one contact entry, no slaves and no
    // constraint entries. The number of kinds decides how many connections there are, and the
    // other lists are filled up to it.
    record.contact_kinds.Append(AnalysisOptions::kContactPaired);
    record.contact_kinds.Append(AnalysisOptions::kConstraint);
    record.contact_masters.Append(Strings({"M0"}));
    record.contact_options.Append(Contact(3));
    AnsysOptsData model;
    model.Load(record);
    ASSERT_EQ(model.extra_types.Count(), 2);
    ASSERT_EQ(model.extra_masters.Count(), 2);
    ASSERT_EQ(model.extra_slaves.Count(), 2);
    ASSERT_EQ(model.extra_contacts.Count(), 2);
    ASSERT_EQ(model.extra_constraints.Count(), 2);
    EXPECT_EQ(model.extra_masters[1].Count(), 0);
    // Contact(3) sets MatId to 900 + 3, so connection 0 has kept its own entry. Connection 1 had
    // none and shows 811, the initial value in AnsysContact; its constraint likewise shows the
    // initial tolerance of 0.25.
    EXPECT_EQ(model.extra_contacts[0].mat_id.Get(), 903);
    EXPECT_EQ(model.extra_contacts[1].mat_id.Get(), 811);
    EXPECT_DOUBLE_EQ(model.extra_constraints[1].tol.Get(), 0.25);

    AnsysOutOptions out;
    // The filled-up lists are what gets stored, so the core receives two entries in each of the
    // five lists although it handed in fewer.
    model.Store(out);
    EXPECT_EQ(out.contact_kinds.Count(), 2);
    EXPECT_EQ(out.contact_masters.Count(), 2);
    EXPECT_EQ(out.contact_slaves.Count(), 2);
    EXPECT_EQ(out.contact_options.Count(), 2);
    EXPECT_EQ(out.constraint_options.Count(), 2);
}

// ----- the loading guard -----

/// Registered on many model values; on every notification writes the model into a core record
/// and builds a command, as the run page's observer would.
class CoreWriter : public IntObserver,
                   public BoolObserver,
                   public DoubleObserver,
                   public StringObserver,
                   public ListObserver<bool> {
public:
    // Holds references to the model and the core record, so both have to outlive the writer; the
    // test below declares it after them.
    CoreWriter(AnsysOptsData& model, AnsysOutOptions& core) : model_(model), core_(core) {}

    void Update(int, int) override { Write(); }
    void Update(bool, int) override { Write(); }
    void Update(double, int) override { Write(); }
    void Update(const String&, int) override { Write(); }
    void Update(ObsList<bool>*, int, int, bool*) override { Write(); }

    int updates = 0;
    // Counts the notifications after which the core record differed from its state just before.
    // Several fields changed by one Store count once.
    int changes = 0;
    int commands = 0;
    ObsRegistrations registrations;

private:
    void Write()
    {
        ++updates;
        // The copy is taken before Store so that the comparison shows the effect of this
        // notification alone.
        const AnsysOutOptions before = core_;
        model_.Store(core_);
        if (!RecordDiff(before, core_).empty()) ++changes;
        List<String> args;
        // Counts a command when either the text or the argument list is filled, so a zero means
        // that both stayed empty every time.
        if (!model_.BuildCommand("part", 7, args).IsEmpty() || args.Count() != 0) ++commands;
    }

    AnsysOptsData& model_;
    AnsysOutOptions& core_;
};

TEST(AnsysOptsDataLoading, NoObserverWritesIntoTheCoreDuringLoad)
{
    AnsysOptsData model;
    OfferLabels(model);
    // The core starts with a command of its own and otherwise with defaults, while FullRecord
    // differs from it in many fields. A single Store getting through during the load would
    // therefore leave a trace.
    AnsysOutOptions core;
    core.command = "core's";
    CoreWriter writer(model, core);
    // The registered values are spread from the start of the load to its end and include shared,
    // ANSYS-only, label, contact and constraint fields, so the guard is tried at many points in
    // between.
    writer.registrations.Add(model.output_frequency, &writer);
    writer.registrations.Add(model.quarter_point, &writer);
    writer.registrations.Add(model.executable, &writer);
    writer.registrations.Add(model.license, &writer);
    writer.registrations.Add(model.connect_to_global, &writer);
    writer.registrations.Add(model.global_model, &writer);
    writer.registrations.Add(model.merge_tol, &writer);
    writer.registrations.Add(model.include_path, &writer);
    writer.registrations.Add(model.merge_surf_flags, &writer);
    writer.registrations.Add(model.locglob_contact.mat_id, &writer);
    writer.registrations.Add(model.crack_contact.mu, &writer);
    writer.registrations.Add(model.locglob_constraint.tol, &writer);
    writer.registrations.Add(model.initial_strain_files.initial_strain_format, &writer);

    const AnsysOutOptions untouched = core;
    model.Load(FullRecord());
    // One notification per registered value, and two ticked local labels.
    EXPECT_EQ(writer.updates, 14);
    EXPECT_EQ(writer.changes, 0);
    EXPECT_EQ(writer.commands, 0);
    // Compares with the state from before the load, independently of the writer's own counting.
    EXPECT_TRUE(RecordDiff(untouched, core).empty());

    // Once loaded, the same observer does write.
    model.executable.Set("ansys241");
    // The first notification after the load stores the whole model, not just the executable. It
    // still counts as one change, and with `loading` down again the command is built as well.
    EXPECT_EQ(writer.changes, 1);
    EXPECT_EQ(writer.commands, 1);
    EXPECT_STREQ(core.executable.CStr(), "ansys241");
}

TEST(AnsysOptsDataLoading, StoreAndBuildCommandDoNothingWhileLoading)
{
    AnsysOptsData model;
    // The model is loaded first so that it has plenty to store and a command to build. An
    // untouched target then comes from the guard and not from an empty model.
    model.Load(FullRecord());
    // Raised by hand to hold the model in the state it otherwise has only inside Load.
    model.loading = true;
    AnsysOutOptions target;
    target.executable = "mine";
    const AnsysOutOptions before = target;
    model.Store(target);
    EXPECT_TRUE(RecordDiff(before, target).empty());
    // The list starts with an old entry, because an empty result text has to come with an empty
    // list and not with the arguments of an earlier call.
    List<String> args = Strings({"stale"});
    EXPECT_TRUE(model.BuildCommand("part", 7, args).IsEmpty());
    EXPECT_EQ(args.Count(), 0);
    EXPECT_TRUE(model.BuildCommand("part", -1).IsEmpty());
}

}  // namespace
