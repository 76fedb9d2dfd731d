"""On a terminal without an alternate screen, such as the Linux console, the
run's last screen does not stay above the lines it leaves behind."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from tmux_session import BINARY, TmuxSession, scratch_folder  # noqa: E402



class NoAlternateScreen(unittest.TestCase):
    def setUp(self):
        self.folder = scratch_folder()
        with open(os.path.join(self.folder, "list.txt"), "w") as listing:
            listing.write("one.mp3\n")
        command = "cd %s && TERM=linux %s list.txt" % (self.folder, BINARY)
        self.session = TmuxSession(command, alternate_screen=False)

    def tearDown(self):
        self.session.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_banner_is_left_once_and_the_listing_not_at_all(self):
        s = self.session
        s.wait_for("Select the block of Filename!")
        s.keys("Escape")
        shown = s.wait_for("EXIT=")
        self.assertIn("EXIT=1", shown)
        self.assertEqual(shown.count("description lists to ID3v1 tags"), 1, shown)
        self.assertNotIn("one.mp3", shown)
        self.assertNotIn("or mouse", shown, "TERM=linux has no mouse")


if __name__ == "__main__":
    unittest.main()
