#!/usr/bin/env python3
# Prints the expected values of exact_results_test.cpp: the same double operations in the same
# grouping and order, evaluated in Python's IEEE doubles (no fused multiply-add), as an
# independent check of the C++ geometry. Run: python3 tests/geometry/independent_reference.py
import math
def sub(a,b): return (a[0]-b[0], a[1]-b[1], a[2]-b[2])
def add(a,b): return (a[0]+b[0], a[1]+b[1], a[2]+b[2])
def scl(v,s): return (v[0]*s, v[1]*s, v[2]*s)
def div(v,s): return (v[0]/s, v[1]/s, v[2]/s)
def dot(a,b): return (a[0]*b[0] + a[1]*b[1]) + a[2]*b[2]
def cross(a,b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
def norm(v): return div(v, math.sqrt((v[0]*v[0] + v[1]*v[1]) + v[2]*v[2]))
def basis(o,g):
    f = norm(sub(g,o)); side=(f[2],0.0,-f[0])
    if dot(side,side) < 0.0001: side=(1.0,0.0,0.0)
    r = norm(side); u = cross(f,r)
    return ((r[0],u[0],f[0]),(r[1],u[1],f[1]),(r[2],u[2],f[2]))
def pixel(j,i,w,h,s2): return ((float(j - w//2) + 0.5)/s2, ((h*0.5 - i) - 0.5)/s2, 3.0)
def c2w(b,c): return (dot(b[0],c),dot(b[1],c),dot(b[2],c))
def maptoplane(a,n,P,R):
    den = dot(n,R)
    if den < 1e-7 and den > -1e-7: t = -1.0
    else: t = dot(n, sub(a,P))/den
    if t < 0: return (0.0,1.0,-1.0)
    Q = add(P, scl(R,t)); ua = norm(cross((0.0,0.0,1.0), n)); va = norm(cross(ua,n)); d = sub(Q,a)
    return (dot(ua,d), dot(va,d), 1.0)
def tail(O,P,N,a,n):
    V = sub(O,P); R = sub(scl(N, 2*dot(N,V)), V); return maptoplane(a,n,P,R)
def sphere(C,r,a,n,O,D):
    L = sub(O,C); b = dot(D,L); A = dot(D,D); c = dot(L,L) - r*r; disc = b*b - A*c
    if disc < 0: t = -1.0
    else:
        s = math.sqrt(disc); t1 = (-b+s)/A; t2 = (-b-s)/A; t = min(t1,t2)
    if t < 0: return (0.0,-1.0,-1.0)
    P = add(O, scl(D,t)); N = div(sub(P,C), r); return tail(O,P,N,a,n)
def roots(A,b,c):
    disc = b*b - (4*A)*c
    if disc < 0 or (-1e-7 < A < 1e-7): return None
    s = math.sqrt(disc); t1 = (-b+s)/(2*A); t2 = (-b-s)/(2*A); return (min(t1,t2), max(t1,t2))
def cylinder(C,r,a,n,O,D):
    L = sub(O,C); A = D[0]*D[0] + D[2]*D[2]; b = 2*(L[0]*D[0] + L[2]*D[2]); c = (L[0]*L[0] + L[2]*L[2]) - r*r
    rt = roots(A,b,c); t = -1.0 if rt is None else rt[0]
    if t < 0: return (0.0,-1.0,-1.0)
    P = add(O, scl(D,t)); N = div(sub(P,C), r); N = (N[0], 0.0, N[2]); return tail(O,P,N,a,n)
def cone(S,k,upper,a,n,O,D):
    L = sub(O,S)
    A = (D[0]*D[0] + D[2]*D[2]) - (k*k)*(D[1]*D[1])
    b = 2*((L[0]*D[0] + L[2]*D[2]) - ((k*k)*L[1])*D[1])
    c = (L[0]*L[0] + L[2]*L[2]) - (k*k)*(L[1]*L[1])
    rt = roots(A,b,c); tn, tf = (-1.0,-1.0) if rt is None else rt
    if tn < 0 and tf < 0: return (0.0,0.0,-1.0)
    P1 = add(O, scl(D,tn)); P2 = add(O, scl(D,tf))
    ok = (lambda y: y >= S[1]) if upper else (lambda y: y <= S[1])
    if tn >= 0 and ok(P1[1]): P = P1
    elif tf >= 0 and ok(P2[1]): P = P2
    else: return (0.0,0.0,-1.0)
    d = sub(P,S); e = d[0]*d[0] + d[2]*d[2]
    if -1e-7 < e < 1e-7: return (0.0,-1.0,-1.0)
    m = math.sqrt((d[1]*d[1])/e); nn = -math.sqrt(e) if d[1] > 0 else math.sqrt(e)
    N = norm((d[0]*m, nn, d[2]*m)); return tail(O,P,N,a,n)

O=(0.0,4.0,-4.0); B = basis(O,(0.0,0.0,0.0)); a=(0.0,0.0,0.0); n=(0.0,-1.0,0.0)
def ray(j,i): return c2w(B, norm(pixel(j,i,320,240,120.0)))
def hx(v): return "{%s, %s, %s}" % tuple(x.hex() for x in v)
for name, f in [("sphere", lambda D: sphere((0.0,0.0,0.0),2.0,a,n,O,D)),
                ("cylinder", lambda D: cylinder((0.0,0.0,0.0),2.0,a,n,O,D)),
                ("coneV", lambda D: cone((0.0,4.0,0.0),1.0,True,a,n,O,D)),
                ("coneA", lambda D: cone((0.0,4.0,0.0),1.0,False,a,n,O,D))]:
    for (j,i) in [(0,0),(37,150),(160,120),(250,60),(319,239)]:
        print(name, j, i, hx(f(ray(j,i))))
print("----")
O=(0.0,6.0,-6.0); B = basis(O,(0.0,1.0,0.0))
def ray(j,i): return c2w(B, norm(pixel(j,i,320,240,120.0)))
scenes = [("sphere", lambda D: sphere((0.0,1.5,0.0),1.5,a,n,O,D)),
          ("cylinder", lambda D: cylinder((0.0,0.0,0.0),1.5,a,n,O,D)),
          ("coneV", lambda D: cone((0.0,0.0,0.0),0.7,True,a,n,O,D)),
          ("coneA", lambda D: cone((0.0,4.0,0.0),0.7,False,a,n,O,D))]
for name, f in scenes:
    found = []
    for i in range(3, 240, 7):
        for j in range(5, 320, 11):
            r = f(ray(j,i))
            if r[2] > 0: found.append((j,i,r))
    print(name, len(found))
    for (j,i,r) in found[::max(1,len(found)//3)][:3]:
        print("   ", j, i, hx(r), r)
print("---- checksums (FNV-1a over the little-endian bytes of every result)")
import struct
scenes = [("sphere", lambda D: sphere((0.0,1.5,0.0),1.5,a,n,O,D)),
          ("cylinder", lambda D: cylinder((0.0,0.0,0.0),1.5,a,n,O,D)),
          ("coneV", lambda D: cone((0.0,0.0,0.0),0.7,True,a,n,O,D)),
          ("coneA", lambda D: cone((0.0,4.0,0.0),0.7,False,a,n,O,D))]
for name,f in scenes:
    h = 0xcbf29ce484222325; hits=0
    for i in range(3,240,7):
        for j in range(5,320,11):
            r = f(ray(j,i)); hits += r[2] > 0
            for byte in struct.pack('<3d', *r):
                h = ((h ^ byte) * 0x100000001b3) & 0xffffffffffffffff
    print(name, hex(h), hits)
