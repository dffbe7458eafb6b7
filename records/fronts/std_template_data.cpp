/*
 * Puts one record out in two passes: the first checks the shape of every front, the second formats
 * the text. Since SizeError is thrown in the first pass only, a refused record leaves no partial
 * block on the stream. The id rows are cut at fixed offsets, so the sizes checked first also keep
 * the second pass within the lists.
 */
#include "records/fronts/std_template_data.hpp"

#include <initializer_list>
#include <iomanip>
#include <ostream>

#include "records/base/section_text.hpp"

namespace {

using KTools::List;

// One line: four blanks, then every id of [begin, end) preceded by a blank.
void WriteIds(std::ostream& out, const List<int>& ids, int begin, int end)
{
    out << "    ";
    for (int i = begin; i < end; ++i) out << ' ' << ids[i];
    out << '\n';
}

void WriteNodes(std::ostream& out, const KTools::Dict<int, KTools::Vec3D>& nodes)
{
    for (auto node = nodes.Begin(); node.Valid(); node.Next()) {
        const KTools::Vec3D& v = node.Value();
        out << "  " << node.Key();
        // Putting out a number resets the width, so it is set again for each value; 22 holds the
        // widest at 15 digits, such as -1.23456789012345e-300.
        for (const double value : {v.x, v.y, v.z}) out << ' ' << std::setw(22) << std::setprecision(15) << value;
        out << '\n';
    }
}

}  // namespace

void StdTemplateData::Write(std::ostream& out) const
{
    const int fronts = cornerSets.Count();
    for (int f = 0; f < fronts; ++f) {
        // Tested before sideSets[f] and closed[f] are indexed; set -1 tells this case from a set
        // of the wrong size.
        if (f >= sideSets.Count() || f >= closed.Count()) throw SizeError(f, true, -1, 0);
        for (int j = 0; j < cornerSets[f].Count(); ++j)
            if (cornerSets[f][j].Count() != kCornerSetSize) throw SizeError(f, false, j, cornerSets[f][j].Count());
        for (int j = 0; j < sideSets[f].Count(); ++j)
            if (sideSets[f][j].Count() != kSideSetSize) throw SizeError(f, true, j, sideSets[f][j].Count());
    }

    {
        // The inner braces end this scope before the precision is set below, so its restoring
        // cannot undo that 15.
        const SectionText::StreamScope scope(out, 15);
        out << "STD_TEMPLATE_DATA\n{\nVERSION: " << kVersion << "\nNUM_FRONTS: " << fronts << '\n';
        for (int f = 0; f < fronts; ++f) {
            out << "CRACK_FRONT: " << f << ' ' << cornerSets[f].Count() << ' ' << sideSets[f].Count() << ' '
                << (closed[f] ? "CLOSED" : "OPEN") << '\n';
            for (int j = 0; j < cornerSets[f].Count(); ++j) {
                out << "  CORNER_SET: " << j << '\n';
                WriteIds(out, cornerSets[f][j], 0, 10);
                WriteIds(out, cornerSets[f][j], 10, 19);
            }
            for (int j = 0; j < sideSets[f].Count(); ++j) {
                out << "  SIDE_SET: " << j << '\n';
                WriteIds(out, sideSets[f][j], 0, 9);
                WriteIds(out, sideSets[f][j], 9, 18);
                WriteIds(out, sideSets[f][j], 18, 27);
                WriteIds(out, sideSets[f][j], 27, 34);
            }
        }
        out << "NODE_COORDS: " << nodeCoords.Count() << '\n';
        WriteNodes(out, nodeCoords);
        // Without displacements the whole NODE_DISP part is left out, while NODE_COORDS is written
        // even with a count of 0.
        if (nodeDisp.Count() > 0) {
            out << "NODE_DISP: " << nodeDisp.Count() << '\n';
            WriteNodes(out, nodeDisp);
        }
        out << "}\n";
    }
    // Blocks and sections written after this one inherit its precision.
    out.precision(15);
}
