#pragma once
// The menu's settings page: the sound toggle (named button "Sound"), the steering choice popup
// opened from it, and the close button (named button "SettingsClose"). Built hidden under the
// menu canvas; the page handler shows and hides it.
//
//   settingsPages                         the page (SettingsVantor, ControlsPanel, MoveUI, ScaleMe)
//     box/soundRow/Sound                  the toggle, its picture .../Sound/icon
//     box/soundRow/soundState             "ON" or "OFF" (traced)
//     box/steeringRow/Controls            opens the popup
//     box/SettingsClose
//     controlsPopup                       the popup (ControlsSetting, ScaleUI)
//       box/WheelOption, box/ButtonsOption          ControslType(0) and ControslType(1)
//       box/WheelOption/rightMark, box/ButtonsOption/rightMark
//       box/ClosePopup

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace tandem {

/// Builds the settings page under the menu canvas (reference 1920x1080), hidden, and returns it.
engine::GameObject& BuildSettingsPage(engine::World& world, engine::Transform& canvas);

}  // namespace tandem
