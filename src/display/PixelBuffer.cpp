/*
 * Implements the drawing helpers and the keyed layer copies on a PixelBuffer view. Every line goes
 * through Set, so its pixels outside the view are dropped, while Fill and the copies index rows
 * directly within width and height. ComposeKeyed gives the same pixels as a Fill followed by two
 * CopyKeyed calls, and does it in one pass when all three views share a size.
 */
#include "display/PixelBuffer.h"

#include <algorithm>

void PixelBuffer::Fill(uint32_t colour) const
{
    const int rows = height;
    const int columns = width;
    // Fills each row separately, so any stride padding past the width is left alone.
    for (int y = 0; y < rows; ++y)
        std::fill(Row(y), Row(y) + columns, colour);
}

void PixelBuffer::HorizontalLine(int x0, int x1, int y, uint32_t colour) const
{
    for (int x = x0; x < x1; ++x)
        Set(x, y, colour);
}

void PixelBuffer::VerticalLine(int x, int y0, int y1, uint32_t colour) const
{
    for (int y = y0; y < y1; ++y)
        Set(x, y, colour);
}

void PixelBuffer::DottedHorizontalLine(int x0, int x1, int y, uint32_t colour) const
{
    // Steps by two from x0, so the dots fall on x0, x0 + 2, ... whatever its parity.
    for (int x = x0; x < x1; x += 2)
        Set(x, y, colour);
}

void PixelBuffer::DottedVerticalLine(int x, int y0, int y1, uint32_t colour) const
{
    for (int y = y0; y < y1; y += 2)
        Set(x, y, colour);
}

void PixelBuffer::Outline(int left, int top, int right, int bottom, uint32_t colour) const
{
    // The ends are passed one past right and bottom because the line helpers exclude them. Each
    // corner is written twice.
    HorizontalLine(left, right + 1, top, colour);
    HorizontalLine(left, right + 1, bottom, colour);
    VerticalLine(left, top, bottom + 1, colour);
    VerticalLine(right, top, bottom + 1, colour);
}

void CopyKeyed(const PixelBuffer& source, const PixelBuffer& target, uint32_t key)
{
    const int width = std::min(source.width, target.width);
    const int height = std::min(source.height, target.height);
    // Only the colour bits are compared, so a key with any alpha matches. Each copied pixel gets
    // alpha 0xff.
    const uint32_t rgbKey = key & 0x00ffffffu;
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = source.Row(y);
        uint32_t* to = target.Row(y);
        for (int x = 0; x < width; ++x) {
            if ((from[x] & 0x00ffffffu) != rgbKey)
                to[x] = from[x] | 0xff000000u;
        }
    }
}

void ComposeKeyed(const PixelBuffer& lower, const PixelBuffer& upper, const PixelBuffer& target,
                  uint32_t key, uint32_t background)
{
    // Any size mismatch takes the three-step path, whose CopyKeyed calls clip each layer to its
    // overlap with the target.
    if (lower.width != target.width || lower.height != target.height ||
        upper.width != target.width || upper.height != target.height) {
        target.Fill(background);
        CopyKeyed(lower, target, key);
        CopyKeyed(upper, target, key);
        return;
    }
    const uint32_t rgbKey = key & 0x00ffffffu;
    // Sizes in locals: a store through `to` could otherwise change them, and
    // a loop of unknown length stays scalar.
    const int width = target.width;
    const int height = target.height;
    for (int y = 0; y < height; ++y) {
        const uint32_t* below = lower.Row(y);
        const uint32_t* above = upper.Row(y);
        uint32_t* to = target.Row(y);
        // Branch-free, so the loop runs on vector registers.
        for (int x = 0; x < width; ++x) {
            const uint32_t b = below[x];
            const uint32_t a = above[x];
            const uint32_t under = (b & 0x00ffffffu) != rgbKey ? (b | 0xff000000u) : background;
            to[x] = (a & 0x00ffffffu) != rgbKey ? (a | 0xff000000u) : under;
        }
    }
}
