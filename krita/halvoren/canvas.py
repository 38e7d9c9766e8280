"""The Krita picture a filter runs on, and the layer its new view comes back in.

What goes to the editor is the picture as it is seen: every visible layer flattened (Krita's
projection). The view that comes back is a new layer on top, named after the view, so that
the layers painted before stay as they were and the new view can be painted over or removed.
"""

from krita import Krita

# The largest side the filter interface can describe (16-bit coordinates).
LARGEST_SIDE = 32767

DEPTH_NAMES = {"U16": "16-bit integer", "F16": "16-bit float", "F32": "32-bit float"}


def refusal(document):
    """Why the picture cannot go to Halvoren, or None when it can."""
    if document is None:
        return "There is no picture to run the filter on. Open the canvas Halvoren sent first."
    model, depth = document.colorModel(), document.colorDepth()
    if model != "RGBA":
        return ("The Halvoren filters work on RGB pictures; this one is %s. Convert it with "
                "Image > Convert Image Color Space... to RGB/Alpha, 8-bit integer/channel, then "
                "run the filter again." % model)
    if depth != "U8":
        return ("The Halvoren filters exchange 8-bit pictures; this one is %s per channel "
                "(16-bit and float pictures will travel with Halvoren's HDR exchange). Convert "
                "it with Image > Convert Image Color Space... to 8-bit integer/channel, then "
                "run the filter again." % DEPTH_NAMES.get(depth, depth))
    if document.width() > LARGEST_SIDE or document.height() > LARGEST_SIDE:
        return ("The picture is too large for the Halvoren filters: they take at most %d "
                "pixels each way." % LARGEST_SIDE)
    return None


def visible_pixels(document):
    """The picture as seen, flattened: blue, green, red, alpha bytes, top row first."""
    # Krita keeps the projection up to date as it paints; this waits for what is pending.
    document.waitForDone()
    return bytes(document.pixelData(0, 0, document.width(), document.height()))


def add_view_layer(document, name, pixels, width, height):
    """Puts the view on top of the picture as a new layer and makes it the active one. A
    picture closed in the meantime gets a picture of its own, so that no view is lost.
    Answers the document that holds the layer."""
    krita = Krita.instance()
    if document not in krita.documents():
        document = krita.createDocument(width, height, name, "RGBA", "U8", "", 72.0)
        window = krita.activeWindow()
        if window is not None:
            window.addView(document)
    root = document.rootNode()
    layer = document.createNode(name, "paintlayer")
    children = root.childNodes()
    root.addChildNode(layer, children[-1] if children else None)
    layer.setPixelData(pixels, 0, 0, width, height)
    document.setActiveNode(layer)
    document.refreshProjection()
    document.waitForDone()
    return document

