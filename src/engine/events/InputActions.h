#pragma once
// The script driver's input actions. Each goes through Input's injection, so the game sees
// them as it sees a finger or a key; clicks and typing go through the EventSystem's hit test.
//
//   tap X Y                    a finger down and up at normalised X, Y (0..1, origin top-left)
//   drag X1 Y1 X2 Y2 SECONDS   a finger down at X1 Y1, moving to X2 Y2 over SECONDS, then up
//   click PATH                 a tap at the centre of the interface element at PATH (an object
//                              path, or the name of the one active element so named); a warning
//                              instead when it is missing, off screen or covered by another element
//   type PATH TEXT             click the input field at PATH, then type TEXT (the rest of the
//                              line) into it, after what it holds, as a player would
//   key NAME                   a key pressed for one frame: "back" is the device's back key,
//                              other names are SDL key names ("Return", "Space", "Left")
//   tilt X                     simulated accelerometer tilt, -1 (left side down) .. 1

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
class Script;
class World;
}  // namespace engine
namespace engine::ui {
class EventSystem;
}

namespace engine::input {

class Input;

/// Defines the actions above on the script driver; call before the script is parsed.
/// Both objects must outlive the script's run.
void defineInputActions(Script& script, Input& input, ui::EventSystem& events);

/// The interface element a script names: an object path, or a name that one active element
/// carries. nullptr with the reason in *problem when there is none (or more than one, when
/// none of them takes a press at its centre).
GameObject* findInterfaceElement(World& world, ui::EventSystem& events, const std::string& pathOrName,
                                 std::string* problem);

/// Taps the centre of an element through the input, as a finger would. Returns false (and logs
/// a warning naming `what`) when it is off screen, takes no presses or is covered.
bool tapElement(Input& input, ui::EventSystem& events, GameObject& element, const std::string& what);

}  // namespace engine::input
