"""What a filter run shows in Krita's window: the filter's boxes, the Watermark Mismatch
dialog and a progress window whose Cancel ends the run. The progress window is not modal,
so Krita stays usable while Launch Halvoren... waits for the next view."""

from PyQt5.QtCore import Qt
from PyQt5.QtWidgets import (QDialog, QLabel, QMessageBox, QProgressDialog, QPushButton,
                             QVBoxLayout)

# The button ids of the filters' boxes.
BOX_BUTTONS = {1: QMessageBox.Ok, 2: QMessageBox.Cancel, 4: QMessageBox.Retry,
               6: QMessageBox.Yes, 7: QMessageBox.No}
BOX_ICONS = {"error": QMessageBox.Critical, "warning": QMessageBox.Warning,
             "question": QMessageBox.Question, "information": QMessageBox.Information,
             "message": QMessageBox.NoIcon}


class KritaWindows:
    def __init__(self, parent, title):
        self.parent = parent
        self.title = title
        self.progress_window = None

    def started(self, bridge):
        window = QProgressDialog(self.parent)
        window.setWindowTitle("Halvoren")
        window.setLabelText("%s: sending the picture to Halvoren..." % self.title)
        window.setCancelButtonText("Cancel")
        window.setWindowModality(Qt.NonModal)
        window.setRange(0, 0)
        window.setMinimumDuration(500)
        window.setAutoClose(False)
        window.setAutoReset(False)
        window.canceled.connect(bridge.cancel)
        self.progress_window = window

    def progress(self, done, total):
        window = self.progress_window
        if window is None:
            return
        if "Launch" in self.title and done == 0:
            window.setLabelText("Waiting for Halvoren: choose Paint this view there to send "
                                "the next view here.")
        else:
            window.setLabelText("%s: receiving the view from Halvoren..." % self.title)
        window.setRange(0, max(total, 1))
        window.setValue(min(done, max(total, 1)))

    def ended(self, bridge):
        if self.progress_window is not None:
            self.progress_window.canceled.disconnect()
            self.progress_window.close()
            self.progress_window.deleteLater()
            self.progress_window = None

    def box(self, caption, text, icon, buttons):
        box = QMessageBox(BOX_ICONS.get(icon, QMessageBox.NoIcon), caption or "Halvoren", text,
                          QMessageBox.NoButton, self.parent)
        chosen = {}
        for button in buttons:
            chosen[box.addButton(BOX_BUTTONS.get(button, QMessageBox.Ok))] = button
        box.exec_()
        return chosen.get(box.clickedButton(), buttons[-1] if 2 in buttons else buttons[0])

    def dialog(self, caption, texts, buttons):
        dialog = QDialog(self.parent)
        dialog.setWindowTitle(caption)
        layout = QVBoxLayout(dialog)
        for text in texts:
            label = QLabel(text)
            label.setWordWrap(True)
            label.setAlignment(Qt.AlignCenter)
            layout.addWidget(label)
        default = buttons[-1]["id"]
        for button in buttons:
            push = QPushButton(button["text"].strip())
            push.clicked.connect(lambda _=False, id=button["id"]: dialog.done(id))
            if button["default"]:
                push.setDefault(True)
                default = button["id"]
            layout.addWidget(push)
        answer = dialog.exec_()
        # Closed without a button (the window's close, Escape): its default, Cancel.
        return answer if any(answer == b["id"] for b in buttons) else default


def show_message(parent, text):
    QMessageBox.warning(parent, "Halvoren", text)
