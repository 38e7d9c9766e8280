"""Halvoren's menu in Krita, beside Help, with the five filters. Each runs on the active
picture through halvoren-filterhost (bridge.py); the view that comes back is a new layer."""

from krita import Extension, Krita
from PyQt5.QtWidgets import QMenu

from . import canvas
from .bridge import FilterBridge
from .windows import KritaWindows, show_message

# The filters, in menu order, by the menu names their property lists give them.
FILTERS = [
    ("halvoren_rotate_left", "Rotate Left"),
    ("halvoren_rotate_right", "Rotate Right"),
    ("halvoren_tilt_up", "Tilt Up"),
    ("halvoren_tilt_down", "Tilt Down"),
    ("halvoren_launch", "Launch Halvoren..."),
]

MENU_NAME = "halvoren"


class FilterRunner:
    """Runs one filter at a time on a document and puts its view into a new layer; the
    messages go to `windows` (a KritaWindows, or a script's own in tests)."""

    def __init__(self):
        self.bridge = None

    def run(self, filter_name, document, windows, done=None):
        """Starts the run; False (after the message) when it cannot start. done(outcome,
        document) is called at the end with the document that holds the new layer."""
        if self.bridge is not None and self.bridge.running():
            windows.message("A Halvoren filter is already running: finish or cancel it "
                            "first.")
            return False
        refused = canvas.refusal(document)
        if refused is not None:
            windows.message(refused)
            return False
        width, height = document.width(), document.height()
        pixels = canvas.visible_pixels(document)
        self.bridge = FilterBridge(filter_name, width, height, pixels, windows)

        def finished(outcome):
            holder = document
            if outcome.pixels is not None:
                holder = canvas.add_view_layer(document, outcome.view_name, outcome.pixels,
                                               width, height)
            if outcome.message:
                windows.message(outcome.message)
            if done is not None:
                done(outcome, holder)

        self.bridge.finished.connect(finished)
        self.bridge.start()
        return True

    def close(self):
        if self.bridge is not None:
            self.bridge.close()


class WindowMessages(KritaWindows):
    def message(self, text):
        show_message(self.parent, text)


class HalvorenExtension(Extension):
    def __init__(self, parent):
        super().__init__(parent)
        self.runner = FilterRunner()

    def setup(self):
        # Krita closing ends a waiting run, which cancels the exchange with the editor.
        Krita.instance().notifier().applicationClosing.connect(self.runner.close)

    def createActions(self, window):
        # Krita puts an action into a menu of the menu bar named by its object name.
        menu = QMenu("H&alvoren", window.qwindow().menuBar())
        menu.menuAction().setObjectName(MENU_NAME)
        window.qwindow().menuBar().addMenu(menu)
        for name, title in FILTERS:
            action = window.createAction(name, title, MENU_NAME)
            action.triggered.connect(lambda _=False, t=title: self.run(t))

    def run(self, title):
        window = Krita.instance().activeWindow()
        parent = window.qwindow() if window is not None else None
        self.runner.run(title, Krita.instance().activeDocument(), WindowMessages(parent, title))
