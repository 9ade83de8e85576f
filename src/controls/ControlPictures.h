// Pictures of the on-screen driving controls, drawn in code: the steering wheel, pedals, steering
// arrows, the handbrake, the gear button's "D" and "R" and a tilt hint. All are RGBA with
// transparent surroundings and anti-aliased edges; the same size gives the same pixels.
#pragma once

#include "platform/render/Texture.h"

namespace ak::controls {

// Seen from the driver: a dark rim with ridged grips at ten to two and an orange mark at the top
// (so a turn shows), three metal spokes (left, right, down) and a hub. Square; centre = pivot.
TexturePtr steeringWheelTexture(int size = 512);
// A metal pedal with a ribbed rubber pad; the brake is the wider one.
TexturePtr pedalTexture(bool brake, int width, int height);
// A square button with a chevron pointing left or right.
TexturePtr arrowButtonTexture(bool right, int size = 192);
// A round red button with the parking-brake sign.
TexturePtr handbrakeTexture(int size = 192);
// The gear button: a green "D" or an orange "R".
TexturePtr gearTexture(bool reverse, int size = 192);
// A phone tipped to one side between two curved arrows, for the tilt panel.
TexturePtr tiltHintTexture(int size = 192);

}  // namespace ak::controls
