#!/bin/sh
# Runs one libFuzzer target of the readers from its seeds for a number of seconds:
#   run_fuzz_target.sh <target binary> <seconds> <fuzz build folder> <source tree>
# The seeds of each target are the fixtures of what it reads, under testdata/. The corpus grows
# under <fuzz build folder>/corpus/<target>; a finding is kept under <fuzz build folder>/findings
# and ends the run with the last lines of the target's log and status 1. `make fuzz` runs every
# target this way; so do the fuzz build's ctest tests (label fuzz-smoke).
set -u
target=$1 seconds=$2 out=$3 src=$4
name=$(basename "$target")
case $name in
  kel_fuzz_ansys_*) seeds=testdata/ansys ;;
  kel_fuzz_settings) seeds=testdata/settings ;;
  kel_fuzz_text_columns) seeds=testdata/load_schedule/text_columns ;;
  kel_fuzz_crack_steps) seeds=testdata/growth_plan/crack_steps ;;
  kel_fuzz_message_catalog) seeds=testdata/catalog ;;
  kel_fuzz_abaqus_read_write) seeds=testdata/abaqus ;;
  kel_fuzz_abaqus_cfc_params) seeds=testdata/abaqus/cfc_params ;;
  kel_fuzz_fdb) seeds=testdata/fdb/seeds ;;
  kel_fuzz_viewer_database) seeds=testdata/fdb/grown_penny ;;
  kel_fuzz_abaqus_*) seeds=testdata/standins ;;
  kel_fuzz_nastran_*) seeds=testdata/nastran ;;
  kel_fuzz_results_*) seeds=testdata/results ;;
  kel_fuzz_flaw_surf) seeds=testdata/flaws ;;
  kel_fuzz_user_points) seeds=testdata/flaws/user_points ;;
  kel_fuzz_flaw_mesh_cdb) seeds=testdata/ansys ;;
  kel_fuzz_flaw_mesh_inp) seeds=testdata/abaqus ;;
  kel_fuzz_flaw_mesh_bdf) seeds=testdata/nastran ;;
  kel_fuzz_flaw_mesh_stl) seeds=testdata/results ;;
  kel_fuzz_mesh_params|kel_fuzz_template_params) seeds=testdata/msh3d ;;
  kel_fuzz_elem_list) seeds=testdata/coupling ;;
  kel_fuzz_front_file*) seeds=testdata/fronts ;;
  kel_fuzz_nasgro_params) seeds=testdata/nasgro ;;
  kel_fuzz_xml_pull) seeds=testdata/xml ;;
  kel_fuzz_nasgro_xml*) seeds=testdata/nasgro ;;
  kel_fuzz_material_file) seeds=testdata/material ;;
  kel_fuzz_wrapper_listings) seeds=testdata/wrappers ;;
  kel_fuzz_mission_file) seeds=testdata/fatigue ;;
  kel_fuzz_fret_raw_data) seeds=testdata/fretting ;;
  kel_fuzz_kcl_parser) seeds=testdata/kcl/records ;;
  kel_fuzz_kcl_binding) seeds=testdata/kcl/binding ;;
  kel_fuzz_record2py) seeds=testdata/record2py ;;
  kel_fuzz_resid_faces) seeds=testdata/fretting ;;
  kel_fuzz_view_archive|kel_fuzz_camera_file) seeds=testdata/display/views ;;
  kel_fuzz_math_text) seeds=testdata/mathtext/seeds ;;
  kel_fuzz_retained_file) seeds=testdata/retained ;;
  kel_fuzz_retained_nodes_file) seeds=testdata/retained_nodes ;;
  kel_fuzz_fret_param_file) seeds=testdata/fret_param_files ;;
  kel_fuzz_load_tables) seeds=testdata/load_schedule/text_columns ;;
  *) seeds=testdata/records ;;
esac
mkdir -p "$out/corpus/$name" "$out/findings"
echo "fuzz: $name for $seconds s"
if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$out/findings/$name-" "$out/corpus/$name" "$src/$seeds" 2>"$out/$name.log"; then
  tail -40 "$out/$name.log"
  exit 1
fi
