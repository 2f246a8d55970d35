#include "platform/graphics_vector.h"

#include <utility>

#include "platform/graphics.h"

namespace cl50 {

namespace {

struct VectorRecorder {
  bool on = false;
  VectorDrawing drawing;
};

VectorRecorder Recorder;

// A solid line that starts where the last polyline of the same pen ends
// continues it: a fitted curve sampled per pixel column is one polyline, not
// hundreds of segments. A patterned line starts its pattern afresh, as the
// pixels do, so it stays a shape of its own.
bool ContinuesLastPolyline(const VectorClip& clip, VectorPoint from, uint8_t colour,
                           uint16_t pattern, int thickness) {
  if (pattern != SolidPattern || Recorder.drawing.shapes.empty()) return false;
  const VectorShape& last = Recorder.drawing.shapes.back();
  if (last.kind != VectorShapeKind::Polyline || last.pattern != pattern || last.colour != colour ||
      last.thickness != thickness || !(last.clip == clip)) {
    return false;
  }
  const VectorPoint& end = last.points.back();
  return end.x == from.x && end.y == from.y;
}

}  // namespace

void StartVectorRecording() {
  Recorder = VectorRecorder{};
  Recorder.on = true;
}

void StopVectorRecording() { Recorder.on = false; }

bool VectorRecordingOn() { return Recorder.on; }

const VectorDrawing& RecordedDrawing() { return Recorder.drawing; }

void RecordClear(uint8_t background) {
  Recorder.drawing.shapes.clear();
  Recorder.drawing.background = background;
}

void RecordLine(const VectorClip& clip, VectorPoint from, VectorPoint to, uint8_t colour,
                uint16_t pattern, int thickness) {
  if (ContinuesLastPolyline(clip, from, colour, pattern, thickness)) {
    std::vector<VectorPoint>& points = Recorder.drawing.shapes.back().points;
    if (to.x != from.x || to.y != from.y) points.push_back(to);
    return;
  }
  VectorShape line;
  line.kind = VectorShapeKind::Polyline;
  line.colour = colour;
  line.pattern = pattern;
  line.thickness = thickness;
  line.clip = clip;
  line.points = {from, to};
  Recorder.drawing.shapes.push_back(std::move(line));
}

void RecordPixel(const VectorClip& clip, VectorPoint at, uint8_t colour) {
  // The end of a solid line just drawn in that colour already covers it
  // (the dots of a sampled curve).
  if (ContinuesLastPolyline(clip, at, colour, SolidPattern, NormWidth)) return;
  VectorShape pixel;
  pixel.kind = VectorShapeKind::Pixel;
  pixel.colour = colour;
  pixel.clip = clip;
  pixel.points = {at};
  Recorder.drawing.shapes.push_back(std::move(pixel));
}

void RecordShape(VectorShape shape) { Recorder.drawing.shapes.push_back(std::move(shape)); }

}  // namespace cl50
