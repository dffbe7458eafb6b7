#include "records/fronts/template_nodes.hpp"

#include <iostream>
#include <istream>
#include <ostream>
#include <utility>

#include "records/fronts/dict_file_order.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::List;
using KTools::String;

// The iterator's line at the end of the input has no tokens (lines without tokens are passed
// over), so no line of a section ever looks like it.
bool AtEnd(FileIterator& it) { return it.NumValues() == 0; }

// Takes the next line of a section, which must be there.
void NextSectionLine(FileIterator& it)
{
    it.NextLine();
    if (AtEnd(it)) throw TemplateNodes::FormatException();
}

void ExpectKey(FileIterator& it, const char* key)
{
    NextSectionLine(it);
    if (!(it[0] == key)) throw TemplateNodes::FormatException();
}

int IntToken(FileIterator& it, int i) { return SectionText::ParseInt(it[i]); }

// After a "KEY: k" line: k div 10 lines of ten ids and, when k mod 10 is not 0, one line with
// the rest; further tokens of a line are ignored.
void ReadIdLines(FileIterator& it, int count, List<int>& ids)
{
    if (count < 0) throw TemplateNodes::FormatException();
    for (long long done = 0; done < count; done += TemplateNodes::kPerLine) {
        NextSectionLine(it);
        const int onLine = count - done < TemplateNodes::kPerLine ? static_cast<int>(count - done) : TemplateNodes::kPerLine;
        for (int j = 0; j < onLine; ++j) ids.Append(IntToken(it, j));
    }
}

// A version-1 "RINGS:" or "CIRC:" value: after a count c from 1 to 9 one line whose first token
// is the value; after a larger count c div 10 lines whose first tokens are taken in turn (the
// last one stays) and, when c mod 10 is not 0, one more line skipped; after a count of 0 or less
// no line, and the value keeps its default.
void ReadOldCountedValue(FileIterator& it, const char* key, int& value)
{
    ExpectKey(it, key);
    const int count = IntToken(it, 1);
    if (count <= 0) return;
    if (count < 10) {
        NextSectionLine(it);
        value = IntToken(it, 0);
        return;
    }
    for (int line = 0; line < count / 10; ++line) {
        NextSectionLine(it);
        value = IntToken(it, 0);
    }
    if (count % 10 != 0) NextSectionLine(it);
}

// The front nodes of a version-1 front, picked from its node list at the template's slice
// positions. A position outside the list means the list is not the template the attributes
// describe: the section is refused rather than a front made up.
void DeriveOldFrontNodes(TemplateNodes::FrontData& front)
{
    const List<int>& nodes = front.nodes;
    const auto at = [&nodes](long long index) {
        if (index < 0 || index >= nodes.Count()) throw TemplateNodes::FormatException();
        return nodes[static_cast<int>(index)];
    };
    const long long rings = front.rings;
    const long long circ = front.circ;
    const long long corner = rings * (3 * circ - 1) + 1;   // default corner stride
    const long long mid = rings * circ + 1;                // default mid stride
    const long long layers = front.layers;
    List<int>& out = front.frontNodes;

    if (front.stride == 1) {
        const long long sliceCount = (layers - 1) / 2;
        const long long step = circ == 2 ? 2 * rings + 6 : corner + mid;
        // Positions that did not advance would repeat the same nodes sliceCount times.
        if (sliceCount > 0 && step <= 0) throw TemplateNodes::FormatException();
        for (long long k = 0; k < sliceCount; ++k) {
            const long long d = k * step;
            out.Append(at(d));
            out.Append(at(circ == 2 ? d + 5 : d + corner));
        }
        out.Append(at(sliceCount * step));
        if (out[-1] == out[0]) front.closed = true;
        return;
    }

    const long long sliceCount = layers / 3;
    const long long step = circ == 2 ? 2 * rings + 11 : 2 * corner + mid;
    if (sliceCount > 0 && step <= 0) throw TemplateNodes::FormatException();
    for (long long k = 0; k < sliceCount; ++k) {
        const long long d = k * step;
        out.Append(at(d));
        if (circ == 2) {
            out.Append(at(d + 5));
            out.Append(at(d + 2 * rings + 6));
        } else {
            out.Append(at(d + corner));
            out.Append(at(d + corner + mid));
        }
    }
}

// The optional lines of a version-2 front, in any order, up to the line that ends the front
// (put back for the caller): the closing line or the next "FRONT:" line.
void ReadOptionalLines(FileIterator& it, TemplateNodes::FrontData& front)
{
    for (;;) {
        NextSectionLine(it);
        const String key = it[0];
        // ")" closes a section as "}" does, so it also ends the last front: skipped as an
        // unknown line it would let the scan run on into the sections after this one.
        if (key == "}" || key == ")" || key == "FRONT:") {
            it.PushBackLine();
            return;
        }
        if (key == "SYMMETRIC:") {
            front.symmetric = true;
        } else if (key == "NOTCH:") {
            front.notch = 1;
        } else if (key == "TETS:") {
            front.tets = true;
        } else if (key == "START_ELEM_ID:") {
            front.startElemId = IntToken(it, 1);
        } else if (key == "CORNER_STRIDE:") {
            front.cornerStride = IntToken(it, 1);
        } else if (key == "MID_STRIDE:") {
            front.midStride = IntToken(it, 1);
        } else if (key == "RING_STARTS:") {
            for (int i = 1; i < it.NumValues(); ++i) front.ringStarts.Append(IntToken(it, i));
        }
        // Any other line is passed over.
    }
}

void WriteIdLines(std::ostream& out, const char* key, const List<int>& ids)
{
    out << key << ' ' << ids.Count();
    for (int i = 0; i < ids.Count(); ++i) {
        if (i % TemplateNodes::kPerLine == 0) out << '\n';
        out << ' ' << ids[i];
    }
    out << '\n';
}

}  // namespace

// ----- TemplateNodes -----

void TemplateNodes::AddFront(int id, int linear, int layers, int startElemId, const List<int>& nodes,
                             const List<int>& frontNodes, int rings, int circ, bool closed, bool symmetric,
                             int stride, int notch, bool tets, int cornerStride, int midStride,
                             const List<int>& ringStarts)
{
    FrontData front;
    front.frontId = id;
    front.linear = linear;
    front.layers = layers;
    front.startElemId = startElemId;
    front.nodes = nodes;
    front.frontNodes = frontNodes;
    front.rings = rings;
    front.circ = circ;
    front.closed = closed;
    front.symmetric = symmetric;
    front.stride = stride;
    front.notch = notch;
    front.tets = tets;
    front.cornerStride = cornerStride;
    front.midStride = midStride;
    front.ringStarts = ringStarts;
    fronts.Append(std::move(front));
}

void TemplateNodes::Read(FileIterator& it)
try {
    fronts.Clear();

    // The keyword line may have been taken by the caller; the bracket line is not examined.
    NextSectionLine(it);
    if (it[0] == "TEMPLATENODES") NextSectionLine(it);

    ExpectKey(it, "VERSION:");
    const int version = IntToken(it, 1);
    if (version > kVersion) throw VersionException();
    const bool old = version < 2;

    ExpectKey(it, "NUM_FRONTS:");
    const int frontCount = IntToken(it, 1);
    for (int n = 0; n < frontCount; ++n) {
        fronts.AppendDefault();
        FrontData& front = fronts[-1];

        ExpectKey(it, "FRONT:");
        front.frontId = IntToken(it, 1);
        front.linear = IntToken(it, 2);
        front.layers = IntToken(it, 3);
        if (it.NumValues() >= 5) front.closed = IntToken(it, 4) != 0;
        if (it.NumValues() >= 6) front.stride = IntToken(it, 5);

        ExpectKey(it, "NODES:");
        ReadIdLines(it, IntToken(it, 1), front.nodes);

        if (old) {
            ReadOldCountedValue(it, "RINGS:", front.rings);
            ReadOldCountedValue(it, "CIRC:", front.circ);
            DeriveOldFrontNodes(front);
            continue;
        }

        ExpectKey(it, "FRONT_NODES:");
        ReadIdLines(it, IntToken(it, 1), front.frontNodes);
        ExpectKey(it, "RINGS:");
        front.rings = IntToken(it, 1);
        ExpectKey(it, "CIRC:");
        front.circ = IntToken(it, 1);
        ReadOptionalLines(it, front);
    }

    NextSectionLine(it);
    if (!(it[0] == "}") && !(it[0] == ")")) throw FormatException();
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void TemplateNodes::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    out << "TEMPLATENODES\n{\nVERSION: " << kVersion << "\nNUM_FRONTS: " << fronts.Count() << '\n';
    for (const FrontData& front : fronts) {
        out << "FRONT: " << front.frontId << ' ' << front.linear << ' ' << front.layers << ' '
            << (front.closed ? 1 : 0) << ' ' << front.stride << '\n';
        WriteIdLines(out, "NODES:", front.nodes);
        WriteIdLines(out, "FRONT_NODES:", front.frontNodes);
        out << "RINGS: " << front.rings << "\nCIRC: " << front.circ << '\n';
        if (front.symmetric) out << "SYMMETRIC:\n";
        if (front.notch == 1) out << "NOTCH:\n";
        if (front.tets) out << "TETS:\n";
        if (front.startElemId > 1) out << "START_ELEM_ID: " << front.startElemId << '\n';
        if (front.cornerStride > 0)
            out << "CORNER_STRIDE: " << front.cornerStride << "\nMID_STRIDE: " << front.midStride << '\n';
        if (front.ringStarts.Count() > 0) {
            out << "RING_STARTS:";
            for (const int start : front.ringStarts) out << ' ' << start;
            out << '\n';
        }
    }
    out << "}\n";
}

// ----- TemplateNodeCoords -----

namespace {

void ExpectCoordsKey(FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key)) throw TemplateNodeCoords::FormatException();
}

}  // namespace

void TemplateNodeCoords::Build(const TemplateNodes& templateNodes, const KTools::FemModel& model)
{
    fronts.Clear();
    for (const TemplateNodes::FrontData& data : templateNodes.fronts) {
        fronts.AppendDefault();
        FrontData& front = fronts[-1];
        front.frontId = data.frontId;
        for (const int nodeId : data.nodes) {
            if (front.coords.Contains(nodeId)) continue;
            const KTools::FemModel::Node* node = model.FindNode(nodeId);
            if (node == nullptr) {
                std::cerr << "Unknown template node: " << nodeId << '\n';
                continue;
            }
            front.coords.Insert(nodeId, node->position);
        }
    }
    const double minEdge = model.MinEdgeLength();
    tolerance = minEdge > 0.0 ? minEdge / 2.0 : kMinTolerance;
}

bool TemplateNodeCoords::Matches(int nodeId, const KTools::Vec3D& point) const
{
    for (const FrontData& front : fronts) {
        const KTools::Vec3D* stored = front.coords.Lookup(nodeId);
        if (stored != nullptr) return (*stored - point).Length() <= tolerance;
    }
    return false;
}

void TemplateNodeCoords::Read(std::istream& in)
{
    FileIterator it(in, 0);
    try {
        fronts.Clear();

        // The keyword line may still be to come; the bracket line is not examined.
        it.NextLine();
        if (it[0] == "TEMPLATENODECOORDS") it.NextLine();

        ExpectCoordsKey(it, "VERSION:");
        if (SectionText::ParseInt(it[1]) > kVersion) throw VersionException();
        ExpectCoordsKey(it, "NUM_FRONTS:");
        const int frontCount = SectionText::ParseInt(it[1]);
        ExpectCoordsKey(it, "TOLERANCE:");
        tolerance = SectionText::ParseReal(it[1]);

        for (int n = 0; n < frontCount; ++n) {
            fronts.AppendDefault();
            FrontData& front = fronts[-1];
            ExpectCoordsKey(it, "FRONT:");
            front.frontId = SectionText::ParseInt(it[1]);
            ExpectCoordsKey(it, "NODES:");
            const int nodeCount = SectionText::ParseInt(it[1]);
            // A line without four tokens, the end of the input among them, throws: the loop always
            // moves on or stops.
            List<KTools::Pair<int, KTools::Vec3D>> read;
            for (int k = 0; k < nodeCount; ++k) {
                it.NextLine();
                const KTools::Vec3D position(SectionText::ParseReal(it[1]), SectionText::ParseReal(it[2]),
                                             SectionText::ParseReal(it[3]));
                read.Append(KTools::Pair<int, KTools::Vec3D>{SectionText::ParseInt(it[0]), position});
            }
            FillDictInFileOrder(front.coords, read);
        }

        it.NextLine();
        if (!(it[0] == "}") && !(it[0] == ")")) throw FormatException();
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);  // the place where the read stopped, for the message
        throw;
    }
}

void TemplateNodeCoords::Write(std::ostream& out) const
{
    // The precision in force is kept: the database writer chooses it for every section.
    const SectionText::StreamScope scope(out, out.precision());
    out << "TEMPLATENODECOORDS\n{\nVERSION: " << kVersion << "\nNUM_FRONTS: " << fronts.Count()
        << "\nTOLERANCE: " << tolerance << '\n';
    for (const FrontData& front : fronts) {
        out << "FRONT: " << front.frontId << "\nNODES: " << front.coords.Count() << '\n';
        for (auto c = front.coords.Begin(); c.Valid(); c.Next()) {
            const KTools::Vec3D& p = c.Value();
            out << ' ' << c.Key() << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
    }
    out << "}\n";
}
