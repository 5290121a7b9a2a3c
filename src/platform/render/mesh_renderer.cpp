/*
 * Binds the fields of drawn shapes and of the light, and resolves a renderer's material path to a
 * material when it wakes.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/render/material.h"

namespace vx {

void MeshRenderer::Bind(FieldBinder& b) {
  b.Field("shape", shape, {"Sphere", "Box", "Cylinder", "Plane", "Ring", "Mesh"});
  b.Field("material", materialPath);
  b.Field("innerRatio", innerRatio);
  b.Field("castShadows", castShadows);
  b.Field("vertices", vertices);
  b.Field("indices", indices);
}

void MeshRenderer::Awake() {
  // A material set before waking is kept, and materialPath is then not loaded.
  if (!material_) SetMaterial(materialPath);
}

void MeshRenderer::SetMaterial(const std::string& resource_path) {
  materialPath = resource_path;
  // An empty path gives this renderer a white material of its own, not a shared one.
  material_ = resource_path.empty() ? std::make_shared<Material>()
                                    : engine().System<MaterialLibrary>().Get(resource_path);
}

void Light::Bind(FieldBinder& b) {
  b.Field("color", color);
  b.Field("intensity", intensity);
  b.Field("ambient", ambient);
  b.Field("shadows", shadows);
}

}  // namespace vx
