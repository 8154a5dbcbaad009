#pragma once
// The echogram of a whole data log as PNG images: one pixel column per ping,
// depth downward, coloured by the display's palettes and scales with its
// column renderer, with a depth axis, time ticks and a colour bar. Long
// files are split into numbered tiles of at most kMaxTileColumns pings.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "display/Palette.h"
#include "export/LogReader.h"
#include "export/OutputFile.h"

class EchogramPainterSet;

struct PngStyle {
    int32_t paletteChoice = kRainbowBlack;
    bool linear = false;
    bool meanMode = false;
    int height = 488;  // image height; the echogram takes all but 60 rows
};

// What the first reading of the file found out for the picture.
struct PngGeometry {
    int64_t pings = 0;
    int64_t samplesShown = 1000;  // slots over the echogram height
    float slotMm = 0.0f;          // depth of one of those slots
    int32_t range_mm = 0;         // range of the deepest ping, for the depth axis
    // Takes a ping into account: the ping that reaches deepest sets the
    // height's depth; every ping is drawn at its own scale within it.
    void Add(const ExportPing& ping);
};

inline constexpr int kMaxTileColumns = 8000;

// The file names of the tiles: "BASE.png" when one tile holds every ping,
// else "BASE-001.png", "BASE-002.png", ...
std::string TilePath(const std::string& base, int tile, int tiles);
int TileCount(int64_t pings);

class EchogramTiles {
public:
    EchogramTiles(std::string base, const PngStyle& style, const PngGeometry& geometry);
    ~EchogramTiles();
    // Draws the next ping; a full tile is written at once.
    bool Ping(const ExportPing& ping);
    // Writes the last tile.
    bool Finish();
    const std::string& Error() const { return m_Error; }
    // The finished tiles, still under their temporary names: the caller
    // publishes them with the other outputs of the input.
    std::vector<std::unique_ptr<OutputFile>> TakeFiles() { return std::move(m_Files); }

    // Layout of a tile of `columns` pings.
    static constexpr int kLeft = 40;    // depth labels
    static constexpr int kRight = 90;   // colour bar and its labels
    static int Width(int columns) { return kLeft + columns + kRight; }

private:
    void StartTile();
    bool WriteTile();

    std::string m_Base;
    PngStyle m_Style;
    PngGeometry m_Geometry;
    uint32_t m_Colours[kPaletteSize] = {};
    std::unique_ptr<EchogramPainterSet> m_Painters;
    int m_Tiles = 0;
    int m_Tile = 0;
    int m_Columns = 0;  // columns of the current tile
    int m_Column = 0;   // next column to draw
    int64_t m_Done = 0;
    QImage m_Image;
    struct Tick {
        int column;
        std::string label;
    };
    std::vector<Tick> m_Ticks;
    std::string m_Error;
    std::vector<std::unique_ptr<OutputFile>> m_Files;
};
