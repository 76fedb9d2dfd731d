"""A run of the real binary with --id3v2 in tmux over files that carry
ID3v2.3 and ID3v2.4 tags with a cover picture, as taggers leave them: the
blocks marked with keys, Confirm naming the stored title, one file written,
one left as it was, one untagged file tagged. mutagen and eyeD3, two readers
of their own, read the tags back."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TmuxSession, scratch_folder  # noqa: E402

from mutagen.id3 import APIC, ID3, ID3v1SaveOptions, TIT2, TPE1, TXXX, USLT  # noqa: E402

AUDIO = b"\xff\xfb\x90\x64" + b"m" * 413
COVER = b"\x89PNG\r\n\x1a\n" + b"c" * 5000
LONG_TITLE = "Noc w Łodzi, czyli tytuł dłuższy niż trzydzieści znaków"


def tagged(path, version, title):
    with open(path, "wb") as target:
        target.write(AUDIO * 20)
    tag = ID3()
    tag.add(TIT2(encoding=1, text=title))
    tag.add(TPE1(encoding=1, text="Old artist"))
    tag.add(APIC(encoding=1, mime="image/png", type=3, desc="", data=COVER))
    tag.add(USLT(encoding=1, lang="eng", desc="", text="la la"))
    tag.add(TXXX(encoding=1, desc="replaygain_track_gain", text="-6.0 dB"))
    tag.save(path, v2_version=version, v1=ID3v1SaveOptions.REMOVE, padding=lambda info: 0)


def eyed3_title(path):
    shown = subprocess.run(["eyeD3", "--no-color", path], capture_output=True, text=True,
                           env=dict(os.environ, LANG="C.UTF-8")).stdout
    for line in shown.splitlines():
        if line.startswith("title:"):
            return line[len("title:"):].strip()
    return None


class Id3v2Run(unittest.TestCase):
    def setUp(self):
        self.folder = scratch_folder()
        lines = [("a.mp3", "Łódź Nocą", LONG_TITLE),
                 ("b.mp3", "Кино", "Группа крови"),
                 ("c.mp3", "東京事変", "閃光少女")]
        with open(os.path.join(self.folder, "list.txt"), "w", encoding="utf-8") as listing:
            for name, artist, title in lines:
                listing.write("%s %s %s\n" % (name, artist.ljust(10), title))
        tagged(self.path("a"), 3, "Old title")
        tagged(self.path("b"), 4, "Stored title")
        with open(self.path("c"), "wb") as target:
            target.write(AUDIO * 20)
        self.b_before = self.read("b")
        self.session = TmuxSession("cd %s && %s --id3v2 list.txt" % (self.folder, BINARY))

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, letter):
        return os.path.join(self.folder, letter + ".mp3")

    def read(self, letter):
        with open(self.path(letter), "rb") as target:
            return target.read()

    def test_players_readers_show_the_new_values_and_the_cover_stays(self):
        s = self.session
        s.wait_for("Select the block of Filename!")
        s.keys("S-Up", times=19)  # rows 1-3
        s.keys("S-Right", times=4)  # columns 1-5
        s.keys("Enter")
        s.wait_for("+SelectedArea+")
        s.keys("Enter")
        s.wait_for("Select the block of Artist!")
        s.keys("Right", times=2)
        s.keys("S-Right", times=9)  # columns 7-16
        s.keys("Enter")
        s.wait_for("Select the block of Title!")
        s.keys("Right", times=2)
        s.keys("S-Right", times=60)  # columns 18-78: wider than ID3v1's 30
        s.keys("Enter")
        for field in ("Album", "Comment", "Year"):
            s.wait_for("Select the block of %s!" % field)
            s.keys("Escape")
        s.wait_for('a.mp3 is TAGged as "Old title"!')
        s.keys("Enter")
        s.wait_for('b.mp3 is TAGged as "Stored title"!')
        s.keys("Escape")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        self.assertIn("2 files tagged, 1 left as it was.", shown)

        a = ID3(self.path("a"))
        self.assertEqual(a.version, (2, 4, 0))
        self.assertEqual(str(a["TIT2"]), LONG_TITLE)
        self.assertEqual(str(a["TPE1"]), "Łódź Nocą")
        self.assertEqual(a.getall("APIC")[0].data, COVER)
        self.assertEqual(str(a.getall("USLT")[0]), "la la")
        self.assertEqual(str(a.getall("TXXX")[0]), "-6.0 dB")
        self.assertEqual(eyed3_title(self.path("a")), LONG_TITLE)
        data = self.read("a")
        self.assertEqual(data[-128:-125], b"TAG")
        self.assertEqual(data[-125:-95].rstrip(b" ").decode("latin-1"),
                         "Noc w Lodzi, czyli tytul dluzs")
        self.assertTrue(data.endswith(AUDIO * 20 + data[-128:]), "the audio stays")

        self.assertEqual(self.read("b"), self.b_before, "ESC leaves both tags")

        c = ID3(self.path("c"))
        self.assertEqual(str(c["TIT2"]), "閃光少女")
        self.assertEqual(str(c["TPE1"]), "東京事変")
        self.assertEqual(eyed3_title(self.path("c")), "閃光少女")


if __name__ == "__main__":
    unittest.main()
