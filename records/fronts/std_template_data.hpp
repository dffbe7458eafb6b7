#pragma once
// StdTemplateData: fixed-size sets of template node ids taken around each crack front of a
// model with an inserted crack-front template, with the coordinates and displacements of those
// nodes, written for use outside the system as one "STD_TEMPLATE_DATA" block per record:
//
//     STD_TEMPLATE_DATA
//     {
//     VERSION: 1
//     NUM_FRONTS: 1
//     CRACK_FRONT: 0 1 1 OPEN
//       CORNER_SET: 0
//          1 2 3 4 5 6 7 8 9 10
//          11 12 13 14 15 16 17 18 19
//       SIDE_SET: 0
//          ... four lines of 9, 9, 9 and 7 ids
//     NODE_COORDS: 53
//       1                      0                      0                      0
//     NODE_DISP: 53
//       ...
//     }
//
// The file is only written. Coordinates in model units, displacements in the results' units.
#include <exception>
#include <iosfwd>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class StdTemplateData {
public:
    /// Ids in a corner set and in a side set.
    static constexpr int kCornerSetSize = 19;
    static constexpr int kSideSetSize = 34;
    static constexpr int kVersion = 1;

    /// The record does not have the shape the block needs; nothing has been written. `set` is
    /// the offending set of front `front` (-1: the front has no side-set list or no closed
    /// flag), `size` its number of ids.
    class SizeError : public KTools::TextError {
    public:
        SizeError(int frontIndex, bool sideSet, int setIndex, int setSize)
            : TextError(KTools::String("template set of the wrong size")),
              front(frontIndex),
              side(sideSet),
              set(setIndex),
              size(setSize)
        {
        }
        int front;
        bool side;
        int set;
        int size;
    };

    /// Writes one block. Throws SizeError, before writing anything, for a corner set that is not
    /// of 19 ids, a side set that is not of 34, or a front without side-set list or closed flag.
    /// Leaves the stream's precision at 15; its other format settings stay as they were.
    void Write(std::ostream& out) const;

    KTools::List<KTools::List<KTools::List<int>>> cornerSets;  ///< per front: its corner sets
    KTools::List<KTools::List<KTools::List<int>>> sideSets;    ///< per front: its side sets
    KTools::List<bool> closed;                                 ///< per front: a closed front
    KTools::Dict<int, KTools::Vec3D> nodeCoords;               ///< node id -> coordinates
    KTools::Dict<int, KTools::Vec3D> nodeDisp;                 ///< node id -> displacement; may be empty
};
