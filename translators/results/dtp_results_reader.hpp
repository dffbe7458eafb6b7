#pragma once
// The reader of DTP files, the system's own text format for the results of one analysis
// (written by the results macros and scripts the translators generate). A file is a sequence of
// keyword lines that open blocks or change the current results step, and value lines that start
// with a digit; INCLUDE lines join further files. The reader fills a KTools::FemResults of its
// own and merges it into the caller's only when the whole file has been read, so a failure
// leaves the caller's container as it was. Values are stored as written: no unit or order
// conversion (every tensor row is xx, yy, zz, xy, yz, xz). Single-threaded; one reader a call.
#include <istream>
#include <string_view>

#include "ktools/base/dict.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "translators/results/dtp_file_stack.hpp"

/// Reads the whole file `fileName` (the stream is not read: the file is opened by name, so that
/// include names resolve against its directory) and merges what it holds into `results`.
/// Answers true; throws DtpFileStack::FileOpenError when the file or an include cannot be
/// opened or would nest without end, and ResultsFileCut naming the file and line when one of
/// them ends without a line end (cut short), leaving `results` unchanged.
bool ReadDtpResults(std::istream& stream, KTools::FemResults& results, const KTools::String& fileName);

/// As ReadDtpResults, and `steps` is replaced by the results steps the file declares (LOADSTEP
/// and SUBSTEP lines, in file order).
bool ReadDtpResultsAndSteps(std::istream& stream, KTools::FemResults& results, KTools::List<KTools::ResultsId>& steps,
                            const KTools::String& fileName);

/// Reads only the blocks of results step `wanted` and stores them under `storeAs`.
bool ReadDtpResultsStep(std::istream& stream, KTools::FemResults& results, const KTools::ResultsId& wanted,
                        const KTools::ResultsId& storeAs, const KTools::String& fileName);

/// Replaces `steps` by the results steps the file declares; reads no value.
bool ScanDtpResults(std::istream& stream, KTools::List<KTools::ResultsId>& steps, const KTools::String& fileName);

/// The reading state of one DTP read: the step state, the keyword table and the container the
/// blocks store into. Borrows the stack (and the target container), which must outlive it.
class DtpResultsReader {
public:
    /// Scan form: results steps only.
    explicit DtpResultsReader(DtpFileStack& stack);
    /// Read form: every block.
    DtpResultsReader(DtpFileStack& stack, KTools::FemResults& target);
    /// Step form: the blocks of results step `wanted`, stored under `storeAs`.
    DtpResultsReader(DtpFileStack& stack, KTools::FemResults& target, const KTools::ResultsId& wanted,
                     const KTools::ResultsId& storeAs);
    DtpResultsReader(const DtpResultsReader&) = delete;
    DtpResultsReader& operator=(const DtpResultsReader&) = delete;

    /// Dispatches every line of the stack by its first token until the stack is at its end.
    void ReadAll();
    /// Merges what was read into the target container (read and step forms); the reader's own
    /// container is empty afterwards when the target was empty.
    void MergeIntoTarget();

    /// The results steps the file declared, in file order.
    const KTools::List<KTools::ResultsId>& StepsFound() const { return stepsFound; }
    /// The reader's own container.
    const KTools::FemResults& Results() const { return own; }

private:
    using Handler = void (DtpResultsReader::*)();

    /// How a two-token scalar block stores a node's value.
    enum class ScalarStore { kFirstKept, kReplace, kSlipMagnitude, kClosedStatus };

    void RegisterKeywords();

    // Keyword handlers; each starts with its keyword line current.
    void OnInclude();
    void OnNothing();
    void OnPhase();
    void OnLoadStep();
    void OnSubStep();
    void OnTime();
    void OnTimePeriod();
    void OnStepTime();
    void OnDisplacement();
    void OnVoltage();
    void OnTemperature();
    void OnPressure();
    void OnShear();
    void OnSlip();
    void OnStatus();
    void OnGap();
    void OnContact();
    void OnCmbl();
    void OnStress();
    void OnStrain();
    void OnElasticStrain();
    void OnThermalStrain();
    void OnLogStrain();
    void OnInitialStress();
    void OnInitialStrain();
    void OnFlux();
    void OnGradient();
    void OnElasticEnergy();
    void OnPlasticEnergy();

public:
    /// A tensor block from the line after the header: nodal lines (node and six values) or,
    /// with `elementNodal`, element-nodal lines (element, node and six values) averaged per node.
    void ReadTensorBlock(bool elementNodal, KTools::FemResults::ResultsType type, const KTools::ResultsId& key);

private:
    /// False when the skip flag is set or `wanted` excludes the current results step.
    bool Admitted() const;
    /// The step values are stored under.
    KTools::ResultsId Key() const;
    /// Whether the current line has exactly `count` tokens and starts with a digit. A line that
    /// starts with a digit but has another count is a malformed value line: logged, naming the
    /// file and line, since the rest of its block is not read.
    bool FitsBlock(int count, const char* block);
    bool FitsBlockAtLeast(int count, const char* block);
    /// Warns about a malformed value line ending `block`.
    void WarnStop(const char* block);
    /// A block of "node value" lines of `type`.
    void ReadScalarBlock(KTools::FemResults::ResultsType type, ScalarStore how, const char* block);
    /// The tensor header's form: 0 nodal, 1 element-nodal, 2 integration points, from the two
    /// header tokens starting at `firstWord`.
    int TensorForm(int firstWord);
    void ReadIntegrationBlock(const KTools::ResultsId& key);
    void ReadEnergyBlock(KTools::FemResults::ResultsType type, const char* block);
    /// A HEAT_FLUX-like block: x, y, z go to components `first` to `first` + 2 of the tensor.
    void ReadVectorIntoTensor(int first, const char* block);

    /// Most tokens a value line has (element, node and six values, one spare).
    static constexpr int kMaxTokens = 9;

    DtpFileStack& stack;
    std::string_view tokens[kMaxTokens];   ///< of the value line FitsBlock accepted last
    int tokenCount = 0;
    KTools::FemResults own;
    KTools::FemResults* target = nullptr;
    KTools::ResultsId wanted{-1, 0};
    KTools::ResultsId storeAs{-1, 0};
    KTools::Dict<KTools::String, Handler> keywords;
    KTools::List<KTools::ResultsId> stepsFound;
    int loadStep = 1;
    int subStep = 0;
    KTools::ResultsId resultsStep;   ///< {0, -1} until the first step line
    bool skip = false;
};
