// The reading slots and the solver start that the ANSYS, ABAQUS and NASTRAN wrappers share.
#include "core/wrappers/deck_code_wrapper.hpp"

#include <cerrno>
#include <exception>
#include <fstream>
#include <new>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/wrappers/deck_items.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace KCore {

using KTools::List;
using KTools::String;

// The common body of the three reading slots below: they differ in the kind of result asked of
// ReadDeckResults and in skipEmptyNames. The readers go in as callbacks, so the order of reading
// and the handling of the names stay with ReadModelAndResults.
bool DeckCodeWrapper::ReadMeshAnd(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                  FemResultsPtr& results, ResultsKind kind, bool skipEmptyNames)
{
    return WrapperSupport::ReadModelAndResults(
        mesh_file, results_file, model, results, [&](const String& f) { return ReadDeckMesh(f); },
        [&](const String& f) { return ReadDeckResults(f, kind); }, skipEmptyNames);
}

// The one slot that passes skipEmptyNames as true; the strain and temperature slots pass false.
bool DeckCodeWrapper::ReadMeshStress(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                     FemResultsPtr& results)
{
    return ReadMeshAnd(mesh_file, results_file, model, results, ResultsKind::kStress, true);
}

bool DeckCodeWrapper::ReadMeshStrain(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                     FemResultsPtr& results)
{
    return ReadMeshAnd(mesh_file, results_file, model, results, ResultsKind::kStrain, false);
}

// Despite its general name this slot asks for temperatures.
bool DeckCodeWrapper::ReadMeshResults(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                      FemResultsPtr& results)
{
    return ReadMeshAnd(mesh_file, results_file, model, results, ResultsKind::kTemperature, false);
}

// Starts from the command text alone, with an empty argument list; a run prepared by DeckRunEnd
// hands ExecuteArgs both the text and the arguments.
bool DeckCodeWrapper::ExecuteSolver(const String& command, const String& /*aux_text*/, const String& job_file,
                                    bool write_only, bool post_process, String extra_list, bool check_output,
                                    bool volume_mesher)
{
    return ExecuteArgs(command, List<String>(), job_file, write_only, post_process, extra_list, check_output,
                       volume_mesher);
}

// Switches the option off in the caller's options, with a warning, when the model cannot have a
// contour integral. Without a core, a current flaw or stored templates nothing is checked and the
// option stays as it is. It passes with front_elem_type 1, quarter_point off and no void faces.
void DeckCodeWrapper::CheckContourIntegral(AnalysisOptions& options, const KELCore* core, bool voidFaces)
{
    if (!options.contour_integral || !core || !core->CurrentFlaw() || !core->StoredTemplates()) return;
    auto& log = KTools::Logger::Instance();
    if (options.front_elem_type != 1 || options.quarter_point) {
        log.Warning("%s", KTools::Translate("Element type settings incorrect for contour integral"));
        options.contour_integral = false;
    }
    // The option is tested again because the block above may have cleared it: wrong element
    // settings together with void faces give one warning, not two.
    if (options.contour_integral && voidFaces) {
        log.Warning("%s", KTools::Translate("Contour integral for notch or void not supported"));
        options.contour_integral = false;
    }
}

// Fills in the record of how the run ends and starts nothing: the solver starts when end.run is
// called. A base of "job" gives the fdb file "job.fdb".
CodeWrapper::RunEnd DeckCodeWrapper::DeckRunEnd(const String& base, const String& resultsFile, const char* runTimer,
                                                const JobCommand& command, const String& jobFile,
                                                AnalysisOptions& options, KTools::FemModel* model, bool merge)
{
    RunEnd end;
    end.fdbFile = base + ".fdb";
    end.resultsFile = resultsFile;
    end.runTimer = runTimer;
    end.model = model;
    end.mapToSubmodel = merge;
    end.fileOnly = options.file_only;
    // The command and the job file are copied, but the options are held by reference and the
    // wrapper by pointer, so both must outlive the record. The options are read when the run is
    // called, so a change to file_only after this point reaches ExecuteArgs but not end.fileOnly.
    end.run = [this, command, jobFile, &options] {
        return ExecuteArgs(command.text, command.args, jobFile, options.file_only, options.del_anal_files,
                           options.del_file_list, true, false);
    };
    return end;
}

void DeckCodeWrapper::WriteDecks(std::ofstream& localOut, const String& fullDeck, bool merge, KTools::FemModel& model,
                                 AnalysisOptions* options, KELCore* core, int progress_level,
                                 const DeckWrites& writes)
{
    // The joined deck is a file of the run as the local deck is: never the uncracked model.
    if (merge && core != nullptr) core->RefuseWritingOverTheModel(fullDeck, "give the job another name");
    // Both refusals come before anything is written: opening the joined deck further down
    // truncates it, and a refusal after that would come too late for the file's content.
    if (merge) RefuseWritingThroughLink(fullDeck);
    // Without a merge the local deck is the one solved, so it gets the fixed conditions and
    // temperatures itself. They go into the model before the write, and the check then compares
    // the deck with the model in that same state.
    if (!merge) {
        model.AddCftFixedBcs();
        TransferCftTemperatures(&model, core);
        if (writes.beforeWrite) writes.beforeWrite(model);
        writes.write(localOut, model, false);
        localOut.close();
        // Buffered text may reach the disk no earlier than the close, so a full disk can show up
        // here first; the stream is tested after closing, not before.
        if (!localOut) throw BadFilename(writes.localDeck, errno);
        CheckWrittenDeck(writes.localDeck, DeckItemsOf(model), LoadsAsWritten(model, writes.standing), &model);
        return;
    }
    WrapperSupport::TimerScope timer("Merge models", progress_level);
    // With a merge the local deck is written on its own first, before the join, and is not read
    // back here; the joined deck is the one checked.
    writes.writeLocalAlone(localOut);
    localOut.close();
    FemModelPtr merged;
    {
        WrapperSupport::TimerScope stage("Read the global model and join the local one to it", progress_level + 1);
        FemModelPtr global = writes.readGlobal();
        // The join takes over the global model and hands back the merged one, which from here on
        // receives the conditions and temperatures in place of the local model.
        merged = ConnectGlobalLocal(&model, std::move(global), options, core);
    }
    {
        WrapperSupport::TimerScope stage("Write the merged deck", progress_level + 1);
        merged->AddCftFixedBcs();
        TransferCftTemperatures(merged.get(), core);
        if (writes.beforeWrite) writes.beforeWrite(*merged);
        std::ofstream fullOut(fullDeck.CStr(), std::ios::binary | std::ios::trunc);
        if (!fullOut) throw BadFilename(fullDeck, errno);
        writes.write(fullOut, *merged, true);
        fullOut.close();
        if (!fullOut) throw BadFilename(fullDeck, errno);
    }
    // The merged model is as big as the deck read back for its check, and nothing after the
    // check reads it: it goes before the read, unless its temperatures are to be compared.
    const DeckItems items = DeckItemsOf(*merged);
    // Taken, like the items, while the merged model still exists, because the next line may
    // release it.
    const WrittenLoads loads = LoadsAsWritten(*merged, writes.standing);
    if (!loads.temperatures) merged.reset();
    // After the release merged.get() is null, so the check gets a model just when temperatures are
    // to be compared.
    CheckWrittenDeck(fullDeck, items, loads, merged.get());
}

// Reads the deck back and compares it with what was to be written, first the items and then the
// loads. A deck that cannot be read throws kDeckReadBack and one with differing items throws
// kDeckItems; a normal return lets the run go on. writtenModel may be null when no temperatures
// are compared.
void DeckCodeWrapper::CheckWrittenDeck(const String& file, const DeckItems& items, const WrittenLoads& written,
                                       KTools::FemModel* writtenModel)
{
    // A deck that cannot be read back cannot be checked: the run stops rather than solve it
    // unchecked, with the reader's words for where and why (the file, the line, the field).
    if (file.IsEmpty()) throw BadFilename(file);
    FemModelPtr deck;
    String failure;
    {
        WrapperSupport::TimerScope stage("Read the deck as written", 4);
        try {
            deck = ReadWrittenDeck(file);
            // A reader can also fail without an exception, by returning no model; that becomes the
            // same kind of failure as a thrown one.
            if (!deck) failure = file + KTools::Translate(": the reader stopped before the deck's end (the log says where)");
        } catch (const ExceptionBase&) {
            throw;  // the core's own errors (a deck that cannot be opened) as they are
        } catch (const KTools::ExceptBase& error) {
            // This reader's message already names the file, whereas the text of a plain standard
            // exception below gets the file name put in front.
            failure = error.Message();  // "<file>, line <n>: <why>"
        } catch (const std::bad_alloc&) {
            // Must stand before the std::exception handler, which would otherwise catch it too and
            // report a shortage of memory as an unreadable deck.
            throw;
        } catch (const std::exception& error) {
            failure = file + ": " + error.what();
        }
    }
    if (!failure.IsEmpty()) {
        failure += KTools::Translate("; the deck is not solved unchecked");
        KTools::Logger::Instance().Error("%s", (KTools::Translate("The deck as written cannot be read back: ") + failure).CStr());
        throw ExceptionBase(kDeckReadBack, failure);
    }
    // The items first: a rigid element or a constraint left out also moves the loads on its
    // nodes, and the item is the cause to name.
    const List<String> differences = DeckItemDifferences(items, DeckItemsOf(*deck));
    if (differences.Count() > 0) {
        String message = file + KTools::Translate(" as written: ");
        for (int i = 0; i < differences.Count(); ++i) {
            KTools::Logger::Instance().Error("%s", (file + KTools::Translate(" as written: ") + differences[i]).CStr());
            message += (i > 0 ? String("; ") : String()) + differences[i];
        }
        throw ExceptionBase(kDeckItems, message + KTools::Translate("; the deck would solve another structure"));
    }
    CheckDeckAsWritten(written, writtenModel, *deck, file);
}

}  // namespace KCore
