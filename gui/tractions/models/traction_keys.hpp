#pragma once
// The names under which the crack-face traction wizards keep their data entries. The pages
// register their values under these names and the traction list reads them back after a
// finished run; one spelling for both sides.

namespace TractionKeys {

// Type page and the wizard itself.
inline constexpr const char* kTractType = "tract_type";  ///< ObsInt (plain int in the edit wizards), kinds 1-6
inline constexpr const char* kLoadStep = "load_step";    ///< int: -1 a new load step, 1.. an existing one
inline constexpr const char* kAmplitude = "amplitude";   ///< KTools::String, empty for none
inline constexpr const char* kHasTemp = "has_temp";      ///< int: 1 when the model carries temperatures

// Constant pressure page.
inline constexpr const char* kPressValue = "press_value";  ///< ObsDouble

// Radial 1-D page.
inline constexpr const char* kRadial1DAxis = "radial_1D_axis";          ///< ObsInt: 0 x, 1 y, 2 z
inline constexpr const char* kRadial1DXOffset = "radial_1D_x_offset";   ///< ObsDouble
inline constexpr const char* kRadial1DYOffset = "radial_1D_y_offset";   ///< ObsDouble
inline constexpr const char* kRadial1DZOffset = "radial_1D_z_offset";   ///< ObsDouble
inline constexpr const char* kRadial1DDistFunc = "radial_1D_dist_func"; ///< KTools::InterpFunc

// Radial 2-D page.
inline constexpr const char* kRadial2DAxis = "radial_2D_axis";          ///< ObsInt
inline constexpr const char* kRadial2DDistFunc = "radial_2D_dist_func"; ///< KTools::InterpTable

// Polynomial 1-D page.
inline constexpr const char* kPoly1DFdX = "poly_1D_fd_x";  ///< ObsDouble, force direction
inline constexpr const char* kPoly1DFdY = "poly_1D_fd_y";
inline constexpr const char* kPoly1DFdZ = "poly_1D_fd_z";
inline constexpr const char* kPoly1DVdX = "poly_1D_vd_x";  ///< ObsDouble, variation direction
inline constexpr const char* kPoly1DVdY = "poly_1D_vd_y";
inline constexpr const char* kPoly1DVdZ = "poly_1D_vd_z";
inline constexpr const char* kPoly1DOrigX = "poly_1D_orig_x";  ///< ObsDouble, origin
inline constexpr const char* kPoly1DOrigY = "poly_1D_orig_y";
inline constexpr const char* kPoly1DOrigZ = "poly_1D_orig_z";
inline constexpr const char* kPoly1DPolyOrder = "poly_1D_poly_order";  ///< ObsInt, default 3
inline constexpr const char* kPoly1DCoeffs = "poly_1D_coeffs";         ///< KTools::List<double>

// Surface treatment page.
inline constexpr const char* kSurfDistFunc = "surf_dist_func";  ///< KTools::InterpFunc

// External (mesh) page.
inline constexpr const char* kAnalysisCode = "analysis_code";                ///< ObsInt
inline constexpr const char* kExternalMeshFile = "external_mesh_file";       ///< ObsString
inline constexpr const char* kExternalStressFile = "external_stress_file";   ///< ObsString
inline constexpr const char* kExternalStep = "external_step";                ///< ObsInt, default 1
inline constexpr const char* kExternalSubstep = "external_substep";          ///< ObsInt, default -1
inline constexpr const char* kExternalScale = "external_scale";              ///< ObsDouble, default 1.0

// Temperature page.
inline constexpr const char* kTempSource = "temp_source";      ///< ObsInt: 0 none .. 4 mesh file
inline constexpr const char* kConstantTemp = "constant_temp";  ///< ObsDouble
inline constexpr const char* kLoadstepTemp = "loadstep_temp";  ///< ObsInt, default -1
inline constexpr const char* kFileTemp = "file_temp";          ///< ObsString
inline constexpr const char* kThermExpan = "therm_expan";      ///< ObsBool, default true

}  // namespace TractionKeys
