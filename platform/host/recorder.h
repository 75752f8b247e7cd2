// Records shown frames into an animated GIF, timed by the frame rate.
#pragma once

#include <memory>
#include <string>

#include "platform/host/picture.h"

namespace platform::host {

class GifRecorder {
 public:
  virtual ~GifRecorder() = default;
  // Adds a frame; a failure is kept and reported by Close.
  virtual void AddFrame(const IndexedImage& frame) = 0;
  // Finishes the file with the metadata that reproduces its last frame;
  // gives an empty text or what went wrong.
  virtual std::string Close(const PictureMetadata& metadata) = 0;
};

// Gives nullptr and an error text when the file cannot be opened.
std::unique_ptr<GifRecorder> OpenGifRecorder(const std::string& path, int fps, std::string& error);

}  // namespace platform::host
