// A round tube, 30 long along z from z = 0: its outer face 12 from the axis, its bore 10 (a wall
// of 2). Ten-node tetrahedra of size 2.5 whose mid-side nodes lie on the cylinders. One thread
// and named algorithms keep the mesh the same from run to run.
SetFactory("OpenCASCADE");
General.NumThreads = 1;
Mesh.Algorithm = 6;
Mesh.Algorithm3D = 1;
Mesh.MeshSizeMin = 2.5;
Mesh.MeshSizeMax = 2.5;
Mesh.ElementOrder = 2;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
Cylinder(1) = {0, 0, 0, 0, 0, 30, 12};
Cylinder(2) = {0, 0, 0, 0, 0, 30, 10};
BooleanDifference(3) = { Volume{1}; Delete; }{ Volume{2}; Delete; };
