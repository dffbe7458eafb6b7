#pragma once
// What the model import wizard gathers as its pages go (the import data), and the record it hands
// to the import command after Finish. Free of any toolkit: the pages bind their controls to the
// observed values here, and the successor rules between the pages read only this data.
#include <array>
#include <memory>

#include "gui/base/obs_values.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

/// The record the import command and the wizard exchange: the command sets the file type and
/// units code before the wizard runs; the wizard fills the rest after Finish.
struct MeshImportRecord {
    int importType = 0;  ///< 0 complete model, 1 divide into global and local, 2 already divided
    int fileType = 4;    ///< 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA, 32 OXBOLT
    KTools::String fileName;
    KTools::String globalName;  ///< empty for import type 0
    KTools::List<KTools::FileName> extraFiles;
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<KTools::FemModel> globalModel;  ///< null for import type 0
    KTools::List<int> retainedNodeIds;
    bool retainCutSurf = false;
    int unitsCode = 0;  ///< packed Units code
};

/// The wizard's members, in the order the wizard holds them. Pages keep plain pointers to this
/// and own nothing of it.
struct MeshImportData {
    ObsInt importType;          ///< set to 1 by the start page
    ObsInt fileType;            ///< 4 until the command's value is set
    ObsBool extraLoadFiles;     ///< ANSYS only: extra load-step files are read with the model
    KTools::String modelFileName;
    KTools::String savedModelFileName;  ///< before the subdivision; restored on "globloc"
    KTools::String globalFileName;
    KTools::List<KTools::FileName> extraFiles;
    KTools::List<KTools::FileName> savedExtraFiles;
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<KTools::FemModel> savedModel;   ///< untouched copy kept by the subdivide page
    std::unique_ptr<KTools::FemModel> globalModel;  ///< read from the global file (import type 2)
    std::unique_ptr<CropModelDisp> cropDisplay;     ///< made with the subdivide page
    KTools::Dict<int, int> candidateBcSets;         ///< keys: set ids worth retaining
    KTools::List<int> retainedNodeIds;
    bool retainCutSurf = false;
    std::array<KTools::String, 7> filePatterns;
    ObsString typedLocalFileName;   ///< "getglobloc" page
    ObsString typedGlobalFileName;  ///< "getglobloc" page
    int unitsCode = 0;
    bool readError = false;
};
