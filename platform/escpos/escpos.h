#pragma once

#include "result/result.h"

#include <QByteArray>
#include <QImage>
#include <QList>

// The few commands of the thermal receipt printers' command language that KVT sends: a receipt
// is one raster picture, so every character the fonts have prints as it looks on screen, which
// the printers' own text modes and code pages cannot promise.
namespace kvt::escpos {

// Dots across the paper at 203 dots an inch: 58 mm paper prints 48 mm, 80 mm paper 72 mm.
inline constexpr int kDots58mm = 384;
inline constexpr int kDots80mm = 576;
// The most lines of dots one raster command carries. A printer takes a whole command into its
// input buffer before it prints; 255 lines of 576 dots are 18 KB, which the common printers
// hold, and a band boundary leaves no visible seam.
inline constexpr int kBandLines = 255;
// Drawer kick: pin 2 of the drawer port, on for 50 ms and off for 500 ms (units of 2 ms).
inline constexpr int kDrawerOnUnits = 25;
inline constexpr int kDrawerOffUnits = 250;
// Lines fed after the picture so that its last line clears the cutter.
inline constexpr int kFeedBeforeCut = 4;

// A picture turned to black and white dots: Format_Mono, index 1 black and 0 white, so a line
// of it is already a raster line (most significant bit first, 1 printing black). Each pixel is
// laid on white and is black where its lightness is below `threshold` (0 to 255). A threshold
// rather than dithering: a receipt is text and bars, whose edges a dither would fray into
// speckles on a printer that has no grey.
QImage blackAndWhite(const QImage& picture, int threshold = 128);

QByteArray initialise();    // ESC @
QByteArray feed(int lines); // ESC d n, 0 to 255 lines
QByteArray partialCut();    // GS V 66 0: feed to the cutter, then cut leaving a hinge
QByteArray drawerPulse();   // ESC p 0 t1 t2
// GS v 0 in bands of at most kBandLines lines; the picture is turned to black and white first
// unless it already is (see blackAndWhite).
QByteArray rasterImage(const QImage& picture);

// A whole receipt: initialise, the picture, feed, cut, and the drawer pulse when asked.
QByteArray receiptJob(const QImage& picture, bool openDrawer);

// A stream of those commands read back, as the printer would take it.
struct Command
{
    enum class Kind { Initialise, Raster, Feed, Cut, DrawerPulse };
    Kind kind;
    // Raster: width in dots and height in lines. Feed: lines. Cut: mode and feed.
    // DrawerPulse: pin, on and off time.
    int a = 0;
    int b = 0;
    int c = 0;
};

struct Decoded
{
    QList<Command> commands;
    // Every raster band stacked in the order sent (Format_Mono, as blackAndWhite gives); null
    // when there is none.
    QImage picture;
};

// Reads back a stream of the commands above; anything else, or a command cut short, is refused
// with its offset. Used to check what is sent, and to write the picture of a receipt as it will
// print (from the very bytes sent).
Result<Decoded> decode(const QByteArray& bytes);

} // namespace kvt::escpos
