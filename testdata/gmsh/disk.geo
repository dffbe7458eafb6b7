// A flat disk of radius 1 in the plane z = 0, meshed with triangles at R/8.
SetFactory("OpenCASCADE");
Disk(1) = {0, 0, 0, 1};
Mesh.MeshSizeMin = 0.125;
Mesh.MeshSizeMax = 0.125;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
