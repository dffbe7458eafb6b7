#pragma once
// Test support for the load-step control and pass-through tests: a deck read by a reader whose
// load, element-type and table commands are replaced by probes, so that the tests see exactly
// what the control handlers and the pass-through do, whatever the other handlers keep.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace AnsysControlTesting {

using KelTest::LogCapture;

/// The load step each probe load line went to, in deck order.
inline std::vector<int>& ProbeLoadSteps()
{
    static std::vector<int> steps;
    return steps;
}

/// "D": a load as the load handlers treat it: section "BCDATA", the opening rule, consumed.
inline void ProbeLoad(AnsysModelReader& reader)
{
    reader.section = "BCDATA";
    reader.OpenLoadStep();
    ProbeLoadSteps().push_back(reader.currentLoadStep);
}

/// "ET": an element-type command: section "PRE_NODE", passed through.
inline void ProbeElementType(AnsysModelReader& reader)
{
    reader.section = "PRE_NODE";
    reader.passThroughRequested = true;
}

/// "*DIM": a recognised table: section "ANSYS_TABLE", its name noted, passed through.
inline void ProbeTable(AnsysModelReader& reader)
{
    reader.section = "ANSYS_TABLE";
    if (reader.input->NumValues() >= 2) reader.tableNames.Append("%" + reader.input->Current()[1] + "%");
    reader.passThroughRequested = true;
}

/// A String value, or "<absent>".
inline std::string StringValue(const KTools::FemModel::ValueDict* values, const char* name)
{
    if (values == nullptr || !values->Contains(name)) return "<absent>";
    KTools::String value;
    return KTools::FemModel::GetStringValue(*values, value, KTools::String(name)).CStr();
}

/// An int value, or `absent`.
inline int IntValue(const KTools::FemModel::ValueDict* values, const char* name, int absent = -999)
{
    if (values == nullptr || !values->Contains(name)) return absent;
    return KTools::FemModel::GetIntValue(*values, KTools::String(name));
}

/// A String-list value, empty when absent.
inline std::vector<std::string> Lines(const KTools::FemModel::ValueDict* values, const std::string& name)
{
    std::vector<std::string> lines;
    if (values == nullptr || !values->Contains(name.c_str())) return lines;
    for (const KTools::String& line : *KTools::FemModel::GetStringListValue(*values, KTools::String(name.c_str())))
        lines.emplace_back(line.CStr());
    return lines;
}

/// Writes `text` as a deck file in a fresh temporary folder and returns its path.
inline std::string DeckFile(const std::string& text, const std::string& tag = "ansys_control_deck")
{
    const std::string path = KelTest::TempDir(tag) + "/deck.cdb";
    KelTest::WriteFile(path, text);
    return path;
}

/// The deck at `path` opened for a reader with the probes installed.
class ProbedDeck {
public:
    explicit ProbedDeck(const std::string& path)
    {
        input.Open(KTools::String(path.c_str()));
        reader = std::make_unique<AnsysModelReader>(input, model, 0, false);
        reader->mainTable.Insert(KTools::String("D"), ProbeLoad);
        reader->mainTable.Insert(KTools::String("ET"), ProbeElementType);
        reader->mainTable.Insert(KTools::String("*DIM"), ProbeTable);
        ProbeLoadSteps().clear();
    }

    /// The main pass in `mode`.
    void Read(AnsysReadMode mode = kAnsysReadOrdinary) { reader->RunMainPass(mode); }

    /// Named values of load step i; null when it has none.
    const KTools::FemModel::ValueDict* Step(int i) const { return model.GetLoadStep(i)->values.get(); }

    AnsysFileStack input;
    KTools::FemModel model;
    std::unique_ptr<AnsysModelReader> reader;

};

}  // namespace AnsysControlTesting
