// Decoding the first frame of a GIF for the bitmap import, with giflib's record-level
// reader, so nothing but that frame's 65,536 indices is ever held.
#include "indexed_picture.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace TexArchive {

namespace {

constexpr int Side = 256;

// The read cursor that giflib gets as its user data. position starts at 0 and grows only by what
// was copied, so it never passes bytes.size() and the subtraction in ReadFromMemory cannot wrap.
struct Source {
    std::span<const uint8_t> bytes;
    std::size_t position = 0;
};

// giflib calls this whenever it needs input. Near the end it hands out fewer bytes than wanted,
// and then 0, which giflib takes as a failed read; with 10 bytes left and 255 wanted it copies 10.
// A negative wanted counts as 0.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* source = static_cast<Source*>(gif->UserData);
    const std::size_t left = source->bytes.size() - source->position;
    const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(wanted, 0)));
    std::memcpy(out, source->bytes.data() + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

// Lets GifHandle close the decoder on every return path. The close error is dropped because the
// picture is already settled by then.
struct GifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifClose>;

// Takes the picture by value so that the size and other fields read before the error stay in the
// report. GifErrorString gives null for a code it does not know, hence the empty text.
IndexedPicture Damaged(IndexedPicture picture, int error) {
    const char* reason = GifErrorString(error);
    picture.refusal = {TexGlobals::Message::GifDamaged, {}, reason != nullptr ? reason : ""};
    return picture;
}

// Skips an extension's sub-blocks; false on a read error.
bool SkipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        return false;
    }
    // giflib sets block to null at the extension's end, so the stream then stands at the next
    // record.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

// The rows of an interlaced frame come in four passes: every 8th row from 0, every 8th
// from 4, every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < Side; ++y) {
            rows.push_back(y);
        }
        return rows;
    }
    // For 256 rows the passes give 32 + 32 + 64 + 128 rows, so each row comes up exactly once: 0,
    // 8, ... 248, then 4, 12, ... 252, and so on.
    for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
        for (int y = start; y < Side; y += step) {
            rows.push_back(y);
        }
    }
    return rows;
}

// Reads the first frame's descriptor, colour table and indices into picture.
IndexedPicture ReadFrame(GifFileType* gif, IndexedPicture picture) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        return Damaged(std::move(picture), gif->Error);
    }
    const GifImageDesc& frame = gif->Image;
    picture.width = frame.Width;
    picture.height = frame.Height;
    picture.bitDepth = 8;
    picture.interlaced = frame.Interlace;
    // wrongSize also covers a frame of the right size in the wrong place, such as 256 x 256 at
    // Left 1. Refusing here keeps the file's own dimensions from steering the fixed-size buffer
    // below.
    if (frame.Width != Side || frame.Height != Side || frame.Left != 0 || frame.Top != 0) {
        picture.wrongSize = true;
        picture.refusal = {
            TexGlobals::Message::GifFrameMisplaced, {frame.Width, frame.Height, frame.Left, frame.Top}, {}};
        return picture;
    }
    // A frame's own colour table takes precedence over the one shared by the whole file.
    const ColorMapObject* table = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (table == nullptr || table->Colors == nullptr) {
        picture.refusal = {TexGlobals::Message::GifNoColourTable, {}, {}};
        return picture;
    }
    picture.colourCount = std::clamp(table->ColorCount, 0, 256);
    for (int i = 0; i < picture.colourCount; ++i) {
        picture.colours[3 * i] = table->Colors[i].Red;
        picture.colours[3 * i + 1] = table->Colors[i].Green;
        picture.colours[3 * i + 2] = table->Colors[i].Blue;
    }
    picture.indices.assign(Side * Side, 0);
    // Lines must be read in file order; y only says where each one lands. In an interlaced frame
    // the second line read goes to row 8, at offset 2048.
    for (const int y : RowOrder(frame.Interlace)) {
        if (DGifGetLine(gif, picture.indices.data() + static_cast<std::ptrdiff_t>(y) * Side, Side) ==
            GIF_ERROR) {
            // Drops the partly filled rows, so a damaged picture carries no indices.
            picture.indices.clear();
            return Damaged(std::move(picture), gif->Error);
        }
    }
    picture.decoded = true;
    return picture;
}

// After the first frame: whether another frame follows. A damaged or missing end is no
// matter once the first frame is whole.
bool AnotherFrameFollows(GifFileType* gif) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return true;
        }
        if (type != EXTENSION_RECORD_TYPE || !SkipExtension(gif)) {
            return false;
        }
    }
}

} // namespace

IndexedPicture DecodeIndexedGif(std::span<const uint8_t> bytes) {
    IndexedPicture picture;
    // Declared before the handle and so destroyed after it: giflib keeps a pointer to source for
    // as long as the handle is open.
    Source source{bytes};
    int error = 0;
    const GifHandle gif(DGifOpen(&source, ReadFromMemory, &error));
    if (!gif) {
        return Damaged(std::move(picture), error);
    }
    // The size of the whole GIF canvas, which stands in reports of failures before a frame is
    // found; ReadFrame replaces it with the frame's size.
    picture.width = gif->SWidth;
    picture.height = gif->SHeight;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            return Damaged(std::move(picture), gif->Error);
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            break;
        }
        if (type != EXTENSION_RECORD_TYPE) {
            picture.refusal = {TexGlobals::Message::GifNoPicture, {}, {}};
            return picture;
        }
        if (!SkipExtension(gif.get())) {
            return Damaged(std::move(picture), gif->Error);
        }
    }
    picture = ReadFrame(gif.get(), std::move(picture));
    // The search goes on from where ReadFrame left the stream, so it makes sense only after a
    // fully read frame. A further frame only adds a warning.
    if (picture.decoded && AnotherFrameFollows(gif.get())) {
        picture.warnings.push_back({TexGlobals::Message::GifFurtherFrames, {}, {}});
    }
    return picture;
}

} // namespace TexArchive
