#pragma once
// The OpenGL 4.5 back end: one GLSL 4.50 program per primitive kind over direct-state-access
// buffers kept per group and kind. Only the kinds whose change bits are set are rebuilt, so a
// camera move uploads nothing but the re-sorted transparent triangles. Owns its programs and
// static arrays; the per-group buffers live in the groups' records and go back to the back end
// for deletion when a group discards them (the context is current only inside Update and Draw).
// Linux: the context is a GLX one.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/display_backend.hpp"

class DisplayBackendGlV4 : public DisplayBackend {
public:
    /// Whether the loader found every entry point beyond OpenGL 1.1 this back end calls; the
    /// back-end choice takes 1.1 when it did not. Needs a current context and the loader run.
    static bool EntryPointsPresent();

    explicit DisplayBackendGlV4(DisplayObject* display);
    ~DisplayBackendGlV4() override;
    void Update() override;
    void Draw() override;
    void GroupRemoved(DisplayObject::Group& group) override;
    void ReleaseRemoved() override { FlushTrash(); }

    using TransTriItem = DisplayBackend::TransTriItem;

    /// The ten programs, in the order of their table.
    enum ProgramKind {
        kModelMarkerProgram,
        kModelLineProgram,
        kModelTriangleProgram,
        kModelTextProgram,
        kSphereProgram,
        kScreenMarkerProgram,
        kScreenLineProgram,
        kScreenTriangleProgram,
        kScreenTextProgram,
        kCalloutProgram,
        kProgramCount
    };

    // Group records (defined with the back end's code).
    struct Trash;
    struct PointRecord;
    struct LineRecord;
    struct TextRecord;
    struct TriangleRecord;
    struct FixedRecord;
    struct GroupRecord;

private:
    /// A program name and the locations of its uniforms (-1 where the program has none).
    struct Program {
        unsigned name = 0;
        int transMtx = -1;
        int clipPlanes = -1;
        int windowWidth = -1;
        int windowHeight = -1;
        int markerWidth = -1;
        int markerHeight = -1;
        int markerOrigX = -1;
        int markerOrigY = -1;
        int diffFaceSides = -1;
        int fixedColor = -1;
        int textTexture = -1;
    };

    /// The program of `kind`, built on first need.
    Program& UseProgram(ProgramKind kind);
    Program& EnsureProgram(ProgramKind kind);
    void EnsureMarkerTexture();
    void EnsureSphere();
    void BuildAxes();
    void FlushTrash();
    GroupRecord& RecordOf(DisplayObject::Group& group);
    void FillTexts(TextRecord& record, const KTools::List<DisplayObject::Text>& texts);
    void RebuildTransparent();
    void DrawTransparent(const Program& program);
    void DrawTexts(const Program& program, const std::vector<const TextRecord*>& records);

    std::array<Program, kProgramCount> programs_{};

    unsigned markerBuffer_ = 0;
    unsigned markerTexture_ = 0;

    unsigned sphereArray_ = 0;
    unsigned sphereVertexBuffer_ = 0;
    unsigned sphereIndexBuffer_ = 0;

    unsigned axesArray_ = 0;
    unsigned axesBuffer_ = 0;
    std::unique_ptr<TextRecord> labels_;  ///< the labels "x", "y" and "z" at the axes' ends
    int maxTextureTexels_ = 0;            ///< the largest buffer texture, read once

    unsigned transArray_ = 0;
    unsigned transBuffer_ = 0;
    KTools::List<TransTriItem> transItems_;

    // The draw lists, rebuilt by every Update.
    std::vector<const PointRecord*> modelMarkers_;
    std::vector<const LineRecord*> modelLines_;
    std::vector<const LineRecord*> overlayLines_;  ///< the lines of overlay groups, drawn without the vectors switch
    std::vector<const TextRecord*> modelTexts_;
    std::vector<const TriangleRecord*> modelTriangles_;
    std::vector<const FixedRecord*> fixeds_;
    std::vector<const PointRecord*> screenMarkers_;
    std::vector<const LineRecord*> screenLines_;
    std::vector<const TextRecord*> screenTexts_;
    std::vector<const TriangleRecord*> screenTriangles_;
    std::vector<const LineRecord*> callouts_;

    std::shared_ptr<Trash> trash_;
    /// The OpenGL context current at the last Update or Draw: the one every name above belongs
    /// to. The destructor deletes them only while that context is current; in any other (or
    /// none) the same numbers could name another view's objects, so they are left to the
    /// context's own end.
    void* context_ = nullptr;
};
