"""Halvoren's filters in Krita."""

from krita import Krita

from .extension import HalvorenExtension

Krita.instance().addExtension(HalvorenExtension(Krita.instance()))
