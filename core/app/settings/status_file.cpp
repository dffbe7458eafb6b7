// The status file a driving program reads after a batch run: the status word, then one line per
// message. It goes through the atomic writer, so a reader polling the file finds the old text or
// the whole new one, and runs sharing a folder never share a temporary. A status that cannot be
// written must not leave an older one behind: a stale "SUCCESS" would tell the driving program
// that a failed run went well, so the old file goes before the failure is raised.
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/app/kel_core.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

namespace {

bool gTemporaryFault = false;   // test hook: the temporary cannot be made

// Removes whatever the status file name holds now (a link itself, never what it points to).
void RemoveOldStatus(const std::string& path)
{
    if (std::remove(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        KTools::Logger::Instance().Error(KTools::Translate("Error: %d deleting file %s"), errno, path.c_str());
}

// The status could not be written: the old file goes, the failure is logged and raised.
[[noreturn]] void FailStatus(const KTools::String& name, int error)
{
    const std::string target = name.CStr();
    RemoveOldStatus(target);
    KTools::Logger::Instance().Error(KTools::Translate("Error: %d copying file %s to %s"), error,
                                     (target + KTools::AtomicFile::kTemporaryTag).c_str(), target.c_str());
    throw BadFilename(name);
}

}  // namespace

void KELCore::SetStatusTemporaryFaultForTest(bool fail) { gTemporaryFault = fail; }

void KELCore::WriteStatusFile(const KTools::String& status, const KTools::List<KTools::String>& messages)
{
    if (statusFileName.Length() == 0) return;
    RefuseWritingOverTheModel(statusFileName);
    RefuseWritingOverTheCase(statusFileName);
    KTools::AtomicFile file(statusFileName.CStr());
    if (gTemporaryFault || !file.Good()) FailStatus(statusFileName, gTemporaryFault ? EACCES : errno);
    std::ostream& out = file.Stream();
    out << status.CStr() << '\n';
    for (const KTools::String& message : messages) out << message.CStr() << '\n';
    if (!file.Commit()) FailStatus(statusFileName, errno);
}

}  // namespace KCore
