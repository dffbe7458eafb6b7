// The table readers of the ANSYS listing reader and the splitting of run-together numbers.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/results/ansys_listing_reader.hpp"

namespace {

using KTools::FemResults;

constexpr int kNodal = FemResults::kNodalGroup;

constexpr int kMaxWorkText = 1025;
constexpr int kMaxWord = 79;

bool BeginsWithDigit(const KTools::String& field)
{
    return std::isdigit(static_cast<unsigned char>(field.c_str()[0])) != 0;
}

/// Whether the first `n` characters of the field, in upper case, are `prefix` (n = its length).
bool UpperPrefix(const KTools::String& field, const char* prefix)
{
    const char* f = field.c_str();
    for (std::size_t i = 0; prefix[i] != 0; ++i) {
        // ASCII upper case, whatever the process's locale (the keywords are ASCII).
        const char upper = f[i] >= 'a' && f[i] <= 'z' ? static_cast<char>(f[i] - 'a' + 'A') : f[i];
        if (upper != prefix[i]) return false;
    }
    return true;
}

int IntOf(const KTools::String& field) { return KTools::AtoiC(field.c_str()); }
double RealOf(const KTools::String& field) { return KTools::AtofC(field.c_str()); }

bool AtEnd(AnsysTableContext& c) { return c.stream.eof() && c.it.NumValues() == 0; }

/// Warns `format` (one %s: the field) with the place of the current line before it.
void Warn(AnsysTableContext& c, const char* format, const KTools::String& field)
{
    char text[512];
    std::snprintf(text, sizeof text, KTools::Translate(format), field.c_str());
    KTools::Logger::Instance().Warning("%s: %s", c.it.Where().CStr(), text);
}

/// Whether a node has a value of `type` from an earlier table of this read. A table lists its
/// type after storing its values, so before the type is listed no node has one and the per-node
/// lookup is skipped.
class StoredBefore {
public:
    StoredBefore(AnsysTableContext& c, FemResults::ResultsType type)
        : c_(c), type_(type), listed_(c.results.HasResultType(type, 0))
    {
    }
    bool operator()(int node) const { return listed_ && c_.results.HasResult(node, kNodal, type_, c_.resultsId); }
    /// Whether an earlier table listed the type.
    bool Listed() const { return listed_; }

private:
    AnsysTableContext& c_;
    FemResults::ResultsType type_;
    bool listed_;
};

/// The common loop of the nodal tables: repeated headers and the displacement table's page
/// headers are passed over, "MINIMUM"/"MAXIMUM" ends the table; every other line goes to
/// `valueLine`.
template <class ValueLine>
void NodalTableLoop(AnsysTableContext& c, bool pageHeaders, ValueLine valueLine)
{
    c.it.NextLine();
    while (!AtEnd(c)) {
        const KTools::String& first = c.it[0];
        if (UpperPrefix(first, "NODE")) {
            c.it.NextLine();
            continue;
        }
        if (UpperPrefix(first, "MINIMUM") || UpperPrefix(first, "MAXIMUM")) return;
        if (pageHeaders && c.it.NumValues() >= 2 && UpperPrefix(c.it[1], "VERSION")) {
            c.it.NextLine();
            continue;
        }
        valueLine();
        c.it.NextLine();
    }
}

/// A node and six tensor components from a line of at least seven fields or, with fewer, from
/// its split text; warns `noRead` for a node field whose line does not split into a record.
bool ReadTensorLine(AnsysTableContext& c, const char* noRead, int& node, KTools::ColTensor& tensor)
{
    const int n = c.it.NumValues();
    if (n >= 7 && BeginsWithDigit(c.it[0])) {
        node = IntOf(c.it[0]);
        for (int k = 0; k < 6; ++k) tensor[k] = RealOf(c.it[k + 1]);
        return true;
    }
    if (n >= 1 && n <= 6) {
        KTools::List<KTools::String> pieces;
        if (SplitIfExponential(c.it.LineText(), pieces) == 7 && BeginsWithDigit(pieces[0])) {
            node = IntOf(pieces[0]);
            for (int k = 0; k < 6; ++k) tensor[k] = RealOf(pieces[k + 1]);
            return true;
        }
        if (n >= 2 && BeginsWithDigit(c.it[0])) Warn(c, noRead, c.it[0]);
    }
    return false;
}

KTools::ColTensor Mean(const std::vector<KTools::ColTensor>& records)
{
    KTools::ColTensor sum;
    for (const KTools::ColTensor& t : records) {
        for (int k = 0; k < 6; ++k) sum[k] += t[k];
    }
    for (int k = 0; k < 6; ++k) sum[k] /= static_cast<double>(records.size());
    return sum;
}

/// The nodal stress and strain tables: first value and records per node, stored as the mean.
void ReadAveragedTensorTable(AnsysTableContext& c, std::unordered_map<int, KTools::ColTensor>& first,
                             std::unordered_map<int, std::vector<KTools::ColTensor>>& records, const char* noRead,
                             FemResults::ResultsType type)
{
    NodalTableLoop(c, false, [&] {
        int node = 0;
        KTools::ColTensor tensor;
        if (!ReadTensorLine(c, noRead, node, tensor)) return;
        if (first.emplace(node, tensor).second) {
            records[node] = {tensor};
        } else {
            records[node].push_back(tensor);
        }
    });
    const StoredBefore stored(c, type);
    for (const auto& [node, value] : first) {
        if (stored(node)) continue;
        const auto list = records.find(node);
        c.results.AddTensor(node, kNodal, type, list != records.end() && !list->second.empty() ? Mean(list->second) : value,
                            c.resultsId);
    }
    c.results.AddResultType(type, kNodal);
}

/// SIG_1 and E_1: fields 6 to 11 of lines of at least 11 fields replace the node's first value.
void ReadPrincipalTable(AnsysTableContext& c, std::unordered_map<int, KTools::ColTensor>& first,
                        FemResults::ResultsType type)
{
    NodalTableLoop(c, false, [&] {
        if (c.it.NumValues() < 11 || !BeginsWithDigit(c.it[0])) return;
        KTools::ColTensor tensor;
        for (int k = 0; k < 6; ++k) tensor[k] = RealOf(c.it[k + 5]);
        first[IntOf(c.it[0])] = tensor;
    });
    const StoredBefore stored(c, type);
    for (const auto& [node, value] : first) {
        if (!stored(node)) c.results.AddTensor(node, kNodal, type, value, c.resultsId);
    }
    c.results.AddResultType(type, kNodal);
}

}  // namespace

int SplitIfExponential(const std::string& text, KTools::List<KTools::String>& pieces)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] != '\0' && text[n] != '\n' && text[n] != '\r') ++n;
    auto tooLong = [] {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("SplitIfExponential: string too long"));
        return 0;
    };
    if (n > 1026) return tooLong();
    std::string work;
    work.reserve(n + 16);
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '-' && i >= 2 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) work.push_back(' ');
        work.push_back(text[i]);
    }
    // The work text and its words have fixed limits; a text beyond them does not split.
    if (static_cast<int>(work.size()) > kMaxWorkText) return tooLong();
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < 7) {
        while (i < work.size() && std::isspace(static_cast<unsigned char>(work[i]))) ++i;
        if (i >= work.size()) break;
        const std::size_t start = i;
        while (i < work.size() && !std::isspace(static_cast<unsigned char>(work[i]))) ++i;
        if (i - start > kMaxWord) return tooLong();
        words.push_back(work.substr(start, i - start));
    }
    const int count = static_cast<int>(words.size());
    if (count != 4 && count != 7) return 0;
    for (const std::string& w : words) pieces.Append(KTools::String(w.c_str()));
    return count;
}

void ReadDisplacementTable(AnsysTableContext& c)
{
    // Before a table of this read has listed displacements no node has one and the map is
    // empty: the values go straight into the store, a node listed twice keeping its last line as
    // through the map. After that they pass through the map, and only nodes without a value
    // are stored.
    const StoredBefore stored(c, FemResults::kDisplacement);
    const bool direct = !stored.Listed();
    auto keep = [&](int node, const KTools::Vec3D& value) {
        if (direct) {
            c.results.AddVector(node, kNodal, FemResults::kDisplacement, value, c.resultsId);
        } else {
            c.maps.displacements[node] = value;
        }
    };
    NodalTableLoop(c, true, [&] {
        const int n = c.it.NumValues();
        const bool digit = BeginsWithDigit(c.it[0]);
        if (n == 3 && digit) {
            keep(IntOf(c.it[0]), KTools::Vec3D(RealOf(c.it[1]), RealOf(c.it[2]), 0.0));
        } else if (n >= 4 && digit) {
            keep(IntOf(c.it[0]), KTools::Vec3D(RealOf(c.it[1]), RealOf(c.it[2]), RealOf(c.it[3])));
        } else if (n == 1 || n == 2) {
            KTools::List<KTools::String> pieces;
            if (SplitIfExponential(c.it.LineText(), pieces) == 4 && BeginsWithDigit(pieces[0])) {
                keep(IntOf(pieces[0]), KTools::Vec3D(RealOf(pieces[1]), RealOf(pieces[2]), RealOf(pieces[3])));
            } else if (digit && n == 2) {
                Warn(c, "No displacment read for node: %s", c.it[0]);
            }
        }
    });
    for (const auto& [node, value] : c.maps.displacements) {
        if (!stored(node)) c.results.AddVector(node, kNodal, FemResults::kDisplacement, value, c.resultsId);
    }
    c.results.AddResultType(FemResults::kDisplacement, kNodal);
}

void ReadStressTable(AnsysTableContext& c, bool elementMode, int element)
{
    if (!elementMode) {
        ReadAveragedTensorTable(c, c.maps.firstStress, c.maps.stressRecords, "No stress read for node: %s",
                                FemResults::kStress);
        return;
    }
    KTools::List<KTools::ColTensor> tensors;
    c.it.NextLine();
    while (!AtEnd(c)) {
        KTools::List<KTools::String> pieces;
        if (SplitIfExponential(c.it.LineText(), pieces) != 7 || !BeginsWithDigit(pieces[0])) break;
        KTools::ColTensor tensor;
        for (int k = 0; k < 6; ++k) tensor[k] = RealOf(pieces[k + 1]);
        tensors.Append(tensor);
        c.it.NextLine();
    }
    c.it.PushBackLine();
    // Before the first element header there is no element to store the table under.
    if (tensors.Count() > 0 && element > 0)
        c.results.AddTensorList(element, 1, FemResults::kPointStress, tensors, c.resultsId);
    c.results.AddResultType(FemResults::kPointStress, 1);
}

void ReadStrainTable(AnsysTableContext& c)
{
    ReadAveragedTensorTable(c, c.maps.firstStrain, c.maps.strainRecords, "No strain read for node: %s",
                            FemResults::kTotalStrain);
}

void ReadTemperatureTable(AnsysTableContext& c)
{
    NodalTableLoop(c, false, [&] {
        if (c.it.NumValues() >= 2 && BeginsWithDigit(c.it[0])) c.maps.temperatures[IntOf(c.it[0])] = RealOf(c.it[1]);
    });
    const StoredBefore stored(c, FemResults::kTemperature);
    for (const auto& [node, value] : c.maps.temperatures) {
        if (!stored(node))
            c.results.AddScalar(node, kNodal, FemResults::kTemperature, value, c.resultsId);
    }
    c.results.AddResultType(FemResults::kTemperature, kNodal);
}

void ReadSig1Table(AnsysTableContext& c) { ReadPrincipalTable(c, c.maps.firstStress, FemResults::kStress); }

void ReadE1Table(AnsysTableContext& c) { ReadPrincipalTable(c, c.maps.firstStrain, FemResults::kTotalStrain); }

void ReadContactTable(AnsysTableContext& c)
{
    std::unordered_map<int, std::vector<std::vector<double>>> records;
    int perRecord = 2;
    const int headerFields = c.it.NumValues();
    if (headerFields >= 2 && UpperPrefix(c.it[0], "NODE") && c.it[0].Length() == 4 && UpperPrefix(c.it[1], "STAT") &&
        c.it[1].Length() == 4) {
        perRecord = headerFields == 11 ? 1 : headerFields == 4 ? 3 : 2;
        for (int k = 0; k < perRecord; ++k) c.it.NextLine();
    }
    auto appendLine = [&](std::vector<double>& values) {
        c.it.NextLine();
        for (int k = 0; k < c.it.NumValues() && !AtEnd(c); ++k) values.push_back(RealOf(c.it[k]));
    };
    while (!AtEnd(c)) {
        const KTools::String first = c.it[0];
        if (UpperPrefix(first, "NODE")) {
            for (int k = 1; k < perRecord; ++k) c.it.NextLine();
        } else if (UpperPrefix(first, "MINIMUM") || UpperPrefix(first, "MAXIMUM")) {
            break;
        } else if (c.it.NumValues() >= 7 && BeginsWithDigit(first)) {
            const int node = IntOf(first);
            std::vector<double> values;
            for (int k = 1; k < c.it.NumValues(); ++k) values.push_back(RealOf(c.it[k]));
            if (perRecord >= 2) appendLine(values);
            if (perRecord == 3) appendLine(values);
            if (values.size() > 8) records[node].push_back(std::move(values));
        }
        c.it.NextLine();
    }
    const StoredBefore stored(c, FemResults::kContactPressure);
    for (const auto& [node, list] : records) {
        if (stored(node)) continue;
        for (int i = 0; i < 8; ++i) {
            double sum = 0.0;
            for (const std::vector<double>& r : list) sum += r[i];
            c.results.AddScalar(node, kNodal, FemResults::kContactStatus + i, sum / static_cast<double>(list.size()),
                                c.resultsId);
        }
    }
    for (int i = 0; i < 8; ++i) c.results.AddResultType(FemResults::kContactStatus + i, kNodal);
}
