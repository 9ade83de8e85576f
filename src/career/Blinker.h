// A lamp or sign blinker: flips `flashing_Label` on a repeating delayed call every `period`
// seconds, starting at once. The registered blinkers are kinds of it made with their period.
#pragma once

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

struct TypeInfo;
template <typename T>
class TypeBuilder;

class Blinker : public Component {
public:
    explicit Blinker(float period) : period(period) {}

    Ref<SceneObject> flashing_Label;  // scene; the object to flip
    float period;                     // seconds between flips, above 0

    void start() override;
    void FlashLabel();

    // Found by registerComponent for every kind derived from this one.
    template <typename Kind>
    static void reflect(TypeBuilder<Kind>& t) {
        reflectFields(t.info());
    }

private:
    static void reflectFields(TypeInfo& info);
    LogOnce warnings_;
};

}  // namespace ak
