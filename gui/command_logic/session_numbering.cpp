/*
 * Builds file names by string work: two functions hand a base name and extension to
 * KTools::NumberedFileName, the third swaps an extension.
 */
#include "gui/command_logic/session_numbering.hpp"

#include "ktools/io/numbered_files.hpp"

namespace KelLogic {

KTools::String NextSessionFileName(const KTools::String& directory)
{
    return KTools::NumberedFileName(directory, "session", "log").Path();
}

KTools::String PythonScriptBeside(const KTools::String& modelPath)
{
    // Dots in folder names stay: /data/v1.2/part.cdb gives /data/v1.2/part.py.
    KTools::String path = modelPath.StripExtension();
    path += ".py";
    return path;
}

KTools::String NextPythonFileName(const KTools::String& directory, const KTools::String& modelPath)
{
    return KTools::NumberedFileName(directory, modelPath.BaseName(), "py").Path();
}

}  // namespace KelLogic
