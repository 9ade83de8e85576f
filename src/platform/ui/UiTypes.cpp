// The interface module's component types.
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace ak {

// Ties each interface component class to a text name spelled like the class. The compiler does not
// check that type and text match, so renaming a class leaves its name here as it was, along with
// the data that uses it.
void registerUiTypes() {
    registerComponent<Canvas>("Canvas");
    registerComponent<RectTransform>("RectTransform");
    registerComponent<CanvasGroup>("CanvasGroup");
    registerComponent<Image>("Image");
    registerComponent<RawImage>("RawImage");
    registerComponent<Text>("Text");
    registerComponent<Button>("Button");
    registerComponent<Slider>("Slider");
    registerComponent<EventTrigger>("EventTrigger");
}

}  // namespace ak
