// The walker's animator controller as it ships, built into the game: a copy whose file is
// missing or broken still walks, boards and drives.
#pragma once

#include <memory>
#include <string_view>

namespace ak {
class AnimatorController;
namespace app {

// The text of assets/animation/character.json at build time.
std::string_view builtInCharacterController();
// That text read with the human clips; read once and shared.
std::shared_ptr<AnimatorController> builtInWalkerController();

}  // namespace app
}  // namespace ak
