// PNG and TIFF files compressed on several threads: the rows are cut into groups of a fixed
// number of rows, each group filtered and compressed on its own, and the groups written in
// order, so the file's bytes depend on the picture alone, never on the thread count.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "picture_writer.h"

namespace lustrowidy {

// Calls work(0) .. work(count - 1), each once, on as many threads as it has, and returns once
// all are done; the first exception of any of them is rethrown.
using ParallelWork = std::function<void(int count, const std::function<void(int item)>& work)>;

// For .png and .tif/.tiff: a writer whose rows are compressed through `parallel` a group at a
// time (each writeRows call compresses the whole groups it completes, so its memory is about
// the rows given, compressed once more). A PNG is filtered with Paeth on every row and its
// single zlib stream made of one Deflate part per group, each ended on a byte boundary with a
// sync flush, the Adler-32 checksums of the parts combined (zlib level 3, as OpenPngWriter). A
// TIFF holds one independently compressed strip per group (Deflate with the horizontal
// predictor, through libdeflate, the same bytes as OpenTiffWriter's). Any other extension:
// OpenPictureWriter's writer. With a stage, finish() completes the file and the stage puts it in
// place (see ReplacingFile). Throws ImageError.
// PNG's filters a parallel zlib stream of rows may use.
enum class RowFilter { kUp, kPaeth };

// A writer of no file: the rows (8-bit, given blue, green, red) as one zlib stream of zlib's
// default level, each row stored as PNG stores an RGB row (the filter's type byte, then the row
// filtered with `filter`), for a PDF image's Flate data under PNG predictors. Compressed through
// `parallel` a group of rows at a time as the PNG writer below; the stream's bytes go to
// `write` in order, its end after the last row. Throws ImageError.
std::unique_ptr<PictureWriter> OpenParallelZlibRows(
    int width, int height, RowFilter filter, const ParallelWork& parallel,
    std::function<void(const std::uint8_t* bytes, std::size_t length)> write);

std::unique_ptr<PictureWriter> OpenParallelPictureWriter(
    const std::string& path, int width, int height, const std::optional<Resolution>& resolution,
    const ParallelWork& parallel, OutputStage* stage = nullptr);

}  // namespace lustrowidy
