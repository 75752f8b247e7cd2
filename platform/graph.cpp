#include "platform/graph.h"

struct GraphDriver {
  int id;
};
const GraphDriver CgaDriver{1};
const GraphDriver EgaVgaDriver{2};

void DetectGraph(std::int16_t& driver, std::int16_t& mode) { driver = kDetectNone; mode = 0; }
std::int16_t RegisterBGIdriver(const GraphDriver&) { return 0; }
void InitGraph(std::int16_t&, std::int16_t&, const char*) {}
std::int16_t GraphResult() { return 0; }
void GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp) { xasp = yasp = 1; }
std::int16_t GetMaxX() { return 0; }
std::int16_t GetMaxY() { return 0; }
void SetLineStyle(std::uint16_t, std::uint16_t, std::uint16_t) {}
void Rectangle(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void SetActivePage(std::uint16_t) {}
void SetVisualPage(std::uint16_t) {}
void SetViewPort(std::int16_t, std::int16_t, std::int16_t, std::int16_t, bool) {}
void ClearViewPort() {}
void SetColor(std::uint16_t) {}
void Circle(std::int16_t, std::int16_t, std::uint16_t) {}
void PutPixel(std::int16_t, std::int16_t, std::uint16_t) {}
void CloseGraph() {}
