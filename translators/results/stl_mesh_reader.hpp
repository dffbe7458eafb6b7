#pragma once
// Readers of STL surface meshes (ASCII and binary) into a KTools::FemModel: every facet becomes
// a surface element (type 12 for three corners, 14 for four), and corners at exactly the same
// coordinates become one node, carrying the smallest vertex id among them (vertex ids run from 1
// in file order, facet ids likewise). Facet normals and solid names are not kept. The model is
// added to, not cleared, and only when the whole file has been read: a failure leaves it as it
// was. Single-threaded; one builder a call.
#include <exception>
#include <istream>
#include <map>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

/// An STL file could not be opened, ended inside a facet or before its announced facet count,
/// or lacks a value a line must hold. what() answers the message with the file name.
/// The message is "<file>: <reason>".
class StlReadError : public KTools::TextError {
public:
    StlReadError(const KTools::String& fileName, const KTools::String& reason);

    KTools::String file;     ///< the file name given to the reader
    KTools::String reason;   ///< what went wrong, without the file name
};

/// True when the file is to be read as ASCII STL. Binary exactly when the file's size is
/// 84 + 50 x the facet count its bytes 80 to 83 announce; otherwise ASCII when it begins with
/// "solid" (any case). False also when the file cannot be opened (ReadStlBinary then reports it).
bool ProbeStlFormat(const KTools::String& fileName);

/// Reads ASCII STL from the start of `stream`; `fileName` only names the file in messages.
/// Returns true; throws StlReadError (model unchanged) on a line without its values or a file
/// that ends inside a facet.
bool ReadStlAscii(std::istream& stream, KTools::FemModel& model, const KTools::String& fileName);

/// Opens `fileName` in binary mode and reads it; `stream` is not used. Returns true; throws
/// StlReadError (model unchanged) when the file cannot be opened or ends before its facets.
/// Asks the cancel poll every so many facets; a cancel throws KTools::WorkCancelled, model unchanged.
bool ReadStlBinary(std::istream& stream, KTools::FemModel& model, const KTools::String& fileName);

/// The reading state of one STL read.
class StlMeshBuilder {
public:
    StlMeshBuilder(KTools::FemModel& model, const KTools::String& fileName);

    /// Appends a vertex under the next vertex id and answers that id.
    int AddVertex(const KTools::Vec3D& point);
    /// Stores a facet (vertex ids in order) under the next facet id; a loop of other than three
    /// or four vertices is dropped with a warning (its id is still used up).
    void AddFacet(const std::vector<int>& vertexIds);
    /// Gives every corner the smallest id of the vertices at exactly its coordinates, drops
    /// facets that then repeat a corner (degenerate, with a warning) and repeated facets (same
    /// corner set in any order), and keeps only the vertices the remaining facets name.
    void MergeCoincidentVertices();
    /// Adds the vertices as nodes and the facets as elements to the model.
    void BuildModel();

    /// One hundredth of the shortest non-zero facet edge (1e13 without one); set by the merge.
    double MergeTolerance() const { return mergeTolerance_; }

private:
    int nextVertexId_ = 1;
    int nextFacetId_ = 1;
    std::vector<KTools::Vec3D> vertices_;        // vertex id k at index k - 1
    std::map<int, std::vector<int>> facets_;     // facet id -> vertex ids
    double mergeTolerance_ = 1e13;
    KTools::FemModel& model_;
    KTools::String fileName_;
};
