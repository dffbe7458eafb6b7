/*
 * Builds the command that starts an analysis code in two forms that must stay in step: a text with
 * quotes and a vector of bare words. Each builder first empties both, so an empty model name
 * leaves nothing to start. It then derives the input name from the model and adds "_full" when a
 * global model is accepted. Nothing is kept between calls; the options record is the only state
 * changed, apart from warnings logged.
 */
#include "translators/results/analysis_command_lines.hpp"

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::List;
using KTools::String;

namespace {

constexpr char kQuote = '"';

String Quoted(const String& text) { return String(kQuote) + text + String(kQuote); }

// The program an executable text names: its quotes dropped (a text may come quoted from the
// settings, with blanks in its folders).
String Program(const String& executable)
{
    String out;
    for (int i = 0; i < executable.Length(); ++i)
        if (executable.CharAt(i) != kQuote) out += executable.CharAt(i);
    return out;
}

// Both commands emptied: nothing to start.
void Clear(AnalysisOptions& options)
{
    options.command = String();
    options.command_args.Clear();
}

}  // namespace

void BuildNastranCommand(const String& globalModel, const String& modelName, AnalysisOptions& options)
{
    Clear(options);
    if (modelName.IsEmpty()) return;
    const String model = options.include_path ? modelName : modelName.FileName();
    const String global = options.include_path ? globalModel : globalModel.FileName();
    // The empty check must come before CharAt(0). An empty executable becomes a pair of quotes,
    // which still counts as a word and matches the empty first argument.
    String text = !options.executable.IsEmpty() && options.executable.CharAt(0) == kQuote ? options.executable
                                                                                            : Quoted(options.executable);
    List<String> args;
    args.Append(Program(options.executable));
    const String stem = model.StripExtension();
    // Stays empty when the global model is refused; the block that adds the input is then skipped
    // in both forms.
    String input;
    if (global.IsEmpty()) {
        input = stem + ".bdf";
    } else {
        const String extension = global.Extension().ToLower();
        if (extension == "bdf" || extension == "nas" || extension == "dat") {
            // The wrapper writes the merged global and local model under this name.
            input = stem + "_full.bdf";
        } else {
            KTools::Logger::Instance().Warning(KTools::Translate("Global model file name: %s invalid file"), global.CStr());
        }
    }
    if (!input.IsEmpty()) {
        // The blank after the closing quote is part of the text, and the tests compare it
        // literally.
        text += " " + Quoted(input) + " ";
        args.Append(input);
    }
    options.command = text;
    options.command_args = args;
}

void BuildOxboltCommand(const String& globalModel, const String& modelPath, OxboltOutOptions& options)
{
    Clear(options);
    if (modelPath.IsEmpty()) return;
    String input = modelPath.StripExtension();
    // The extension of the global model is not looked at here, unlike in the other two builders.
    if (options.has_global_model && !globalModel.IsEmpty()) input += "_full";
    // The path is quoted: a folder with a blank would split it into two words.
    options.command = Quoted(options.executable) + " -i " + Quoted(input);
    options.command_args = List<String>{Program(options.executable), "-i", input};
}

void BuildSierraCommand(const String& globalModel, const String& modelPath, SierraOutOptions& options)
{
    Clear(options);
    if (modelPath.IsEmpty()) return;
    // Drops folder and extension: "/work/wing.g" gives "wing".
    String input = modelPath.BaseName();
    if (options.has_global_model && !globalModel.IsEmpty()) {
        const String extension = globalModel.Extension();
        // Case matters here, unlike for NASTRAN. After the warning the command is still built,
        // with the plain input name.
        if (extension == "i" || extension == "fi")
            input += "_full";
        else
            KTools::Logger::Instance().Warning(KTools::Translate("Global model file name: %s not .i file"), globalModel.CStr());
    }
    const String processes(options.num_procs);
    options.command = Quoted(options.executable) + "  -j " + processes + " adagio -i " + input + ".i";
    options.command_args = List<String>{Program(options.executable), "-j", processes, "adagio", "-i", input + ".i"};
}

void ResetSierraRunOptions(SierraOutOptions& options)
{
    options.num_procs = 1;
    // 0x101 is 256 + 1: EXTRAPOLATE_STRESS and COMPOSITE_TETS. These values repeat the
    // initializers of the class, so change both together.
    options.sierra_flags = 0x101;
    options.translate_program = String();
}
