// A plate 80 x 10 x 40 (y from 0 through its thickness) whose face y = 10 carries a patch
// x 20 to 35, z 10 to 25 drawn on it as a CAE tool's partition does (its border a mesh line), in
// ten-node tetrahedra of size 2.5. One thread and named algorithms keep the mesh the same from
// run to run.
SetFactory("OpenCASCADE");
General.NumThreads = 1;
Box(1) = {0, 0, 0, 80, 10, 40};
Rectangle(20) = {20, 10, 10, 15, 15};
Rotate {{1, 0, 0}, {20, 10, 10}, Pi/2} { Surface{20}; }
BooleanFragments{ Volume{1}; Delete; }{ Surface{20}; Delete; }
Mesh.Algorithm = 6;
Mesh.Algorithm3D = 1;
Mesh.MeshSizeMin = 2.5;
Mesh.MeshSizeMax = 2.5;
Mesh.ElementOrder = 2;
Mesh.SecondOrderLinear = 0;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
