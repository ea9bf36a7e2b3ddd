#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/ beside this file.

Run it again after changing a seed below or the command bytes of the program
target (decodeScript in program_fuzz.cpp); the files are kept in the tree.

    python3 fuzz/make_seeds.py
"""
import os
import shutil

here = os.path.dirname(os.path.abspath(__file__))
archives = os.path.join(here, "..", "tests", "data", "archives")


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- archive: real archives, cut short, too long, a text length above 127.
sample = open(os.path.join(archives, "MATSAMPLE"), "rb").read()
write("archive", "MATSAMPLE", sample)
write("archive", "MATZEROSC", open(os.path.join(archives, "malformed", "MATZEROSC"), "rb").read())
write("archive", "short-1000", sample[:1000])
write("archive", "short-2559", sample[:2559])
write("archive", "trailing", sample + bytes(range(100)))
long_text = bytearray(sample)
long_text[6 * 128] = 200  # block 7, manufacturer: a length byte no program writes
write("archive", "text-length-200", bytes(long_text))

# --- number: texts the form takes and refuses, the range's ends, long digit runs.
numbers = {
    "form": " 9.200E+03", "plain": "380", "fraction": ".5", "point": "5.", "plus": "+5",
    "negative": "-5", "comma": "1,5", "letter": "12a", "hex": "0x10", "inf": "inf",
    "exponent-only": "5e", "largest": "1.7014118346E+38", "too-large": "1.8E+38",
    "smallest": "2.9387358771E-39", "too-small": "1E-39", "zero-huge-exponent": "0E+99999",
    "half": "6.125", "blanks": "   7", "long": "1" + "0" * 300 + ".5E-290",
    "tiny-times-huge": "0." + "0" * 60 + "1E+70",
}
for name, text in numbers.items():
    write("number", name, text)

# --- script: every command of the replay script, and some it refuses.
write("script", "every-command",
      "# every command\nkey ESC ENTER TAB BS UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL\n"
      "key F1 F10 a #0 #255 \xc3\xa8\ntype NUOVO 1,5 \xc3\xa8\nmove 10 20\npress\npress right\n"
      "release middle\nrelease\nclick 555 55\nwait 200\nshot name\n\r\n   \t# indented comment\n")
write("script", "menu-round", "click 555 55\nkey ESC\nclick 555 125\nkey a a a a a a a\n"
      "key RIGHT RIGHT LEFT\nkey ESC\nclick 555 370\n")
write("script", "refused", "key\nwait -5\n")
write("script", "refused-late", "wait 10\nmove 1\n")
write("script", "crlf", "key ESC\r\nwait 20\r\nshot a\r\n")

# --- program: bytes the program target decodes into script commands.
named = ["ESC", "ENTER", "TAB", "BS", "UP", "DOWN", "LEFT", "RIGHT", "HOME", "END", "PGUP",
         "PGDN", "INS", "DEL"] + ["F%d" % n for n in range(1, 11)]
number_keys = "0123456789.E-+ \r"


def button(n):  # menu button 1..10
    return bytes([n - 1])


def key(name):
    return bytes([0x0A + named.index(name)])


def keys(*names):
    return b"".join(key(n) for n in names)


def text(s):  # characters typed one by one
    out = b""
    for c in s.encode("latin-1"):
        if chr(c) in number_keys:
            out += bytes([0xC0 + number_keys.index(chr(c))])
        elif 0x22 <= c <= 0x7E:
            out += bytes([c])
        else:
            out += bytes([0x7F, c])
    return out


def wait(ms):
    return bytes([0xB0, ms // 20])


def move(x, y):
    return bytes([0x90, x * 2 // 5, y * 8 // 15])


def click(x, y):
    return bytes([0xA6, x * 2 // 5, y * 8 // 15])


press = {"left": b"\xa0", "right": b"\xa1", "middle": b"\xa2"}
release = {"left": b"\xa3", "right": b"\xa4", "middle": b"\xa5"}
three_buttons, two_buttons, no_mouse, no_graphics = b"\x00", b"\x01", b"\x0e", b"\x0f"

# Every screen: the form left at once, results, the circle diagram built in
# seven keys and read with the cursor, the mechanical characteristic, the two
# curve screens, the information page, then the exit button.
every_screen = (button(1) + key("ESC") + button(2) + text("x") + key("ESC") +
                button(3) + text("abcdefg") + keys("RIGHT", "RIGHT", "RIGHT", "LEFT", "UP", "DOWN", "ESC") +
                button(4) + keys("RIGHT", "RIGHT", "LEFT", "LEFT", "UP", "ESC") +
                button(5) + text("x") + button(6) + text("x") + button(7) + button(10))
write("program", "every-screen", three_buttons + every_screen)
write("program", "exit", three_buttons + button(10))
write("program", "ran-out", three_buttons + wait(1000))
write("program", "locked-buttons", three_buttons + b"".join(button(n) for n in range(2, 10)) + button(10))

# The form: new values that keep the data consistent, a backspace, refused
# values, a decimal comma, an edit ended by an arrow, a text field, 30
# characters, both ends of the form, then every screen with that motor.
form = (button(1) + text("9001") + key("BS") + text("0\r") + key("DOWN") + text("400") + key("DOWN") +
        key("DOWN") + text("20\r") + key("DOWN") + text("0\r") + text("-5\r") + text("12a\r") +
        text("1,5\r") + text("50\r") + keys("LEFT", "RIGHT", "DOWN", "DOWN", "DOWN") + text("ACME SRL\r") +
        key("DOWN") + text("123456789012345678901234567890\r") + text("HPKM\r") +
        keys(*["DOWN"] * 13) + text("115\r") + keys(*["UP"] * 20) + key("ESC"))
write("program", "form-edits", three_buttons + form + every_screen[2:])

# Both reading cursors walked past both ends of the motor region: the circle
# diagram's from entry 81, the mechanical characteristic's from entry 110.
cursors = (button(1) + key("ESC") + button(3) + text("abcdefg") + keys(*["LEFT"] * 85) +
           keys(*["RIGHT"] * 135) + key("ESC") + button(4) + keys(*["LEFT"] * 115) +
           keys(*["RIGHT"] * 25) + key("ESC") + button(10))
write("program", "cursor-ends", three_buttons + cursors)

# A value that breaks a rule: the blinking warning until a key (an arrow, which
# the form reads next), the locked menu, then the form put right.
warning = (button(1) + keys("DOWN", "DOWN", "DOWN") + text("80\r") + key("ESC") + wait(1000) +
           key("UP") + button(2) + button(1) + keys("DOWN", "DOWN", "DOWN") + text("50\r") + key("ESC") +
           button(2) + key("ESC") + button(10))
write("program", "warning", three_buttons + warning)

# Save and load: an archive saved and loaded again, a missing one, a name
# with a slash the file system refuses, Enter at once ("MAT"), a long name, a
# name with a backspace and an arrow key. The key that stops a failure
# message stays queued and the next dialog throws it away.
archive = (button(1) + key("ESC") + button(9) + text("A\r") + button(8) + text("A\r") +
           button(8) + text("NONE\r") + wait(600) + text("x") +
           button(9) + text("/X\r") + wait(600) + text("x") +
           button(9) + key("ENTER") + button(8) + key("ENTER") +
           button(9) + text("N" * 90 + "\r") + button(9) + text("BX") + keys("BS", "UP") + text("\r") +
           button(1) + key("ESC") + button(2) + key("ESC") + button(10))
write("program", "archives", three_buttons + archive)

# The mouse by hand: moves, presses and releases of every button, clicks
# beside the menu and on its edges (the pointer is held inside the menu's
# range), a held press on a button, a two-button mouse; then the exit button.
mouse = (move(555, 55) + press["left"] + release["left"] + move(0, 0) + press["right"] +
         release["right"] + press["middle"] + release["middle"] + click(100, 100) + click(470, 55) +
         click(639, 479) + move(555, 90) + press["left"] + wait(100) + release["left"] + button(10))
write("program", "mouse", three_buttons + mouse)
write("program", "mouse-two-buttons", two_buttons + mouse)
write("program", "no-mouse", no_mouse + text("x"))
write("program", "no-graphics", no_graphics + key("ENTER"))
