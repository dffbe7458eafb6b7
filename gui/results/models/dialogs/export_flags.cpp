/*
 * Packs the delimiter choice and the checked boxes of an export into one integer, with the
 * delimiter bit set first and the boxes OR-ed on top.
 */
#include "gui/results/models/dialogs/export_flags.hpp"

int SetDelimiterFlag(int choice, int& flags, const DelimiterBits& bits)
{
    // Clearing all three keeps an earlier choice from lingering: with the default bits, 17 and
    // choice 1 become 16, then 18.
    flags &= ~(bits.spaces | bits.tabs | bits.commas);
    const int bit = choice == 0 ? bits.spaces : choice == 1 ? bits.tabs : bits.commas;
    flags |= bit;
    return bit;
}

int ComposeExportFlags(int delimiterChoice, const KTools::List<ExportCheck>& content,
                       const KTools::List<ExportCheck>& options, const DelimiterBits& bits)
{
    int flags = 0;
    SetDelimiterFlag(delimiterChoice, flags, bits);
    for (const ExportCheck& item : content)
        if (item.on) flags |= item.flag;
    for (const ExportCheck& item : options)
        if (item.on) flags |= item.flag;
    return flags;
}
