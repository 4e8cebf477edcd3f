#!/usr/bin/python3
"""Walks the running program through AT-SPI the way a screen reader sees it.

Lists every control a screen reader would land on without a name, controls whose role does not
fit what they do, then presses Calculate through its accessible action and reads the two signals
back from accessible names. Each window reachable from the menu bar is opened through the menu
items' actions, checked, and closed again.

Started by run_atspi.sh, which provides the private buses and the X server. Needs Debian's
python3-pyatspi, so it runs under /usr/bin/python3, not a pyenv or venv interpreter.
"""

import argparse
import re
import signal
import sys
import time

import pyatspi

DEADLINE_S = 100  # run_atspi.sh gives the whole run 110 s: this must fail first, with a message

# What a keyboard or screen-reader user can operate: a focusable object with one of these roles is
# a control, anything else focusable (a picture, a label) is one they cannot tell apart or use.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_MENU,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
    pyatspi.ROLE_LINK, pyatspi.ROLE_DOCUMENT_FRAME, pyatspi.ROLE_DOCUMENT_TEXT,
    pyatspi.ROLE_TERMINAL, pyatspi.ROLE_DIAL, pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL,
    pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_VIEWPORT, pyatspi.ROLE_CANVAS,
}
# Focusable with one of these, the object is unusable: nothing says it can be pressed or typed in.
MUTE_ROLES = {pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON, pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC}
PRESSABLE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_LINK,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM,
}
EDIT_ROLES = {
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_DOCUMENT_TEXT, pyatspi.ROLE_DOCUMENT_FRAME,
    pyatspi.ROLE_TERMINAL,
}
WINDOW_ROLES = {
    pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW, pyatspi.ROLE_ALERT,
    pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_INTERNAL_FRAME,
}
# Actions that make an object something to operate (Increase/Decrease alone is a progress bar).
OPERATE_ACTIONS = {"press", "click", "activate", "toggle", "showmenu", "jump"}
# Their children are the data shown (cells, rows), named by their contents, empty or not.
DATA_ROLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX}

CALC_BUTTONS = ["Calculate", "Load data from file", "Save data to file", "Clear", "Options", "Help", "Add"]
MENU_WINDOWS = [  # (menu, item); the window is whatever new top-level shows up
    ("Managers", "Money Manager"),
    ("Analyse", "Support / Resistance Levels"),
    ("Analyse", "Moving Average"),
    ("Analyse", "Track Record..."),
    ("Options", "Options..."),
]
SIGNAL_RE = re.compile(r"\b(BUY|SELL|NOTRADE)\b")
ESCAPE_KEYSYM = 0xFF1B
CALL_TIMEOUT_MS = 5000  # one AT-SPI call; the machine may be busy building


class Timeout(BaseException):
    """Not an Exception: the checks swallow those where an object vanished."""


def log(text=""):
    print(text, flush=True)


def safe(call, default=None):
    """An object can vanish between two calls (a window closing); that is not a finding."""
    try:
        return call()
    except Exception:  # GLib errors, NotImplementedError for a missing interface
        return default


def state_has(obj, *states):
    st = safe(obj.getState)
    return st is not None and all(st.contains(s) for s in states)


def showing(obj):
    return state_has(obj, pyatspi.STATE_SHOWING)


def children(obj):
    return [c for c in (safe(lambda: list(obj), []) or []) if c is not None]


def actions(obj):
    act = safe(obj.queryAction)
    if act is None:
        return []
    return [safe(lambda i=i: act.getName(i), "") or "" for i in range(safe(lambda: act.nActions, 0))]


def extents(obj):
    comp = safe(obj.queryComponent)
    return safe(lambda: comp.getExtents(pyatspi.DESKTOP_COORDS)) if comp is not None else None


def text_of(obj):
    txt = safe(obj.queryText)
    return safe(lambda: txt.getText(0, -1), "") if txt is not None else ""


def labelled(obj):
    relations = safe(obj.getRelationSet, []) or []
    return any(safe(r.getRelationType) == pyatspi.RELATION_LABELLED_BY for r in relations)


def same_place(a, b):
    ea, eb = extents(a), extents(b)
    return ea is not None and eb is not None and (ea.x, ea.y, ea.width, ea.height) == (eb.x, eb.y, eb.width, eb.height)


def combo_items(combo):
    return {safe(lambda i=i: i.name, "") for lst in children(combo) for i in children(lst)}


def do_action(obj, wanted="Press", timeout_ms=3000):
    """Runs the named action (else the first). A modal dialog opened by the action holds Qt's
    reply until it closes, so a missing reply is expected: the action has still run."""
    names = [n.lower() for n in actions(obj)]
    index = names.index(wanted.lower()) if wanted.lower() in names else 0
    pyatspi.setTimeout(timeout_ms, timeout_ms)
    try:
        obj.queryAction().doAction(index)
    except Exception as error:
        if "reply" not in str(error).lower():
            raise
    finally:
        pyatspi.setTimeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)


def wait_for(seconds, probe, interval=0.3):
    end = time.monotonic() + seconds
    while True:
        found = safe(probe)
        if found:
            return found
        if time.monotonic() >= end:
            return None
        time.sleep(interval)


class Findings:
    def __init__(self):
        self.rows = []  # (window, focusable, pressable, unnamed, role faults)
        self.failures = []

    def fail(self, text):
        self.failures.append(text)
        log("  FAIL " + text)


def describe(obj, parent):
    """Position inside its parent (the coordinates the window's code gives it), tooltip and
    contents: with the path, enough to find the widget in the source."""
    bits = []
    ext, pext = extents(obj), extents(parent) if parent is not None else None
    if ext is not None and pext is not None:
        bits.append(f"at {ext.x - pext.x},{ext.y - pext.y} {ext.width}x{ext.height}")
    desc = safe(lambda: obj.description, "")
    if desc:
        bits.append(f'tooltip "{desc}"')
    value = text_of(obj)
    if value:
        bits.append(f'text "{value[:24]}"')
    return " ".join(bits)


def walk_window(window):
    """Yields (object, parent, path) for the showing objects of one window, without descending
    into windows it holds (the frame's calculation windows are checked on their own). The path
    numbers each role among its siblings: "filler#1/text#3" is the third text field."""
    def visit(obj, path):
        seen = {}
        for child in children(obj):
            role = safe(child.getRole)
            if not showing(child) or role in WINDOW_ROLES:
                continue
            role_name = safe(child.getRoleName, "?")
            seen[role_name] = seen.get(role_name, 0) + 1
            child_path = f"{path}/{role_name}#{seen[role_name]}".lstrip("/")
            yield child, obj, child_path
            if role not in DATA_ROLES:
                yield from visit(child, child_path)

    yield from visit(window, "")


def sub_windows(top):
    """Windows inside a window: the frame's MDI children."""
    found = []

    def visit(obj):
        for c in children(obj):
            if not showing(c):
                continue
            if safe(c.getRole) in WINDOW_ROLES:
                found.append(c)
            visit(c)

    visit(top)
    return found


def check_window(window, label, findings, expected_buttons=(), how_opened=""):
    log(f"== {label}{how_opened}")
    focusable = pressable = unnamed = role_faults = 0
    push_buttons = {}
    combos_named_by_value = []
    for obj, parent, path in walk_window(window):
        role = safe(obj.getRole)
        role_name = safe(obj.getRoleName, "?")
        name = (safe(lambda: obj.name, "") or "").strip()
        acts = [a.lower() for a in actions(obj)]
        is_focusable = state_has(obj, pyatspi.STATE_FOCUSABLE)
        operable = any(a in OPERATE_ACTIONS for a in acts)
        if role == pyatspi.ROLE_PUSH_BUTTON and name:
            push_buttons.setdefault(name, obj)
        if not (is_focusable or operable):
            # A picture carrying a tooltip is how this program draws its buttons: one that is
            # neither focusable nor pressable can only be used with a mouse.
            desc = safe(lambda: obj.description, "")
            if role in MUTE_ROLES and desc:
                role_faults += 1
                findings.fail(f"{label} > {role_name} > {path}: mouse-only picture {describe(obj, parent)}"
                              f" -> make it a focusable push button named \"{desc}\"")
            continue
        if is_focusable and state_has(parent, pyatspi.STATE_FOCUSABLE) and same_place(obj, parent):
            # A view's viewport: the view takes the focus, and is what a screen reader announces.
            continue
        if is_focusable:
            focusable += 1
        else:
            pressable += 1
        where = f"{label} > {role_name} > {path}"
        if not name:
            unnamed += 1
            findings.fail(f"{where}: no name {describe(obj, parent)}")
        elif role == pyatspi.ROLE_COMBO_BOX and name in combo_items(obj) and not labelled(obj):
            combos_named_by_value.append(f"{where} ({describe(obj, parent)})")
        if is_focusable and role in MUTE_ROLES:
            role_faults += 1
            findings.fail(f"{where}: focusable but a {role_name}: nothing tells it can be operated")
        elif is_focusable and role not in CONTROL_ROLES:
            role_faults += 1
            findings.fail(f"{where}: focusable with role {role_name}")
        if "press" in acts and role not in PRESSABLE_ROLES:
            role_faults += 1
            findings.fail(f"{where}: can be pressed but is a {role_name}, not a push button")
        if state_has(obj, pyatspi.STATE_EDITABLE) and role not in EDIT_ROLES:
            role_faults += 1
            findings.fail(f"{where}: editable but a {role_name}, not a text field")
    # Hidden ones count: the rows' Add buttons show only while the rows are typed in by hand. A
    # name may say more than the tooltip ("Add long-term peak" for "Add"), as long as it starts so.
    all_buttons = [safe(lambda b=b: b.name, "") or "" for b in find_all(
        window, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON, hidden_too=True)] if expected_buttons else []
    for wanted in expected_buttons:
        if not any(re.match(re.escape(wanted) + r"\b", name) for name in all_buttons):
            role_faults += 1
            findings.fail(f"{label}: no push button named \"{wanted}\"")
    for combo in combos_named_by_value:
        # Qt names an unlabelled combo box after its current item; only a warning, since a screen
        # reader still says something, just not what the box is for.
        log(f"  warn {combo}: named only by its current item")
    log(f"  {focusable} focusable, {pressable} press-only, {unnamed} unnamed, {role_faults} role faults")
    findings.rows.append((label, focusable, pressable, unnamed, role_faults))
    return push_buttons


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        app_pid = safe(app.get_process_id)
        name = (safe(lambda: app.name, "") or "").lower()
        if (pid and app_pid == pid) or (not pid and name == "corvatek"):
            return app
    return None


def top_windows(app):
    return [w for w in children(app) if showing(w) and safe(w.getRole) in WINDOW_ROLES]


def window_label(window):
    return f"{safe(lambda: window.name, '') or '(untitled)'} [{safe(window.getRoleName, '?')}]"


def find_all(root, predicate, hidden_too=False):
    out = []

    def visit(obj):
        if safe(lambda: predicate(obj)):
            out.append(obj)
        for c in children(obj):
            if hidden_too or showing(c):
                visit(c)

    visit(root)
    return out


def signal_texts(window):
    names = [safe(lambda o=o: o.name, "") or "" for o, _, _ in walk_window(window)]
    short = [n for n in names if n.startswith("Short-term signal:") and SIGNAL_RE.search(n)]
    long_ = [n for n in names if n.startswith("Long-term signal:") and SIGNAL_RE.search(n)]
    return (short[0], long_[0] if long_ else None) if short else None


def new_windows(app, before):
    return [w for w in top_windows(app) if w not in before]


def report_dialogs(windows):
    for w in windows:
        texts = [safe(lambda o=o: o.name, "") for o, _, _ in walk_window(w)]
        log(f"  {window_label(w)} says: " + " | ".join(t for t in texts if t))


def calculate(app, calc, findings, buttons):
    button = buttons.get("Calculate")
    if button is None:
        findings.fail("Calculate: no push button named \"Calculate\" to press, signals not checked")
        return False
    before = top_windows(app)
    do_action(button)
    log("  pressed Calculate, waiting up to 60 s for the signals")
    end = time.monotonic() + 60
    while time.monotonic() < end:
        found = safe(lambda: signal_texts(calc))
        if found:
            short, long_ = found
            log(f"  {short}")
            log(f"  {long_ or 'Long-term signal: (none)'}")
            if long_ is None:
                findings.fail("Calculate: a short-term signal but no \"Long-term signal: ...\"")
            return True
        popped = [w for w in new_windows(app, before) if safe(w.getRole) in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)]
        if popped:
            report_dialogs(popped)
            findings.fail("Calculate: a dialog came up instead of the signals")
            for w in popped:
                close_window(w)
            return True
        time.sleep(0.5)
    findings.fail("Calculate: no \"Short-term signal: BUY|SELL|NOTRADE\" within 60 s")
    return True


def close_window(window):
    """A Close button where there is one, else Escape (a dialog's reject), else Cancel."""
    def closed():
        return not showing(window)

    def press(name):
        for b in find_all(window, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == name):
            if state_has(b, pyatspi.STATE_ENABLED):
                do_action(b, timeout_ms=1000)
                return True
        return False

    def escape():
        # Escape goes to the X input focus; giving a control of the window the focus first puts
        # it there even when the window came up behind another.
        target = find_all(window, lambda o: o.getState().contains(pyatspi.STATE_FOCUSABLE))
        if target:
            safe(lambda: target[0].queryComponent().grabFocus())
        pyatspi.Registry.generateKeyboardEvent(ESCAPE_KEYSYM, None, pyatspi.KEY_SYM)
        return True

    for how, attempt in (("Close", lambda: press("Close")), ("Escape", escape), ("Cancel", lambda: press("Cancel"))):
        if safe(attempt) and wait_for(5, closed):
            return how
    return None


def open_from_menu(app, main, menu, item, findings):
    # The menus' items are not showing until the menu opens; a screen reader presses them anyway.
    bars = find_all(main, lambda o: o.getRole() == pyatspi.ROLE_MENU_BAR)
    matches = [m for bar in bars for m in find_all(
        bar, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name == item and o.parent.parent.name == menu,
        hidden_too=True)]
    if not matches:
        findings.fail(f"menu {menu} > {item}: no such menu item")
        return None
    if not state_has(matches[0], pyatspi.STATE_ENABLED):
        findings.fail(f"menu {menu} > {item}: disabled")
        return None
    before = top_windows(app)
    do_action(matches[0], timeout_ms=1000)
    opened = wait_for(15, lambda: new_windows(app, before))
    if not opened:
        findings.fail(f"menu {menu} > {item}: no window showed within 15 s")
        return None
    return opened[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, default=0, help="the program's process (else the first 'corvatek')")
    args = parser.parse_args()

    def on_alarm(*_):
        raise Timeout()

    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(DEADLINE_S)
    findings = Findings()
    step = "finding the application"
    try:
        pyatspi.setTimeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
        app = wait_for(30, lambda: find_app(args.pid), interval=0.5)
        if app is None:
            log(f"FAIL: no accessible application for pid {args.pid} / 'corvatek' within 30 s"
                " (is the Qt AT-SPI bridge on? QT_QPA_PLATFORM=xcb, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)")
            return 1
        log(f"application: {app.name} (pid {safe(app.get_process_id)})")

        step = "waiting for the calculation window"
        def calc_window():
            for top in top_windows(app):
                for sub in sub_windows(top):
                    if (sub.name or "").startswith("Calculate"):
                        return top, sub
            return None

        found = wait_for(30, calc_window, interval=0.5)
        if found is None:
            log("FAIL: no calculation window (a frame named \"Calculate ...\") within 30 s")
            report_dialogs(top_windows(app))
            return 1
        main_window, calc = found

        step = "checking the main window"
        check_window(main_window, f"{window_label(main_window)} (main)", findings)
        menu_bar = find_all(main_window, lambda o: o.getRole() == pyatspi.ROLE_MENU_BAR)
        tool_bar = find_all(main_window, lambda o: o.getRole() == pyatspi.ROLE_TOOL_BAR)
        if not menu_bar or not tool_bar:
            findings.fail(f"main window: menu bar {'found' if menu_bar else 'missing'},"
                          f" tool bar {'found' if tool_bar else 'missing'}")

        step = "checking the calculation window"
        label = window_label(calc)
        buttons = check_window(calc, label, findings, CALC_BUTTONS)

        step = "calculating"
        log(f"== {label}: Calculate")
        if calculate(app, calc, findings, buttons) and showing(calc):
            step = "checking the calculation window after Calculate"
            check_window(calc, f"{label}, after Calculate", findings)

        for menu, item in MENU_WINDOWS:
            step = f"opening {menu} > {item}"
            window = open_from_menu(app, main_window, menu, item, findings)
            if window is None:
                continue
            step = f"checking {item}"
            check_window(window, window_label(window), findings, how_opened=f" (from {menu} > {item})")
            step = f"closing {item}"
            before = top_windows(app)
            how = close_window(window)
            if how is None:
                findings.fail(f"{window_label(window)}: still open after Close, Escape and Cancel")
            else:
                log(f"  closed with {how}")
            # Whatever closing brought up (a question, a message) is part of the finding.
            extra = new_windows(app, before)
            if extra:
                report_dialogs(extra)
                findings.fail(f"{window_label(window)}: closing it left {', '.join(map(window_label, extra))}")
                for w in extra:
                    close_window(w)
        signal.alarm(0)
    except Timeout:
        findings.fail(f"gave up after {DEADLINE_S} s while {step}")

    log("")
    log(f"{'window':50} {'focusable':>9} {'press-only':>10} {'unnamed':>7} {'role faults':>11}")
    for label, focusable, pressable, unnamed, roles in findings.rows:
        log(f"{label[:50]:50} {focusable:>9} {pressable:>10} {unnamed:>7} {roles:>11}")
    if findings.failures:
        log(f"FAIL: {len(findings.failures)} findings")
        return 1
    log("OK: every control named, roles fit, signals read back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
