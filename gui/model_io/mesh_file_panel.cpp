#include "gui/model_io/mesh_file_panel.hpp"

#include <algorithm>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/mesh_check_dialog.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "gui/model_io/models/fe_file_types.hpp"
#include "gui/model_io/models/import_pages_rules.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

FXDEFMAP(MeshFilePanel) MeshFilePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, MeshFilePanel::ID_CHOOSE_CHECKS, MeshFilePanel::onCmdChooseChecks),
};
FXIMPLEMENT(MeshFilePanel, KELWizardPanel, MeshFilePanelMap, ARRAYNUMBER(MeshFilePanelMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The analysis codes in the order of their radio buttons; the labels are product names and stay
// as they are in every language.
constexpr int kCodes[5] = {KelModelIo::kFileAnsys, KelModelIo::kFileAbaqus, KelModelIo::kFileNastran,
                           KelModelIo::kFileSierra, KelModelIo::kFileOxbolt};
const char* const kCodeLabels[5] = {"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"};

// The chooser's file-type box: the only combo box among its descendants.
FXComboBox* FileTypeBox(FXWindow* window)
{
    for (FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* box = dynamic_cast<FXComboBox*>(child)) return box;
        if (FXComboBox* inner = FileTypeBox(child)) return inner;
    }
    return nullptr;
}

// The pattern text `index` of the wizard's table, built here when the table is still empty.
String PatternText(const MeshImportData* data, int index)
{
    if (data != nullptr && !data->filePatterns[index].IsEmpty()) return data->filePatterns[index];
    std::array<String, 7> patterns;
    MeshCommonMixIn::MakeFilePatterns(patterns);
    return patterns[index];
}

}  // namespace

void SetChooserPatterns(KELFilePanel* chooser, const String& patterns)
{
    if (chooser == nullptr) return;
    FXComboBox* box = FileTypeBox(chooser);
    if (box == nullptr) return;  // a directory chooser has no file types
    box->clearItems();
    const KTools::List<String> lines = KelModelIo::PatternLines(patterns);
    for (const String& line : lines) box->appendItem(FXString(line.CStr()));
    box->setNumVisible(std::min(box->getNumItems(), 6));
    if (box->getNumItems() == 0) return;
    box->setCurrentItem(0);
    chooser->GetFileList()->setPattern(FXString(KelModelIo::PatternOfLine(lines[0]).CStr()));
}

MeshFilePanel::MeshFilePanel(FXComposite* parent, MeshInWizard* owner, MeshImportData* data_, int codes)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), importData(data_)
{
    data = owner;
    const KelModelIo::MeshFileSettings settings = KelModelIo::ReadMeshFileSettings();
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    auto* typeBox = new FXGroupBox(column, Tr("Mesh File Type"),
                                   FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* typeRow = new FXHorizontalFrame(typeBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0);
    for (int i = 0; i < 5; ++i)
        if ((codes & kCodes[i]) != 0) new KELRadioButtonObs(&importData->fileType, kCodes[i], typeRow, kCodeLabels[i]);
    auto* extraButton = new KELCheckButtonObs(&importData->extraLoadFiles, typeRow, Tr("Extra load files"));
    AddEnableGroup(importData->fileType, KelModelIo::kFileAnsys, KelModelIo::kFileAnsys)->AddWidget(extraButton);

    if (settings.doCheckMesh) {
        auto* checkRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 0, 0, 8, 0);
        new KELCheckButtonObs(&doChecks, checkRow, Tr("Do Checks on FE Input"));
        chooseChecksButton = new FXButton(checkRow, Tr(" Choose Checks "), nullptr, this, ID_CHOOSE_CHECKS,
                                          FXuint(BUTTON_NORMAL));
        AddEnableGroup(doChecks)->AddWidget(chooseChecksButton);
    }

    auto* fileBox = new FXGroupBox(column, Tr("Mesh File"),
                                   FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4,
                                   4, 4, 4, 4, 4);
    chooser = new KELFilePanel(fileBox, PatternText(importData, KelModelIo::kPatternAbaqus), KELFilePanel::OPEN_FILE,
                               LAYOUT_FILL_X | LAYOUT_FILL_Y);
    chooser->data = owner;

    importData->fileType.Set(KelModelIo::kFileAbaqus);
    registrations.Add(importData->fileType, static_cast<IntObserver*>(this), -1);
    importData->extraLoadFiles.Set(false);
    importData->extraFiles.Clear();
    if (wizard != nullptr) wizard->InsertData("check_mesh_opts", KELDataMixin::kInt, &checkWord);
    doChecks.Set(false);
    registrations.Add(doChecks, static_cast<BoolObserver*>(this), -1);
    checkWord = 0;
    if (settings.doCheckMesh) {
        checkWord = kAllChecks;
        doChecks.Set(true);
    }
}

MeshFilePanel::~MeshFilePanel() = default;

bool MeshFilePanel::IsValid() { return chooser != nullptr && !chooser->fileName.Get().IsEmpty(); }

// The file is taken and read before the page may be left: a file that cannot be read keeps the
// page, with the reader's words in the box, so that another file can be named.
bool MeshFilePanel::Verify()
{
    String chosen;
    chooser->GetFileName(chosen);
    chooser->Apply();
    const int fileType = importData->fileType.Get();

    const KelModelIo::ExtensionQuestion question =
        KelModelIo::ExtensionMismatch(fileType, chosen.Extension(), String(KTools::Translate(" file selected")));
    if (!question.title.IsEmpty()) {
        const FXuint answer = UiPrompter::Current().Message(MessageKind::Information, this, question.title,
                                                            FXString(question.text.CStr()), MBOX_OK_CANCEL);
        if (answer != KELMessageBox::ID_CLICKED_OK) {
            importData->modelFileName = String();
            return true;
        }
    }

    const KelModelIo::MeshFileSettings settings = KelModelIo::ReadMeshFileSettings();
    const KelModelIo::ConversionKind kind = KelModelIo::ConversionFor(fileType, chosen, settings);
    if (kind == KelModelIo::ConversionKind::kNone) {
        importData->modelFileName = chosen;
    } else {
        importData->modelFileName = String();
        auto askReplace = [this](const String& existing) {
            const String text = String(KTools::Translate("The file exists; replace it with the converted file?")) +
                                "\n" + existing;
            return UiPrompter::Current().Message(MessageKind::Question, this, String(KTools::Translate("File exists")),
                                                 FXString(text.CStr()), MBOX_YES_NO) == KELMessageBox::ID_CLICKED_YES;
        };
        const KelModelIo::ConversionResult result = KelModelIo::ConvertChosenFile(fileType, chosen, settings, askReplace);
        auto& log = KTools::Logger::Instance();
        switch (result.status) {
        case KelModelIo::ConversionStatus::kNoCommand:
            // Nothing could be prepared: the page is left without a read.
            log.Warning("%s", result.reason.CStr());
            return true;
        case KelModelIo::ConversionStatus::kFailed:
        case KelModelIo::ConversionStatus::kDeclined:
            // The read below fails on the empty name and says so; the page stays.
            log.Error("%s", result.reason.CStr());
            break;
        case KelModelIo::ConversionStatus::kConverted:
        case KelModelIo::ConversionStatus::kNotNeeded:
            importData->modelFileName = result.modelFileName;
            if (kind == KelModelIo::ConversionKind::kAnsysWorkbench) {
                // The Workbench run's load steps are folded into the deck; load steps the deck
                // could not name are read with it as extra files instead of being lost.
                importData->extraFiles.Clear();
                if (!result.loadStepsFolded) {
                    log.Warning("%s", KTools::Translate("Load steps read as extra files"));
                    for (const String& name : result.loadStepFiles) importData->extraFiles.Append(KTools::FileName{name});
                }
            }
            break;
        }
    }

    // The "extra" page reads the model with its load-step files, but only when it follows: the
    // switch left on under another file type must not leave the model unread.
    const bool extraFollows = fileType == KelModelIo::kFileAnsys && importData->extraLoadFiles.Get();
    if (!extraFollows && wizard != nullptr) return wizard->ReadModelChecked(this, importData->importType.Get() == 0);
    return true;
}

int MeshFilePanel::NextPage() { return ImportPages::MeshFileNext(*importData); }

void MeshFilePanel::Update(int value, int /*tag*/)
{
    const int index = KelModelIo::PatternIndexOfFileType(value);
    if (index >= 0) SetChooserPatterns(chooser, PatternText(importData, index));
}

void MeshFilePanel::Update(bool value, int /*tag*/)
{
    if (value) checkWord |= kAllChecks;
    else checkWord = 0;
}

long MeshFilePanel::onCmdChooseChecks(FXObject*, FXSelector, void*)
{
    ChooseMeshChecks(this, checkWord);
    return 1;
}
