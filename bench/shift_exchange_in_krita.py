"""Run by kritarunner inside Krita (see shift_exchange_in_krita.sh): alternates a shift
exchange through Halvoren's Krita plug-in with the same exchange through halvoren-filterhost
on a BMP copy of the same picture, both against one halvoren-cli serve.

    kritarunner -s shift_exchange_in_krita -f measure CANVAS ROUNDS FILTERHOST PLUGIN REPORT

A bridge round is timed from the menu action's start (the picture read from Krita) to the new
layer in Krita; a host round is halvoren-filterhost's whole run (its start, the BMP read, the
exchange, the BMP written). Between rounds, untimed, each side is given the other's result,
so that every run starts on the marked canvas of the editor's current view.
"""

import json
import os
import statistics
import subprocess
import time

from krita import Krita
from PyQt5.QtCore import QEventLoop
from PyQt5.QtGui import QImage

from halvoren.extension import FilterRunner


class Quiet:
    def __init__(self):
        self.said = []

    def started(self, bridge):
        pass

    def progress(self, done, total):
        pass

    def ended(self, bridge):
        pass

    def box(self, caption, text, icon, buttons):
        self.said.append(text)
        return buttons[0]

    def dialog(self, caption, texts, buttons):
        self.said.append(caption)
        return 1005

    def message(self, text):
        self.said.append(text)


def top_pixels(document):
    top = document.rootNode().childNodes()[-1]
    return bytes(top.pixelData(0, 0, document.width(), document.height()))


def save_bmp(pixels, width, height, name):
    image = QImage(pixels, width, height, width * 4, QImage.Format_RGB32)
    image.save(name, "BMP")


def load_bmp_as_layer(document, name):
    image = QImage(name).convertToFormat(QImage.Format_RGB32)
    bits = image.constBits()
    bits.setsize(image.sizeInBytes())
    layer = document.createNode("host view", "paintlayer")
    layer.setPixelData(bytes(bits), 0, 0, document.width(), document.height())
    root = document.rootNode()
    root.addChildNode(layer, root.childNodes()[-1])
    document.refreshProjection()
    document.waitForDone()


def measure(arguments):
    canvas, rounds, filterhost, plugin, report = arguments
    rounds = int(rounds)
    document = Krita.instance().openDocument(canvas)
    document.setBatchmode(True)
    width, height = document.width(), document.height()
    copy = canvas + ".host.bmp"
    runner = FilterRunner()
    windows = Quiet()
    bridge, host = [], []
    load = [os.getloadavg()]
    for _ in range(rounds):
        loop = QEventLoop()
        start = time.perf_counter()
        runner.run("Rotate Left", document, windows, lambda outcome, holder: loop.quit())
        loop.exec_()
        bridge.append(time.perf_counter() - start)

        save_bmp(top_pixels(document), width, height, copy)
        start = time.perf_counter()
        subprocess.run([filterhost, plugin, copy], check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        host.append(time.perf_counter() - start)
        load_bmp_as_layer(document, copy)
    load.append(os.getloadavg())
    with open(report, "w") as file:
        json.dump({"bridge": bridge, "host": host, "load": load, "said": windows.said,
                   "size": [width, height]}, file)
