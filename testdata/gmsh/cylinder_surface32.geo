// The surface of a cylinder of radius 1 and height 2, 32 mesh points on each rim circle.
SetFactory("OpenCASCADE");
Cylinder(1) = {0, 0, 0, 0, 0, 2, 1};
Mesh.MeshSizeMin = 2 * Pi / 32;
Mesh.MeshSizeMax = 2 * Pi / 32;
Mesh.MeshSizeFromCurvature = 0;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
