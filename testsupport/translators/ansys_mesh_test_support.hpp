#pragma once
// Helpers of the tests of the ANSYS mesh handlers (nodes, coordinate systems, element types and
// elements): a deck text written to a file of its own and opened on a stack with a reader over a
// fresh model; a pass that runs only the mesh handlers over a deck; and a capture of the
// warnings logged meanwhile. Test code only: not part of the library.
#include <memory>
#include <sstream>
#include <string>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace AnsysMeshTest {

/// Writes text to a new file in a directory of its own and answers its path.
inline std::string WriteDeck(const std::string& text, const std::string& fileName = "deck.cdb")
{
    static int counter = 0;
    const std::string path = KelTest::TempDir("ansys_mesh_" + std::to_string(++counter)) + "/" + fileName;
    KelTest::WriteFile(path, text);
    return path;
}

/// A deck opened on a stack, its first line current, with a reader over a fresh model.
class Deck {
public:
    explicit Deck(const std::string& text) : path(WriteDeck(text))
    {
        input.Open(KTools::String(path.c_str()));
        reader = std::make_unique<AnsysModelReader>(input, model, 0, false);
    }
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    /// Runs a handler on the current line and answers the current line after it.
    std::string Run(void (AnsysModelReader::*handler)())
    {
        ((*reader).*handler)();
        return Line();
    }
    std::string Line() { return input.Current().LineText(); }
    void Next() { input.NextLine(); }

    std::string path;
    KTools::FemModel model;
    AnsysFileStack input;
    std::unique_ptr<AnsysModelReader> reader;
};

/// The keywords whose handlers read nodes, coordinate systems, element types and elements.
inline bool IsMeshKeyword(const KTools::String& keyword)
{
    static const char* const kKeywords[] = {"N",    "NBLOCK", "LOCAL", "/NOLIST", "ET",      "KEYOP",   "ETBLOCK", "TYPE",
                                            "EBLOCK", "EN",   "SE",    "SECTYPE", "SECDATA", "SECMODIF", "SLOAD"};
    for (const char* k : kKeywords)
        if (keyword == k) return true;
    return false;
}

/// The main pass over the deck with the mesh handlers only: other lines are passed over, and
/// there is no pass-through text and no status check.
inline void RunMeshHandlers(Deck& deck)
{
    AnsysModelReader& reader = *deck.reader;
    while (!deck.input.AtEnd()) {
        if (deck.input.NumValues() > 0) {
            const KTools::String keyword = deck.input.Current()[0].ToUpper();
            const KeywordHandler* handler = reader.mainTable.Lookup(keyword);
            if (handler != nullptr && IsMeshKeyword(keyword)) (*handler)(reader);
        }
        deck.input.NextLine();
    }
}

/// The int list stored under `name`, or null when there is none of that kind.
inline const KTools::List<int>* IntListValue(const KTools::FemModel::ValueDictPtr& values, const char* name)
{
    if (!values) return nullptr;
    const std::unique_ptr<KTools::FemModel::Value>* value = values->Lookup(name);
    if (value == nullptr || (*value)->TypeCode() != KTools::FemModel::kValueIntList) return nullptr;
    return &static_cast<const KTools::FemModel::ValueIntList&>(**value).value;
}

using KelTest::LogCapture;

}  // namespace AnsysMeshTest
