// The assessment viewer program.
#include "viewer/lumara_startup.hpp"

int main(int argc, char** argv) { return Viewer::RunLumara(argc, argv); }
