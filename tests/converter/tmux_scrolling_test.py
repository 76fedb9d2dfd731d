"""The whole list through the listing's window. In tmux: a list of 60 lines,
120 columns wide, with 3 header lines; the names in columns 1-40 with
--long-names, the artists in 41-82, the titles past column 80, and the album
from the first line. The window follows the blocks as keys move them, and
every one of the 57 files gets its tag, read back with mutagen."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TmuxSession, read_v1_tag, scratch_folder  # noqa: E402

MPEG_FRAME = b"\xff\xfb\x90\x64" + b"\x00" * 413
TRACKS = 57
ALBUM = "Box Set of Fifty-Seven"


def write_box_set(folder):
    lines = ["Album: " + ALBUM, "Artist list follows", "-" * 100]
    for n in range(1, TRACKS + 1):
        lines.append("%-40s%-42s%-38s" % ("track%02d" % n, "Artist %d" % n, "Title number %d" % n))
        with open(os.path.join(folder, "track%02d.mp3" % n), "wb") as mp3:
            mp3.write(MPEG_FRAME * 3)
    with open(os.path.join(folder, "list.txt"), "w", encoding="ascii") as listing:
        listing.write("\n".join(lines) + "\n")


class ScrollingListing(unittest.TestCase):
    def setUp(self):
        self.folder = scratch_folder()
        write_box_set(self.folder)
        self.session = TmuxSession("cd %s && %s -l list.txt" % (self.folder, BINARY))

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def row(self, number):
        return self.session.screen().split("\n")[number - 1]

    def test_every_line_and_column_is_reached(self):
        s = self.session
        shown = s.wait_for("Select the block of Filename!")
        self.assertIn("lines 1-22 of 60  cols 1-80 of 120", shown)
        self.assertEqual(self.row(22)[39], "\u25bc", "an arrow: more below")
        # The top edge down to line 4, then to the list's end and back: the
        # window follows it.
        s.keys("C-Down", times=3)
        s.keys("C-End")
        self.assertIn("lines 39-60 of 60", s.wait_for("lines 39-60"))
        self.assertTrue(self.row(22).startswith("track57"))
        s.keys("C-Home")
        s.wait_for("lines 1-22 of 60")
        s.mark([("C-Down", 3), ("S-Right", 39)])  # lines 4-60, columns 1-40
        s.wait_for("+SelectedArea+")
        s.keys("Right")
        s.type(".mp3")
        s.wait_for("+SelectedArea+.mp3")
        s.keys("Enter")
        s.wait_for("Select the block of Artist!")
        s.mark([("Right", 1), ("S-Right", 9)])  # columns 41-50
        s.wait_for("Select the block of Title!")
        s.keys("Right", times=33)  # to column 83, out of the first view
        s.keys("S-Right", times=15)  # columns 83-98
        shown = s.wait_for("cols 19-98 of 120")
        self.assertIn("Title number 1", shown)
        s.keys("Enter")
        s.wait_for("Select the block of Album!")
        # One row only, moved up to the first line and left to column 8.
        s.keys("S-Up")
        s.keys("Up", times=3)
        s.keys("Left", times=90)
        s.mark([("S-Right", len(ALBUM) - 1)])  # columns 8-29 of line 1
        s.wait_for("Select the block of Comment!")
        s.keys("Escape")
        s.wait_for("Select the block of Year!")
        s.keys("Escape")
        s.wait_for("EXIT=")
        self.assertIn("%d files tagged." % TRACKS, s.screen())
        for n in range(1, TRACKS + 1):
            tag = read_v1_tag(os.path.join(self.folder, "track%02d.mp3" % n))
            self.assertEqual(tag.get("TIT2"), "Title number %d" % n, n)
            self.assertEqual(tag.get("TPE1"), "Artist %d" % n, n)
            self.assertEqual(tag.get("TALB"), ALBUM, n)


if __name__ == "__main__":
    unittest.main()
