/*
 * Keeps the table of temperatures and the list of parameter vectors in step, row i of one
 * belonging to entry i of the other. Setting the count makes the rows and their default vectors,
 * after which store and load exchange one vector with a set, and the completeness check rebuilds a
 * set from each vector to judge it.
 */
#include "gui/growth_params/models/nasgro_temp_rows.hpp"

#include "gui/growth_params/models/nasgro_param_vectors.hpp"

namespace {

// With 4 vectors, -1 gives 3 and -5 gives -1, which the callers turn away with their range test.
int RowIndex(int row, int count) { return row < 0 ? count + row : row; }

}  // namespace

KTools::List<double> NasgroDefaultParamVector(int version)
{
    KTools::List<double> vector;
    if (version == 3) {
        ObsNasgro3Params fresh;
        Nasgro3ParamsToVector(fresh, vector);
    } else {
        ObsNasgro4Params fresh;
        Nasgro4ParamsToVector(fresh, vector);
    }
    return vector;
}

void NasgroSetTempCount(NasgroTempData& data, int count, int version)
{
    if (count < 0) count = 0;
    if (data.table.numCols < 1) data.table.numCols = 1;
    data.table.SetRowCount(count);
    while (data.paramSets.Count() < count) data.paramSets.Append(NasgroDefaultParamVector(version));
}

KTools::List<int> NasgroIncompleteTempRows(const NasgroTempData& data, int version)
{
    KTools::List<int> rows;
    for (int i = 0; i < data.table.numRows; ++i) {
        // The index test also guards the reads of paramSets[i] below, since the table may have
        // more rows than there are vectors.
        bool complete = data.table.IsValidCell(i, 0) && i < data.paramSets.Count();
        if (complete) {
            if (version == 3) {
                // A new set for each row: a short vector leaves the values it lacks alone, and a
                // shared set would carry them over from the row before.
                ObsNasgro3Params set;
                Nasgro3ParamsFromVector(set, data.paramSets[i]);
                complete = set.IsValid();
            } else {
                ObsNasgro4Params set;
                Nasgro4ParamsFromVector(set, data.paramSets[i]);
                complete = set.IsValid();
            }
        }
        if (!complete) rows.Append(i);
    }
    return rows;
}

void NasgroStoreTempRow(NasgroTempData& data, int row, int version, const ObsNasgro3Params& set3,
                        const ObsNasgro4Params& set4)
{
    const int i = RowIndex(row, data.paramSets.Count());
    if (i < 0 || i >= data.paramSets.Count()) return;
    if (version == 3) Nasgro3ParamsToVector(set3, data.paramSets[i]);
    else Nasgro4ParamsToVector(set4, data.paramSets[i]);
}

bool NasgroLoadTempRow(const NasgroTempData& data, int row, int version, ObsNasgro3Params& set3,
                       ObsNasgro4Params& set4)
{
    const int i = RowIndex(row, data.paramSets.Count());
    if (i < 0 || i >= data.paramSets.Count()) return false;
    if (version == 3) Nasgro3ParamsFromVector(set3, data.paramSets[i]);
    else Nasgro4ParamsFromVector(set4, data.paramSets[i]);
    return true;
}
