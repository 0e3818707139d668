#!/usr/bin/python3
"""What a screen reader hears of one window of the program: reads the program's
accessibility tree over AT-SPI, as assistive technology does, and prints each
shown object of each window whose title is given as "role<TAB>name", and each
line of a document's text as "text<TAB>line".

Usage: heard.py <application name> <window title>
Exits 2 when no such window is shown (yet)."""

import sys

import pyatspi

# Lists and tables are heard by their own names here, not cell by cell.
NOT_ENTERED = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST}


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def heard(accessible, lines, depth=0):
    if depth > 30 or not showing(accessible):
        return
    lines.append(f"{accessible.getRoleName()}\t{accessible.name}")
    if accessible.getRole() == pyatspi.ROLE_DOCUMENT_FRAME:
        try:
            text = accessible.queryText()
            for line in text.getText(0, text.characterCount).split("\n"):
                lines.append(f"text\t{line}")
        except NotImplementedError:
            pass
    if accessible.getRole() in NOT_ENTERED:
        return
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            heard(child, lines, depth + 1)


def main():
    application_name, title = sys.argv[1], sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    lines = []
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is None or application.name != application_name:
            continue
        for window_index in range(application.childCount):
            window = application.getChildAtIndex(window_index)
            if window is not None and window.name == title and showing(window):
                heard(window, lines)
    if not lines:
        return 2
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
