// The key help box as a test finds it on a screen: its picture, for failure
// messages, and its title, key lines and closing line read back from it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

struct ShownKeyHelp {
    bool found = false;
    std::string picture;  // the box's rows as UTF-8, one a line
    std::string title;
    // Keys and action, each line of the box; keys empty where the action goes on.
    std::vector<std::pair<std::string, std::string>> lines;
    std::string closing;
    int left = 0;  // the frame's corners
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The box whose frame starts at the first ╔ of the screen.
ShownKeyHelp ReadKeyHelp(const std::vector<ScreenCell>& cells);
