// Nodes and local coordinate systems of an ANSYS deck: the NBLOCK and N node records, the
// nodal rotation systems of rotated nodes, LOCAL coordinate systems and /NOLIST.
#include <algorithm>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using KTools::String;
using KTools::Vec3D;

// Bit of CoordSys::type marking a nodal rotation system: made for rotated nodes and never
// written back as a LOCAL system.
constexpr int kNodalRotationSystem = 16;
// Nodal rotation systems are numbered above this, clear of the ANSYS global systems 0 to 10.
constexpr int kLastReservedCoordSysId = 10;

// Field positions of an NBLOCK record.
constexpr int kNodeIdField = 0;
constexpr int kFirstCoordField = 3;
constexpr int kFirstAngleField = 6;
// Token of the NBLOCK command line that declares the number of records.
constexpr int kNblockCountToken = 4;

// A field the format does not have reads as the text "0", as one the record stops before.
const char* FieldOrZero(const BlockFields& fields, int index) { return index < fields.Count() ? fields[index] : "0"; }

// Whether a rotation text leaves the node unrotated: exactly "0", the form ANSYS writes for no
// rotation (any other spelling of zero still makes a system, with zero angles).
bool IsNoRotation(const String& text) { return text == "0"; }

// The same for a fixed-column rotation field, whose blanks do not count: "0" once blanks are
// removed.
bool IsNoRotationField(const char* text)
{
    while (*text == ' ') ++text;
    if (*text++ != '0') return false;
    while (*text == ' ') ++text;
    return *text == '\0';
}


void WarnNotProcessed(AnsysFileIterator& line)
{
    KTools::Logger::Instance().Warning(KTools::Translate("%s not processed"), line.LineText());
}

}  // namespace

int AnsysModelReader::RotationCoordSys(const String& key, const Vec3D& angles)
{
    if (const int* known = rotationCoordSys.Lookup(key)) return *known;
    const int id = std::max(model->highestIds.coordSys, kLastReservedCoordSysId) + 1;
    KTools::FemModel::CoordSys* system = model->AddCoordSysFromAngles(id, angles);
    system->type |= kNodalRotationSystem;
    rotationCoordSys.Insert(key, id);
    return id;
}

void AnsysModelReader::OnNblock()
{
    section = AnsysValueNames::kPreSolu;
    // NBLOCK,fields,SOLID,highest id,count: a block with fewer records than its count, or cut
    // off before its closing record, is a broken deck and not half a model.
    const int startLine = input->LineNumber();
    const int declared = DeclaredRecordCount(kNblockCountToken);
    input->NextBlockLine("NBLOCK", startLine);
    const BlockFormat format = BlockFormat::Parse(input->Current().LineText());
    // A format without fields cannot place a single value: the records are passed over up to
    // the block's end rather than read as nodes at the origin.
    const bool usable = format.FieldCount() > 0;
    if (!usable)
        KTools::Logger::Instance().Warning(KTools::Translate("NBLOCK format \"%s\" not usable: its node records are skipped"),
                                           input->Current().LineText());

    BlockFields fields;
    int skippedIds = 0;
    int records = 0;
    for (;;) {
        input->NextBlockLine("NBLOCK", startLine);
        AnsysFileIterator& line = input->Current();
        // The closing record "N,R5.3,LOC,     -1," or a record whose second token is -1.
        const char* first = nullptr;
        int firstLength = 0;
        if (line.PeekToken(0, first, firstLength) && AnsysWordIs(first, firstLength, "N")) break;
        const char* second = nullptr;
        int length = 0;
        if (!line.PeekToken(1, second, length)) (void)line[1];  // a record of one token lacks a field
        if (second != nullptr && AnsysWordIs(second, length, "-1")) break;
        ++records;
        if (!usable) continue;

        format.CutFields(line.LineText(), fields);
        const int nodeId = BlockIntField(FieldOrZero(fields, kNodeIdField));
        // Node id 0 is the model's marker of an absent element node; ANSYS numbers nodes from 1.
        if (nodeId < 1) {
            ++skippedIds;
            continue;
        }
        const Vec3D position(BlockRealField(FieldOrZero(fields, kFirstCoordField), nodeId),
                             BlockRealField(FieldOrZero(fields, kFirstCoordField + 1), nodeId),
                             BlockRealField(FieldOrZero(fields, kFirstCoordField + 2), nodeId));

        bool rotated = false;
        for (int k = 0; k < 3; ++k) {
            const char* angle = FieldOrZero(fields, kFirstAngleField + k);
            BlockRealField(angle, nodeId);
            rotated = rotated || !IsNoRotationField(angle);
        }
        int coordSys = 0;
        if (rotated) {
            String angleTexts[3];
            for (int k = 0; k < 3; ++k) {
                angleTexts[k] = FieldOrZero(fields, kFirstAngleField + k);
                RemoveBlanks(angleTexts[k]);  // fixed columns pad the text; the number is what counts
            }
            const String key = String::Format("%s|%s|%s", angleTexts[0].CStr(), angleTexts[1].CStr(), angleTexts[2].CStr());
            const Vec3D angles(AnsysFiniteAtof(angleTexts[0]), AnsysFiniteAtof(angleTexts[1]), AnsysFiniteAtof(angleTexts[2]));
            coordSys = RotationCoordSys(key, angles);
        }
        model->AddNode(nodeId, position, coordSys);
    }
    CheckRecordCount("NBLOCK", startLine, declared, records);
    if (skippedIds > 0)
        KTools::Logger::Instance().Warning(KTools::Translate("%d node records with an id below 1 skipped"), skippedIds);
    if (!model->nodeSetNames.Contains(KTools::FemModel::kAllNodesSetName))
        model->GetOrAddNodeSet(KTools::FemModel::kAllNodesSetName);
}

void AnsysModelReader::OnNode()
{
    section = AnsysValueNames::kPreSolu;
    AnsysFileIterator& line = input->Current();
    // The release named in token 1 fixes where the values begin; a line of no release (the
    // command form N,id,x,y,z) is not this record.
    const String& release = line[1];
    int first = 0;
    if (AnsysWordIs(release, "R5.0")) first = 4;
    else if (AnsysWordIs(release, "R5.1") || AnsysWordIs(release, "R5.2")) first = 5;
    else if (AnsysWordIs(release, "R5.3") || AnsysWordIs(release, "UNBL")) first = 6;
    else return;
    const int nodeId = IdField(line[3]);
    if (nodeId == -1) return;  // the NBLOCK closing line met outside a block

    String texts[3];
    for (int k = 0; k < 3; ++k) texts[k] = first + k < line.NumValues() ? line[first + k] : String("0");
    const Vec3D values = DeckNumbers::InRecord("node", nodeId, [&texts] {
        return Vec3D(AnsysFiniteAtof(texts[0]), AnsysFiniteAtof(texts[1]), AnsysFiniteAtof(texts[2]));
    });

    const String kind = line[2].ToUpper();
    if (nodeId < 1 && (kind == "LOC" || kind == "ANG")) {
        WarnNotProcessed(line);  // id 0 is the marker of an absent element node
    } else if (kind == "LOC") {
        model->AddNode(nodeId, values, 0);
    } else if (kind == "ANG") {
        if (!IsNoRotation(texts[0]) || !IsNoRotation(texts[1]) || !IsNoRotation(texts[2])) {
            KTools::FemModel::Node* node = model->FindNode(nodeId);
            if (node == nullptr) {
                // Angles for a node no LOC line has made: nothing to rotate.
                WarnNotProcessed(line);
            } else {
                const String key = String::Format("%s|%s|%s", texts[0].CStr(), texts[1].CStr(), texts[2].CStr());
                const int coordSys = RotationCoordSys(key, values);
                // Looked up again: making the system does not move nodes, but the pointer is not
                // kept across model changes on principle.
                model->FindNode(nodeId)->coordSys = coordSys;
            }
        }
    }
    if (!model->nodeSetNames.Contains(KTools::FemModel::kAllNodesSetName))
        model->GetOrAddNodeSet(KTools::FemModel::kAllNodesSetName);
}

void AnsysModelReader::OnLocal()
{
    AnsysFileIterator& line = input->Current();
    const String commandText = line.LineText();  // the record form reads on past this line
    int id = 0;
    int kind = 0;
    Vec3D origin;
    Vec3D angles;
    bool recognised = true;
    auto modelKind = [this](int ansysKind) {
        const int* known = coordSysKinds.Lookup(ansysKind);
        return known != nullptr ? *known : 0;  // an unknown kind reads as Cartesian
    };

    const bool recordForm = AnsysWordIs(line[2], "LOC");
    if (recordForm) {
        // LOCAL,R5.0,LOC,id,kind,x,y,z / LOCAL,R5.0,ANG,... / optionally a PRM line and CSCIR.
        id = AnsysIntField(line[3].CStr());
        kind = modelKind(AnsysIntField(line[4].CStr()));
        origin = Vec3D(AnsysFiniteAtof(line[5]), AnsysFiniteAtof(line[6]), AnsysFiniteAtof(line[7]));
        input->NextLine();
        AnsysFileIterator& angleLine = input->Current();
        angles = Vec3D(AnsysFiniteAtof(angleLine[5]), AnsysFiniteAtof(angleLine[6]), AnsysFiniteAtof(angleLine[7]));
        input->NextLine();
        if (AnsysWordIs(input->Current()[2], "PRM")) {
            input->NextLine();
            if (!AnsysWordIs(input->Current()[0], "CSCIR")) input->PushBackLine();
        }
    } else if (line.NumValues() == 9) {
        // LOCAL,KCN,KCS,XC,YC,ZC,THXY,THYZ,THZX
        id = AnsysIntField(line[1].CStr());
        kind = modelKind(AnsysIntField(line[2].CStr()));
        origin = Vec3D(AnsysFiniteAtof(line[3]), AnsysFiniteAtof(line[4]), AnsysFiniteAtof(line[5]));
        angles = Vec3D(AnsysFiniteAtof(line[6]), AnsysFiniteAtof(line[7]), AnsysFiniteAtof(line[8]));
    } else {
        recognised = false;
    }
    // The command form makes its system the active one (the record form of a database only
    // defines it); one not understood leaves the active system unknown.
    if (!recordForm) activeCoordSys = recognised ? id : -1;

    // A line of neither form defines nothing usable, and id 0 (or below) would replace the
    // model's base system: such a line is reported and left out.
    if (!recognised || id < 1) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s not processed"), commandText.CStr());
    } else {
        KTools::FemModel::CoordSys* system = model->AddCoordSysFromAngles(id, angles);
        system->origin = origin;
        if (kind == KTools::FemModel::CoordSys::kCylindrical || kind == KTools::FemModel::CoordSys::kSpherical)
            system->type |= kind;
    }
    section = AnsysValueNames::kPreNode;
}

void AnsysModelReader::OnNolist()
{
    section = AnsysValueNames::kPrep7;
    passThroughRequested = true;
}
