// The canvas file of the paint-back: the view handed to the paint program as a 24-bit BMP
// with the view's watermark in its corners, and read back when the paint program saved it.
#pragma once

#include <string>

class PaintedSixImage;

// Reads the canvas file the paint program saved, records its paint in the document and
// projects it; a missing or unreadable file changes nothing and shows nothing.
void loadCanvasFile(PaintedSixImage& document, const std::string& fileName);

// Writes the document's canvas as a 24-bit BMP file with the view's watermark in its corners;
// errors are the writer's ioException.
void writeCanvasFile(const PaintedSixImage& document, const std::string& fileName);
