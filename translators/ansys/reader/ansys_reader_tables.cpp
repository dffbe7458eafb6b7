// APDL parameters and tables (*DIM, *SET, *PREAD, *IF, TIME, DELTIM). APDL is not evaluated:
// the reader recognises the tables whose first variable is TIME, which loads refer to as
// %name%, keeps their values for the load handlers and their lines for the writer, and drops
// again after the read what it cannot use.
#include <cstdint>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

using KTools::List;
using KTools::String;

namespace {

// Only the text is converted to capitals, so the prefix must be given in capitals: "_npilot12"
// matches "_NPILOT".
bool UpperStartsWith(const String& text, const char* prefix)
{
    const String upper = text.ToUpper();
    for (int i = 0; prefix[i] != '\0'; ++i)
        if (upper.CharAt(i) != prefix[i]) return false;
    return true;
}

// Table names are kept in this form in the maps and sets of the reader, so that they compare equal
// to the names loads refer to.
String Percent(const String& name) { return "%" + name + "%"; }

}  // namespace

// ----- Pre-scan -----

void AnsysModelReader::OnPrescanDim()
{
    String name;
    AnsysFileIterator& line = prescanInput.Current();
    line.SplitLineCsv();
    const int n = line.NumValues();
    if (n > 2 && line[2].ToUpper() == "TABLE") {
        name = Percent(line[1]);
        if (n >= 7 && line[6].ToUpper() == "TIME") {
            // Kind 1 is TIME with NODE, 2 is TIME with ELEM, 0 is TIME with an empty second
            // variable, and 3 is any other second variable or a line with fewer than eight fields.
            // OnDim later accepts 0 to 2 only.
            int kind = 3;
            if (n >= 8) {
                const String var2 = line[7].ToUpper();
                if (var2 == "NODE")
                    kind = 1;
                else if (var2 == "ELEM")
                    kind = 2;
                else if (var2.IsEmpty())
                    kind = 0;
            }
            // Removed first so that the latest *DIM of a name decides its kind.
            tableKinds.Remove(name);
            tableKinds.Insert(name, kind);
            // The row count has to be read before the call below, which moves the input on to the
            // next line.
            const int rows = n > 3 ? AnsysIntField(line[3].CStr()) : 0;
            ReadPreadTable(rows, prescanInput);
            if (prescanAnalysisType == kAnsysTransient) {
                KTools::Logger::Instance().Warning("%s", KTools::Translate("Transient analyis using node/time table not supported"));
                KTools::Logger::Instance().Warning("%s", KTools::Translate("Only final time table value will be applied"));
            }
            // ReadPreadTable has already moved past the *DIM line, so the look at the following
            // line below must not happen as well.
            return;
        }
    }
    // For a *DIM without TIME as first variable, one line is read ahead to see whether the values
    // are assigned with *SET.
    prescanInput.NextLine();
    AnsysFileIterator& next = prescanInput.Current();
    next.SplitLineCsv();
    if (next.NumValues() > 0 && next[0].ToUpper() == "*SET") setTables.Insert(name);
}

// Handles the line after a *DIM. A *SET moves the table from tableKinds to setTables; a *PREAD has
// its numbers cut into columns of rows + 1 and stored in tableValues. With 3 rows and 8 numbers
// wanted, that gives two columns of 4.
void AnsysModelReader::ReadPreadTable(int rows, AnsysFileStack& stack)
{
    stack.NextLine();
    AnsysFileIterator& line = stack.Current();
    line.SplitLineCsv();
    if (line.NumValues() < 3) return;
    String text = line[1];
    const int paren = text.Find('(');
    // An assignment such as *SET,P1(1,1),5 is split at its commas, which leaves "P1(1" here;
    // cutting at the parenthesis gives P1.
    if (paren > 0) text = text.Substring(0, paren);
    const String tname = Percent(text);
    const String command = line[0].ToUpper();
    if (command == "*SET") {
        setTables.Insert(tname);
        tableKinds.Remove(tname);
        return;
    }
    // The table must have been registered by its *DIM; otherwise the data lines are not consumed
    // here.
    if (command != "*PREAD" || !tableKinds.Contains(tname)) return;

    const std::int64_t wanted = AnsysIntField(line[2].CStr());
    // Widened before adding, so that the largest int row count does not overflow.
    const std::int64_t columnSize = static_cast<std::int64_t>(rows) + 1;
    List<double> column;
    List<List<double>> columns;
    std::int64_t taken = 0;
    // At least one data line is read, and the count is tested only between lines, so a line is
    // always taken whole. Reading also stops at the end of input or at the END,PREAD line.
    do {
        stack.NextLine();
        if (stack.AtEnd()) break;
        AnsysFileIterator& data = stack.Current();
        if (data.NumValues() >= 2 && data[0].ToUpper() == "END" && data[1].ToUpper() == "PREAD") break;
        for (const String& piece : String(data.LineText()).SplitWhite()) {
            column.Append(AnsysFiniteAtof(piece));
            if (column.Count() == columnSize) {
                columns.Append(column);
                // Counts complete columns only. Numbers left in an unfinished column when the data
                // ends are not stored.
                taken += columnSize;
                column = List<double>();
            }
        }
    } while (taken < wanted);
    tableValues.Remove(tname);
    tableValues.Insert(tname, columns);
}

// Warns at most once, and only if a DELTIM and a usable table both came earlier in the input than
// this TIME.
void AnsysModelReader::OnPrescanTime()
{
    prescanInput.Current().SplitLineCsv();
    if (deltimSeen.Count() > 0 && tableKinds.Count() > 0 && !deltimWarned) {
        deltimWarned = true;
        KTools::Logger::Instance().Warning("%s", KTools::Translate("DELTIM settings not supported with tables"));
    }
}

// OnPrescanTime asks only whether this list is empty, so a default entry is enough as a mark.
void AnsysModelReader::OnPrescanDeltim() { deltimSeen.AppendDefault(); }

// ----- Main pass -----

void AnsysModelReader::OnDim()
{
    // The default place for the line; it changes to the table section only for a table worth
    // keeping.
    section = AnsysValueNames::kPrep7;
    AnsysFileIterator& line = input->Current();
    const String name = line.NumValues() > 1 ? Percent(line[1]) : String();
    if (mode == kAnsysReadOrdinary || mode == kAnsysReadLocal) {
        line.SplitLineCsv();
        const int* kind = tableKinds.Lookup(name);
        // The kinds come from the pre-scan, which therefore has to be finished before this pass.
        // Kind 3 and tables assigned with *SET, which have no kind any more, stay in the default
        // section.
        if (kind != nullptr && *kind >= 0 && *kind <= 2) {
            // Without this flag CheckAnsysTables returns at once.
            tablesToCheck = true;
            tableNames.Append(name);
            section = AnsysValueNames::kTableSection;
        }
    } else if (mode == kAnsysReadGlobal) {
        // In global mode a table is kept if some load refers to it and it is not filled by *SET.
        // The load table sets must already hold the name when its *DIM is met.
        if (!setTables.Contains(name) &&
            (temperatureTables.Contains(name) || pressureTables.Contains(name) || forceTables.Contains(name) ||
             displacementTables.Contains(name) || inertiaTables.Contains(name))) {
            tableNames.Append(name);
            section = AnsysValueNames::kTableSection;
        }
    }
    passThroughRequested = true;
}

void AnsysModelReader::OnSet()
{
    section = AnsysValueNames::kPrep7;
    AnsysFileIterator& line = input->Current();
    const String& token = line[1];
    // *SET,_NPILOT12,501 records "12" as the name of node 501; ConvertPilotAndBoltNodes uses it
    // after the read. The suffix is cut from the original token, so its case is kept.
    if (UpperStartsWith(token, "_NPILOT")) {
        const int node = AnsysIntField(line[2].CStr());
        // Removed first, so that the last assignment for a node is the one that counts. The bolt
        // branch does the same.
        pilotNames.Remove(node);
        pilotNames.Insert(node, token.Substring(7, token.Length()));
    } else if (UpperStartsWith(token, "_NBOLT")) {
        const String suffix = token.Substring(6, token.Length());
        const int node = AnsysIntField(line[2].CStr());
        boltNames.Remove(node);
        boltNames.Insert(node, suffix);
    } else {
        passThroughRequested = true;
    }
}

// Skips forward without evaluating the condition and returns with the *ENDIF line still current.
void AnsysModelReader::OnIf()
{
    for (;;) {
        if (input->NumValues() > 0 && input->Current()[0].ToUpper() == "*ENDIF") return;
        // The end of input is tested before and after the advance, so a block without *ENDIF
        // cannot loop forever.
        if (input->AtEnd()) return;
        input->NextLine();
        if (input->AtEnd()) return;
    }
}

// Before the solution phase the time belongs to load step 0. Later it opens a load step, stores
// the time there and, if a friction table is available, the friction that goes with it.
void AnsysModelReader::OnTime()
{
    AnsysFileIterator& line = input->Current();
    const double t = line.NumValues() >= 2 ? AnsysFiniteAtof(line[1]) : 0.0;
    time = t;
    if (phase == kPreprocessing) {
        section = AnsysValueNames::kPreSolu;
        KTools::FemModel::SetFloatValue(model->GetLoadStep(0)->values.Ensure(), AnsysValueNames::kTime, t);
        return;
    }
    section = AnsysValueNames::kBcData;
    // Must come before CurrentLoadStepValues, so that time and friction are written to the step
    // this command belongs to.
    OpenLoadStep();
    KTools::FemModel::SetFloatValue(CurrentLoadStepValues(), AnsysValueNames::kTime, t);

    const int n = frictionTimes.Count();
    // Times and values are used as pairs, so lists of different length are ignored and no friction
    // is stored.
    if (n == 0 || n != frictionValues.Count()) return;
    // Outside the table the nearest end value holds; an index of -1 means the last entry.
    if (t < frictionTimes[0]) {
        currentFriction = frictionValues[0];
    } else if (t > frictionTimes[-1]) {
        currentFriction = frictionValues[-1];
    } else {
        for (int j = 0; j < n; ++j) {
            if (t == frictionTimes[j]) {
                currentFriction = frictionValues[j];
                break;
            }
            if (j + 1 < n && frictionTimes[j] < t && t < frictionTimes[j + 1]) {
                // Between two times the plain mean of the neighbours is used, wherever t lies.
                // With times 0, 1, 3 and values 0.1, 0.2, 0.4, t = 1.5 gives 0.3. The search
                // relies on ascending times.
                currentFriction = 0.5 * (frictionValues[j] + frictionValues[j + 1]);
                break;
            }
        }
    }
    KTools::FemModel::SetFloatValue(CurrentLoadStepValues(), AnsysValueNames::kTimeFriction, currentFriction);
}

// ----- Clean-up after the read -----

bool AnsysModelReader::TableIsUsed(const String& name, int bcType) const
{
    // With extra load step files each table counts as used, so that none is dropped on the
    // strength of the main file alone.
    if (hasExtraLoadStepFiles) return true;
    for (const KTools::FemModel::LoadStep& step : model->loadSteps) {
        for (int i = 0; i < step.conditionIds.Count(); ++i) {
            const KTools::FemModel::BoundCond* bc = step.GetBoundCond(i);
            // Both type and name must match; a condition of another type that names the table does
            // not count.
            if (bc != nullptr && bc->type == bcType && bc->tableName == name) return true;
        }
    }
    return false;
}

namespace {

// Whether a native surface pressure of one of the load steps first..last comes from `name`.
bool PressureFromTable(const KTools::FemModel& model, const String& name, int first, int last)
{
    // Both ends are included, and a range whose last step is below its first yields false.
    for (int step = first; step <= last; ++step) {
        const List<KTools::FemModel::NativePress>* pressures = model.nativePressures.Lookup(step);
        if (pressures == nullptr) continue;
        for (const KTools::FemModel::NativePress& pressure : *pressures)
            if (pressure.flag && pressure.label == name) return true;
    }
    return false;
}

}  // namespace

// Drops the kept lines of tables that no load of the matching kind refers to. Only modelValues
// changes; the name sets stay as they are.
void AnsysModelReader::RemoveUnusedTables()
{
    const int stepCount = model->loadSteps.Count();
    auto held = [this](const String& key) { return model->modelValues.Contains(key); };
    auto remove = [this](const String& key) { KTools::FemModel::RemoveValue(model->modelValues, key.CStr()); };

    for (auto it = pressureTables.Begin(); it.Valid(); it.Next()) {
        const String& name = it.Key();
        const String key = AnsysTableKey(name);
        // Once sfcontrolSeen is set, pressure tables are kept without looking for a use.
        if (!held(key) || sfcontrolSeen) continue;
        // Steps are searched from 1 here, while CheckAnsysTables starts at 0. With a single load
        // step the range is empty and TableIsUsed alone decides.
        if (!TableIsUsed(name, 12) && !PressureFromTable(*model, name, 1, stepCount - 1)) remove(key);
    }
    for (auto it = forceTables.Begin(); it.Valid(); it.Next()) {
        const String key = AnsysTableKey(it.Key());
        // Force tables may serve conditions of two types, 6 and 9, and one use in either is enough
        // to keep them.
        if (held(key) && !TableIsUsed(it.Key(), 6) && !TableIsUsed(it.Key(), 9)) remove(key);
    }
    const struct {
        const KTools::Set<String>* tables;
        int code;
    } groups[] = {{&displacementTables, 3}, {&temperatureTables, 18}, {&inertiaTables, 27}};
    for (const auto& group : groups) {
        for (auto it = group.tables->Begin(); it.Valid(); it.Next()) {
            const String key = AnsysTableKey(it.Key());
            if (held(key) && !TableIsUsed(it.Key(), group.code)) remove(key);
        }
    }
}

// Checks the kept lines of each table: the first must be the *DIM, the second the *PREAD, and the
// rest are data. A table that fails a check stays in modelValues as it is; removal happens only
// for complete TIME,NODE and TIME,ELEM tables.
void AnsysModelReader::CheckAnsysTables()
{
    if (!tablesToCheck || tableNames.Count() == 0) return;
    KTools::Logger& log = KTools::Logger::Instance();
    for (const String& name : tableNames) {
        const String key = AnsysTableKey(name);
        if (!model->modelValues.Contains(key)) continue;
        // A copy: the kept lines may be appended to "PREP7" or removed below.
        const List<String> lines = *KTools::FemModel::GetStringListValue(model->modelValues, key);
        if (lines.Count() == 0) continue;
        const List<String> fields = lines[0].Split(',');
        // The minimum of eight fields also covers the direct access to fields 3 to 5 below; field
        // 9 has its own test.
        if (fields.Count() < 8 || !UpperStartsWith(fields[0], "*DIM")) continue;
        const String& tableName = fields[1];
        if (Percent(tableName) != name) {
            log.Warning(KTools::Translate("Table name not consistent: %s"), tableName.CStr());
            continue;
        }
        bool timeVar = false, nodeVar = false, elemVar = false;
        for (int i = 3; i < fields.Count(); ++i) {
            timeVar = timeVar || UpperStartsWith(fields[i], "TIME");
            nodeVar = nodeVar || UpperStartsWith(fields[i], "NODE");
            elemVar = elemVar || UpperStartsWith(fields[i], "ELEM");
        }

        bool used = PressureFromTable(*model, name, 0, model->loadSteps.Count() - 1);
        for (const KTools::FemModel::LoadStep& step : model->loadSteps) {
            for (int i = 0; i < step.conditionIds.Count() && !used; ++i) {
                const KTools::FemModel::BoundCond* bc = step.GetBoundCond(i);
                if (bc == nullptr || bc->tableName != name) continue;
                const int t = bc->type;
                // Any of these types counts here, whatever kind of load the table was met with.
                used = t == 3 || t == 6 || t == 9 || t == 12 || t == 15 || t == 18 || t == 27;
            }
        }
        // An unused table is left alone rather than removed. Extra load step files or
        // sfcontrolSeen make the checks go on without a use being found.
        if (!hasExtraLoadStepFiles && !sfcontrolSeen && !used) continue;

        const std::int64_t rows = AnsysIntField(fields[3].CStr());
        const std::int64_t cols = AnsysIntField(fields[4].CStr());
        const std::int64_t planes = AnsysIntField(fields[5].CStr());
        if (planes > 1 || (fields.Count() > 9 && AnsysIntField(fields[9].CStr()) != 0)) {
            log.Warning(KTools::Translate("Cannot process table: %s"), tableName.CStr());
            continue;
        }
        const List<String> pread = lines.Count() > 1 ? lines[1].Split(',') : List<String>();
        if (pread.Count() < 2 || !UpperStartsWith(pread[0], "*PREAD")) {
            log.Warning(KTools::Translate("Cannot process table: %s"), tableName.CStr());
            continue;
        }
        if (tableName != pread[1]) {
            log.Warning(KTools::Translate("Inconsistent table: %s"), tableName.CStr());
            continue;
        }
        const std::int64_t wanted = pread.Count() > 2 ? AnsysIntField(pread[2].CStr()) : 0;
        // With several columns a block is rows + 1 numbers: 4 rows give 5. A single column takes
        // all the numbers *PREAD announces as one block. Other shapes leave 0, which never
        // completes and so ends in the skip below.
        std::int64_t columnSize = 0;
        if (cols > 1)
            columnSize = rows + 1;
        else if (cols == 1 && planes == 1)
            columnSize = wanted;
        bool completed = false;
        std::int64_t taken = 0, inColumn = 0;
        for (int i = 2; i < lines.Count(); ++i) {
            // Numbers are counted, not converted. inColumn runs on across lines, so a column may
            // be spread over several of them.
            for (int k = lines[i].SplitWhite().Count(); k > 0; --k) {
                if (columnSize > 0 && ++inColumn == columnSize) {
                    taken += columnSize;
                    inColumn = 0;
                    completed = true;
                }
            }
            if (taken >= wanted) break;
        }
        // One full column is enough to go on, even if fewer numbers were found than announced.
        if (!completed) continue;

        if (timeVar && nodeVar) {
            log.Warning("%s", KTools::Translate("TIME,NODE table not converted to boundary conditions"));
            // Leaving the loop body after the removal also keeps these lines from being appended
            // to the PREP7 list below.
            KTools::FemModel::RemoveValue(model->modelValues, key.CStr());
            continue;
        }
        if (timeVar && elemVar) {
            log.Warning("%s", KTools::Translate("TIME,ELEM table not converted to boundary conditions"));
            KTools::FemModel::RemoveValue(model->modelValues, key.CStr());
            continue;
        }
        // The lines are added only when a PREP7 list already exists, and they also remain under
        // the table's own key.
        if (sfcontrolSeen && model->modelValues.Contains(AnsysValueNames::kPrep7)) {
            List<String>* prep7 = KTools::FemModel::GetStringListValue(model->modelValues, AnsysValueNames::kPrep7);
            prep7->AppendList(lines);
        }
    }
}
