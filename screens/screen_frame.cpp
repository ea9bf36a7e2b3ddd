#include "screens/screen_frame.h"

#include "gfx/graphics.h"
#include "machine/keyboard.h"

namespace screens {

using namespace platform;

namespace {

constexpr int toneHz = 220;
constexpr int refusalToneMs = 400;
constexpr int blinkPhaseMs = 200;

}  // namespace

void useWorkArea() { SetViewPort(0, 0, workRight, workBottom, true); }

void usePromptStrip() { SetViewPort(0, stripTop, workRight, stripBottom, true); }

void fillPromptStrip(int fill) {
    SetFillStyle(SolidFill, fill);
    Bar(0, 0, workRight, stripHeight);
    SetColor(Cyan);
    Line(workRight, 0, workRight, stripHeight);
}

void drawPromptStrip(const std::array<std::string, 3>& lines) {
    usePromptStrip();
    SetLineStyle(SolidLn, 0, NormWidth);
    fillPromptStrip(Blue);
    SetColor(Yellow);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty()) OutTextXY(2, promptRow[i], lines[i]);
}

void TypedLine::add(std::uint8_t byte) {
    OutTextXY(inputX + spacing * static_cast<int>(text_.size()), inputY, std::string(1, static_cast<char>(byte)));
    text_ += static_cast<char>(byte);
}

void TypedLine::takeBack() {
    if (text_.empty()) return;
    text_.pop_back();
    const int colour = GetColor();
    SetColor(Blue);
    OutTextXY(inputX + spacing * static_cast<int>(text_.size()), inputY, std::string(1, fullBlock));
    SetColor(colour);
}

void refusalTone() {
    Sound(toneHz);
    Delay(refusalToneMs);
    NoSound();
}

void blinkUntilKey(const std::function<void(int phase)>& drawPhase) {
    do {
        drawPhase(0);
        Delay(blinkPhaseMs);
        (void)KeyPressed();
        drawPhase(1);
        Delay(blinkPhaseMs);
    } while (!KeyPressed());
}

}  // namespace screens
