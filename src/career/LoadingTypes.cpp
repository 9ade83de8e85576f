// Registration of the loading screen and display-fitting components.
#include "career/BatasAtas.h"
#include "career/CariLampu.h"
#include "career/Cuaca.h"
#include "career/KontrolHujan.h"
#include "career/Tinggi.h"
#include "career/UILoadingStreamer.h"
#include "platform/kits/WorldStreamer.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"

namespace ak {

// The quoted names are the registry's own: code that looks a type up by name, as the route builder
// does for another component, depends on the string. Renaming a C++ member leaves the string
// untouched, so both must be kept in step by hand.
void registerLoadingTypes() {
    registerComponent<UILoadingStreamer>("UILoadingStreamer")
        .field("streamers", &UILoadingStreamer::streamers)
        .field("progressImg", &UILoadingStreamer::progressImg)
        .field("waitTime", &UILoadingStreamer::waitTime)
        .op("Show", &UILoadingStreamer::Show);
    // Registered by name alone; no field or operation of this type is exposed here.
    registerComponent<Tinggi>("Tinggi");
    registerComponent<BatasAtas>("BatasAtas");
    registerComponent<Cuaca>("Cuaca").field("Kucing", &Cuaca::Kucing);
    registerComponent<CariLampu>("CariLampu");
    registerComponent<KontrolHujan>("KontrolHujan");
    // A platform kit registered beside the career's own components, with its tile size, both radii
    // and per-frame tile count exposed.
    registerComponent<WorldStreamer>("WorldStreamer")
        .field("tileSize", &WorldStreamer::tileSize)
        .field("loadRadius", &WorldStreamer::loadRadius)
        .field("unloadRadius", &WorldStreamer::unloadRadius)
        .field("tilesPerFrame", &WorldStreamer::tilesPerFrame);
}

}  // namespace ak
