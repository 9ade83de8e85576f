// The player folder's components by name, for scene files: the boarding controller, the six
// vehicle records and the boarding buttons (and the walking character's parts they switch).
#pragma once

namespace ak {

void registerPlayerTypes();

}  // namespace ak
