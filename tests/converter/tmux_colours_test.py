"""coltag in tmux without COLORTERM: tmux's TERM inside (tmux-256color or
screen-256color) has 256 colours in terminfo, and tmux's answer to
XTVERSION names no terminal that draws 24-bit colour, so the PC colours come
as the nearest of the 256-colour palette's cube and greys; the answer itself
never turns into keys."""

import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TOP, TmuxSession, scratch_folder  # noqa: E402


# The nearest 256-colour indexes of the PC colours on the first screen.
YELLOW, LIGHT_GREY, BLUE, WHITE, BLACK, LIGHT_GREEN = 227, 248, 19, 231, 16, 83

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(shown):
    """Each row of the screen as (character, foreground, background) triples;
    a colour is "5;N" for an index, "2;R;G;B" for 24-bit, "" for the default
    and anything else as tmux wrote it."""
    rows = []
    foreground = background = ""
    for line in shown.split("\n"):
        row = []
        at = 0
        for match in SGR.finditer(line):
            row += [(c, foreground, background) for c in line[at:match.start()]]
            at = match.end()
            parameters = match.group(1).split(";") if match.group(1) else ["0"]
            while parameters:
                code = parameters.pop(0)
                if code in ("38", "48"):
                    count = 2 if parameters[0] == "5" else 4
                    colour = ";".join(parameters[:count])
                    parameters = parameters[count:]
                    if code == "38":
                        foreground = colour
                    else:
                        background = colour
                elif code == "0":
                    foreground = background = ""
                elif code == "39":
                    foreground = ""
                elif code == "49":
                    background = ""
                else:
                    foreground = background = "SGR " + code
        row += [(c, foreground, background) for c in line[at:]]
        rows.append(row)
    return rows


def indexed(number):
    return "5;%d" % number


class ColoursInTmux(unittest.TestCase):
    def setUp(self):
        self.scratch = scratch_folder()
        shutil.copy(os.path.join(TOP, "examples", "tracks.txt"), self.scratch)
        command = "cd %s && env -u COLORTERM %s tracks.txt" % (self.scratch, BINARY)
        self.session = TmuxSession(command)

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_first_screen_in_256_colours(self):
        s = self.session
        plain = s.wait_for("Select the block of Filename!")
        self.assertNotIn("tmux", plain, "the XTVERSION answer came through as keys")
        screen = cells(s.screen_with_colours())
        listing = [(1, 1, "S", YELLOW, LIGHT_GREY, "the Filename block's column"),
                   (1, 2, "a", YELLOW, BLUE, "the rest of the listing"),
                   (4, 1, "t", YELLOW, LIGHT_GREY, "the block on a row of the list"),
                   (4, 2, "r", YELLOW, BLUE, "the list beside it"),
                   (23, 1, "S", WHITE, BLACK, "the prompt"),
                   (23, 21, "F", LIGHT_GREEN, BLACK, "the field's name in it")]
        for row, column, character, foreground, background, note in listing:
            self.assertEqual(screen[row - 1][column - 1],
                             (character, indexed(foreground), indexed(background)), note)


if __name__ == "__main__":
    unittest.main()
