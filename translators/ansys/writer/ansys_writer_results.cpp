// The results-extraction block at the end of an analysis deck: an APDL post-processing loop that
// makes ANSYS write the system's DTP results file (displacements, temperatures and crack-face
// contact pressures of the output nodes for every result set), and with contour integrals the
// J-integral table and template element stresses into the listing.
#include "translators/ansys/writer/ansys_model_writer.hpp"

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "ktools/fem/named_values.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_value_lookup.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
namespace Names = AnsysValueNames;

// Output-node choices of AnsysOutOptions::output_nset.
constexpr int kOutputLocalModel = 1;
constexpr int kOutputTemplates = 2;

using namespace AnsysValueLookup;

// Integers go into the deck as plain digits whatever state (locale, flags) the stream is in.
std::string Digits(int number) { return std::to_string(number); }

void WriteLines(std::ostream& out, std::initializer_list<const char*> lines)
{
    for (const char* line : lines) out << line << "\n";
}

}  // namespace

void AnsysModelWriter::WriteResultsMacro()
{
    const int stepCount = model->loadSteps.Count() > 0 ? model->loadSteps.Count() - 1 : 0;
    // The results file name. The deck name loses its directory and only its last extension: the
    // run reads "<deck name without extension>.dtp", so a base name with dots of its own keeps
    // them, and unlike the job name it is never shortened.
    const String base = deckFileName.BaseName();

    if (modalAnalysis) {
        WriteLines(out, {"!/clear ", "!resum,%jname%_static,db "});
        out << "/FILNAME,'" << jobName.CStr() << "_static',0\n";
        out << "resum \n";
    }
    WriteLines(out, {"/COM, extract results for all load steps", "/POST1", "/FORMAT,9,G,26,15", "/GRAPHICS,full",
                     "/COM, output displacements, temperatures, crack face pressures",
                     "/COM, all results must be in the global Cartesian system", "rsys,0", "!"});
    out << "num_ls = " << Digits(stepCount) << "\n";
    out << "INRES,ALL \n";
    out << "FILE,'" << jobName.CStr() << "','rst','.' \n";

    WriteResultsArrays();

    WriteLines(out, {"!LOOP THROUGH ALL SETS OF RESULTS in .rst", "set,last,last", "*get,numls,active,0,solu,ncmls"});
    out << "*cfopen,'" << base.CStr() << "','dtp'\n";
    WriteLines(out, {"*vwrite,'NUM ','STEPS ',' %num_ls%   '", "(3(A4))"});
    if (options->initial_strain) {
        WriteLines(out, {"!", "! write initial strain", "*del,nids", "*dim,nids,array,maxnd", "*vfill,nids(1),ramp,1,1",
                         "*vwrite,'INIT','IAL_','STRA','IN  '", "(4(A4))",
                         "*vwrite,nids(1),nstr(1,1),nstr(1,2),nstr(1,3),nstr(1,4),nstr(1,5),nstr(1,6)",
                         "(f12.0,tl1,' ',1x,6(1x,g26.15))", "!"});
    }

    WriteLines(out, {"*do,cnt,1,numls", "  !LOAD STEP NUMBER", "  *vwrite,'LOAD ','STEP ',' %cnt%   '", "  (3(A4))",
                     "  set,cnt,last"});
    // A transient run (the first step that names an analysis type decides) has its results in
    // the substeps, so every substep is written then, as on request.
    int analysisType = 0;
    for (int i = 1; i <= stepCount && analysisType == 0; ++i)
        analysisType = IntValueOr(model->loadSteps[i].values, Names::kAnalysisType, 0);
    const bool substeps = options->all_frames == 1 || analysisType == kAnsysTransient;
    if (substeps) {
        WriteLines(out, {"  *get,cnt_nss,active,0,solu,ncmss", "  *do,subcnt,1,cnt_nss",
                         "    *vwrite,'SUBS','TEP ',' %subcnt%  '", "    (3(A4))", "    set,cnt,subcnt"});
    }
    WriteResultsStepBlock();
    if (substeps) out << "  *enddo\n";
    out << "*enddo\n";

    // The modal steps write result files of their own; the DTP file names them for the reader.
    int firstModal = 0;
    for (int i = 1; i <= stepCount; ++i) {
        const FemModel::ValueDictPtr& values = model->loadSteps[i].values;
        if (HasValue(values, Names::kModalStep) && !HasValue(values, Names::kCftNewLoadStep)) {
            firstModal = i;
            break;
        }
    }
    if (firstModal > 0) {
        for (int i = firstModal; i <= stepCount; ++i) {
            out << "*vwrite\n";
            out << "INCLUDE  " << base.CStr() << "_LS" << Digits(i) << ".dtp\n";
        }
    }
    out << "*cfclos\n";

    if (options->contour_integral) {
        WriteLines(out, {"!", "cmsel,,all_template_elems", "/FORMAT,9,G,24,12", "/GRAPHICS,full", "/HEADER,off,off",
                         "/PAGE,99999,,999999,240", "presol,s", "!"});
    }
}

void AnsysModelWriter::WriteResultsArrays()
{
    const bool contact = options->crack_face_contact;
    const std::string realLine = "esel,a,real,," + Digits(options->crack_contact.RealId);

    WriteLines(out, {"!GET MAX NODE ID TO DEFINE ARRAYS", "nsel,all", "*get,max_nd_id,node,,num,max", "!"});

    WriteLines(out, {"!CREATE ARRAYS FOR DISPLACEMENT AND TEMPERATURE", "*del,nmsk", "*dim,nmsk,array,max_nd_id",
                     "*del,cnmsk", "*dim,cnmsk,array,max_nd_id", "*del,nid ", "*dim,nid,array,max_nd_id", "*del,disp",
                     "*dim,disp,array,max_nd_id,3", "*del,tempr", "*dim,tempr,array,max_nd_id"});
    if (contact) WriteLines(out, {"*del,cpress", "*dim,cpress,array,max_nd_id"});
    out << "!\n";

    out << "cfc_test=0\n";
    if (contact) {
        WriteLines(out, {"!DETERMINE IF CONTACT ELEMENTS ARE USED IN THE MODEL", "esel,none", "nsel,none",
                         "esel,s,ename,,conta174"});
        out << "esel,r,real,," << Digits(options->crack_contact.RealId) << "\n";
        WriteLines(out, {"cm,contact_elems,elem", "nsle", "*vget,cnmsk(1),node,,nsel", "*vmask,cnmsk",
                         "*vscfun,cfc_test,max,cnmsk", "!if cfc_test < 1 then there are no contact elements"});
    }

    // The output nodes: those of the local cracked part when it is tied into a global model, of
    // the crack-front templates on request, else of the whole model. The crack-face contact
    // elements join the selection so that their nodes stay output nodes.
    const int outputNset = options->output_nset;
    const bool connected = options->has_global_model && !options->global_model.IsEmpty();
    if (outputNset == kOutputLocalModel && connected) {
        out << "cmsel,,local_cracked_elems\n";
        if (contact) out << realLine << "\n";
    } else if (outputNset == kOutputTemplates) {
        WriteLines(out, {"cmsel,,all_template_nodes", "esln"});
        if (contact) out << realLine << "\n";
    } else {
        out << "esel,all\n";
    }
    WriteLines(out, {"nsle", "*vget,nmsk(1),node,,nsel", "*get,nd_max,node,,num,max", "*if,nd_max,eq,0,then",
                     "  esel,all", "  nsel,all", "  *vget,nmsk(1),node,,nsel", "*endif", "!"});

    WriteLines(out, {"*vmask,nmsk(1)", "*vscfun,num_nodes,num,nmsk(1) ! number of 'true' in nmsk()", "!"});
    if (contact) WriteLines(out, {"*vmask,cnmsk(1)", "*vscfun,num_cnodes,num,cnmsk(1) ! number of 'true' in cnmsk()", "!"});

    WriteLines(out, {"!CREATE PRINT VECTORS FOR DISPLACEMENT AND TEMPERATURE", "*del,node_num",
                     "*dim,node_num,array,num_nodes", "*del,prnt_disp", "*dim,prnt_disp,array,num_nodes,3",
                     "*del,prnt_tempr", "*dim,prnt_tempr,array,num_nodes"});
    if (contact) {
        WriteLines(out, {"*del,prnt_cpress", "*dim,prnt_cpress,array,num_cnodes", "*del,cnode_num",
                         "*dim,cnode_num,array,num_cnodes"});
    }
    out << "!\n";

    WriteLines(out, {"!CREATE VECTORS FOR NODE ID", "*vfill,nid(1),ramp,1,1", "*vmask,nmsk(1)",
                     "*vfun,node_num(1),comp,nid(1)", "!"});
    if (contact) WriteLines(out, {"*vmask,cnmsk(1)", "*vfun,cnode_num(1),comp,nid(1)", "!"});

    WriteLines(out, {"!CREATE VECTORS FOR MIN/MAX/REF TEMPERATURE", "*del,tempr_chk", "*dim,tempr_chk,array,3", "!"});
}

void AnsysModelWriter::WriteResultsStepBlock()
{
    const char* const mask = "    *vmask,nmsk(1)";

    out << "    !COLLECT NODAL DISPLACEMENT DATA\n";
    for (const char* fetch : {"    *vget,disp(1,1),node,,u,x", "    *vget,disp(1,2),node,,u,y", "    *vget,disp(1,3),node,,u,z"})
        WriteLines(out, {mask, fetch});
    out << "    !CREATE PRINT VECTORS FOR DISPLACEMENT\n";
    for (const char* compress : {"    *vfun,prnt_disp(1,1),comp,disp(1,1)", "    *vfun,prnt_disp(1,2),comp,disp(1,2)",
                                 "    *vfun,prnt_disp(1,3),comp,disp(1,3)"})
        WriteLines(out, {mask, compress});
    WriteLines(out, {"    *vwrite,'DISP','LACE','MENT'", "    (3(A4))",
                     "    *vwrite,node_num(1),prnt_disp(1,1),prnt_disp(1,2),prnt_disp(1,3)",
                     "    (f12.0,tl1,' ',1x,3(1x,g26.15))"});

    // A uniform temperature field is written as one ALL record instead of a row per node.
    WriteLines(out, {"    !COLLECT NODAL TEMPERATURE DATA", mask, "    *vget,tempr(1),node,,bfe,temp",
                     "    !CREATE PRINT VECTORS FOR TEMPERATURE", mask, "    *vfun,prnt_tempr(1),comp,tempr(1)",
                     "    *vscfun,tempr_chk(1),max,prnt_tempr(1)", "    *vscfun,tempr_chk(2),min,prnt_tempr(1)",
                     "    *get,tempr_chk(3),common,,bfcom,,real,8  ", "    !Check all temperature data",
                     "    temp_test=0", "    *if,tempr_chk(1),eq,tempr_chk(3),and,tempr_chk(2),eq,tempr_chk(3),then",
                     "      temp_test=1", "    *endif", "    *vwrite,'TEMP','ERAT','URE '", "    (3(A4))",
                     "    *if,temp_test,eq,1,then", "      ct = tempr_chk(3)", "      *vwrite,'ALL ',ct",
                     "      (A4,g26.15)", "    *else", "      *vwrite,node_num(1),prnt_tempr(1)",
                     "      (f12.0,tl1,' ',g26.15)", "    *endif"});

    // ANSYS skips the pressures itself when the model holds no crack-face contact elements.
    if (options->crack_face_contact) {
        WriteLines(out, {"    !COLLECT CONTACT PRESSURE DATA", "    *if,cfc_test,ge,1.0,then", "      *vmask,cnmsk(1)",
                         "      *vget,cpress(1),node,,cont,pres", "      *vmask,cnmsk(1)",
                         "      *vfun,prnt_cpress(1),comp,cpress(1)", "      *vwrite,'PRES','SURE'", "      (2(A4))",
                         "      *vwrite,cnode_num(1),prnt_cpress(1)", "      (f12.0,tl1,' ',g26.15)", "    *endif"});
    }

    if (options->contour_integral) WriteLines(out, {"/COM, write Jintegral data", "PRCINT"});
}
