// The balance is shown with "N0": whole money units grouped in the player's number format.
#include "career/BalanceLabel.h"

#include "career/Keuangan.h"
#include "platform/core/Format.h"
#include "platform/ui/Text.h"

namespace ak {

void BalanceLabel::follow(Text* text, const NumberLocale& locale) {
    if (text == drawnOn_ && &locale == drawnIn_ && Keuangan::changes() == drawnChange_) return;
    draw(text, locale);
}

void BalanceLabel::draw(Text* text, const NumberLocale& locale) {
    drawnChange_ = Keuangan::changes();
    drawnOn_ = text;
    drawnIn_ = &locale;
    if (text) text->text = format::n0(Keuangan::currency, locale);
}

}  // namespace ak
