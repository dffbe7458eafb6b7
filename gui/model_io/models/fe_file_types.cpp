#include "gui/model_io/models/fe_file_types.hpp"

#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using KTools::List;
using KTools::String;

namespace KelModelIo {

namespace {

FePatternType Type(const char* name, std::initializer_list<const char*> extensions)
{
    FePatternType type;
    type.name = String(name);
    for (const char* extension : extensions) type.extensions.Append(String(extension));
    return type;
}

FePatternSpec Spec(PatternForm form, std::initializer_list<FePatternType> types)
{
    FePatternSpec spec;
    spec.form = form;
    for (const FePatternType& type : types) spec.types.Append(type);
    return spec;
}

// The first "%s" of a translated text replaced by `value`, joined rather than formatted so that a
// long extension is never cut; a text without "%s" gets the value after a blank.
String FillPlaceholder(const String& text, const String& value)
{
    const int at = text.Find(String("%s"));
    if (at < 0) return text + " " + value;
    return text.Substring(0, at) + value + text.Substring(at + 2, -1);
}

bool OneOf(const String& lower, std::initializer_list<const char*> choices)
{
    for (const char* choice : choices)
        if (lower == choice) return true;
    return false;
}

}  // namespace

const std::array<FePatternSpec, kFilePatternCount>& FilePatternSpecs()
{
    static const std::array<FePatternSpec, kFilePatternCount> specs = {
        Spec(PatternForm::kNameLines, {Type("ANSYS", {"cdb"}), Type("ANSYS WB", {"dat"}), Type("ANSYS DB", {"db"})}),
        Spec(PatternForm::kFilesLines, {Type("ABAQUS", {"inp"})}),
        Spec(PatternForm::kNameLines, {Type("NASTRAN", {"bdf", "nas", "dat"})}),
        Spec(PatternForm::kNameLines, {Type("Sierra", {"i"})}),
        Spec(PatternForm::kFilesLines, {Type("Oxbolt", {"h5"})}),
        Spec(PatternForm::kNameLines, {Type("ANSYS", {"s*"})}),
        Spec(PatternForm::kNameLines, {Type("ANSYS", {"cdb"})}),
    };
    return specs;
}

int PatternIndexOfFileType(int fileType)
{
    switch (fileType) {
    case kFileAnsys: return kPatternAnsys;
    case kFileAbaqus: return kPatternAbaqus;
    case kFileNastran: return kPatternNastran;
    case kFileSierra: return kPatternSierra;
    case kFileOxbolt: return kPatternOxbolt;
    default: return -1;
    }
}

List<String> PatternLines(const String& patternText)
{
    List<String> lines;
    for (const String& line : patternText.Split('\n'))
        if (!line.IsEmpty()) lines.Append(line);
    return lines;
}

String PatternOfLine(const String& line)
{
    const std::string text(line.CStr());
    const std::size_t open = text.rfind('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return String("*");
    return String(text.substr(open + 1, close - open - 1).c_str());
}

bool ExtensionPasses(int fileType, const String& extension)
{
    const String lower = extension.ToLower();
    switch (fileType) {
    case kFileAnsys: return OneOf(lower, {"cdb", "dat", "db"});
    case kFileAbaqus: return OneOf(lower, {"inp"});
    case kFileNastran: return OneOf(lower, {"bdf", "nas", "dat"});
    default: return true;
    }
}

ExtensionQuestion ExtensionMismatch(int fileType, const String& extension, const String& fileSelected)
{
    ExtensionQuestion question;
    if (ExtensionPasses(fileType, extension)) return question;
    const char* title = nullptr;
    const char* format = nullptr;
    switch (fileType) {
    case kFileAnsys:
        title = "Expecting ANSYS .cdb file";
        format = "Expecting ANSYS .cdb file %s";
        break;
    case kFileAbaqus:
        title = "Expecting ABAQUS .inp file";
        format = "Expecting ABAQUS .inp file %s";
        break;
    case kFileNastran:
        title = "Expecting NASTRAN file";
        format = "Expecting NASTRAN .bdf, .nas, or .dat file %s";
        break;
    default: return question;
    }
    question.title = String(KTools::Translate(title));
    question.text = FillPlaceholder(String(KTools::Translate(format)), extension + fileSelected);
    return question;
}

MeshFileSettings ReadMeshFileSettings()
{
    const KTools::Settings& settings = KTools::Settings::Instance();
    MeshFileSettings values;
    values.doCheckMesh = settings.ReadBool("prog_defs", "do_check_mesh", values.doCheckMesh);
    values.ansysExecutable = settings.ReadString("kel_ansys", "executable", values.ansysExecutable);
    values.ansysLicense = settings.ReadString("kel_ansys", "license", values.ansysLicense);
    values.runAprepro = settings.ReadBool("kel_sierra", "run_aprepro", values.runAprepro);
    values.apreproProgram = settings.ReadString("kel_sierra", "aprepro", values.apreproProgram);
    return values;
}

ConversionKind ConversionFor(int fileType, const String& chosenFile, const MeshFileSettings& settings)
{
    if (fileType == kFileAnsys) {
        const String lower = chosenFile.Extension().ToLower();
        if (lower == "db") return ConversionKind::kAnsysDatabase;
        if (lower == "dat") return ConversionKind::kAnsysWorkbench;
        return ConversionKind::kNone;
    }
    if (fileType == kFileSierra && settings.runAprepro) return ConversionKind::kAprepro;
    return ConversionKind::kNone;
}

String ApreproOutputName(const String& chosenFile)
{
    return chosenFile.StripExtension() + ".a." + chosenFile.Extension();
}

List<String> ApreproArguments(const String& program, const String& chosenFile, const String& outputName)
{
    List<String> args;
    args.Append(program);
    args.Append(chosenFile);
    args.Append(outputName);
    return args;
}

String ConvertedDeckName(const String& chosenFile)
{
    const String folder = chosenFile.DirName();
    const String base = chosenFile.BaseName() + ".cdb";
    return folder.IsEmpty() ? base : folder + "/" + base;
}

ConversionResult ConvertChosenFile(int fileType, const String& chosenFile, const MeshFileSettings& settings,
                                   const ReplaceQuestion& /*askReplace*/)
{
    ConversionResult result;
    if (ConversionFor(fileType, chosenFile, settings) == ConversionKind::kNone) result.modelFileName = chosenFile;
    return result;
}

}  // namespace KelModelIo
