/*
 * Draws the prompt strip, blinks messages in it and reads the keys that answer them. Ordinary
 * drawing counts rows from the top of the strip's viewport, while saving, restoring and flashing
 * the strip use whole-screen rows. A question saves the strip, draws over it, reads one key and
 * restores it on return.
 */
#include "screens/screen_frame.h"

#include <cctype>
#include <memory>

#include "gfx/canvas.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "machine/program_hooks.h"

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
    // The count before the append gives the place: with two bytes kept, the third goes to x = 115
    // + 10 * 2 = 135.
    OutTextXY(inputX + spacing * static_cast<int>(text_.size()), inputY, std::string(1, static_cast<char>(byte)));
    text_ += static_cast<char>(byte);
}

void TypedLine::takeBack() {
    if (text_.empty()) return;
    // Shortened first, so that the size is again the place of the byte removed.
    text_.pop_back();
    const int colour = GetColor();
    SetColor(Blue);
    OutTextXY(inputX + spacing * static_cast<int>(text_.size()), inputY, std::string(1, fullBlock));
    SetColor(colour);
}

void refusalTone() {
    if (!Beeping()) Beep(toneHz, refusalToneMs);
    flashWhileBeeping(0, stripTop, workRight, stripBottom);
}

Key readWholeKey() {
    const std::uint8_t byte = ReadKey();
    if (byte != 0) return {false, byte};
    // The scan code must be taken here, or the next read would see it as an ordinary key.
    return {true, ReadKey()};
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

void blinkMessageUntilKey(const std::function<void(int phase)>& drawPhase) {
    blinkUntilKey(drawPhase);
    (void)readWholeKey();
}

void blinkFailureMessage(const std::string& message) {
    blinkMessageUntilKey([&message](int phase) {
        SetFillStyle(SolidFill, phase == 0 ? LightBlue : Blue);
        Bar(90, 30, 440, 44);
        SetColor(Yellow);
        OutTextXY(90, 35, message);
    });
}

void blinkStripOnce() {
    Canvas& screen = screenCanvas();
    screen.unflash();
    screen.flash(0, stripTop, workRight, stripBottom);
    Delay(blinkPhaseMs);
    screen.unflash();
}

// settings_ is declared before strip_, so it is built before the viewport changes here and
// destroyed after the destructor has put the strip back. The viewport must be the whole screen
// because image coordinates are relative to it.
StripKeeper::StripKeeper() : strip_(std::make_unique<std::uint8_t[]>(ImageSize(0, stripTop, workRight, stripBottom))) {
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    GetImage(0, stripTop, workRight, stripBottom, strip_.get());
}

StripKeeper::~StripKeeper() {
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    PutImage(0, stripTop, strip_.get(), NormalPut);
}

bool askInPromptStrip(const std::string& question) {
    const StripKeeper kept;
    const bool entering = textEntry();
    setTextEntry(true);
    drawPromptStrip({"", question, ""});
    const Key answer = readWholeKey();
    setTextEntry(entering);
    // An extended key counts as 0 because scan codes overlap letters: Delete is 83, the same as
    // 'S', and would otherwise mean yes.
    const int c = answer.extended ? 0 : std::toupper(answer.code);
    return c == 'S' || c == 'Y';
}

}  // namespace screens
