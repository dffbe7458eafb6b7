"""Vec3D: a small three-component vector for user hook files."""

import math


class Vec3D:
    __slots__ = ("x", "y", "z")

    def __init__(self, x=0.0, y=0.0, z=0.0):
        self.x, self.y, self.z = float(x), float(y), float(z)

    def __add__(self, o):
        return Vec3D(self.x + o.x, self.y + o.y, self.z + o.z)

    def __sub__(self, o):
        return Vec3D(self.x - o.x, self.y - o.y, self.z - o.z)

    def __mul__(self, s):
        return Vec3D(self.x * s, self.y * s, self.z * s)

    __rmul__ = __mul__

    def __neg__(self):
        return Vec3D(-self.x, -self.y, -self.z)

    def __eq__(self, o):
        return isinstance(o, Vec3D) and (self.x, self.y, self.z) == (o.x, o.y, o.z)

    def __getitem__(self, i):
        return (self.x, self.y, self.z)[i]

    def __len__(self):
        # A sequence of three: what Quillon.MtsKinkAngle and other readers of triples take.
        return 3

    def __repr__(self):
        return "Vec3D(%r, %r, %r)" % (self.x, self.y, self.z)

    def Dot(self, o):
        return self.x * o.x + self.y * o.y + self.z * o.z

    def Cross(self, o):
        return Vec3D(self.y * o.z - self.z * o.y, self.z * o.x - self.x * o.z, self.x * o.y - self.y * o.x)

    def Magnitude(self):
        return math.sqrt(self.Dot(self))

    def Normalize(self):
        m = self.Magnitude()
        return Vec3D(self.x / m, self.y / m, self.z / m) if m > 0.0 else Vec3D()
