#include "translators/abaqus/abaqus_scripts.hpp"

#include <cstdio>
#include <fstream>
#include <string>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::List;
using KTools::String;

namespace {

constexpr char kQuote = '"';

void Warn(const char* format, const char* text = nullptr)
{
    if (text == nullptr)
        KTools::Logger::Instance().Warning("%s", KTools::Translate(format));
    else
        KTools::Logger::Instance().Warning(KTools::Translate(format), text);
}

// The words of a command-line text, by the system's one splitting rule.
List<String> Split(const String& text)
{
    List<String> words;
    for (const auto& word : KTools::SplitCommandLine(std::string(text.CStr(), size_t(text.Length()))))
        words.Append(String(word.c_str(), static_cast<int>(word.size())));
    return words;
}

String WithoutBlanks(const String& text)
{
    int first = 0, last = text.Length();
    while (first < last && (text.CharAt(first) == ' ' || text.CharAt(first) == '\t')) ++first;
    while (last > first && (text.CharAt(last - 1) == ' ' || text.CharAt(last - 1) == '\t')) --last;
    return text.Substring(first, last);
}

// The program words of an executable text: a text that begins with a quote is split like a
// command line (it may carry options after the closing quote), any other is one word.
void AppendExecutable(List<String>& args, const String& executable)
{
    if (!executable.IsEmpty() && executable.CharAt(0) == kQuote) {
        args.AppendList(Split(executable));
        return;
    }
    const String word = WithoutBlanks(executable);
    if (!word.IsEmpty()) args.Append(word);
}

// The job of an input path without extension: its name without folder. The extension was taken
// off by the caller already; taking off another would name a different job ("plate.v2" would
// run "plate").
String JobName(const String& inputPath) { return inputPath.FileName(); }

bool IsInpFile(const String& globalModel) { return globalModel.Extension().ToLower() == "inp"; }

// The folder of a path to write files into: "" (the current folder) when it has none.
std::string FolderOf(const String& path)
{
    const String dir = path.DirName();
    return std::string(dir.CStr(), size_t(dir.Length()));
}

std::string InFolder(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

// Writes `text` to `path` as it is (LF line ends); a failure is not reported, as the callers
// document, but no file cut short is left behind.
void WriteScriptFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (out.fail()) std::remove(path.c_str());
}

// ----- The results script (<job>_writeDtpFile.py) -----

// The lines of the script in its Python 2 (py3 false) or Python 3 form.
class DtpScript {
public:
    explicit DtpScript(bool py3) : py3_(py3) {}

    std::string text;

    void Line(int indent, const std::string& line)
    {
        text.append(size_t(indent) * 4, ' ');
        text += line;
        text += '\n';
    }
    // A print of `items` to fw.
    void Print(int indent, const std::string& items)
    {
        Line(indent, py3_ ? "print(" + items + ", file=fw)" : "print >> fw, " + items);
    }
    std::string HasKey(const std::string& object, const std::string& key) const
    {
        return py3_ ? key + " in " + object : object + ".has_key(" + key + ")";
    }
    std::string AsList(const std::string& expression) const
    {
        return py3_ ? "list(" + expression + ")" : expression;
    }
    std::string Range() const { return py3_ ? "range" : "xrange"; }

private:
    bool py3_;
};

std::string Bool(bool value) { return value ? "True" : "False"; }

// The six tensor components in the DTP order xx, yy, zz, xy, yz, xz from the ABAQUS order 11,
// 22, 33, 12, 13, 23.
const char* const kDtpTensor = "d[0], d[1], d[2], d[3], d[5], d[4]";

std::string DtpScriptText(bool py3, const String& directory, const String& fileName, const char* nodeSet,
                          bool allFrames, bool nodalStrain, bool integrationStress)
{
    DtpScript s(py3);
    s.Line(0, "from odbAccess import *");
    s.Line(0, "import os");
    s.Line(0, "import math");
    s.Line(0, "# analysis specific data");
    s.Line(0, std::string("directory = '") + PythonLiteralBody(directory).CStr() + "'");
    s.Line(0, std::string("file_name = '") + PythonLiteralBody(fileName).CStr() + "'");
    s.Line(0, std::string("node_set = '") + nodeSet + "'");
    s.Line(0, "elem_set = 'TEMPLATE_ELEMENTS'");
    s.Line(0, "do_all_frames = " + Bool(allFrames));
    s.Line(0, "do_nodal_strain = " + Bool(nodalStrain));
    s.Line(0, "do_integration_stress = " + Bool(integrationStress));
    s.Line(0, "");

    s.Line(0, "# is a field value a single number");
    s.Line(0, "def IsScalar(data):");
    s.Line(1, "return isinstance(data, (int, float))");
    s.Line(0, "");

    s.Line(0, "# write the nodal values of one field output");
    s.Line(0, "def OutputNodeValues(fw,dtp_label,frame,odb_key,node_set):");
    s.Print(1, "dtp_label");
    s.Line(1, "field = frame.fieldOutputs[odb_key]");
    s.Line(1, "if node_set != None:");
    s.Line(2, "field = field.getSubset(region=node_set)");
    s.Line(1, "values = field.values");
    s.Line(1, "if len(values) == 0:");
    s.Line(2, "return");
    s.Line(1, "if IsScalar(values[0].data):");
    s.Line(2, "for v in values:");
    s.Line(3, "if float(v.data) != 0.0:");
    s.Print(4, "v.nodeLabel, v.data");
    s.Line(1, "elif len(values[0].data) == 3:");
    s.Line(2, "for v in values:");
    s.Print(3, "v.nodeLabel, v.data[0], v.data[1], v.data[2]");
    s.Line(0, "");

    s.Line(0, "# write the element-nodal values of one tensor field output");
    s.Line(0, "def OutputElemAtNodeValues(fw,dtp_label,frame,odb_key,elems,elem_set):");
    s.Print(1, "dtp_label");
    s.Line(1, "field = frame.fieldOutputs[odb_key]");
    s.Line(1, "if elem_set != None:");
    s.Line(2, "field = field.getSubset(position=ELEMENT_NODAL, region=elem_set)");
    s.Line(1, "else:");
    s.Line(2, "field = field.getSubset(position=ELEMENT_NODAL)");
    s.Line(1, "values = field.values");
    s.Line(1, "if len(values) == 8:");
    s.Line(2, "order = (2,3,6,7,0,1,4,5)");
    s.Line(1, "elif len(values) == 27:");
    s.Line(2, "order = (6,7,8,15,16,17,24,25,26,3,4,5,12,13,14,21,22,23,0,1,2,9,10,11,18,19,20)");
    s.Line(1, "else:");
    s.Line(2, "order = range(len(values))");
    s.Line(1, "label = None");
    s.Line(1, "count = 0");
    s.Line(1, "for i in order:");
    s.Line(2, "v = values[i]");
    s.Line(2, "if v.elementLabel != label:");
    s.Line(3, "label = v.elementLabel");
    s.Line(3, "count = 0");
    s.Line(2, "d = v.data");
    s.Line(2, "if not IsScalar(d) and len(d) >= 6:");
    s.Print(3, std::string("label, elems[label][count], ") + kDtpTensor);
    s.Line(2, "count = count + 1");
    s.Line(0, "");

    s.Line(0, "# write the integration-point values of one field output");
    s.Line(0, "def OutputElemAtGpValues(fw,dtp_label,frame,odb_key,elem_set):");
    s.Print(1, "dtp_label");
    s.Line(1, "field = frame.fieldOutputs[odb_key]");
    s.Line(1, "if elem_set != None:");
    s.Line(2, "field = field.getSubset(position=INTEGRATION_POINT, region=elem_set)");
    s.Line(1, "else:");
    s.Line(2, "field = field.getSubset(position=INTEGRATION_POINT)");
    s.Line(1, "label = None");
    s.Line(1, "count = 0");
    s.Line(1, "for v in field.values:");
    s.Line(2, "if v.elementLabel != label:");
    s.Line(3, "label = v.elementLabel");
    s.Line(3, "count = 0");
    s.Line(2, "d = v.data");
    s.Line(2, "if IsScalar(d):");
    s.Print(3, "label, count, d");
    s.Line(2, "elif len(d) >= 6:");
    s.Print(3, std::string("label, count, ") + kDtpTensor);
    s.Line(2, "count = count + 1");
    s.Line(0, "");

    s.Line(0, "# element label -> connectivity over all instances");
    s.Line(0, "def GetElemConn(assembly):");
    s.Line(1, "conn = {}");
    s.Line(1, "for name, instance in " + s.AsList("assembly.instances.items()") + ":");
    s.Line(2, "for e in instance.elements:");
    s.Line(3, "conn[e.label] = e.connectivity");
    s.Line(1, "return conn");
    s.Line(0, "");

    s.Line(0, "# is the temperature field uniform");
    s.Line(0, "def SameTemp(frame,odb_key):");
    s.Line(1, "values = frame.fieldOutputs[odb_key].values");
    s.Line(1, "if len(values) == 0:");
    s.Line(2, "return False");
    s.Line(1, "first = values[0].data");
    s.Line(1, "for v in values:");
    s.Line(2, "if v.data != first:");
    s.Line(3, "return False");
    s.Line(1, "return True");
    s.Line(0, "");

    s.Line(0, "# write the results of one frame");
    s.Line(0, "def DoFrame(frame):");
    s.Line(1, "key_map = {}");
    s.Line(1, "for key in " + s.AsList("frame.fieldOutputs.keys()") + ":");
    s.Line(2, "key_map[key.split()[0]] = key");
    s.Print(1, "'TIME', frame.frameValue");
    s.Line(1, "# " + std::string(py3 ? "print('STEPTIME', frame.frameValue, file=fw)" : "print >> fw, 'STEPTIME', frame.frameValue"));
    s.Line(1, "# " + std::string(py3 ? "print('TIMEPERIOD', frame.frameValue, file=fw)" : "print >> fw, 'TIMEPERIOD', frame.frameValue"));
    s.Line(1, "if " + s.HasKey("key_map", "'U'") + ":");
    s.Line(2, "OutputNodeValues(fw,'DISPLACEMENT',frame,key_map['U'],node_set)");
    s.Line(1, "if " + s.HasKey("key_map", "'NT11'") + ":");
    s.Line(2, "if SameTemp(frame,key_map['NT11']):");
    s.Print(3, "'TEMPERATURE'");
    s.Print(3, "'ALL ', frame.fieldOutputs[key_map['NT11']].values[0].data");
    s.Line(2, "else:");
    s.Line(3, "OutputNodeValues(fw,'TEMPERATURE',frame,key_map['NT11'],node_set)");
    s.Line(1, "if " + s.HasKey("key_map", "'CPRESS'") + ":");
    s.Line(2, "OutputNodeValues(fw,'PRESSURE',frame,key_map['CPRESS'],node_set)");
    s.Line(1, "if " + s.HasKey("key_map", "'CSHEAR1'") + ":");
    s.Line(2, "OutputNodeValues(fw,'SHEAR STRESS 1',frame,key_map['CSHEAR1'],node_set)");
    s.Line(1, "if " + s.HasKey("key_map", "'CSHEAR2'") + ":");
    s.Line(2, "OutputNodeValues(fw,'SHEAR STRESS 2',frame,key_map['CSHEAR2'],node_set)");
    s.Line(1, "if do_nodal_strain:");
    const char* const strains[][2] = {{"E", "STRAIN ELEMENT NODAL"},
                                      {"EE", "ELASTIC STRAIN ELEMENT NODAL"},
                                      {"THE", "THERMAL STRAIN ELEMENT NODAL"},
                                      {"LE", "LOGARITHMIC STRAIN ELEMENT NODAL"}};
    for (const auto& strain : strains) {
        s.Line(2, "if " + s.HasKey("key_map", std::string("'") + strain[0] + "'") + ":");
        s.Line(3, std::string("OutputElemAtNodeValues(fw,'") + strain[1] + "',frame,key_map['" + strain[0] +
                      "'],elems,elem_set)");
    }
    s.Line(1, "if do_integration_stress:");
    s.Line(2, "if " + s.HasKey("key_map", "'S'") + ":");
    s.Line(3, "OutputElemAtGpValues(fw,'STRESS ELEMENT INTEGRATION POINTS',frame,key_map['S'],elem_set)");
    s.Line(0, "");

    // The three dynamics forms use the `in` operator and list(...) in both forms.
    auto inMap = [](const char* key) { return std::string("'") + key + "' in key_map"; };
    s.Line(0, "# write the results of a frequency step");
    s.Line(0, "def DoFrequency(step):");
    s.Line(1, "frame0 = step.frames[0]");
    s.Line(1, "key_map = {}");
    s.Line(1, "for key in list(frame0.fieldOutputs.keys()):");
    s.Line(2, "key_map[key.split()[0]] = key");
    s.Print(1, "'NUM PHASE ', 1");
    s.Print(1, "'#', frame0.description");
    s.Print(1, "'PHASE ', 0, ' Deg'");
    s.Line(1, "if " + inMap("U") + ":");
    s.Line(2, "OutputNodeValues(fw,'DISPLACEMENT',step.frames[1],key_map['U'],node_set)");
    s.Line(1, "if " + inMap("NT11") + ":");
    s.Print(2, "'TEMPERATURE'");
    s.Line(2, "for v in frame0.fieldOutputs[key_map['NT11']].values:");
    s.Print(3, "v.nodeLabel, v.data");
    s.Line(0, "");

    s.Line(0, "# write the results of a steady-state dynamics step");
    s.Line(0, "def DoSteadyStateDynamics(step):");
    s.Line(1, "frame0 = step.frames[0]");
    s.Line(1, "key_map = {}");
    s.Line(1, "for key in list(frame0.fieldOutputs.keys()):");
    s.Line(2, "key_map[key.split()[0]] = key");
    s.Line(1, "if " + inMap("U") + ":");
    s.Line(2, "u_values = step.frames[2].fieldOutputs[key_map['U']].values");
    s.Line(2, "u_real = [v.data for v in u_values]");
    s.Line(2, "u_imag = [v.conjugateData for v in u_values]");
    s.Line(2, "u_nodes = [v.nodeLabel for v in u_values]");
    s.Line(1, "if " + inMap("NT11") + ":");
    s.Line(2, "t_values = frame0.fieldOutputs[key_map['NT11']].values");
    s.Line(2, "temps = [v.data for v in t_values]");
    s.Line(2, "t_nodes = [v.nodeLabel for v in t_values]");
    s.Print(1, "'NUM PHASE ', 2");
    for (int phase : {0, 90}) {
        s.Print(1, "'PHASE ', " + std::to_string(phase) + ", ' Deg'");
        s.Line(1, "if " + inMap("U") + ":");
        s.Print(2, "'DISPLACEMENT'");
        s.Line(2, "for i in range(len(u_nodes)):");
        const std::string part = phase == 0 ? "u_real" : "u_imag";
        s.Print(3, "u_nodes[i], " + part + "[i][0], " + part + "[i][1], " + part + "[i][2]");
        s.Line(1, "if " + inMap("NT11") + ":");
        s.Print(2, "'TEMPERATURE'");
        s.Line(2, "for i in range(len(t_nodes)):");
        s.Print(3, "t_nodes[i], temps[i]");
    }
    s.Line(0, "");

    s.Line(0, "# write the results of a modal dynamics step");
    s.Line(0, "def DoModalDynamics(step,do_all_frames):");
    s.Line(1, "frame0 = step.frames[0]");
    s.Line(1, "key_map = {}");
    s.Line(1, "for key in list(frame0.fieldOutputs.keys()):");
    s.Line(2, "key_map[key.split()[0]] = key");
    s.Line(1, "first = 0");
    s.Line(1, "if not do_all_frames:");
    s.Line(2, "first = len(step.frames) - 1");
    s.Line(1, "for i in " + s.Range() + "(first, len(step.frames)):");
    s.Line(2, "frame = step.frames[i]");
    s.Print(2, "'SUBSTEP', i");
    s.Line(2, "if " + inMap("U") + ":");
    s.Line(3, "OutputNodeValues(fw,'DISPLACEMENT',frame,key_map['U'],node_set)");
    s.Line(2, "if " + inMap("NT11") + ":");
    s.Line(3, "OutputNodeValues(fw,'TEMPERATURE',frame,key_map['NT11'],node_set)");
    s.Line(0, "");

    s.Line(0, "# the increment number of a frame, or None");
    s.Line(0, "def GetFrameLabel(frame):");
    s.Line(1, "words = frame.description.split()");
    s.Line(1, "if len(words) > 1 and words[0] == 'Increment':");
    s.Line(2, "return words[1].split(':')[0]");
    s.Line(1, "return None");
    s.Line(0, "");

    s.Line(0, "# write the results of a static or any other step");
    s.Line(0, "def DoStatic(step,do_nodal_strain,do_all_frames):");
    s.Line(1, "n = len(step.frames)");
    s.Line(1, "if n == 0:");
    s.Line(2, "return");
    s.Line(1, "if n == 1:");
    s.Line(2, "start = 0");
    s.Line(2, "end = 0");
    s.Line(1, "else:");
    s.Line(2, "start = 0");
    s.Line(2, "end = n - 1");
    s.Line(2, "if not do_nodal_strain:");
    s.Line(3, "start = 1");
    s.Line(2, "if not do_all_frames:");
    s.Line(3, "start = n - 1");
    s.Line(3, "end = n - 1");
    s.Line(1, "if end > start:");
    s.Line(2, "for i in " + s.Range() + "(start, end + 1):");
    s.Line(3, "frame = step.frames[i]");
    s.Line(3, "label = GetFrameLabel(frame)");
    s.Line(3, "if label == None:");
    s.Line(4, "label = i");
    s.Print(3, "'SUBSTEP', label");
    s.Line(3, "DoFrame(frame)");
    s.Line(1, "else:");
    s.Line(2, "DoFrame(step.frames[n - 1])");
    s.Line(0, "");

    s.Line(0, "# main program");
    s.Line(0, "os.chdir(directory)");
    s.Line(0, "odb = openOdb(path=file_name + '.odb', readOnly=True)");
    s.Line(0, "fw = open(file_name + '.dtp', 'w')");
    s.Line(0, "elems = None");
    s.Line(0, "if do_nodal_strain or do_integration_stress:");
    s.Line(1, "elems = GetElemConn(odb.rootAssembly)");
    s.Line(0, "instance = None");
    s.Line(0, "if " + s.HasKey("odb.rootAssembly.instances", "'PART-1-1'") + ":");
    s.Line(1, "instance = odb.rootAssembly.instances['PART-1-1']");
    s.Line(0, "node_set_name = node_set");
    s.Line(0, "node_set = None");
    s.Line(0, "if instance != None and " + s.HasKey("instance.nodeSets", "node_set_name") + ":");
    s.Line(1, "node_set = instance.nodeSets[node_set_name]");
    s.Line(0, "elem_set_name = elem_set");
    s.Line(0, "elem_set = None");
    s.Line(0, "if instance != None and " + s.HasKey("instance.elementSets", "elem_set_name") + ":");
    s.Line(1, "elem_set = instance.elementSets[elem_set_name]");
    s.Print(0, "'NUM STEP', len(odb.steps)");
    s.Line(0, "for name, step in " + s.AsList("odb.steps.items()") + ":");
    s.Print(1, "'LOADSTEP', step.number");
    s.Line(1, "procedure = step.procedure.upper()");
    s.Line(1, "if procedure == '*FREQUENCY' and step.domain == MODAL:");
    s.Line(2, "DoFrequency(step)");
    s.Line(1, "elif procedure == '*STEADY STATE DYNAMICS' and step.domain == FREQUENCY:");
    s.Line(2, "DoSteadyStateDynamics(step)");
    s.Line(1, "elif procedure == '*MODAL DYNAMIC' and step.domain == TIME:");
    s.Line(2, "DoModalDynamics(step,do_all_frames)");
    s.Line(1, "else:");
    s.Line(2, "DoStatic(step,do_nodal_strain,do_all_frames)");
    s.Line(0, "fw.close()");
    return s.text;
}

// The executable of the extraction command: the given text up to a "cpus" in it (the processor
// count belongs to the job command), a quote it opens closed.
String ScriptExecutable(const String& given, bool warn)
{
    String executable;
    for (int i = 0; i < given.Length(); ++i) {
        if (i + 4 <= given.Length() && given.Substring(i, i + 4).ToUpper() == "CPUS") {
            if (warn) Warn("CPUS should not be part of executable string");
            break;
        }
        executable += given.CharAt(i);
    }
    if (!executable.IsEmpty() && executable.CharAt(0) == kQuote && executable.CharAt(executable.Length() - 1) != kQuote)
        executable += kQuote;
    return executable;
}

// The version flag the script is written with: a release year in the executable ("ABQ2023")
// overrules a flag that does not fit it.
int ScriptVersion(const String& executable, int version, bool warn)
{
    const int at = executable.ToUpper().Find(String("ABQ20"));
    if (at < 0) return version;
    const int year = KTools::AtoiC(executable.Substring(at + 3, at + 7).CStr());
    const int fitting = year >= 2024 ? (version == 0 ? 1 : version) : 0;
    if (fitting != version && warn) Warn("Invalid ABAQUS version flag");
    return fitting;
}

}  // namespace

String PythonLiteralBody(const String& text)
{
    String out;
    for (int i = 0; i < text.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.CharAt(i));
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

void AbaqusJobCommand(const String& globalModel, const String& inputPath, AbaqusOutOptions& options)
{
    options.command = String();
    options.command_args.Clear();
    if (inputPath.IsEmpty()) return;
    const String& executable = options.executable;
    String text = !executable.IsEmpty() && executable.CharAt(0) == kQuote ? executable
                                                                           : String(kQuote) + executable + String(kQuote);
    // The text quotes the executable: it is one word unless it came quoted already.
    List<String> args;
    if (!executable.IsEmpty() && executable.CharAt(0) == kQuote)
        args.AppendList(Split(executable));
    else
        args.Append(executable);
    String job = JobName(inputPath);
    if (options.has_global_model && !globalModel.IsEmpty()) {
        if (IsInpFile(globalModel))
            job += "_full";
        else
            Warn("Global model file name %s not .inp file", globalModel.CStr());
    }
    text += " job=" + job;
    args.Append("job=" + job);
    if (options.num_procs > 1) {
        const String cpus = "cpus=" + String(options.num_procs);
        text += " " + cpus;
        args.Append(cpus);
    }
    if (!options.ask_delete) {
        text += " ask_delete=NO";
        args.Append("ask_delete=NO");
    }
    text += options.file_only ? " -interactive -datacheck " : " -interactive -analysis ";
    args.Append("-interactive");
    args.Append(options.file_only ? "-datacheck" : "-analysis");
    options.command = text;
    options.command_args = args;
}

void AbaqusReplaceJobName(String& command, const String& globalModel, const String& inputPath, bool hasGlobalModel)
{
    if (command.IsEmpty()) return;
    String name = JobName(inputPath);
    if (hasGlobalModel && !globalModel.IsEmpty() && IsInpFile(globalModel)) name += "_full";
    String result;
    const int length = command.Length();
    int i = 0;
    while (i < length) {
        // Only a word of its own: "old_job=" of a restart names another job.
        const bool wordStart = i == 0 || command.CharAt(i - 1) == ' ';
        if (wordStart && i + 4 <= length && command.Substring(i, i + 4).ToLower() == "job=") {
            result += "job=" + name + " ";
            i += 4;
            while (i < length && command.CharAt(i) != ' ') ++i;
            if (i < length) ++i;  // the blank after the old name
            continue;
        }
        result += command.CharAt(i);
        ++i;
    }
    command = result;
}

bool DtpScriptIsPython2(const AbaqusOutOptions& options, int version)
{
    return ScriptVersion(ScriptExecutable(options.executable, false), version, false) == 0;
}

String AbaqusDtpScriptName(const String& inputPath) { return JobName(inputPath) + "_writeDtpFile.py"; }

void WriteAbaqusDtpScript(const String& inputPath, const AbaqusOutOptions& options, String& postCommand, int version)
{
    List<String> args;
    WriteAbaqusDtpScript(inputPath, options, postCommand, args, version);
}

void WriteAbaqusDtpScript(const String& inputPath, const AbaqusOutOptions& options, String& postCommand,
                          List<String>& postArgs, int version)
{
    postCommand = String();
    postArgs.Clear();
    const String executable = ScriptExecutable(options.executable, true);
    version = ScriptVersion(executable, version, true);
    const String script = AbaqusDtpScriptName(inputPath);
    postCommand = executable + " python " + script;
    AppendExecutable(postArgs, executable);
    postArgs.Append("python");
    postArgs.Append(script);

    const String folder = inputPath.DirName();
    const String directory = options.include_path && !folder.IsEmpty() ? folder : String(".");
    const char* nodeSet = options.output_nset == 1   ? "LOCAL_CRACKED_NODES"
                          : options.output_nset == 2 ? Names::kDeckAllTemplateNodes
                                                     : Names::kAllNodes;
    const std::string text = DtpScriptText(version != 0, directory, JobName(inputPath), nodeSet,
                                           options.output_frequency == 1, options.nodal_strain,
                                           options.contour_integral);
    // Beside the input file: the wrapper runs the script from that folder.
    WriteScriptFile(InFolder(FolderOf(inputPath), script.CStr()), text);
}

void WriteSurfToVolScript(const String& inputPath, const String& abaqusCommand, String& commandLine)
{
    List<String> args;
    WriteSurfToVolScript(inputPath, abaqusCommand, commandLine, args);
}

void WriteSurfToVolScript(const String& inputPath, const String& abaqusCommand, String& commandLine,
                          List<String>& commandArgs)
{
    commandLine = abaqusCommand + " cae noGUI=surf_to_vol.py";
    commandArgs.Clear();
    AppendExecutable(commandArgs, abaqusCommand);
    commandArgs.Append("cae");
    commandArgs.Append("noGUI=surf_to_vol.py");

    const String folder = inputPath.DirName();
    const std::string d = PythonLiteralBody(folder.IsEmpty() ? String(".") : folder).CStr();
    const std::string p = PythonLiteralBody(inputPath).CStr();
    const std::string b = PythonLiteralBody(inputPath.BaseName()).CStr();
    std::string text;
    auto line = [&text](const std::string& l) {
        text += l;
        text += '\n';
    };
    line("from abaqus import *");
    line("from abaqusConstants import *");
    line("import regionToolset");
    line("import part");
    line("import assembly");
    line("import mesh");
    line("import job");
    line("import os");
    line("os.chdir('" + d + "')");
    line("mdb.ModelFromInputFile(name='" + b + "',inputFileName='" + p + "')");
    line("a = mdb.models['" + b + "'].rootAssembly");
    line("p = mdb.models['" + b + "'].parts['PART-1']");
    line("mdb.meshEditOptions.setValues(enableUndo=True, maxUndoCacheElements=0.5)");
    line("p = mdb.models['" + b + "'].parts['PART-1']");
    line("p.generateMesh(elemShape=TET)");
    line("a = mdb.models['" + b + "'].rootAssembly");
    line("a.regenerate()");
    line("mdb.Job(name='volume_mesh_from_" + b + "', model='" + b +
         "', type=ANALYSIS, explicitPrecision=SINGLE, nodalOutputPrecision=SINGLE, description='', "
         "parallelizationMethodExplicit=DOMAIN, multiprocessingMode=DEFAULT, numDomains=1, userSubroutine='', "
         "numCpus=1, scratch='', echoPrint=OFF, modelPrint=OFF, contactPrint=OFF, historyPrint=OFF)");
    line("");
    line("mdb.jobs['volume_mesh_from_" + b + "'].writeInput(consistencyChecking=OFF)");
    text += '\n';
    WriteScriptFile(InFolder(FolderOf(inputPath), "surf_to_vol.py"), text);
}
