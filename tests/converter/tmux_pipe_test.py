"""The description as a shell's process substitution, run in tmux: the bundled
example's list through <(cat tracks.txt) is listed and tags its files as the
file itself does; a stream that never ends is refused in one line, and Ctrl+C
ends a run whose stream is slow to come."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TOP, TmuxSession, read_v1_tag, scratch_folder  # noqa: E402



class PipeRun(unittest.TestCase):
    def setUp(self):
        self.scratch = scratch_folder()
        examples = os.path.join(TOP, "examples")
        for name in os.listdir(examples):
            shutil.copy(os.path.join(examples, name), self.scratch)
        self.session = None

    def tearDown(self):
        if self.session:
            self.session.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def start(self, description, before=""):
        command = "cd %s && %s%s %s" % (self.scratch, before, BINARY, description)
        self.session = TmuxSession(command)
        return self.session

    def test_process_substitution_is_listed_and_tags_the_files(self):
        s = self.start("<(cat tracks.txt)")
        shown = s.wait_for("Select the block of Filename!")
        with open(os.path.join(self.scratch, "tracks.txt")) as listing:
            for line in listing.read().splitlines():
                self.assertIn(line, shown)
        s.mark_example_blocks()
        for field in ("Album", "Comment", "Year"):
            s.wait_for("Select the block of %s!" % field)
            s.keys("Escape")
        s.wait_for("track03.mp3 file is already TAGged!")
        s.keys("Enter")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=0", shown)
        self.assertIn("4 files tagged.", shown)

        titles = {
            "track01.mp3": ("Nora Quill", "Morning Over the Harbour"),
            "track02.mp3": ("Nora Quill", "The Long Field"),
            "track03.mp3": ("Nora Quill", "Lanterns"),
            "track04.mp3": ("Ivo Marten", "Cedar Smoke (reprise)"),
        }
        for name, (artist, title) in titles.items():
            tag = read_v1_tag(os.path.join(self.scratch, name))
            self.assertEqual(tag["TPE1"], artist, name)
            self.assertEqual(tag["TIT2"], title, name)

    def test_a_stream_that_never_ends_is_refused_in_one_line(self):
        s = self.start("<(yes)")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=1", shown)
        self.assertIn("Description too long! (/dev/fd/", shown)
        self.assertIn(": more than 64 MiB from a pipe or device)\nEXIT=1", shown)

    def test_ctrl_c_ends_the_wait_for_a_slow_stream(self):
        # The shell's trap keeps it going after the run, to say how it ended;
        # the run itself still has the default action.
        s = self.start("<(echo first line; echo writing >&2; sleep 30)", before="trap : INT; ")
        s.wait_for("writing")
        time.sleep(0.5)  # the run has started and waits in its read
        s.keys("C-c")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=130", shown)
        self.assertNotIn("Select the block", shown)


if __name__ == "__main__":
    unittest.main()
