"""A UTF-8 track list with long file names, tabs and a header line, run in
tmux as a user would with --long-names, and the tags read back: the values in
ISO 8859-1, every name found."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TOP, TmuxSession, read_v1_tag, scratch_folder  # noqa: E402


# Names in columns 1-22 (padded to 24), artists from column 25, a tab to the
# titles at column 41; the album in a header line.
FILES = [
    ("01 - Ace of Spades.mp3", "Motörhead", "\t", "Ace of Spades"),
    ("02 - Jóga.mp3", "Björk", "\t\t", "Jóga"),
    ("03 - Hoppípolla.mp3", "Sigur Rós", "\t", "Hoppípolla"),
    ("04 - Łódź.mp3", "Ewa Żak", "\t\t", "Łódź"),
]
HEADER = "Album: Hits of the North\n"


class LinuxListRun(unittest.TestCase):
    def setUp(self):
        self.scratch = scratch_folder()
        examples = os.path.join(TOP, "examples")
        for number, (name, _, _, _) in enumerate(FILES, start=1):
            shutil.copy(os.path.join(examples, "track%02d.mp3" % number),
                        os.path.join(self.scratch, name))
        lines = [name.ljust(24) + artist + tab + title + "\n" for name, artist, tab, title in FILES]
        with open(os.path.join(self.scratch, "list.txt"), "w", encoding="utf-8") as f:
            f.write(HEADER + "".join(lines))
        self.session = TmuxSession("cd %s && %s --long-names list.txt" % (self.scratch, BINARY))

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_names_are_found_and_tags_are_latin1(self):
        s = self.session
        shown = s.wait_for("Select the block of Filename!")
        self.assertIn("01 - Ace of Spades.mp3  Motörhead       Ace of Spades", shown)
        self.assertIn("04 - Łódź.mp3           Ewa Żak         Łódź", shown)
        s.mark([("C-Down", 1), ("S-Up", 17), ("S-Right", 21)])  # rows 2-5, columns 1-22
        s.wait_for("+SelectedArea+")
        s.keys("Enter")
        s.wait_for("Select the block of Artist!")
        s.mark([("Right", 3), ("S-Right", 8)])  # columns 25-33
        s.wait_for("Select the block of Title!")
        s.mark([("Right", 8), ("S-Right", 13)])  # columns 41-54
        s.wait_for("Select the block of Album!")
        # One row: collapse to row 2, up to the header, columns 8-24.
        s.mark([("S-Up", 1), ("Up", 1), ("Left", 46), ("S-Right", 16)])
        s.wait_for("Select the block of Comment!")
        s.keys("Escape")
        s.wait_for("Select the block of Year!")
        s.keys("Escape")
        shown = s.wait_for("file is already TAGged!")
        self.assertIn("03 - Hoppípolla.mp3 file is already TAGged!", shown)
        s.keys("Enter")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        self.assertIn("Tagging 04 - Łódź.mp3 file...", shown)
        self.assertIn("4 files tagged.", shown)

        expected = {
            "01 - Ace of Spades.mp3": ("Motörhead", "Ace of Spades"),
            "02 - Jóga.mp3": ("Björk", "Jóga"),
            "03 - Hoppípolla.mp3": ("Sigur Rós", "Hoppípolla"),
            "04 - Łódź.mp3": ("Ewa Zak", "Lódz"),
        }
        for name, (artist, title) in expected.items():
            path = os.path.join(self.scratch, name)
            tag = read_v1_tag(path)
            self.assertEqual(tag["TPE1"], artist, name)
            self.assertEqual(tag["TIT2"], title, name)
            self.assertEqual(tag["TALB"], "Hits of the North", name)
            with open(path, "rb") as f:
                f.seek(-128, os.SEEK_END)
                raw = f.read(128)
            self.assertEqual(raw[33:33 + len(artist)], artist.encode("iso-8859-1"), name)


if __name__ == "__main__":
    unittest.main()
