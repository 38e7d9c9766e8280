"""Krita as the paint program of the tests, run offscreen by kritarunner:

    kritarunner -s krita_painter -f paint CANVAS ACTION [ANSWER]

opens the canvas file, paints a red block on a layer of its own (180, 120, 40 x 30), then
does ACTION: a filter by its menu name ("Rotate Left", "Launch Halvoren..."), run through
Halvoren's Krita plug-in with ANSWER for the Watermark Mismatch dialog; "cancel" to run
Launch Halvoren... and press its Cancel once the file CANVAS.cancel appears; "U16", "F32" or
"GRAYA" to convert the picture first and run Rotate Left; or "save" to save the canvas file
and close. Krita's process id goes into CANVAS.krita.pid; what Krita then holds goes beside the canvas: CANVAS.krita.json (the layers,
bottom first, and the messages shown) and CANVAS.krita.view.raw (the top
layer's pixels, blue, green, red, alpha).
"""

import json
import os
import time

from krita import Krita
from PyQt5.QtCore import QEventLoop, QTimer

from halvoren.extension import FilterRunner

BLOCK = (180, 120, 40, 30)


class ScriptedWindows:
    """Answers what a run asks as a script would, and keeps what it was told."""

    def __init__(self, answer):
        self.answer = answer
        self.said = []

    def started(self, bridge):
        self.said.append("started")

    def progress(self, done, total):
        pass

    def ended(self, bridge):
        self.said.append("ended")

    def box(self, caption, text, icon, buttons):
        self.said.append("box: " + text)
        return buttons[0]

    def dialog(self, caption, texts, buttons):
        self.said.append("dialog: %s: %s" % (caption, " ".join(texts)))
        return self.answer

    def message(self, text):
        self.said.append("message: " + text)


def paint_block(document):
    root = document.rootNode()
    layer = document.createNode("paint", "paintlayer")
    root.addChildNode(layer, root.childNodes()[-1])
    x, y, width, height = BLOCK
    layer.setPixelData(bytes([0, 0, 255, 255]) * (width * height), x, y, width, height)
    document.refreshProjection()
    document.waitForDone()


def paint(arguments):
    canvas, action = arguments[0], arguments[1]
    answer = int(arguments[2]) if len(arguments) > 2 else 1005
    with open(canvas + ".krita.pid", "w") as file:
        file.write(str(os.getpid()))
    # A person takes longer than the editor's start-up check (half a second) to paint: a
    # Krita that has set up its home starts in less, and would be taken for a program that
    # handed its file on.
    time.sleep(1.0)
    krita = Krita.instance()
    document = krita.openDocument(canvas)
    document.setBatchmode(True)
    paint_block(document)
    windows = ScriptedWindows(answer)
    if action == "save":
        document.save()
        document.close()
        return
    if action in ("U16", "F32", "GRAYA"):
        model = "GRAYA" if action == "GRAYA" else "RGBA"
        depth = "U8" if action == "GRAYA" else action
        document.setColorSpace(model, depth, "")
        action = "Rotate Left"

    runner = FilterRunner()
    loop = QEventLoop()
    ended = {}
    watch = QTimer()
    if action == "cancel":
        # What the progress window's Cancel button does.
        action = "Launch Halvoren..."
        watch.timeout.connect(lambda: os.path.exists(canvas + ".cancel") and runner.bridge.cancel())
        watch.start(100)

    def done(outcome, holder):
        ended["holder"] = holder
        loop.quit()

    if runner.run(action, document, windows, done):
        loop.exec_()
    holder = ended.get("holder", document)
    layers = holder.rootNode().childNodes()
    top = layers[-1]
    with open(canvas + ".krita.view.raw", "wb") as file:
        file.write(bytes(top.pixelData(0, 0, holder.width(), holder.height())))
    # Put in place whole: the test may be looking for it.
    with open(canvas + ".krita.json.new", "w") as file:
        json.dump({"layers": [layer.name() for layer in layers], "said": windows.said}, file)
    os.replace(canvas + ".krita.json.new", canvas + ".krita.json")
