#pragma once

#include "result/result.h"

#include <QString>

#include <functional>

class QPdfWriter;

namespace kvt::reportengine {

// Writes a PDF file whole or not at all: `paint` draws the pages on a writer whose file is
// renamed over `path` only once it is complete, so a write that fails half-way (a full disk,
// say) leaves the file that was there before. A failure says why, in the file system's words.
Done writePdfFile(const QString& path, const std::function<void(QPdfWriter&)>& paint);

} // namespace kvt::reportengine
