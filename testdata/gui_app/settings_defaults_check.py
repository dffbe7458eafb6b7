#!/usr/bin/env python3
"""Reads a saved settings file with configparser and checks the start-up rows.

Usage: settings_defaults_check.py FILE [SECTION/KEY=VALUE ...]
Every row of the start-up defaults must be present; a row named on the command line must hold
the value given there, every other row its default. Prints one line per mismatch; exit 0 when
there is none, 1 otherwise.
"""
import configparser
import sys

DEFAULTS = [
    ("kel_3d_view_func", [("Rotate", "1"), ("Pan", "2"), ("Zoom", "4"), ("Spin", "4"),
                          ("Select", "17"), ("Group Select", "49"), ("Front Clip", "18"),
                          ("Back Clip", "20"), ("ortho_view", "false")]),
    ("kel_3d_color", [("Background Color", "#ffffff"), ("Vector Color", "#000000"),
                      ("Text Color", "#000000"), ("Polygon Color", "#b2b2b2"),
                      ("Marker Color", "#000000"), ("1st Highlight", "#cc0000"),
                      ("2nd Highlight", "#00cccc"), ("3rd Highlight", "#00cc00")]),
    ("SETTINGS", [("bordercolor", "#000000"), ("basecolor", "#d4d0c8"), ("backcolor", "#ffffff"),
                  ("forecolor", "#000000"), ("selforecolor", "#ffffff"),
                  ("selbackcolor", "#0a246a"), ("normalfont", "helvetica,90,normal")]),
    ("kel_linewidth", [("linewidth", "1.0")]),
    ("kel_startup_size", [("width", "900"), ("height", "675"), ("def_width", "900"),
                          ("def_height", "675")]),
    ("kel_ansys", [("executable", "ansys232"), ("license", "ansys"), ("solver", "0"),
                   ("total_mem", "0"), ("db_mem", "0"), ("num_procs", "1"), ("elem_series", "1"),
                   ("include_path", "0"), ("delete_files", "1"),
                   ("delete_file_list",
                    "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001"),
                   ("output_frequency", "0"), ("output_nset", "1"), ("use_mpi", "false"),
                   ("mpi_lib", "3"), ("set_jobname", "0"), ("jobname", ""),
                   ("add_usercmd", "false"), ("usercmd", "")]),
    ("kel_abaqus", [("executable", "abaqus"), ("num_procs", "1"), ("include_path", "0"),
                    ("delete_files", "1"),
                    ("delete_file_list", "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg"),
                    ("ask_delete", "1"), ("output_frequency", "0"), ("output_nset", "1"),
                    ("version", "0")]),
    ("kel_nastran", [("version", "NX"), ("executable", "nastran"), ("include_path", "0"),
                     ("delete_files", "1"), ("delete_file_list", "master,dball,ifpdat,txt,f04")]),
    ("kel_sierra", [("executable", "sierra"), ("translate", ""), ("num_procs", "1")]),
    ("kel_oxbolt", [("executable", "oxbolt")]),
    # def_dir: the folder the program started in, named in full; the caller gives it.
    ("prog_defs", [("def_dir", None), ("help_dir", "."), ("fe_input", "ABAQUS"),
                   ("user_NASGRO_lib", ""), ("suppress_dir_box", "false"),
                   ("term_timing_info", "false"), ("file_timing_info", "false"),
                   ("do_check_mesh", "false"), ("log_warn_err_messages", "true"),
                   ("save_crk_file", "false")]),
    ("avail_codes", [("codes", "ANSYS|ABAQUS|NASTRAN")]),
    ("kel_template", [("num_rings", "3"), ("num_circ_elems", "8"), ("prog_ratio", "1"),
                      ("aspect_ratio", "2"), ("brick_and_wedge", "0"),
                      ("use_qrtr_points", "true"), ("constrained_bricks", "true")]),
]


def main():
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str  # keys are case-sensitive
    with open(sys.argv[1], encoding="utf-8") as f:
        parser.read_file(f)
    expected = {}
    for section, rows in DEFAULTS:
        for key, value in rows:
            expected[(section, key)] = value
    for arg in sys.argv[2:]:
        name, value = arg.split("=", 1)
        section, key = name.split("/", 1)
        expected[(section, key)] = value
    faults = 0
    for (section, key), value in expected.items():
        if value is None:
            print(f"no value given for {section}/{key}")
            faults += 1
        elif not parser.has_option(section, key):
            print(f"missing {section}/{key}")
            faults += 1
        elif parser.get(section, key) != value:
            print(f"{section}/{key} = {parser.get(section, key)!r}, expected {value!r}")
            faults += 1
    if parser.has_section("runtime_only"):
        print("runtime_only written")
        faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
