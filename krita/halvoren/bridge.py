"""One run of a Halvoren filter on a picture's pixels, through halvoren-filterhost.

The host does all the filter's work: it finds the filter by its menu name in Halvoren's
plug-in folder, drives it through the link to the editor and says what the paint program
must show (boxes, the Watermark Mismatch dialog, progress) as JSON lines, one answer line
back for each box and dialog. The run is a QProcess, so Krita's window keeps working while a
filter waits for the editor; a line "cancel" aborts it, and closing its input tells it that
Krita is going away.
"""

import json
import os
import tempfile

from PyQt5.QtCore import QObject, QProcess, pyqtSignal

from . import host_paths

# The picture the host reads and writes: blue, green, red, alpha, rows top first, as an 8-bit
# Krita layer holds it.
BYTES_PER_PIXEL = 4
# How long Krita, when closing, gives a run to cancel its exchange before it is killed.
CLOSING_MILLISECONDS = 3000


def filterhost_program():
    """The host program: HALVOREN_FILTERHOST when set, else the one installed with us."""
    return os.environ.get("HALVOREN_FILTERHOST") or host_paths.FILTERHOST


class Outcome:
    """How a run ended: the new view's pixels and name, or a message (or neither, for a run
    the user cancelled or whose filter has told the user already)."""

    def __init__(self):
        self.pixels = None
        self.view_name = None
        self.message = None
        self.cancelled = False


class FilterBridge(QObject):
    """Runs one filter. `windows` shows what the host asks for: box(caption, text, icon,
    buttons) and dialog(caption, texts, buttons) answer a button id; progress(done, total);
    started() and ended() bracket the run."""

    finished = pyqtSignal(object)

    def __init__(self, filter_name, width, height, pixels, windows, parent=None):
        super().__init__(parent)
        self.filter_name = filter_name
        self.width = width
        self.height = height
        self.windows = windows
        self.outcome = Outcome()
        self.told = False
        self.view = None
        self.lines = b""
        self.errors = b""
        self.done = False
        self.input_name = self._temporary(pixels)
        self.output_name = self._temporary(b"")
        self.process = QProcess(self)
        self.process.readyReadStandardOutput.connect(self._read_output)
        self.process.readyReadStandardError.connect(self._read_errors)
        self.process.finished.connect(self._process_finished)
        self.process.errorOccurred.connect(self._process_error)

    @staticmethod
    def _temporary(data):
        # The pictures are passed, not kept: in memory (the session's runtime folder, else
        # the shared-memory folder) where there is such a folder, else in TMPDIR.
        folder = None
        for candidate in (os.environ.get("XDG_RUNTIME_DIR"), "/dev/shm"):
            if candidate and os.path.isdir(candidate) and os.access(candidate, os.W_OK):
                folder = candidate
                break
        descriptor, name = tempfile.mkstemp(prefix="halvoren-krita-", suffix=".raw",
                                            dir=folder)
        with os.fdopen(descriptor, "wb") as file:
            file.write(data)
        return name

    def start(self):
        self.windows.started(self)
        self.process.start(filterhost_program(), [
            "--raw", "%dx%d" % (self.width, self.height), "--layout", "bgra", "--talk",
            "--filter", self.filter_name, self.input_name, self.output_name])

    def running(self):
        return not self.done

    def cancel(self):
        """The user's cancel: the filter gives up its exchange with the editor."""
        if not self.done:
            self.outcome.cancelled = True
            self.process.write(b"cancel\n")

    def close(self):
        """Krita is closing: the run is told so, and ends within a few seconds."""
        if self.done:
            return
        self.outcome.cancelled = True
        self.process.closeWriteChannel()
        if not self.process.waitForFinished(CLOSING_MILLISECONDS):
            self.process.kill()
            self.process.waitForFinished(CLOSING_MILLISECONDS)

    # What the host says.

    def _read_output(self):
        self.lines += bytes(self.process.readAllStandardOutput())
        while b"\n" in self.lines:
            line, self.lines = self.lines.split(b"\n", 1)
            self._hear(line)

    def _read_errors(self):
        self.errors += bytes(self.process.readAllStandardError())

    def _hear(self, line):
        try:
            said = json.loads(line.decode("utf-8", "replace"))
        except ValueError:
            return
        if "progress" in said:
            self.windows.progress(said["progress"]["done"], said["progress"]["total"])
        elif "box" in said:
            box = said["box"]
            self.told = True
            answer = self.windows.box(box["caption"], box["text"], box["icon"], box["buttons"])
            self._answer(answer)
        elif "dialog" in said:
            dialog = said["dialog"]
            answer = self.windows.dialog(dialog["caption"], dialog["texts"], dialog["buttons"])
            self._answer(answer)
        elif "view" in said:
            self.view = said["view"]

    def _answer(self, answer):
        if not self.done:
            self.process.write(b"%d\n" % answer)

    # How it ended.

    def _process_error(self, error):
        if error == QProcess.FailedToStart:
            self.outcome.message = (
                "halvoren-filterhost could not be started (%s): %s. Install Halvoren, or run "
                "halvoren-krita-install again." % (filterhost_program(),
                                                   self.process.errorString()))
            self._end()

    def _process_finished(self, code, status):
        self._read_output()
        self._read_errors()
        errors = self.errors.decode("utf-8", "replace").strip()
        errors = "\n".join(line.replace("halvoren-filterhost: ", "", 1)
                           for line in errors.splitlines())
        if status != QProcess.NormalExit:
            self.outcome.message = (
                "halvoren-filterhost stopped unexpectedly while it ran %s. Your layers are "
                "unchanged.%s" % (self.filter_name, "\n\n" + errors if errors else ""))
        elif code == 0:
            self._take_result()
        elif code == 2:
            self.outcome.message = "%s cannot run:\n\n%s" % (self.filter_name, errors)
        elif not self.outcome.cancelled and not self.told:
            # The filter ended without a view and without saying why: the editor went away
            # or cancelled the run.
            self.outcome.message = (
                "%s ended without a view: Halvoren was closed or cancelled the run. Your "
                "layers are unchanged.%s" % (self.filter_name,
                                             "\n\n" + errors if errors else ""))
        self._end()

    def _take_result(self):
        with open(self.output_name, "rb") as file:
            pixels = file.read()
        if len(pixels) != self.width * self.height * BYTES_PER_PIXEL:
            self.outcome.message = "%s gave back a picture of another size." % self.filter_name
            return
        self.outcome.pixels = pixels
        if self.view is not None:
            self.outcome.view_name = "View " + self.view["name"]
        else:
            self.outcome.view_name = "View from Halvoren"

    def _end(self):
        if self.done:
            return
        self.done = True
        for name in (self.input_name, self.output_name):
            try:
                os.unlink(name)
            except OSError:
                pass
        self.windows.ended(self)
        self.finished.emit(self.outcome)
