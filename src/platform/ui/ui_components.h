#pragma once

namespace vx {

class ComponentRegistry;

/// Registers every interface component type (RectTransform, Canvas, Text, Image, RawImage, Button,
/// Toggle, ToggleGroup, Slider, InputField, ScrollRect, GridLayoutGroup, Panel, PanelButton,
/// RenderTextureView) under its data-file name.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace vx
