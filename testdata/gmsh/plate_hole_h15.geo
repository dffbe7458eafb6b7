// A plate 40 x 6 x 30 (x from 0, y from 0 through its thickness, z from -15) with a hole of
// radius 3 through it along y, centred at x = 20, z = 7, in ten-node tetrahedra of size 1.5 whose
// mid-side nodes lie on the hole. One thread and named algorithms keep the mesh the same from
// run to run.
SetFactory("OpenCASCADE");
General.NumThreads = 1;
Box(1) = {0, 0, -15, 40, 6, 30};
Cylinder(2) = {20, 0, 7, 0, 6, 0, 3};
BooleanDifference(3) = {Volume{1}; Delete;}{Volume{2}; Delete;};
Mesh.Algorithm = 6;
Mesh.Algorithm3D = 1;
Mesh.MeshSizeMin = 1.5;
Mesh.MeshSizeMax = 1.5;
Mesh.MeshSizeFromCurvature = 0;
Mesh.ElementOrder = 2;
Mesh.SecondOrderLinear = 0;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
