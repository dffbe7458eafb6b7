// The frame of the ANSYS deck writer: the order of the deck and the condition of each piece,
// the header, the kept sections and blocks of the deck that was read, and the lines that close
// each load step.
#include "translators/ansys/writer/ansys_model_writer.hpp"

#include "ktools/base/c_numbers.hpp"
#include "translators/ansys/writer/ansys_value_lookup.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/common/constraints_without_form.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
namespace Names = AnsysValueNames;

// Formatted header lines are made in a buffer of this size.
constexpr int kLineBufferSize = 1024;
// Longest job name ANSYS takes.
constexpr int kMaxJobNameLength = 31;

using namespace AnsysValueLookup;

// Whether the line, upper-cased, begins with the word; a shorter line never does.
bool BeginsWith(const String& line, const char* word)
{
    // Only the line is folded to upper case, so the word must be passed in upper case. A line with
    // leading blanks does not match.
    const int length = static_cast<int>(std::strlen(word));
    if (line.Length() < length) return false;
    for (int i = 0; i < length; ++i) {
        char c = line.CStr()[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return true;
}

// An OUTRES line that switches all output off (OUTRES,ALL,NONE): the deck sets its own output.
bool SwitchesAllOutputOff(const String& line)
{
    // fields[0] is the command itself, so the test needs at least three fields. Blanks are dropped
    // before comparing, so "outres, all, none" matches too, and fields after the third play no
    // part.
    List<String> fields = line.Split(',');
    if (fields.Count() < 3) return false;
    auto squeezed = [](const String& field) {
        String result;
        for (int i = 0; i < field.Length(); ++i)
            if (field.CStr()[i] != ' ') result += field.CStr()[i];
        return result.ToUpper();
    };
    return squeezed(fields[1]) == "ALL" && squeezed(fields[2]) == "NONE";
}

// A line that holds only "!" and blanks.
bool IsBareComment(const String& line)
{
    bool bang = false;
    for (int i = 0; i < line.Length(); ++i) {
        const char c = line.CStr()[i];
        // A second "!" falls through to the blank test and makes the result false. An empty line
        // is no bare comment either, because bang stays false.
        if (c == '!' && !bang) bang = true;
        else if (c != ' ') return false;
    }
    return bang;
}

// Whether a node set names template nodes, from which FindTemplateElems finds elements.
bool HasTemplateNodeSets(const FemModel& model)
{
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next())
        if (FemModel::HasSetNamePrefix(it.Value().name, FemModel::kFrontTempNodesPrefix)) return true;
    return false;
}

}  // namespace

bool WriteAnsysModel(std::ostream& out, FemModel& model, AnsysOutOptions& options, int mode, const String& deckFileName)
{
    // The writer reads its sets and the deck name while writing, so everything below has to be
    // filled in before Write is called.
    AnsysModelWriter writer(out, &model, &options, mode);
    if (options.elem_order == 1) {
        KTools::Dict<int, int> midside;
        model.CollectMidsideNodes(midside);
        for (auto it = midside.Begin(); it.Valid(); it.Next()) writer.midsideNodes.Insert(it.Key());
    }
    model.UpdateIdRanges();
    // The node-to-element maps are built only when something written needs them: the template
    // elements and their rings here (a model without template node sets has none), a node set
    // of one node later. Building them for a large model costs a quarter of the writing.
    if (HasTemplateNodeSets(model)) {
        List<KTools::Dict<int, int>> rings;
        model.FindTemplateElems(writer.templateNodes, writer.templateElems, rings, options.num_contours);
        // Ring r of the model becomes ringElemSets[r]. A set is appended even for a ring without
        // elements, which keeps the indices in step; index -1 is the set just appended.
        for (int r = 0; r < rings.Count(); ++r) {
            writer.ringElemSets.AppendDefault();
            for (auto it = rings[r].Begin(); it.Valid(); it.Next()) writer.ringElemSets[-1].Insert(it.Key());
        }
    }
    // An empty name is allowed: the header then leaves out its /BATCH, /CWD, /FILNAME, /CONFIG and
    // /NERR lines.
    writer.deckFileName = deckFileName;
    // The deck for the outside volume mesher holds the surface mesh alone.
    if (mode != kAnsysWriteVolumeMeshing) {
        DeckConstraints::Forms forms;
        forms.cpSets = true;
        // Its contact pairs are the ANSYS deck's own (contact and target elements on their
        // node components); its other elements those of a declared ANSYS type.
        forms.writesPair = [](const FemModel::ContactPair& pair) {
            return pair.values && (pair.values->Contains(Names::kContactPairName) || pair.values->Contains(Names::kContactEt));
        };
        forms.writesOtherElement = [](const FemModel::Elem& elem) {
            return elem.values && elem.values->Contains(Names::kNativeEset) && elem.values->Contains(Names::kNativeEt);
        };
        DeckConstraints::WarnWithoutForm(model, forms, "ANSYS");
    }
    writer.Write();
    return true;
}

void AnsysModelWriter::Write()
{
    // The deck's numbers in the "C" locale whatever the stream was given, a subnormal as 0.
    const DeckNumbers::WritingLocaleScope locale(out);
    // m is the index of the first modal load step, or n when there is none; a modal step that also
    // carries kCftNewLoadStep does not count. With five steps of which step 3 is the first modal
    // one, m is 3: steps 1 and 2 take the static path of the loop below, steps 3 and 4 the modal
    // one. The search starts at 1 because step 0 holds the model data.
    const int n = model->loadSteps.Count();
    int m = n;
    for (int i = 1; i < n; ++i) {
        const FemModel::ValueDictPtr& values = model->loadSteps[i].values;
        if (HasValue(values, Names::kModalStep) && !HasValue(values, Names::kCftNewLoadStep)) {
            m = i;
            break;
        }
    }

    // The frames must be known before WriteLocalCoordSystems, which writes one LOCAL line for each
    // of them.
    if (options->contour_integral) CollectCrackTipFrames();
    cteZeroed = false;
    contactDefined = false;
    finishWritten = false;
    // The presence of the value decides, not its content.
    modalAnalysis = FindValue(model->modelValues, Names::kModalAnalysis) != nullptr;
    model->UpdateIdRanges();
    WriteHeader();
    if (mode == kAnsysWriteAnalysis || mode == kAnsysWriteSubmodel) WriteTablesForAnalysis();
    else if (mode == kAnsysWriteModel) WriteTablesForModel();
    WriteElementTypes();
    WriteLocalCoordSystems();
    if (mode == kAnsysWriteAnalysis || mode == kAnsysWriteSubmodel) WriteSection(Names::kPreNode);
    WriteNodes();
    WriteElements();
    WriteComponents();
    WriteMaterials();

    // This deck ends with the macro: it gets no couplings, loads or solve. FVMESH fills the volume
    // bounded by the selected surface elements, and TCHG turns degenerate 20-node elements of type
    // 95 into 10-node ones of type 92. The *IF counts the selected elements of type 2, so the mesh
    // file is written only when the mesher produced some.
    if (mode == kAnsysWriteVolumeMeshing) {
        static const char* const kVolumeMacro[] = {
            "! do surface to volume meshing\n", "ESEL, ALL\n", "ESEL, R, TYPE, , 4\n", "NSLE, S\n", "ET, 2, 95\n",
            "ET, 3, 92\n", "TYPE, 2\n", "MOPT, PYRA, ON\n", "FVMESH\n", "ESEL, S, TYPE, , 2\n",
            "*IF, ELMIQR(0,13), GT, 0, THEN\n", "   TCHG, 95, 92, 3\n", "   ESEL, ALL\n", "   NSLE, S\n",
            "   *DEL, ALL, _PRM\n", "    CDWR, DB, volume_mesh_from_surface_mesh, cdb\n", "*ENDIF\n", "FINI\n",
            "/EXIT, NOSAVE\n"};
        for (const char* line : kVolumeMacro) out << line;
        return;
    }

    if (mode == kAnsysWriteAnalysis || mode == kAnsysWriteSubmodel) WriteSection(Names::kPreSolu);
    WriteCouplings();
    if (options->contour_integral) WriteJIntegralMacro();
    WriteLocalMergeMacro();
    WriteGlobalLocalConnection();
    WriteCrackFaceContact();
    WriteContactDefinitions();
    currentStep = 0;
    // With initial strain the macro follows the kept section directly. Otherwise the preprocessor
    // is left first, and the solution processor is entered after the kept section.
    if (mode == kAnsysWriteAnalysis && options->initial_strain) {
        out << "! \n";
        WriteSection(Names::kPostPrep7);
        WriteInitialStrainMacro();
    } else {
        out << "finish \n" << "! \n";
        WriteSection(Names::kPostPrep7);
        out << "/solu \n";
    }
    // The hint appears when at least one more step follows the first modal one. With n = 5 it is
    // written for m = 3 (3 < 4), but not for m = 4, nor for m = 5, which means no modal step.
    if (mode == kAnsysWriteAnalysis && m < n - 1)
        out << "! for static + modal, rescontrol might be needed \n" << "! rescontrol,LINEAR,all,last,0 \n";
    WriteSection(Names::kPreBcData);

    // The model must have a load step 0, but its values may be null. A time of zero or less is
    // left out here, while the later steps write whatever number they hold.
    const FemModel::ValueDictPtr& base = model->loadSteps[0].values;
    if (base) {
        double value = 0.0;
        if (NumberValue(FindValue(base, Names::kRefTemp), value)) out << "TREF, " << value << "\n";
        if (NumberValue(FindValue(base, Names::kTime), value) && value > 0.0) out << "TIME, " << value << "\n";
    }
    WriteStepBlocks(0);

    for (int i = 1; i < n; ++i) {
        if (mode == kAnsysWriteAnalysis) {
            // EndLoadStep has normally closed the static step before this one, as it looks ahead
            // for a modal step. With m = 1 no such step exists, finishWritten is still false, and
            // the finish is written here.
            if (i == m) {
                if (!finishWritten) out << "finish \n";
                out << "! start of modal analysis \n" << "/solu \n";
            } else if (i > m) {
                out << "! next modal load step \n" << "/solu \n";
            }
        } else if (mode == kAnsysWriteSubmodel && i >= m) {
            if (!finishWritten) out << "finish \n";
            out << "/solu \n";
        }
        out << "_LSNUM= " << i << "\n";
        double time = 0.0;
        if (NumberValue(FindValue(model->loadSteps[i].values, Names::kTime), time)) out << "TIME, " << time << "\n";
        // The load writers below take no step argument, so the current step has to be set before
        // they are called.
        currentStep = i;
        WriteLoadStepClearing();
        if (i == 1) WriteModelDataSupports();
        WriteLoads();
        // This rearms the finish line for the step. It has to come before the step blocks, since a
        // FINISH among the kept modal lines sets the flag again and so keeps EndLoadStep from
        // adding another.
        finishWritten = false;
        // Static steps get their substeps and solve line from the writer. For modal steps the kept
        // lines are copied and no solve line is added.
        if (i < m) {
            WriteStepBlocks(i);
            WriteSubstepsAndSolve(i);
        } else {
            WriteModalStepBlocks(i);
        }
        if (mode == kAnsysWriteAnalysis && cteZeroed) {
            // The zeroed expansion stays in force across steps only if the next step carries
            // kCftNewLoadStep and its kCftAllowThermExpan reads as 0. In every other case it is
            // restored after this step. The last step is tested first, so loadSteps[i + 1] is not
            // read past the end.
            bool reset = i == n - 1;
            if (!reset) {
                const FemModel::ValueDictPtr& next = model->loadSteps[i + 1].values;
                int allow = -1;
                reset = !(HasValue(next, Names::kCftNewLoadStep) && IntValue(next, Names::kCftAllowThermExpan, allow) &&
                          allow == 0);
            }
            if (reset) {
                cteZeroed = false;
                WriteResetCte();
            }
        }
        EndLoadStep(i);
    }

    if (mode == kAnsysWriteAnalysis) {
        WriteResultsMacro();
        out << "FINISH\n" << "/EXIT,nosav\n";
    }
}

void AnsysModelWriter::WriteHeader()
{
    char buffer[kLineBufferSize];
    if (!deckFileName.IsEmpty()) {
        out << "/BATCH,LIST\n";
        const String directory = deckFileName.DirName();
        if (!directory.IsEmpty() && !options->file_only) {
            std::snprintf(buffer, sizeof buffer, "/CWD,'%s'\n", directory.CStr());
            out << buffer;
        }
        jobName = deckFileName.BaseName();
        // A name of 40 characters keeps its first 31. The shortened name stays in the member
        // jobName.
        if (jobName.Length() > kMaxJobNameLength) jobName = jobName.Substring(0, kMaxJobNameLength);
        std::snprintf(buffer, sizeof buffer, "/FILNAME,'%s',1\n", jobName.CStr());
        out << buffer;
        out << "/CONFIG,NOELDBW,1\n" << "/NERR,10,99999999,,0,0\n";
    }
    // /PREP7 opens the preprocessor for the tables, mesh and materials that follow. SHPP,OFF turns
    // off the element shape checks and /NOPR the echo of the input lines.
    out << "/COM, generated by KELVANE\n" << "/PREP7\n" << "SHPP,OFF\n" << "/NOPR\n";
    const String* title = StringValue(FindValue(model->modelValues, Names::kTitle));
    if (title != nullptr) out << "/TITLE," << title->CStr() << "\n";
    else out << "/TITLE, title\n";
    WriteSection(Names::kTitleSection);
}

void AnsysModelWriter::WriteSection(const String& name)
{
    const List<String>* lines = StringListValue(FindValue(model->modelValues, name.CStr()));
    if (lines == nullptr) return;
    // Constraint equations are dropped from the kPreSolu section alone. "CE," is matched with its
    // comma, so other commands beginning with CE, such as CEINTF, stay in.
    const bool dropConstraints = options->drop_all_constraints && name == Names::kPreSolu;
    const bool title = name == Names::kTitleSection;
    bool written = false;
    bool antypeWritten = false;
    bool eqslvWritten = false;
    for (int i = 0; i < lines->Count(); ++i) {
        const String& line = (*lines)[i];
        // The deck's own "! " separator before this section comes back as its first line when
        // the deck is read again; written once more it would grow the deck on every round trip.
        if (i == 0 && name == Names::kPostPrep7 && IsBareComment(line)) continue;
        if (dropConstraints && (BeginsWith(line, "CE,") || BeginsWith(line, "CECMOD") || BeginsWith(line, "CERIG")))
            continue;
        // A section that is nothing but /PREP7 would switch the processor without doing anything
        // there, so it is left out. In a longer section the line is kept.
        if (lines->Count() == 1 && BeginsWith(line, "/PREP7")) return;
        if (BeginsWith(line, "/SOLU")) continue;
        // In the title section the first ANTYPE and the first EQSLV win and repeats are dropped;
        // in other sections they pass unchanged.
        if (title && BeginsWith(line, "ANTYPE")) {
            if (antypeWritten) continue;
            antypeWritten = true;
        } else if (title && BeginsWith(line, "EQSLV")) {
            if (eqslvWritten) continue;
            eqslvWritten = true;
        } else if (BeginsWith(line, "OUTRES")) {
            if (SwitchesAllOutputOff(line)) continue;
        } else if (BeginsWith(line, "ALLSEL")) {
            // ALLSEL is kept only while nothing of the section has been written. From ALLSEL,
            // NSEL, ALLSEL the first two lines remain.
            if (written) continue;
        }
        out << line.CStr() << "\n";
        written = true;
    }
}

void AnsysModelWriter::WriteStepBlocks(int step)
{
    if (step >= model->loadSteps.Count() || mode == kAnsysWriteModel) return;
    // With all_frames set to 1 the writer asks for all output itself from step 1 on, and the kept
    // OUTRES lines are dropped below so that they cannot undo it.
    if (step > 0 && options->all_frames == 1) out << "outres,all,all\n";
    if (options->contour_integral) out << "ERESX,NO\n";
    const FemModel::ValueDictPtr& values = model->loadSteps[step].values;
    // The value lists the names of other values in the same step, each holding the lines of one
    // block. Their order in the list is their order in the deck.
    const List<String>* keys = StringListValue(FindValue(values, Names::kPassThroughBlocks));
    if (keys == nullptr) return;
    // The flag spans all blocks of the step, so an ALLSEL that opens a second block is dropped
    // once the first has written a line.
    bool written = false;
    for (int k = 0; k < keys->Count(); ++k) {
        const String& key = (*keys)[k];
        // Modal blocks share the "ANSYS_" prefix and are left to WriteModalStepBlocks.
        if (!BeginsWith(key, "ANSYS_") || BeginsWith(key, "ANSYS_MODAL_BCDATA_")) continue;
        const List<String>* lines = StringListValue(FindValue(values, key.CStr()));
        if (lines == nullptr) continue;
        for (int i = 0; i < lines->Count(); ++i) {
            const String& line = (*lines)[i];
            if (BeginsWith(line, "/PREP7") || BeginsWith(line, "/SOLU")) continue;
            if (BeginsWith(line, "OUTRES") && (options->all_frames == 1 || SwitchesAllOutputOff(line))) continue;
            // Write sets _LSNUM for each step after step 0, so a kept assignment is not copied.
            if (BeginsWith(line, "LSWRITE") || BeginsWith(line, "_LSNUM")) continue;
            if (BeginsWith(line, "ALLSEL") && written) continue;
            out << line.CStr() << "\n";
            written = true;
        }
    }
}

void AnsysModelWriter::WriteModalStepBlocks(int step)
{
    if (step >= model->loadSteps.Count() || mode == kAnsysWriteModel) return;
    const FemModel::ValueDictPtr& values = model->loadSteps[step].values;
    const List<String>* keys = StringListValue(FindValue(values, Names::kPassThroughBlocks));
    if (keys == nullptr) return;
    for (int k = 0; k < keys->Count(); ++k) {
        if (!BeginsWith((*keys)[k], "ANSYS_MODAL_BCDATA_")) continue;
        const List<String>* lines = StringListValue(FindValue(values, (*keys)[k].CStr()));
        if (lines == nullptr) continue;
        for (int i = 0; i < lines->Count(); ++i) {
            out << (*lines)[i].CStr() << "\n";
            // Recording a kept FINISH lets EndLoadStep and the start of the next step skip their
            // own.
            if ((*lines)[i].ToUpper() == "FINISH") finishWritten = true;
        }
    }
}

void AnsysModelWriter::WriteSubstepsAndSolve(int step)
{
    if (mode != kAnsysWriteAnalysis || step <= 0) return;
    const FemModel::ValueDictPtr& values = model->loadSteps[step].values;
    if (!values) {
        if (contactDefined) out << "nsubst,10,100,5\n";
        out << "solve\n";
        return;
    }
    const String* stored = StringValue(FindValue(values, Names::kNsubst));
    const String text = stored != nullptr ? *stored : String();
    // k is the substep count of the kept line, 1 when there is none: "nsubst,20,200,10" gives 20.
    int k = 1;
    const List<String> fields = text.Split(',');
    if (fields.Count() >= 2) k = KTools::AtoiC(fields[1].CStr());
    const AnsysContactOpts& g = options->locglob_contact;
    const AnsysContactOpts& c = options->crack_contact;
    // Contact may raise the substep count but not lower it. With k = 20, 10 substeps for the
    // global-local contact and 50 for the crack contact, 20 < 50 holds and the line is rewritten
    // with all three numbers of the crack contact. With 10 and 5 the kept line is written
    // unchanged. On equal counts the crack contact's numbers are taken.
    if ((contactDefined && k < g.NumSubsteps) || k < c.NumSubsteps) {
        const AnsysContactOpts& larger = g.NumSubsteps > c.NumSubsteps ? g : c;
        out << "nsubst," << larger.NumSubsteps << "," << larger.MaxSubsteps << "," << larger.MinSubsteps << "\n";
    } else if (!text.IsEmpty()) {
        out << text.CStr() << "\n";
    }
    if (!HasValue(values, Names::kSolve)) out << "solve\n";
}

void AnsysModelWriter::EndLoadStep(int step)
{
    if (mode == kAnsysWriteModel) return;
    // Several conditions below can ask for a finish; the flag limits them to one per step.
    auto finish = [this]() {
        if (finishWritten) return;
        out << "finish\n";
        finishWritten = true;
    };
    const int n = model->loadSteps.Count();
    // This uses the same modal test as Write does for m, and comes before the null check so that a
    // step without values is also closed ahead of a modal one.
    if (step + 1 < n) {
        const FemModel::ValueDictPtr& next = model->loadSteps[step + 1].values;
        if (HasValue(next, Names::kModalStep) && !HasValue(next, Names::kCftNewLoadStep)) finish();
    }
    const FemModel::ValueDictPtr& values = model->loadSteps[step].values;
    if (!values) return;
    const List<String>* post = StringListValue(FindValue(values, Names::kPostSolu));
    // The presence of the value is enough to close the solution, even if it is no list of lines. A
    // kept FINISH is skipped because finish() has already seen to it.
    if (FindValue(values, Names::kPostSolu) != nullptr) {
        finish();
        if (post != nullptr) {
            for (int i = 0; i < post->Count(); ++i) {
                const String& line = (*post)[i];
                if (BeginsWith(line, "FINISH") || BeginsWith(line, "/SOLU")) continue;
                out << line.CStr() << "\n";
            }
        }
    } else if (HasValue(values, Names::kModalStep)) {
        // A modal step marked kCftNewLoadStep is left open here. A static step before the last,
        // without post-solution lines, also stays open, so a following static step continues the
        // same solution.
        if (!HasValue(values, Names::kCftNewLoadStep)) finish();
    } else if (step == n - 1) {
        finish();
    }
}

void AnsysModelWriter::CollectCrackTipFrames()
{
    crackTipFrames.Clear();
    const FemModel::Value* value = FindValue(model->modelValues, "ct_jint");
    // The type code must be checked before the static_cast. With any other type, or no value, the
    // frames stay empty.
    if (value == nullptr || value->TypeCode() != FemModel::kValueVec3DList) return;
    const List<KTools::Vec3D>& axes = static_cast<const FemModel::ValueVec3DList*>(value)->value;
    // Axes 3k to 3k + 2 form frame k, and an incomplete group at the end is ignored: seven axes
    // give frames 0 and 1, since 3 * 2 + 2 = 8 is past the count.
    for (int k = 0; 3 * k + 2 < axes.Count(); ++k) {
        List<KTools::Vec3D> frame;
        for (int j = 0; j < 3; ++j) frame.Append(axes[3 * k + j]);
        crackTipFrames.Insert(k, frame);
    }
}
