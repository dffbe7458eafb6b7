#pragma once
// Cropping of a model: CropModel holds a private copy of a model and one keep flag per
// element, and narrows the selection step by step with croppers (geometric ones that classify
// points, id ones that list elements), element groups and element list files, with undo and
// redo of each crop step and a clean-up that drops elements left hanging after a cut. The kept
// elements go to the submodel split (ModelMerger::SplitSubmodel).
#include <iosfwd>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// Mix-in of the two-dimensional geometry helpers of the crop panel; no data of its own.
class Geom2DMixIn {};

}  // namespace KTools

/// The interface of every cropper.
class Cropper {
public:
    /// Point classes.
    enum Class : int { kInside = 0, kOutside = 1, kNearBoundary = 2 };

    /// The class of a point: inside, outside, or within tolerance of the cropper's boundary.
    virtual int Classify(const KTools::Vec3D& point, double tolerance) const = 0;
    /// True: a geometric crop removes an element with any corner outside; false: only one with
    /// every corner outside.
    virtual bool RemoveIfAnyNodeOutside() const { return removeIfAnyNodeOutside; }
    /// True when the cropper chooses elements by id instead of by geometry.
    virtual bool SelectsByIds() const = 0;
    /// For an id cropper: true when the listed elements stay and all others go.
    virtual bool KeepsListedIds() const = 0;
    /// The id cropper's element ids (keys), or null.
    virtual const KTools::Dict<int, int>* GetIdSet() const = 0;

    bool keepInside = true;
    bool removeIfAnyNodeOutside = true;

protected:
    ~Cropper() = default;
};

/// A box of coordinate ranges on any of the three axes.
class RangeCropper : public Cropper {
public:
    RangeCropper();
    virtual ~RangeCropper() = default;

    /// Outside (1) as soon as the point lies beyond a used range by more than tolerance;
    /// else near (2) when it lies within tolerance of a bound of a used range; else inside (0).
    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool RemoveIfAnyNodeOutside() const override { return removeIfAnyNodeOutside; }
    bool SelectsByIds() const override { return false; }
    bool KeepsListedIds() const override { return false; }
    const KTools::Dict<int, int>* GetIdSet() const override { return nullptr; }

    bool useX = false, useY = false, useZ = false;
    double xRange[2] = {0.0, 0.0};
    double yRange[2] = {0.0, 0.0};
    double zRange[2] = {0.0, 0.0};
};

/// A croppable copy of a model.
class CropModel : public KTools::Geom2DMixIn {
public:
    /// A line of an element list file whose first token is neither an element id n nor a range
    /// a-b of them, 1 <= n and 1 <= a <= b (decimal digits only). Code 140, "Error reading file";
    /// the message names the line.
    class ElemListError : public KTools::ExceptBase {
    public:
        ElemListError(int lineNumber, const KTools::String& lineText);
        /// From 1; every line end (LF, CRLF, CR) counts, blank lines included.
        int LineNumber() const { return lineNumber_; }
        /// The line as read, without its line end.
        const KTools::String& LineText() const { return lineText_; }

    private:
        int lineNumber_;
        KTools::String lineText_;
    };

    /// One line of an element list file: the ids first to last (equal for a single id).
    struct IdRange {
        int first = 0;
        int last = 0;
    };

    /// Takes a copy of model when it is not null.
    explicit CropModel(const KTools::FemModel* model = nullptr);
    /// Takes the model itself over, without a copy (null: none); the caller takes it back from
    /// `model` when the selection is made.
    explicit CropModel(std::unique_ptr<KTools::FemModel> model);
    virtual ~CropModel();
    CropModel(const CropModel&) = delete;
    CropModel& operator=(const CropModel&) = delete;

    /// Replaces the copy by a copy of model and resets; null changes nothing.
    void SetModel(const KTools::FemModel* model);
    /// Node points, bounding box, tolerance; every element kept; both step stacks emptied.
    void Reset();
    /// One crop step (undoable), then the dangling-element clean-up.
    void Crop(const Cropper& cropper);
    /// Keeps exactly the elements of the element sets named (any case); no step; clean-up.
    void SelectByElemGroups(const KTools::List<KTools::String>& names);
    /// The lines of an element list file: per line its first token (blanks and tabs separate
    /// tokens; LF, CRLF or CR end lines), an id or a "first-last" range; lines without a token
    /// are skipped. A range's end beyond the largest int stands for all ids from its start on.
    /// Throws ElemListError at the first bad line.
    static KTools::List<IdRange> ReadElemRanges(std::istream& in);
    /// Keeps exactly the elements listed in the stream (ReadElemRanges). Listed ids that are
    /// not elements are ignored. On ElemListError nothing has changed.
    void ReadElemList(std::istream& in);
    /// The kept element ids ascending, runs of consecutive ids as "first-last", one per line.
    void WriteElemList(std::ostream& out) const;
    /// Emptied first; the kept element ids in keep-flag table order.
    void GetKeptElems(KTools::List<int>& ids) const;
    /// Takes back (restores) and redoes the newest step; nothing when there is none.
    void Undo();
    void Redo();
    /// Drops kept pyramids, wedges and bricks none of whose faces is shared with another kept
    /// element of the same section; not undoable.
    void RemoveDanglingElements();

    std::unique_ptr<KTools::FemModel> model;
    KTools::Dict<int, KTools::Vec3D> nodePoints;
    KTools::Dict<int, bool> keepFlags;
    KTools::List<KTools::List<int>> undoSteps;
    KTools::List<KTools::List<int>> redoSteps;
    KTools::Dict<int, int> previewClasses;
    double tolerance = 0.0;
    double halfExtent = 0.0;
    double centre[3] = {0.0, 0.0, 0.0};
    double lowerCorner[3] = {0.0, 0.0, 0.0};
    double upperCorner[3] = {0.0, 0.0, 0.0};
    int previewCount = 0;
};
