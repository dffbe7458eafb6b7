/*
 * Reads crack histories and growth parameters from files for the life dialogs and writes
 * parameters back. Each read goes into a fresh object that is handed to the caller only once it is
 * accepted, so a rejected file leaves the caller's earlier data in place. Exceptions from the
 * readers end here and become a LifeBox plus a return value.
 */
#include "gui/results/models/life/life_files.hpp"

#include <fstream>
#include <ostream>

#include "ktools/io/file_iterator.hpp"

namespace {

LifeBox FormatError(const KTools::String& path)
{
    return {LifeBox::Error, "File Format Error", KTools::String::Format("Format error in file (%s)", path.CStr())};
}

}  // namespace

LifeHistoryRead ReadLifeHistory(const KTools::String& path, std::unique_ptr<CrackGrowth>& history,
                                std::unique_ptr<GrowthParams>& params, LifeBox& box)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) {
        box = FormatError(path);
        return LifeHistoryRead::Failed;
    }
    KTools::FileIterator it(in, 0);
    auto read = std::make_unique<CrackGrowth>();
    try {
        read->Read(it);
        // A history that parses but does not stop at its end marker is refused like any other
        // format error.
        if (it.NumValues() == 0 || !(it[0] == "ENDFCGD")) throw CrackGrowth::FormatException(it.Line());
    } catch (const std::exception&) {
        box = FormatError(path);
        return LifeHistoryRead::Failed;
    }
    history = std::move(read);
    // Parameters held from an earlier file must not stay paired with the new history.
    params.reset();
    try {
        it.NextLine();
    } catch (const std::exception&) {
        // Failing to get another line means the file holds a history alone, which is a full
        // success with null params.
        return LifeHistoryRead::Taken;
    }
    // A last line that still holds values goes on to the parameter reader.
    if (it.AtEndOfInput() && it.NumValues() == 0) return LifeHistoryRead::Taken;
    // Whatever follows the history must be its parameters: a block that does not read is told
    // to the user rather than dropped without a word.
    it.PushBackLine();
    auto block = std::make_unique<GrowthParams>();
    try {
        block->Read(it);
    } catch (const std::exception&) {
        box = FormatError(path);
        // The new history has already been handed over; only params stays null.
        return LifeHistoryRead::ParamsUnreadable;
    }
    params = std::move(block);
    return LifeHistoryRead::Taken;
}

bool ReadLifeParams(const KTools::String& path, bool hasCore, std::unique_ptr<GrowthParams>& params, LifeBox& box)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    auto read = std::make_unique<GrowthParams>();
    try {
        // A file that cannot be opened takes the same path, and shows the same box, as one with
        // bad content.
        if (!in) throw GrowthParams::FormatException();
        KTools::FileIterator it(in, 0);
        read->Read(it);
    } catch (const std::exception&) {
        box = FormatError(path);
        return false;
    }
    if (read->growth_type == GrowthParams::GrowthType::QUASI_STATIC) {
        box = {LifeBox::Error, "Growth Type Error",
               KTools::String::Format("The parameters in file (%s)\nare for quasi-static growth\n\nSelect a different "
                                      "file or enter fatigue or\ntime dependent growth parameters interactively.",
                                      path.CStr())};
        return false;
    }
    if (!hasCore && read->equiv_type == GrowthParams::EquivType::EQUIV_KRSS) {
        box = {LifeBox::Error, "Equivalent K Error",
               "An equivalent K based on the resolved shear\nstress in not allowed unless a model with\nmaterial "
               "properties has been read.\n\nRestart the program, read a .fdb file, then\ntry again."};
        return false;
    }
    params = std::move(read);
    return true;
}

void WriteLifeParams(GrowthParams& params, std::ostream& out)
{
    // This changes the caller's object as well as the output: an UNSET type is SUBCRITICAL from
    // here on.
    if (params.growth_type == GrowthParams::GrowthType::UNSET) params.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    params.Write(out, "");
}
