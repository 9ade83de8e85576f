// Recording a run's input to a file and playing it back, and a fingerprint of the physics state
// to check that a replay gives the same drive.
#pragma once

#include <cstdint>
#include <string>

namespace ak {

class World;
class InputSystem;

namespace app {

// Loads a recording and starts it at the next frame. A missing or damaged file is logged and
// nothing plays: a half-read recording would drive somewhere else than the run it came from.
bool startReplay(InputSystem& input, const std::string& path);
// Ends the recording and writes it; false (after a log line) when the file cannot be written.
bool finishRecording(InputSystem& input, const std::string& path);

// Hash of the exact bits of every rigid body's simulated position and rotation, in creation order.
uint64_t physicsPoseHash(const World& world);

}  // namespace app
}  // namespace ak
