// The results-extraction block of an analysis deck. The expected blocks are put together here
// from the APDL lines the block is made of, switch by switch, and compared whole.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/named_values.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

// ----- The expected block -----

struct Expect {
    bool modal = false;
    // `job` names the solver's own files (the .rst results and the "_static" database) and `base`
    // names the .dtp output and its INCLUDE files. They are separate fields because the writer may
    // shorten the job name while the .dtp name stays whole.
    std::string job = "crack_block";
    std::string base = "crack_block";
    // Counts the load steps after step 0, so a model with steps 0 to 2 expects 2.
    int numLs = 1;
    bool contact = false;
    // Reaches the text only when `contact` is set. A "esel,a,real" line in `selection` carries its
    // own number and does not follow this field.
    int realId = 811;
    // The lines that pick the elements whose nodes are reported; the fixed "nsle" line comes right
    // after them.
    std::vector<std::string> selection{"esel,all"};
    bool substeps = false;
    bool initialStrain = false;
    bool contour = false;
    // Step numbers in the order their INCLUDE records are expected; empty means none.
    std::vector<int> includes;
};

class Text {
public:
    // Ends every entry with a newline, the last one too, so the finished text has the same shape
    // as the writer's output and can be compared as one string.
    void Add(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) text_ += line + "\n";
    }
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

// Builds the text in deck order from the switches alone, without asking the writer, so a change in
// the writer's output has to be repeated here by hand. The comparison is exact: trailing blanks
// such as the one in "resume " and the indentation inside the loops are part of the expectation.
std::string ExpectedBlock(const Expect& e)
{
    // APDL drops a mask after the next vector operation, which is why this line is repeated before
    // each masked *vget and *vfun instead of being written once.
    const std::string mask = "    *vmask,nmsk(1)";
    Text t;
    // The resume lines must lead the block, because the database has to be back in place before
    // /POST1 reads results against it.
    if (e.modal) t.Add({"!/clear ", "!resum,%jname%_static,db ", "/FILNAME,'" + e.job + "_static',0", "resum "});
    t.Add({"/COM, extract results for all load steps", "/POST1", "/FORMAT,9,G,26,15", "/GRAPHICS,full",
          "/COM, output displacements, temperatures, crack face pressures",
          "/COM, all results must be in the global Cartesian system", "rsys,0", "!"});
    // `num_ls` is the writer's own step count and is only printed in the file's heading. The loop
    // further down runs to `numls`, which is read from the results file; the two names are easy to
    // mix up.
    t.Add({"num_ls = " + std::to_string(e.numLs), "INRES,ALL ", "FILE,'" + e.job + "','rst','.' "});

    // Arrays.
    t.Add({"!GET MAX NODE ID TO DEFINE ARRAYS", "nsel,all", "*get,max_nd_id,node,,num,max", "!"});
    // Arrays are dimensioned by the highest node number, not by the number of nodes, so a node's
    // number is its row. Each *del clears an earlier array of that name before *dim creates it
    // again. The `cnmsk` pair belongs to the fixed part and appears with contact switched off too.
    t.Add({"!CREATE ARRAYS FOR DISPLACEMENT AND TEMPERATURE", "*del,nmsk", "*dim,nmsk,array,max_nd_id", "*del,cnmsk",
          "*dim,cnmsk,array,max_nd_id", "*del,nid ", "*dim,nid,array,max_nd_id", "*del,disp",
          "*dim,disp,array,max_nd_id,3", "*del,tempr", "*dim,tempr,array,max_nd_id"});
    if (e.contact) t.Add({"*del,cpress", "*dim,cpress,array,max_nd_id"});
    // Set with or without contact. The contact lines below replace it with the largest entry of
    // the contact mask, so it stays 0 when no contact node was selected.
    t.Add({"!", "cfc_test=0"});
    // Has to come before the output selection: it empties the element and node selections to find
    // the contact nodes, and the lines in `e.selection` then choose anew.
    if (e.contact)
        t.Add({"!DETERMINE IF CONTACT ELEMENTS ARE USED IN THE MODEL", "esel,none", "nsel,none", "esel,s,ename,,conta174",
              "esel,r,real,," + std::to_string(e.realId), "cm,contact_elems,elem", "nsle", "*vget,cnmsk(1),node,,nsel",
              "*vmask,cnmsk", "*vscfun,cfc_test,max,cnmsk", "!if cfc_test < 1 then there are no contact elements"});
    t.Add(e.selection);
    // Turns the selected elements into a node mask. If the selection holds no node, `nd_max` is 0
    // and the mask is taken again over the whole model, so the print vectors are not dimensioned
    // with zero rows.
    t.Add({"nsle", "*vget,nmsk(1),node,,nsel", "*get,nd_max,node,,num,max", "*if,nd_max,eq,0,then", "  esel,all",
          "  nsel,all", "  *vget,nmsk(1),node,,nsel", "*endif", "!"});
    // Counts the masked nodes first, because the print vectors that follow are dimensioned with
    // `num_nodes`.
    t.Add({"*vmask,nmsk(1)", "*vscfun,num_nodes,num,nmsk(1) ! number of 'true' in nmsk()", "!"});
    if (e.contact) t.Add({"*vmask,cnmsk(1)", "*vscfun,num_cnodes,num,cnmsk(1) ! number of 'true' in cnmsk()", "!"});
    t.Add({"!CREATE PRINT VECTORS FOR DISPLACEMENT AND TEMPERATURE", "*del,node_num", "*dim,node_num,array,num_nodes",
          "*del,prnt_disp", "*dim,prnt_disp,array,num_nodes,3", "*del,prnt_tempr", "*dim,prnt_tempr,array,num_nodes"});
    if (e.contact)
        t.Add({"*del,prnt_cpress", "*dim,prnt_cpress,array,num_cnodes", "*del,cnode_num", "*dim,cnode_num,array,num_cnodes"});
    t.Add({"!"});
    // `nid` is filled with 1, 2, 3 and so on, then compressed under the mask. With only nodes 2
    // and 5 masked, `node_num` becomes 2, 5. Displacements and temperatures are compressed under
    // the same mask, so row 2 of every print vector belongs to node 5.
    t.Add({"!CREATE VECTORS FOR NODE ID", "*vfill,nid(1),ramp,1,1", "*vmask,nmsk(1)", "*vfun,node_num(1),comp,nid(1)", "!"});
    if (e.contact) t.Add({"*vmask,cnmsk(1)", "*vfun,cnode_num(1),comp,nid(1)", "!"});
    // Slot 1 takes the maximum, slot 2 the minimum and slot 3 the reference temperature; they are
    // filled again for each result set.
    t.Add({"!CREATE VECTORS FOR MIN/MAX/REF TEMPERATURE", "*del,tempr_chk", "*dim,tempr_chk,array,3", "!"});

    // Going to the last set first makes the following *get return the number of the last load
    // step, which bounds the loop. The output file is opened here, once, and stays open across all
    // sets.
    t.Add({"!LOOP THROUGH ALL SETS OF RESULTS in .rst", "set,last,last", "*get,numls,active,0,solu,ncmls",
          "*cfopen,'" + e.base + "','dtp'", "*vwrite,'NUM ','STEPS ',' %num_ls%   '", "(3(A4))"});
    // Written once, between the file heading and the first load step, since it does not change
    // from set to set.
    if (e.initialStrain)
        t.Add({"!", "! write initial strain", "*del,nids", "*dim,nids,array,maxnd", "*vfill,nids(1),ramp,1,1",
              "*vwrite,'INIT','IAL_','STRA','IN  '", "(4(A4))",
              "*vwrite,nids(1),nstr(1,1),nstr(1,2),nstr(1,3),nstr(1,4),nstr(1,5),nstr(1,6)",
              "(f12.0,tl1,' ',1x,6(1x,g26.15))", "!"});
    // Without the substep loop this "set,cnt,last" is the set that gets reported, so each load
    // step gives its final state only.
    t.Add({"*do,cnt,1,numls", "  !LOAD STEP NUMBER", "  *vwrite,'LOAD ','STEP ',' %cnt%   '", "  (3(A4))", "  set,cnt,last"});
    // The count of substeps is taken from the last set of the step, so it has to follow
    // "set,cnt,last". Each pass then selects its own substep, and the collecting lines below are
    // the same text in both cases.
    if (e.substeps)
        t.Add({"  *get,cnt_nss,active,0,solu,ncmss", "  *do,subcnt,1,cnt_nss", "    *vwrite,'SUBS','TEP ',' %subcnt%  '",
              "    (3(A4))", "    set,cnt,subcnt"});

    // One result set.
    t.Add({"    !COLLECT NODAL DISPLACEMENT DATA", mask, "    *vget,disp(1,1),node,,u,x", mask,
          "    *vget,disp(1,2),node,,u,y", mask, "    *vget,disp(1,3),node,,u,z", "    !CREATE PRINT VECTORS FOR DISPLACEMENT",
          mask, "    *vfun,prnt_disp(1,1),comp,disp(1,1)", mask, "    *vfun,prnt_disp(1,2),comp,disp(1,2)", mask,
          "    *vfun,prnt_disp(1,3),comp,disp(1,3)", "    *vwrite,'DISP','LACE','MENT'", "    (3(A4))",
          "    *vwrite,node_num(1),prnt_disp(1,1),prnt_disp(1,2),prnt_disp(1,3)", "    (f12.0,tl1,' ',1x,3(1x,g26.15))"});
    t.Add({"    !COLLECT NODAL TEMPERATURE DATA", mask, "    *vget,tempr(1),node,,bfe,temp",
          "    !CREATE PRINT VECTORS FOR TEMPERATURE", mask, "    *vfun,prnt_tempr(1),comp,tempr(1)"});
    // Decides between one record and a list. Maximum, minimum and reference all 20 sets
    // `temp_test` to 1; a uniform 50 against a reference of 20 leaves it 0 and every node is
    // listed. The reset to 0 is needed in every pass, or one uniform set would mark all later
    // ones.
    t.Add({"    *vscfun,tempr_chk(1),max,prnt_tempr(1)", "    *vscfun,tempr_chk(2),min,prnt_tempr(1)",
          "    *get,tempr_chk(3),common,,bfcom,,real,8  ", "    !Check all temperature data", "    temp_test=0",
          "    *if,tempr_chk(1),eq,tempr_chk(3),and,tempr_chk(2),eq,tempr_chk(3),then", "      temp_test=1", "    *endif"});
    t.Add({"    *vwrite,'TEMP','ERAT','URE '", "    (3(A4))"});
    t.Add({"    *if,temp_test,eq,1,then", "      ct = tempr_chk(3)", "      *vwrite,'ALL ',ct", "      (A4,g26.15)",
          "    *else", "      *vwrite,node_num(1),prnt_tempr(1)", "      (f12.0,tl1,' ',g26.15)", "    *endif"});
    // Guarded a second time when the deck runs: contact may be switched on for the writer while
    // the model selects no contact node, and then no PRES record appears in the file.
    if (e.contact)
        t.Add({"    !COLLECT CONTACT PRESSURE DATA", "    *if,cfc_test,ge,1.0,then", "      *vmask,cnmsk(1)",
              "      *vget,cpress(1),node,,cont,pres", "      *vmask,cnmsk(1)", "      *vfun,prnt_cpress(1),comp,cpress(1)",
              "      *vwrite,'PRES','SURE'", "      (2(A4))", "      *vwrite,cnode_num(1),prnt_cpress(1)",
              "      (f12.0,tl1,' ',g26.15)", "    *endif"});
    if (e.contour) t.Add({"/COM, write Jintegral data", "PRCINT"});

    // The inner loop has to be closed before the outer one; the two-space indent belongs to the
    // expected text.
    if (e.substeps) t.Add({"  *enddo"});
    t.Add({"*enddo"});
    // The line after *vwrite is its format, here plain text that lands in the output file. For
    // base "crack_block" and step 3 it reads "INCLUDE  crack_block_LS3.dtp".
    for (int step : e.includes) t.Add({"*vwrite", "INCLUDE  " + e.base + "_LS" + std::to_string(step) + ".dtp"});
    t.Add({"*cfclos"});
    if (e.contour)
        t.Add({"!", "cmsel,,all_template_elems", "/FORMAT,9,G,24,12", "/GRAPHICS,full", "/HEADER,off,off",
              "/PAGE,99999,,999999,240", "presol,s", "!"});
    return t.str();
}

// ----- Driving the writer -----

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline yields no extra empty entry for the final newline, so the last element is the deck's
    // last real line. The deck test indexes from the end and relies on that.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Adds steps until the index exists: asking for step 3 of a model with one step adds three. A test
// that fixes the step count must therefore create its steps first, or a higher index here would
// raise `num_ls`.
FemModel::ValueDict& StepValues(FemModel& model, int step)
{
    while (model.loadSteps.Count() <= step) model.AddLoadStep();
    return model.GetLoadStep(step)->values.Ensure();
}

// The cracked block with load steps 1..steps (no values on them).
void CrackedBlockWithSteps(FemModel& model, int steps)
{
    // The builder leaves one step, step 0, so `steps` = 2 ends with a count of 3.
    KelTest::BuildCrackedBlock(model);
    while (model.loadSteps.Count() <= steps) model.AddLoadStep();
}

// Options as a test starts from: the substep loop pinned off so that each test says when it wants it.
AnsysOutOptions BaseOptions()
{
    AnsysOutOptions options;
    // This does not rule the loop out: a transient analysis type on a step still brings it in.
    options.all_frames = 0;
    return options;
}

// The block alone, from a writer whose frame members are set as the header would set them.
std::string Block(FemModel& model, AnsysOutOptions& options, bool modal = false,
                  const char* deck = "/tmp/kel_results/crack_block.cdb", const char* job = "crack_block")
{
    std::ostringstream out;
    // No header is written on this path, so the three members below must be set before
    // WriteResultsMacro. The deck name feeds the .dtp names and the job name feeds the .rst name;
    // neither is derived from the other here.
    AnsysModelWriter writer(out, &model, &options, kAnsysWriteAnalysis);
    writer.deckFileName = deck;
    writer.jobName = job;
    writer.modalAnalysis = modal;
    writer.WriteResultsMacro();
    return out.str();
}

std::string Deck(FemModel& model, AnsysOutOptions& options, int mode, const String& name)
{
    std::ostringstream out;
    // A failed write is recorded without stopping the test, and the text produced so far is still
    // returned for the caller's own checks.
    EXPECT_TRUE(WriteAnsysModel(out, model, options, mode, name));
    return out.str();
}

// The lines from `first` up to, not including, the line "FINISH"; empty when either is missing.
std::string Cut(const std::vector<std::string>& lines, const std::string& first)
{
    std::string text;
    bool inside = false;
    for (const std::string& line : lines) {
        if (!inside && line == first) inside = true;
        // Tested before the line is appended, so "FINISH" itself is left out. The match is
        // case-sensitive: the lower-case "finish" after the solution does not end the cut.
        if (inside && line == "FINISH") return text;
        if (inside) text += line + "\n";
    }
    // Reached when the start line or "FINISH" was not found. An expected block is never empty, so
    // the comparison then fails instead of passing on partial text.
    return std::string();
}

// ----- Tests -----

TEST(AnsysResultsMacro, CrackedBlockWithContactIsTheWholeBlock)
{
    FemModel model;
    CrackedBlockWithSteps(model, 1);
    AnsysOutOptions options;
    // The real constant number is left alone, so this test also pins the default of 811 that
    // `Expect` assumes.
    options.crack_face_contact = true;
    options.all_frames = 1;  // every substep
    Expect e;
    e.contact = true;
    e.substeps = true;
    EXPECT_EQ(Block(model, options), ExpectedBlock(e));
}

TEST(AnsysResultsMacro, SwitchesAddTheirBlocks)
{
    struct Case {
        const char* name;
        bool contact;
        int realId;
        bool initialStrain;
        bool contour;
        bool everySubstep = false;
        bool modalStep = false;  // step 1 holds a modal block
    };
    const Case cases[] = {
        {"plain", false, 811, false, false},
        {"contact with its own real constant", true, 905, false, false},
        {"initial strain", false, 811, true, false},
        {"contour integral", false, 811, false, true},
        {"all", true, 811, true, true},
        // The J-integral print stays inside the substep loop; the INCLUDE records come after both
        // loops and before the file is closed; the element stresses follow the closed file.
        {"all, every substep, a modal step", true, 811, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        CrackedBlockWithSteps(model, 1);
        // A modal step only brings in the INCLUDE record. The resume lines hang on the writer's
        // `modalAnalysis`, which Block leaves false here, so `e.modal` stays false as well.
        if (c.modalStep) FemModel::SetStringValue(StepValues(model, 1), "modal_step", "yes");
        AnsysOutOptions options = BaseOptions();
        options.crack_face_contact = c.contact;
        options.crack_contact.RealId = c.realId;
        options.initial_strain = c.initialStrain;
        options.contour_integral = c.contour;
        if (c.everySubstep) options.all_frames = 1;
        Expect e;
        e.contact = c.contact;
        e.realId = c.realId;
        e.initialStrain = c.initialStrain;
        e.contour = c.contour;
        e.substeps = c.everySubstep;
        if (c.modalStep) e.includes = {1};
        EXPECT_EQ(Block(model, options), ExpectedBlock(e));
    }
}

TEST(AnsysResultsMacro, WithoutContactNoContactNodeLinesButTheMaskIsDimensioned)
{
    FemModel model;
    CrackedBlockWithSteps(model, 1);
    AnsysOutOptions options = BaseOptions();
    options.output_nset = 2;  // the selection that would add the contact elements
    const std::vector<std::string> lines = Lines(Block(model, options));
    int cnmskLines = 0;
    for (const std::string& line : lines) {
        if (line.find("cnmsk") != std::string::npos) ++cnmskLines;
        EXPECT_EQ(line.find("esel,a,real"), std::string::npos) << line;
        EXPECT_EQ(line.find("cpress"), std::string::npos) << line;
        // Upper case matters: the fixed /COM line about "crack face pressures" is in every block
        // and must not count as a match.
        EXPECT_EQ(line.find("PRES"), std::string::npos) << line;
        EXPECT_EQ(line.find("conta174"), std::string::npos) << line;
    }
    EXPECT_EQ(cnmskLines, 2);  // "*del,cnmsk" and its "*dim" line
}

TEST(AnsysResultsMacro, SubstepLoopByOutputFrequencyAndFirstAnalysisType)
{
    // Marks a step without the value, which is not the same input as an explicit 0 (static),
    // although both are passed over when the deciding step is looked for.
    constexpr int kAbsent = -1;
    struct Case {
        const char* name;
        int outputFrequency;
        std::vector<int> analysisTypes;  // steps 1..N; kAbsent leaves the value out
        bool substeps;
    };
    // Frequency 1 always gives the loop. Otherwise the first step from 1 on with a type other than
    // 0 decides, and only 4 gives it: {0, 4} loops, while {1, 4} and {absent, 3, 4} do not,
    // because 1 and 3 are met first.
    const Case cases[] = {
        {"static, last substep only", 0, {0}, false},
        {"every substep", 1, {0}, true},
        {"user frames", 2, {0}, false},
        {"transient", 0, {4}, true},
        {"transient after a step without a type", 0, {kAbsent, 4}, true},
        {"transient after an explicit static step", 0, {0, 4}, true},
        {"modal step first decides", 0, {1, 4}, false},
        {"transient later than the first typed step", 0, {kAbsent, 3, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        // One step per list entry, so entry i describes step i + 1.
        CrackedBlockWithSteps(model, static_cast<int>(c.analysisTypes.size()));
        for (size_t i = 0; i < c.analysisTypes.size(); ++i)
            if (c.analysisTypes[i] != kAbsent)
                FemModel::SetIntValue(StepValues(model, static_cast<int>(i) + 1), "analysis_type", c.analysisTypes[i]);
        // Step 0 is not a result set: its type never counts.
        FemModel::SetIntValue(StepValues(model, 0), "analysis_type", 4);
        AnsysOutOptions options = BaseOptions();
        options.all_frames = c.outputFrequency;
        Expect e;
        e.numLs = static_cast<int>(c.analysisTypes.size());
        e.substeps = c.substeps;
        EXPECT_EQ(Block(model, options), ExpectedBlock(e));
    }
}

TEST(AnsysResultsMacro, OutputNodeSelection)
{
    struct Case {
        const char* name;
        int outputNset;
        bool hasGlobal;
        const char* globalModel;
        bool contact;
        std::vector<std::string> selection;
    };
    // Choice 1 narrows the selection only when the global connection is on and a global file is
    // named; choice 2 ignores both. The contact elements are added only to a narrowed selection,
    // as "esel,all" holds them already. An unknown number falls back to the whole model.
    const Case cases[] = {
        {"whole model", 0, true, "global.cdb", true, {"esel,all"}},
        {"local model, no global file", 1, true, "", true, {"esel,all"}},
        {"local model, connection off", 1, false, "global.cdb", true, {"esel,all"}},
        {"local model tied to a global one", 1, true, "global.cdb", false, {"cmsel,,local_cracked_elems"}},
        {"local model with contact", 1, true, "global.cdb", true, {"cmsel,,local_cracked_elems", "esel,a,real,,811"}},
        {"templates", 2, false, "", false, {"cmsel,,all_template_nodes", "esln"}},
        {"templates with contact", 2, true, "global.cdb", true, {"cmsel,,all_template_nodes", "esln", "esel,a,real,,811"}},
        {"unknown choice", 7, true, "global.cdb", true, {"esel,all"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        CrackedBlockWithSteps(model, 1);
        AnsysOutOptions options = BaseOptions();
        options.output_nset = c.outputNset;
        options.has_global_model = c.hasGlobal;
        options.global_model = c.globalModel;
        options.crack_face_contact = c.contact;
        Expect e;
        e.contact = c.contact;
        e.selection = c.selection;
        EXPECT_EQ(Block(model, options), ExpectedBlock(e));
    }
}

TEST(AnsysResultsMacro, ModalStepsAreIncludedFromTheFirstTrueModalStep)
{
    struct Case {
        const char* name;
        int steps;
        std::vector<int> modalSteps;
        std::vector<int> tractionSteps;  // "CFT_new_load_step"
        std::vector<int> includes;
    };
    // The range starts at the first modal step without the traction value and runs to the last
    // step, whether or not the later ones are modal. With 5 steps, modal 2 and 3 and traction on
    // 2, step 2 is passed over and 3, 4, 5 are included, though 4 and 5 carry no modal value.
    const Case cases[] = {
        {"no modal step", 3, {}, {}, {}},
        {"steps 3 to 5 of 5", 5, {3, 4, 5}, {}, {3, 4, 5}},
        {"last step only", 5, {5}, {}, {5}},
        {"traction step does not start the range", 5, {2, 3}, {2}, {3, 4, 5}},
        {"only traction modal steps", 4, {2, 4}, {2, 4}, {}},
        {"step 0 does not count", 2, {0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        CrackedBlockWithSteps(model, c.steps);
        for (int step : c.modalSteps) FemModel::SetStringValue(StepValues(model, step), "modal_step", "yes");
        for (int step : c.tractionSteps) FemModel::SetStringValue(StepValues(model, step), "CFT_new_load_step", "1");
        AnsysOutOptions options = BaseOptions();
        Expect e;
        e.numLs = c.steps;
        e.includes = c.includes;
        EXPECT_EQ(Block(model, options), ExpectedBlock(e));
    }
}

TEST(AnsysResultsMacro, ModalRunResumesTheStaticDatabase)
{
    FemModel model;
    CrackedBlockWithSteps(model, 2);
    FemModel::SetStringValue(StepValues(model, 2), "modal_step", "yes");
    AnsysOutOptions options = BaseOptions();
    Expect e;
    e.modal = true;
    e.numLs = 2;
    e.includes = {2};
    // The third argument stands in for the header's modal flag; without it the resume lines would
    // be absent even though step 2 is modal.
    EXPECT_EQ(Block(model, options, true), ExpectedBlock(e));

    // Without a deck name the job name is empty and the quotes stay.
    Expect unnamed = e;
    unnamed.job = "";
    unnamed.base = "";
    EXPECT_EQ(Block(model, options, true, "", ""), ExpectedBlock(unnamed));
}

TEST(AnsysResultsMacro, OnlyTheBaseStep)
{
    FemModel model;
    KelTest::BuildCrackedBlock(model);
    // Stops the test if the builder ever makes more steps, since the expected count of 0 below
    // holds only for a lone step 0. The loops are still written then, because their bound is read
    // when the deck runs.
    ASSERT_EQ(model.loadSteps.Count(), 1);
    AnsysOutOptions options = BaseOptions();
    Expect e;
    e.numLs = 0;
    EXPECT_EQ(Block(model, options), ExpectedBlock(e));
}

TEST(AnsysResultsMacro, ResultsFileKeepsTheWholeDeckBaseName)
{
    struct Case {
        const char* deck;
        const char* base;
    };
    // Only the last extension and the folder part are dropped, with either kind of slash:
    // "run.v2.cdb" gives "run.v2".
    const Case cases[] = {
        {"/tmp/kel_results/crack_block.cdb", "crack_block"},
        {"crack_block", "crack_block"},
        // The run reads "<deck without extension>.dtp": dots inside the name stay.
        {"/tmp/kel_results/run.v2.cdb", "run.v2"},
        {"C:\\jobs\\run_7.cdb", "run_7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        FemModel model;
        CrackedBlockWithSteps(model, 1);
        // Needed to get an INCLUDE record, the second place where the base name appears besides
        // *cfopen.
        FemModel::SetStringValue(StepValues(model, 1), "modal_step", "yes");
        AnsysOutOptions options = BaseOptions();
        Expect e;
        // Deliberately unlike any base name in the table, so a mix-up between the .rst and .dtp
        // names shows in the comparison.
        e.job = "job";
        e.base = c.base;
        e.includes = {1};
        EXPECT_EQ(Block(model, options, false, c.deck, "job"), ExpectedBlock(e));
    }
}

// Through the whole deck: the header makes the job name, the block sits at the end.
TEST(AnsysResultsMacro, InTheAnalysisDeckBeforeTheClosingLines)
{
    FemModel model;
    CrackedBlockWithSteps(model, 1);
    FemModel::SetIntValue(StepValues(model, 1), "analysis_type", 0);  // a step read from a deck has values
    AnsysOutOptions options = BaseOptions();
    options.crack_face_contact = true;
    const std::vector<std::string> lines =
        Lines(Deck(model, options, kAnsysWriteAnalysis, "/tmp/kel_results/crack_block.cdb"));
    // Fatal, because the checks below subtract up to 3 from an unsigned size and would wrap around
    // on a shorter deck.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "FINISH");
    EXPECT_EQ(lines[lines.size() - 1], "/EXIT,nosav");

    // The line count serves as "not found" for both indexes. `start` keeps the first match and
    // `lastSolve` the latest one.
    size_t start = lines.size();
    size_t lastSolve = lines.size();
    int posts = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "/COM, extract results for all load steps" && start == lines.size()) start = i;
        if (lines[i] == "solve") lastSolve = i;
        if (lines[i] == "/POST1") ++posts;
    }
    EXPECT_EQ(posts, 1);
    // Also proves that a "solve" line exists: if none were found, `lastSolve` would equal the line
    // count and could not be below `start`. It makes `start` at least 1 too, so `start - 1` is a
    // valid index.
    ASSERT_LT(lastSolve, start);
    ASSERT_LT(start, lines.size());
    EXPECT_EQ(lines[start - 1], "finish");
    // Holds because the contour integral is off; its stress listing would otherwise follow the
    // closed file.
    EXPECT_EQ(lines[lines.size() - 3], "*cfclos");

    Expect e;
    e.contact = true;
    EXPECT_EQ(Cut(lines, "/COM, extract results for all load steps"), ExpectedBlock(e));

    // The same options in the other two modes must leave the results block out altogether.
    for (int mode : {kAnsysWriteModel, kAnsysWriteSubmodel}) {
        SCOPED_TRACE(mode);
        const std::string deck = Deck(model, options, mode, "/tmp/kel_results/crack_block.cdb");
        EXPECT_EQ(deck.find("/POST1"), std::string::npos);
        EXPECT_EQ(deck.find("*cfopen"), std::string::npos);
    }
}

TEST(AnsysResultsMacro, LongDeckNameCutsOnlyTheJobName)
{
    const std::string base40 = "a_very_long_deck_base_name_of_forty_chrs";
    // The cut lengths below depend on this literal, so a changed name stops the test here.
    ASSERT_EQ(base40.size(), 40u);
    const std::string base32 = base40.substr(0, 32);
    // Both lengths lie above the 31 characters kept for the job name, and 32 is the shortest that
    // loses one.
    for (const std::string& base : {base40, base32}) {
        SCOPED_TRACE(base);
        FemModel model;
        CrackedBlockWithSteps(model, 2);
        // Here the modal flag goes through the header of a whole deck instead of being set on the
        // writer by hand.
        FemModel::SetStringValue(model.modelValues, "modal_analysis", "yes");
        FemModel::SetStringValue(StepValues(model, 2), "modal_step", "yes");
        AnsysOutOptions options = BaseOptions();
        const std::string name = "/tmp/kel_results/" + base + ".cdb";
        const std::vector<std::string> lines = Lines(Deck(model, options, kAnsysWriteAnalysis, String(name.c_str())));
        Expect e;
        e.modal = true;
        // The .rst and "_static" names use the first 31 characters, while *cfopen and INCLUDE keep
        // all 40 or 32.
        e.job = base.substr(0, 31);
        e.base = base;
        e.numLs = 2;
        e.includes = {2};
        // In a modal run the block opens with this line, trailing blank included; starting the cut
        // at the /COM line would lose the resume lines.
        EXPECT_EQ(Cut(lines, "!/clear "), ExpectedBlock(e));
    }
}

}  // namespace
