// The test dump of a model: nodes and solid elements as plain text, so that scripted tests can
// compare a model with an expected one line by line.
#include <fstream>
#include <locale>

#include "ktools/fem/fem_model.hpp"

namespace KTools {

void FemModel::DumpTestModel(int flags) const
{
    // The stream's default floating-point form (six significant digits, the shorter of fixed and
    // exponent notation), with the C locale's decimal point whatever the user's locale.
    std::ofstream out;
    out.imbue(std::locale::classic());
    out.open(kTestDumpFileName, std::ios::out | std::ios::trunc);
    if (!out) return;   // a test aid: a file that cannot be made is not worth an error

    if ((flags & kDumpNodes) != 0) {
        out << "NODES: " << nodes.Count() << '\n';
        for (auto it = nodes.Begin(); it.Valid(); it.Next()) {
            const Node& node = it.Value();
            out << node.id << ' ' << node.position.x << ' ' << node.position.y << ' '
                << node.position.z << ' ' << node.coordSys << '\n';
        }
    }
    if ((flags & kDumpElems) != 0) {
        out << "ELEMS: " << elems.Count() << '\n';
        for (auto it = elems.Begin(); it.Valid(); it.Next()) {
            const Elem& elem = it.Value();
            out << elem.id << ' ' << elem.section << ' ' << static_cast<int>(elem.type) << ' '
                << elem.nodes.Count() << '\n';
            out << "   ";
            for (const int nodeId : elem.nodes) out << ' ' << nodeId;
            out << '\n';
        }
    }
}

}  // namespace KTools
