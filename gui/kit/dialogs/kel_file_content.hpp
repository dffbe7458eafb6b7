#pragma once
// Views of a text data file split into fields, for the import pages: a read-only view of the
// fields in a fixed-pitch font (KELFileContent) and the same view with one drop-down box per
// column above it, in which the user picks each column's role (KELPickColumns). The rows and the
// roles are the caller's, read by reference while shown. Both views measure with their font, so
// their rows are measured again when they are created if they were set before.
#include <fx.h>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class KELRleIcon;

using FileRows = KTools::List<KTools::List<KTools::String>>;
using PickRoles = KTools::List<KTools::Pair<KTools::String, bool>>;

/// The canvas that draws the rows column by column in its fixed-pitch font.
class FileContentBox : public FX::FXCanvas {
    FXDECLARE(FileContentBox)
protected:
    FileContentBox() {}

public:
    enum { kMaxRows = 200, kGap = 2 };
    static constexpr FX::FXColor kHighlight = FXRGB(255, 216, 0);

    FileContentBox(FX::FXComposite* parent, FX::FXuint opts, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                   FX::FXint h = 0);
    ~FileContentBox() override;
    void create() override;
    void detach() override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;

    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    /// Draws the rows into `dc`, whose drawable is at least the box's content size.
    void Draw(FX::FXDC& dc, FX::FXint w, FX::FXint h);

    /// Columns measured in pixels: widest text of each field plus the gap, positions from 0.
    void MeasureColumns();
    /// Columns measured in characters of "0" over the first 201 rows, positions from `start`.
    /// Answers the widest character count per column.
    KTools::List<int> MeasureColumnsFixedPitch(int start);
    /// Width of the widest field text of any column, in pixels.
    int WidestText() const;
    /// Rows drawn: the row count, or 201 (200 and "...") when there are more than 200.
    int FixedHeight() const;

    void SetRows(const FileRows* r) { rows = r; }
    const FileRows* Rows() const { return rows; }
    KTools::List<int>& Positions() { return positions; }
    FX::FXFont* Font() const { return font; }
    int ZeroWidth() const;
    int ZeroHeight() const;
    /// Number of fields of the longest row.
    int ColumnCount() const;

    bool rightAlign = false;
    bool highlightFirstRow = false;
    bool positionsGiven = false;

private:
    const FileRows* rows = nullptr;
    KTools::List<int> positions;
    FX::FXFont* font = nullptr;
};

/// The frame around a box: white, or in its base colour.
class FileDataFrame : public FX::FXPacker {
    FXDECLARE(FileDataFrame)
protected:
    FileDataFrame() {}

public:
    FileDataFrame(FX::FXComposite* parent, bool white, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint w = 0, FX::FXint h = 0, FX::FXint pad = 0, FX::FXint spacing = 0);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    bool white = false;
};

/// A frame outlined by a white one-pixel rectangle.
class FileDataOutline : public FX::FXPacker {
    FXDECLARE(FileDataOutline)
protected:
    FileDataOutline() {}

public:
    FileDataOutline(FX::FXComposite* parent, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                    FX::FXint w = 0, FX::FXint h = 0);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);
};

/// One column's drop-down box of roles.
class FilePickListBox : public FX::FXListBox {
    FXDECLARE(FilePickListBox)
protected:
    FilePickListBox() {}

public:
    FilePickListBox(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector id);
    /// The colour of the box's text field (green: the column's role is its own; amber: shared).
    void SetFieldColour(FX::FXColor colour);
    FX::FXColor FieldColour() const;
};

/// The row of boxes above the columns; tracks which columns have which role.
class FilePickHeader : public FX::FXHorizontalFrame {
    FXDECLARE(FilePickHeader)
protected:
    FilePickHeader() {}

public:
    enum { ID_FIRST_BOX = 54, ID_LAST_BOX = 1054 };
    static constexpr FX::FXColor kOwnColour = FXRGB(100, 200, 100);
    static constexpr FX::FXColor kSharedColour = FXRGB(225, 200, 40);
    static constexpr FX::FXColor kSharedIgnoredColour = FXRGB(225, 255, 255);
    static constexpr FX::FXColor kIgnoredColour = FXRGB(255, 255, 255);

    FilePickHeader(FX::FXComposite* parent, const PickRoles* roles, KTools::List<int>* result);
    ~FilePickHeader() override;
    void create() override;
    void layout() override;

    long onCmdPick(FX::FXObject*, FX::FXSelector, void*);

    /// Deletes the boxes and makes one per column (at most ID_LAST_BOX - ID_FIRST_BOX + 1), with
    /// the first columns proposed for the roles from 1 on; they are placed by Place.
    void MakeBoxes(int columns);
    /// Places box d at positions[d] + 1 with width `widths[d]` and fixes the header's size.
    void Place(const KTools::List<int>& positions, const KTools::List<int>& widths);
    /// The one box shown before rows are set: every role name, no column.
    void MakeInitialBox();
    /// Default width of a box holding every role name.
    int BoxDefaultWidth();

    KTools::List<FilePickListBox*>& Boxes() { return boxes; }
    const KTools::List<int>& ColumnRoles() const { return columnRole; }
    const KTools::List<KTools::List<int>>& RoleColumns() const { return roleColumns; }
    bool WarningShown(int role) const { return role >= 0 && role < warned.Count() && warned[role]; }

private:
    void PaintAlone(int role);
    void DeleteBoxes();

    const PickRoles* roles = nullptr;
    KTools::List<KTools::List<int>> roleColumns;
    KTools::List<bool> warned;
    KTools::List<int> columnRole;
    KTools::List<FilePickListBox*> boxes;
    KTools::List<int> boxX;
    KTools::List<int> boxW;
    KELRleIcon* warningIcon = nullptr;
    KTools::List<int>* result = nullptr;
    bool created = false;
};

/// Shared by both views: the scroll bars only when needed, one step the size of "0".
class KELFileContent : public FX::FXScrollArea {
    FXDECLARE(KELFileContent)
protected:
    KELFileContent() {}

public:
    KELFileContent(FX::FXComposite* parent, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                   FX::FXint h = 0);
    void create() override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    FX::FXint getContentWidth() override;
    FX::FXint getContentHeight() override;
    void layout() override;

    /// Measured columns (pixels of each field's text); repaints the box.
    void SetRows(const FileRows& rows);
    /// Columns measured in characters; the box is sized to the columns and the rows drawn.
    void SetRowsFixedPitch(const FileRows& rows);
    void SetHighlightFirstRow(bool on);
    void Refresh();

    FileContentBox* Box() const { return box; }

    int visibleRows = 20;
    int maxWidth = 800;

protected:
    void moveContents(FX::FXint x, FX::FXint y) override;

private:
    enum class Mode { None, Measured, FixedPitch };
    void Apply();
    void PlaceContents();

    const FileRows* rows = nullptr;
    Mode mode = Mode::None;
    FileDataFrame* frame = nullptr;
    FileContentBox* box = nullptr;
};

/// The file's columns under a row of role boxes; answers per role the column picked.
class KELPickColumns : public FX::FXScrollArea {
    FXDECLARE(KELPickColumns)
protected:
    KELPickColumns() {}

public:
    KELPickColumns(const PickRoles& roles, KTools::List<int>& result, FX::FXComposite* parent, FX::FXuint opts = 0,
                   FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    void create() override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    FX::FXint getContentWidth() override;
    FX::FXint getContentHeight() override;
    void layout() override;

    /// Character-measured columns, each at least as wide as a box; rebuilds the boxes.
    void SetRows(const FileRows& rows);
    /// All columns one width; rebuilds the boxes.
    void SetRowsEqual(const FileRows& rows);
    /// For each role from 1 on, the first column that took it, or -1.
    void GetRoleColumns(KTools::List<int>& out) const;

    FileContentBox* Box() const { return box; }
    FilePickHeader* Header() const { return header; }

    int visibleRows = 20;
    int maxWidth = 800;

protected:
    void moveContents(FX::FXint x, FX::FXint y) override;

private:
    enum class Mode { None, FixedPitch, Equal };
    void Apply();
    void PlaceContents();
    int HeaderHeight();

    const FileRows* rows = nullptr;
    const PickRoles* roles = nullptr;
    Mode mode = Mode::None;
    FileDataFrame* headerFrame = nullptr;
    FilePickHeader* header = nullptr;
    FileDataFrame* dataFrame = nullptr;
    FileContentBox* box = nullptr;
};
