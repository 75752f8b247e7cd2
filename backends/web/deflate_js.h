// SPDX-License-Identifier: GPL-3.0-or-later
// The zlib stream of size bytes at data, from the JavaScript side: a
// malloc'ed buffer, with its length in *out_size.
#pragma once

#include <cstddef>

extern "C" char* JsDeflate(const char* data, std::size_t size, std::size_t* out_size);
