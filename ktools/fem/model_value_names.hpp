#pragma once
// The names under which the translators keep on the FE model what the model has no field for
// and every analysis code shares: named values of the model and its load steps (the crack-face
// traction steps among them, set by the application core), the element's native type, and the
// set names and name prefixes the translators make or recognise. A reader stores under these
// names and any writer reads them back, and the model's other users (the insertion, the load
// mapping) read them too, so all take them from this one list beside the model. Plain text
// constants; the names only one code uses stay with its translator.

namespace ModelValueNames {

// ----- Named values of the model itself -----
constexpr const char* kTitle = "title";                    ///< the model's title (an ANSYS /TITLE text)
constexpr const char* kModalAnalysis = "modal_analysis";   ///< flag "yes": a modal block was read
constexpr const char* kStatusCheckFail = "status_check_fail";    ///< "yes" or "maybe"
constexpr const char* kCrackFaceContact = "crack_face_contact";  ///< "contact": the system's contact block was read
constexpr const char* kContourIntegral = "contour_integral";     ///< "yes": the system's J-integral block was read
/// The nodes that commands kept as text name (an ANSYS CE or CERIG): "<node id> <command>" each,
/// so that an insertion holds them under their ids and places as the text needs.
constexpr const char* kNodesNamedByKeptText = "nodes_named_by_kept_text";
/// The files the deck includes (string list, canonical paths, each once): pieces of the user's
/// model that no writer may replace.
constexpr const char* kIncludedFiles = "included_files";

// ----- Named values of a load step -----
constexpr const char* kRefTemp = "ref_temp";               ///< load step 0 only
constexpr const char* kModalStep = "modal_step";           ///< flag "yes": the step holds a modal block
constexpr const char* kHasNonzeroTemp = "has_nonzero_temp";
/// The uniform temperature of the nodes no other temperature names (a deck's BFUNIF or TUNIF);
/// on load step 0, one the deck gave outside any load step.
constexpr const char* kUniformTemp = "bf_unif_temp";
/// On a temperature condition, flag "yes": a temperature an earlier load step gave that stands
/// in this one, stated again so that the step holds its whole field (a deck whose loads stand
/// from step to step, ANSYS's, gives it only where it was given, and its writer writes it there).
constexpr const char* kStandingTemp = "standing_temp";
constexpr const char* kPassThroughBlocks = "pass_through_blocks";  ///< keys of the step's kept blocks in reading order
// A deck whose loads stand from step to step (ANSYS's) takes them off by command; the step that
// does notes it, and the load check counts the loads in force in each step by these.
constexpr const char* kLsclear = "lsclear";                ///< flag "all": every load and support taken off
constexpr const char* kDeleteDisp = "delete_disp";         ///< flags "all,all,all": earlier supports taken off here
constexpr const char* kDeleteForce = "delete_force";       ///< the same for nodal forces and moments
constexpr const char* kDeleteSfe = "delete_sfe";           ///< the same for surface loads
constexpr const char* kDeleteBodyForce = "delete_bodyforce";  ///< the same for body forces
// Crack-face traction load steps, set by the application core.
constexpr const char* kCftNewLoadStep = "CFT_new_load_step";
constexpr const char* kCftAddedToLoadStep = "CFT_added_to_load_step";
constexpr const char* kCftTempSource = "CFT_temp_source";  ///< "CONSTANT", "PRIOR_LS", "DTP_LS" or "MESH_FILE"
constexpr const char* kCftConstantTemp = "CFT_constant_temp";
constexpr const char* kCftFileTemp = "CFT_file_temp";
constexpr const char* kCftFileLoadStep = "CFT_file_loadstep";
constexpr const char* kCftAllowThermExpan = "CFT_allow_therm_expan";
constexpr const char* kCftLoadStepTemp = "CFT_loadstep_temp";

// ----- Named values of elements -----
constexpr const char* kNativeEtype = "native_element_etype";

/// On a node set the mapping made for the loads of a set that supports act through as well:
/// the name of that set, under which the loads are the engineer's.
constexpr const char* kLoadsOfSet = "loads_of_set";

// ----- Set names and name prefixes -----
constexpr const char* kAllNodes = "all_nodes";             ///< node set 0
constexpr const char* kCoordSysPattern = "coord_sys_%d";
constexpr const char* kDispSetPrefix = "disp_";
constexpr const char* kForceSetPrefix = "force_";
constexpr const char* kGlobalDispSetPrefix = "global_disp_";    ///< read mode 4
constexpr const char* kGlobalForceSetPrefix = "global_force_";  ///< read mode 4
constexpr const char* kContactSurfacePrefix = "contact_surface_";  ///< + real constant "_" ET number
constexpr const char* kCheckElems = "check_elems";
constexpr const char* kSliverElems = "sliver_elems";
constexpr const char* kAutoCutSurf = "AUTO_CUT_SURF";
constexpr const char* kGlobalConnectSurf = "GLOBAL_CONNECT_SURF";
constexpr const char* kAllMainSideNodes = "all_main_side_nodes";
constexpr const char* kAllMateSideNodes = "all_mate_side_nodes";
constexpr const char* kAllFrontNodes = "all_front_nodes";
constexpr const char* kAllTemplateNodes = "all_template_nodes";
constexpr const char* kAllCrackNodePairs = "all_crack_node_pairs";
constexpr const char* kFrontNodesPrefix = "FRONT_NODES_";
/// Int named value of a "front_nodes_" set: 1 when the front is a closed loop (its first node
/// not repeated at its end).
constexpr const char* kClosedFront = "closed";
constexpr const char* kFrontTempNodesPrefix = "FRONT_TEMP_NODES_";
constexpr const char* kAllMainSidePrefix = "ALL_MAIN_SIDE_";
constexpr const char* kAllMateSidePrefix = "ALL_MATE_SIDE_";
constexpr const char* kDeckAllTemplateNodes = "ALL_TEMPLATE_NODES";
constexpr const char* kTemplateRingPrefix = "template_ring_";

}  // namespace ModelValueNames
