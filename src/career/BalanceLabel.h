// A text showing the wallet's balance that follows the wallet: it is redrawn when the balance
// changed, or when it is drawn on another text or in another number format, not every frame.
#pragma once

namespace ak {

class Text;
struct NumberLocale;

class BalanceLabel {
public:
    // Draws when something moved since the last drawing.
    void follow(Text* text, const NumberLocale& locale);
    // Draws now.
    void draw(Text* text, const NumberLocale& locale);

private:
    unsigned drawnChange_ = 0;
    const Text* drawnOn_ = nullptr;
    const NumberLocale* drawnIn_ = nullptr;
};

}  // namespace ak
