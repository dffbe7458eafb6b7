// A hexagonal tube, 30 long along z from z = 0: its outer faces 12 from the axis, its bore's 10
// (a wall of 2), each corner on the x axis turned by multiples of 60 degrees. Flat faces only,
// so that a remesh keeps its volume; ten-node tetrahedra of size 2.5 with straight edges. One
// thread and named algorithms keep the mesh the same from run to run.
General.NumThreads = 1;
Mesh.Algorithm = 6;
Mesh.Algorithm3D = 1;
Mesh.MeshSizeMin = 2.5;
Mesh.MeshSizeMax = 2.5;
Mesh.ElementOrder = 2;
Mesh.SecondOrderLinear = 1;
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
ro = 12 / Cos(Pi / 6);
ri = 10 / Cos(Pi / 6);
For k In {0:5}
  Point(1 + k) = {ro * Cos(k * Pi / 3), ro * Sin(k * Pi / 3), 0, 2.5};
  Point(7 + k) = {ri * Cos(k * Pi / 3), ri * Sin(k * Pi / 3), 0, 2.5};
EndFor
For k In {0:5}
  Line(1 + k) = {1 + k, 1 + (k + 1) % 6};
  Line(7 + k) = {7 + k, 7 + (k + 1) % 6};
EndFor
Curve Loop(1) = {1, 2, 3, 4, 5, 6};
Curve Loop(2) = {7, 8, 9, 10, 11, 12};
Plane Surface(1) = {1, 2};
Extrude {0, 0, 30} { Surface{1}; }
