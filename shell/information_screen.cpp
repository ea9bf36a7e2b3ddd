/*
 * Paints centred headings and then left-aligned notes over the 470 columns left of the menu panel.
 * Nothing waits for a key, so the page stays visible beside the menu that the main loop runs next.
 * The viewport is left changed, which the menu allows for by setting its own before it draws.
 */
#include "shell/information_screen.h"

#include <array>

#include "gfx/graphics.h"
#include "screens/screen_frame.h"

namespace shell {

using namespace platform;

namespace {

// The usage notes, padded with blanks so their right edges line up; the
// accented letters are those of the PC character set.
const std::array<const char*, 24> noteLines{
    "- La simulazione avviene  attraverso il modello riassunto",
    "  nel DIAGRAMMA CIRCOLARE.  Esso \x8A tracciato  nella forma",
    "  corretta, ovvero col centro adeguatamente rialzato,  al",
    "  fine di correggere gli errori insiti nel modello stesso",
    "  che in ogni caso sar\x85 tanto pi\x97  attendibile quanto pi\x97",
    "  \x8A elevata la potenza di targa del motore.              ",
    "- Fra i dati di targa da fornire vi \x8A la potenza nominale",
    "  che costituisce la potenza meccanica resa dal motore in",
    "  condizioni di assorbimento di corrente nominale.       ",
    "- Sono da fornire i dati  di due diverse prove a vuoto in",
    "  quanto il  programma  provvede alla  separazione  delle",
    "  perdite meccaniche dalle perdite nel ferro. In entrambe",
    "  le prove la potenza da fornire \x8A quella lorda assorbita",
    "  dal motore  in quanto alla detrazione delle perdite per",
    "  effetto joule provvede il programma.                   ",
    "- La prova di  cortocircuito deve essere  riferita ad una",
    "  corrente  inferiore od al pi\x97  uguale alla nominale, la",
    "  potenza da fornire \x8A quella  lorda assorbita dal motore",
    "  in quanto il  programma stesso provvede alla detrazione",
    "  delle perdite nel ferro.                               ",
    "- La resistenza da fornire \x8A quella di una fase statorica",
    "  equivalente a stella ed alla temperatura di misura.    ",
    "- I valori da fornire  devono essere tra di loro congrui,",
    "  contrariamente si potrebbe interrompere il programma.",
};

}  // namespace

void showInformation() {
    // Reaches down to row 479, over the prompt strip too, because the notes run past the work
    // area's last row, 430.
    SetViewPort(0, 0, screens::workRight, screens::stripBottom, true);
    SetFillStyle(SolidFill, Cyan);
    Bar(0, 0, screens::workRight, screens::stripBottom);
    SetTextStyle(DefaultFont, HorizDir, 1);
    // Centred text is anchored at x = 235, the middle of the 470 columns.
    SetTextJustify(CenterText, TopText);
    SetColor(Black);
    OutTextXY(235, 10, "ITIS \"BRENTAVOLA\", QUISNEGRA");
    OutTextXY(235, 30, "Indirizzo di Elettrotecnica ed Automazione");
    OutTextXY(235, 50, "Programma di P. Oltravin, a.s. 1993/4");
    SetTextStyle(DefaultFont, HorizDir, 2);
    SetColor(Blue);
    OutTextXY(235, 75, "Motore Asincrono Trifase");
    // At size 2 a character is 16 pixels wide, so these 29 take 464 of the 470 columns; one more
    // would be clipped.
    OutTextXY(235, 95, "Rilievo delle caratteristiche");
    SetColor(Black);
    SetTextStyle(DefaultFont, HorizDir, 1);
    // Without this the notes would be centred on x = 2 and lose their left halves.
    SetTextJustify(LeftText, TopText);
    // The 24 lines start at y = 120 and end at 120 + 15 * 23 = 465, whose 8-pixel text stops at
    // row 472, inside the viewport. A further line would start at 480, below it.
    for (std::size_t k = 0; k < noteLines.size(); ++k)
        OutTextXY(2, 120 + 15 * static_cast<int>(k), noteLines[k]);
}

}  // namespace shell
