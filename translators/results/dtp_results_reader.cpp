/*
 * Turns the keyword lines of a DTP file into calls of handler methods, which store the values that
 * follow in a private results container; that container is handed to the caller's only after the
 * last line. Step lines such as LOADSTEP, SUBSTEP and PHASE set the current results step, and the
 * block handlers after them take their storage key from it, so line order matters. A block handler
 * moves past its header, consumes lines while they fit, and pushes back the first one that does
 * not, because ReadAll advances once after every handler. Value lines of a block that was refused
 * or broken off match no keyword and so are passed over one by one.
 */
#include "translators/results/dtp_results_reader.hpp"

#include <cmath>
#include <limits>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/results/results_hand_over.hpp"

namespace {

using KTools::ColTensor;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::String;

constexpr int kNodal = FemResults::kNodalGroup;
constexpr int kElem = FemResults::kElemGroup;

// Most substeps one SUBSTEP line declares at once: far beyond the substeps of any analysis.
constexpr int kMaxSubstepJump = 100000;

// A value line starts with a decimal digit: numbers are never signed.
bool StartsWithDigit(std::string_view token) { return !token.empty() && token[0] >= '0' && token[0] <= '9'; }

// The String overloads serve tokens taken from the stack's token list, the string_view ones the
// views that FitsBlock leaves in `tokens`.
int Int(const String& token) { return KTools::AtoiC(token.CStr()); }
double Real(const String& token) { return KTools::AtofC(token.CStr()); }
int Int(std::string_view token) { return KTools::AtoiC(token); }
double Real(std::string_view token) { return KTools::AtofC(token); }

// The translated text is passed as an argument of "%s", so a percent sign in it is printed and not
// taken as a format.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

}  // namespace

// ----- Reader -----

DtpResultsReader::DtpResultsReader(DtpFileStack& fileStack) : stack(fileStack) { RegisterKeywords(); }

DtpResultsReader::DtpResultsReader(DtpFileStack& fileStack, FemResults& targetResults)
    : stack(fileStack), target(&targetResults)
{
    // Runs in the constructor body, after `target` is set: with a null target only the step
    // keywords would be registered and every block would be passed over.
    RegisterKeywords();
}

// A `first` of -1 in `wanted` or `storeAs` switches the filter or the renaming off; the other
// constructors leave both that way.
DtpResultsReader::DtpResultsReader(DtpFileStack& fileStack, FemResults& targetResults, const ResultsId& wantedStep,
                                   const ResultsId& storeAsStep)
    : stack(fileStack), target(&targetResults), wanted(wantedStep), storeAs(storeAsStep)
{
    RegisterKeywords();
}

// Builds the table that ReadAll looks first tokens up in. A new block type needs an entry here and
// a handler that leaves the stack as ReadAll expects it.
void DtpResultsReader::RegisterKeywords()
{
    keywords.Insert("LOADSTEP", &DtpResultsReader::OnLoadStep);
    keywords.Insert("SUBSTEP", &DtpResultsReader::OnSubStep);
    // The scan form lists the results steps and reads nothing else.
    if (target == nullptr) return;
    // Several keywords may share a handler: CURRENT_DENSITY is read as HEAT_FLUX is, and
    // ELECTRIC_FIELD_INTENSITY as TEMPERATURE_GRADIENT.
    const struct {
        const char* keyword;
        Handler handler;
    } table[] = {
        {"INCLUDE", &DtpResultsReader::OnInclude},
        {"NUM", &DtpResultsReader::OnNothing},
        {"PHASE", &DtpResultsReader::OnPhase},
        {"TIME", &DtpResultsReader::OnTime},
        {"TIMEPERIOD", &DtpResultsReader::OnTimePeriod},
        {"STEPTIME", &DtpResultsReader::OnStepTime},
        {"DISPLACEMENT", &DtpResultsReader::OnDisplacement},
        {"VOLTAGE", &DtpResultsReader::OnVoltage},
        {"TEMPERATURE", &DtpResultsReader::OnTemperature},
        {"PRESSURE", &DtpResultsReader::OnPressure},
        {"SHEAR", &DtpResultsReader::OnShear},
        {"SLIP", &DtpResultsReader::OnSlip},
        {"STATUS", &DtpResultsReader::OnStatus},
        {"GAP", &DtpResultsReader::OnGap},
        {"CONTACT", &DtpResultsReader::OnContact},
        {"CMBL", &DtpResultsReader::OnCmbl},
        {"STRESS", &DtpResultsReader::OnStress},
        {"STRAIN", &DtpResultsReader::OnStrain},
        {"ELASTIC", &DtpResultsReader::OnElasticStrain},
        {"THERMAL", &DtpResultsReader::OnThermalStrain},
        {"LOGARITHMIC", &DtpResultsReader::OnLogStrain},
        {"INITIAL_STRESS", &DtpResultsReader::OnInitialStress},
        {"INITIAL_STRAIN", &DtpResultsReader::OnInitialStrain},
        {"HEAT_FLUX", &DtpResultsReader::OnFlux},
        {"CURRENT_DENSITY", &DtpResultsReader::OnFlux},
        {"TEMPERATURE_GRADIENT", &DtpResultsReader::OnGradient},
        {"ELECTRIC_FIELD_INTENSITY", &DtpResultsReader::OnGradient},
        {"ELASTIC_STRAIN_ENERGY_DENSITY", &DtpResultsReader::OnElasticEnergy},
        {"PLASTIC_STRAIN_ENERGY_DENSITY", &DtpResultsReader::OnPlasticEnergy},
    };
    for (const auto& entry : table) keywords.Insert(entry.keyword, entry.handler);
}

// A handler returns either with the last line it used still current or with an unused line pushed
// back. The NextLine() here then moves on in the first case and brings the unused line up for
// lookup in the second. Without the push-back, the keyword line that ended a block would be lost.
void DtpResultsReader::ReadAll()
{
    while (!stack.AtEnd()) {
        const Handler* handler = keywords.Lookup(stack.Token(0));
        if (handler != nullptr) (this->*(*handler))();
        stack.NextLine();
    }
}

void DtpResultsReader::MergeIntoTarget()
{
    // The scan form has no target, so nothing is handed over.
    if (target != nullptr) HandOverResults(own, *target);
}

// Block handlers ask this before they leave their header line. On a refusal they return at once,
// and ReadAll passes over the value lines, whose leading numbers are no keywords.
bool DtpResultsReader::Admitted() const
{
    if (skip) return false;
    if (wanted.first != -1 && !(resultsStep == wanted)) return false;
    return true;
}

// With `wanted` {2, 3} and `storeAs` {1, 1}, the blocks after LOADSTEP 2 and SUBSTEP 3 are stored
// under {1, 1}. Without `storeAs` the file's own step is the key.
ResultsId DtpResultsReader::Key() const { return storeAs.first != -1 ? storeAs : resultsStep; }

// Must be called while the offending line is still current, since the file name and line number
// are taken from the stack.
void DtpResultsReader::WarnStop(const char* block)
{
    KTools::Logger::Instance().Warning(KTools::Translate("%s, line %d: value line does not fit the %s block; the rest of the block is not read"),
                                       stack.FileName().CStr(), stack.LineNumber(), block);
}

// On success `tokens` holds views into the current line, so a caller must convert what it needs
// before it calls NextLine(). A line that does not start with a digit, usually the next keyword,
// ends the block without a warning.
bool DtpResultsReader::FitsBlock(int count, const char* block)
{
    if (stack.AtEnd()) return false;
    // A line with more than kMaxTokens tokens is reported as kMaxTokens + 1, here 10, which equals
    // none of the counts the blocks ask for, so an overlong line is never taken for a valid one.
    tokenCount = stack.TokenViews(tokens, kMaxTokens);
    if (tokenCount == 0 || !StartsWithDigit(tokens[0])) return false;
    if (tokenCount == count) return true;
    WarnStop(block);
    return false;
}

// Sets no upper limit: a caller that cares about extra tokens has to check `tokenCount` itself, as
// OnDisplacement does.
bool DtpResultsReader::FitsBlockAtLeast(int count, const char* block)
{
    if (stack.AtEnd()) return false;
    tokenCount = stack.TokenViews(tokens, kMaxTokens);
    if (tokenCount == 0 || !StartsWithDigit(tokens[0])) return false;
    if (tokenCount >= count) return true;
    WarnStop(block);
    return false;
}

// ----- Lines without values -----

void DtpResultsReader::OnInclude()
{
    // An include line with a name never reaches here: the stack follows it.
    Warn("Processing INCLUDE");
}

void DtpResultsReader::OnNothing() {}

// A new load step ends any phase skipping and restarts substep counting at 0, so the next SUBSTEP
// line declares from 1 on. A missing number counts as load step 0.
void DtpResultsReader::OnLoadStep()
{
    skip = false;
    const int k = stack.NumValues() >= 2 ? Int(stack.Token(1)) : 0;
    stepsFound.Append(ResultsId{k, 0});
    loadStep = k;
    subStep = 0;
    resultsStep = ResultsId{k, 0};
}

// After LOADSTEP 2, SUBSTEP 3 declares {2, 1}, {2, 2} and {2, 3} and makes {2, 3} current. A
// number at or below the current substep declares nothing, yet still becomes the current one.
void DtpResultsReader::OnSubStep()
{
    skip = false;
    const int m = stack.NumValues() >= 2 ? Int(stack.Token(1)) : 0;
    // Every substep up to this one is declared; the ones without a DISPLACEMENT block stay
    // marked as lacking displacements (only the key means anything). A jump beyond any real
    // analysis (a garbled number) would fill memory: then only the substep named is declared.
    long long first = static_cast<long long>(subStep) + 1;
    // From substep 0, SUBSTEP 100000 gives 100000 - 1 = 99999 and all substeps are declared;
    // SUBSTEP 100001 reaches the limit and only that one is. The long long arithmetic keeps the +
    // 1 and the subtraction from overflowing for extreme numbers.
    if (static_cast<long long>(m) - first >= kMaxSubstepJump) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s, line %d: SUBSTEP %d skips more than %d substeps; only it is declared"),
                                           stack.FileName().CStr(), stack.LineNumber(), m, kMaxSubstepJump);
        first = m;
    }
    // `j` is a long long so that the loop also ends when `m` is the largest int.
    for (long long j = first; j <= m; ++j) {
        const ResultsId step{loadStep, static_cast<int>(j)};
        stepsFound.Append(step);
        own.noDispSteps.Insert(step, std::numeric_limits<double>::max());
    }
    subStep = m;
    resultsStep = ResultsId{loadStep, m};
}

// Maps the phase angle to a substep of the current load step: 0 gives {loadStep, 1}, 90 gives
// {loadStep, 2}. Any other angle sets `skip`, which refuses blocks until a LOADSTEP, a SUBSTEP or
// a PHASE of 0 or 90 clears it. PHASE adds nothing to `stepsFound`.
void DtpResultsReader::OnPhase()
{
    if (stack.NumValues() >= 2) {
        const int angle = Int(stack.Token(1));
        if (angle == 0) {
            subStep = 1;   // the real part
            skip = false;
        } else if (angle == 90) {
            subStep = 2;   // the imaginary part
            skip = false;
        } else {
            skip = true;
        }
    }
    resultsStep = ResultsId{loadStep, subStep};
}

void DtpResultsReader::OnTime()
{
    const double t = stack.NumValues() >= 2 ? Real(stack.Token(1)) : 0.0;
    // Tests only the wanted step and not `skip`, so a TIME line is stored even after a PHASE line
    // whose blocks are refused.
    if (wanted.first != -1 && !(resultsStep == wanted)) return;
    own.stepTimes.Insert(Key(), t);
}

void DtpResultsReader::OnTimePeriod()
{
    if (stack.NumValues() >= 2) Warn("Time period not stored yet");
}

void DtpResultsReader::OnStepTime()
{
    if (stack.NumValues() >= 2) Warn("Step time not stored yet");
}

// ----- Node blocks -----

void DtpResultsReader::OnDisplacement()
{
    if (!Admitted()) return;
    // One key serves the whole block: a line that changes the step does not start with a digit and
    // therefore ends the block first.
    const ResultsId key = Key();
    bool stored = false;
    stack.NextLine();
    while (FitsBlockAtLeast(3, "DISPLACEMENT")) {
        const int count = tokenCount;
        // Three tokens are a planar displacement, with z set to 0, and four a spatial one. Five or
        // more pass FitsBlockAtLeast, so they are turned away here with the same warning.
        if (count != 3 && count != 4) {
            WarnStop("DISPLACEMENT");
            break;
        }
        const int node = Int(tokens[0]);
        // The first value of a node in a step is kept; later lines for the same node and key are
        // read but not stored.
        if (!own.HasResult(node, kNodal, FemResults::kDisplacement, key)) {
            const KTools::Vec3D u(Real(tokens[1]), Real(tokens[2]), count == 4 ? Real(tokens[3]) : 0.0);
            own.AddVector(node, kNodal, FemResults::kDisplacement, u, key);
            stored = true;
        }
        stack.NextLine();
    }
    // Lifts the mark that OnSubStep set, but only if a value was really stored: an empty block
    // leaves the step marked as lacking displacements.
    if (stored) own.ClearNoDisplacement(key);
    own.AddResultType(FemResults::kDisplacement, kNodal);
    stack.PushBackLine();
}

// Voltages share the displacement type: the value goes into x, with y and z zero. The step's mark
// for lacking displacements is not lifted here.
void DtpResultsReader::OnVoltage()
{
    if (!Admitted()) return;
    const ResultsId key = Key();
    stack.NextLine();
    while (FitsBlock(2, "VOLTAGE")) {
        const int node = Int(tokens[0]);
        if (!own.HasResult(node, kNodal, FemResults::kDisplacement, key))
            own.AddVector(node, kNodal, FemResults::kDisplacement, KTools::Vec3D(Real(tokens[1]), 0.0, 0.0), key);
        stack.NextLine();
    }
    own.AddResultType(FemResults::kDisplacement, kNodal);
    stack.PushBackLine();
}

// Expects the first value line to be current already, and pushes back the line that ends the block
// itself, so callers just return afterwards. The result type is registered even when no line
// fitted.
void DtpResultsReader::ReadScalarBlock(FemResults::ResultsType type, ScalarStore how, const char* block)
{
    const ResultsId key = Key();
    while (FitsBlock(2, block)) {
        const int node = Int(tokens[0]);
        const double v = Real(tokens[1]);
        switch (how) {
        case ScalarStore::kFirstKept:
            if (!own.HasResult(node, kNodal, type, key)) own.AddScalar(node, kNodal, type, v, key);
            break;
        case ScalarStore::kReplace:
            own.AddScalar(node, kNodal, type, v, key);
            break;
        case ScalarStore::kSlipMagnitude: {
            // SLIP 1 and SLIP 2 of one step give the magnitude of the slip.
            double magnitude = v;
            // The first block stores its value as written and the next one combines with it: 3
            // from SLIP 1 and 4 from SLIP 2 give sqrt(16 + 9) = 5. This relies on both blocks
            // having the same key.
            if (own.HasResult(node, kNodal, type, key)) {
                const double earlier = own.GetScalar(node, kNodal, type, key);
                magnitude = std::sqrt(v * v + earlier * earlier);
            }
            own.AddScalar(node, kNodal, type, magnitude, key);
            break;
        }
        case ScalarStore::kClosedStatus:
            // A status below 1 stores nothing, so such a node has no status at all rather than a
            // zero.
            if (v >= 1.0) own.AddScalar(node, kNodal, type, 2.0, key);   // closed
            break;
        }
        stack.NextLine();
    }
    own.AddResultType(type, kNodal);
    stack.PushBackLine();
}

// The line after the header decides the form: "ALL value" gives one temperature for the whole
// model, "REF LOADSTEP k" points to another step, and anything else is tried as node lines.
void DtpResultsReader::OnTemperature()
{
    if (!Admitted()) return;
    const ResultsId key = Key();
    stack.NextLine();
    if (!stack.AtEnd() && stack.NumValues() >= 2 && stack.Token(0) == "ALL") {
        own.uniformTemps.Insert(key, Real(stack.Token(1)));
        if (!own.HasResultType(FemResults::kTemperature, kNodal)) own.AddResultType(FemResults::kTemperature, kNodal);
        // No push-back here or after REF: the line has been used, and ReadAll's NextLine() must
        // move past it.
        return;
    }
    if (!stack.AtEnd() && stack.NumValues() >= 3 && stack.Token(0) == "REF" && stack.Token(1) == "LOADSTEP") {
        // This step's temperatures are those of the last substep of load step k.
        own.tempRefs.Insert(key, ResultsId{Int(stack.Token(2)), -1});
        return;
    }
    ReadScalarBlock(FemResults::kTemperature, ScalarStore::kFirstKept, "TEMPERATURE");
}

void DtpResultsReader::OnPressure()
{
    if (!Admitted()) return;
    stack.NextLine();
    ReadScalarBlock(FemResults::kContactPressure, ScalarStore::kFirstKept, "PRESSURE");
}

void DtpResultsReader::OnShear()
{
    if (!Admitted()) return;
    // The direction is the third header token and must be read before NextLine() replaces the
    // header. A header without a direction of 1 or 2 is left with its values unread.
    if (stack.NumValues() != 3) return;
    const int direction = Int(stack.Token(2));
    if (direction != 1 && direction != 2) return;
    stack.NextLine();
    ReadScalarBlock(direction == 1 ? FemResults::kContactShear1 : FemResults::kContactShear2, ScalarStore::kFirstKept,
                    "SHEAR STRESS");
}

void DtpResultsReader::OnSlip()
{
    if (!Admitted()) return;
    stack.NextLine();
    ReadScalarBlock(FemResults::kContactSliding, ScalarStore::kSlipMagnitude, "SLIP");
}

void DtpResultsReader::OnStatus()
{
    if (!Admitted()) return;
    stack.NextLine();
    ReadScalarBlock(FemResults::kContactStatus, ScalarStore::kClosedStatus, "STATUS");
}

void DtpResultsReader::OnGap()
{
    if (!Admitted()) return;
    stack.NextLine();
    ReadScalarBlock(FemResults::kContactGap, ScalarStore::kReplace, "GAP");
}

void DtpResultsReader::OnContact()
{
    if (!Admitted()) return;
    const ResultsId key = Key();
    stack.NextLine();
    while (FitsBlock(8, "CONTACT")) {
        const int node = Int(tokens[0]);
        // Status, penetration, pressure, frictional stress, total stress, sliding, gap; a node
        // with a negative status has no contact values.
        if (Real(tokens[1]) >= 0.0) {
            // Counts through the result types from kContactStatus on, so the seven contact types
            // must stay consecutive and in the column order of the line; for i = 2, tokens[3] is
            // stored as the pressure.
            for (int i = 0; i < 7; ++i)
                own.AddScalar(node, kNodal, FemResults::kContactStatus + i, Real(tokens[1 + i]), key);
        }
        stack.NextLine();
    }
    for (int i = 0; i < 7; ++i) own.AddResultType(FemResults::kContactStatus + i, kNodal);
    stack.PushBackLine();
}

void DtpResultsReader::OnCmbl()
{
    // Node coordinates of the crack-region sets; the results keep nothing of them.
    if (stack.NumValues() < 2) return;
    // Upper-casing lets the set name match in any letter case.
    const String set = stack.Token(1).ToUpper();
    if (!(set == "FRNTNODE") && !(set == "MAINSIDE") && !(set == "MATESIDE") && !(set == "TEMPLATE")) return;
    stack.NextLine();
    while (FitsBlockAtLeast(4, "CMBL")) stack.NextLine();
    stack.PushBackLine();
}

// Flux and gradient share one stress tensor per node: HEAT_FLUX fills components 0 to 2 and
// TEMPERATURE_GRADIENT 3 to 5.
void DtpResultsReader::ReadVectorIntoTensor(int first, const char* block)
{
    if (!Admitted()) return;
    const ResultsId key = Key();
    stack.NextLine();
    while (FitsBlock(4, block)) {
        const int node = Int(tokens[0]);
        ColTensor tensor;
        // Starts from the tensor already stored, if there is one; otherwise the second of the two
        // blocks would wipe out the components the first one wrote.
        if (own.HasResult(node, kNodal, FemResults::kStress, key)) tensor = own.GetTensor(node, kNodal, FemResults::kStress, key);
        for (int i = 0; i < 3; ++i) tensor[first + i] = Real(tokens[1 + i]);
        own.AddTensor(node, kNodal, FemResults::kStress, tensor, key);
        stack.NextLine();
    }
    own.AddResultType(FemResults::kStress, kNodal);
    stack.PushBackLine();
}

// The block name is used only in the warning, so a malformed CURRENT_DENSITY line is reported
// under HEAT_FLUX.
void DtpResultsReader::OnFlux() { ReadVectorIntoTensor(0, "HEAT_FLUX"); }
void DtpResultsReader::OnGradient() { ReadVectorIntoTensor(3, "TEMPERATURE_GRADIENT"); }

// ----- Tensor blocks -----

int DtpResultsReader::TensorForm(int firstWord)
{
    // Token() throws beyond the last token, so the length is checked before both words are read.
    if (stack.NumValues() < firstWord + 2) return 0;
    if (!(stack.Token(firstWord).ToUpper() == "ELEMENT")) return 0;
    const String second = stack.Token(firstWord + 1).ToUpper();
    if (second == "NODAL") return 1;
    if (second == "INTEGRATION") return 2;
    return 0;
}

// Leaves the line that ended the block current and does not push it back; that is the caller's
// task. The type is registered only if at least one line was read.
void DtpResultsReader::ReadTensorBlock(bool elementNodal, FemResults::ResultsType type, const ResultsId& key)
{
    const char* const block = elementNodal ? "element-nodal tensor" : "tensor";
    bool read = false;
    if (!elementNodal) {
        while (FitsBlock(7, block)) {
            ColTensor tensor;
            for (int i = 0; i < 6; ++i) tensor[i] = Real(tokens[1 + i]);
            own.AddTensor(Int(tokens[0]), kNodal, type, tensor, key);
            read = true;
            stack.NextLine();
        }
    } else {
        // Each node gets the plain mean of the contributions of its elements.
        struct Sum {
            double v[6] = {0, 0, 0, 0, 0, 0};
            int count = 0;
        };
        // The sums live for this call only, so contributions are averaged within one block and not
        // across two blocks of the same type.
        KTools::Dict<int, Sum> sums;
        KTools::List<int> order;
        while (FitsBlock(8, block)) {
            const int node = Int(tokens[1]);
            // The pointer is looked up again for each line rather than kept, as a later Insert may
            // add to the dictionary.
            Sum* sum = sums.Lookup(node);
            if (sum == nullptr) {
                sums.Insert(node, Sum());
                sum = sums.Lookup(node);
                order.Append(node);
            }
            for (int i = 0; i < 6; ++i) sum->v[i] += Real(tokens[2 + i]);
            ++sum->count;
            read = true;
            stack.NextLine();
        }
        // `order` holds each node once, by first appearance, so results are stored in file order.
        // Every node in it has a count of at least 1, which keeps the division valid: xx values of
        // 10 and 20 from two elements give 15.
        for (const int node : order) {
            const Sum& sum = *sums.Lookup(node);
            ColTensor mean;
            for (int i = 0; i < 6; ++i) mean[i] = sum.v[i] / sum.count;
            own.AddTensor(node, kNodal, type, mean, key);
        }
    }
    if (read) own.AddResultType(type, kNodal);
}

// Collects consecutive lines of one element into a list and stores it when the element number
// changes. The second token is not read: points keep the order of their lines, so the lines of an
// element must stand together and in point order.
void DtpResultsReader::ReadIntegrationBlock(const ResultsId& key)
{
    KTools::List<ColTensor> points;
    int element = 0;
    bool any = false;
    while (FitsBlock(8, "integration-point STRESS")) {
        const int e = Int(tokens[0]);
        // `any` tells the first line apart from a change of element, so that no empty list is
        // stored. For elements 7, 7, 8, the third line stores two points for element 7.
        if (any && e != element) {
            own.AddTensorList(element, kElem, FemResults::kPointStress, points, key);
            points.Clear();
        }
        element = e;
        any = true;
        ColTensor tensor;
        for (int i = 0; i < 6; ++i) tensor[i] = Real(tokens[2 + i]);
        points.Append(tensor);
        stack.NextLine();
    }
    // The last element has no following line to trigger its storing, so it is stored here.
    if (any) {
        own.AddTensorList(element, kElem, FemResults::kPointStress, points, key);
        own.AddResultType(FemResults::kPointStress, kElem);
    }
}

void DtpResultsReader::OnStress()
{
    if (!Admitted()) return;
    // The form has to be taken from the header before NextLine() replaces it; the other handlers
    // with a form keep the same order.
    const int form = TensorForm(1);
    stack.NextLine();
    if (form == 2)
        ReadIntegrationBlock(Key());
    else
        ReadTensorBlock(form == 1, FemResults::kStress, Key());
    stack.PushBackLine();
}

void DtpResultsReader::OnStrain()
{
    if (!Admitted()) return;
    // Only the element-nodal form is told apart here. An INTEGRATION header is read as nodal, so a
    // line of eight tokens ends the block with a warning.
    const bool elementNodal = TensorForm(1) == 1;
    stack.NextLine();
    ReadTensorBlock(elementNodal, FemResults::kTotalStrain, Key());
    stack.PushBackLine();
}

// ELASTIC, THERMAL and LOGARITHMIC headers carry the form words after their second word.
void DtpResultsReader::OnElasticStrain()
{
    // With the form words one place further on, "ELASTIC STRAIN ELEMENT NODAL" is element-nodal
    // with `firstWord` 2.
    if (!Admitted()) return;
    const bool elementNodal = TensorForm(2) == 1;
    stack.NextLine();
    ReadTensorBlock(elementNodal, FemResults::kElasticStrain, Key());
    stack.PushBackLine();
}

void DtpResultsReader::OnThermalStrain()
{
    if (!Admitted()) return;
    const bool elementNodal = TensorForm(2) == 1;
    stack.NextLine();
    ReadTensorBlock(elementNodal, FemResults::kThermalStrain, Key());
    stack.PushBackLine();
}

void DtpResultsReader::OnLogStrain()
{
    if (!Admitted()) return;
    const bool elementNodal = TensorForm(2) == 1;
    stack.NextLine();
    ReadTensorBlock(elementNodal, FemResults::kLogStrain, Key());
    stack.PushBackLine();
}

// Initial stresses and strains have no element form: the rest of the header is ignored and seven
// tokens a line are expected.
void DtpResultsReader::OnInitialStress()
{
    if (!Admitted()) return;
    stack.NextLine();
    ReadTensorBlock(false, FemResults::kInitialStress, Key());
    stack.PushBackLine();
}

void DtpResultsReader::OnInitialStrain()
{
    if (!Admitted()) return;
    stack.NextLine();
    ReadTensorBlock(false, FemResults::kInitialStrain, Key());
    stack.PushBackLine();
}

// ----- Element lists -----

void DtpResultsReader::ReadEnergyBlock(FemResults::ResultsType type, const char* block)
{
    if (!Admitted()) return;
    const ResultsId key = Key();
    stack.NextLine();
    KTools::List<double> values;
    int element = 0;
    bool any = false;
    while (FitsBlock(3, block)) {
        const int e = Int(tokens[0]);
        if (any && e != element) {
            own.AddScalarList(element, kElem, type, values, key);
            values.Clear();
        }
        element = e;
        any = true;
        values.Append(Real(tokens[2]));
        stack.NextLine();
    }
    // Stores the last element's list; a block without a fitting line registers no type.
    if (any) {
        own.AddScalarList(element, kElem, type, values, key);
        own.AddResultType(type, kElem);
    }
    stack.PushBackLine();
}

void DtpResultsReader::OnElasticEnergy() { ReadEnergyBlock(FemResults::kElasticEnergyDensity, "ELASTIC_STRAIN_ENERGY_DENSITY"); }
void DtpResultsReader::OnPlasticEnergy() { ReadEnergyBlock(FemResults::kPlasticEnergyDensity, "PLASTIC_STRAIN_ENERGY_DENSITY"); }

// ----- Entry points -----

bool ReadDtpResults(std::istream& /*stream*/, FemResults& results, const String& fileName)
{
    // The stack is declared before the reader, which borrows it, so it is destroyed after the
    // reader. An exception from Open or ReadAll leaves before the merge.
    DtpFileStack stack;
    stack.Open(fileName);
    DtpResultsReader reader(stack, results);
    reader.ReadAll();
    reader.MergeIntoTarget();
    return true;
}

bool ReadDtpResultsAndSteps(std::istream& /*stream*/, FemResults& results, KTools::List<ResultsId>& steps,
                            const String& fileName)
{
    DtpFileStack stack;
    stack.Open(fileName);
    DtpResultsReader reader(stack, results);
    reader.ReadAll();
    reader.MergeIntoTarget();
    // Assigned last, so the caller's list is untouched when reading throws.
    steps = reader.StepsFound();
    return true;
}

bool ReadDtpResultsStep(std::istream& /*stream*/, FemResults& results, const ResultsId& wanted,
                        const ResultsId& storeAs, const String& fileName)
{
    DtpFileStack stack;
    stack.Open(fileName);
    // Steps other than `wanted` are still walked through line by line, since the step state
    // depends on every step line before the wanted one.
    DtpResultsReader reader(stack, results, wanted, storeAs);
    reader.ReadAll();
    reader.MergeIntoTarget();
    return true;
}

bool ScanDtpResults(std::istream& /*stream*/, KTools::List<ResultsId>& steps, const String& fileName)
{
    DtpFileStack stack;
    stack.Open(fileName);
    // Without a target, block keywords are not registered and the values are passed over
    // unconverted; includes are still followed, as the stack does that itself.
    DtpResultsReader reader(stack);
    reader.ReadAll();
    steps = reader.StepsFound();
    return true;
}
