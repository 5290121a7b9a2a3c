#pragma once
// Shader sources, written once for GLSL 3.30 core and GLSL ES 3.00 (the version line is put in
// front at run time, see GlProgram). Keep to what both accept: in/out, texture(), one output.

namespace vx::shaders {

/// Lit surfaces: one directional light with a soft, sky-tinted ambient, worked out per vertex
/// (exact on flat faces under a directional light, smooth on spheres); shiny surfaces add a
/// highlight per pixel (the program built with SHINY defined: the software renderer would pay
/// for the highlight's powers on every pixel of the felt and the floor otherwise, even where the
/// highlight is off). The light pools over the tables (`u_pool`: centre x/z and half sizes of
/// the tables' tops): a little brighter in the middle, falling off past the edges, as under a
/// lamp hung over a billiard table.
inline constexpr const char* kLitVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform mat4 u_viewProj;
uniform vec4 u_uvTransform;  // scale in xy, offset in zw
uniform vec4 u_alongLength;  // xyz: the object's scale; w: 1 to lay the texture along each face's length
uniform vec3 u_lightDir;     // the way the light travels
uniform vec3 u_lightColor;   // colour times intensity
uniform float u_ambient;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_light;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  vec3 n = normalize(mat3(u_normalMatrix) * a_normal);
  v_normal = n;
  float diffuse = max(dot(n, -u_lightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 ambient = u_ambient * mix(vec3(0.80, 0.78, 0.86), vec3(1.0, 1.0, 1.0), sky);
  v_light = ambient + (1.0 - u_ambient) * diffuse * u_lightColor;
  vec2 uv = a_uv;
  if (u_alongLength.w > 0.5) {
    // Box faces in the object's own units, u along the longer side of the face.
    vec3 p = a_position * u_alongLength.xyz;
    vec3 s = u_alongLength.xyz;
    vec3 an = abs(a_normal);
    vec2 face = an.y > max(an.x, an.z) ? vec2(p.x, p.z) : (an.x > an.z ? vec2(p.z, p.y) : vec2(p.x, p.y));
    vec2 size = an.y > max(an.x, an.z) ? vec2(s.x, s.z) : (an.x > an.z ? vec2(s.z, s.y) : vec2(s.x, s.y));
    uv = size.x >= size.y ? face : face.yx;
  }
  v_uv = uv * u_uvTransform.xy + u_uvTransform.zw;
  gl_Position = u_viewProj * world;
}
)";

inline constexpr const char* kShinyDefine = "#define SHINY\n";
inline constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_world;
in vec3 v_light;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform float u_emission;
uniform float u_specular;
uniform float u_shininess;
uniform vec3 u_eye;
uniform vec4 u_pool;
out vec4 o_color;
void main() {
  // Pictures are stored top row first; v = 0 is the picture's bottom, as artists expect.
  vec4 albedo = texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)) * u_color;
  float lamp = 1.0;
  if (u_pool.z > 0.0) {
    vec2 d = (v_world.xz - u_pool.xy) / u_pool.zw;
    lamp = mix(1.08, 0.78, smoothstep(0.3, 1.5, length(d)));
  }
  vec3 lit = albedo.rgb * v_light * lamp;
#ifdef SHINY
  {
    vec3 n = normalize(v_normal);
    vec3 v = normalize(u_eye - v_world);
    float ndh = max(dot(n, normalize(v - u_lightDir)), 0.0);
    // A sharp highlight, a broad sheen round it and a faint sky rim: a polished ball.
    float shine = pow(ndh, u_shininess) + 0.22 * pow(ndh, u_shininess * 0.1);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.25 * u_specular;
    lit += u_specular * shine * u_lightColor * lamp + rim * vec3(0.85, 0.9, 1.0);
  }
#endif
  o_color = vec4(mix(lit, albedo.rgb, u_emission), albedo.a);
}
)";

/// Unlit, vertex-coloured, textured quads: the interface, shadows, trails, particles.
inline constexpr const char* kSpriteVertex = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alphaOnly;  // 1: the texture is glyph coverage in its red channel
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  if (u_alphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  o_color = t * v_color;
}
)";

}  // namespace vx::shaders
