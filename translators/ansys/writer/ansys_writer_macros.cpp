// Contour-integral, local-merge and initial-strain blocks of the ANSYS deck.
#include "translators/ansys/writer/ansys_model_writer.hpp"

#include "ktools/base/c_numbers.hpp"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include "ktools/fem/id_set.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using KTools::List;
using KTools::String;

// Crack-front node sets are named by this prefix (any letter case) and the front number.
constexpr const char* kFrontNodesPrefix = AnsysValueNames::kFrontNodesPrefix;
constexpr int kFrontNodesPrefixLength = std::char_traits<char>::length(AnsysValueNames::kFrontNodesPrefix);
// CINT normals are taken along this axis of the crack-tip frame.
constexpr int kCrackNormalAxis = 2;
// Bit of contour_integral_types that asks for material forces instead of J.
constexpr int kMaterialForcesBit = 4;
// connection_type of a merged global-local connection, and connection_modify that removes the
// mid-side nodes of the local connection surface.
constexpr int kConnectionMerge = 0;
constexpr int kModifyRemoveMidside = 1;

constexpr const char* kDefaultCoordFormat = "3E23.14";
constexpr const char* kDefaultStrainFormat = "6E23.14";

bool IsFrontNodeSetName(const String& name)
{
    if (name.Length() < kFrontNodesPrefixLength) return false;
    for (int i = 0; i < kFrontNodesPrefixLength; ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name.CStr()[i])));
        if (c != kFrontNodesPrefix[i]) return false;
    }
    return true;
}

// The front number after the prefix, read as atoi reads it (leading blanks, a sign, digits; 0
// without digits). A digit string beyond the int range is clamped instead of overflowing; the
// component writer names the Jint_ component by the same rule, so the two always agree.
int FrontNumber(const String& name) { return KTools::AtoiC(name.CStr() + kFrontNodesPrefixLength); }

// The flagged names of a name list; a flag list shorter than the names leaves the rest unused.
List<String> FlaggedNames(const List<String>& names, const List<bool>& used)
{
    List<String> flagged;
    for (int i = 0; i < names.Count() && i < used.Count(); ++i)
        if (used[i]) flagged.Append(names[i]);
    return flagged;
}

void AppendComponentSelection(std::string& text, const List<String>& components)
{
    for (int i = 0; i < components.Count(); ++i) {
        text += i == 0 ? "cmsel,," : "cmsel,a,";
        text += components[i].CStr();
        text += "\n";
    }
}

// Base name and extension of a file as an APDL file argument pair: 'name','ext'. The directory
// is dropped: ANSYS reads the file from its working directory.
std::string QuotedFileArgs(const String& path)
{
    return std::string("'") + path.BaseName().CStr() + "','" + path.Extension().CStr() + "'";
}

}  // namespace

void AnsysModelWriter::WriteJIntegralMacro()
{
    const bool materialForces = (options->contour_integral_types & kMaterialForcesBit) != 0;
    std::string text = "/COM, macro for computing J integral\n";
    int calculation = 0;
    for (auto it = model->nodeSets.Begin(); it.Valid(); it.Next()) {
        const String& name = it.Value().name;
        if (!IsFrontNodeSetName(name)) continue;
        const int front = FrontNumber(name);
        int coordSys = 0;
        if (crackTipFrames.Contains(front)) {
            const int* number = crackTipCoordSysNumbers.Lookup(front);
            if (number != nullptr) coordSys = *number;
        }
        text += String::Format("CINT,NEW,%d\n", ++calculation).CStr();
        text += String::Format("CINT,CTNC,Jint_%d\n", front).CStr();
        text += "/COM, norm based on csys id and axis\n";
        text += String::Format("CINT,NORM,%d,%d\n", coordSys, kCrackNormalAxis).CStr();
        text += String::Format("CINT,NCON,%d\n", options->num_contours).CStr();
        text += options->cint_symmetry ? "CINT,SYMM,ON\n" : "CINT,SYMM,OFF\n";
        text += materialForces ? "CINT,TYPE,MFOR\n" : "CINT,TYPE,JINT\n";
    }
    text += "/COM, end Jint macro\n";
    out << text;
}

void AnsysModelWriter::WriteLocalMergeMacro()
{
    if (!options->has_global_model || options->connection_type != kConnectionMerge ||
        options->connection_modify != kModifyRemoveMidside)
        return;
    if (options->global_surf_labels.Count() == 0 || options->merge_surf_labels.Count() == 0) return;
    const List<String> local = FlaggedNames(options->merge_surf_labels, options->merge_surf_used);
    const List<String> global = FlaggedNames(options->global_surf_labels, options->global_surf_used);
    // Half a merge block would leave the local model stripped and unconnected.
    if (local.Count() == 0 || global.Count() == 0) return;

    std::string text = "/COM, select local component\n";
    AppendComponentSelection(text, local);
    text += "cm,local_merge_connection,node\n";
    text += "/COM, remove midside nodes from local\n";
    text += "esln\n";
    text += "emid,remove,both\n";
    text += "modmsh,nocheck\n";
    text += "nsle,u\n";
    text += "ndele,all,all\n";
    text += "modmsh,check\n";
    text += "/COM, select global component\n";
    AppendComponentSelection(text, global);
    text += "cmsel,a,local_merge_connection\n";
    text += "/COM, merge selected nodes\n";
    text += String::Format("nummrg,node,%g,,high\n", DeckNumbers::WrittenValue(options->merge_tol)).CStr();
    text += "allsel,all,all\n";
    out << text;
}

void AnsysModelWriter::WriteInitialStrainMacro()
{
    const AnsysInitialStrainFiles& files = options->initialStrainFiles;
    const std::string coordArgs = QuotedFileArgs(files.coordFile);
    const std::string strainArgs = QuotedFileArgs(files.strainFile);
    const char* coordFormat = files.coordFormat.IsEmpty() ? kDefaultCoordFormat : files.coordFormat.CStr();
    const char* strainFormat = files.strainFormat.IsEmpty() ? kDefaultStrainFormat : files.strainFormat.CStr();

    std::string text;
    text += "! read coordinate and strain data from files \n";
    text += "! \n";
    text += "! delete the arrays if they exist \n";
    text += "*del,crd,,nopr ! hold coordinates \n";
    text += "*del,str,,nopr ! hold strain components at the coordinates \n";
    text += "! \n";
    text += "! get number of rows in these files; dimension arrays accordingly \n";
    // The coordinate file's row count sizes both arrays.
    text += "/INQUIRE,numlines,LINES," + coordArgs + " \n";
    text += "*dim,crd,array,numlines,3 ! coordinate data array \n";
    text += "*dim,str,array,numlines,6 ! 6 strain components array \n";
    text += "! \n";
    text += "! get data from the coordinate and strain component files \n";
    text += "*vread,crd(1,1)," + coordArgs + ",,JIK,3,numlines,1 \n";
    text += std::string("(") + coordFormat + ") \n";
    text += "*vread,str(1,1)," + strainArgs + ",,JIK,6,numlines,1 \n";
    text += std::string("(") + strainFormat + ") \n";
    text += "! \n";
    text += "! create array of node locations in current model \n";
    text += "! along with an array for mapped strain \n";
    text += "! \n";
    text += "*del,ncrd,,nopr \n";
    text += "*del,nstr,,nopr \n";
    text += "! \n";
    text += "*get,maxnd,node,,num,max ! highest node number \n";
    text += "*dim,ncrd,array,maxnd,3 ! node coordinates x,y,z of new mesh \n";
    text += "*dim,nstr,array,maxnd,6 ! node strain components of new mesh \n";
    text += "! \n";
    text += "! *VGET coordinates of the new nodes \n";
    text += "*vget,ncrd(1,1),node,1,loc,x \n";
    text += "*vget,ncrd(1,2),node,1,loc,y \n";
    text += "*vget,ncrd(1,3),node,1,loc,z \n";
    text += "! \n";
    text += "*MOPER,nstr(1,1),ncrd(1,1),MAP,str(1,1),crd(1,1),3  ! map data from file data \n";
    text += "! \n";
    text += "fini \n";
    text += "! \n";
    text += "/solu \n";
    text += "! \n";
    text += "inistate,set,NODE,1 ! node-based initial state \n";
    text += "inistate,set,DTYP,EPEL  ! initial strain \n";
    text += "! using implied looping for speed \n";
    text += "! impose the 6 strain components with INISTATE on nodes 1 through maxnd \n";
    text += "inistate,defi,(1:maxnd),,,,nstr(1:maxnd,1),nstr(1:maxnd,2),nstr(1:maxnd,3),nstr(1:maxnd,4),"
            "nstr(1:maxnd,5),nstr(1:maxnd,6) \n";
    text += "! \n";
    out << text;
}
