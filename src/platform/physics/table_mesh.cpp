#include "platform/physics/table_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "platform/core/log.h"

// Sections: 2D helpers, hole bridges, ear clipping, extra points, Delaunay flips, FloorWithHoles.
// The floor is triangulated in the (x, z) plane in double precision: the rectangle (counter-
// clockwise) gets each hole (clockwise) joined to it by a bridge, the single ring that results is
// cut into ears, points are added along the border and on a grid inside (so that no corner of the
// floor fans out to a far hole in needle-thin triangles), and edge flips then make the whole
// Delaunay: well-shaped triangles for the physics and for drawing.

namespace vx {
namespace {

struct P {
  double x = 0, y = 0;
};

// --- 2D helpers --------------------------------------------------------------------------------

double Cross(const P& o, const P& a, const P& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
bool Same(const P& a, const P& b) { return a.x == b.x && a.y == b.y; }

/// Inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(const P& p, const P& a, const P& b, const P& c, double eps) {
  return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

/// Segments ab and cd cross at a point inside both (shared end points do not count).
bool Cross2(const P& a, const P& b, const P& c, const P& d, double eps) {
  if (Same(a, c) || Same(a, d) || Same(b, c) || Same(b, d)) return false;
  double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

// --- hole bridges ------------------------------------------------------------------------------

struct Ring {
  const std::vector<P>& pts;
  std::vector<int> idx;  // vertex indices; bridge ends appear twice
  const P& at(size_t i) const { return pts[idx[i]]; }
  const P& prev(size_t i) const { return pts[idx[(i + idx.size() - 1) % idx.size()]]; }
  const P& next(size_t i) const { return pts[idx[(i + 1) % idx.size()]]; }
};

/// The direction from ring vertex i toward b leaves i into the ring's inside.
bool LocallyInside(const Ring& r, size_t i, const P& b) {
  const P &p = r.prev(i), &a = r.at(i), &n = r.next(i);
  if (Cross(p, a, n) > 0) return Cross(a, n, b) > 0 && Cross(p, a, b) > 0;
  return Cross(a, n, b) > 0 || Cross(p, a, b) > 0;
}

/// Joins a clockwise hole to the ring by the shortest bridge from the hole's leftmost vertex that
/// crosses no edge of the ring or of the holes still to come; false when none exists.
bool Bridge(Ring& ring, const std::vector<int>& hole, const std::vector<std::vector<int>>& later,
            const std::vector<P>& pts, double eps) {
  size_t m = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (pts[hole[i]].x < pts[hole[m]].x || (pts[hole[i]].x == pts[hole[m]].x && pts[hole[i]].y < pts[hole[m]].y))
      m = i;
  const P& M = pts[hole[m]];
  auto crosses_loop = [&](const P& a, const P& b, const std::vector<int>& loop) {
    for (size_t e = 0; e < loop.size(); ++e)
      if (Cross2(a, b, pts[loop[e]], pts[loop[(e + 1) % loop.size()]], eps)) return true;
    return false;
  };
  size_t best = ring.idx.size();
  double best_d = std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < ring.idx.size(); ++k) {
    const P& R = ring.at(k);
    double d = (R.x - M.x) * (R.x - M.x) + (R.y - M.y) * (R.y - M.y);
    if (d >= best_d || !LocallyInside(ring, k, M)) continue;
    if (crosses_loop(M, R, ring.idx) || crosses_loop(M, R, hole)) continue;
    bool blocked = false;
    for (const auto& other : later) blocked = blocked || crosses_loop(M, R, other);
    if (blocked) continue;
    best = k;
    best_d = d;
  }
  if (best == ring.idx.size()) return false;
  std::vector<int> joined(ring.idx.begin(), ring.idx.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  for (size_t i = 0; i <= hole.size(); ++i) joined.push_back(hole[(m + i) % hole.size()]);
  joined.insert(joined.end(), ring.idx.begin() + static_cast<std::ptrdiff_t>(best), ring.idx.end());
  ring.idx = std::move(joined);
  return true;
}

// --- ear clipping ------------------------------------------------------------------------------

bool IsEar(const std::vector<int>& poly, size_t i, const std::vector<P>& pts, double eps) {
  size_t n = poly.size();
  int ia = poly[(i + n - 1) % n], ib = poly[i], ic = poly[(i + 1) % n];
  const P &a = pts[ia], &b = pts[ib], &c = pts[ic];
  if (Cross(a, b, c) <= eps) return false;  // reflex or flat
  for (size_t k = 0; k < n; ++k) {
    int ik = poly[k];
    if (ik == ia || ik == ib || ik == ic) continue;
    const P& p = pts[ik];
    if (Same(p, a) || Same(p, b) || Same(p, c)) continue;
    if (InTriangle(p, a, b, c, eps)) return false;
  }
  return true;
}

std::vector<std::array<int, 3>> ClipEars(std::vector<int> poly, const std::vector<P>& pts, double eps) {
  std::vector<std::array<int, 3>> tris;
  size_t i = 0, misses = 0;
  while (poly.size() > 3) {
    size_t n = poly.size();
    i %= n;
    if (IsEar(poly, i, pts, eps)) {
      tris.push_back({poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]});
      poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(i));
      misses = 0;
      if (i > 0) --i;  // the previous vertex may have become an ear
    } else if (++misses > n) {
      break;  // no ear left: the input was not a simple polygon
    } else {
      ++i;
    }
  }
  if (poly.size() == 3 && Cross(pts[poly[0]], pts[poly[1]], pts[poly[2]]) > eps)
    tris.push_back({poly[0], poly[1], poly[2]});
  return tris;
}

// --- extra points ------------------------------------------------------------------------------

using Tris = std::vector<std::array<int, 3>>;
using Borders = std::map<std::pair<int, int>, bool>;
std::pair<int, int> Key(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

/// Splits the border edge a-b (a before b around the floor) at the new point p.
void SplitBorder(Tris& tris, Borders& borders, int a, int b, int p) {
  for (auto& t : tris)
    for (int e = 0; e < 3; ++e)
      if (t[e] == a && t[(e + 1) % 3] == b) {
        int c = t[(e + 2) % 3];
        t = {a, p, c};
        tris.push_back({p, b, c});
        borders.erase(Key(a, b));
        borders[Key(a, p)] = borders[Key(p, b)] = true;
        return;
      }
}

/// Adds an inner point: the triangle holding it becomes three, or the two beside the edge it lies
/// on become four. False when no triangle holds it (the point is in a hole or outside).
bool InsertPoint(Tris& tris, const std::vector<P>& pts, int p, double eps) {
  const P& q = pts[p];
  for (size_t i = 0; i < tris.size(); ++i) {
    auto [a, b, c] = tris[i];
    double d[3] = {Cross(pts[b], pts[c], q), Cross(pts[c], pts[a], q), Cross(pts[a], pts[b], q)};
    if (d[0] < -eps || d[1] < -eps || d[2] < -eps) continue;
    int on_edge = -1;
    for (int k = 0; k < 3; ++k)
      if (d[k] <= eps) on_edge = k;
    if (on_edge < 0) {
      tris[i] = {a, b, p};
      tris.push_back({b, c, p});
      tris.push_back({c, a, p});
      return true;
    }
    // On the edge opposite corner `on_edge`: split this triangle and its neighbour across it.
    const int corner[3] = {a, b, c};
    int u = corner[(on_edge + 1) % 3], v = corner[(on_edge + 2) % 3], w = corner[on_edge];
    for (size_t j = 0; j < tris.size(); ++j) {
      if (j == i) continue;
      for (int e = 0; e < 3; ++e)
        if (tris[j][e] == v && tris[j][(e + 1) % 3] == u) {
          int x = tris[j][(e + 2) % 3];
          tris[i] = {w, u, p};
          tris.push_back({w, p, v});
          tris[j] = {v, p, x};
          tris.push_back({p, u, x});
          return true;
        }
    }
    return false;  // on a border edge: left out
  }
  return false;
}

// --- Delaunay flips ----------------------------------------------------------------------------

double InCircle(const P& a, const P& b, const P& c, const P& d) {
  double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
  return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) - (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
         (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

/// Flips every edge that is not a border edge until each triangle's circumcircle is empty of the
/// opposite vertices (Lawson's algorithm: it always ends).
void FlipToDelaunay(Tris& tris, const std::vector<P>& pts, const Borders& borders, double eps) {
  auto key = Key;
  for (int pass = 0; pass < 200; ++pass) {
    std::map<std::pair<int, int>, std::vector<std::pair<size_t, int>>> edges;  // edge -> (triangle, corner)
    for (size_t t = 0; t < tris.size(); ++t)
      for (int e = 0; e < 3; ++e) edges[key(tris[t][e], tris[t][(e + 1) % 3])].push_back({t, e});
    std::vector<bool> touched(tris.size(), false);
    int flips = 0;
    for (const auto& [edge, users] : edges) {
      if (users.size() != 2 || borders.count(edge)) continue;
      auto [t1, e1] = users[0];
      auto [t2, e2] = users[1];
      if (touched[t1] || touched[t2]) continue;
      int a = tris[t1][e1], b = tris[t1][(e1 + 1) % 3], c = tris[t1][(e1 + 2) % 3];
      int d = tris[t2][(e2 + 2) % 3];
      if (InCircle(pts[a], pts[b], pts[c], pts[d]) <= eps) continue;
      // The quad a, d, b, c must be convex for the other diagonal to lie inside it.
      if (Cross(pts[a], pts[d], pts[c]) <= eps || Cross(pts[d], pts[b], pts[c]) <= eps) continue;
      tris[t1] = {a, d, c};
      tris[t2] = {d, b, c};
      touched[t1] = touched[t2] = true;
      ++flips;
    }
    if (flips == 0) return;
  }
}

}  // namespace

// --- FloorWithHoles ----------------------------------------------------------------------------

MeshData TableMesh::FloorWithHoles(float width, float depth, const std::vector<Hole>& holes, int segments) {
  MeshData out;
  if (!(width > 0) || !(depth > 0) || !std::isfinite(width) || !std::isfinite(depth)) {
    Log::Warning("floor mesh: width and depth must be above 0 (got " + std::to_string(width) + " x " +
                 std::to_string(depth) + "); no floor");
    return out;
  }
  segments = std::clamp(segments, 8, 128);
  const double hw = width / 2.0, hd = depth / 2.0;
  const double size = std::max(hw, hd);
  const double eps = 1e-12 * size * size;  // for areas; lengths are compared with size * 1e-6

  std::vector<P> pts = {{-hw, -hd}, {hw, -hd}, {hw, hd}, {-hw, hd}};  // counter-clockwise
  std::map<std::pair<int, int>, bool> borders;
  auto add_loop_borders = [&](const std::vector<int>& loop) {
    for (size_t i = 0; i < loop.size(); ++i) {
      int a = loop[i], b = loop[(i + 1) % loop.size()];
      borders[a < b ? std::make_pair(a, b) : std::make_pair(b, a)] = true;
    }
  };
  Ring ring{pts, {0, 1, 2, 3}};

  // Valid holes, each inside the floor and apart from the ones accepted before it.
  std::vector<Hole> kept;
  for (const Hole& h : holes) {
    std::string name = "floor mesh: hole at (" + std::to_string(h.x) + ", " + std::to_string(h.z) + ")";
    double margin = size * 1e-4;
    if (!(h.radius > 0) || !std::isfinite(h.x) || !std::isfinite(h.z) || !std::isfinite(h.radius)) {
      Log::Warning(name + " has no valid radius; left out");
      continue;
    }
    if (h.x - h.radius < -hw + margin || h.x + h.radius > hw - margin || h.z - h.radius < -hd + margin ||
        h.z + h.radius > hd - margin) {
      Log::Warning(name + " reaches the border of the floor; left out");
      continue;
    }
    bool overlaps = false;
    for (const Hole& k : kept)
      overlaps = overlaps || std::hypot(h.x - k.x, h.z - k.z) < h.radius + k.radius + margin;
    if (overlaps) {
      Log::Warning(name + " overlaps another hole; left out");
      continue;
    }
    kept.push_back(h);
  }

  std::vector<std::vector<int>> loops;
  for (const Hole& h : kept) {
    std::vector<int> loop;
    for (int i = 0; i < segments; ++i) {
      double angle = -2.0 * 3.14159265358979323846 * i / segments;  // clockwise: holes turn against the border
      loop.push_back(static_cast<int>(pts.size()));
      pts.push_back({h.x + h.radius * std::cos(angle), h.z + h.radius * std::sin(angle)});
    }
    loops.push_back(std::move(loop));
  }
  add_loop_borders(ring.idx);
  for (const auto& loop : loops) add_loop_borders(loop);

  // Holes join the ring from left to right, so each bridge reaches toward parts already joined.
  std::vector<size_t> order(loops.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto leftmost = [&](size_t i) {
    double x = std::numeric_limits<double>::infinity();
    for (int v : loops[i]) x = std::min(x, pts[v].x);
    return x;
  };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return leftmost(a) < leftmost(b); });
  for (size_t n = 0; n < order.size(); ++n) {
    std::vector<std::vector<int>> later;
    for (size_t m = n + 1; m < order.size(); ++m) later.push_back(loops[order[m]]);
    if (!Bridge(ring, loops[order[n]], later, pts, eps)) {
      Log::Warning("floor mesh: a hole could not be joined to the floor; the floor is left without holes");
      return FloorWithHoles(width, depth, {}, segments);
    }
  }

  auto tris = ClipEars(ring.idx, pts, eps);
  const size_t ring_vertices = pts.size();

  // Extra points about as far apart as the floor is wide over 12, away from the holes' edges.
  const double spacing = size / 6.0;
  size_t border_vertices = ring_vertices;
  for (int side = 0; side < 4; ++side) {
    const P from = pts[side], to = pts[(side + 1) % 4];
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const int pieces = std::max(1, static_cast<int>(std::round(length / spacing)));
    int previous = side;
    for (int k = 1; k < pieces; ++k) {
      double t = static_cast<double>(k) / pieces;
      int p = static_cast<int>(pts.size());
      pts.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      SplitBorder(tris, borders, previous, (side + 1) % 4, p);
      previous = p;
      ++border_vertices;
    }
  }
  // A ring of points around each hole, half as many as on its edge, grades the small triangles at
  // the hole into the grid's larger ones.
  std::vector<double> keep_out;  // per hole: how far grid points stay from its centre
  for (const Hole& h : kept) {
    const double ring = h.radius * 1.5;
    const int count = std::max(6, segments / 2);
    for (int i = 0; i < count; ++i) {
      double angle = 2.0 * 3.14159265358979323846 * (i + 0.5) / count;
      P q{h.x + ring * std::cos(angle), h.z + ring * std::sin(angle)};
      bool clear = std::fabs(q.x) < hw - spacing * 0.25 && std::fabs(q.y) < hd - spacing * 0.25;
      for (const Hole& k : kept)
        clear = clear && (&k == &h || std::hypot(q.x - k.x, q.y - k.z) > k.radius * 1.5 + spacing * 0.25);
      if (!clear) continue;
      pts.push_back(q);
      if (!InsertPoint(tris, pts, static_cast<int>(pts.size()) - 1, eps)) pts.pop_back();
    }
    keep_out.push_back(ring + spacing * 0.5);
  }
  const int nx = std::max(1, static_cast<int>(std::round(2 * hw / spacing)));
  const int nz = std::max(1, static_cast<int>(std::round(2 * hd / spacing)));
  for (int i = 1; i < nx; ++i)
    for (int j = 1; j < nz; ++j) {
      P q{-hw + 2 * hw * i / nx, -hd + 2 * hd * j / nz};
      bool clear = true;
      for (size_t k = 0; k < kept.size(); ++k)
        clear = clear && std::hypot(q.x - kept[k].x, q.y - kept[k].z) > keep_out[k];
      if (!clear) continue;
      pts.push_back(q);
      if (!InsertPoint(tris, pts, static_cast<int>(pts.size()) - 1, eps)) pts.pop_back();
    }
  FlipToDelaunay(tris, pts, borders, eps * size * size);  // the circle test is of the fourth degree

  out.vertices.reserve(pts.size());
  for (const P& p : pts) out.vertices.push_back({static_cast<float>(p.x), 0.0f, static_cast<float>(p.y)});
  out.triangles.reserve(tris.size() * 3);
  for (const auto& t : tris) {
    // Counter-clockwise in (x, z) faces down; swap two corners to face up.
    out.triangles.push_back(t[0]);
    out.triangles.push_back(t[2]);
    out.triangles.push_back(t[1]);
  }
  // Euler: a floor with h holes, b vertices on its borders and i inside has 2i + b + 2h - 2 triangles.
  size_t expected = 2 * (pts.size() - border_vertices) + border_vertices + 2 * kept.size() - 2;
  if (tris.size() != expected)
    Log::Warning("floor mesh: " + std::to_string(tris.size()) + " triangles instead of " + std::to_string(expected) +
                 "; the floor may have gaps");
  return out;
}

}  // namespace vx
