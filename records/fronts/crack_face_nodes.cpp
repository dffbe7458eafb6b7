// The "CRACKFACENODES" section: reader of versions 1 to 3 and writer of version 3. The model
// operations are in crack_face_nodes_model.cpp.
#include "records/fronts/crack_face_nodes.hpp"

#include <istream>
#include <ostream>
#include <utility>

#include "records/fronts/dict_file_order.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::Dict;
using KTools::FileIterator;
using KTools::List;
using KTools::String;
using Format = CrackFaceNodes::FormatException;

// Node ids of a front: the first line holds at most this many after its three leading values.
constexpr int kFirstLineIds = 7;
// Ids per line of the front continuation lines and of the void sets.
constexpr int kPerLine = 10;

int IntToken(FileIterator& it, int i) { return SectionText::ParseInt(it[i]); }

// Takes the next line of a section, which must be there: the iterator's line at the end of the
// input is the only one without tokens.
void NextSectionLine(FileIterator& it)
{
    it.NextLine();
    if (it.NumValues() == 0) throw Format();
}

// Takes the next line of a list that is not complete yet. The closing line cannot be one: a
// count larger than the ids present would otherwise read on into the sections that follow.
void NextListLine(FileIterator& it)
{
    NextSectionLine(it);
    if (it[0] == "}") throw Format();
}

// The count of a version-3 block key line; a key line without it is malformed.
int BlockCount(FileIterator& it)
{
    if (it.NumValues() < 2) throw Format();
    return IntToken(it, 1);
}

using Entries = List<KTools::Pair<int, int>>;

// The id tables of a section as read, in file order; filled into the record's tables at the
// end of the section (FillDictInFileOrder), so that they walk in the order written.
struct ReadTables {
    Entries nodePairs;
    Entries facePairs;
    Entries voidNodes;
    Entries voidFaces;
    Dict<int, int> distinctVoidNodes;
    Dict<int, int> distinctVoidFaces;
};

void ReadPairBlock(FileIterator& it, Entries& pairs)
{
    const int count = BlockCount(it);
    for (int n = 0; n < count; ++n) {
        NextSectionLine(it);
        if (it.NumValues() < 2) throw Format();
        pairs.Append(KTools::Pair<int, int>{IntToken(it, 0), IntToken(it, 1)});
    }
}

void ReadFrontBlock(FileIterator& it, List<CrackFaceNodes::FrontEntry>& fronts)
{
    const int count = BlockCount(it);
    for (int n = 0; n < count; ++n) {
        NextSectionLine(it);
        if (it.NumValues() < 2) throw Format();
        fronts.AppendDefault();
        CrackFaceNodes::FrontEntry& front = fronts[-1];
        front.second = IntToken(it, 0);
        const int nodeCount = IntToken(it, 1);
        front.third = it.NumValues() > 2 && IntToken(it, 2) == 1;
        for (int i = 3; i < it.NumValues(); ++i) front.first.Append(IntToken(it, i));
        while (front.first.Count() < nodeCount) {
            NextListLine(it);
            for (int i = 0; i < it.NumValues(); ++i) front.first.Append(IntToken(it, i));
        }
    }
}

// Takes lines until the set holds count distinct ids.
void ReadIdSetBlock(FileIterator& it, Entries& ids, Dict<int, int>& distinct)
{
    const int count = BlockCount(it);
    while (distinct.Count() < count) {
        NextListLine(it);
        for (int i = 0; i < it.NumValues(); ++i) {
            const int id = IntToken(it, i);
            distinct.Insert(id);
            ids.Append(KTools::Pair<int, int>{id, 0});
        }
    }
}

void SkipLines(FileIterator& it, int count)
{
    for (int n = 0; n < count; ++n) NextListLine(it);
}

// Version 3: blocks in any order up to the closing line.
void ReadBlocks(FileIterator& it, CrackFaceNodes& record)
{
    ReadTables read;
    for (;;) {
        NextSectionLine(it);
        const String key = it[0];
        if (key == "}") break;
        if (key == "CRACK_NODE_PAIRS:") {
            ReadPairBlock(it, read.nodePairs);
        } else if (key == "CRACK_FACE_PAIRS:") {
            ReadPairBlock(it, read.facePairs);
        } else if (key == "CRACK_FRONTS:") {
            ReadFrontBlock(it, record.crackFronts);
        } else if (key == "VOID_NODES:") {
            ReadIdSetBlock(it, read.voidNodes, read.distinctVoidNodes);
        } else if (key == "VOID_FACES:") {
            ReadIdSetBlock(it, read.voidFaces, read.distinctVoidFaces);
        } else if (key == "SURFACE_COORDS:" || key == "SURFACE_ELEMS:") {
            // Written for outside readers; the model they describe is read from its own file.
            SkipLines(it, BlockCount(it));
        } else {
            throw Format();
        }
    }
    FillDictInFileOrder(record.nodePairs, read.nodePairs);
    FillDictInFileOrder(record.facePairs, read.facePairs);
    FillDictInFileOrder(record.voidNodes, read.voidNodes);
    FillDictInFileOrder(record.voidFaces, read.voidFaces);
}

void ExpectOldKey(FileIterator& it, const char* key)
{
    NextSectionLine(it);
    if (!(it[0] == key)) throw Format();
}

// The pairs of an old section that ends right after them: the nodes paired with -1 form one
// closed front with id 0, the other pairs are split into main-side and mate-side nodes.
void MakeOldestLayout(CrackFaceNodes& record)
{
    record.mainSideNodes.Clear();
    record.mateSideNodes.Clear();
    record.crackFronts.Clear();
    CrackFaceNodes::FrontEntry front;
    front.second = 0;
    front.third = true;
    for (auto p = record.nodePairs.Begin(); p.Valid(); p.Next()) {
        if (p.Value() == -1) {
            front.first.Append(p.Key());
        } else {
            record.mainSideNodes.Insert(p.Key());
            record.mateSideNodes.Insert(p.Value());
        }
    }
    record.crackFronts.Append(std::move(front));
}

// Versions 1 and 2: corner pairs, then optionally the coordinates (skipped), the crack faces
// and the fronts.
void ReadOldFormat(FileIterator& it, int version, CrackFaceNodes& record)
{
    record.oldFormat = true;
    record.oldFormatFaces.Clear();

    NextSectionLine(it);
    if (!(it[0] == "NUM_PAIRS:") && !(it[0] == "NODE_PAIRS:")) throw Format();
    const int pairCount = IntToken(it, 1);
    Entries pairs;
    for (int n = 0; n < pairCount; ++n) {
        NextSectionLine(it);
        pairs.Append(KTools::Pair<int, int>{IntToken(it, 0), IntToken(it, 1)});
    }
    FillDictInFileOrder(record.nodePairs, pairs);

    NextSectionLine(it);
    if (it[0] == "}") {
        MakeOldestLayout(record);
        return;
    }
    if (!(it[0] == "NUM_COORDS:")) throw Format();
    SkipLines(it, IntToken(it, 1));

    ExpectOldKey(it, "NUM_ELEMS:");
    const int faceCount = IntToken(it, 1);
    for (int n = 0; n < faceCount; ++n) {
        NextListLine(it);
        List<int> face;
        for (int i = 0; i < it.NumValues(); ++i) face.Append(IntToken(it, i));
        record.oldFormatFaces.Append(std::move(face));
    }

    ExpectOldKey(it, "NUM_FRONTS:");
    const int frontCount = IntToken(it, 1);
    for (int k = 0; k < frontCount; ++k) {
        NextListLine(it);
        const int nodeCount = IntToken(it, 0);
        if (nodeCount < 0) throw Format();
        record.crackFronts.AppendDefault();
        CrackFaceNodes::FrontEntry& front = record.crackFronts[-1];
        front.second = k;
        // A quadratic front alternates corner and mid-side nodes: an open one runs from corner
        // to corner over an odd count, a closed loop (its first node not repeated) an even one.
        front.third = nodeCount % 2 == 0;
        if (version < 2) {
            for (int i = 1; i <= nodeCount; ++i) front.first.Append(IntToken(it, i));
            continue;
        }
        for (long long done = 0; done < nodeCount; done += kPerLine) {
            NextListLine(it);
            const int onLine = nodeCount - done < kPerLine ? static_cast<int>(nodeCount - done) : kPerLine;
            for (int j = 0; j < onLine; ++j) front.first.Append(IntToken(it, j));
        }
    }

    ExpectOldKey(it, "}");
}

void WritePairs(std::ostream& out, const char* key, const Dict<int, int>& pairs)
{
    if (pairs.Count() == 0) return;
    out << key << ' ' << pairs.Count() << '\n';
    for (auto p = pairs.Begin(); p.Valid(); p.Next()) out << p.Key() << ' ' << p.Value() << '\n';
}

void WriteIdSet(std::ostream& out, const char* key, const Dict<int, int>& ids)
{
    if (ids.Count() == 0) return;
    out << key << ' ' << ids.Count() << '\n';
    int i = 0;
    for (auto p = ids.Begin(); p.Valid(); p.Next(), ++i) {
        if (i > 0) out << (i % kPerLine == 0 ? '\n' : ' ');
        out << p.Key();
    }
    out << '\n';
}

}  // namespace

void CrackFaceNodes::Read(FileIterator& it)
try {
    nodePairs.Clear();
    facePairs.Clear();
    crackFronts.Clear();
    voidNodes.Clear();
    voidFaces.Clear();
    oldFormat = false;

    // The keyword line may have been taken by the caller; the bracket line is not examined.
    NextSectionLine(it);
    if (it[0] == "CRACKFACENODES") NextSectionLine(it);

    NextSectionLine(it);
    if (!(it[0] == "VERSION:")) throw Format();
    const int version = IntToken(it, 1);
    if (version > kVersion) throw VersionException();
    if (version < kVersion) {
        ReadOldFormat(it, version, *this);
    } else {
        ReadBlocks(it, *this);
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackFaceNodes::Read(std::istream& in)
{
    FileIterator it(in, 0);
    Read(it);
}

void CrackFaceNodes::Write(std::ostream& out) const
{
    if (nodePairs.Count() == 0 && facePairs.Count() == 0 && crackFronts.Count() == 0 && voidNodes.Count() == 0 &&
        voidFaces.Count() == 0)
        return;
    // The precision in force is kept: the database writer chooses it for every section.
    const SectionText::StreamScope scope(out, out.precision());
    out << "CRACKFACENODES\n{\nVERSION: " << kVersion << '\n';
    WritePairs(out, "CRACK_NODE_PAIRS:", nodePairs);
    WritePairs(out, "CRACK_FACE_PAIRS:", facePairs);
    if (crackFronts.Count() > 0) {
        out << "CRACK_FRONTS: " << crackFronts.Count() << '\n';
        for (const FrontEntry& front : crackFronts) {
            out << front.second << ' ' << front.first.Count() << ' ' << (front.third ? 1 : 0);
            for (int j = 0; j < front.first.Count(); ++j) {
                // The first line carries three leading values and seven ids, every further one ten.
                if (j >= kFirstLineIds && (j - kFirstLineIds) % kPerLine == 0) out << '\n';
                out << ' ' << front.first[j];
            }
            out << '\n';
        }
    }
    WriteIdSet(out, "VOID_NODES:", voidNodes);
    WriteIdSet(out, "VOID_FACES:", voidFaces);
    if (surfaceCoords.Count() > 0) {
        out << "SURFACE_COORDS: " << surfaceCoords.Count() << '\n';
        for (auto c = surfaceCoords.Begin(); c.Valid(); c.Next()) {
            const KTools::Vec3D& p = c.Value();
            out << c.Key() << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
    }
    if (surfaceElems.Count() > 0) {
        out << "SURFACE_ELEMS: " << surfaceElems.Count() << '\n';
        for (const List<int>& face : surfaceElems) {
            for (const int id : face) out << ' ' << id;
            out << '\n';
        }
    }
    out << "}\n";
}
