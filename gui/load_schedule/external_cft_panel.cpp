#include "gui/load_schedule/external_cft_panel.hpp"

#include <exception>
#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/load_schedule/models/external_cft_rules.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

FXDEFMAP(ExternalCFTPanel) ExternalCFTPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ExternalCFTPanel::ID_BROWSE_MESH, ExternalCFTPanel::onCmdBrowseMesh),
    FXMAPFUNC(SEL_COMMAND, ExternalCFTPanel::ID_BROWSE_RESULT, ExternalCFTPanel::onCmdBrowseResult),
};
FXIMPLEMENT(ExternalCFTPanel, KELDialogPanel, ExternalCFTPanelMap, ARRAYNUMBER(ExternalCFTPanelMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// A list box shows `view`: its entries, visible rows and enabled state. The first entry is
// shown without touching the list's observed value (the fills set that themselves).
void Show(KELIntListBoxObs* list, const KelLoad::CftListView& view)
{
    list->clearItems();
    for (const String& entry : view.entries) list->appendItem(FXString(entry.CStr()));
    list->setNumVisible(view.visibleRows);
    if (list->getNumItems() > 0) list->FXListBox::setCurrentItem(0, FALSE);
    view.enabled ? list->enable() : list->disable();
}

// A label in cell (column, row) of the form.
FXLabel* FormLabel(KELForm* form, const FXString& text, int column, int row)
{
    auto* label = new FXLabel(form, text);
    form->PlaceLastChild(column, row, 1, 1, 0, 2);
    return label;
}

}  // namespace

ExternalCFTPanel::ExternalCFTPanel(FXComposite* parent, int mask, int initialCode, FXuint options)
    : KELDialogPanel(parent, nullptr, (options & ~FXuint(EXTCFT_TEMPERATURE)) | LAYOUT_FILL_X | LAYOUT_FILL_Y),
      temperature_((options & EXTCFT_TEMPERATURE) != 0)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    codeBox = new FXGroupBox(column, Tr("Analysis code:"),
                             FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X);
    auto* codeRow = new FXHorizontalFrame(codeBox, LAYOUT_FILL_X);
    // The code names are shown as they are in every language.
    for (int code : KelLoad::CftOfferedCodes(mask))
        codeButtons.Append(new KELRadioButtonObs(&radioCode, code, codeRow, KelLoad::CftRadioLabel(code).CStr()));

    fileBox = new FXGroupBox(column,
                             Tr(temperature_ ? "Mesh based temperature distribution" : "Mesh based stress distribution"),
                             FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* form = new KELForm(fileBox);

    FormLabel(form, Tr("Mesh filename:"), 0, 0);
    meshField = new KELStringFieldObs(&meshFile, form, 30, nullptr, 0, FRAME_SUNKEN | FRAME_THICK);
    form->PlaceLastChild(1, 0, 1, 1, 0, 2);
    meshButton = new FXButton(form, Tr(" Browse "), nullptr, this, ID_BROWSE_MESH);
    form->PlaceLastChild(2, 0, 1, 1, 0, 2);

    FormLabel(form, Tr(temperature_ ? "Temperature filename:" : "Stress filename:"), 0, 1);
    resultField = new KELStringFieldObs(&resultFile, form, 30, nullptr, 0, FRAME_SUNKEN | FRAME_THICK);
    form->PlaceLastChild(1, 1, 1, 1, 0, 2);
    resultButton = new FXButton(form, Tr(" Browse "), nullptr, this, ID_BROWSE_RESULT);
    form->PlaceLastChild(2, 1, 1, 1, 0, 2);

    stepLabel = FormLabel(form, Tr("External load step: "), 0, 2);
    stepFrame = new FXVerticalFrame(form, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    form->PlaceLastChild(1, 2, 1, 1, 0, 2);
    stepList = new KELIntListBoxObs(&extStepIndex, stepFrame);

    subLabel = FormLabel(form, Tr("External substep: "), 0, 3);
    subFrame = new FXVerticalFrame(form, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    form->PlaceLastChild(1, 3, 1, 1, 0, 2);
    subList = new KELIntListBoxObs(&extSubIndex, subFrame);

    // The load-step row follows modelRead; the sub-step row follows modelRead and hasSubSteps.
    KELEnableGroupObs* readGroup = AddEnableGroup(modelRead);
    readGroup->AddWidget(stepLabel);
    readGroup->AddWidget(stepFrame);
    readGroup->AddWidget(stepList);
    KELEnableGroupObs* subGroup = AddEnableGroup(hasSubSteps);
    KELEnableAndGroupObs* bothGroup = AddAndGroup();
    readGroup->AddChildGroup(bothGroup);
    subGroup->AddChildGroup(bothGroup);
    bothGroup->AddWidget(subLabel);
    bothGroup->AddWidget(subFrame);
    bothGroup->AddWidget(subList);

    radioCode.Set(initialCode);
    // A page that never reads (names typed, not browsed) still answers the code it was made
    // with, not 0, which no analysis code would read later.
    fileCode = initialCode;
    meshFile.Set("");
    resultFile.Set("");
    extStepIndex.Set(-1);
    extSubIndex.Set(-1);
    modelRead.Set(false);
    hasSubSteps.Set(false);
    ReadModel();
    registrations_.Add(extStepIndex, static_cast<IntObserver*>(this), -1);
}

ExternalCFTPanel::~ExternalCFTPanel() = default;

void ExternalCFTPanel::SetValues(int code, const String& meshName, const String& resultName, int extLoadStep,
                                 int extSubStep)
{
    // The owners make the page with the same code: the buttons are left as they are.
    fileCode = code;
    meshFile.Set(meshName);
    resultFile.Set(resultName);
    // A file that cannot be read any more is dropped, so that Accept waits for a new one.
    const auto dropUnreadable = [](ObsString& name) {
        if (name.Get().IsEmpty()) return;
        std::ifstream probe(name.Get().CStr(), std::ios::binary);
        if (!probe) name.Set("");
    };
    dropUnreadable(meshFile);
    dropUnreadable(resultFile);
    ReadModel();
    if (meshFile.Get().IsEmpty() || resultFile.Get().IsEmpty()) return;
    if (extLoadStep - 1 >= stepList->getNumItems()) return;
    if (extLoadStep - 1 >= 0) stepList->setCurrentItem(extLoadStep - 1);
    else extStepIndex.Set(extLoadStep - 1);   // no entry to show: "--", disabled
    // A position before the first entry names no sub-step: the preselection stays.
    if (extSubStep >= 0 && extSubStep < subList->getNumItems()) subList->setCurrentItem(extSubStep);
}

void ExternalCFTPanel::GetValues(int& code, String& meshName, String& resultName, int& extLoadStep,
                                 int& extSubStep) const
{
    code = fileCode;
    meshName = meshFile.Get();
    resultName = resultFile.Get();
    extLoadStep = extStepIndex.Get() + 1;
    extSubStep = extSubIndex.Get();
}

bool ExternalCFTPanel::IsValid() { return !meshFile.Get().IsEmpty() && !resultFile.Get().IsEmpty(); }

void ExternalCFTPanel::Update(int value, int)
{
    if (value < 0) {
        Show(stepList, KelLoad::CftEmptyList());
        FillSubSteps(-1);
        return;
    }
    FillSubSteps(value + 1);
}

void ExternalCFTPanel::ReadModel()
{
    const String mesh = meshFile.Get();
    const String result = resultFile.Get();
    bool called = false;
    bool failed = false;   // the wrapper answered false
    bool threw = false;    // a reader gave up on a file
    if (!mesh.IsEmpty() && !result.IsEmpty()) {
        fileCode = radioCode.Get();
        std::unique_ptr<KCore::CodeWrapper> wrapper = KCore::CodeWrapper::Create(fileCode);
        if (wrapper) {
            called = true;
            try {
                failed = !wrapper->ReadMeshStress(mesh, result, model, results);
            } catch (const KTools::TextError& e) {
                KTools::Logger::Instance().Warning("%s (%s)", KTools::Translate("External result not read"), e.what());
                threw = true;
            } catch (const KTools::ExceptBase& e) {
                // A file the code's readers cannot open or read: the lists show "--".
                KTools::Logger::Instance().Warning("%s (%d: %s)", KTools::Translate("External result not read"),
                                                   e.Code(), e.Message().CStr());
                threw = true;
            } catch (const std::exception& e) {
                KTools::Logger::Instance().Warning("%s (%s)", KTools::Translate("External result not read"), e.what());
                threw = true;
            }
            // A read cut short may have replaced the mesh but not its results: neither is kept,
            // so that no step list is ever offered from results of another mesh.
            if (threw) {
                model.reset();
                results.reset();
            }
        }
    }
    // Only a read that succeeded offers steps: a wrapper that reads nothing (OxBOLT) answers
    // false and leaves an earlier read's model and results, whose steps belong to other files.
    if (called && !failed && !threw && model && results) {
        meshFile.Set(KCore::CodeWrapper::RelativeToCurrentDirectory(mesh));
        resultFile.Set(KCore::CodeWrapper::RelativeToCurrentDirectory(result));
        modelRead.Set(true);
        const int count = results->LastLoadStep();
        if (count <= 0) {
            FillLoadSteps(0);
            FillSubSteps(-1);
        } else {
            FillLoadSteps(count);
            FillSubSteps(1);
        }
    } else {
        Show(stepList, KelLoad::CftEmptyList());
        FillSubSteps(-1);
    }
    // "--" alone would not tell why an output database gave nothing.
    if (called && (failed || threw || !model || !results)) {
        const String message = KelLoad::CftReadFailureMessage(fileCode, result);
        if (!message.IsEmpty())
            UiPrompter::Current().Message(MessageKind::Warning, this, KTools::Translate("File read Error"),
                                          Tr(message.CStr()));
    }
}

void ExternalCFTPanel::FillLoadSteps(int count)
{
    const KelLoad::CftListView view = KelLoad::CftLoadStepList(count);
    Show(stepList, view);
    if (count > 0 && results) extStepIndex.Set(0);
}

void ExternalCFTPanel::FillSubSteps(int loadStep)
{
    extSubIndex.Set(0);
    const KelLoad::CftSubStepChoice choice = KelLoad::CftSubSteps(results.get(), loadStep);
    hasSubSteps.Set(choice.hasSubSteps);
    Show(subList, choice.list);
    if (choice.hasSubSteps) {
        subList->FXListBox::setCurrentItem(choice.index, FALSE);
        extSubIndex.Set(choice.index);
    } else if (loadStep > 0) {
        extSubIndex.Set(choice.index);
    }
}

long ExternalCFTPanel::onCmdBrowseMesh(FXObject*, FXSelector, void*)
{
    Browse(meshFile, KelLoad::CftMeshTypes(radioCode.Get()), "Locate the mesh file");
    return 1;
}

long ExternalCFTPanel::onCmdBrowseResult(FXObject*, FXSelector, void*)
{
    // Both forms ask with the same title.
    Browse(resultFile, KelLoad::CftResultTypes(radioCode.Get()), "Locate the stress file");
    return 1;
}

void ExternalCFTPanel::Browse(ObsString& name, const KTools::List<KelLoad::CftFileType>& types, const char* title)
{
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, KelLoad::CftExtensions(types), KelLoad::CftPatternNames(types), in, path,
                     KTools::Translate(title)))
        return;
    name.Set(path);
    in.close();
    ReadModel();
}
