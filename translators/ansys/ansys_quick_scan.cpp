// Line-by-line scans of an ANSYS deck for the GUI: tokens split at tabs, blanks and commas,
// commands compared on the first token upper-cased, type numbers read like atoi (clamped to
// the int range).
#include "translators/ansys/ansys_quick_scan.hpp"

#include "ktools/base/dict.hpp"
#include "translators/ansys/reader/ansys_file_iterator.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

using KTools::List;
using KTools::Set;
using KTools::String;

// ANSYS element types with mid-side nodes.
constexpr int kQuadraticTypes[] = {87, 90, 92, 95, 98, 117, 122, 123, 127, 128, 147, 148, 186, 187};
// ANSYS element types that can carry a crack surface mesh.
constexpr int kSurfaceMeshTypes[] = {2,   13,  25,  35,  42,  53,  55,  61,  63,  67,  75,  77,
                                     78,  82,  83,  93,  121, 131, 132, 145, 146, 154, 157, 162,
                                     181, 182, 183, 208, 209, 222, 223, 230, 233, 238, 281};

template <int N>
Set<int> TypeSet(const int (&types)[N])
{
    Set<int> set;
    for (int type : types) set.Insert(type);
    return set;
}

// The deck's tokenizer on the stream, rewound to the start with the first line current.
class ScanIterator : public AnsysFileIterator {
public:
    explicit ScanIterator(std::istream& stream) : AnsysFileIterator(stream)
    {
        stream.clear();
        stream.seekg(0);
        pushedBack_.Clear();
        pushedBackLines_.Clear();
        NextLine();
    }
    // Whether the input is used up: the stream at its end and the current line empty.
    bool AtEnd() const { return stream_.eof() && Line().Length() == 0; }
};

String UpperToken(ScanIterator& it, int i) { return it[i].ToUpper(); }

}  // namespace

void ListNodeComponentNames(std::istream& stream, List<String>& names)
{
    ScanIterator it(stream);
    for (; !it.AtEnd(); it.NextLine()) {
        if (it.NumValues() == 0) continue;
        if (UpperToken(it, 0) == "CMBLOCK" && UpperToken(it, 2) == "NODE") names.Append(UpperToken(it, 1));
    }
}

bool HasQuadraticElemTypes(std::istream& stream)
{
    const Set<int> quadratic = TypeSet(kQuadraticTypes);
    ScanIterator it(stream);
    for (; !it.AtEnd(); it.NextLine()) {
        if (it.NumValues() == 0) continue;
        const String command = UpperToken(it, 0);
        if (command == "ET") {
            if (quadratic.Contains(AnsysIntField(it[2].CStr()))) return true;
        } else if (command == "ETBLOCK") {
            it.NextLine();  // the format line
            for (it.NextLine(); it.NumValues() > 0 && !(it[0] == "-1"); it.NextLine())
                if (quadratic.Contains(AnsysIntField(it[1].CStr()))) return true;
            if (it.AtEnd()) return false;
        }
    }
    return false;
}

bool HasSurfaceMeshElemTypes(std::istream& stream)
{
    const Set<int> surfaceMesh = TypeSet(kSurfaceMeshTypes);
    ScanIterator it(stream);
    for (; !it.AtEnd(); it.NextLine()) {
        if (it.NumValues() == 0) continue;
        if (UpperToken(it, 0) == "ET" && surfaceMesh.Contains(AnsysIntField(it[2].CStr()))) return true;
    }
    return false;
}
