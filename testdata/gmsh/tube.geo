// A tube of bore radius 10 and outer radius 12, 60 long along z from z = 0, in ten-node
// tetrahedra of size 2 whose mid-side nodes lie on the curved faces. One thread and named
// algorithms keep the mesh the same from run to run.
SetFactory("OpenCASCADE");
General.NumThreads = 1;
Cylinder(1) = {0, 0, 0, 0, 0, 60, 12};
Cylinder(2) = {0, 0, 0, 0, 0, 60, 10};
BooleanDifference(3) = {Volume{1}; Delete;}{Volume{2}; Delete;};
Mesh.Algorithm = 6;
Mesh.Algorithm3D = 1;
Mesh.MeshSizeMin = 2;
Mesh.MeshSizeMax = 2;
Mesh.MeshSizeFromCurvature = 0;
Mesh.ElementOrder = 2;
Mesh.SecondOrderLinear = 0;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
