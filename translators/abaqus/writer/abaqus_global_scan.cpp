/*
 * Collects facts about a global model from the named file in two passes. The first reads the whole
 * model for the names of node sets, surfaces and surface interactions. The second walks the raw
 * lines and returns the order of the first *ELEMENT type that has a nonzero one, or 0 if there is
 * none. The stream and flags arguments are not used.
 */
#include <fstream>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/reader/abaqus_element_types.hpp"
#include "translators/abaqus/reader/abaqus_file_stack.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;

int ScanAbaqusGlobalModel(std::istream& /*stream*/, int /*flags*/, List<String>& names, List<String>& interactions,
                          const String& fileName)
{
    {
        FemModel global;
        ReadAbaqusGlobalModel(global, fileName);
        for (auto it = global.nodeSets.Begin(); it.Valid(); it.Next()) names.Append(it.Value().name);
        // A surface is skipped if its name is already listed, be it from a node set or from the
        // caller.
        for (auto it = global.surfaces.Begin(); it.Valid(); it.Next()) {
            bool listed = false;
            for (const String& name : names) listed = listed || name == it.Value().name;
            if (!listed) names.Append(it.Value().name);
        }
        // Unlike names, which grows, interactions is replaced, and only when the model has this
        // entry.
        if (global.modelValues.Contains("surface interactions"))
            interactions = *FemModel::GetStringListValue(static_cast<const FemModel::ValueDict&>(global.modelValues),
                                                         "surface interactions");
    }
    std::ifstream in(fileName.CStr(), std::ios::binary);
    if (!in) throw AbaqusFileStack::FileOpenError(fileName);
    AbaqusFileIterator lines(in);
    int order = 0;
    for (lines.Begin(); !lines.Exhausted() && order == 0; lines.NextLine()) {
        if (lines.NumValues() == 0 || !(lines[0].ToUpper() == "*ELEMENT")) continue;
        // The TYPE parameter wherever it stands, by the reader's own rule for parameters.
        String type;
        for (int i = 1; i < lines.NumValues() && type.IsEmpty(); ++i) {
            String name, value;
            AbaqusSplitParameter(lines[i], name, value);
            if (name.ToUpper() == "TYPE") type = value.ToUpper();
        }
        // A type not in the table leaves order at 0, so the scan goes on to the next *ELEMENT
        // line.
        for (const AbaqusElementTypes::Name& row : AbaqusElementTypes::kNames)
            if (type == row.name) order = row.globalOrder;
    }
    return order;
}
