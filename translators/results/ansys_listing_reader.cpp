/*
 * Reads ANSYS text listings by keyword: the first word of a line picks a handler, which consumes
 * its table and leaves the iterator where the main loop can go on. The public functions differ
 * only in results id, element mode and file name, and share one helper that checks the text, runs
 * the reader and merges. Results gather in the reader's own store and reach the caller's record in
 * the last step, so an exception while reading leaves that record unchanged. The element number of
 * a block stays set for node tables that follow it.
 */
#include "translators/results/ansys_listing_reader.hpp"

#include <cctype>
#include <cstdio>
#include <string>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/results/results_file_cut.hpp"
#include "translators/results/results_hand_over.hpp"

namespace {

using KTools::FemResults;

std::string Upper(const KTools::String& text)
{
    std::string s(text.c_str());
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

bool InSet(const std::string& label, std::initializer_list<const char*> set)
{
    for (const char* member : set) {
        if (label == member) return true;
    }
    return false;
}

// Entries must be upper case, as they are compared with an upper-cased label; "eptox" in a listing
// therefore matches too.
const std::initializer_list<const char*> kStrainLabels = {"E_X", "EPTOX", "EPELX", "EPTHX",
                                                          "EPPLX", "EPCRX", "EPSWX", "EPTTX"};
const std::initializer_list<const char*> kContactLabels = {"STAT", "PENE", "PRES", "SFRI", "STOT",
                                                           "SLID", "GAP",  "FLUX", "CNOS"};

// The varying-pressure line is written once per process.
bool varyingPressureReported = false;

bool ReadListing(std::istream& stream, FemResults& target, const KTools::ResultsId& id, bool elementMode,
                 const KTools::String& fileName)
{
    // Comes before the iterator is made, so a cut text is refused before parsing. Where this check
    // leaves the stream does not matter, as Run goes back to the start.
    RefuseTextCutInLastLine(stream, fileName);
    AnsysListingIterator it(stream);
    it.SetFileName(fileName);
    AnsysListingReader reader(stream, it, target, id);
    reader.Run(elementMode);
    reader.MergeIntoTarget();
    // There is no false answer: failures reach the caller as exceptions.
    return true;
}

}  // namespace

bool ReadAnsysListResults(std::istream& stream, FemResults& target)
{
    return ReadListing(stream, target, KTools::ResultsId{1, 0}, false, KTools::String());
}

bool ReadAnsysListResults(std::istream& stream, FemResults& target, const KTools::String& fileName)
{
    return ReadListing(stream, target, KTools::ResultsId{1, 0}, false, fileName);
}

// Turns element mode on, which is handed on to the stress tables; the list variants leave it off.
bool ReadAnsysOutResults(std::istream& stream, FemResults& target)
{
    return ReadListing(stream, target, KTools::ResultsId{1, 0}, true, KTools::String());
}

bool ReadAnsysOutResults(std::istream& stream, FemResults& target, const KTools::String& fileName)
{
    return ReadListing(stream, target, KTools::ResultsId{1, 0}, true, fileName);
}

bool ReadAnsysListStepResults(std::istream& stream, FemResults& target, const KTools::ResultsId& resultsId,
                              const KTools::String& fileName)
{
    return ReadListing(stream, target, resultsId, false, fileName);
}

// Stream, iterator and target are kept by reference or address, so they must outlive the reader.
// The keywords are looked up with an upper-cased word and must be written that way.
AnsysListingReader::AnsysListingReader(std::istream& stream, AnsysListingIterator& it, FemResults& target,
                                       const KTools::ResultsId& resultsId)
    : stream_(stream), it_(it), target_(&target), resultsId_(resultsId)
{
    keywords_.Insert("THE", &AnsysListingReader::ReadCoordSysNote);
    keywords_.Insert("ELEMENT", &AnsysListingReader::ReadElementBlock);
    keywords_.Insert("ELEMENT=", &AnsysListingReader::ReadElementBlock);
    keywords_.Insert("NODE", &AnsysListingReader::ReadNodeTable);
    keywords_.Insert("NODE_NO.", &AnsysListingReader::ReadNodeTable);
    keywords_.Insert("SFE", &AnsysListingReader::ReadFacePressure);
}

// End of file alone is not enough: the last line can set it while its values still wait to be
// handled.
bool AnsysListingReader::AtEnd() { return stream_.eof() && it_.NumValues() == 0; }

void AnsysListingReader::Run(bool elementMode)
{
    elementMode_ = elementMode;
    // A stream that was read to its end may carry the fail flag, and seekg does nothing while that
    // is set, so the flags are cleared first.
    stream_.clear();
    stream_.seekg(0);
    it_.ReadLine();
    while (!AtEnd()) {
        const std::string key = Upper(it_[0]);
        Handler handler = nullptr;
        // Matches by prefix, so a first word that continues after SFE gets the handler too, ahead
        // of the keyword table.
        if (key.compare(0, 3, "SFE") == 0) {
            handler = &AnsysListingReader::ReadFacePressure;
        } else if (const Handler* found = keywords_.Find(KTools::String(key.c_str()))) {
            handler = *found;
        }
        if (handler != nullptr) (this->*handler)();
        // Runs after each handler, so a handler that has read one line too many must push it back
        // or that line is lost.
        it_.NextLine();
    }
}

void AnsysListingReader::MergeIntoTarget() { HandOverResults(own_, *target_); }

void AnsysListingReader::ReadCoordSysNote()
{
    const int n = it_.NumValues();
    // Stops one short of the end because each step looks at the following word. "GLOBAL
    // COORDINATE" ends the search silently, "SYSTEM 11" warns, and "SYSTEM 0" just goes on. The
    // tables after the note are read in either case.
    for (int i = 0; i < n - 1; ++i) {
        const std::string field = Upper(it_[i]);
        if (field == "GLOBAL" && Upper(it_[i + 1]) == "COORDINATE") return;
        if (field == "SYSTEM" && KTools::AtoiC(it_[i + 1].c_str()) != 0) {
            KTools::Logger::Instance().Warning("%s: %s", it_.Where().CStr(),
                                               KTools::Translate("Results not in global Cartesian coordinate system"));
            return;
        }
    }
}

void AnsysListingReader::ReadElementBlock()
{
    if (it_.NumValues() < 2) return;
    currentElement_ = KTools::AtoiC(it_[1].c_str());
    if (currentElement_ <= 0) return;
    AnsysTableContext c = Context();
    // One element can have several tables in a row, so the loop goes on while the next line starts
    // with NODE.
    while (true) {
        if (AtEnd()) return;
        it_.NextLine();
        if (Upper(it_[0]) != "NODE") {
            // This line may open the next element or another keyword. Pushed back, it is delivered
            // again by the NextLine in Run.
            it_.PushBackLine();
            return;
        }
        // Refers to the iterator's current line and is not read again once a table function has
        // moved on.
        const KTools::String& second = it_[1];
        const std::string label = Upper(second);
        // Stress and principal labels must match in case, while strain and contact labels match in
        // either case.
        if (second == "SX" || second == "S_X") {
            ReadStressTable(c, elementMode_, currentElement_);
        } else if (second == "SIG_1") {
            ReadSig1Table(c);
        } else if (InSet(label, kStrainLabels)) {
            ReadStrainTable(c);
        } else if (second == "E_1") {
            ReadE1Table(c);
        } else if (InSet(label, kContactLabels)) {
            ReadContactTable(c);
        }
    }
}

// Besides the tables known inside an element block, this takes displacements and temperatures. A
// stress table gets the number of the last element block, even if that block has ended.
void AnsysListingReader::ReadNodeTable()
{
    const KTools::String second = it_[1];
    const std::string label = Upper(second);
    AnsysTableContext c = Context();
    if (second == "UX") {
        ReadDisplacementTable(c);
    } else if (second == "SX" || second == "S_X") {
        ReadStressTable(c, elementMode_, currentElement_);
    } else if (second == "SIG_1") {
        ReadSig1Table(c);
    } else if (InSet(label, kStrainLabels)) {
        ReadStrainTable(c);
    } else if (second == "E_1") {
        ReadE1Table(c);
    } else if (second == "TEMPERATURE" || label == "BFETEMP" || label == "BF") {
        ReadTemperatureTable(c);
    } else if (InSet(label, kContactLabels)) {
        ReadContactTable(c);
    }
}

void AnsysListingReader::ReadFacePressure()
{
    if (Upper(it_[3]) != "PRES" || KTools::AtoiC(it_[4].c_str()) == 2) return;
    const int element = KTools::AtoiC(it_[1].c_str());
    it_.NextLine();
    if (AtEnd()) return;  // a record on the last line has no values: nothing to store
    std::vector<double> values;
    const int n = it_.NumValues();
    if (n <= 2) {
        KTools::List<KTools::String> pieces;
        if (SplitIfExponential(it_.LineText(), pieces) == 0) {
            // The single value is entered twice because the comparison below reads values[1];
            // being equal, the two also skip the averaging.
            values.assign(2, KTools::AtofC(it_[0].c_str()));
        } else {
            for (int k = 0; k < pieces.Count(); ++k) values.push_back(KTools::AtofC(pieces[k].c_str()));
        }
    } else {
        for (int k = 0; k < n; ++k) values.push_back(KTools::AtofC(it_[k].c_str()));
    }
    double pressure = values[0];
    // Written as a negated equality, so a NaN also takes the averaging path. Values 1, 3, 5 and 7
    // give 16 / 4 = 4.
    if (!(values[0] == values[1])) {
        double sum = 0.0;
        for (double v : values) sum += v;
        pressure = sum / static_cast<double>(values.size());
        // The flag is never reset, so later faces and later files in the same process are averaged
        // without a message.
        if (!varyingPressureReported) {
            varyingPressureReported = true;
            std::printf("Varying pressure on element face; values averaged\n");
            std::fflush(stdout);
        }
    }
    own_.AddScalar(element, FemResults::kElemGroup, FemResults::kSurfacePressure, pressure, resultsId_);
    own_.AddResultType(FemResults::kSurfacePressure, FemResults::kElemGroup);
}
