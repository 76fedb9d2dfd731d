"""F1 in tmux, a terminal without the kitty protocol, on the bundled example:
the key help of the Filename selection, the "Expand filename" editor and the
"Confirm" dialog, each closed with Enter, which does nothing more there; the
screen and its cursor come back as they were."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TOP, TmuxSession, scratch_folder  # noqa: E402



class KeyHelpRun(unittest.TestCase):
    def setUp(self):
        # The example's files in a scratch folder, as scripts/run-example.sh
        # has them, run by the binary under test.
        self.scratch = scratch_folder()
        examples = os.path.join(TOP, "examples")
        for name in os.listdir(examples):
            if name == "tracks.txt" or name.endswith(".mp3"):
                shutil.copy(os.path.join(examples, name), self.scratch)
        command = "cd %s && %s tracks.txt" % (self.scratch, BINARY)
        self.session = TmuxSession(command, rows=26)

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def shown(self):
        """The screen, and the cursor's place where it shows: a hidden cursor
        has no place the user could see."""
        cursor = self.session.tmux(
            "display", "-p", "-t", "t", "#{?cursor_flag,#{cursor_x}/#{cursor_y},hidden}")
        return self.session.screen() + "cursor " + cursor

    def help_comes_and_goes(self, title, keys):
        before = self.shown()
        self.session.keys("F1")
        box = self.session.wait_for(title)
        for key in keys:
            self.assertIn(key, box)
        self.session.keys("Enter")
        deadline = time.monotonic() + 10
        while self.shown() != before and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.shown(), before)

    def test_each_step_shows_its_keys(self):
        s = self.session
        shown = s.wait_for("Select the block of Filename!")
        self.assertIn("F1/?=keys", shown.splitlines()[25])
        self.help_comes_and_goes(
            "Keys for marking the block", ["Shift+Cursor", "Ctrl+Cursor, Alt+Cursor", "F10"])
        s.mark([("C-Down", 3), ("S-Up", 15), ("S-Right", 6)])  # rows 4-7, columns 1-7
        s.wait_for("+SelectedArea+")
        self.help_comes_and_goes("Keys of Expand filename", ["Backspace"])
        s.keys("Right")
        s.type(".mp3")
        s.wait_for("+SelectedArea+.mp3")
        s.keys("Enter")
        for field in ("Artist", "Title", "Album", "Comment", "Year"):
            s.wait_for("Select the block of %s!" % field)
            s.keys("Escape")
        s.wait_for("file is already TAGged!")
        # Inside tmux Alt may not come through: A alone ticks the box too.
        self.help_comes_and_goes("Keys of Confirm", ["Space, A, Alt+A"])
        s.keys("Escape")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        self.assertIn("1 left as it was", shown)


if __name__ == "__main__":
    unittest.main()
