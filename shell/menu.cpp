#include "shell/menu.h"

#include <cmath>

#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "screens/screen_frame.h"
#include "shell/mouse_interface.h"

namespace shell {

using namespace platform;

const std::array<int, buttonCount + 1> buttonTop{0, 40, 75, 110, 145, 180, 215, 250, 285, 320, 355};
const std::array<int, buttonCount + 1> buttonBottom{0, 70, 105, 140, 175, 210, 245, 280, 315, 350, 385};
const std::array<const char*, buttonCount + 1> buttonLabel{
    "",
    "valori misurati",
    "risultati calcolati",
    "diagramma circolare",
    "caratt. meccanica",
    "scor., cos\xED, rend.",
    "potenze",
    "informazioni",
    "carica da file dati",
    "salva in file dati",
    "uscita al dos",
};

namespace {

// The label's anchor: the button's centre, worked out in floating point and
// rounded to the nearest pixel, halves away from zero.
int centre(int a, int b) { return static_cast<int>(std::round(a + (b - a) / 2.0)); }

void drawCornerLines(int x1, int y1, int x2, int y2) {
    SetColor(LightGray);
    Line(x1, y1, x1 + 6, y1 + 6);
    Line(x2, y1, x2 - 3, y1 + 6);
    Line(x1, y2, x1 + 6, y2 - 3);
    Line(x2, y2, x2 - 3, y2 - 3);
}

void drawLabel(int x1, int y1, int x2, int y2, const std::string& label) {
    SetTextJustify(CenterText, CenterText);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetColor(Red);
    OutTextXY(centre(x1, x2), centre(y1, y2), label);
}

}  // namespace

bool respondsWhileInvalid(int i) { return i == 1 || i == 8 || i == 10; }

void drawButton(int x1, int y1, int x2, int y2, const std::string& label, std::uint8_t& state) {
    // Colour, line and text settings come back; the fill stays as the drawing left it.
    const GraphicsStateSaver saved(GraphicsStateSaver::Fill::keep);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetFillStyle(SolidFill, DarkGray);
    SetColor(Black);
    Rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    Bar(x1, y1, x2, y2);
    SetFillStyle(SolidFill, LightGray);
    Bar(x1 + 6, y1 + 6, x2 - 3, y2 - 3);
    drawCornerLines(x1, y1, x2, y2);
    drawLabel(x1, y1, x2, y2, label);
    state = 0;
}

void drawPressedButton(int x1, int y1, int x2, int y2, const std::string& label, std::uint8_t& state) {
    // Colour, line and text settings come back; the fill stays as the drawing left it.
    const GraphicsStateSaver saved(GraphicsStateSaver::Fill::keep);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetFillStyle(SolidFill, Black);
    Bar(x1, y1, x2, y2);
    SetFillStyle(SolidFill, DarkGray);
    Bar(x1 + 6, y1 + 6, x2 - 3, y2 - 3);
    drawCornerLines(x1, y1, x2, y2);
    drawLabel(x1, y1, x2, y2, label);
    Delay(150);
    SetFillStyle(SolidFill, DarkGray);
    Bar(x1, y1, x2, y2);
    SetFillStyle(SolidFill, LightGray);
    Bar(x1 + 6, y1 + 6, x2 - 3, y2 - 3);
    drawCornerLines(x1, y1, x2, y2);
    SetColor(Black);
    Rectangle(x1, y1, x2, y2);
    SetTextJustify(CenterText, CenterText);
    SetColor(Red);
    OutTextXY(centre(x1, x2), centre(y1, y2), label);
    state = 1;
}

namespace {

// The panel and its buttons, each in the up position.
void drawPanel(std::array<std::uint8_t, buttonCount + 1>& buttonState) {
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    SetFillStyle(SolidFill, Blue);
    Bar(screens::menuLeft, 0, GetMaxX(), GetMaxY());
    SetColor(White);
    SetTextJustify(LeftText, TopText);
    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(520, 10, "MENU");
    for (int i = 1; i <= buttonCount; ++i)
        drawButton(buttonLeft, buttonTop[static_cast<std::size_t>(i)], buttonRight,
                   buttonBottom[static_cast<std::size_t>(i)], buttonLabel[static_cast<std::size_t>(i)],
                   buttonState[static_cast<std::size_t>(i)]);
    SetTextStyle(DefaultFont, HorizDir, 1);
}

}  // namespace

void drawMenu() {
    std::array<std::uint8_t, buttonCount + 1> buttonState{};
    drawPanel(buttonState);
}

int runMenu(bool dataValid) {
    // 0 up, 1 down, per button.
    std::array<std::uint8_t, buttonCount + 1> buttonState{};
    drawPanel(buttonState);
    mouseSetRange(473, 0, 636, 386);
    mouseSetPosition(screens::menuLeft, 0);
    mouseShow(true);

    // Poll until the left button is down strictly inside a button that is up
    // and responds; no wait for the release. Keys typed at the menu are for
    // no screen: each poll drops them (F12 still takes its picture), so the
    // screen a click opens sees only the keys typed after the click.
    int chosen = 0;
    do {
        int x = 0;
        int y = 0;
        mouseGetPosition(x, y);
        const bool leftDown = mouseButtonDown(1);
        dropQueuedKeys();
        for (int i = 1; i <= buttonCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (x > buttonLeft && x < buttonRight && y > buttonTop[k] && y < buttonBottom[k] && leftDown &&
                buttonState[k] == 0 && (dataValid || respondsWhileInvalid(i))) {
                mouseShow(false);
                // A refusal's tone still sounding (a key refused just before
                // the click) is heard whole before the click's own.
                while (Beeping()) Delay(10);
                Sound(220);
                Delay(100);
                NoSound();
                drawPressedButton(buttonLeft, buttonTop[k], buttonRight, buttonBottom[k], buttonLabel[k],
                                  buttonState[k]);
                chosen = i;
            }
        }
    } while (chosen == 0);
    return chosen;
}

}  // namespace shell
