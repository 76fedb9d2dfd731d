"""The README's command in tmux on the bundled example: the six fields marked
with the keys of a terminal without the kitty protocol, the suffix typed, the
tagged file overwritten after the question, and the tags read back."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import TOP, TmuxSession, read_v1_tag, scratch_folder  # noqa: E402



class ExampleRun(unittest.TestCase):
    def setUp(self):
        self.scratch = scratch_folder()
        command = "cd %s && COLTAG_SCRATCH=%s scripts/run-example.sh" % (TOP, self.scratch)
        self.session = TmuxSession(command)

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_example_is_tagged(self):
        s = self.session
        s.mark_example_blocks()
        s.mark([("Right", 3), ("S-Right", 13)])  # columns 49-62
        s.wait_for("Select the block of Comment!")
        s.mark([("Right", 8), ("S-Right", 9)])  # columns 70-79
        s.wait_for("Select the block of Year!")
        s.mark([("Left", 14), ("S-Right", 3)])  # columns 65-68
        shown = s.wait_for("file is already TAGged!")
        self.assertIn("track03.mp3 file is already TAGged!", shown)
        self.assertIn("Accept choice for all files", shown)
        s.keys("Enter")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        for n in ("01", "02", "03", "04"):
            self.assertIn("Tagging track%s.mp3 file..." % n, shown)

        tag = read_v1_tag(os.path.join(self.scratch, "track01.mp3"))
        self.assertEqual(tag["TPE1"], "Nora Quill")
        self.assertEqual(tag["TIT2"], "Morning Over the Harbour")
        self.assertEqual(tag["TALB"], "Salt and Cedar")
        self.assertEqual(tag["TDRC"], "2019")
        comments = [value for key, value in tag.items() if key.startswith("COMM")]
        self.assertEqual(comments, ["first take"])
        overwritten = read_v1_tag(os.path.join(self.scratch, "track03.mp3"))
        self.assertEqual(overwritten["TIT2"], "Lanterns")
        self.assertEqual(overwritten["TCON"], "Other")
        self.assertEqual(os.path.getsize(os.path.join(self.scratch, "track03.mp3")), 8468)
        self.assertEqual(os.path.getsize(os.path.join(self.scratch, "track04.mp3")), 8468)


if __name__ == "__main__":
    unittest.main()
