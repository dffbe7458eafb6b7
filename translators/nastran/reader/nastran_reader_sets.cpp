// Node sets of NASTRAN bulk data: SET1 and SET3 cards named by the "$ Set: " comment line the
// writer puts before each of them, so that the system's own sets come back under their names
// (and a crack front's set closed when the closed-front mark stands just before that line);
// and the list of the SET1 names of a file for the panels that choose connection surfaces.
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/common/closed_front_mark.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

constexpr int kCommentNameStart = 7;   // after "$ Set: "

bool NamedBySetComment(const String& comment) { return comment.Substring(0, 6) == "$ Set:"; }

String NameField(const String& comment) { return comment.Substring(kCommentNameStart, comment.Length()); }

bool BeginsWith(const String& text, const char* prefix)
{
    const String head(prefix);
    return text.Substring(0, head.Length()) == head;
}

// The crack sets the system names itself: their ids keep their order.
bool ReservedName(const String& upperName)
{
    return BeginsWith(upperName, Names::kAllMainSidePrefix) || BeginsWith(upperName, Names::kAllMateSidePrefix) ||
           BeginsWith(upperName, "ALL_FRONT_NODES") || BeginsWith(upperName, Names::kFrontNodesPrefix) ||
           BeginsWith(upperName, Names::kFrontTempNodesPrefix) || upperName == Names::kDeckAllTemplateNodes;
}

}  // namespace

void NastranModelReader::ReadSet()
{
    NastranFileIterator& card = stack->Top();
    if (!inBulkData) {
        sectionName = currentLoadStep != 0 ? "SUBCASE" : "NAS_TITLE";
        return;
    }
    const String keyword = card.BaseKeyword();
    // Both comments before the fields are read: reading them reads the next card's comments too.
    const String comment = card.LastComment();
    const String commentBefore = card.PreviousComment();
    const List<String> fields = card.ReadFields(-1);
    const bool set3 = keyword == "SET3";
    if (set3 && (fields.Count() < 2 || fields[1].ToUpper() != "GRID")) return;
    const int first = set3 ? 2 : 1;
    if (fields.Count() <= first || fields[first].IsEmpty()) {
        WarnAtCard("card without ids ignored:", card.Keyword() + " " + (fields.Count() > 0 ? fields[0] : String()));
        return;
    }
    const int sid = NastranIdField(fields[0]);
    List<int> ids;
    const int id1 = NastranIdField(fields[first]);
    ids.Append(id1);
    if (fields.Count() > first + 1) {
        if (fields[first + 1].ToUpper() == "THRU") {
            const int last = fields.Count() > first + 2 ? NastranIdField(fields[first + 2]) : id1;
            if (last > id1) {
                List<int> range;
                if (ExpandRange(id1 + 1, last, range)) ids.AppendList(range);
            }
        } else {
            for (int i = first + 1; i < fields.Count() && !fields[i].IsEmpty(); ++i) ids.Append(NastranIdField(fields[i]));
        }
    }

    String name = String::Format("set_%d", sid);
    bool ordered = false;
    const String field = NameField(comment);
    const String upper = field.ToUpper();
    bool closedFront = false;
    if (!set3 && ReservedName(upper)) {
        name = field.ToLower();
        ordered = true;
        closedFront = BeginsWith(upper, Names::kFrontNodesPrefix) &&
                      ClosedFrontMark::IsMarkOf(commentBefore, "$ ", name);
    } else if (!set3 && (upper == Names::kGlobalConnectSurf || upper == Names::kAutoCutSurf)) {
        name = field;
        if (readMode == kCutGlobalMode) {
            KTools::Logger::Instance().Warning(KTools::Translate("Imported model already contains nset %s"), name.CStr());
            KTools::Logger::Instance().Warning("%s", KTools::Translate("This will conflict with local/global files created here"));
        }
    } else if (NamedBySetComment(comment)) {
        name = field;
    }
    FemModel::IdSet* set = model.GetOrAddNodeSet(name);
    set->AddIds(ids, ordered);
    if (closedFront) FemModel::SetIntValue(set->values.Ensure(), Names::kClosedFront, 1);
    sectionName = "BULKDATA";
}

void NastranSetNames(const String& fileName, List<String>& names)
{
    NastranFileStack stack;
    stack.QuietInnerComments();   // a list for a panel; the model read reports
    stack.SwitchToBulkData();
    stack.Open(fileName);
    stack.ReadFirstCard();
    while (!stack.Finished()) {
        NastranFileIterator& card = stack.Top();
        if (card.Keyword() == "SET1") {
            const String comment = card.LastComment();
            const List<String>& fields = card.ReadFields(-1);
            if (fields.Count() > 0) names.Append(NamedBySetComment(comment) ? NameField(comment) : "set_" + fields[0]);
        } else {
            card.SkipCard();
        }
        stack.NextCard();
    }
}
