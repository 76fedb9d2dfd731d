"""Standard output that is not the terminal, run in tmux: the screen is drawn on
the pane through /dev/tty, and the lines the run leaves (banner, a line per
file, the summary) go to the file or the pipe as plain UTF-8, all of them,
while the pane gets its normal screen back as it was."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TOP, TmuxSession, read_v1_tag, scratch_folder  # noqa: E402

# Long names in several scripts, every character one cell: each dry-run line
# is wider than the screen, and 22 of them with the banner and the summary
# more than its 25 rows.
ARTISTS = [
    "Sigur Rós – Glósóli",
    "Björk – Jóga",
    "Мумий Тролль – Владивосток 2000",
    "Ελευθερία Αρβανιτάκη – Το παράπονο",
    "Zbigniew Preisner – Lacrimosa (Dies iræ)",
    "Antonín Dvořák – Slovanské tance",
    "Mikis Theodorakis – Ζορμπάς",
]
NAMES = [
    "%02d - %s (live, ÿ-edition, take %d).mp3" % (n, ARTISTS[(n - 1) % len(ARTISTS)], n)
    for n in range(1, 23)
]
MPEG_FRAME = b"\xff\xfb\x90\x00"


class OutputElsewhere(unittest.TestCase):
    def setUp(self):
        self.scratch = scratch_folder()
        self.session = None

    def tearDown(self):
        if self.session:
            self.session.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.scratch, name)

    def start(self, run):
        """run between two looks at the pane's termios, its exit status kept."""
        command = (
            "cd %s && stty -g > before.txt; %s; status=$?; stty -g > after.txt; (exit $status)"
            % (self.scratch, run)
        )
        self.session = TmuxSession(command)
        return self.session

    def read_plain_lines(self, name):
        with open(self.path(name), "rb") as output:
            data = output.read()
        self.assertNotIn(b"\x1b", data, "escape sequences in %s" % name)
        self.assertTrue(data.endswith(b"\n"), data)
        return data.decode("utf-8").split("\n")[:-1]

    def assert_banner(self, lines):
        self.assertTrue(lines[0].startswith("coltag "), lines[0])
        self.assertTrue(lines[1].startswith("Copyright (c) 2026 "), lines[1])

    def assert_pane_restored(self, shown):
        s = self.session
        flags = s.tmux("display-message", "-p", "-t", "t",
                       "#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{wrap_flag}")
        self.assertEqual(flags.split(), ["0", "1", "0", "1"],
                         "alternate screen, cursor, mouse, wrap")
        self.assertNotIn("Select the block", shown)
        with open(self.path("before.txt")) as before, open(self.path("after.txt")) as after:
            self.assertEqual(before.read(), after.read(), "termios not restored")

    def test_dry_run_of_22_long_utf8_names_to_a_file(self):
        with open(self.path("list.txt"), "w", encoding="utf-8") as listing:
            listing.write("".join(name + "\n" for name in NAMES))
        for name in NAMES:
            with open(self.path(name), "wb") as mp3:
                mp3.write(MPEG_FRAME + b"m" * 400)
        s = self.start("%s -n -l list.txt > preview.txt" % BINARY)
        s.wait_for("Select the block of Filename!")
        width = max(len(name) for name in NAMES)
        s.mark([("S-Right", width - 1)])
        s.wait_for("Expand filename")
        s.keys("Enter")
        for field in ("Artist", "Title", "Album", "Comment", "Year"):
            s.wait_for("Select the block of %s!" % field)
            s.keys("Escape")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)

        lines = self.read_plain_lines("preview.txt")
        self.assert_banner(lines)
        self.assertEqual(
            lines[2:],
            ["Would tag %s: every field blank" % name for name in NAMES]
            + ["Dry run, nothing was written: 22 files would be tagged."],
        )
        self.assertNotIn("Would tag", shown, "the lines went to the pane too")
        self.assert_pane_restored(shown)

    def test_run_through_a_pipe_to_tee(self):
        examples = os.path.join(TOP, "examples")
        for name in os.listdir(examples):
            shutil.copy(os.path.join(examples, name), self.scratch)
        s = self.start("set -o pipefail; %s tracks.txt | tee log.txt" % BINARY)
        s.mark_example_blocks()
        for field in ("Album", "Comment", "Year"):
            s.wait_for("Select the block of %s!" % field)
            s.keys("Escape")
        s.wait_for("track03.mp3 file is already TAGged!")
        s.keys("Enter")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)

        lines = self.read_plain_lines("log.txt")
        self.assert_banner(lines)
        reports = ["Tagging track0%d.mp3 file..." % n for n in range(1, 5)]
        self.assertEqual(lines[2:], reports + ["4 files tagged."])
        # tee shows them on the normal screen, once.
        for line in lines:
            self.assertEqual(shown.count(line + "\n"), 1, shown)
        self.assert_pane_restored(shown)
        tag = read_v1_tag(self.path("track04.mp3"))
        self.assertEqual((tag["TPE1"], tag["TIT2"]), ("Ivo Marten", "Cedar Smoke (reprise)"))


if __name__ == "__main__":
    unittest.main()
