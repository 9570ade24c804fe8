#!/usr/bin/env python3
"""The program as a user meets it: started from its build with its INI on a
fresh demo data folder, on its own X display (Xvfb) with a window manager
(openbox), driven from outside with xdotool through its real dialogs.

Each step checks what a person would check (a window, a database row, a
file's bytes). A failing step saves a screenshot of the display beside the
test's output (step-NN-<name>.png) and ends the walk with one message naming
the step.

    walk.py --program NORVEK --make-demo MAKE_DEMO --extension ZQSQLITE
            --pictures FOLDER --source SOURCE --out OUT [--until N]
            [--skip N] [--keep]

--until N stops after step N; --skip N leaves step N out (repeatable) to
walk the steps after one known to fail; --keep leaves the display and the program
running at the end (the display is printed) to look at by hand.
Only the standard library is used.
"""

import argparse
import hashlib
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

ARGS = None
OUT = ""
ENV = {}
PROCS = []
STEP = ("00", "start")


class StepFailed(Exception):
    pass


# ---------------------------------------------------------------------------
# Processes and the display.

def log(text):
    print(f"[{time.monotonic() - T0:6.1f}s] {text}", flush=True)


def run(cmd, check=True, timeout=60, **kw):
    r = subprocess.run(cmd, env=ENV, capture_output=True, text=True, timeout=timeout, **kw)
    if check and r.returncode != 0:
        raise StepFailed(f"{' '.join(cmd)} failed ({r.returncode}): {r.stderr.strip()[:500]}")
    return r


def start_display():
    """Starts Xvfb on a free display number (it picks it: -displayfd) and openbox on it.

    The server does not reset when its last client leaves (-noreset): the
    first check that the window manager is up (xprop) can connect and leave
    before openbox, slow to start on a busy machine, has connected, and a
    server resetting then refuses openbox's connection."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(OUT, "xvfb.log"), "w"))
    os.close(write_fd)
    PROCS.append(xvfb)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or xvfb.poll() is not None:
            raise StepFailed("Xvfb did not start (see xvfb.log)")
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    ENV["DISPLAY"] = ":" + number.decode().strip()
    # openbox writes its own messages on its standard output.
    wm_log = open(os.path.join(OUT, "openbox.log"), "w")
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=ENV, stdout=wm_log, stderr=subprocess.STDOUT)
    PROCS.append(wm)

    # The window manager is up once the root window names its check window.
    def up():
        if wm.poll() is not None:
            with open(os.path.join(OUT, "openbox.log"), errors="replace") as f:
                said = " ".join(f.read().split())[:300]
            raise StepFailed(f"openbox ended ({wm.returncode}): {said or 'without a word'}")
        return wm_ready()
    wait_for(up, 30, "the window manager")
    log(f"display {ENV['DISPLAY']}")


def wm_ready():
    r = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
    return r.returncode == 0 and "window id" in r.stdout


def sanitizer_report():
    """The first line of a sanitizer's report in the program's output."""
    try:
        with open(os.path.join(OUT, "norvek.log"), errors="replace") as f:
            for line in f:
                if "ERROR: AddressSanitizer" in line or "runtime error:" in line or "ERROR: LeakSanitizer" in line:
                    return line.strip()
    except FileNotFoundError:
        pass
    return None


def stop_all():
    for p in reversed(PROCS):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


# ---------------------------------------------------------------------------
# Waiting, windows, input.

def wait_for(predicate, timeout, what, longest=0.4):
    """Asks `predicate` until it gives a true value, which it returns: at
    first every 50 ms, then less and less often, every `longest` seconds at most."""
    deadline = time.monotonic() + timeout
    delay = min(0.05, longest)
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailed(f"waited {timeout:g}s for {what}")
        program_alive()
        time.sleep(delay)
        delay = min(delay * 1.5, longest)


def program_alive():
    if PROGRAM is not None and PROGRAM.poll() is not None:
        raise StepFailed(f"the program ended (exit {PROGRAM.returncode}; see norvek.log)")


def windows(name):
    """Visible windows whose title matches the regular expression `name`."""
    r = run(["xdotool", "search", "--onlyvisible", "--name", name], check=False)
    return [w for w in r.stdout.split() if w]


def title(win):
    return run(["xdotool", "getwindowname", win], check=False).stdout.strip()


def wait_window(name, timeout=20):
    ids = wait_for(lambda: windows(name), timeout, f"a window named /{name}/")
    return ids[-1]


def wait_gone(name, timeout=20):
    wait_for(lambda: not windows(name), timeout, f"the window /{name}/ to close")


def activate(win):
    run(["xdotool", "windowactivate", "--sync", win], check=False)


def key(*keys, win=None):
    for k in keys:
        cmd = ["xdotool", "key", "--clearmodifiers", "--delay", "30"]
        run(cmd + [k])
        time.sleep(0.05)


def type_text(text, delay=40):
    run(["xdotool", "type", "--delay", str(delay), "--", text], timeout=120)
    time.sleep(0.05)


def geometry(win):
    """The window's inside on the screen: x, y, width, height."""
    r = run(["xwininfo", "-id", win])
    g = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)", r.stdout, re.M))
    return (int(g["Absolute upper-left X"]), int(g["Absolute upper-left Y"]), int(g["Width"]), int(g["Height"]))


def click_in(win, dx, dy):
    """A click in a top-level window, `dx`, `dy` from its left and top edges
    (negative: from its right and bottom edges)."""
    x, y, w, h = geometry(win)
    log(f"click in {win} at {x},{y} {w}x{h} + {dx},{dy}")
    click(x + (dx if dx >= 0 else w + dx), y + (dy if dy >= 0 else h + dy))


# A click's pauses: after the pointer moved, between a double click's two
# presses, and after the click.
MOVE_PAUSE = 0.05
DOUBLE_CLICK_PAUSE = 0.08
CLICK_PAUSE = 0.1


def click(x, y, button=1, double=False):
    """A click at (x, y) on the screen: the main window fills the display,
    and every form opens at the same place in it."""
    run(["xdotool", "mousemove", str(x), str(y)])
    time.sleep(MOVE_PAUSE)
    run(["xdotool", "click"] + (["--repeat", "2", "--delay", str(round(DOUBLE_CLICK_PAUSE * 1000))] if double else [])
        + [str(button)])
    time.sleep(CLICK_PAUSE)


class XImages:
    """A connection of the walk's own to the X server, for GetImage of a part
    of the root window: the screen reads that wait for a form (hundreds of
    them) cost a few milliseconds instead of a dump of the whole screen by a
    program. The walk's Xvfb runs without access control."""

    def __init__(self, display):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(10)
        self.sock.connect(f"/tmp/.X11-unix/X{display.lstrip(':').split('.')[0]}")
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self.read(8)
        data = self.read(struct.unpack("<H", head[6:8])[0] * 4)
        if head[0] != 1:
            raise OSError("the X server refused the connection")
        vendor, formats = struct.unpack("<H", data[16:18])[0], data[21]
        self.root = struct.unpack("<I", data[32 + (vendor + 3) // 4 * 4 + 8 * formats:][:4])[0]

    def read(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise OSError("the X server closed the connection")
            out += chunk
        return out

    def image(self, x, y, w, h):
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, w, h, 0xFFFFFFFF))
        while True:
            head = self.read(32)
            if head[0] == 1:
                return self.read(struct.unpack("<I", head[4:8])[0] * 4)
            if head[0] == 0:
                raise OSError(f"GetImage failed (X error {head[1]})")
            # An event every client gets (MappingNotify when xdotool maps a key): passed over.


XIMAGES = None


def grab(region, popups=False):
    """A fingerprint of a part of the screen (x, y, width, height), read with
    GetImage on the root window (xwd's dump of the screen if that fails).
    Both leave out windows of another depth than the screen's, such as a
    drop-down list's popup: with `popups`, ImageMagick's import, which reads
    every window, is used."""
    global XIMAGES
    x, y, w, h = region
    if not popups and XIMAGES is not False:
        try:
            if XIMAGES is None or XIMAGES.display != ENV["DISPLAY"]:
                XIMAGES = XImages(ENV["DISPLAY"])
                XIMAGES.display = ENV["DISPLAY"]
            return hash(XIMAGES.image(x, y, w, h))
        except OSError as e:
            log(f"GetImage: {e}; xwd from now on")
            XIMAGES = False
    if shutil.which("xwd") and not popups:
        data = subprocess.run(["xwd", "-root", "-silent"], env=ENV, capture_output=True, timeout=30).stdout
        if len(data) >= 100:
            f = struct.unpack(">25I", data[:100])
            header, ncolors, bits, line = f[0], f[19], f[11], f[12]
            start = header + 12 * ncolors
            step = bits // 8
            return hash(b"".join(data[start + row * line + x * step:start + row * line + (x + w) * step]
                                 for row in range(y, y + h)))
    r = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "rgb:-"], env=ENV,
                       capture_output=True, timeout=30)
    return hash(r.stdout)


def settle(region, before, timeout=20, what="the screen to change", popups=False):
    """Waits until the region differs from `before` (a form drawn, a list
    filled), then gives the drawing a moment to end. A blinking text cursor
    keeps a region from ever holding still, so no more is waited for."""
    wait_for(lambda: grab(region, popups) != before, timeout, what)
    time.sleep(0.3)


def brightness(x, y, size=8):
    """The mean brightness (0 to 1) of a small square of the screen around (x, y)."""
    r = run(["import", "-window", "root", "-crop", f"{size}x{size}+{x - size // 2}+{y - size // 2}",
             "-format", "%[fx:mean]", "info:"])
    return float(r.stdout.strip())


def ticked(x, y):
    """A check box at (x, y) shows its tick (its white square darkened)."""
    return brightness(x, y) < 0.9


def act(region, action, what, timeout=20, retries=0, popups=False):
    """Does `action` (keys, a click) and waits for the region of the screen to
    show its result. With `retries`, an action that showed nothing within a
    few seconds is done again (a key the program lost while it was taking
    the focus). `popups`: the result is a drop-down list's popup (see grab)."""
    before = grab(region, popups)
    for attempt in range(retries + 1):
        action()
        try:
            settle(region, before, timeout if attempt == retries else 4, what, popups)
            return
        except StepFailed:
            if attempt == retries:
                raise
            log(f"nothing showed for {what}; again")


def shot(name):
    path = os.path.join(OUT, name)
    run(["import", "-window", "root", path], check=False, timeout=30)
    return path


# ---------------------------------------------------------------------------
# The database and the files.

def db(sql):
    """Rows of a query on the data folder's database, through the sqlite3 shell
    with the program's extension (its text order ZQ)."""
    r = run(["sqlite3", "-batch", "-separator", "|", "-cmd", f".load {EXTENSION}", "-cmd", ".timeout 5000",
             DATABASE, sql])
    return [line for line in r.stdout.splitlines()]


def db_value(sql):
    rows = db(sql)
    return rows[0] if rows else None


def wait_db(sql, expected, timeout=20):
    """Waits until the query's first value is `expected` (a value or a predicate)."""
    test = expected if callable(expected) else (lambda v: v == expected)
    last = []

    def check():
        last[:] = [db_value(sql)]
        return test(last[0])

    try:
        return wait_for(check, timeout, f"{sql} to give {expected if not callable(expected) else 'the value'}")
    except StepFailed as e:
        raise StepFailed(f"{e}; it gave {last[0]!r}")


# ---------------------------------------------------------------------------
# Steps.

STEPS = []


def step(number, name):
    def register(fn):
        STEPS.append((number, name, fn))
        return fn
    return register


def main_window():
    return wait_window(r"^R\.U\.D\. VESTRA")


@step(0, "start")
def start_program():
    global PROGRAM
    PROGRAM = subprocess.Popen([NORVEK], env=ENV, cwd=DATA, stdout=open(os.path.join(OUT, "norvek.log"), "a"),
                               stderr=subprocess.STDOUT)
    PROCS.append(PROGRAM)
    win = wait_window(r"^R\.U\.D\. VESTRA", timeout=60)
    activate(win)
    wait_for(lambda: run(["xdotool", "getactivewindow"], check=False).stdout.strip() == win, 20,
             "the main window to take the keyboard")
    # Its background picture is drawn after the window shows: the first
    # form's wait must not take that for the form.
    wait_still(FORM, 20, "the main window's drawing to end")
    global BACKGROUND
    BACKGROUND = grab(SPOT)


def click_background():
    """A click on the main window's background, beside the forms: the main
    menu form becomes the active one, and the open form must stay drawn in
    front of it (SPOT must not show the background)."""
    click(*BACKGROUND_POINT)
    time.sleep(0.5)
    if grab(SPOT) == BACKGROUND:
        raise StepFailed("a click on the main window's background hid the open form")


def wait_still(region, timeout, what):
    """Waits until the region shows the same twice, a quarter of a second apart."""
    last = [grab(region)]

    def still():
        time.sleep(0.25)
        now = grab(region)
        same, last[0] = now == last[0], now
        return same
    wait_for(still, timeout, what)


# Where the forms open: the middle of the main window.
FORM = (300, 330, 680, 420)
# A spot every panel of the walk covers, what the main window's background
# shows there with no form open, and a point of the background beside the forms.
SPOT = (560, 480, 120, 40)
BACKGROUND = None
BACKGROUND_POINT = (1200, 650)
# The demo's first taxpayer, HERRERA JOSE LUIS, as the database keeps a CUIT
# (an amount: ten-thousandths), and his declaration of December 2016.
HERRERA = 201478362530000
DEC2016 = f"IbCuit = {HERRERA} AND DJMAno = 2016 AND DJMMes = 12 AND DJMSec = 0"

# The walk's own taxpayer: a limited company in CAPITAL (postal code 5000).
NEW_CUIT = 307123456710000


def fill(*values, replace=False):
    """Types each value into the focused box and moves on with Tab (None: the
    box is left as it is); with `replace`, over what the box shows."""
    for v in values:
        if v:
            if replace:
                key("ctrl+a")
            type_text(v)
        key("Tab")
        time.sleep(0.15)


@step(1, "new-taxpayer")
def new_taxpayer():
    activate(main_window())
    # Alt+C opens the taxpayer list; Esc closes it.
    act(FORM, lambda: key("alt+c"), "the taxpayer list (Alt+C)", retries=2)
    wait_still(FORM, 20, "the taxpayer list to be drawn")
    # Its close button (Esc would close the program if the key reached the main window).
    act(FORM, lambda: click(937, 655), "the taxpayer list to close", retries=2)
    # From the menu: Padrón > Contribuyentes, then the new-taxpayer button.
    key("alt+p")
    time.sleep(0.3)
    act(FORM, lambda: key("Return"), "the taxpayer list (Padrón > Contribuyentes)")
    act(FORM, lambda: click(937, 431), "the new-taxpayer panel (Datos del Contribuyente)")
    # The CUIT of a legal person presets "Persona Jurídica", "Sociedad Anónima".
    fill("30712345671", "METALURGICA DEL NORTE S.A.", "METALNOR",
         "B", "1", "3456", None,                          # registration, control system
         "AV. INDUSTRIA", "1200", "2", "B", "3", None, None, None, "CENTRO")
    fill("5000")  # the postal code finds CAPITAL, province 1
    wait_db("SELECT LocCod FROM LOCALIDAD WHERE LocPos = '5000'", lambda v: v is not None)
    fill(None,                                            # legal form
         "5", "1", "01/03/2015", "15/03/2015", "12", "GOMEZ RAUL", "3514445566", None,   # ..., role
         "20173458127")                                   # the signer's CUIT
    type_text("admin@metalnor.test")
    key("shift+Tab")  # back to the signer's CUIT: the e-mail is left and checked
    time.sleep(0.3)
    click(954, 390)  # save
    row = wait_db(f"SELECT IbRazon || '|' || LocCod || '|' || PJurCod || '|' || IbCaracCuit || '|' || IbFirNomb "
                  f"FROM IBMAE WHERE IbCuit = {NEW_CUIT}", lambda v: v is not None)
    expected = "METALURGICA DEL NORTE S.A.|{}|1|201734581270000|GOMEZ RAUL".format(
        db_value("SELECT LocCod FROM LOCALIDAD WHERE LocPos = '5000'"))
    if db_value(f"SELECT IbRazon || '|' || LocCod || '|' || PJurCod || '|' || IbCaracCuit || '|' || IbFirNomb "
                f"FROM IBMAE WHERE IbCuit = {NEW_CUIT}") != expected:
        raise StepFailed(f"the new taxpayer is {row!r}, expected {expected!r}")
    # The saved taxpayer's data panel stays open with its pages.


def saved(sql, expected, entry_save, what):
    """Clicks an entry's save button until the row is in the database (a
    click the entry lost while it took the focus is given again)."""
    for attempt in range(2):
        click(*entry_save)
        try:
            return wait_db(sql, expected, timeout=6 if attempt == 0 else 15)
        except StepFailed:
            if attempt == 1:
                raise StepFailed(f"{what} was not saved (see the screenshot)")
            log(f"{what} was not saved; save again")


def save_activity(code, start, box=None):
    """Types the start date of the activity entry's code `code` (already
    validated) and saves it, until its row is in the database: keys can be
    lost while the date box takes the focus, and the save then asks for the
    date ("Ingrese Fecha de Inicio"), which is typed again."""
    for attempt in range(3):
        click(577, 507)  # Inicio
        time.sleep(0.3)
        key("ctrl+a")
        type_text(start, delay=80)
        key("Tab")
        time.sleep(0.3)
        click(878, 411)  # save
        try:
            wait_db(f"SELECT count(*) FROM IBACTIV WHERE IbCuit = {NEW_CUIT} AND ActCod = {code}", "1", timeout=5)
            return
        except StepFailed:
            if attempt == 2:
                raise
            log(f"the activity {code} was not saved; its start date is typed again")
            box = message(box, timeout=5)
            key("Return")
            wait_gone("^Norvek$")
            main_has_keyboard()


# The tabs of the taxpayer data panel's pages.
ACTIVITIES_TAB, UNITS_TAB, PARTNERS_TAB, CBU_TAB = (408, 375), (533, 375), (648, 375), (718, 375)
# The activity entry's title bar, and where its type list drops down.
ACTIVITY_TITLE = (380, 365, 500, 16)
ACTIVITY_TYPE_LIST = (410, 390, 140, 50)
# The nomenclature query (Consulta de Actividades) over the activity entry.
NOMENCLATURE = (260, 330, 700, 170)


@step(2, "activities-partner-bank-account")
def activities_partner_bank_account():
    # The data panel of the new taxpayer, page "Actividades": a new activity.
    act(FORM, lambda: click(*ACTIVITIES_TAB), "the page Actividades")
    act(FORM, lambda: click(350, 683), "the activity entry (Actividades del Contribuyente)")
    # Esc with the type list dropped down closes the list; the entry stays open.
    # Its title bar is taken with the list down, the entry then the active window.
    act(ACTIVITY_TYPE_LIST, lambda: click(475, 404), "the type list to drop down (Tipo)", popups=True)
    title = grab(ACTIVITY_TITLE)
    act(ACTIVITY_TYPE_LIST, lambda: key("Escape"), "the type list to close (Esc)", popups=True)
    for _ in range(8):  # the entry is watched a while: a close runs after the list's own
        time.sleep(0.25)
        if grab(ACTIVITY_TITLE) != title:
            raise StepFailed("Esc in the dropped-down type list closed the activity entry")
    # Keys typed as the entry opens are lost although the code box shows
    # the focus; a click in the box first.
    click(631, 405)
    key("ctrl+a")
    type_text("642021")  # SERVICIOS DE TELEFONIA CELULAR MOVIL
    key("Tab")
    box = message()  # Esta actividad tiene vigencia a partir del Periodo Fiscal 2016 en adelante.!
    key("Return")
    wait_gone("^Norvek$")
    main_has_keyboard()
    save_activity(642021, "01/01/2016", box)

    # A second activity, its code chosen in the nomenclature query that F4
    # in the code box opens: a restaurant, whose special-minimum categories
    # become the activity's units when it is saved.
    act(FORM, lambda: click(350, 683), "the second activity entry")
    click(631, 405)
    act(NOMENCLATURE, lambda: key("F4"), "the nomenclature query (F4, Consulta de Actividades)", retries=2)
    type_text("RESTAURANTES")
    # The first line found, 552111 SERVICIOS DE RESTAURANTES Y CANTINAS SIN
    # ESPECTÁCULO, is the current one (its rows came after the first slice
    # of the load had looked at a screenful of others).
    act((260, 345, 640, 100), lambda: key("Return"), "the activities found for RESTAURANTES")
    act(NOMENCLATURE, lambda: click(987, 365), "the query to close with the chosen code (Seleccionar)")
    # Leaving the code box validates the code the query put there: its description shows.
    act((375, 415, 470, 40), lambda: key("Tab"), "the description of the chosen code")
    save_activity(552111, "01/06/2020")
    wait_db(f"SELECT IbActivNro || '|' || IbActivTipo FROM IBACTIV WHERE IbCuit = {NEW_CUIT} AND ActCod = 552111",
            "2|2")
    wait_db(f"SELECT group_concat(UniNro || ':' || MinNro, ' ') FROM IBUNIDAD WHERE IbCuit = {NEW_CUIT} "
            f"AND IbActivNro = 2", "1:35 2:36")

    # Page "Habitaciones y/o Plazas": the unit of category 2 (up to ten
    # tables) gets eight tables; its 2017 minimum is 8 x 50.00 a month x 12.
    act(FORM, lambda: click(*UNITS_TAB), "the page Habitaciones y/o Plazas")
    click(480, 460)  # the second unit
    act(FORM, lambda: click(418, 657), "the unit entry (Unidades Especiales)")
    click(468, 440)  # Cantidad
    key("ctrl+a")
    type_text("8", delay=80)
    key("Tab")
    time.sleep(0.3)
    saved(f"SELECT MinNro || '|' || UniCant || '|' || UniMinimo2017 FROM IBUNIDAD WHERE IbCuit = {NEW_CUIT} "
          f"AND IbActivNro = 2 AND UniNro = 2", "36|8|4800.0", (963, 390), "the unit")
    # The units roll up into their activity.
    wait_db(f"SELECT IbActivTotalUni || '|' || IbActivMinAnual2017 FROM IBACTIV WHERE IbCuit = {NEW_CUIT} "
            f"AND IbActivNro = 2", "8|4800.0")

    # Page "Socios": a partner of the company.
    act(FORM, lambda: click(*PARTNERS_TAB), "the page Socios")
    act(FORM, lambda: click(367, 657), "the partner entry (Socios)")
    click(580, 477)  # CUIT
    key("ctrl+a")
    fill("20173458127", "GOMEZ RAUL", "PRESIDENTE", "01/03/2015")
    # The start date as the database keeps it: days since 30/12/1899.
    saved(f"SELECT SocioNro || '|' || SocioCuit || '|' || SocioNom || '|' || SocioCargo || '|' || "
          f"CAST(SocioFecIni AS INTEGER) FROM IBSOCIOS WHERE IbCuit = {NEW_CUIT}",
          "1|201734581270000|GOMEZ RAUL|PRESIDENTE|42064", (877, 438), "the partner")

    # A bank account: the CBU's bank code 011 names the demo bank AR-009.
    act(FORM, lambda: click(*CBU_TAB), "the page Nro. CBU")
    act(FORM, lambda: click(366, 658), "the bank account entry (CBU del Contribuyente)")
    click(545, 484)  # CBU Nro
    time.sleep(0.2)
    type_text("0110599520000001234567", delay=60)
    act((400, 520, 480, 40), lambda: key("Tab"), "the CBU's bank and account number")
    click(912, 490)  # save (right of the bank's name, whole at 44 characters)
    wait_db(f"SELECT AGAgente FROM IBCBU WHERE IbCuit = {NEW_CUIT} AND CBUNro = '0110599520000001234567'", "AR-009")
    if windows("^Norvek$"):
        raise StepFailed("a message came up for the bank account (No existe Agentes?)")
    # With an activity the data panel may close; then the list.
    act(FORM, lambda: click(957, 484), "the taxpayer's data panel to close")
    act(FORM, lambda: click(937, 655), "the taxpayer list to close")


# The walk's declaration: October 2026 of its own taxpayer, due on 18/11/2026,
# so that a payment today (the program's default payment date) is late.
OCT2026 = f"IbCuit = {NEW_CUIT} AND DJMAno = 2026 AND DJMMes = 10 AND DJMSec = 0"
# The lower half of the settlement panel, shown by Continuar.
SETTLING = (540, 500, 380, 260)


@step(3, "new-declaration")
def new_declaration():
    activate(main_window())
    key("alt+l")
    time.sleep(0.3)
    act(FORM, lambda: key("d"), "the declaration register (DDJJ Mensual)")
    act((400, 380, 400, 300), lambda: click(581, 362), "the taxpayer list to drop down")
    act((860, 350, 110, 25), lambda: (click(480, 782), key("Tab")),  # METALURGICA DEL NORTE S.A.
        "the register to take the new taxpayer's CUIT")
    act(FORM, lambda: click(1016, 410), "the new declaration panel (Nueva DDJJ Mensual - Hecho Imponible)")
    # The period: leaving the month box creates the declaration with a line
    # per activity and finds its due date.
    for attempt in range(3):
        click(399, 318)  # year
        key("ctrl+a")
        type_text("2026", delay=80)
        key("Tab")
        time.sleep(0.2)
        key("ctrl+a")
        type_text("10", delay=80)
        key("Tab")
        try:
            wait_db(f"SELECT count(*) FROM IBDJACT WHERE {OCT2026}", "2", timeout=6)
            break
        except StepFailed:
            if attempt == 2:
                raise
            log("the declaration was not created; its period is typed again")
    # Modificar: the first line's determination form, its base typed; the
    # telephony's rate of 0 leaves the minimum of 150.00.
    act(FORM, lambda: click(953, 356), "the determination form (Determinación por Actividad)")
    key("ctrl+a")
    type_text("250000", delay=80)
    key("Tab")
    message()  # Esta Actividad esta sujeta un mínimo de acuerdo a Ley 7114/2016
    key("Return")
    wait_gone("^Norvek$")
    click(930, 592)  # save: the form closes, the line has its base and its minimum tax
    wait_db(f"SELECT DJAImp || '|' || DJAImpDet FROM IBDJACT WHERE {OCT2026} AND IbActivNro = 1",
            "2500000000|1500000")
    # The second line, the restaurant with its eight tables: 4 % of 5000.00
    # is 200.00, below the units' minimum of 8 x 50.00 = 400.00, which it gets.
    click(500, 386)
    time.sleep(0.3)
    act(FORM, lambda: click(953, 356), "the second line's determination form")
    key("ctrl+a")
    type_text("5000", delay=80)
    key("Tab")
    time.sleep(0.3)
    click(930, 592)
    wait_db(f"SELECT DJACantUni || '|' || DJAImp || '|' || DJAAlic || '|' || DJAImpDet FROM IBDJACT "
            f"WHERE {OCT2026} AND IbActivNro = 2", "8|50000000|40000|4000000")
    # Continuar: the declaration's tax stored, the settlement half opens.
    act(SETTLING, lambda: click(953, 397), "the settlement half of the panel (Continuar)")
    wait_db(f"SELECT DJMBImp || '|' || DJMIDet || '|' || DJMTotal FROM IBDJMAE WHERE {OCT2026}",
            "2550000000|5500000|5500000")
    # The calculator on the Mínimo box: its amount is stored when the box
    # is left. Then it is put back.
    minimo_by_calculator(OCT2026, "the Mínimo box")



# The deductions panel (Carga de Deducciones) over the settlement panel: its
# pages' tabs, and the new-row button every page shares (the panel is 40
# pixels wider than drawn, its retentions' columns whole).
DEDUCTIONS = (310, 400, 600, 300)
NEW_DEDUCTION = (900, 475)
# The tax-credit entry (Crédito Fiscal, over the payments panel), and the
# month cell of its lines' new row.
CREDIT = (360, 300, 560, 440)
CREDIT_NEW_LINE = (405, 528)


def deduction_entry(tab, title):
    """Opens the entry of a new row on the deductions panel's page `tab` (a click on its tab first)."""
    if tab:
        act((320, 440, 530, 30), lambda: click(*tab), f"the page of {title}")
    act((440, 360, 400, 300), lambda: click(*NEW_DEDUCTION), f"the entry {title}")


@step(4, "deductions")
def deductions():
    # The settlement panel is open on the declaration; "Retención" opens the
    # deductions panel on its first page.
    act(DEDUCTIONS, lambda: click(686, 583), "the deductions panel (Carga de Deducciones)")

    # A retention by an agent of the demo's retention group (RB).
    deduction_entry(None, "Carga de Retenciones")
    click(553, 470)  # Agente
    type_text("105135", delay=80)  # HORMIGONERA KALMERIA NORTE S.A.C.I.F.
    key("Tab")
    time.sleep(0.5)
    fill("1", "4567", "2026", "15/10/2026", "30", replace=True)  # branch, number, year, date, amount
    saved(f"SELECT DJRETAgente || '|' || DJRETImp FROM IBDJRETEN WHERE {OCT2026}", "105135|300000",
          (812, 476), "the retention")
    act(DEDUCTIONS, lambda: click(812, 521), "the retention entry to close")

    # A perception by an agent of the perception group (PB), with its certificate.
    deduction_entry((441, 417), "Carga de Percepciones")
    click(545, 428)  # Agente
    type_text("115430", delay=80)  # MAYORISTA EL VIÑEDO S.R.L.
    key("Tab")
    time.sleep(0.5)
    key("Down")  # Tipo Comprobante: Con Constancia
    key("Tab")
    time.sleep(0.3)
    fill("20/10/2026", "8910", "2026", replace=True)  # date, certificate number and year
    click(605, 648)  # Importe Percibido (the invoice boxes are locked)
    fill("20", replace=True)
    saved(f"SELECT DJPERAgente || '|' || DJPERTipo || '|' || DJPERImp FROM IBDJPERCEP WHERE {OCT2026}",
          "115430|1|200000", (812, 434), "the perception")
    act(DEDUCTIONS, lambda: click(812, 479), "the perception entry to close")

    # A bank collection on the account of step 2: its CBU finds the bank.
    deduction_entry((570, 417), "Carga de Bancarización")
    click(604, 482)  # CBU
    type_text("0110599520000001234567", delay=60)
    key("Tab")
    time.sleep(0.5)
    fill("25/10/2026", "10", replace=True)  # date, amount
    # (Its buttons stand right of the agent's name, whole at 44 characters.)
    saved(f"SELECT CBUNro || '|' || DJBANImp FROM IBDJBANCA WHERE {OCT2026}",
          "0110599520000001234567|100000", (843, 530), "the bank collection")
    act(DEDUCTIONS, lambda: click(843, 578), "the bank collection entry to close")

    # A prior balance of September (the entry closes after its save).
    deduction_entry((704, 417), "Carga de Saldo Anterior")
    click(536, 497)  # Importe; the origin is preset to the month before
    key("ctrl+a")
    type_text("5", delay=80)
    key("Tab")
    saved(f"SELECT IbSaldoAntAno || '/' || IbSaldoAntMes || '|' || IbSaldoImp FROM IBSALDO WHERE {OCT2026}",
          "2026/9|50000", (853, 472), "the prior balance")

    # A relief of 5 % by law: its amount is 5 % of the determined tax, 27.50.
    deduction_entry((819, 417), "Carga de Desgravacion")
    fill("5", "LEY 7114", replace=True)  # percentage (focused), law
    saved(f"SELECT IbDesgraPorc || '|' || IbDesgraLey || '|' || IbDesgraImp FROM IBDESGRA WHERE {OCT2026}",
          "50000|LEY 7114|275000", (783, 495), "the relief")

    # Back on the settlement panel: 550 less 30, 20, 10, 5 and 27.50.
    act(SETTLING, lambda: click(960, 498), "the deductions panel to close")
    wait_db(f"SELECT DJMReten || '|' || DJMPercep || '|' || DJMBanca || '|' || DJMSAnt || '|' || DJMDesg || '|' "
            f"|| DJMTotal FROM IBDJMAE WHERE {OCT2026}", "300000|200000|100000|50000|275000|4575000")

    # A payment on account through the payments panel (Pagos a Cuenta): an
    # advance paid at the head office, within the period.
    act((250, 280, 740, 480), lambda: click(686, 655), "the payments panel (Carga Pago a Cuenta y Crédito Fiscal)")
    act((380, 340, 520, 360), lambda: click(1010, 451), "the entry Carga de Pago a Cuenta", retries=2)
    key("Down")  # Tipo de Pago: Anticipo de Impuesto
    key("Tab")
    time.sleep(0.3)
    key("Down")  # Delegación: Casa Central
    key("Tab")
    time.sleep(0.3)
    fill("123", "2026", "05/10/2026", "3", replace=True)  # settlement number, year, payment date, amount
    # (Its save button stands right of the remark's box, whole at 50 characters.)
    saved(f"SELECT IbPagaCueTipo || '|' || IbPagaCueLiqNro || '|' || IbPagaCueImp FROM IBPAGACUE WHERE {OCT2026}",
          "1|123|30000", (900, 391), "the payment on account")
    act(SETTLING, lambda: click(1082, 440), "the payments panel to close")
    wait_db(f"SELECT DJMPagACta || '|' || DJMTotal FROM IBDJMAE WHERE {OCT2026}", "30000|4545000")

    # A tax credit from the settlement panel's box "Crédito Fiscal" (the same
    # panel on its page of credits): a credit of 2025 of 10 % of an annual
    # tax of 1200.00 (the regime R.G. 2958/2013, preset by the year), 120.00
    # with a monthly limit of 10.00, of which 10.00 are used in October 2026.
    act((250, 280, 740, 480), lambda: click(686, 679), "the payments panel on its page Crédito Fiscal")
    act(CREDIT, lambda: click(1010, 450), "the tax-credit entry (Crédito Fiscal)")
    click(627, 345)  # Periodo Fiscal origen del Crédito
    key("ctrl+a")
    type_text("2025", delay=80)
    key("Tab")
    time.sleep(0.3)
    key("ctrl+a")
    type_text("1200", delay=80)  # Impuesto Anual Determinado
    key("Tab")
    time.sleep(0.3)
    # Into the lines: the credit is checked and written first.
    credit = f"SELECT IbBenefImpu || '|' || IbCredFisNro || '|' || IbBenefCredFisImp || '|' || IbBenefUsado " \
             f"FROM IBBENEF WHERE IbCuit = {NEW_CUIT} AND IbBenefAno = 2025"
    click(*CREDIT_NEW_LINE)
    wait_db(credit, "12000000|3|1200000|0")
    # The month, Enter to "Importe a usar" (the year of use is the year
    # after the credit's), the amount, and Tab past the last cell commits
    # the row after the notice of the monthly limit.
    act((370, 500, 280, 25), lambda: type_text("10", delay=80), "the month typed into the new line")
    key("Return")
    time.sleep(0.3)
    type_text("10", delay=80)
    key("Tab")
    box = message()  # Limite Mensual:     10.00
    key("Return")
    wait_gone("^Norvek$")
    wait_db(f"SELECT IbBenefMes || '|' || IbBenefMesAno || '|' || IbBenefSubTotal FROM IBBENEF1 "
            f"WHERE IbCuit = {NEW_CUIT} AND IbBenefAno = 2025", "10|2026|100000")
    # The next new line, the cursor on its month: Tab goes on past "Año",
    # which takes no typing, to the amount, as Enter does.
    act((370, 500, 280, 60), lambda: type_text("11", delay=80), "the month typed into the next new line")
    key("Tab")
    time.sleep(0.3)
    type_text("10", delay=80)
    key("Tab")
    try:
        message(timeout=10)  # Limite Mensual:     10.00
    except StepFailed:
        raise StepFailed("Tab from the month of a credit line did not go on past Año to the amount")
    key("Return")
    wait_gone("^Norvek$")
    wait_db(f"SELECT IbBenefSubTotal FROM IBBENEF1 WHERE IbCuit = {NEW_CUIT} AND IbBenefAno = 2025 "
            f"AND IbBenefMes = 11 AND IbBenefMesAno = 2026", "100000")
    # Leaving the lines (Cancelar) stores the used total and the
    # declaration's credit total; the entry closes.
    click(888, 405)
    wait_db(credit, "12000000|3|1200000|200000")
    act(SETTLING, lambda: click(1082, 440), "the payments panel to close")
    wait_db(f"SELECT DJMCredFiscal || '|' || DJMTotal FROM IBDJMAE WHERE {OCT2026}", "100000|4445000")


# Interest rates as the office publishes them: six brackets, the sixth open,
# here with a new rate from 2024.
RATES_2026 = "".join(line + "\r\n" for line in [
    '1,19910401,20020131,1.00,38,1991,"A",10,0.00,""', '2,20020201,20080331,2.00,12,2002,"A",10,0.00,""',
    '3,20080401,20141231,2.50,51,2008,"A",10,0.00,""', '4,20150101,20190930,3.00,1047,2014,"A",10,0.00,""',
    '5,20191001,20231231,4.00,1893,2019,"A",10,0.00,""', '6,20240101,0,2.75,3105,2025,"A",10,0.00,""'])


@step(5, "rates-import")
def rates_import():
    # The settlement panel is open over the register (it waits, the register
    # waits for it): a click on the main window's background leaves it in
    # front, and the menu works from there.
    click_background()
    path = os.path.join(HOME, "Norvek", "TASAS2026.TXT")
    with open(path, "w", newline="") as f:
        f.write(RATES_2026)
    if db_value("SELECT count(*) FROM IBTASAS") != "6":
        raise StepFailed("the demo should have six interest brackets")
    key("alt+n")
    time.sleep(0.3)
    act(FORM, lambda: key("Down", "Down", "Down", "Return"), "the rates panel (Mantenimiento > Actualiza Tasas de Interes)")
    click(869, 462)  # import
    choose_file("ACTUALIZACION DE TABLAS DE INTERESES", path)
    wait_window("^Norvek$", timeout=30)  # Actualizado!
    key("Return")
    wait_gone("^Norvek$")
    wait_db("SELECT count(*) || ' ' || max(TaTasa) FILTER (WHERE TaTramo = 6) FROM IBTASAS", "6 27500")
    act(FORM, lambda: click(869, 595), "the rates panel to close")
    # The late payment of the next step gets its interest from these rates.


@step(6, "late-payment")
def late_payment():
    # "Presenta y Paga": today's payment date is after the due date of
    # 18/11/2026, so days late and interest show, and the amount due has it.
    act((250, 580, 680, 180), lambda: click(288, 556), "the interest (Presenta y Paga)")
    settlement = (f"SELECT DJMPOoP || '|' || DJMTotal || '|' || DJMInteres || '|' || DJMDepTotal "
                  f"FROM IBDJMAE WHERE {OCT2026}")
    wait_db(settlement, lambda v: v is not None and v.startswith("P|4445000|") and int(v.split("|")[2]) > 0)
    row = db_value(settlement)
    _, total, interest, due = (int(x) for x in ["0"] + row.split("|")[1:])
    if due != total + interest:
        raise StepFailed(f"the amount due {due} is not the balance {total} plus the interest {interest}")
    log(f"interest {interest / 10000:.2f} on a balance of {total / 10000:.2f}")
    # Confirm: the panel closes, the register lists the declaration.
    act(FORM, lambda: click(953, 701), "the settlement panel to close (confirm)")
    if windows("^Norvek$"):
        raise StepFailed("a message came up at the confirm")
    wait_db(f"SELECT DJMFecPago IS NOT NULL FROM IBDJMAE WHERE {OCT2026}", "1")
    close_register()



def money(raw):
    return int(raw) / 10000


def pdf_text(path):
    """The text of a PDF; empty while it is still being written."""
    r = run(["pdftotext", "-layout", path, "-"], check=False)
    return r.stdout if r.returncode == 0 else ""


def print_to_pdf(dialog_title, path):
    """The real print dialog, printing to a PDF file: the output file typed in."""
    win = wait_window("^" + re.escape(dialog_title) + "$")
    key("alt+f", "ctrl+a")
    type_text(path)
    # The file name box may show its completer, which takes Enter and the
    # first click: the "Imprimir" button (bottom right, left of "Cancelar")
    # is clicked until the dialog closes.
    for attempt in range(3):
        click_in(win, -140, -28)
        try:
            wait_gone("^" + re.escape(dialog_title) + "$", timeout=5 if attempt < 2 else 20)
            break
        except StepFailed:
            if attempt == 2:
                raise
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0 and pdf_text(path).strip(), 30,
             f"the PDF {path}")
    return pdf_text(path)


def choose_file(dialog_title, path):
    """The real file chooser: the file's path typed into its name box, then
    Enter. Keys typed while the box's completer list comes up can be lost: a
    path that came out wrong gets the dialog's "not found" message, which is
    closed and the path typed again, more slowly."""
    name = "^" + re.escape(dialog_title) + "$"
    wait_window(name, timeout=30)
    for attempt in range(3):
        key("ctrl+a")
        type_text(path, delay=60 + 40 * attempt)
        key("Return")
        wait_for(lambda: len(windows(name)) != 1, 20, f"the file dialog {dialog_title!r} to take {path}")
        if not windows(name):
            return
        log(f"the file dialog did not take {path} (try {attempt + 1})")
        key("Return")  # the message about the file
        wait_for(lambda: len(windows(name)) == 1, 10, "the file dialog's message to close")
    raise StepFailed(f"the file dialog {dialog_title!r} did not take {path}")


@step(9, "withholding-import")
def withholding_import():
    activate(main_window())
    act(FORM, lambda: key("alt+l", "r"), "the withholding load panel (Liquidación > Retenciones/Percepciones)")
    act((430, 400, 370, 400), lambda: click(612, 376), "the taxpayer list to drop down")
    act((300, 420, 600, 260), lambda: click(480, 642), "the declarations of HERRERA JOSE LUIS")
    reten_before = money(db_value(f"SELECT DJMReten FROM IBDJMAE WHERE {DEC2016}"))
    rows_before = int(db_value(f"SELECT count(*) FROM IBDJRETEN WHERE {DEC2016}"))

    click(340, 674)  # December 2016
    act((530, 420, 300, 160), lambda: click(960, 628), "the import panel (Importación de Datos)")
    if not ticked(562, 549):
        click(562, 549)  # Retenciones
    wait_for(lambda: ticked(562, 549), 5, "Retenciones to be ticked")

    # A file with errors: nothing is incorporated, the errors are listed.
    click(925, 483)  # Continuar
    before = grab((950, 370, 80, 100))
    choose_file("IMPORTACION DE RETENCIONES", os.path.join(HOME, "Norvek", "RETENCIONES_CON_ERRORES.TXT"))
    codes = wait_db("SELECT group_concat(IPTError, ' ') FROM (SELECT IPTError FROM IMPORTA ORDER BY IPTError)",
                    "1 2 3 11 12 21")
    settle((950, 370, 80, 100), before, what="the error panel (WERRORES)")
    if int(db_value(f"SELECT count(*) FROM IBDJRETEN WHERE {DEC2016}")) != rows_before:
        raise StepFailed("the file with errors added retentions")
    click(989, 394)  # print
    wait_window("^Importa$")
    act((640, 430, 140, 120), lambda: click(698, 442), "the destination list", popups=True)
    key("Down", "Return")  # Impresora
    click(580, 499)  # OK
    text = print_to_pdf("Imprimir - Importa", os.path.join(OUT, "rimporta.pdf"))
    for expected in ("Listado de Errores de Importación", "No es Agente", "No Coincide CUIT de Contribuyente"):
        if expected not in text:
            raise StepFailed(f"the printed error list lacks {expected!r}")
    act(FORM, lambda: click(989, 443), "the error panel to close, back to the import panel")

    # The clean file: its three retentions join the declaration, its totals change.
    click(925, 483)  # Continuar
    choose_file("IMPORTACION DE RETENCIONES", os.path.join(HOME, "Norvek", "RETENCIONES.TXT"))
    wait_window("^Norvek$")  # Incorporado.Sin Errores de Importación
    key("Return")
    wait_gone("^Norvek$")
    wait_db(f"SELECT count(*) FROM IBDJRETEN WHERE {DEC2016}", str(rows_before + 3))
    wait_db(f"SELECT DJMReten FROM IBDJMAE WHERE {DEC2016}",
            lambda v: v is not None and abs(money(v) - (reten_before + 1520.40 + 845.10 + 312.75)) < 0.005)
    act(FORM, lambda: click(925, 577), "the import panel to close")

    # "Nueva DDJJ": the deductions panel on a period typed on screen, its
    # month and year put in by the calculator. The panel reads a result at
    # once, as the month it holds: 7.5 shows as 7, as a 7 put in does (the
    # box's two places alone would cut it to "7."). A prior balance added
    # there lands in that period, which shows the panel kept both numbers.
    jul2027 = f"IbCuit = {HERRERA} AND DJMAno = 2027 AND DJMMes = 7"
    before = grab(DEDUCTIONS)
    click(960, 385)
    try:  # the current row's period may have no due date: the panel says so first
        message(timeout=5)  # No existe Fecha de Vencimiento.
        key("Return")
        wait_gone("^Norvek$")
    except StepFailed:
        pass
    settle(DEDUCTIONS, before, what="the deductions panel on a new period (Nueva DDJJ)")
    calculator(DEDUCTIONS_MONTH, "7", "the deductions panel's month box")
    month_7 = looks(MONTH_BOX)
    calculator(DEDUCTIONS_MONTH, "7.5", "the deductions panel's month box (7.5)")
    if not looks(MONTH_BOX) & month_7:
        raise StepFailed("the month box shows the calculator's 7.5 as its two places cut it, not as the month "
                         "the panel holds (7)")
    key("Tab")
    time.sleep(0.3)
    calculator(DEDUCTIONS_YEAR, "2027", "the deductions panel's year box")
    key("Tab")
    time.sleep(0.3)
    if windows("^Norvek$"):
        raise StepFailed("a message came up after the calculator on the period boxes")
    deduction_entry((704, 417), "Carga de Saldo Anterior")
    click(536, 497)  # Importe
    key("ctrl+a")
    type_text("7", delay=80)
    key("Tab")
    saved(f"SELECT IbSaldoImp FROM IBSALDO WHERE {jul2027}", "70000", (853, 472),
          "the prior balance of the period the calculator put in (7/2027)")
    act(FORM, lambda: click(960, 498), "the deductions panel to close")
    act(FORM, lambda: click(960, 676), "the withholding load panel to close")


def open_output_panel():
    """Liquidación > Generacion DDJJ with the walk's taxpayer and its
    declaration of October 2026 (settled in step 5, the one row of the
    panel's list of his declarations) chosen."""
    activate(main_window())
    key("alt+l")
    time.sleep(0.3)
    act(FORM, lambda: key("Down", "Down", "Down", "Return"), "the output panel (Generación de DDJJ)")
    act((380, 340, 420, 400), lambda: click(553, 342), "the taxpayer list to drop down")
    click(466, 761)  # METALURGICA DEL NORTE S.A.
    key("Tab")
    act((730, 330, 250, 340), lambda: click(680, 381), "the list of his declarations")
    click(778, 395)  # 2026/10-0
    act((300, 360, 420, 300), lambda: click(850, 701), "the declaration chosen")


def program_version():
    with open(os.path.join(ARGS.source, "runtime", "core", "version.h")) as f:
        return re.search(r'kProgramVersion = "([^"]+)"', f.read()).group(1)


@step(7, "declaration-file")
def declaration_file():
    open_output_panel()
    # The program's own folder chooser opens on the import folder; "Generar" writes there.
    act((600, 300, 240, 460), lambda: click(393, 701), "the folder chooser (Generación de Archivos)")
    click(506, 740)  # Generar
    message()  # Generado
    key("Return")
    wait_gone("^Norvek$")
    path = os.path.join(HOME, "Norvek", "IB307123456712026100D.txt")
    wait_for(lambda: os.path.exists(path), 10, f"the declaration file {path}")
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    if not data.endswith(b"\r\n") or any(b"\n" in line or b"\r" in line for line in lines):
        raise StepFailed("the declaration file's lines do not all end with CR LF")
    try:
        text = data.decode("cp1252")
    except UnicodeDecodeError as e:
        raise StepFailed(f"the declaration file is not Windows-1252: {e}")
    total = int(db_value(f"SELECT DJMTotal FROM IBDJMAE WHERE {OCT2026}"))
    cents = (abs(total) + 50) // 100 * (1 if total >= 0 else -1)
    expected = hashlib.md5(f"30712345671|2026|10|0|{cents}|{program_version()}".encode()).hexdigest().upper()
    if text.split("\r\n")[0] != "1;" + expected:
        raise StepFailed(f"record 1 is {text.split(chr(13))[0]!r}, expected 1;{expected}")
    if "METALURGICA DEL NORTE S.A." not in text:
        raise StepFailed("the declaration file lacks the taxpayer's name")


def amount_in_words(text):
    return re.findall(r"Son Pesos:\s*(.+?)(?:\s{2,}|$)", text, re.M)


@step(8, "printed-form")
def printed_form():
    # The output panel is still open on the declaration (the previous step).
    click(338, 701)  # print
    text = print_to_pdf("Imprimir - DDJJ Mensual", os.path.join(OUT, "form.pdf"))
    words = amount_in_words(text)
    if len(words) != 2 or words[0] != words[1]:
        raise StepFailed(f"the printed form should show the amount in words in both copies: {words}")
    due = int(db_value(f"SELECT DJMDepTotal FROM IBDJMAE WHERE {OCT2026}"))
    cents = (due + 50) // 100 % 100
    if words[0].upper().startswith("CERO") or not words[0].endswith(f"CON {cents:02d}/100"):
        raise StepFailed(f"the amount due is {due / 10000:.2f}, the printed form says {words[0]!r}")
    docs = os.path.join(WORK, "docs")
    os.makedirs(docs, exist_ok=True)
    click(447, 701)  # the document (RTF)
    choose_file("Seleccione una Carpeta para GRABAR el Archivo", docs)
    rtf = os.path.join(docs, "IB307123456712026100W.rtf")
    wait_for(lambda: os.path.exists(rtf) and os.path.getsize(rtf) > 0, 20, f"the document {rtf}")
    if shutil.which("soffice"):
        profile = "file://" + os.path.join(WORK, "office-profile")
        # The form's texts sit in text boxes: LibreOffice draws them into a PDF.
        run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
             "--outdir", docs, rtf], timeout=120)
        converted = os.path.join(docs, "IB307123456712026100W.pdf")
        office = pdf_text(converted) if os.path.exists(converted) else ""
        if not office:
            raise StepFailed("LibreOffice did not convert the RTF document")
        if amount_in_words(office) != words:
            raise StepFailed(f"the RTF document shows {amount_in_words(office)}, the printed form {words}")
    act(FORM, lambda: click(500, 701), "the output panel to close")


# The settlement panel's Mínimo box.
MINIMO = (849, 511)
# The period boxes of the deductions panel (Carga de Deducciones): month and year.
DEDUCTIONS_MONTH = (372, 387)
DEDUCTIONS_YEAR = (424, 387)
# The month box's inside, around its text.
MONTH_BOX = (358, 380, 28, 14)


def looks(region, seconds=1.2):
    """Every look of a region over a while: a blinking text cursor in it
    shows two."""
    seen = set()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        seen.add(grab(region))
        time.sleep(0.1)
    return seen


def calculator(box, value, what):
    """The right mouse button on a numeric box opens the calculator; `value`
    is typed into it and "Select" clicked (the calculator takes only a click
    of the mouse as the choice)."""
    click(*box, button=3)
    win = wait_window("^Calculator$", timeout=10)
    time.sleep(0.3)
    type_text(value, delay=80)
    click_in(win, 46, 226)  # Select
    try:
        wait_gone("^Calculator$", timeout=10)
    except StepFailed:
        raise StepFailed(f"the calculator on {what} did not close with Select")
    time.sleep(0.3)


def minimo_by_calculator(where, what):
    """The calculator puts 600 into the settlement panel's Mínimo box (the
    tax of 550.00 shown there), which is stored as the declaration's tax
    when the box is left; then 550 back."""
    for amount, stored in (("600", "6000000|6000000"), ("550", "5500000|5500000")):
        calculator(MINIMO, amount, what)
        key("Tab")
        wait_db(f"SELECT DJMIDet || '|' || DJMTotal FROM IBDJMAE WHERE {where}", stored)


def message(previous=None, timeout=30):
    """The program's next message box (title "Norvek"): its window, once it
    is not the box `previous` any more."""
    def found():
        ids = [w for w in windows("^Norvek$") if w != previous]
        return ids[-1] if ids else None
    return wait_for(found, timeout, "a message box (Norvek)")


def main_has_keyboard():
    """Waits until the main window has the keyboard again (a dialog closed):
    keys sent before the window manager gives it back are lost."""
    win = main_window()
    wait_for(lambda: run(["xdotool", "getactivewindow"], check=False).stdout.strip() == win, 10,
             "the main window to take the keyboard back")


def answer_yes(box):
    """"Sí" in a question box (left of "No", at its bottom right)."""
    click_in(box, -138, -24)


def open_register(y=628, name="HERRERA JOSE LUIS"):
    """Liquidación > Determinación (Alt+D) with the taxpayer `name` chosen
    (at `y` in the dropped-down list)."""
    activate(main_window())
    key("alt+l")
    time.sleep(0.3)
    act(FORM, lambda: key("d"), "the declaration register (DDJJ Mensual)")
    act((400, 380, 400, 300), lambda: click(581, 362), "the taxpayer list to drop down")
    click(480, y)
    # Enter in the combo takes the taxpayer as Tab does: his CUIT and declarations follow.
    act((240, 400, 700, 260), lambda: key("Return"), f"the declarations of {name} (Enter)")


def register_row(index):
    return 290, 415 + 20 * index


def close_register():
    act(FORM, lambda: click(1015, 681), "the declaration register to close")


def delete_declaration(index, where):
    """Deletes the register's row `index` (not presented), answering its questions."""
    click(*register_row(index))
    click(1015, 548)  # delete
    box = message()  # Presentó la DDJJ en la KVT ???
    key("Return")  # No
    box = message(box)  # Confirma la ELIMINACION de esta DDJJ?
    answer_yes(box)
    box = message(box)  # DDJJ Eliminada
    key("Return")
    wait_gone("^Norvek$")
    wait_db(f"SELECT count(*) FROM IBDJMAE WHERE {where}", "0")


def maintenance(downs):
    """Mantenimiento's entry `downs` places below Localidades."""
    activate(main_window())
    key("alt+n")
    time.sleep(0.3)
    key(*(["Down"] * downs), "Return")


@step(10, "register-backup-restore")
def register_backup_restore():
    # A rectifying declaration of the walk's October 2026: sequence 1, its
    # deductions not imported, its line as the original's, settled and confirmed.
    oct1 = f"IbCuit = {NEW_CUIT} AND DJMAno = 2026 AND DJMMes = 10 AND DJMSec = 1"
    open_register(782, "METALURGICA DEL NORTE S.A.")
    click(*register_row(0))  # 2026/10-0
    act(FORM, lambda: click(1016, 457), "the rectifying declaration (Nueva Secuencia)")
    click(353, 457)  # No Importar Datos
    time.sleep(0.2)
    act(FORM, lambda: click(934, 432), "the rectifying panel (Nueva Rectificativa DDJJ Mensual)")
    wait_db(f"SELECT DJAImp FROM IBDJACT WHERE {oct1}", "2500000000")
    act(SETTLING, lambda: click(954, 392), "the settlement half of the rectifying panel (Continuar)")
    # The calculator on the rectifying panel's Mínimo box (for a 2026 period
    # this panel leaves it open to typing).
    minimo_by_calculator(oct1, "the rectifying panel's Mínimo box")
    act(FORM, lambda: click(954, 696), "the rectifying panel to close (confirm)")
    if windows("^Norvek$"):
        raise StepFailed("a message came up at the rectifying declaration's confirm")
    wait_db(f"SELECT DJMTotal || '|' || (DJMFecPago IS NOT NULL) FROM IBDJMAE WHERE {oct1}", "5500000|1")
    locked_minimo_by_calculator(oct1)
    close_register()

    june1 = f"IbCuit = {HERRERA} AND DJMAno = 2016 AND DJMMes = 6 AND DJMSec = 1"
    july = f"IbCuit = {HERRERA} AND DJMAno = 2016 AND DJMMes = 7 AND DJMSec = 0"
    open_register()
    delete_declaration(6, june1)  # 2016/06-1
    close_register()

    backup = os.path.join(WORK, "backup")
    os.makedirs(backup, exist_ok=True)
    maintenance(4)  # Salvar Datos del Sistema
    choose_file("Seleccione una Carpeta para SALVAR DATOS DEL SISTEMA", backup)
    box = message()  # Datos Salvados
    key("Return")
    wait_gone("^Norvek$")
    saved = os.path.join(backup, "ZQ_DATABKP.MDB")
    if not os.path.exists(saved) or os.path.getsize(saved) == 0:
        raise StepFailed(f"no backup {saved}")

    # A declaration deleted after the backup comes back with the restore.
    open_register()
    delete_declaration(6, july)  # 2016/07-0, now the seventh row
    close_register()
    maintenance(5)  # Restaurar Datos del Sistema
    box = message()  # Para Restaurar la Base de Datos el aplicativo después se cerrará!
    key("Return")
    choose_file("RESTAURACION DE DATOS DEL SISTEMA", saved)
    box = message()  # Datos Restaurados. El aplicativo se cerrará. Vuelva a ingresar!
    key("Return")
    try:
        PROGRAM.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise StepFailed("the program did not close after the restore")
    PROCS.remove(PROGRAM)
    start_program()
    if db_value(f"SELECT count(*) FROM IBDJMAE WHERE {july}") != "1":
        raise StepFailed("the restore did not bring back the declaration deleted after the backup")
    if db_value(f"SELECT count(*) FROM IBDJMAE WHERE {june1}") != "0":
        raise StepFailed("the restore brought back a declaration deleted before the backup")


def locked_minimo_by_calculator(where):
    """The modify panel (Modificar) on the register's second row, the
    declaration `where`: the first line's base raised, so that Continuar
    works out the minimum again; the lines' tax of 550.00 is above it, which
    locks the Mínimo box. The calculator still puts 600 into it, which is
    stored when the box is left and kept by Grabar."""
    click(*register_row(1))
    before = grab(FORM)
    click(*REGISTER_MODIFY)
    message()  # Presentó la DDJJ en la KVT ???
    key("Return")  # No
    wait_gone("^Norvek$")
    settle(FORM, before, what="the modify panel (Modificar DDJJ Mensual)")
    wait_still(FORM, 10, "the modify panel's drawing to end")
    act(FORM, lambda: click(*MODIFY_LINE), "the determination form of the modify panel's first line")
    key("ctrl+a")
    type_text("260000", delay=80)
    key("Tab")
    message()  # Esta Actividad esta sujeta un mínimo de acuerdo a Ley 7114/2016
    key("Return")
    wait_gone("^Norvek$")
    click(930, 592)  # save
    wait_db(f"SELECT DJAImp FROM IBDJACT WHERE {where} AND IbActivNro = 1", "2600000000")
    act(SETTLING, lambda: click(*MODIFY_CONTINUE), "the settlement half of the modify panel (Continuar)")
    wait_db(f"SELECT DJMIDet FROM IBDJMAE WHERE {where}", "5500000")
    calculator(MINIMO, "600", "the modify panel's locked Mínimo box")
    key("Tab")
    wait_db(f"SELECT DJMIDet || '|' || DJMTotal FROM IBDJMAE WHERE {where}", "6000000|6000000")
    act(FORM, lambda: click(954, 696), "the modify panel to close (Grabar)")
    if windows("^Norvek$"):
        raise StepFailed("a message came up at the modify panel's Grabar")
    wait_db(f"SELECT DJMIDet || '|' || DJMTotal FROM IBDJMAE WHERE {where}", "6000000|6000000")


# The register's Modificar button; the modify panel's Modificar (the current
# line's determination) and Continuar.
REGISTER_MODIFY = (1016, 502)
MODIFY_LINE = (954, 351)
MODIFY_CONTINUE = (954, 392)


def output_panel_close():
    act(FORM, lambda: click(500, 701), "the output panel to close")


@step(11, "background-click")
def background_click():
    # The register and the output panel (both return at once) and the
    # taxpayer list (it waits): a click on the background leaves each in
    # front, and Alt+D, Alt+G and the menu entry bring theirs forward.
    activate(main_window())
    act(FORM, lambda: key("alt+d"), "the declaration register (Alt+D)", retries=2)
    click_background()
    act(FORM, lambda: key("alt+g"), "the output panel (Alt+G)", retries=1)
    click_background()
    act(FORM, lambda: key("alt+c"), "the taxpayer list (Alt+C)", retries=1)
    click_background()
    act(FORM, lambda: click(937, 655), "the taxpayer list to close")
    for keys, what in ((["alt+d"], "the register to come to the front (Alt+D)"),
                       (["alt+g"], "the output panel to come to the front (Alt+G)"),
                       (["alt+l", "d"], "the register to come to the front (Liquidación > Determinación)")):
        click_background()
        act(FORM, lambda: key(*keys), what, timeout=8)
    click_background()
    act(FORM, lambda: key("alt+g"), "the output panel to come to the front (Alt+G)", timeout=8)
    output_panel_close()


@step(12, "esc-on-background")
def esc_on_background():
    # Only the register open: Esc on the background brings it forward and
    # leaves the main menu form, which carries out the menu, open. The
    # register closed, Alt+D and the menu entry open it again.
    click_background()
    act(FORM, lambda: key("Escape"), "the register to come to the front (Esc on the background)", timeout=8)
    close_register()
    program_alive()
    act(FORM, lambda: key("alt+d"), "the declaration register (Alt+D after Esc on the background)", timeout=8)
    close_register()
    key("alt+l")
    time.sleep(0.3)
    act(FORM, lambda: key("d"), "the declaration register (Liquidación > Determinación)", timeout=8)
    close_register()


@step(13, "alt-after-menu-esc")
def alt_after_menu_esc():
    # A menu opened with the mouse and closed with Esc: Alt+C works at once.
    activate(main_window())
    act(MENU_BAR, lambda: click(*PADRON_TITLE), "the menu Padrón to open", popups=True)
    key("Escape")
    time.sleep(0.3)
    act(FORM, lambda: key("alt+c"), "the taxpayer list (Alt+C right after the menu closed with Esc)", timeout=8)
    act(FORM, lambda: click(937, 655), "the taxpayer list to close")


@step(14, "cascade")
def cascade():
    # The register and the rates panel (both return at once; the rates
    # panel's menu has Ventana). Ventana > Cascada arranges the two at the
    # top left and leaves the main menu form beneath them, whole: a click
    # on the background reaches it, and Alt+C opens the taxpayer list.
    beside = grab(BESIDE)
    act(FORM, lambda: key("alt+d"), "the declaration register (Alt+D)", retries=1, timeout=8)
    click_background()
    act(FORM, lambda: maintenance(3), "the rates panel (Mantenimiento > Actualiza Tasas de Interes)", timeout=8)
    key("alt+t")
    time.sleep(0.3)
    act(CASCADE, lambda: key("c"), "the windows to cascade (Ventana > Cascada)", timeout=8)
    shot("cascade.png")
    click(*BACKGROUND_POINT)
    time.sleep(0.5)
    act(FORM, lambda: key("alt+c"), "the taxpayer list (Alt+C after Cascada)", timeout=8)
    act(FORM, lambda: click(937, 655), "the taxpayer list to close")
    if grab(BESIDE) != beside:
        raise StepFailed("the background picture beside the cascaded panels is gone")
    # Esc on the background brings the panel in front forward, and Esc closes it.
    for what in ("the rates panel", "the register"):
        click(*BACKGROUND_POINT)
        key("Escape")
        time.sleep(0.5)
        act(CASCADE, lambda: key("Escape"), f"{what} to close (Esc)", timeout=8)
    wait_still(SPOT, 10, "the main window's drawing to end")
    if grab(SPOT) != BACKGROUND:
        raise StepFailed("the background picture is not whole again once the panels closed")


@step(15, "close-box")
def close_box():
    # The close box while a form is still starting: a new rectifying
    # declaration waits in its start for its new-sequence dialog. It refuses
    # to close, so no form closes: the dialog stays in front and is answered,
    # and the main menu form still carries out the menu (Alt+G on the
    # background). With every form started, the close box ends the program.
    open_register(782, "METALURGICA DEL NORTE S.A.")
    click(*register_row(0))  # 2026/10-0
    act(FORM, lambda: click(1016, 457), "the rectifying declaration (Nueva Secuencia)")
    click(*CLOSE_BOX)
    time.sleep(1.5)
    program_alive()
    click(353, 457)  # No Importar Datos
    time.sleep(0.2)
    act(FORM, lambda: click(934, 432),
        "the rectifying panel (Nueva Secuencia still open after the refused close, answered)", timeout=10)
    click_background()
    act(FORM, lambda: key("alt+g"), "the output panel (Alt+G after the refused close)", retries=1, timeout=8)
    click(*CLOSE_BOX)
    try:
        PROGRAM.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise StepFailed("the main window's close box did not end the program")
    if PROGRAM.returncode != 0:
        raise StepFailed(f"the program ended with {PROGRAM.returncode}")
    PROCS.remove(PROGRAM)


# The top left of the main window's area, where Cascada puts the forms, and
# a part of the background beside the forms wherever they are.
CASCADE = (0, 60, 900, 480)
BESIDE = (1100, 700, 160, 100)
# The menu bar, its title Padrón, and the main window's close box (openbox's, at its top right).
MENU_BAR = (0, 20, 600, 260)
PADRON_TITLE = (30, 27)
CLOSE_BOX = (1270, 9)


# The due-dates panel (Mantenimiento > Tabla de Vencimientos): its boxes
# "Año" and "Fecha Vencimiento" (the three boxes from "Año" on, with "Mes"),
# the first row's due date, its import and Cancel buttons; the status bar's
# panel where a batch shows its progress.
DUE_YEAR = (643, 405)
DUE_DATE = (761, 405)
DUE_BOXES = (618, 393, 190, 24)
DUE_FIRST_ROW = (760, 463)
DUE_IMPORT = (860, 540)
DUE_CANCEL = (860, 688)
PROGRESS = (256, 1004, 420, 18)
# The due dates the step imports: the sample's lines (2021 to 2027), which
# stay as they are, then the periods from 2028 on, whole years of them
# (twelve months of ten digits in each category). A period is six digits,
# its year four, and its due date (the 13th to the 17th of the month after
# it) must be a date: the periods end in 9998. A file longer than those
# years hold gives categories past the panel's three (SITI, SIR, Resto):
# the import takes any category from 1 on, and one digit.
DUE_DATES_FIRST_YEAR = 2028
DUE_DATES_LAST_YEAR = 9998
DUE_DATES_MOST_CATEGORIES = 9


def due_dates_file(path, rows):
    """Writes a due-dates file as the office sends it (category,digit,YYYYMM,
    YYYYMMDD, CR LF): the sample's lines, then at least `rows` lines of whole
    years of periods (as many as the years and categories hold at most).
    Returns its number of rows and the key of its last row (category, digit,
    year, month)."""
    with open(os.path.join(ARGS.source, "assets", "samples", "VENCIMIENTOS.TXT"), "rb") as f:
        sample = f.read()
    room = DUE_DATES_LAST_YEAR - DUE_DATES_FIRST_YEAR + 1
    categories = min(DUE_DATES_MOST_CATEGORIES, max(3, -(-rows // (room * 120))))
    years = min(room, max(1, -(-rows // (categories * 120))))
    with open(path, "wb") as f:
        f.write(sample)
        for year in range(DUE_DATES_FIRST_YEAR, DUE_DATES_FIRST_YEAR + years):
            lines = []
            for month in range(1, 13):
                due = f"{year}{month + 1:02d}" if month < 12 else f"{year + 1}01"
                tails = [f",{digit},{year}{month:02d},{due}{13 + digit // 2:02d}\r\n" for digit in range(10)]
                for category in range(1, categories + 1):
                    lines.extend(f"{category}{tail}" for tail in tails)
            f.write("".join(lines).encode("ascii"))
    return (sample.count(b"\r\n") + years * 12 * categories * 10,
            (categories, 9, DUE_DATES_FIRST_YEAR + years - 1, 12))


# Whether each window seen was a tooltip: a window's type is set before it
# shows and does not change, and the look for a new window, made every 50 ms
# while the step gives its input, then costs one program instead of one
# for each window too.
TOOLTIPS = {}


def program_windows():
    """The program's visible top-level windows but tooltips (which a mouse
    resting on a button brings up by itself)."""
    r = run(["xdotool", "search", "--onlyvisible", "--pid", str(PROGRAM.pid)], check=False)
    found = []
    for win in r.stdout.split():
        if win not in TOOLTIPS:
            kind = run(["xprop", "-id", win, "_NET_WM_WINDOW_TYPE"], check=False)
            if kind.returncode != 0 or "=" not in kind.stdout:
                found.append(win)  # gone, or its type not set yet: asked again next time
                continue
            TOOLTIPS[win] = "TOOLTIP" in kind.stdout
        if not TOOLTIPS[win]:
            found.append(win)
    return found


def describe_window(win):
    kind = run(["xprop", "-id", win, "_NET_WM_WINDOW_TYPE"], check=False).stdout
    kinds = ", ".join(k.replace("_NET_WM_WINDOW_TYPE_", "").lower()
                      for k in re.findall(r"_NET_WM_WINDOW_TYPE_\w+", kind))
    try:
        x, y, w, h = geometry(win)
        where = f"{w}x{h} at {x},{y}"
    except StepFailed:
        where = "gone"
    return f"{title(win)!r} ({kinds or 'no type'}, {where})"


class OtherProgram:
    """Another program's write on the database (the sqlite3 shell with the
    program's extension): it waits for the write lock as long as it takes,
    and the time it went through is taken when it ends."""

    def __init__(self, sql):
        self.started = time.monotonic()
        self.ended = None
        self.proc = subprocess.Popen(["sqlite3", "-batch", "-cmd", f".load {EXTENSION}", "-cmd", ".timeout 300000",
                                      DATABASE, sql], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True)
        PROCS.append(self.proc)
        self.thread = threading.Thread(target=self.wait, daemon=True)
        self.thread.start()

    def wait(self):
        self.out, self.err = self.proc.communicate()
        self.ended = time.monotonic()

    def waited(self):
        return (self.ended if self.ended is not None else time.monotonic()) - self.started


# The import's speed is measured on the machine as it is when the step runs
# (a sanitizer build reads a file several times slower than an optimised
# one, a loaded machine slower still): a file imported first is timed, and
# the step's own file is sized from it so that the import's first
# transaction lasts IMPORT_MARGIN times what the input it gets then takes
# (inputs given dry while the timed import ran), and the rest of the import
# (the rows checked, then put in) as long against the input given then.
# The long import reads faster than the timed one (1.1 to 2.3 times in runs
# of both builds, quiet and loaded): planned at 8, its first transaction
# lasts some four times its input, or more. A measure counts once the first
# transaction it timed lasted MEASURE_SECONDS: a shorter one is followed by
# a longer import. The step's import is planned to last IMPORT_LONGEST
# seconds at most at the speeds measured, and to have IMPORT_MOST_ROWS rows
# at most (some 100 MB of file, 450 MB of database), whatever the input
# would need: putting the rows in takes some three to seven times as long
# as reading them, and slows down as the table grows.
IMPORT_MARGIN = 8
MEASURE_ROWS = 36_000
MEASURE_SECONDS = 1.5
IMPORT_LONGEST = 120
IMPORT_MOST_ROWS = 5_000_000


def start_import(path):
    """Starts the import of the due-dates file at `path` from the panel's
    button through the real file chooser; returns the time its progress
    showed in the status bar (its rows being read: its first transaction is
    open)."""
    progress = grab(PROGRESS)
    click(*DUE_IMPORT)
    # The chooser opens on the import folder: the file's name is enough.
    choose_file("ACTUALIZACION DE TABLAS DE VENCIMIENTOS", os.path.basename(path))
    wait_for(lambda: grab(PROGRESS) != progress, 30, "the import's progress in the status bar", longest=0.05)
    return time.monotonic()


def measured_import(rows):
    """Imports a file of at least `rows` due dates from the panel and times
    it: returns its rows, how long its first transaction lasted (until
    another program's write, waiting for its lock, went through), how long
    the rest of it took (until its end showed), and what an input given
    while it ran took (see input_cost). The first transaction is None when
    the write went through only after the import had put the rows in (the
    short pause between its transactions was missed)."""
    path = os.path.join(HOME, "Norvek", "VENCIMIENTOS_MEDIDA.TXT")
    rows, _ = due_dates_file(path, rows)
    running = start_import(path)
    probe = OtherProgram("BEGIN IMMEDIATE; SELECT count(*) FROM FECVENCI; COMMIT;")
    # The inputs given dry meanwhile, while the program draws the import's
    # progress (the X server busier than with the program at rest).
    cost = []
    dry = threading.Thread(target=lambda: cost.append(input_cost()), daemon=True)
    dry.start()
    wait_for(lambda: probe.ended is not None, 300, "the timed import's first transaction to end", longest=0.05)
    PROCS.remove(probe.proc)
    if probe.proc.returncode != 0 or not probe.out.strip().isdigit():
        raise StepFailed(f"the other program's write during the timed import failed ({probe.proc.returncode}): "
                         f"{(probe.err or probe.out).strip()[:300]}")
    box = wait_for(lambda: windows("^Norvek$"), 300, "the timed import's end", longest=0.1)[-1]
    shown = time.monotonic()
    count = db_value("SELECT count(*) FROM FECVENCI")
    if count != str(rows):
        raise StepFailed(f"the timed import of {rows} due dates ended with {count} in the table: "
                         f"{describe_window(box)}")
    key("Return")
    wait_gone("^Norvek$")
    wait_still(FORM, 20, "the panel's list to be drawn again")
    dry.join(60)
    if not cost:
        raise StepFailed("the inputs given dry during the timed import did not end")
    between = probe.out.strip() != str(rows)
    return rows, (probe.ended - running if between else None), shown - probe.ended, cost[0]


# How long the panel is watched for a new window after each input.
INPUT_WATCH = 0.25


def watch(look):
    """Looks for a window (`look` gives it, or nothing) every 50 ms for
    INPUT_WATCH seconds after an input; returns the first one found."""
    until = time.monotonic() + INPUT_WATCH
    while time.monotonic() < until:
        found = look()
        if found:
            return found
        time.sleep(0.05)
    return None


def input_cost(count=3):
    """What one input of the step takes, timed on the machine as it is by
    inputs given dry: the programs run and the pauses made for the longest
    input (a double click), with the check before it that the import has not
    ended and the watch after it, but the pointer only moved over the
    panel's first row instead of clicking it. (Its programs run beside
    the walk's others: only `run` is used, no state of the walk.)"""
    started = time.monotonic()
    for _ in range(count):
        windows("^Norvek$")
        run(["xdotool", "mousemove", str(DUE_FIRST_ROW[0]), str(DUE_FIRST_ROW[1])])
        time.sleep(MOVE_PAUSE + DOUBLE_CLICK_PAUSE)
        run(["xdotool", "getmouselocation"])
        time.sleep(CLICK_PAUSE)
        watch(lambda: program_windows() and None)
    return (time.monotonic() - started) / count


@step(16, "import-under-lock")
def import_under_lock():
    # A long import of due dates from the panel's button, through the real
    # file chooser. While it runs, the panel asks for its calendar (a right
    # click on "Fecha Vencimiento"), its calculator (on "Año"), pastes (the
    # middle button), and is double-clicked and given F4 and the context-menu
    # key: none of it opens a window, during the import or after it, or the
    # batch's write transaction would stay open until that window closed.
    # Meanwhile another program's write on the database waits for the
    # import's lock and goes through as soon as the import lets it go; the
    # right clicks are given again then, between the batch's transactions.
    if PROGRAM is None or PROGRAM.poll() is not None:
        start_program()  # the close box of the step before ended it
    path = os.path.join(HOME, "Norvek", "VENCIMIENTOS_LARGO.TXT")
    # The other program writes a row of the walk's taxpayer (of the demo's
    # first one when the walk left out the step that made him).
    cuit = NEW_CUIT if db_value(f"SELECT count(*) FROM IBMAE WHERE IbCuit = {NEW_CUIT}") == "1" else HERRERA
    mail = "compras@otro-programa.test"
    with open(os.path.join(OUT, "norvek.log"), errors="replace") as f:
        log_start = len(f.read())

    act(FORM, lambda: maintenance(2), "the due-dates panel (Mantenimiento > Tabla de Vencimientos)", timeout=30)
    wait_still(FORM, 20, "the due-dates panel to be drawn")
    baseline = set(program_windows())
    boxes = grab(DUE_BOXES)

    right_clicks = [("a right click on Fecha Vencimiento", lambda: click(*DUE_DATE, button=3)),
                    ("a right click on Año", lambda: click(*DUE_YEAR, button=3))]
    # While the import reads its file, inside its write transaction; then,
    # once the other program's write went through, between its transactions.
    during = right_clicks + [("a middle click on Fecha Vencimiento", lambda: click(*DUE_DATE, button=2)),
                             ("a double click on Año", lambda: click(*DUE_YEAR, double=True)),
                             ("F4 in Año", lambda: key("F4")),
                             ("the context-menu key in Año", lambda: key("Menu"))]
    between = right_clicks + [("a double click on the first row's due date",
                               lambda: click(*DUE_FIRST_ROW, double=True))]

    # The import's speed, and the file that lasts long enough at it.
    measured, first, rest, per_input = None, None, None, None
    for _ in range(3):
        measured, first, rest, per_input = measured_import(
            MEASURE_ROWS if measured is None else
            int(measured * (8.0 if first is None else min(8.0, 2 * MEASURE_SECONDS / first))))
        log(f"a timed import of {measured} due dates: its first transaction lasted "
            + (f"{first:.2f}s, the rest {rest:.2f}s" if first is not None else
               f"too short to time (the other program's write went through after its end); in all {rest:.2f}s")
            + f"; an input given dry meanwhile took {per_input:.2f}s")
        if first is not None and first >= MEASURE_SECONDS:
            break
    if first is None:
        raise StepFailed(f"the import of {measured} due dates could not be timed: the other program's write never "
                         f"went through between its transactions")
    # Between the transactions, the write's end is seen first (the wait
    # looks every 0.4s at most).
    expected = (len(during) * per_input, 0.4 + len(between) * per_input)
    speed = (measured / first, measured / max(rest, 0.05))
    wanted = max(speed[0] * IMPORT_MARGIN * expected[0], speed[1] * IMPORT_MARGIN * expected[1])
    rows, last = due_dates_file(path, int(min(wanted, IMPORT_LONGEST / (1 / speed[0] + 1 / speed[1]),
                                              IMPORT_MOST_ROWS)))
    log(f"the input is expected to take {expected[0]:.1f}s during the import's first transaction and "
        f"{expected[1]:.1f}s between its transactions; at {speed[0]:.0f} rows/s read, a file of {rows} due dates "
        f"(up to {last[2]}/{last[3]:02d}, {last[0]} categories): some {rows / speed[0]:.1f}s of first transaction "
        f"and {rows / speed[1]:.1f}s after it"
        + (f" (the most the step allows; {wanted:.0f} wanted)" if wanted > rows else ""))

    running = start_import(path)
    log(f"the import of {rows} due dates is running")
    other = OtherProgram(f"BEGIN IMMEDIATE; UPDATE IBMAE SET IbMail = '{mail}' WHERE IbCuit = {cuit}; "
                         f"SELECT changes(); COMMIT;")

    def imported():
        return db_value("SELECT count(*) FROM FECVENCI") == str(rows)

    def new_window(after):
        """None, or the import's end (its message, once its rows are in);
        any other new window fails the step."""
        for win in program_windows():
            if win in baseline:
                continue
            if title(win) == "Norvek" and imported():
                return win
            state = (f"the other program's write went through after {other.waited():.1f}s" if other.ended
                     else f"the other program's write has waited {other.waited():.1f}s")
            raise StepFailed(f"a window opened {after}: {describe_window(win)}; {state}")
        return None

    def ended():
        return windows("^Norvek$") and imported()

    def give(inputs, when):
        for what, action in inputs:
            if ended():
                raise StepFailed(f"the import ended {time.monotonic() - running:.1f}s after it started, before "
                                 f"{what}: its file is too small to give the panel its input while it runs")
            action()
            if watch(lambda: new_window(f"after {what} {when}")):
                raise StepFailed(f"the import ended while {what} was watched: its file is too small to give "
                                 f"the panel its input while it runs")

    give(during, "during the import")
    given = time.monotonic() - running
    log(f"the panel's input given in the import's first {given:.1f}s")
    # Once the other program's write went through, the import's transaction
    # has ended, and the batch goes on (it checks the rows read, then puts
    # them in, in a transaction of its own): the same input then.
    # (Its end showing first is judged below, with the write.)
    wait_for(lambda: other.ended is not None or new_window("after the panel's input, while the import ran"), 300,
             "the other program's write to go through")
    given_between = None
    if other.ended is not None:
        since = time.monotonic() - other.ended
        give(between, f"{since:.1f}s after the other program's write went through, while the import went on")
        given_between = time.monotonic() - other.ended
        log(f"the panel's input given again {since:.1f}s after the other program's write went through, "
            f"{time.monotonic() - running:.1f}s into the import")

    try:
        end = wait_for(lambda: new_window("after the panel's input, while the import ran"), 300,
                       "the import's end (Vencimientos Actualizados)")
    except StepFailed as e:
        if "waited" not in str(e):
            raise
        raise StepFailed(f"{e}; " + (f"the other program's write went through after {other.waited():.1f}s"
                                     if other.ended else "the other program's write still waits"))
    shown = time.monotonic()
    log(f"the import's end showed {shown - running:.1f}s after it started")
    # With the import's message still open: its transaction has ended, and
    # the other program is not kept waiting by the message.
    try:
        wait_for(lambda: other.ended is not None, 10, "the other program's write")
    except StepFailed:
        raise StepFailed(f"the other program's write still waits {time.monotonic() - shown:.1f}s after the "
                         f"import's end showed (its message open), {other.waited():.1f}s in all")
    PROCS.remove(other.proc)
    if other.proc.returncode != 0 or other.out.strip() != "1":
        raise StepFailed(f"the other program's write failed ({other.proc.returncode}): "
                         f"{(other.err or other.out).strip()[:300]}")
    late = other.ended - shown
    log(f"the other program's write waited {other.waited():.1f}s and went through "
        + (f"{late:.1f}s after" if late > 0 else f"{-late:.1f}s before") + " the import's end showed")
    if late > 3:
        raise StepFailed(f"the other program's write went through only {late:.1f}s after the import's end showed: "
                         f"something else held the lock")
    if other.waited() < 0.25:
        raise StepFailed(f"the other program's write went through at once ({other.waited():.2f}s): the import "
                         f"held no lock while it ran")
    lasted = other.ended - running
    log(f"the import's first transaction lasted {lasted:.1f}s, {lasted / given:.1f} times the {given:.1f}s its input "
        f"took; the rest {shown - other.ended:.1f}s"
        + (f", {(shown - other.ended) / given_between:.1f} times the {given_between:.1f}s of the input then"
           if given_between else ""))

    key("Return")
    wait_for(lambda: end not in program_windows(), 20, "the import's message to close")
    watch_until = time.monotonic() + 1.5
    while time.monotonic() < watch_until:
        new_window("after the import")
        time.sleep(0.1)
    wait_db("SELECT count(*) FROM FECVENCI", str(rows))
    wait_db(f"SELECT IbMail FROM IBMAE WHERE IbCuit = {cuit}", mail)
    wait_db(f"SELECT FecVen FROM FECVENCI WHERE FecCat = {last[0]} AND FecDig = {last[1]} AND FecPAno = {last[2]} "
            f"AND FecPMes = {last[3]}", lambda v: v is not None)
    with open(os.path.join(OUT, "norvek.log"), errors="replace") as f:
        inside = [line.strip() for line in f.read()[log_start:].splitlines() if "write transaction is open" in line]
    if inside:
        raise StepFailed(f"the program showed something inside a write transaction: {inside[0]}")
    # The boxes show what they showed before the imports, once the focus is
    # out of them (on the list).
    wait_still(FORM, 20, "the panel's list to be drawn again")
    click(*DUE_FIRST_ROW)
    try:
        wait_for(lambda: grab(DUE_BOXES) == boxes, 5, "the boxes")
    except StepFailed:
        raise StepFailed("the boxes Año, Mes and Fecha Vencimiento do not show what they showed before the import")
    act(FORM, lambda: click(*DUE_CANCEL), "the due-dates panel to close")


# ---------------------------------------------------------------------------

def prepare():
    """A fresh work folder: the program beside its own INI, the demo data
    folder make_demo makes, and a home folder where the import dialogs open."""
    global NORVEK, DATA, DATABASE, EXTENSION, WORK, HOME
    WORK = os.path.join(OUT, "work")
    if os.path.exists(WORK):
        shutil.rmtree(WORK)
    bin_dir = os.path.join(WORK, "bin")
    HOME = os.path.join(WORK, "home")
    DATA = os.path.join(WORK, "Datos")
    os.makedirs(bin_dir)
    os.makedirs(HOME)
    # The program reads the INI beside itself: a link (or copy) of the
    # build's program in the work folder keeps the build's own INI untouched.
    built = ARGS.program
    NORVEK = os.path.join(bin_dir, os.path.basename(built))
    try:
        os.link(built, NORVEK)
    except OSError:
        shutil.copy2(built, NORVEK)
    ini = os.path.join(bin_dir, os.path.basename(built) + ".INI")
    r = subprocess.run([ARGS.make_demo, "--data", DATA, "--ini", ini, "--pictures", ARGS.pictures,
                        "--samples", os.path.join(ARGS.source, "assets", "samples"),
                        "--imports", os.path.join(HOME, "Norvek")],
                       env=dict(ENV, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        raise StepFailed(f"make_demo failed: {r.stderr.strip()}")
    DATABASE = os.path.join(DATA, "ZQ_DATA.MDB")
    EXTENSION = ARGS.extension
    ENV["HOME"] = HOME


def main():
    global ARGS, OUT, ENV, T0, PROGRAM, STEP
    T0 = time.monotonic()
    PROGRAM = None
    p = argparse.ArgumentParser()
    for a in ("--program", "--make-demo", "--extension", "--pictures"):
        p.add_argument(a, required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--until", type=int, default=99)
    p.add_argument("--skip", type=int, action="append", default=[],
                   help="leave out step N (one known to fail), to walk the steps after it")
    p.add_argument("--keep", action="store_true")
    ARGS = p.parse_args()
    for a in ("program", "make_demo", "extension", "pictures"):
        setattr(ARGS, a, os.path.abspath(getattr(ARGS, a)))
    ARGS.source = os.path.abspath(ARGS.source)
    OUT = os.path.abspath(ARGS.out)
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):  # what an earlier walk left
        path = os.path.join(OUT, old)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    ENV = dict(os.environ)
    for v in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
        ENV.pop(v, None)
    ENV["QT_QPA_PLATFORM"] = "xcb"
    ENV.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    ENV["LC_ALL"] = "C.UTF-8"
    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import", "sqlite3", "pdftotext"):
        if not shutil.which(tool):
            print(f"walk: {tool} is not installed (scripts/setup installs it)", file=sys.stderr)
            return 1
    failed = None

    def stopped(*_):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, stopped)
    try:
        prepare()
        log("demo data folder ready")
        start_display()
        for number, name, fn in sorted(STEPS, key=lambda s: s[0]):
            if number > ARGS.until:
                break
            if number in ARGS.skip:
                log(f"step {number} {name}: skipped")
                continue
            STEP = (f"{number:02d}", name)
            started = time.monotonic()
            fn()
            sanitizer = sanitizer_report()
            if sanitizer:
                raise StepFailed(f"the sanitizers reported: {sanitizer}")
            log(f"step {number} {name}: passed ({time.monotonic() - started:.1f}s)")
    except (StepFailed, subprocess.TimeoutExpired) as e:
        failed = e
    except Exception as e:  # a fault of the walk itself is reported the same way
        failed = e
    except KeyboardInterrupt:  # ctest's timeout (SIGTERM) or Ctrl+C
        failed = StepFailed("stopped from outside (time out?)")
    if failed is not None:
        picture = shot(f"step-{STEP[0]}-{STEP[1]}.png") if "DISPLAY" in ENV else "(no display)"
        print(f"walk: step {int(STEP[0])} ({STEP[1]}) failed: {failed}\n      screenshot: {picture}", file=sys.stderr)
    if ARGS.keep:
        print(f"walk: kept running on DISPLAY={ENV.get('DISPLAY')}; HOME={ENV.get('HOME')}", flush=True)
        def interrupt(*_):
            raise KeyboardInterrupt
        signal.signal(signal.SIGTERM, interrupt)
        try:
            while True:
                time.sleep(3600)
        except KeyboardInterrupt:
            pass
    stop_all()
    log("walk " + ("failed" if failed else "passed"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
