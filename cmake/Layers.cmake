# The layers of the tree, lowest first. A library links only libraries of the folders before its
# own, and a file includes only headers of its own folder and of the folders its library links
# (tests, the test support and the programs above it: any folder before theirs, and tests the test
# support too). docs/layout.md lists the folders in this order (cmake/LayoutDoc.cmake writes it
# from this list and cmake/LayerDescriptions.txt).
set(KEL_LAYERS
  ktools/base ktools/io ktools/numeric ktools/geometry ktools/spatial ktools/planar ktools/topology
  ktools/fem ktools
  records/base records/history records/growth records/tractions records/fronts records/sif_paths records/views records
  python/quillon
  mesh_common
  translators/common translators/ansys/reader translators/ansys/writer translators/ansys
  translators/results translators/abaqus/reader translators/abaqus/writer translators/abaqus
  translators/nastran/reader translators/nastran
  flaws/recon flaws/shapes flaws/surface flaws flaws/readers
  msh3d/volume msh3d/surface msh3d/triangulate msh3d/region/faces msh3d/region/solid msh3d/region
  msh3d/intersect/bezier msh3d/intersect msh3d/sizing msh3d/remesh
  fracture/rates fracture/params/iterators fracture/params fracture/fatigue fracture/growth fracture/front_fit fracture
  coupling/map_bc coupling fracture/fretting
  core/params core/app/state core/app core/app/settings core/app/analysis core/app/insert core/app/tractions core/app/fracture
  core/app/growth core/app/files core/app/fretting core core/wrappers
  kcl/language kcl/params kcl/insert kcl/analysis kcl/settings kcl/tractions kcl/fretting kcl/growth
  kcl/files kcl
  python/pykel
  display/math display
  gui/base/observed gui/base gui/command_logic
  gui/kit/controls gui/kit/dialogs gui/kit/plots gui/kit/tables gui/kit
  gui/analysis_setup/models/options gui/analysis_setup/models gui/bcs/models gui/load_schedule/models
  gui/growth_params/models/life_tables gui/growth_params/models gui/growth_plan/models
  gui/model_io/models gui/flaws/models gui/tractions/models gui/prefs/models
  gui/results/models/life gui/results/models/dialogs gui/results/models/views gui/results/models
  gui/fretting/models
  gui/analysis_setup gui/load_schedule gui/growth_params gui/prefs gui/growth_plan/options
  gui/growth_plan gui/app/framework gui/app gui/results/dialogs gui/results gui/bcs gui/model_io
  gui/flaws/dialogs gui/flaws gui/tractions gui/fretting
  gui/commands/base gui/commands/sif_results gui/commands/growth gui/commands/file_display
  gui/commands
  viewer/models viewer/models/contours viewer
  testsupport testsupport/fracture testsupport/standins
  tools tools/record2py tools/verify tools/jobs tools/roads
  bench fuzz)
# From this layer on, the index rule alone: the test support and the programs built on everything.
set(KEL_LAYERS_OPEN_FROM testsupport)

# kel_layer_of(out path): the deepest layer folder that holds `path` (a file or folder relative to
# the source root), or "" when none does.
function(kel_layer_of out path)
  set(best "")
  set(bestLen 0)
  foreach(layer IN LISTS KEL_LAYERS)
    string(FIND "${path}/" "${layer}/" at)
    string(LENGTH "${layer}" len)
    if(at EQUAL 0 AND len GREATER bestLen)
      set(best "${layer}")
      set(bestLen ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# kel_folder_id(out folder): a variable name for a folder that no other folder shares: a plain C
# identifier would make "gui/bcs/models" and a folder "gui/bcs_models" the same name.
function(kel_folder_id out folder)
  string(REPLACE "_" "_u" escaped "${folder}")
  string(REPLACE "/" "_s" escaped "${escaped}")
  string(MAKE_C_IDENTIFIER "${escaped}" id)
  set(${out} "${id}" PARENT_SCOPE)
endfunction()
