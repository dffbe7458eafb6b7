#pragma once
// Where the GUI writes a run's records: the session record (the commands in the command
// language) and the Python script of the same commands. Names only; nothing is created here.
#include "ktools/base/string.hpp"

namespace KelLogic {

/// The next session record of `directory`: "session", one more than the highest number of
/// the directory's files named "session", digits, ".log" (1 when there is none), with at least
/// two digits. An empty directory is the current one.
KTools::String NextSessionFileName(const KTools::String& directory);

/// The Python script beside a model file: the model's path with its extension replaced by
/// ".py" (appended when it has none).
KTools::String PythonScriptBeside(const KTools::String& modelPath);

/// The next Python script for `modelPath` in another `directory`: the model's base name, a
/// number by the session rule and ".py".
KTools::String NextPythonFileName(const KTools::String& directory, const KTools::String& modelPath);

}  // namespace KelLogic
