#pragma once
// The option models of the SIERRA and OxBOLT pages of the analysis options
// wizard, in their least form until those pages are built: each keeps a copy of its code's
// record and the command text, loads and stores the record whole, and builds the code's command
// line with the code's own builder.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/results/analysis_command_lines.hpp"

/// One code's least option model; `Record` is the code's options record.
template <class Record>
class CodeOptsData {
public:
    Record record;
    /// The code's command line; empty means that it is built when needed.
    KTools::String command;
    bool loading = false;

    /// The record copied in; its command, when not empty, becomes the model's command text.
    void Load(const Record& source)
    {
        loading = true;
        const KTools::String keep = command;
        record = source;
        command = source.command.IsEmpty() ? keep : source.command;
        loading = false;
    }
    /// The record copied out, leaving the target's `command` and `include_path`.
    void Store(Record& target) const
    {
        if (loading) return;
        const KTools::String command_text = target.command;
        const KTools::List<KTools::String> command_words = target.command_args;
        const bool include_path = target.include_path;
        target = record;
        target.command = command_text;
        target.command_args = command_words;
        target.include_path = include_path;
    }
};

class SierraOptsData : public CodeOptsData<SierraOutOptions> {
public:
    KTools::String BuildCommand(const KTools::String& base_name, int step, KTools::List<KTools::String>& args) const;
    KTools::String BuildCommand(const KTools::String& base_name, int step) const;
};

class OxboltOptsData : public CodeOptsData<OxboltOutOptions> {
public:
    KTools::String BuildCommand(const KTools::String& base_name, int step, KTools::List<KTools::String>& args) const;
    KTools::String BuildCommand(const KTools::String& base_name, int step) const;
};

/// The job file name of a run: `base_name` when `step` is below 0, else numbered with the step
/// ("_STEP_" and at least three digits before the extension).
KTools::String JobFileName(const KTools::String& base_name, int step);
