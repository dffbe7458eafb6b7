// A cylinder of radius 10 (its lower half) resting on a block 20 wide and 10 deep, touching at
// the origin; both one element thick in z (0 to 0.5), hexahedra. Elements of size 0.1 within
// 1.5 of the contact line, growing to 2 away from it. The two bodies share no node.
Geometry.AutoCoherence = 0;
R = 10;
W = 10;
H = 10;
T = 0.5;
c = 1.5;
sc = Asin(c / R);

// Block [-W, W] x [-H, 0].
Point(1) = {-W, -H, 0};
Point(2) = {W, -H, 0};
Point(3) = {W, 0, 0};
Point(4) = {c, 0, 0};
Point(5) = {0, 0, 0};
Point(6) = {-c, 0, 0};
Point(7) = {-W, 0, 0};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 4};
Line(4) = {4, 5};
Line(5) = {5, 6};
Line(6) = {6, 7};
Line(7) = {7, 1};
Curve Loop(1) = {1, 2, 3, 4, 5, 6, 7};
Plane Surface(1) = {1};

// Lower half of the cylinder, centre (0, R).
Point(11) = {0, R, 0};
Point(12) = {-R, R, 0};
Point(13) = {-R * Sin(sc), R - R * Cos(sc), 0};
Point(14) = {0, 0, 0};
Point(15) = {R * Sin(sc), R - R * Cos(sc), 0};
Point(16) = {R, R, 0};
Circle(11) = {12, 11, 13};
Circle(12) = {13, 11, 14};
Circle(13) = {14, 11, 15};
Circle(14) = {15, 11, 16};
Line(15) = {16, 12};
Curve Loop(2) = {11, 12, 13, 14, 15};
Plane Surface(2) = {2};

Field[1] = Distance;
Field[1].PointsList = {5};
Field[2] = Threshold;
Field[2].InField = 1;
Field[2].SizeMin = 0.1;
Field[2].SizeMax = 2.0;
Field[2].DistMin = 1.6;
Field[2].DistMax = 10;
Background Field = 2;
Mesh.MeshSizeExtendFromBoundary = 0;
Mesh.MeshSizeFromPoints = 0;
Mesh.MeshSizeFromCurvature = 0;

Recombine Surface {1, 2};
Mesh.RecombinationAlgorithm = 1;
Mesh.SubdivisionAlgorithm = 1;
Extrude {0, 0, T} { Surface{1, 2}; Layers{1}; Recombine; }
Physical Volume("BLOCK") = {1};
Physical Volume("ROLLER") = {2};
Mesh.MshFileVersion = 2.2;
Mesh.Binary = 0;
