// A text label drawn with a TrueType font (DejaVuSans unless told otherwise): size, colour,
// alignment in its rectangle, "\n" for line breaks, and wrapping at the rectangle's width.
// The size is kept as given (no shrinking to fit).
#pragma once

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace ak {

class Text : public Graphic {
public:
    enum class Overflow { Wrap, Overflow };

    std::string text;
    std::string font = "DejaVuSans";
    int fontSize = 14;  // em size in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    Overflow horizontalOverflow = Overflow::Wrap;

    static void reflect(TypeBuilder<Text>& t);

    // The text laid out in its rectangle as of the last layout (canvas units).
    TextLayout layout() const;
    // Width and height the text takes without wrapping.
    float preferredWidth() const;
    float preferredHeight() const;
    void draw(UiDrawContext& ctx) const override;

private:
    Font* resolveFont() const;
    TextLayout layoutIn(const Rect& r, bool wrap) const;
    mutable bool warnedNoSystem_ = false;
};

template <>
struct EnumNames<TextAnchor> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                "LowerLeft",  "LowerCenter",  "LowerRight"};
        return n;
    }
};
template <>
struct EnumNames<Text::Overflow> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"Wrap", "Overflow"};
        return n;
    }
};

}  // namespace ak
