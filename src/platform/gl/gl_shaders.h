#pragma once
// Shader sources, written once for GLSL 3.30 core and GLSL ES 3.00 (the version line is put in
// front at run time, see GlProgram). Keep to what both accept: in/out, texture(), one output.

namespace vx::shaders {

/// Lit surfaces: one directional light with a soft, sky-tinted ambient, worked out per vertex
/// (exact on flat faces under a directional light, smooth on spheres); shiny surfaces add a
/// highlight per pixel.
inline constexpr const char* kLitVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform mat4 u_viewProj;
uniform vec4 u_uvTransform;  // scale in xy, offset in zw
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
  v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
  gl_Position = u_viewProj * world;
}
)";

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
uniform vec3 u_eye;
out vec4 o_color;
void main() {
  // Pictures are stored top row first; v = 0 is the picture's bottom, as artists expect.
  vec4 albedo = texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)) * u_color;
  vec3 lit = albedo.rgb * v_light;
  if (u_specular > 0.0) {
    vec3 n = normalize(v_normal);
    vec3 h = normalize(normalize(u_eye - v_world) - u_lightDir);
    lit += u_specular * pow(max(dot(n, h), 0.0), 40.0) * u_lightColor;
  }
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
