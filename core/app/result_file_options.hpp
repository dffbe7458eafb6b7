#pragma once
// ResultFileOptions: the options of one result file of the writing commands (WriteSif, WriteCOD,
// the path and growth tables): which crack step, front, load step and substep, the option bits,
// the display units and the column formats. Passed by reference, not kept.
#include <cstdint>

#include "ktools/base/string.hpp"

class FileOutputTable;

struct ResultFileOptions {
    bool omit_step = false;          ///< crack step and front id are not recorded
    int crack_step = -1;             ///< index of the crack step in the growth history
    int front_id = 0;                ///< crack-front identifier
    int load_step = 0;
    int load_substep = -1;           ///< 1 and above a substep; -2 the final one; -3 all of them
    std::uint32_t flags = 0;         ///< bits of the command's flag enumeration
    std::uint32_t display_units = 0; ///< packed Units code of the written values; 0: none given
    FileOutputTable* table = nullptr;  ///< a table built by the caller, not owned; null: none
    KTools::String format_string;    ///< column formats; empty: none
};
