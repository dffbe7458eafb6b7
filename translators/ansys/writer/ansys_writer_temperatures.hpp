#pragma once
// The BF lines of the node temperatures of one load step's condition, for the loads writer.
#include "ktools/fem/bound_cond.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

/// Writes the BF lines of a temperature condition to the writer's stream: for a per-node
/// condition (type 16 with a value table) one "BF, id, TEMP, temperature" line per node of its
/// value table, for a table condition (type 18) one "BF, id, TEMP, %table%" line per node of its
/// node set; ids from 1 to the model's highest node id, ascending. Any other condition, a
/// condition whose node set or value table the model lacks, writes nothing. Temperatures use
/// the stream's current number format.
void WriteBfTemperatures(AnsysModelWriter& writer, const KTools::FemModel::BoundCond& condition);
