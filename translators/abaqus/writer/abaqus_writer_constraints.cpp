// *TIE, *Rigid Body, *MPC, *Coupling and *EQUATION at the model level of the written file.
// Reals go out in the stream's format (the node writer leaves it at %.11e).
#include <cstring>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// Either kind of name will do, a single surface or a surface set. WriteTies uses this to tell ties
// on surfaces from ties on anything else.
bool IsSurfaceName(const FemModel& model, const String& name)
{
    return model.surfaceNames.Contains(name) || model.surfSetNames.Contains(name);
}

// The degree number of a degree name, or 0 for "NOBC".
int DofNumber(const String& name)
{
    // The position in this table plus one is the degree number, so "UX" gives 1 and "RZ" gives 6;
    // reordering the names would change the written equations.
    static const char* const names[] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i]) return i + 1;
    // Any other text ends up here too, not just "NOBC". The dof lambda in WriteEquations takes 0
    // as the sign to look for a stored number.
    return 0;
}

}  // namespace

// Walks both names in step, so "S2" sorts before "S10": the S matches, then the runs "2" and "10"
// are compared as numbers. Names that differ only in leading zeros are still told apart at the
// end, so two different names never count as equal.
bool AbaqusModelWriter::NaturalLess(const String& a, const String& b)
{
    // Runs of digits compare by their value, everything else byte by byte.
    const char* p = a.CStr();
    const char* q = b.CStr();
    while (*p != '\0' && *q != '\0') {
        const bool pd = *p >= '0' && *p <= '9';
        const bool qd = *q >= '0' && *q <= '9';
        if (pd && qd) {
            // Leading zeros are skipped before the runs are measured, so "007" counts as one digit
            // and sorts before "12".
            const char* pe = p;
            const char* qe = q;
            while (*p == '0') ++p;
            while (*q == '0') ++q;
            for (pe = p; *pe >= '0' && *pe <= '9'; ++pe) {
            }
            for (qe = q; *qe >= '0' && *qe <= '9'; ++qe) {
            }
            // Without leading zeros the longer run is the larger number. Nothing is converted to
            // an integer, so a run of any length compares without overflow.
            if (pe - p != qe - q) return pe - p < qe - q;
            // For runs of equal length the first differing digit decides. If none differs, p and q
            // both end just past their runs and the outer loop goes on from there.
            for (; p < pe; ++p, ++q)
                if (*p != *q) return *p < *q;
            continue;
        }
        // The cast keeps bytes above 127 after the ASCII characters, whether or not plain char is
        // signed.
        if (*p != *q) return static_cast<unsigned char>(*p) < static_cast<unsigned char>(*q);
        ++p;
        ++q;
    }
    // One name ran out first, and the shorter one comes first: "S" before "S1".
    if (*p != *q) return *p == '\0';
    // Both names ended together, so they differ at most in leading zeros. The byte order settles
    // it: "S02" comes before "S2".
    return std::strcmp(a.CStr(), b.CStr()) < 0;
}

void AbaqusModelWriter::WriteTies()
{
    for (const String& tieName : NaturalOrder(model.ties)) {
        const FemModel::Tie& tie = *model.ties.Lookup(tieName);
        // The pair loop at the end indexes both lists with the same j, so a tie with unequal lists
        // is left out.
        if (tie.mainSurfaces.Count() != tie.mateSurfaces.Count()) continue;
        bool named = false;
        // One known surface name on either side is enough to keep the tie. With both lists empty,
        // named stays false and the tie is skipped.
        for (const String& name : tie.mainSurfaces) named = named || IsSurfaceName(model, name);
        for (const String& name : tie.mateSurfaces) named = named || IsSurfaceName(model, name);
        if (!named) continue;
        out << "** tie master/slave surfaces\n";
        const FemModel::ValueDict* values = tie.values.get();
        // A tie read from another code (a NASTRAN glue set keeps its card fields as a list under
        // this name) has no *TIE line of its own: it gets the default one.
        const std::unique_ptr<FemModel::Value>* tieLine = values != nullptr ? values->Lookup("tie_data") : nullptr;
        // The type is checked before the text is fetched, because the same key can hold a list. A
        // stored string replaces the whole keyword line, so the tie's name and tolerance are not
        // added to it.
        if (tieLine != nullptr && *tieLine != nullptr && (*tieLine)->TypeCode() == FemModel::kValueString) {
            String line;
            out << FemModel::GetStringValue(*values, line, "tie_data").CStr() << '\n';
        } else if (values != nullptr) {
            out << "*TIE, NAME=" << AbaqusQuotedName(tie.name).CStr();
            // Both parameters are optional here; without them the line carries just the name. The
            // 0.01 tolerance below is for ties that have no value dictionary at all.
            if (values->Contains("ADJUST")) {
                String adjust;
                out << " , adjust=" << FemModel::GetStringValue(*values, adjust, "ADJUST").CStr();
            }
            if (values->Contains("POSITION_TOL"))
                out << " , POSITION TOLERANCE=" << FemModel::GetFloatValue(*values, "POSITION_TOL");
            out << '\n';
        } else {
            out << "*TIE, NAME=" << AbaqusQuotedName(tie.name).CStr() << " , POSITION TOLERANCE=0.01\n";
        }
        // The mate surface goes first because Abaqus reads a *TIE data line as slave, then master.
        for (int j = 0; j < tie.mateSurfaces.Count(); ++j)
            out << tie.mateSurfaces[j].CStr() << ", " << tie.mainSurfaces[j].CStr() << '\n';
    }
}

void AbaqusModelWriter::WriteRigidBodies()
{
    for (int id : SortedKeys(model.rigidBodies)) {
        const FemModel::RigidBody& body = *model.rigidBodies.Lookup(id);
        out << "*Rigid Body, ref node=" << body.refNode.CStr();
        // The analytical surface replaces the node and element sets, but only if a reference node
        // is named as well. Otherwise each set that has a name is added, so several can stand on
        // one line.
        if (!body.refNode.IsEmpty() && !body.analyticalSurface.IsEmpty()) {
            out << ", analytical surface=" << body.analyticalSurface.CStr();
        } else {
            if (!body.pinNodeSet.IsEmpty()) out << ", pin nset=" << body.pinNodeSet.CStr();
            if (!body.tieNodeSet.IsEmpty()) out << ", tie nset=" << body.tieNodeSet.CStr();
            if (!body.elemSet.IsEmpty()) out << ", elset=" << body.elemSet.CStr();
        }
        // The stored parameters continue the keyword line, so they must go out before the line is
        // closed.
        if (body.values && body.values->Contains("abaqus_other_params")) {
            String other;
            out << ", " << FemModel::GetStringValue(*body.values, other, "abaqus_other_params").CStr();
        }
        out << '\n';
    }
}

// Works in two passes over the same ids: the first finds out whether an *MPC header is needed, the
// second writes the data lines under that one header.
void AbaqusModelWriter::WriteMpcs()
{
    struct Row {
        int type;
        int independents;
        const char* name;
    };
    // The second column is the number of independent nodes the type must have. A QUADRATIC
    // constraint with nodes 11, 12, 13 and second node 5 gives "QUADRATIC, 5, 11, 12, 13".
    static const Row rows[] = {{FemModel::Constraint::kMpcLinear, 2, "LINEAR"},
                               {FemModel::Constraint::kMpcQuadratic, 3, "QUADRATIC"},
                               {FemModel::Constraint::kMpcBilinear, 4, "BILINEAR"},
                               {FemModel::Constraint::kMpcCBiquad, 8, "C BIQUAD"}};
    const List<int> ids = SortedKeys(model.constraints);
    bool any = false;
    for (int id : ids) {
        const int type = model.constraints.Lookup(id)->type;
        // This is a range test on the type values, so any constraint type numbered between
        // kMpcBeam and kMpcCBiquad also brings out the header.
        any = any || (type >= FemModel::Constraint::kMpcBeam && type <= FemModel::Constraint::kMpcCBiquad);
    }
    if (!any) return;
    out << "*MPC\n";
    for (int id : ids) {
        const FemModel::Constraint& mpc = *model.constraints.Lookup(id);
        // A beam constraint is written by names from its values, not from its node lists, so it is
        // handled before the node counts are looked at.
        if (mpc.type == FemModel::Constraint::kMpcBeam) {
            String surface;
            String ref;
            if (mpc.values && mpc.values->Contains("CouplingSurface"))
                FemModel::GetStringValue(*mpc.values, surface, "CouplingSurface");
            if (mpc.values && mpc.values->Contains("RefNode")) FemModel::GetStringValue(*mpc.values, ref, "RefNode");
            out << "BEAM, " << surface.CStr() << ", " << ref.CStr() << '\n';
            continue;
        }
        // A stored line wins over the table and goes out unchanged, with no check of type or node
        // count.
        if (mpc.values && mpc.values->Contains("abaqus_mpc_line")) {
            String line;
            out << FemModel::GetStringValue(*mpc.values, line, "abaqus_mpc_line").CStr() << '\n';
            continue;
        }
        for (const Row& row : rows) {
            // A row applies only if the type, the independent count and the single dependent node
            // all match; a constraint that fits no row adds no line.
            if (mpc.type != row.type || mpc.nodes.Count() != row.independents || mpc.secondNodes.Count() != 1) continue;
            out << row.name << ", " << mpc.secondNodes[0];
            for (int node : mpc.nodes) out << ", " << node;
            out << '\n';
        }
    }
}

void AbaqusModelWriter::WriteCouplings()
{
    for (int id : SortedKeys(model.couplings)) {
        const FemModel::Coupling& coupling = *model.couplings.Lookup(id);
        out << "*Coupling, constraint name=" << AbaqusQuotedName(coupling.name).CStr() << ", ref node=" << coupling.refNode.CStr()
            << ", surface=" << coupling.surface.CStr();
        if (!coupling.orientation.IsEmpty()) out << ", orientation=" << AbaqusQuotedName(coupling.orientation).CStr();
        out << '\n';
        // The stored lines must follow their own *Coupling line directly and go out as they are,
        // so they have to be complete Abaqus input. Without them the coupling ends at its keyword
        // line.
        if (!coupling.values || !coupling.values->Contains("coupling_data")) continue;
        for (const String& line : *FemModel::GetStringListValue(*coupling.values, "coupling_data"))
            out << line.CStr() << '\n';
    }
}

void AbaqusModelWriter::WriteEquations()
{
    for (int id : SortedKeys(model.equations)) {
        const FemModel::Equation& equation = *model.equations.Lookup(id);
        const FemModel::ValueDict* values = equation.values.get();
        List<String> groups;
        String refGroup;
        const List<int>* numbers = nullptr;
        const List<int>* groupTerms = nullptr;
        if (values != nullptr) {
            if (values->Contains("abaqus_group_terms")) {
                // The cast gives null when the value is not an integer list. The pointer then
                // stays null, as if the key were absent, and one of the other layouts is chosen.
                const auto* stored =
                    dynamic_cast<const FemModel::ValueIntList*>(values->Lookup("abaqus_group_terms")->get());
                if (stored != nullptr) groupTerms = &stored->value;
            }
            if (values->Contains("group_list")) groups = *FemModel::GetStringListValue(*values, "group_list");
            if (values->Contains("ref_group")) FemModel::GetStringValue(*values, refGroup, "ref_group");
            if (values->Contains("abaqus_dofs")) {
                const auto* stored = dynamic_cast<const FemModel::ValueIntList*>(values->Lookup("abaqus_dofs")->get());
                if (stored != nullptr) numbers = &stored->value;
            }
        }
        const int n = equation.nodes.Count();
        // The shorter list sets the number of usable terms, so dof and coef cannot read past
        // either one; beyond it both give zero.
        const int terms = equation.dofs.Count() < equation.coefficients.Count() ? equation.dofs.Count()
                                                                               : equation.coefficients.Count();
        // A degree outside 1 to 6 keeps the number it was read with.
        auto dof = [&](int k) {
            if (k >= terms) return 0;
            const int named = DofNumber(equation.dofs[k]);
            // A named degree wins over the stored number. With "NOBC" at term 2 and stored numbers
            // 1, 1, 11, dof(2) gives 11.
            if (named == 0 && numbers != nullptr && k < numbers->Count()) return (*numbers)[k];
            return named;
        };
        auto coef = [&](int k) { return k < terms ? equation.coefficients[k] : 0.0; };
        if (n == 0 && groups.Count() == 0) continue;
        out << "*EQUATION\n";
        // The stored positions are used only if they account for every term: as many positions as
        // groups, and nodes plus groups equal to the terms. They must also rise strictly within
        // range, which keeps nodeIndex and groupIndex inside their lists below.
        bool inPlace = groupTerms != nullptr && groupTerms->Count() == groups.Count() && terms == n + groups.Count();
        for (int g = 0; inPlace && g < groups.Count(); ++g)
            inPlace = (*groupTerms)[g] >= 0 && (*groupTerms)[g] < terms && (g == 0 || (*groupTerms)[g] > (*groupTerms)[g - 1]);
        if (inPlace) {
            // Read from a deck: every term where it stood, set terms among node terms.
            out << terms << '\n';
            int nodeIndex = 0;
            int groupIndex = 0;
            // With nodes 7 and 9, one group and stored position 1, the terms come out as 7, the
            // group, then 9, the last on a new line because a line holds two terms.
            for (int k = 0; k < terms; ++k) {
                if (groupIndex < groups.Count() && (*groupTerms)[groupIndex] == k)
                    out << groups[groupIndex++].CStr();
                else
                    out << equation.nodes[nodeIndex++];
                out << ", " << dof(k) << ", " << coef(k);
                if (k + 1 < terms) out << (k % 2 == 1 ? ", \n" : ", ");
            }
            out << '\n';
        } else if (n > 0 && groups.Count() == 0) {
            out << n << '\n';
            // Two terms go on each line, and a line that is continued ends in a comma. Three nodes
            // give one line with terms 0 and 1 and a second with term 2 alone.
            for (int k = 0; k < n; k += 2) {
                out << equation.nodes[k] << ", " << dof(k) << ", " << coef(k);
                if (k + 1 < n) out << ", " << equation.nodes[k + 1] << ", " << dof(k + 1) << ", " << coef(k + 1);
                out << (k + 2 < n ? ", \n" : "\n");
            }
        } else if (n > 0 && !refGroup.IsEmpty()) {
            // The reference group is term 0: each node's degree and coefficient sit one term on.
            out << n + 1 << '\n';
            // The first line already uses node 0, so the loop starts at node 1. With three nodes
            // the count is 4: the group and node 0 take terms 0 and 1, nodes 1 and 2 take terms 2
            // and 3.
            out << refGroup.CStr() << ", " << dof(0) << ", " << coef(0) << ", " << equation.nodes[0] << ", " << dof(1)
                << ", " << coef(1) << (n > 1 ? ",\n" : "\n");
            for (int k = 1; k < n; k += 2) {
                out << equation.nodes[k] << ", " << dof(k + 1) << ", " << coef(k + 1);
                if (k + 1 < n) out << ", " << equation.nodes[k + 1] << ", " << dof(k + 2) << ", " << coef(k + 2);
                out << (k + 2 < n ? ", \n" : "\n");
            }
        } else {
            // Here the groups alone are the terms, so group k takes degree and coefficient k with
            // no shift.
            const int g = groups.Count();
            out << g << '\n';
            for (int k = 0; k < g; k += 2) {
                out << groups[k].CStr() << ", " << dof(k) << ", " << coef(k);
                if (k + 1 < g) out << ", " << groups[k + 1].CStr() << ", " << dof(k + 1) << ", " << coef(k + 1);
                out << (k + 2 < g ? ", \n" : "\n");
            }
        }
    }
}
