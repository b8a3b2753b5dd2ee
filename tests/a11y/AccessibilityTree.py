#!/usr/bin/python3
"""Walks the accessibility tree of the running program as a screen reader does (AT-SPI).

Usage: AccessibilityTree.py PROGRAM SAMPLE EDITION

Run inside a session bus with the accessibility bus started and an X display (run-at-spi-tree.sh
makes both). Starts PROGRAM in the EDITION (adv or std) on its SAMPLE forecast with Qt's
accessibility bridge on, then finds, by walking the tree from the desktop: the program, its sheet
window, the sheet's table, a month heading among the table's column headers, and the figure of a
known cell (Advanced: Cafe sales, Apr 26 Actual "38,380.00"; Standard: Cafe sales, Jan
"56,000.00"; Insurance the same month: "-", described "zero"), and the year tabs as a page tab
list with the current year selected; selecting the known row through the table selects it on the
sheet. Exits 0 when all are found.
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

KNOWN_ROW = "Café sales"
ZERO_ROW = "Insurance"
# What each edition's sheet shows: the application's name, a known cell's column and figure, and
# what its month headings look like.
EDITIONS = {
    "adv": ("Quorvel Advanced", "Apr 26 Actual", "38,380.00",
            re.compile(r"^[A-Z][a-z]{2} \d\d (Actual|Expected|Variance)$")),
    "std": ("Quorvel Standard", "Jan", "56,000.00", re.compile(r"^[A-Z][a-z]{2}$")),
}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_application(title, timeout, child):
    """The application with a window titled "... - TITLE" (every edition's application is named
    "Quorvel Advanced", after its settings; the window names the edition)."""
    deadline = time.time() + timeout
    seen = set()
    while time.time() < deadline:
        if child.poll() is not None:
            print("the program ended with status", child.returncode, file=sys.stderr)
            break
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            for j in range(app.childCount):
                window = app.getChildAtIndex(j)
                if window is None:
                    continue
                seen.add(window.name)
                if window.name.endswith(" - " + title):
                    return app
        time.sleep(0.5)
    print("windows seen:", sorted(seen), file=sys.stderr)
    return None


def walk(node, visit, depth=0):
    """Depth first; visit(node, depth) returns True to stop below a node."""
    if node is None:
        return
    if visit(node, depth):
        return
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), visit, depth + 1)


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in EDITIONS:
        fail("usage: AccessibilityTree.py PROGRAM SAMPLE adv|std")
    program, sample, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    application, known_column, known_figure, month_heading = EDITIONS[edition]
    env = dict(os.environ)
    env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                "QT_QPA_PLATFORM": "xcb"})
    log = open(os.path.join(env.get("HOME", "/tmp"), "program.log"), "w")
    child = subprocess.Popen([program, "--edition=" + edition, sample], env=env, stdout=log,
                             stderr=subprocess.STDOUT)
    try:
        app = find_application(application, 90, child)
        if app is None:
            fail("the program did not appear on the accessibility bus")
        print("application:", app.name, "window of", application)
        # The sheet fills in once the window is shown and painted.
        found = {}
        deadline = time.time() + 60
        while time.time() < deadline and "table" not in found:
            def visit(node, depth):
                role = node.getRole()
                if role == pyatspi.ROLE_PANEL and node.name == "Sheet":
                    found["sheet"] = node
                if role == pyatspi.ROLE_PAGE_TAB_LIST:
                    found.setdefault("tabs", []).append(node)
                if role == pyatspi.ROLE_TABLE and node.name.startswith("Sheet"):
                    found["table"] = node
                    return True  # its cells are read below
                return False
            found = {}
            walk(app, visit)
            if "table" not in found:
                time.sleep(0.5)
        if "sheet" not in found:
            fail("no sheet window ('Sheet' panel) in the tree")
        if "table" not in found:
            fail("no table in the sheet window")
        table = found["table"]
        print("table:", table.name, "children", table.childCount)
        tabs = {t.name: t for t in found.get("tabs", [])}
        print("tab lists:", ", ".join(sorted(tabs)))
        years = tabs.get("Years and graphs")
        if years is None or years.childCount < 2:
            fail("no year tabs")
        selected = [years.getChildAtIndex(i).name for i in range(years.childCount)
                    if years.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED)]
        print("years:", [years.getChildAtIndex(i).name for i in range(years.childCount)],
              "selected:", selected)
        if len(selected) != 1:
            fail("not exactly one year tab selected: %r" % selected)

        # Walk the table's children in order: the column headers, then the cells row by row.
        grid = table.queryTable()
        columns = grid.nColumns
        rows = grid.nRows
        print("rows", rows, "columns", columns)
        if rows < 20 or columns < 10:
            fail("a table too small for the sample: %d x %d" % (rows, columns))
        headers = []
        for i in range(columns):
            header = table.getChildAtIndex(i)
            if header.getRole() != pyatspi.ROLE_TABLE_COLUMN_HEADER:
                fail("child %d is a %s, not a column header" % (i, header.getRoleName()))
            headers.append(header.name)
        months = [h for h in headers if month_heading.match(h)]
        if not months:
            fail("no month heading among %r" % headers)
        print("first month heading:", months[0])
        if known_column not in headers:
            fail("no column %r" % known_column)
        column = headers.index(known_column)
        figure = zero = None
        known = -1
        for r in range(rows):
            description = table.getChildAtIndex(columns * (r + 1))
            if description.getRole() != pyatspi.ROLE_TABLE_CELL:
                fail("row %d starts with a %s" % (r, description.getRoleName()))
            if description.name == KNOWN_ROW and figure is None:
                figure = table.getChildAtIndex(columns * (r + 1) + column)
                known = r
            if description.name == ZERO_ROW and zero is None:
                zero = table.getChildAtIndex(columns * (r + 1) + column)
            if figure is not None and zero is not None:
                break
        if figure is None:
            fail("no row %r" % KNOWN_ROW)
        print("%s, %s: %r" % (KNOWN_ROW, known_column, figure.name))
        if figure.name != known_figure:
            fail("the cell reads %r, the sheet shows %r" % (figure.name, known_figure))
        # The table interface gives the same cell and its headings.
        cell = grid.getAccessibleAt(known, column)
        if grid.getColumnDescription(column) != known_column:
            fail("column description %r" % grid.getColumnDescription(column))
        if grid.getRowDescription(known) != KNOWN_ROW:
            fail("row description %r" % grid.getRowDescription(known))
        if cell is None or cell.name != known_figure:
            fail("the table interface's cell reads %r" % (cell and cell.name))
        if zero is None or zero.name != "-" or zero.description != "zero":
            fail("the zero cell reads %r / %r" % (zero and zero.name, zero and zero.description))
        print("%s, %s: %r (%s)" % (ZERO_ROW, known_column, zero.name, zero.description))
        # Selecting the known row through the table, as a screen reader may, makes it the sheet's
        # selected row: the table reports it and its cells are selected.
        if not grid.addRowSelection(known):
            fail("the table refused to select row %d" % known)
        deadline = time.time() + 10
        while time.time() < deadline and list(grid.getSelectedRows()) != [known]:
            time.sleep(0.2)
        if list(grid.getSelectedRows()) != [known]:
            fail("selected rows %r, not [%d]" % (list(grid.getSelectedRows()), known))
        selected_cell = grid.getAccessibleAt(known, 0)
        if not selected_cell.getState().contains(pyatspi.STATE_SELECTED):
            fail("the selected row's description cell is not selected")
        print("selected row:", grid.getRowDescription(known))
        print("PASS")
    finally:
        child.terminate()
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
        log.close()


if __name__ == "__main__":
    main()
