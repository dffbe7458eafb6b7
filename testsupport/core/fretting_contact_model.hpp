#pragma once
// A small contact model for tests of the fretting commands, read through a stand-in wrapper of
// the ABAQUS code: two blocks of `cells` x 1 x 1 bricks, the lower one's top face against the
// upper one's bottom face (coincident positions, separate nodes), node sets "TOP" and "BASE",
// contact pair TOP_BASE. The wrapper builds the blocks whatever the model file holds, so a test
// needs only a file that opens; its results are DTP files written by hand. Header-only.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace KelTest {

/// The upper block's node and element ids are the lower one's plus this.
constexpr int kFretUpper = 1000;

/// The two blocks with one analysis step after the base step; `elemType` kBrick8 or kBrick20.
inline std::unique_ptr<KTools::FemModel> FrettingBlocks(int cells, KTools::FemModel::ElemType elemType)
{
    auto model = std::make_unique<KTools::FemModel>();
    BlockMesher mesher(*model);
    mesher.AddBlock(KTools::Vec3D(0, 0, 0), KTools::Vec3D(cells, 1, 1), cells, 1, 1, elemType);
    KTools::List<KTools::FemModel::Node> lowerNodes;
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) lowerNodes.Append(it.Value());
    KTools::List<KTools::FemModel::Elem> lowerElems;
    for (auto it = model->elems.Begin(); it.Valid(); it.Next()) lowerElems.Append(it.Value());
    for (const KTools::FemModel::Node& node : lowerNodes)
        model->AddNode(node.id + kFretUpper, node.position + KTools::Vec3D(0, 0, 1), 0);
    for (const KTools::FemModel::Elem& elem : lowerElems) {
        KTools::List<int> nodes;
        for (int id : elem.nodes) nodes.Append(id + kFretUpper);
        model->AddElem(elem.id + kFretUpper, 1, elem.type, nodes);
    }
    KTools::FemModel::IdSet* top = model->GetOrAddNodeSet("TOP");
    KTools::FemModel::IdSet* base = model->GetOrAddNodeSet("BASE");
    for (const KTools::FemModel::Node& node : lowerNodes) {
        if (node.position.z == 1.0) top->AddId(node.id);
        if (node.position.z == 0.0) base->AddId(node.id + kFretUpper);
    }
    model->SetContactPair("pair", "TOP", "BASE");
    if (model->loadSteps.Count() < 2) model->AddLoadStep();
    return model;
}

/// How the stand-in wrapper builds the model it "reads".
inline int& FrettingBlockCells()
{
    static int cells = 2;
    return cells;
}
inline KTools::FemModel::ElemType& FrettingBlockType()
{
    static KTools::FemModel::ElemType type = KTools::FemModel::kBrick8;
    return type;
}

class FrettingBlocksWrapper : public NullCodeWrapper {
public:
    explicit FrettingBlocksWrapper(int type) : NullCodeWrapper(type) {}
    FemModelPtr ReadModelWithExtras(const KTools::String&, std::istream&, const KTools::List<KTools::FileName>*, int,
                                    int) override
    {
        return FrettingBlocks(FrettingBlockCells(), FrettingBlockType());
    }
};

/// The factory of the stand-in: the ABAQUS code only.
inline std::unique_ptr<KCore::CodeWrapper> MakeFrettingBlocksWrapper(int type)
{
    if (type != KCore::kModelAbaqus) return nullptr;
    return std::make_unique<FrettingBlocksWrapper>(type);
}

/// The lower block's nodes on its top face, in the model's node order.
inline KTools::List<int> FrettingTopNodes(const KTools::FemModel& model)
{
    KTools::List<int> ids;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Key() < kFretUpper && it.Value().position.z == 1.0) ids.Append(it.Key());
    return ids;
}

/// A DTP results step: the LOADSTEP line and, for a sub-step above 0, the SUBSTEP line (which
/// declares every sub-step from 1 up to it), then the STATUS block with `status` at every node of
/// `nodes` (the reader keeps closed statuses only, as 2).
inline std::string DtpStatusStep(int loadStep, int subStep, const KTools::List<int>& nodes, double status)
{
    std::ostringstream out;
    out << "LOADSTEP " << loadStep << '\n';
    if (subStep > 0) out << "SUBSTEP " << subStep << '\n';
    out << "STATUS\n";
    for (int id : nodes) out << id << ' ' << status << '\n';
    return out.str();
}

}  // namespace KelTest
