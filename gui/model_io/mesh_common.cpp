/*
 * Builds the file dialog's pattern strings from a table of FE file types, gathering each row's
 * names and extension lists in step, so that entry n of one belongs to entry n of the other.
 */
#include "gui/model_io/mesh_common.hpp"

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/model_io/models/fe_file_types.hpp"

void MeshCommonMixIn::MakeFilePatterns(std::array<KTools::String, 7>& patterns)
{
    const auto& rows = KelModelIo::FilePatternRows();
    for (int i = 0; i < KelModelIo::kFilePatternCount; ++i) {
        const KelModelIo::FePatternRow& row = rows[i];
        KelStrings names;
        KTools::List<KelStrings> extensionLists;
        for (const KelModelIo::FePatternType& type : row.types) {
            names.Append(type.name);
            extensionLists.Append(type.extensions);
        }
        if (row.form == KelModelIo::PatternForm::kNameLines) {
            patterns[i] = BuildFilePatterns(extensionLists, names);
        } else {
            // One extension a name: "NAME Files (*.e,*.E)".
            KelStrings extensions;
            // Takes just the first extension of each type, so no list in such a row may be empty.
            for (const KelStrings& list : extensionLists) extensions.Append(list[0]);
            patterns[i] = BuildFilePatterns(extensions, names);
        }
    }
}
