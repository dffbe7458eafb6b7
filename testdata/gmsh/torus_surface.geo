// The closed surface of a torus about z: tube centre radius 3, tube radius 1, meshed at 0.3.
SetFactory("OpenCASCADE");
Torus(1) = {0, 0, 0, 3, 1};
Mesh.MeshSizeMin = 0.3;
Mesh.MeshSizeMax = 0.3;
Mesh.MeshSizeFromCurvature = 0;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
