#include "documents/pending_paint.h"

#include "geometry/painted_six_image.h"

void applyPendingPaint(SixImage& document) {
    if (auto* painted = dynamic_cast<PaintedSixImage*>(&document)) {
        painted->paintBack();
    }
}
