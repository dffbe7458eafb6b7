#include "translators/common/include_file_stack.hpp"

#include <filesystem>
#include <system_error>

#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace IncludeFiles {

namespace {

// The path that identifies an open file whatever name reached it: canonical when it can be
// made, else absolute, else the name itself.
KTools::String IdentityPath(const KTools::String& name)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(name.CStr(), error);
    if (error) path = std::filesystem::absolute(name.CStr(), error);
    if (error) return name;
    return KTools::String(path.string().c_str());
}

// The untranslated format of the warning of `failure`: "%s" takes the requested name, the "%d"
// of kTooDeep kMaxDepth before it.
const char* FailureFormat(Failure failure)
{
    switch (failure) {
    case kIncludeCycle:
        return "Include file includes itself: %s";
    case kTooDeep:
        return "Include files nested deeper than %d: %s";
    case kTooManyFiles:
        return "Include files past %d in one read: %s";
    case kCannotOpen:
        break;
    }
    return "Error reading file: %s";
}

}  // namespace

KTools::String FailureText(Failure failure, const KTools::String& name, bool translate)
{
    const char* format = translate ? KTools::Translate(FailureFormat(failure)) : FailureFormat(failure);
    if (failure == kTooDeep) return KTools::String::Format(format, kMaxDepth, name.CStr());
    if (failure == kTooManyFiles) return KTools::String::Format(format, kMaxFiles, name.CStr());
    return KTools::String::Format(format, name.CStr());
}

void WarnFailure(Failure failure, const KTools::String& name)
{
    const char* format = KTools::Translate(FailureFormat(failure));
    if (failure == kTooDeep)
        KTools::Logger::Instance().Warning(format, kMaxDepth, name.CStr());
    else if (failure == kTooManyFiles)
        KTools::Logger::Instance().Warning(format, kMaxFiles, name.CStr());
    else
        KTools::Logger::Instance().Warning(format, name.CStr());
}

std::optional<Failure> Admit(bool found, const KTools::String& openedName,
                             const KTools::List<KTools::String>& openIdentities, int filesOpened,
                             KTools::String& identity)
{
    if (!found) return kCannotOpen;
    // A file that includes itself, directly or through others, would nest until the process runs
    // out of files.
    identity = IdentityPath(openedName);
    for (const KTools::String& open : openIdentities)
        if (open == identity) return kIncludeCycle;
    if (openIdentities.Count() >= kMaxDepth) return kTooDeep;
    if (filesOpened >= kMaxFiles) return kTooManyFiles;
    return std::nullopt;
}

void NoteIncludedFiles(KTools::FemModel& model, const KTools::List<KTools::String>& filesRead)
{
    if (filesRead.Count() < 2) return;
    const char* name = ModelValueNames::kIncludedFiles;
    KTools::List<KTools::String> files;
    if (model.modelValues.Contains(KTools::String(name)))
        files = *KTools::FemModel::GetStringListValue(model.modelValues, KTools::String(name));
    for (int i = 1; i < filesRead.Count(); ++i) files.AppendUnique(filesRead[i]);
    KTools::FemModel::SetStringListValue(model.modelValues, name, files);
}

}  // namespace IncludeFiles
