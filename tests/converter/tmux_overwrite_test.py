"""A whole run in tmux over tagged and untagged files: prefix and suffix
typed, one tag overwritten, one left, then "Accept choice for all files" with
ESC leaving the rest; the bytes checked with an independent tag reader."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TmuxSession, read_v1_tag, scratch_folder  # noqa: E402

AUDIO = b"\xff\xfb\x90\x00" + bytes(413)


def old_tag(n):
    def field(text, width):
        return text.encode().ljust(width, b" ")

    return (b"TAG" + field("Old Title %d" % n, 30) + field("Old Artist", 30)
            + field("Old Album", 30) + field("1999", 4) + field("old", 30) + bytes([17]))


class OverwriteRun(unittest.TestCase):
    def setUp(self):
        self.folder = scratch_folder()
        names = ["Alpha", "Beta", "Gamma", "Delta", "Epsilon"]
        with open(os.path.join(self.folder, "list.txt"), "w") as listing:
            for n, name in enumerate(names, 1):
                listing.write("%d %s\n" % (n, name))
        self.before = {}
        for n in range(1, 6):
            data = AUDIO * 3 + (old_tag(n) if n > 1 else b"")
            self.before[n] = data
            with open(self.path(n), "wb") as target:
                target.write(data)
        self.session = TmuxSession("cd %s && %s list.txt" % (self.folder, BINARY))

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, n):
        return os.path.join(self.folder, "song%d.mp3" % n)

    def read(self, n):
        with open(self.path(n), "rb") as target:
            return target.read()

    def test_answers_are_kept_per_file_and_for_all(self):
        s = self.session
        s.wait_for("Select the block of Filename!")
        s.keys("S-Up", times=17)  # column 1, rows 1-5
        s.keys("Enter")
        s.wait_for("+SelectedArea+")
        s.type("song")
        s.keys("Right")
        s.type(".mp3")
        s.wait_for("song+SelectedArea+.mp3")
        s.keys("Enter")
        s.wait_for("Select the block of Artist!")
        s.keys("Right", times=2)
        s.keys("S-Right", times=6)  # columns 3-9
        s.keys("Enter")
        for field in ("Title", "Album", "Comment", "Year"):
            s.wait_for("Select the block of %s!" % field)
            s.keys("Escape")

        s.wait_for("song2.mp3 file is already TAGged!")
        s.keys("Enter")
        s.wait_for("song3.mp3 file is already TAGged!")
        s.keys("Escape")
        s.wait_for("song4.mp3 file is already TAGged!")
        s.keys("Space")
        s.wait_for("[X] Accept choice for all files")
        s.keys("Escape")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        self.assertIn("Tagging song1.mp3 file...", shown)
        self.assertIn("Tagging song2.mp3 file...", shown)
        for n in (3, 4, 5):
            self.assertNotIn("Tagging song%d.mp3" % n, shown)
        self.assertNotIn("song5.mp3 file is already", shown)

        new = read_v1_tag(self.path(1))
        self.assertEqual(new["TPE1"], "Alpha")
        self.assertEqual(new["TCON"], "Other")
        self.assertNotIn("TIT2", new)
        overwritten = read_v1_tag(self.path(2))
        self.assertEqual(overwritten["TPE1"], "Beta")
        self.assertEqual(overwritten["TIT2"], "Old Title 2", "a skipped field keeps its bytes")
        self.assertEqual(self.read(2)[-1], 17, "the stored genre stays")
        self.assertEqual(len(self.read(2)), len(self.before[2]))
        for n in (3, 4, 5):
            self.assertEqual(self.read(n), self.before[n], "song%d.mp3 changed" % n)


if __name__ == "__main__":
    unittest.main()
