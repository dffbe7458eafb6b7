// The file questions: the file-type list, the chosen file opened on the caller's stream, the
// overwrite question and the error boxes, all through the current UI prompter.
#include "gui/kit/dialogs/ask_file.hpp"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using KTools::String;
using KTools::Translate;

namespace {

// Both forms of BuildFilePatterns call this before they index the descriptions by the position of
// an extension, so unequal lists throw before a line is built. Two empty lists pass.
void CheckSameLength(int extensions, int descriptions)
{
    if (extensions != descriptions)
        throw std::invalid_argument("file types: " + std::to_string(extensions) + " extensions for " +
                                    std::to_string(descriptions) + " descriptions");
}

bool IsDirectory(const String& path)
{
    // The overload with an error code answers false for a missing or unreachable path instead of
    // throwing. The open that follows then fails by itself and gives the caller its false.
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path.CStr()), error);
}

// A directory is no file to read, although the C library opens one for reading.
bool OpenForReading(std::ifstream& in, const String& path)
{
    // Opening a file stream that is already open fails, so a stream the caller used before is
    // closed first. The clear drops end-of-file and error bits left by earlier reading. Both
    // happen before the directory check, so a refused path still leaves the caller's stream
    // closed.
    if (in.is_open()) in.close();
    in.clear();
    if (IsDirectory(path)) return false;
    // Binary mode hands over the bytes as stored, without line-end conversion on platforms that
    // have one.
    in.open(path.CStr(), std::ios::in | std::ios::binary);
    return in.is_open();
}

// Truncation empties an existing file as soon as the open succeeds, so every question about
// replacing it has to be settled before this is called.
bool OpenForWriting(std::ofstream& out, const String& path)
{
    if (out.is_open()) out.close();
    out.clear();
    if (IsDirectory(path)) return false;
    out.open(path.CStr(), std::ios::out | std::ios::trunc | std::ios::binary);
    return out.is_open();
}

// Stands for "there is a file to replace" in the overwrite question. The probe is a local stream,
// closed again on return. A missing file and a directory both answer false, so neither leads to
// that question.
bool Readable(const String& path)
{
    std::ifstream probe;
    return OpenForReading(probe, path);
}

// AskOpenFile calls this only after the file opened, and AskSaveFileName only after the overwrite
// question was agreed to, so a declined overwrite saves nothing here.
void SaveSettings() { KTools::Settings::Instance().Save(); }

// A title from the caller passes through as given; only the fallback is looked up in the message
// catalog.
String TitleOr(const String& title, const char* fallback) { return title.IsEmpty() ? String(Translate(fallback)) : title; }

// Lets the single-type overloads forward to the list forms. Extension and description each become
// a list of one, so the length check holds for them.
KelStrings One(const String& text) { return KelStrings{text}; }

}  // namespace

// Each type gets its extension as given and in upper case: "fdb" with "Model" becomes "Model Files
// (*.fdb,*.FDB)" and a line break.
String BuildFilePatterns(const KelStrings& extensions, const KelStrings& descriptions)
{
    CheckSameLength(extensions.Count(), descriptions.Count());
    const char* files = Translate("Files");
    String patterns;
    for (int i = 0; i < extensions.Count(); ++i)
        patterns += String::Format("%s %s (*.%s,*.%s)\n", descriptions[i].CStr(), files, extensions[i].CStr(),
                                   extensions[i].ToUpper().CStr());
    // The last line has no line break after it. With empty lists it is the whole result.
    patterns += Translate("All Files (*)");
    return patterns;
}

String BuildFilePatterns(const KTools::List<KelStrings>& extensionLists, const KelStrings& descriptions)
{
    CheckSameLength(extensionLists.Count(), descriptions.Count());
    String patterns;
    for (int i = 0; i < extensionLists.Count(); ++i) {
        const KelStrings& extensions = extensionLists[i];
        // A type without extensions would give an unclosed line: it matches nothing and is left out.
        if (extensions.Count() == 0) continue;
        // Opens the parenthesis with the first extension, which has no comma before it; the loop
        // from index 1 adds the others with one. {"inp", "dat"} for "Input" grows from "Input
        // (*.inp,*.INP" to "Input (*.inp,*.INP,*.dat,*.DAT" before the line is closed.
        patterns += String::Format("%s (*.%s,*.%s", descriptions[i].CStr(), extensions[0].CStr(),
                                   extensions[0].ToUpper().CStr());
        for (int k = 1; k < extensions.Count(); ++k)
            patterns += String::Format(",*.%s,*.%s", extensions[k].CStr(), extensions[k].ToUpper().CStr());
        patterns += ")\n";
    }
    patterns += Translate("All Files (*)");
    return patterns;
}

// Uses the same prompter call as the open question, with directoryOnly set. The answer lands in a
// local string, so the caller's directory changes only once the choice was accepted.
bool AskDirectory(FX::FXWindow* parent, String& directory, const String& title)
{
    FileQuestion question;
    question.title = TitleOr(title, "Select a directory");
    question.directoryOnly = true;
    String chosen;
    if (!UiPrompter::Current().OpenFile(parent, question, chosen)) return false;
    SaveSettings();
    directory = chosen;
    return true;
}

// The other AskOpenFile overloads end here. Cancel leaves the stream untouched, while a file that
// fails to open has already closed whatever the stream held.
bool AskOpenFile(FX::FXWindow* parent, const String& patterns, std::ifstream& in, String& path, const String& title,
                 const String& extraButton)
{
    FileQuestion question;
    question.title = TitleOr(title, "Open File");
    question.patterns = patterns;
    question.extraButton = extraButton;
    String chosen;
    if (!UiPrompter::Current().OpenFile(parent, question, chosen)) {
        // Let the closed dialog's last events run before the caller goes on.
        FX::FXApp* app = parent != nullptr ? parent->getApp() : FX::FXApp::instance();
        // Without a parent there may be no application object, or one not yet initialized; events
        // can run only on an initialized one.
        if (app != nullptr && app->isInitialized()) app->runWhileEvents();
        return false;
    }
    if (!OpenForReading(in, chosen)) {
        ShowOpenError(parent, chosen, MessageKind::Warning);
        return false;
    }
    // Reached only with the stream open, so the path handed back names the file the stream reads.
    SaveSettings();
    path = chosen;
    return true;
}

bool AskOpenFile(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                 std::ifstream& in, String& path, const String& title, const String& extraButton)
{
    // The patterns are built before the question is asked, so lists of unequal length throw
    // without a dialog having been shown.
    return AskOpenFile(parent, BuildFilePatterns(extensions, descriptions), in, path, title, extraButton);
}

bool AskOpenFile(FX::FXWindow* parent, const String& extension, const String& description, std::ifstream& in,
                 String& path, const String& title, const String& extraButton)
{
    return AskOpenFile(parent, One(extension), One(description), in, path, title, extraButton);
}

bool AskOpenFiles(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                  KelStrings& paths, const String& title)
{
    // Emptied ahead of the prompter and of the pattern list, so old entries are gone on Cancel and
    // also when unequal lists throw.
    paths.Clear();
    FileQuestion question;
    question.title = TitleOr(title, "Open File(s)");
    question.patterns = BuildFilePatterns(extensions, descriptions);
    KelStrings chosen;
    if (!UiPrompter::Current().OpenFiles(parent, question, chosen)) return false;
    SaveSettings();
    paths = chosen;
    // A dialog accepted with nothing chosen answers false too, although the settings were saved.
    return paths.Count() > 0;
}

bool AskOpenFiles(FX::FXWindow* parent, const String& extension, const String& description, KelStrings& paths,
                  const String& title)
{
    return AskOpenFiles(parent, One(extension), One(description), paths, title);
}

// `path` is input and output: its directory decides where the chooser opens, and the accepted name
// replaces it. Its file name is not proposed; that is what `proposedName` is for.
bool AskSaveFileName(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions, String& path,
                     const String& proposedName, const String& title)
{
    FileQuestion question;
    question.title = TitleOr(title, "Save File As");
    question.patterns = BuildFilePatterns(extensions, descriptions);
    question.proposedName = proposedName;
    // The chooser opens where the given file lies; a bare name leaves it where it was.
    if (!path.IsEmpty()) {
        question.directory = path.DirName();
        // The slash is added only where it is missing, so "/out.txt" opens in "/" and not in "//".
        // The length test keeps CharAt from being asked for position -1 when a bare name has no
        // directory.
        const int length = question.directory.Length();
        if (length > 0 && question.directory.CharAt(length - 1) != '/') question.directory += '/';
    }
    String chosen;
    if (!UiPrompter::Current().SaveFile(parent, question, chosen)) return false;
    if (Readable(chosen)) {
        const FX::FXuint answer = UiPrompter::Current().Message(MessageKind::Question, parent, Translate("File Exists"),
                                                                WithPath("File (%s) exists. Overwrite?", chosen),
                                                                FX::MBOX_OK_CANCEL);
        // Every answer other than OK counts as a refusal. The function then returns without
        // showing the chooser again, and path and settings file stay as they were.
        if (answer != KELMessageBox::ID_CLICKED_OK) return false;
    }
    SaveSettings();
    path = chosen;
    return true;
}

bool AskSaveFile(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                 std::ofstream& out, String& path, const String& proposedName, const String& title)
{
    // AskSaveFileName works on a copy, because it sets its path before the file is opened. When
    // the open then fails, the caller's path still has its old value.
    String chosen = path;
    if (!AskSaveFileName(parent, extensions, descriptions, chosen, proposedName, title)) return false;
    if (!OpenForWriting(out, chosen)) {
        ShowWriteError(parent, chosen, MessageKind::Warning);
        return false;
    }
    path = chosen;
    return true;
}

bool AskSaveFileName(FX::FXWindow* parent, const String& extension, const String& description, String& path,
                     const String& proposedName, const String& title)
{
    return AskSaveFileName(parent, One(extension), One(description), path, proposedName, title);
}

bool AskSaveFile(FX::FXWindow* parent, const String& extension, const String& description, std::ofstream& out,
                 String& path, const String& proposedName, const String& title)
{
    return AskSaveFile(parent, One(extension), One(description), out, path, proposedName, title);
}

bool OpenOutputFile(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                    std::ofstream& out, String& path, const String& proposedName)
{
    // The question uses the default title here, as this function takes none.
    if (path.IsEmpty()) return AskSaveFile(parent, extensions, descriptions, out, path, proposedName);
    if (OpenForWriting(out, path)) return true;
    ShowWriteError(parent, path, MessageKind::Warning);
    return false;
}

bool OpenOutputFile(FX::FXWindow* parent, const String& extension, const String& description, std::ofstream& out,
                    String& path, const String& proposedName)
{
    return OpenOutputFile(parent, One(extension), One(description), out, path, proposedName);
}

FX::FXString WithPath(const char* message, const String& path)
{
    const String text(Translate(message));
    // The search runs on the message alone, before the path is put in, so a "%s" inside the path
    // is never filled. In "(%s) and (%s)" the position is 1 and the text goes on at 3, which
    // leaves the second "%s" as it stands.
    const int at = text.Find(String("%s"));
    // A message without "%s" is shown as it is, and the path does not appear.
    if (at < 0) return FX::FXString(text.CStr());
    return FX::FXString((text.Substring(0, at) + path + text.Substring(at + 2, text.Length())).CStr());
}

// The box has only an OK button, so its answer is not looked at.
void ShowOpenError(FX::FXWindow* owner, const String& path, MessageKind kind)
{
    UiPrompter::Current().Message(kind, owner, Translate("File read Error"), WithPath("Error opening file (%s)", path),
                                  FX::MBOX_OK);
}

void ShowWriteError(FX::FXWindow* owner, const String& path, MessageKind kind)
{
    UiPrompter::Current().Message(kind, owner, Translate("File Save Error"), WithPath("Error writing file (%s)", path),
                                  FX::MBOX_OK);
}

bool CloseWritten(std::ofstream& out)
{
    out.flush();
    // Taken before the close, while the stream still tells how the writing went; a write that
    // failed earlier shows here as well.
    const bool written = out.good();
    out.close();
    // The close can fail by itself and reports that through the fail bit, so both results have to
    // be good.
    return written && !out.fail();
}

// The stream is closed whichever way this ends. `path` serves only to name the file in the box.
bool FinishWrite(FX::FXWindow* owner, std::ofstream& out, const String& path, MessageKind kind)
{
    if (CloseWritten(out)) return true;
    ShowWriteError(owner, path, kind);
    return false;
}
