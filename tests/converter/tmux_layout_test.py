"""Mark once, tag many. In tmux: album 1 marked by keys with --save-layout,
album 2 (of another length) tagged with --layout and Enter presses only. With
no terminal at all (setsid, standard input /dev/null, output to a file): a
shell loop tags three albums with --layout and --batch. Tags are read back
with mutagen."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TmuxSession, read_v1_tag, scratch_folder  # noqa: E402

MPEG_FRAME = b"\xff\xfb\x90\x64" + b"\x00" * 413


def write_album(folder, album, year, tracks):
    """A header line (album in columns 1-23, year in 24-27), then a track a
    line: name in columns 1-8, artist 9-23, title 24-53."""
    os.makedirs(folder, exist_ok=True)
    lines = ["%-23s%s" % (album, year)]
    for n, (artist, title) in enumerate(tracks, 1):
        name = "track%02d" % n
        lines.append("%-8s%-15s%s" % (name, artist, title))
        with open(os.path.join(folder, name + ".mp3"), "wb") as mp3:
            mp3.write(MPEG_FRAME * 3)
    with open(os.path.join(folder, "tracks.txt"), "w", encoding="utf-8") as listing:
        listing.write("\n".join(lines) + "\n")


ALBUM_ONE = ("Salt and Cedar", "2019", [("Nora Quill", "Morning Over the Harbour"),
                                        ("Nora Quill", "Low Tide")])
ALBUM_TWO = ("Glass Orchard", "2021", [("Ivo Marsh", "First Frost"), ("Ivo Marsh", "Kettle"),
                                       ("Ada Brenn", "Northbound"), ("Ivo Marsh", "Last Light")])
ALBUM_THREE = ("Paper Lanterns", "2023", [("Ada Brenn", "Quiet Rooms")])


class LayoutReplay(unittest.TestCase):
    def setUp(self):
        self.scratch = scratch_folder()
        self.session = None

    def tearDown(self):
        if self.session:
            self.session.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run_in_tmux(self, folder, arguments):
        if self.session:
            self.session.close()
        command = "cd %s && XDG_STATE_HOME=%s/state %s %s" % (
            folder, self.scratch, BINARY, arguments)
        self.session = TmuxSession(command)
        return self.session

    def assert_album(self, folder, album):
        title, year, tracks = album
        for n, (artist, song) in enumerate(tracks, 1):
            tag = read_v1_tag(os.path.join(folder, "track%02d.mp3" % n))
            self.assertEqual(
                (tag["TPE1"], tag["TIT2"], tag["TALB"], tag["TDRC"]), (artist, song, title, year))

    def test_marked_once_then_enter_only(self):
        one = os.path.join(self.scratch, "one")
        two = os.path.join(self.scratch, "two")
        write_album(one, *ALBUM_ONE)
        write_album(two, *ALBUM_TWO)
        layout = os.path.join(self.scratch, "album.layout")

        s = self.run_in_tmux(one, "--save-layout %s tracks.txt" % layout)
        s.wait_for("Select the block of Filename!")
        s.mark([("C-Down", 1), ("S-Right", 6)])  # rows 2-22, columns 1-7
        s.wait_for("+SelectedArea+")
        s.keys("Right")
        s.type(".mp3")
        s.wait_for("+SelectedArea+.mp3")
        s.keys("Enter")
        s.wait_for("Select the block of Artist!")
        s.mark([("Right", 2), ("S-Right", 14)])  # columns 9-23
        s.wait_for("Select the block of Title!")
        s.mark([("Right", 1), ("S-Right", 29)])  # columns 24-53
        s.wait_for("Select the block of Album!")
        s.mark([("S-Up", 1), ("Up", 1), ("Left", 52), ("S-Right", 22)])  # line 1, columns 1-23
        s.wait_for("Select the block of Comment!")
        s.keys("Escape")
        s.wait_for("Select the block of Year!")
        s.mark([("S-Up", 1), ("Up", 1), ("Right", 1), ("S-Right", 3)])  # line 1, columns 24-27
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        self.assert_album(one, ALBUM_ONE)
        with open(layout, encoding="utf-8") as saved:
            text = saved.read()
        self.assertIn('"last-line": "last"', text)
        self.assertIn('"comment": "skipped"', text)

        s = self.run_in_tmux(two, "--layout %s tracks.txt" % layout)
        for step in ("Filename", "Artist", "Title", "Album", "Year"):
            s.wait_for("Select the block of %s!" % step)
            s.keys("Enter")
            if step == "Filename":
                s.wait_for("+SelectedArea+.mp3")
                s.keys("Enter")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        self.assertIn("4 files tagged.", shown)
        self.assert_album(two, ALBUM_TWO)


class AlbumLoop(unittest.TestCase):
    def setUp(self):
        self.scratch = scratch_folder()

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_three_albums_without_a_terminal(self):
        albums = {"a-salt": ALBUM_ONE, "b-glass": ALBUM_TWO, "c-paper": ALBUM_THREE}
        for name, album in albums.items():
            write_album(os.path.join(self.scratch, "music", name), *album)
        with open(os.path.join(self.scratch, "music", "rock.layout"), "w") as layout:
            layout.write("""{
  "version": 1,
  "encoding": "detect",
  "long-names": false,
  "prefix": "",
  "suffix": ".mp3",
  "filename": {"left": 1, "right": 7, "first-line": 2, "last-line": "last"},
  "artist": {"left": 9, "right": 23, "rows": "filename"},
  "title": {"left": 24, "right": 53, "rows": "filename"},
  "album": {"left": 1, "right": 23, "line": 1},
  "comment": "skipped",
  "year": {"left": 24, "right": 27, "line": 1}
}
""")
        loop = ('for d in */; do (cd "$d" && setsid %s --layout ../rock.layout --batch '
                'tracks.txt < /dev/null > out.txt); echo "$d $?"; done' % BINARY)
        result = subprocess.run(
            ["setsid", "bash", "-c", loop], cwd=os.path.join(self.scratch, "music"),
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.stdout, "a-salt/ 0\nb-glass/ 0\nc-paper/ 0\n", result.stderr)
        for name, album in albums.items():
            folder = os.path.join(self.scratch, "music", name)
            self.assert_album(folder, album)
            with open(os.path.join(folder, "out.txt"), "rb") as out:
                printed = out.read().decode("utf-8")
            self.assertNotIn("\x1b", printed)
            count = len(album[2])
            self.assertTrue(printed.endswith(
                "%d file%s tagged.\n" % (count, "" if count == 1 else "s")), printed)

    assert_album = LayoutReplay.assert_album


if __name__ == "__main__":
    unittest.main()
